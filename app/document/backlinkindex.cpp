#include "app/document/backlinkindex.h"

#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/field.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>

namespace iw::app::document {

using core::foundation::ContentId;

QString mentionSourceText(const core::content::ContentObject *object)
{
    if (const auto *document = dynamic_cast<const core::document::Document *>(object))
        return document->body();
    if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object)) {
        QStringList values;
        for (const auto &entry : entity->values())
            values.append(entry.second);
        return values.join(u' ');
    }
    return {};
}

std::vector<ContentId> referencedEntityIds(
    const core::content::ContentObject *object, const core::project::Project &owner)
{
    std::vector<ContentId> ids;
    const auto *entity = dynamic_cast<const core::entity::Entity *>(object);
    if (!entity)
        return ids;
    for (const core::taxonomy::Field &field : owner.effectiveFields(entity)) {
        if (field.type() != core::taxonomy::FieldType::reference)
            continue;
        const std::optional<QString> value = entity->value(field.key());
        if (!value || value->isEmpty())
            continue;
        const QUuid uuid = QUuid::fromString(*value);
        if (!uuid.isNull())
            ids.push_back(ContentId(uuid));
    }
    return ids;
}

BacklinkIndex::BacklinkIndex(const core::project::Project &project) : BacklinkIndex(project, nullptr)
{ }

BacklinkIndex::BacklinkIndex(const core::project::Project &project, const library::MountedLibraries *libraries)
    : m_project(&project), m_libraries(libraries), m_mentions(project, libraries)
{
    // The mention index has just been built; only the backlinks remain.
    rebuildBacklinks();
}

void BacklinkIndex::rebuild()
{
    m_mentions.rebuild();
    rebuildBacklinks();
}

void BacklinkIndex::rebuildBacklinks()
{
    m_backlinks.clear();
    for (const ContentId &id : mentionCandidateIds(*m_project, m_libraries)) {
        const core::content::ContentObject *object = mentionCandidateObject(*m_project, m_libraries, id);
        if (!object)
            continue;
        for (const Mention &mention : m_mentions.findMentions(mentionSourceText(object))) {
            if (mention.entityId != id)
                m_backlinks[mention.entityId].push_back({ id, mention.start, mention.length });
        }
        const core::project::Project *owner = m_libraries ? m_libraries->owningProject(*m_project, id) : m_project;
        if (!owner)
            continue;
        for (const ContentId &target : referencedEntityIds(object, *owner)) {
            if (target != id)
                m_backlinks[target].push_back({ id, 0, 0 });
        }
    }
}

std::vector<Backlink> BacklinkIndex::mentionsOf(ContentId entity) const
{
    return m_backlinks.value(entity);
}

} // namespace iw::app::document
