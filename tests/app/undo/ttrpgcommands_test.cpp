/*
 * Tests the commands that replace the contents of a random table and of a stat block. Both take a
 * full set of new values, so a row passes on even what is to stay the same. encounters and goblin
 * make the starting objects, and the bytes of the object's file are compared around undo and redo.
 */
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"
#include "core/ttrpg/ttrpgcommands.h"
#include "support/commandtable.h"
#include "undo/objectbytes.h"

#include <gtest/gtest.h>

using namespace iw::core;
using namespace Qt::Literals::StringLiterals;
using foundation::ContentId;
using ttrpg::RandomTable;
using ttrpg::RandomTableEntry;
using ttrpg::StatBlock;
using ttrpg::StatBlockStat;

namespace {

std::unique_ptr<RandomTable> encounters()
{
    auto t = std::make_unique<RandomTable>(ContentId::create(), u"Encounters"_s);
    t->setEntries({ { 2, u"Wolves"_s }, { 1, u"[[Bandits]]"_s } });
    return t;
}

std::unique_ptr<StatBlock> goblin()
{
    auto b = std::make_unique<StatBlock>(ContentId::create(), u"Goblin"_s);
    b->setSystem(u"d20"_s);
    b->setStats({ { u"STR"_s, u"8"_s }, { u"DEX"_s, u"14 (+2)"_s } });
    b->setActions({ { u"Scimitar"_s, u"+4 to hit"_s }, { u"Shortbow"_s, u"80/320 ft."_s } });
    b->setNotes(u"Sneaky"_s);
    return b;
}

} // namespace

TEST(RandomTableCommands, SetRandomTableUndoesAndKeepsItsCopy)
{
    const std::vector<iw::test::CommandRow<RandomTable>> rows = {
        { "title and entries",
            [](RandomTable *t) {
                std::vector<RandomTableEntry> entries { { 5, u"Nothing"_s } };
                // entries is passed as an lvalue and not moved, so the clear below would empty the
                // command's list too if it held a reference. The check therefore expects the one
                // entry, 5 and Nothing, to survive.
                auto command = std::make_unique<ttrpg::SetRandomTableCommand>(t, u"Road encounters"_s, entries);
                entries.clear(); // the command keeps its own copy
                return command;
            },
            u"Edit random table",
            [](const RandomTable &t) {
                EXPECT_EQ(t.title(), u"Road encounters");
                EXPECT_EQ(t.entries(), (std::vector<RandomTableEntry> { { 5, u"Nothing"_s } }));
            } },
    };
    iw::test::runCommandTable(rows, encounters, iw::test::objectFileBytes);
}

TEST(StatBlockCommands, UndoRestoresAllFiveFields)
{
    const std::vector<iw::test::CommandRow<StatBlock>> rows = {
        // Only the notes and the order of the stats change; the command still
        // replaces every field.
        { "notes and stat order",
            [](StatBlock *b) {
                // Title, system and actions are read from the block and handed back unchanged. The
                // stats are the fixture's two in reverse order, DEX before STR, so the check on
                // index 0 passes if the new order was taken over.
                return std::make_unique<ttrpg::SetStatBlockCommand>(b, b->title(), b->system(),
                    std::vector<StatBlockStat> { { u"DEX"_s, u"14 (+2)"_s }, { u"STR"_s, u"8"_s } }, b->actions(),
                    u"Cowardly"_s);
            },
            u"Edit stat block",
            [](const StatBlock &b) {
                EXPECT_EQ(b.notes(), u"Cowardly");
                EXPECT_EQ(b.stats()[0].label, u"DEX");
                EXPECT_EQ(b.system(), u"d20");
            } },
    };
    iw::test::runCommandTable(rows, goblin, iw::test::objectFileBytes);
}
