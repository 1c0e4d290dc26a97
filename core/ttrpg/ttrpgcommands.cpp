/*
 * Applies and reverts edits to random tables and stat blocks. Each redo copies the target's
 * present fields before overwriting them, and undo puts those copies back, so undo relies on an
 * earlier redo. The target is changed only through its setters.
 */
#include "core/ttrpg/ttrpgcommands.h"

#include <QtCore/QCoreApplication>

namespace iw::core::ttrpg {

SetRandomTableCommand::SetRandomTableCommand(RandomTable *target, QString title, std::vector<RandomTableEntry> entries)
    : m_table(target), m_newTitle(std::move(title)), m_newEntries(std::move(entries))
{ }

void SetRandomTableCommand::redo()
{
    // Both old fields are saved before either setter runs; saving after them would make undo
    // restore the new values.
    m_oldTitle = m_table->title();
    m_oldEntries = m_table->entries();
    m_table->setTitle(m_newTitle);
    m_table->setEntries(m_newEntries);
}

void SetRandomTableCommand::undo()
{
    m_table->setTitle(m_oldTitle);
    m_table->setEntries(m_oldEntries);
}

QString SetRandomTableCommand::text() const
{
    return QCoreApplication::translate("SetRandomTableCommand", "Edit random table");
}

SetStatBlockCommand::SetStatBlockCommand(StatBlock *target, QString title, QString system,
    std::vector<StatBlockStat> stats, std::vector<StatBlockAction> actions, QString notes)
    : m_block(target),
      m_new { std::move(title), std::move(system), std::move(stats), std::move(actions), std::move(notes) }
{ }

void SetStatBlockCommand::apply(StatBlock *block, const Values &values)
{
    // The values are copied, not moved, because the same set is applied again on a later redo or
    // undo.
    block->setTitle(values.title);
    block->setSystem(values.system);
    block->setStats(values.stats);
    block->setActions(values.actions);
    block->setNotes(values.notes);
}

void SetStatBlockCommand::redo()
{
    // The order of the initialisers must match the member order of Values; title, system and notes
    // are all strings, so a swap would still compile.
    m_old = Values { m_block->title(), m_block->system(), m_block->stats(), m_block->actions(), m_block->notes() };
    apply(m_block, m_new);
}

void SetStatBlockCommand::undo()
{
    apply(m_block, m_old);
}

QString SetStatBlockCommand::text() const
{
    return QCoreApplication::translate("SetStatBlockCommand", "Edit stat block");
}

} // namespace iw::core::ttrpg
