#pragma once

#include "core/foundation/id.h"

#include <functional>

class QString;
class QWidget;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::planning {

// What the task lists share: editing a task in the task editor, removing
// one after a question, and the Delete key of a list. GUI thread only; the
// workspace is not owned.

// Opens the modal task editor on the task; true when the writer accepted
// it (the editor has then pushed its change).
bool editTaskInDialog(app::workspace::Workspace &workspace, core::foundation::ContentId id, QWidget *parent);

// Asks the question (Yes, No) under the title; on Yes deletes the task as one
// "Delete Task" step and answers true (false when it was gone meanwhile).
bool removeTaskAfterAsking(app::workspace::Workspace &workspace, core::foundation::ContentId id, QWidget *parent,
    const QString &title, const QString &question);

// The Delete key, while the view has the focus, runs `run`.
void onDeleteKey(QWidget *view, std::function<void()> run);

} // namespace iw::desktop::planning
