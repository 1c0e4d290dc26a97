// The random-table and stat-block operations as the tabletop panels and the
// tabletop tools call them: each refusal pushes nothing, each change is one
// labelled step that undo takes back to the byte of the stored files.

#include "app/ttrpg/randomtableoperations.h"
#include "app/ttrpg/statblockoperations.h"
#include "core/project/project.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"
#include "core/undo/undostack.h"

#include "support/operationtable.h"

#include <gtest/gtest.h>

#include <memory>

namespace tabletopoperationstest {
namespace {

using iw::core::foundation::ContentId;
using iw::core::ttrpg::RandomTable;
using iw::core::ttrpg::RandomTableEntry;
using iw::core::ttrpg::StatBlock;
using iw::test::refusalOf;
using namespace iw::app::ttrpg;

// The table "Weather" (Rain ×2, Sun) and the block "Goblin" (system "5e",
// stat AC 15, action Scimitar).
struct Tabletop
{
    // Declared before the stack so that it is destroyed after it: members go in reverse order, and
    // the steps on the stack concern objects held here.
    iw::core::project::Project project;
    iw::core::undo::UndoStack stack;
    // The operations take ids, not pointers, so the fixture keeps the ids and leaves the objects
    // to the project.
    ContentId weather;
    ContentId goblin;

    Tabletop()
    {
        auto table = std::make_unique<RandomTable>(ContentId::create(), QStringLiteral("Weather"));
        // Each entry is a weight followed by its text, so Rain counts twice as much as Sun.
        table->setEntries({ { 2, QStringLiteral("Rain") }, { 1, QStringLiteral("Sun") } });
        // The project takes ownership here and the local pointer is empty afterwards, so the id is
        // read from the pointer that addObject returns.
        weather = project.addObject(std::move(table))->id();
        auto block = std::make_unique<StatBlock>(ContentId::create(), QStringLiteral("Goblin"));
        block->setSystem(QStringLiteral("5e"));
        block->setStats({ { QStringLiteral("AC"), QStringLiteral("15") } });
        block->setActions({ { QStringLiteral("Scimitar"), QStringLiteral("+4 to hit") } });
        goblin = project.addObject(std::move(block))->id();
    }

