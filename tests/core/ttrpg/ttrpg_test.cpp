#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"
#include "core/ttrpg/ttrpgcommands.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

using namespace iw::core;
using namespace Qt::Literals::StringLiterals;
using foundation::ContentId;
using ttrpg::RandomTable;
using ttrpg::RandomTableEntry;
using ttrpg::StatBlock;
using ttrpg::StatBlockAction;
using ttrpg::StatBlockStat;

namespace {

auto state(const StatBlock &b)
{
    return std::make_tuple(b.title(), b.system(), b.stats(), b.actions(), b.notes());
}

} // namespace

TEST(RandomTable, NewTable)
{
    const RandomTable t(ContentId::create(), u"Weather"_s);
    EXPECT_EQ(t.kind(), content::ObjectKind::random_table);
    EXPECT_EQ(t.title(), u"Weather");
    EXPECT_TRUE(t.entries().empty());
}

TEST(RandomTable, TotalWeight)
{
    constexpr int max = std::numeric_limits<int>::max();
    const struct
    {
        const char *name;
        std::vector<int> weights;
        int total;
    } rows[] = {
        { "no entries", {}, 0 },
        { "weights below 1 count as 1", { 3, 0, -5 }, 5 },
        { "one maximal weight", { max }, max },
        { "two maximal weights saturate", { max, max }, max },
        { "sum reaching the cap", { max - 1, 1 }, max },
        { "saturation then a small weight", { max - 1, 5, -10 }, max },
    };
    for (const auto &row : rows) {
        RandomTable t(ContentId::create(), QString());
        std::vector<RandomTableEntry> entries;
        for (int weight : row.weights)
            entries.push_back(RandomTableEntry { weight, u"x"_s });
        t.setEntries(entries);
        EXPECT_EQ(t.totalWeight(), row.total) << row.name;
    }
}

TEST(RandomTableCommands, SetRandomTableUndoesAndKeepsItsCopy)
{
    RandomTable t(ContentId::create(), u"Encounters"_s);
    t.setEntries({ { 2, u"Wolves"_s }, { 1, u"[[Bandits]]"_s } });
    const auto before = std::make_tuple(t.title(), t.entries());
    std::vector<RandomTableEntry> entries { { 5, u"Nothing"_s } };
    const auto wanted = std::make_tuple(u"Road encounters"_s, entries);

    undo::UndoStack stack;
    auto command = std::make_unique<ttrpg::SetRandomTableCommand>(&t, u"Road encounters"_s, entries);
    entries.clear();
    EXPECT_EQ(command->text(), u"Edit random table");
    stack.push(std::move(command));
    EXPECT_TRUE(std::make_tuple(t.title(), t.entries()) == wanted);
    stack.undo();
    EXPECT_TRUE(std::make_tuple(t.title(), t.entries()) == before);
    stack.redo();
    EXPECT_TRUE(std::make_tuple(t.title(), t.entries()) == wanted);
}

TEST(StatBlock, NewBlock)
{
    const StatBlock b(ContentId::create(), u"Goblin"_s);
    EXPECT_EQ(b.kind(), content::ObjectKind::stat_block);
    EXPECT_EQ(b.title(), u"Goblin");
    EXPECT_TRUE(b.system().isEmpty() && b.notes().isEmpty());
    EXPECT_TRUE(b.stats().empty() && b.actions().empty());
}

TEST(StatBlockCommands, UndoRestoresAllFiveFields)
{
    StatBlock b(ContentId::create(), u"Goblin"_s);
    b.setSystem(u"d20"_s);
    b.setStats({ { u"STR"_s, u"8"_s }, { u"DEX"_s, u"14 (+2)"_s } });
    b.setActions({ { u"Scimitar"_s, u"+4 to hit"_s }, { u"Shortbow"_s, u"80/320 ft."_s } });
    b.setNotes(u"Sneaky"_s);
    const auto before = state(b);

    // Only the notes change; the command still replaces every field.
    undo::UndoStack stack;
    auto command = std::make_unique<ttrpg::SetStatBlockCommand>(&b, b.title(), b.system(),
        std::vector<StatBlockStat> { { u"DEX"_s, u"14 (+2)"_s }, { u"STR"_s, u"8"_s } }, b.actions(), u"Cowardly"_s);
    EXPECT_EQ(command->text(), u"Edit stat block");
    stack.push(std::move(command));
    const auto after = state(b);
    EXPECT_EQ(b.notes(), u"Cowardly");
    EXPECT_EQ(b.stats()[0].label, u"DEX");
    stack.undo();
    EXPECT_TRUE(state(b) == before);
    stack.redo();
    EXPECT_TRUE(state(b) == after);
}
