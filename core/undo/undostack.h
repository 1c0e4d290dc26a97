#pragma once

#include "core/undo/compositecommand.h"

#include <functional>
#include <memory>
#include <vector>

namespace iw::core::undo {

// Told by an UndoStack what happened to it, right after it happened, on the
// stack's thread. Not owned by the stack; it must stay installed no longer
// than it lives. A call may push, undo or redo on the stack again.
class UndoStackObserver
{
public:
    // The project changed through a whole step: a push outside a macro
    // (merged or not), an undo, a redo, or the end of an outermost macro
    // (even one that recorded nothing). Never for the commands inside an
    // open macro, nor for a refused push.
    virtual void projectChanged() = 0;
    // What the Edit menu shows may have changed: the counts, the texts,
    // whether undo is possible, the clean state. Called after every change
    // of the stack but a merged push (which changes none of these), the
    // opening of a macro and the pushes inside it, which are told when the
    // outermost macro ends; after projectChanged when both are due.
    virtual void historyChanged() = 0;

protected:
    ~UndoStackObserver() = default;
};

// The history of one project. Commands run when pushed; macros group the
// commands of one user action into one step. A command refused on push
// leaves no step, keeps the redo list and does not mark the project
// modified; a pushed command may merge into the step before it (see
// Command::mergeId). The stack tracks whether the project differs from its
// last saved state and tells the modified observer whenever that answer
// changes, and the stack observer of every step (see UndoStackObserver).
// Refused operations do nothing and report nothing. Single-threaded: used
// only on the thread that owns the project.
class UndoStack
{
public:
    UndoStack();
    ~UndoStack();

    UndoStack(const UndoStack &) = delete;
    UndoStack &operator=(const UndoStack &) = delete;

    // Runs the command and records it (inside the open macro, if any). Discards
    // everything that could be redone. A null command is ignored. When redo()
    // throws, the exception propagates and the command is not recorded. A
    // command whose redo refused is dropped: no step, redo list and clean
    // state as they were. Outside a macro, a command merges into the step
    // before it when both share a merge id and that step accepts it, unless
    // that step was undone or redone since it was pushed, or is where the
    // project was saved.
    void push(std::unique_ptr<Command> command);

    // Refused while a macro is open or when there is nothing to undo / redo.
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    // Forgets every step that could be redone, as a new push would: for a
    // step that was taken back because it must never happen again.
    void discardRedo();

    // Nested calls only deepen the open macro: a macro carries the label of its
    // outermost beginMacro. The outermost endMacro records the macro as one
    // step; an empty macro leaves no step.
    void beginMacro(const QString &text);
    void endMacro();
    bool isMacroOpen() const { return m_macroDepth > 0; }

    // A point inside the open macro that rollBackMacro can return to: for a
    // part of one user action (a tool call of an assistant's request) that
    // fails after pushing some of its commands, while what came before it
    // in the same macro stays.
    struct MacroCheckpoint
    {
        // Which outermost macro, counted from the stack's creation; 0: none
        // was open.
        quint64 macro = 0;
        int commands = 0;
    };
    MacroCheckpoint macroCheckpoint() const;
    // Undoes, newest first, and forgets the commands the open macro took in
    // since the checkpoint, nested macros opened since included (they stay
    // open: each still needs its endMacro). The saved state, when it was
    // marked among those commands, can no longer be reached. What could be
    // redone before those commands were pushed stays forgotten. Tells no
    // observer: the end of the outermost macro tells the whole step. Refused
    // (false, nothing changes) when the checkpoint was taken outside a macro
    // or in a macro closed since.
    bool rollBackMacro(const MacroCheckpoint &checkpoint);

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
    // Null removes it. Installing an observer never calls it.
    void setObserver(UndoStackObserver *observer) { m_observer = observer; }
    // Called before a step starts (a push outside a macro, the outermost
    // beginMacro, an undo or a redo that will run), so that an edit held
    // outside the stack (text typed in an editor) can be pushed as a step of
    // its own first and so keep its place in the history. A push the hook
    // makes does not call it again. Null removes it.
    void setBeforeStep(std::function<void()> hook) { m_beforeStep = std::move(hook); }

    // Inspection, for the Edit menu and tests.
    int undoCount() const { return static_cast<int>(m_undoCommands.size()); }
    int redoCount() const { return static_cast<int>(m_redoCommands.size()); }
    QString undoText() const;
    QString redoText() const;

private:
    void updateModified();
    // Tells the stack observer: projectChanged first when the project changed.
    void notify(bool projectChanged, bool historyChanged = true);
    bool mergesIntoTop(const Command &command) const;
    void beforeStep();

    std::vector<std::unique_ptr<Command>> m_undoCommands;
    std::vector<std::unique_ptr<Command>> m_redoCommands;
    int m_cleanIndex = 0;
    std::unique_ptr<CompositeCommand> m_openMacro;
    int m_macroDepth = 0;
    quint64 m_macroSerial = 0;
    int m_cleanMacroCount = -1;
    std::function<void()> m_modifiedObserver;
    UndoStackObserver *m_observer = nullptr;
    std::function<void()> m_beforeStep;
    bool m_inBeforeStep = false;
    bool m_modified = false;
    // The top step was pushed last: nothing undone, redone or closed since.
    bool m_topTakesMerges = false;
};

} // namespace iw::core::undo