    // Looks the object up again on each call, so a check reads what the project holds after the
    // operation. The result is dereferenced untested, which means the object must still be in the
    // project when this is called.
    const RandomTable &table() const { return *project.objectAs<RandomTable>(weather); }
    const StatBlock &block() const { return *project.objectAs<StatBlock>(goblin); }
};

void runTabletopTable(const std::vector<iw::test::OperationRow<Tabletop>> &rows)
{
    // Hands over a factory instead of a finished fixture, so that the runner can build a Tabletop
    // of its own whenever it needs one.
    iw::test::runOperationTable<Tabletop>(rows, [] { return std::make_unique<Tabletop>(); });
}

// Expected for an id that no object has, and also for an id that belongs to an object of another
// type: the last row of each test passes the goblin's id to a table operation, or the weather
// table's id to a block operation.
const QString tableGone = QStringLiteral("The random table no longer exists.");
const QString blockGone = QStringLiteral("The stat block no longer exists.");

// Builds the object that duplicateRandomTable is given to add. It needs an id of its own, because
// an id the project already holds is refused on creation; only the outcomes come from the Weather
// table.
std::unique_ptr<RandomTable> tableCopy(const Tabletop &t, const QString &title)
{
    auto copy = std::make_unique<RandomTable>(ContentId::create(), title);
    copy->setEntries(t.table().entries());
    return copy;
}

// A row gives its name, the operation, the label of the expected step, an optional check of the
// result and an optional refusal text. An empty label means that no step is expected. With a
// refusal text the operation must fail with that message; with neither, as in "edit to what it
// already is", it must succeed quietly and leave nothing to undo.
TEST(RandomTableOperations, EachChangeIsOneLabelledStep)
{
    runTabletopTable({
        { "create with outcomes",
            [](Tabletop &t) {
                auto table = std::make_unique<RandomTable>(ContentId::create(), QStringLiteral("Loot"));
                table->setEntries({ { 3, QStringLiteral("Coins") } });
                return refusalOf(createRandomTable(t.stack, t.project, std::move(table)));
            },
            QStringLiteral("New Random Table “Loot”") },
        { "create without a title",
            [](Tabletop &t) {
                // A single space counts as no title, so testing the title for emptiness alone
                // would let this one through.
                return refusalOf(
                    createRandomTable(t.stack, t.project, std::make_unique<RandomTable>(ContentId::create(), u" "_qs)));
            },
            QString(), {}, QStringLiteral("A random table needs a title.") },
        { "create with an outcome of no weight",
            [](Tabletop &t) {
                auto table = std::make_unique<RandomTable>(ContentId::create(), QStringLiteral("Loot"));
                // Zero is the largest weight below the minimum of 1, so this row sits right at the
                // limit.
                table->setEntries({ { 0, QStringLiteral("Coins") } });
                return refusalOf(createRandomTable(t.stack, t.project, std::move(table)));
            },
            QString(), {}, QStringLiteral("An outcome's weight must be at least 1.") },
        { "create over an id the project holds",
            [](Tabletop &t) {
                // Reuses the id of the Weather table under a new title, which shows that the clash
                // is found by id and not by name.
                return refusalOf(createRandomTable(
                    t.stack, t.project, std::make_unique<RandomTable>(t.weather, QStringLiteral("Loot"))));
            },
            QString(), {}, QStringLiteral("The project already holds an object of that id.") },
        { "duplicate",
            [](Tabletop &t) {
                // The label names the source, “Weather”, and not the title of the copy.
                return refusalOf(
                    duplicateRandomTable(t.stack, t.project, t.weather, tableCopy(t, u"Weather (copy)"_qs)));
            },
            QStringLiteral("Duplicate Random Table “Weather”") },
        { "duplicate a table that is gone",
            [](Tabletop &t) {
                // The copy itself is sound; it is the freshly made source id, known to no object,
                // that causes the refusal.
                return refusalOf(duplicateRandomTable(t.stack, t.project, ContentId::create(), tableCopy(t, u"X"_qs)));
            },
            QString(), {}, tableGone },
        { "rename",
            [](Tabletop &t) {
                // The operation takes title and outcomes together and picks the label from what
                // differs. A new title alone gives "Rename", new outcomes alone give "Edit
                // Outcomes of", both give "Edit Random Table", and no difference gives no step.
                // Passing the present outcomes back keeps this row a pure rename. The label quotes
                // the title from before the change, so it says “Weather” although the table is now
                // called Skies.
                return refusalOf(editRandomTable(t.stack, t.project, t.weather, u"Skies"_qs, t.table().entries()));
            },
            QStringLiteral("Rename Random Table “Weather”"),
            [](const Tabletop &t) { EXPECT_EQ(t.table().title(), u"Skies"_qs); } },
        { "change the outcomes",
            [](Tabletop &t) {
                return refusalOf(editRandomTable(t.stack, t.project, t.weather, u"Weather"_qs, { { 1, u"Fog"_qs } }));
            },
            QStringLiteral("Edit Outcomes of “Weather”"),
            [](const Tabletop &t) {
                // The single Fog entry takes the place of both Rain and Sun, as the list passed in
                // replaces the old one whole. The next row passes an empty list, which is accepted
                // too: a table may have no outcomes.
                EXPECT_EQ(t.table().entries(), (std::vector<RandomTableEntry> { { 1, u"Fog"_qs } }));
            } },
        { "rename and change the outcomes",
            [](Tabletop &t) { return refusalOf(editRandomTable(t.stack, t.project, t.weather, u"Skies"_qs, {})); },
            QStringLiteral("Edit Random Table “Weather”") },
        { "edit to what it already is",
            [](Tabletop &t) {
                return refusalOf(editRandomTable(t.stack, t.project, t.weather, u"Weather"_qs, t.table().entries()));
            },
            QString() },
        { "rename to blank",
            [](Tabletop &t) {
                // The outcomes are unchanged, so the blank title is the only ground for refusal.
                // Editing keeps the same title rule as creating.
                return refusalOf(editRandomTable(t.stack, t.project, t.weather, u""_qs, t.table().entries()));
            },
            QString(), {}, QStringLiteral("A random table needs a title.") },
        { "add an outcome", [](Tabletop &t) { return refusalOf(addRandomTableOutcome(t.stack, t.project, t.weather)); },
            QStringLiteral("Add Outcome to “Weather”"),
            [](const Tabletop &t) {
                // Has to be an ASSERT, because back() on the next line is undefined for an empty
                // list.
                ASSERT_EQ(t.table().entries().size(), 3u);
                // A new outcome goes to the end with weight 1 and no text. That weight is the
                // smallest one allowed, so the table stays valid before the user has typed
                // anything.
                EXPECT_EQ(t.table().entries().back(), (RandomTableEntry { 1, QString() }));
            } },
        { "remove the first outcome",
            [](Tabletop &t) { return refusalOf(removeRandomTableOutcome(t.stack, t.project, t.weather, 0)); },
            QStringLiteral("Remove Outcome from “Weather”"),
            [](const Tabletop &t) {
                // Indexes count from zero, so removing 0 takes Rain and leaves Sun. The next row
                // asks for 2, one past the last valid index of a table with two outcomes, and is
                // refused.
                EXPECT_EQ(t.table().entries(), (std::vector<RandomTableEntry> { { 1, u"Sun"_qs } }));
            } },
        { "remove an outcome past the end",
            [](Tabletop &t) { return refusalOf(removeRandomTableOutcome(t.stack, t.project, t.weather, 2)); },
            QString(), {}, QStringLiteral("The table has no such outcome.") },
        { "add to a table that is gone",
            [](Tabletop &t) { return refusalOf(addRandomTableOutcome(t.stack, t.project, t.goblin)); }, QString(), {},
            tableGone },
    });
}

// Starts from the goblin's present values and lets the caller alter some of them, so everything
// left alone compares as unchanged. The parameter is a plain function pointer, so the lambdas
// passed in cannot capture anything.
StatBlockValues goblinWith(const Tabletop &t, void (*change)(StatBlockValues &))
{
    // A separate set of values: the block in the project changes only when editStatBlock is given
    // the result.
    StatBlockValues values = statBlockValues(t.block());
    change(values);
    return values;
}

// Rows are laid out as in the random-table test above. Near the end, -1 stands for a row index
// below the valid range and must be refused like one past the end.
TEST(StatBlockOperations, EachChangeIsOneLabelledStep)
{
    runTabletopTable({
        { "create",
            [](Tabletop &t) {
                auto block = std::make_unique<StatBlock>(ContentId::create(), QStringLiteral("Orc"));
                block->setSystem(QStringLiteral("5e"));
                return refusalOf(createStatBlock(t.stack, t.project, std::move(block)));
            },
            QStringLiteral("New Stat Block “Orc”") },
        { "create without a title",
            [](Tabletop &t) {
                return refusalOf(
                    createStatBlock(t.stack, t.project, std::make_unique<StatBlock>(ContentId::create(), QString())));
            },
            QString(), {}, QStringLiteral("A stat block needs a title.") },
        { "duplicate",
            [](Tabletop &t) {
                // The copy carries just a title, as the row is about the step and its label, which
                // names the source block.
                return refusalOf(duplicateStatBlock(t.stack, t.project, t.goblin,
                    std::make_unique<StatBlock>(ContentId::create(), u"Goblin (copy)"_qs)));
            },
            QStringLiteral("Duplicate Stat Block “Goblin”") },
        { "rename",
            [](Tabletop &t) {
                // Only the title differs from the block's present values, which is what selects
                // the "Rename" label; it quotes the old title.
                return refusalOf(editStatBlock(t.stack, t.project, t.goblin,
                    goblinWith(t, [](StatBlockValues &v) { v.title = u"Hobgoblin"_qs; })));
            },
            QStringLiteral("Rename Stat Block “Goblin”") },
        { "edit the notes and the system",
            [](Tabletop &t) {
                // Two fields change in one call and must come back with one undo, under the
                // general "Edit" label.
                return refusalOf(editStatBlock(t.stack, t.project, t.goblin, goblinWith(t, [](StatBlockValues &v) {
                    v.system = u"PF2e"_qs;
                    v.notes = u"Cowardly."_qs;
                })));
            },
            QStringLiteral("Edit Stat Block “Goblin”"),
            [](const Tabletop &t) {
                EXPECT_EQ(t.block().system(), u"PF2e"_qs);
                EXPECT_EQ(t.block().notes(), u"Cowardly."_qs);
            } },
        { "edit to what it already is",
            [](Tabletop &t) {
                // Passes the block's own values straight back, so there is no difference to record
                // and no step may appear.
                return refusalOf(editStatBlock(t.stack, t.project, t.goblin, statBlockValues(t.block())));
            },
            QString() },
        { "rename to blank",
            [](Tabletop &t) {
                // Two spaces are refused just like the null title in the create row, so blank
                // means nothing but whitespace.
                return refusalOf(editStatBlock(
                    t.stack, t.project, t.goblin, goblinWith(t, [](StatBlockValues &v) { v.title = u"  "_qs; })));
            },
            QString(), {}, QStringLiteral("A stat block needs a title.") },
        { "add a stat", [](Tabletop &t) { return refusalOf(addStatBlockStat(t.stack, t.project, t.goblin)); },
            QStringLiteral("Add Stat to “Goblin”"),
            [](const Tabletop &t) { EXPECT_EQ(t.block().stats().size(), 2u); } },
        { "add an action", [](Tabletop &t) { return refusalOf(addStatBlockAction(t.stack, t.project, t.goblin)); },
            QStringLiteral("Add Action to “Goblin”"),
            [](const Tabletop &t) { EXPECT_EQ(t.block().actions().size(), 2u); } },
        { "remove the stat",
            [](Tabletop &t) { return refusalOf(removeStatBlockStat(t.stack, t.project, t.goblin, 0)); },
            QStringLiteral("Remove Stat from “Goblin”"),
            [](const Tabletop &t) { EXPECT_TRUE(t.block().stats().empty()); } },
        { "remove the action",
            [](Tabletop &t) { return refusalOf(removeStatBlockAction(t.stack, t.project, t.goblin, 0)); },
            QStringLiteral("Remove Action from “Goblin”"),
            [](const Tabletop &t) { EXPECT_TRUE(t.block().actions().empty()); } },
        { "remove a stat that is not there",
            [](Tabletop &t) { return refusalOf(removeStatBlockStat(t.stack, t.project, t.goblin, -1)); }, QString(), {},
            QStringLiteral("The stat block has no such row.") },
        { "edit a block that is gone",
            [](Tabletop &t) { return refusalOf(addStatBlockStat(t.stack, t.project, t.weather)); }, QString(), {},
            blockGone },
    });
}

} // namespace
} // namespace tabletopoperationstest
