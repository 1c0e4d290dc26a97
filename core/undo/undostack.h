#pragma once

#include "core/undo/compositecommand.h"

#include <functional>
#include <memory>
#include <vector>

namespace iw::core::undo {

// The history of one project. Commands run when pushed; macros group the
// commands of one user action into one step. The stack tracks whether the
// project differs from its last saved state and tells the modified observer
// whenever that answer changes. Refused operations do nothing and report
// nothing. Single-threaded: used only on the thread that owns the project.
class UndoStack
{
public:
    UndoStack();
    ~UndoStack();

    UndoStack(const UndoStack &) = delete;
    UndoStack &operator=(const UndoStack &) = delete;

    // Runs the command and records it (inside the open macro, if any). Discards
    // everything that could be redone. A null command is ignored. When redo()
    // throws, the exception propagates and the command is not recorded.
    void push(std::unique_ptr<Command> command);

    // Refused while a macro is open or when there is nothing to undo / redo.
    void undo();
    void redo();
    bool canUndo() const;
    // Forgets every step that could be redone, as a new push would: for a
    // step that was taken back because it must never happen again.
    void discardRedo();

    // Nested calls only deepen the open macro: a macro carries the label of its
    // outermost beginMacro. The outermost endMacro records the macro as one
    // step; an empty macro leaves no step.
    void beginMacro(const QString &text);
    void endMacro();
    bool isMacroOpen() const { return m_macroDepth > 0; }

    bool isModified() const;
    // Marks the present state as the saved one.
    void setClean();
    // The saved state can no longer be reached (the project changed outside
    // the history).
    void markModified();
    void clear();

    // Called, with no argument, whenever the modified flag changes. Installing
    // an observer never calls it.
    void setModifiedObserver(std::function<void()> observer);

    // Inspection, for the Edit menu and tests.
    int undoCount() const { return static_cast<int>(m_undoCommands.size()); }
    int redoCount() const { return static_cast<int>(m_redoCommands.size()); }
    QString undoText() const;
    QString redoText() const;

private:
    void updateModified();

    std::vector<std::unique_ptr<Command>> m_undoCommands;
    std::vector<std::unique_ptr<Command>> m_redoCommands;
    int m_cleanIndex = 0;
    std::unique_ptr<CompositeCommand> m_openMacro;
    int m_macroDepth = 0;
    int m_cleanMacroCount = -1;
    std::function<void()> m_modifiedObserver;
    bool m_modified = false;
};

} // namespace iw::core::undo
