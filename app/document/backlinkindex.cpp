#include "app/document/backlinkindex.h"

#include "app/library/mountedlibraries.h"
#include "app/persistence/parallelfor.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <algorithm>
#include <iterator>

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

BacklinkIndex::Stamp BacklinkIndex::currentStamp() const
{
    Stamp stamp;
    stamp.projectSerial = m_project->serial();
    stamp.categories = core::taxonomy::latestCategoryChange();
    if (m_libraries) {
        for (const library::MountedLibrary &library : m_libraries->libraries()) {
            const core::project::Project *mounted = library.project.get();
            stamp.libraries.emplace_back(
                mounted, mounted ? mounted->serial() : 0, mounted ? mounted->changeJournalPosition() : 0);
        }
    }
    return stamp;
}

void BacklinkIndex::rebuildBacklinks()
{
    m_backlinks.clear();
    m_targets.clear();
    m_entityKeys.clear();
    const std::vector<ContentId> ids = mentionCandidateIds(*m_project, m_libraries);
    std::vector<const core::content::ContentObject *> objects;
    objects.reserve(ids.size());
    for (const ContentId &id : ids)
        objects.push_back(mentionCandidateObject(*m_project, m_libraries, id));
    // Finding the names in every text is nearly all of a rebuild (an entity
    // renamed asks for one): the texts are scanned on several threads, which
    // only read the objects and the mention index meanwhile, and what they
    // found is filed here in id order.
    std::vector<std::vector<Mention>> mentions(ids.size());
    persistence::parallelFor(ids.size(), [&](std::size_t i) {
        if (objects[i])
            mentions[i] = m_mentions.findMentions(mentionSourceText(objects[i]));
    });
    std::vector<ContentId> targets;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const ContentId &id = ids[i];
        const core::content::ContentObject *object = objects[i];
        if (!object)
            continue;
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object))
            m_entityKeys.insert(id, { entity->name(), entity->aliases(), entity->categoryId(), entity->ownFields() });
        m_scratch.clear();
        fileSource(id, object, mentions[i], m_scratch);
        if (m_scratch.empty())
            continue;
        // Sources come in ascending id order, so appending keeps each
        // target's backlinks in order.
        targets.clear();
        for (const auto &[target, backlink] : m_scratch) {
            m_backlinks[target].push_back(backlink);
            targets.push_back(target);
        }
        std::sort(targets.begin(), targets.end());
        targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
        m_targets.insert(id, targets);
    }
    m_stamp = currentStamp();
    m_journalPosition = m_project->changeJournalPosition();
}

void BacklinkIndex::scanSource(
    ContentId id, const core::content::ContentObject *object, std::vector<TargetedBacklink> &out) const
{
    if (!object)
        return;
    fileSource(id, object, m_mentions.findMentions(mentionSourceText(object)), out);
}

void BacklinkIndex::fileSource(ContentId id, const core::content::ContentObject *object,
    const std::vector<Mention> &mentions, std::vector<TargetedBacklink> &out) const
{
    for (const Mention &mention : mentions) {
        if (mention.entityId != id)
            out.emplace_back(mention.entityId, Backlink { id, mention.start, mention.length });
    }
    const core::project::Project *owner = m_libraries ? m_libraries->owningProject(*m_project, id) : m_project;
    if (!owner)
        return;
    for (const ContentId &target : referencedEntityIds(object, *owner)) {
        if (target != id)
            out.emplace_back(target, Backlink { id, 0, 0 });
    }
}

namespace {

bool bySource(const Backlink &a, const Backlink &b)
{
    return a.sourceId < b.sourceId;
}

} // namespace

void BacklinkIndex::dropSource(ContentId id)
{
    const auto found = m_targets.constFind(id);
    if (found == m_targets.cend())
        return;
    for (const ContentId &target : *found) {
        const auto entry = m_backlinks.find(target);
        if (entry == m_backlinks.end())
            continue;
        std::vector<Backlink> &backlinks = *entry;
        const auto [first, last] = std::equal_range(backlinks.begin(), backlinks.end(), Backlink { id }, bySource);
        backlinks.erase(first, last);
        if (backlinks.empty())
            m_backlinks.erase(entry);
    }
    m_targets.erase(found);
}

void BacklinkIndex::addSource(ContentId id, const core::content::ContentObject *object)
{
    m_scratch.clear();
    scanSource(id, object, m_scratch);
    if (m_scratch.empty())
        return;
    // Group by target, keeping the source's own order within each.
    std::stable_sort(m_scratch.begin(), m_scratch.end(),
        [](const TargetedBacklink &a, const TargetedBacklink &b) { return a.first < b.first; });
    std::vector<ContentId> targets;
    for (auto run = m_scratch.begin(); run != m_scratch.end();) {
        const ContentId target = run->first;
        auto runEnd = run;
        while (runEnd != m_scratch.end() && runEnd->first == target)
            ++runEnd;
        std::vector<Backlink> &backlinks = m_backlinks[target];
        auto at = std::upper_bound(backlinks.begin(), backlinks.end(), Backlink { id }, bySource);
        for (auto it = run; it != runEnd; ++it)
            at = std::next(backlinks.insert(at, it->second));
        targets.push_back(target);
        run = runEnd;
    }
    m_targets.insert(id, std::move(targets));
}

bool BacklinkIndex::keepsNames(ContentId id, const core::content::ContentObject *object, bool addedOrTaken) const
{
    const auto *entity = dynamic_cast<const core::entity::Entity *>(object);
    const auto known = m_entityKeys.constFind(id);
    if (!entity)
        return known == m_entityKeys.cend();
    // An entity coming or going (also one of a library that a project
    // object hid or uncovers) changes the names or their ranks.
    if (known == m_entityKeys.cend() || addedOrTaken)
        return false;
    return *known == EntityKey { entity->name(), entity->aliases(), entity->categoryId(), entity->ownFields() };
}

BacklinkIndex::Refresh BacklinkIndex::refresh()
{
    if (currentStamp() != m_stamp) {
        rebuild();
        return Refresh::everything;
    }
    std::vector<ContentId> ids;
    std::vector<core::content::ObjectChange> changes;
    if (!m_project->objectChangesSince(m_journalPosition, ids, changes)) {
        rebuild();
        return Refresh::everything;
    }
    if (ids.empty())
        return Refresh::unchanged;
    // Each object once, noting whether it came or went at any entry.
    std::vector<std::pair<ContentId, bool>> touched;
    touched.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        touched.emplace_back(ids[i], changes[i] != core::content::ObjectChange::changed);
    std::sort(touched.begin(), touched.end());
    std::vector<std::pair<ContentId, const core::content::ContentObject *>> sources;
    for (auto it = touched.begin(); it != touched.end();) {
        const ContentId id = it->first;
        bool addedOrTaken = false;
        for (; it != touched.end() && it->first == id; ++it)
            addedOrTaken = addedOrTaken || it->second;
        const core::content::ContentObject *object = mentionCandidateObject(*m_project, m_libraries, id);
        if (!keepsNames(id, object, addedOrTaken)) {
            rebuild();
            return Refresh::everything;
        }
        sources.emplace_back(id, object);
    }
    for (const auto &[id, object] : sources) {
        dropSource(id);
        addSource(id, object);
    }
    m_journalPosition = m_project->changeJournalPosition();
    return Refresh::sources;
}

std::vector<Backlink> BacklinkIndex::mentionsOf(ContentId entity) const
{
    return m_backlinks.value(entity);
}

} // namespace iw::app::document
