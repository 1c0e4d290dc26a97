/*
 * Moves objects in and out of a project, and changes its pins and audience lists, in a way that
 * can be undone. Ownership travels with the add and remove commands: while the object is in the
 * project the command's pointer is null, and while it is out the command owns it. The id is kept
 * apart so that the object can be found again.
 */
#include "core/project/objectcommands.h"

#include "core/project/project.h"

#include <QtCore/QCoreApplication>

namespace iw::core::content {

// m_id must stay declared before m_object: members initialise in that order, and the id has to be
// read before the object is moved from.
AddObjectCommand::AddObjectCommand(project::Project *project, std::unique_ptr<ContentObject> object)
    : m_project(project), m_id(object ? object->id() : ContentId()), m_object(std::move(object))
{ }

AddObjectCommand::~AddObjectCommand() = default;

void AddObjectCommand::redo()
{
    m_added = false;
    m_refused = true;
    if (!m_object)
        return;
    // With defaults {A}, an object naming none gets {A} and one naming {B} keeps {B}. Audiences
    // given here stay on the object through undo, so a later redo ignores changed defaults.
    if (m_object->audiences().empty() && !m_project->defaultAudiences().empty())
        m_object->setAudiences(m_project->defaultAudiences());
    if (m_project->contains(m_id))
        return; // keep our object: handing it over would destroy it
    m_project->addObject(std::move(m_object));
    m_added = true;
    m_refused = false;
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
    return QCoreApplication::translate("AddObjectCommand", "Add object");
}

RemoveObjectCommand::RemoveObjectCommand(project::Project *project, ContentId id) : m_project(project), m_id(id)
{ }

RemoveObjectCommand::~RemoveObjectCommand() = default;

void RemoveObjectCommand::redo()
{
    m_object = m_project->takeObject(m_id);
    m_refused = !m_object;
}

void RemoveObjectCommand::undo()
{
    // The move empties m_object, so a second undo in a row does nothing.
    if (m_object)
        m_project->addObject(std::move(m_object));
}

QString RemoveObjectCommand::text() const
{
    return QCoreApplication::translate("RemoveObjectCommand", "Remove object");
}

SetPinnedCommand::SetPinnedCommand(project::Project *project, ContentId id, bool pinned)
    : m_project(project), m_id(id), m_new(pinned)
{ }

void SetPinnedCommand::redo()
{
    // Captured on each redo, so pinning an object that was pinned already leaves it pinned after
    // undo.
    m_old = m_project->isPinned(m_id);
    m_project->setPinned(m_id, m_new);
}

void SetPinnedCommand::undo()
{
    m_project->setPinned(m_id, m_old);
}

QString SetPinnedCommand::text() const
{
    return m_new ? QCoreApplication::translate("SetPinnedCommand", "Pin")
                 : QCoreApplication::translate("SetPinnedCommand", "Unpin");
}

SetAudiencesCommand::SetAudiencesCommand(project::Project *project, std::vector<QString> audiences)
    : PropertyCommand(
        project, std::move(audiences), [](const project::Project &o) { return o.audiences(); },
        [](project::Project &o, std::vector<QString> v) { o.setAudiences(std::move(v)); },
        QCoreApplication::translate("SetAudiencesCommand", "Edit audiences"))
{ }

SetDefaultAudiencesCommand::SetDefaultAudiencesCommand(project::Project *project, std::set<QString> audiences)
    : PropertyCommand(
        project, std::move(audiences), [](const project::Project &o) { return o.defaultAudiences(); },
        [](project::Project &o, std::set<QString> v) { o.setDefaultAudiences(std::move(v)); },
        QCoreApplication::translate("SetDefaultAudiencesCommand", "Set the default audience"))
{ }

} // namespace iw::core::content
