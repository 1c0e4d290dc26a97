#include "core/content/objectcommands.h"

#include "core/project/project.h"

namespace iw::core::content {

AddObjectCommand::AddObjectCommand(project::Project *project, std::unique_ptr<ContentObject> object)
    : m_project(project), m_id(object ? object->id() : ContentId()), m_object(std::move(object))
{ }

AddObjectCommand::~AddObjectCommand() = default;

void AddObjectCommand::redo()
{
    m_added = false;
    if (!m_object)
        return;
    if (m_object->audiences().empty() && !m_project->defaultAudiences().empty())
        m_object->setAudiences(m_project->defaultAudiences());
    if (m_project->contains(m_id))
        return; // keep our object: handing it over would destroy it
    m_project->addObject(std::move(m_object));
    m_added = true;
}

void AddObjectCommand::undo()
{
    if (!m_added)
        return;
    m_object = m_project->takeObject(m_id);
    m_added = false;
}

QString AddObjectCommand::text() const
{
    return QStringLiteral("Add object");
}

RemoveObjectCommand::RemoveObjectCommand(project::Project *project, ContentId id) : m_project(project), m_id(id)
{ }

RemoveObjectCommand::~RemoveObjectCommand() = default;

void RemoveObjectCommand::redo()
{
    m_object = m_project->takeObject(m_id);
}

void RemoveObjectCommand::undo()
{
    if (m_object)
        m_project->addObject(std::move(m_object));
}

QString RemoveObjectCommand::text() const
{
    return QStringLiteral("Remove object");
}

SetObjectTagsCommand::SetObjectTagsCommand(ContentObject *object, std::set<QString> tags)
    : m_object(object), m_new(std::move(tags))
{ }

void SetObjectTagsCommand::redo()
{
    m_old = m_object->tags();
    m_object->setTags(m_new);
}

void SetObjectTagsCommand::undo()
{
    m_object->setTags(m_old);
}

QString SetObjectTagsCommand::text() const
{
    return QStringLiteral("Set tags");
}

SetObjectLockCommand::SetObjectLockCommand(ContentObject *object, bool locked) : m_object(object), m_new(locked)
{ }

void SetObjectLockCommand::redo()
{
    m_old = m_object->isLocked();
    m_object->setLocked(m_new);
}

void SetObjectLockCommand::undo()
{
    m_object->setLocked(m_old);
}

QString SetObjectLockCommand::text() const
{
    return m_new ? QStringLiteral("Lock") : QStringLiteral("Unlock");
}

SetObjectVisibilityCommand::SetObjectVisibilityCommand(ContentObject *object, std::set<QString> audiences)
    : m_object(object), m_new(std::move(audiences))
{ }

void SetObjectVisibilityCommand::redo()
{
    m_old = m_object->audiences();
    m_object->setAudiences(m_new);
}

void SetObjectVisibilityCommand::undo()
{
    m_object->setAudiences(m_old);
}

QString SetObjectVisibilityCommand::text() const
{
    return QStringLiteral("Set visibility");
}

SetAiExclusionCommand::SetAiExclusionCommand(ContentObject *object, bool excluded) : m_object(object), m_new(excluded)
{ }

void SetAiExclusionCommand::redo()
{
    m_old = m_object->isAiExcluded();
    m_object->setAiExcluded(m_new);
}

void SetAiExclusionCommand::undo()
{
    m_object->setAiExcluded(m_old);
}

QString SetAiExclusionCommand::text() const
{
    return QStringLiteral("Set AI exclusion");
}

SetPinnedCommand::SetPinnedCommand(project::Project *project, ContentId id, bool pinned)
    : m_project(project), m_id(id), m_new(pinned)
{ }

void SetPinnedCommand::redo()
{
    m_old = m_project->isPinned(m_id);
    m_project->setPinned(m_id, m_new);
}

void SetPinnedCommand::undo()
{
    m_project->setPinned(m_id, m_old);
}

QString SetPinnedCommand::text() const
{
    return m_new ? QStringLiteral("Pin") : QStringLiteral("Unpin");
}

SetAudiencesCommand::SetAudiencesCommand(project::Project *project, std::vector<QString> audiences)
    : m_project(project), m_new(std::move(audiences))
{ }

void SetAudiencesCommand::redo()
{
    m_old = m_project->audiences();
    m_project->setAudiences(m_new);
}

void SetAudiencesCommand::undo()
{
    m_project->setAudiences(m_old);
}

QString SetAudiencesCommand::text() const
{
    return QStringLiteral("Edit audiences");
}

SetDefaultAudiencesCommand::SetDefaultAudiencesCommand(project::Project *project, std::set<QString> audiences)
    : m_project(project), m_new(std::move(audiences))
{ }

void SetDefaultAudiencesCommand::redo()
{
    m_old = m_project->defaultAudiences();
    m_project->setDefaultAudiences(m_new);
}

void SetDefaultAudiencesCommand::undo()
{
    m_project->setDefaultAudiences(m_old);
}

QString SetDefaultAudiencesCommand::text() const
{
    return QStringLiteral("Set the default audience");
}

} // namespace iw::core::content
