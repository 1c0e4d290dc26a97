#pragma once

#include "core/content/contentobject.h"
#include "core/undo/command.h"
#include "core/undo/propertycommand.h"

#include <memory>
#include <set>
#include <vector>

namespace iw::core::project {
class Project;
}

// The content commands that change the project's own collections: which
// objects it holds, which are pinned and which audiences it knows.
namespace iw::core::content {

// Adds an object to the project. On redo the object first takes the project's
// default audiences when it names none of its own. Undo takes the object back
// out (it keeps any audiences it was given).
class AddObjectCommand : public undo::Command
{
public:
    AddObjectCommand(project::Project *project, std::unique_ptr<ContentObject> object);
    ~AddObjectCommand() override;
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return m_refused; }

private:
    project::Project *m_project;
    ContentId m_id;
    std::unique_ptr<ContentObject> m_object;
    // False when the project refused the object because its id was already
    // taken; undo must then leave the project's own object alone.
    bool m_added = false;
    bool m_refused = false;
};

// Takes an object out of the project and keeps it, so undo restores the very
// same object. An id that is not in the project makes both directions no-ops.
class RemoveObjectCommand : public undo::Command
{
public:
    RemoveObjectCommand(project::Project *project, ContentId id);
    ~RemoveObjectCommand() override;
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return m_refused; }

private:
    project::Project *m_project;
    ContentId m_id;
    std::unique_ptr<ContentObject> m_object;
    bool m_refused = false;
};

class SetPinnedCommand : public undo::Command
{
public:
    SetPinnedCommand(project::Project *project, ContentId id, bool pinned);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    ContentId m_id;
    bool m_new;
    bool m_old = false;
};

// The project's audience names, in the writer's order.
class SetAudiencesCommand : public undo::PropertyCommand<project::Project, std::vector<QString>>
{
public:
    SetAudiencesCommand(project::Project *project, std::vector<QString> audiences);
};

// The audiences given to new objects.
class SetDefaultAudiencesCommand : public undo::PropertyCommand<project::Project, std::set<QString>>
{
public:
    SetDefaultAudiencesCommand(project::Project *project, std::set<QString> audiences);
};

} // namespace iw::core::content
