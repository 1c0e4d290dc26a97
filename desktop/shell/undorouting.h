#pragma once

#include <QtCore/QCoreApplication>

#include <functional>

class QAction;
class QString;

namespace iw::app::workspace {
class Workspace;
}
namespace iw::desktop::frame {
class EditorSession;
class WindowCommands;
} // namespace iw::desktop::frame

namespace iw::desktop::shell {

// Edit › Undo and Redo ("edit.undo", "edit.redo"): a focused text field with
// a history of its own takes them first; otherwise the project's undo stack,
// whose events the views follow. The entries name the step they take back or
// do again ("Undo Move Task “X”") and are disabled when there is none: a text
// field's own typing first, then typing the editor has not committed, then
// the project's history. GUI thread only.
class UndoRouting
{
    Q_DECLARE_TR_FUNCTIONS(UndoRouting)

public:
    struct Parts
    {
        // The window's workspace, null while none; the editor session, null
        // while the editor is not made.
        std::function<app::workspace::Workspace *()> workspace;
        std::function<frame::EditorSession *()> editor;
        // The menu action of a command id, null before the menus are made.
        std::function<QAction *(const QString &id)> action;
    };
    UndoRouting(frame::WindowCommands &commands, Parts parts);

    // Defines the two commands, enabled while there is a step to take.
    void defineCommands();
    void undo() { route(true); }
    void redo() { route(false); }
    // Names and enables the two entries from the focus, the editor and the
    // stack as they are now.
    void update();

private:
    void route(bool backwards);

    frame::WindowCommands &m_commands;
    Parts m_parts;
    bool m_undoEnabled = false;
    bool m_redoEnabled = false;
};

} // namespace iw::desktop::shell
