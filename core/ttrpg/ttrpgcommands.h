/*
 * Declares the undo steps for editing game records. The caller passes every field of the edited
 * record, changed or not, and the command holds them until redo writes them to the target. The
 * target is not owned and has to stay alive as long as the command.
 */
#pragma once

#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"
#include "core/undo/command.h"

#include <vector>

namespace iw::core::ttrpg {

// Replaces the title and the entries as one step.
class SetRandomTableCommand : public undo::Command
{
public:
    SetRandomTableCommand(RandomTable *target, QString title, std::vector<RandomTableEntry> entries);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    RandomTable *m_table;
    QString m_newTitle;
    std::vector<RandomTableEntry> m_newEntries;
    QString m_oldTitle;
    std::vector<RandomTableEntry> m_oldEntries;
};

// Replaces all five fields as one step, even those the edit left alone.
class SetStatBlockCommand : public undo::Command
{
public:
    SetStatBlockCommand(StatBlock *target, QString title, QString system, std::vector<StatBlockStat> stats,
        std::vector<StatBlockAction> actions, QString notes);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    // Groups the fields of a stat block so that the old and new states have the same shape and one
    // apply() can write either.
    struct Values
    {
        QString title;
        QString system;
        std::vector<StatBlockStat> stats;
        std::vector<StatBlockAction> actions;
        QString notes;
    };

    static void apply(StatBlock *block, const Values &values);

    StatBlock *m_block;
    Values m_new;
    // Empty until redo captures the block's state.
    Values m_old;
};

} // namespace iw::core::ttrpg
