#include "core/undo/undostack.h"

namespace iw::core::undo {

UndoStack::UndoStack() = default;

UndoStack::~UndoStack()
{
    // Observers first, then the open macro, the redo list and the undo list.
    m_modifiedObserver = nullptr;
    m_observer = nullptr;
    m_openMacro.reset();
    m_redoCommands.clear();
    m_undoCommands.clear();
}

void UndoStack::push(std::unique_ptr<Command> command)
{
    if (!command)
        return;
    if (!m_openMacro)
        beforeStep();
    // The saved state lay among the undone steps this push discards.
    const int cleanBefore = m_cleanIndex;
    if (m_cleanIndex > 0 && undoCount() < m_cleanIndex)
        m_cleanIndex = -1;
    command->redo();
    if (command->wasRefused()) {
        // Nothing changed, so nothing is discarded either.
        m_cleanIndex = cleanBefore;
        return;
    }
    m_redoCommands.clear();
    if (m_openMacro) {
        m_openMacro->addChild(std::move(command));
        updateModified();
        return;
    }
    const bool merged = mergesIntoTop(*command);
    if (!merged) {
        m_undoCommands.push_back(std::move(command));
        m_topTakesMerges = true;
    }
    updateModified();
    // A merge changes nothing the Edit menu shows: the counts, the texts and
    // the clean state stay (a merge never takes in the saved step).
    notify(true, !merged);
}

bool UndoStack::mergesIntoTop(const Command &command) const
{
    // A step undone or redone since, or the saved state, is a boundary the
    // writer has seen: typing after it starts a step of its own.
    if (!m_topTakesMerges || m_undoCommands.empty() || m_cleanIndex == undoCount())
        return false;
    const int id = command.mergeId();
    Command &top = *m_undoCommands.back();
    return id != mergeid::none && top.mergeId() == id && top.mergeWith(command);
}

void UndoStack::undo()
{
    if (m_undoCommands.empty() || isMacroOpen())
        return;
    beforeStep();
    // The hook may have pushed a step of its own: that one is undone.
    if (m_undoCommands.empty() || isMacroOpen())
        return;
    auto command = std::move(m_undoCommands.back());
    m_undoCommands.pop_back();
    command->undo();
    m_redoCommands.push_back(std::move(command));
    m_topTakesMerges = false;
    updateModified();
    notify(true);
}

void UndoStack::beforeStep()
{
    if (!m_beforeStep || m_inBeforeStep)
        return;
    struct Guard
    {
        bool &flag;
        ~Guard() { flag = false; }
    } guard { m_inBeforeStep = true };
    m_beforeStep();
}

void UndoStack::redo()
{
    if (m_redoCommands.empty() || isMacroOpen())
        return;
    beforeStep();
    // A step the hook pushed discarded what could be redone.
    if (m_redoCommands.empty() || isMacroOpen())
        return;
    auto command = std::move(m_redoCommands.back());
    m_redoCommands.pop_back();
    command->redo();
    m_undoCommands.push_back(std::move(command));
    m_topTakesMerges = false;
    updateModified();
    notify(true);
}

void UndoStack::discardRedo()
{
    // The saved state lay among the steps being forgotten.
    if (m_cleanIndex > undoCount())
        m_cleanIndex = -1;
    m_redoCommands.clear();
    updateModified();
    notify(false);
}

bool UndoStack::canUndo() const
{
    return !m_undoCommands.empty() && !isMacroOpen();
}

bool UndoStack::canRedo() const
{
    return !m_redoCommands.empty() && !isMacroOpen();
}

void UndoStack::beginMacro(const QString &text)
{
    if (m_openMacro) {
        ++m_macroDepth;
        return;
    }
    beforeStep();
    m_openMacro = std::make_unique<CompositeCommand>(text);
    m_macroDepth = 1;
    ++m_macroSerial;
    updateModified();
}

void UndoStack::endMacro()
{
    if (!m_openMacro)
        return;
    if (--m_macroDepth >= 1)
        return;
    std::unique_ptr<CompositeCommand> macro = std::move(m_openMacro);
    m_macroDepth = 0;

    const int children = macro->childCount();
    const bool markedInThisMacro = m_cleanMacroCount >= 0 && m_cleanIndex == undoCount();
    const bool cleanAtEnd = markedInThisMacro && m_cleanMacroCount == children;
    // The saved state was marked part-way through the macro and more commands
    // followed. That state is not the start or the end of any step, so no undo
    // or redo can ever return to it: without this, undoing the macro would land
    // on the state before the macro and call it "saved".
    const bool markedMidMacro = markedInThisMacro && m_cleanMacroCount > 0 && m_cleanMacroCount != children;
    m_cleanMacroCount = -1;

    if (children > 0) {
        m_undoCommands.push_back(std::move(macro));
        m_topTakesMerges = false;
        if (cleanAtEnd)
            m_cleanIndex = undoCount();
        else if (markedMidMacro)
            m_cleanIndex = -1;
    }
    updateModified();
    notify(true);
}

UndoStack::MacroCheckpoint UndoStack::macroCheckpoint() const
{
    if (!m_openMacro)
        return {};
    return { m_macroSerial, m_openMacro->childCount() };
}

bool UndoStack::rollBackMacro(const MacroCheckpoint &checkpoint)
{
    if (!m_openMacro || checkpoint.macro != m_macroSerial || checkpoint.commands > m_openMacro->childCount())
        return false;
    // The saved state was marked after the checkpoint: the commands that led
    // to it are about to go, so no state of this stack is the saved one.
    if (m_cleanMacroCount > checkpoint.commands && m_cleanIndex == undoCount()) {
        m_cleanIndex = -1;
        m_cleanMacroCount = -1;
    }
    m_openMacro->undoChildrenAfter(checkpoint.commands);
    updateModified();
    return true;
}

bool UndoStack::isModified() const
{
    if (undoCount() != m_cleanIndex)
        return true;
    if (m_openMacro)
        return m_openMacro->childCount() != std::max(m_cleanMacroCount, 0);
    return false;
}

void UndoStack::setClean()
{
    m_cleanIndex = undoCount();
    m_cleanMacroCount = m_openMacro ? m_openMacro->childCount() : -1;
    updateModified();
    notify(false);
}

void UndoStack::markModified()
{
    m_cleanIndex = -1;
    updateModified();
    notify(false);
}

void UndoStack::clear()
{
    m_undoCommands.clear();
    m_redoCommands.clear();
    m_openMacro.reset();
    m_macroDepth = 0;
    m_cleanMacroCount = -1;
    m_cleanIndex = 0;
    m_topTakesMerges = false;
    updateModified();
    notify(false);
}

void UndoStack::setModifiedObserver(std::function<void()> observer)
{
    m_modifiedObserver = std::move(observer);
    m_modified = isModified();
}

QString UndoStack::undoText() const
{
    return m_undoCommands.empty() ? QString() : m_undoCommands.back()->text();
}

QString UndoStack::redoText() const
{
    return m_redoCommands.empty() ? QString() : m_redoCommands.back()->text();
}

void UndoStack::notify(bool projectChanged, bool historyChanged)
{
    if (!m_observer)
        return;
    if (projectChanged)
        m_observer->projectChanged();
    // The first call may have detached the observer.
    if (historyChanged && m_observer)
        m_observer->historyChanged();
}

void UndoStack::updateModified()
{
    const bool modified = isModified();
    if (modified == m_modified)
        return;
    m_modified = modified;
    if (m_modifiedObserver)
        m_modifiedObserver();
}

} // namespace iw::core::undo
