/*
 * Pins the answers of the tabletop tools: dice and table rolls, encounter ratings, random tables
 * and stat blocks. Each test builds its own project, often filled by a function that adds objects
 * directly, then calls tools by name with JSON arguments and compares the success flag and the
 * text of the answer. Most texts are compared whole, so rewording a message means changing it here
 * too. Refusals sit in local lists of cases that share one loop. Within a test the calls work on
 * the same project, so later ones depend on what earlier ones created or renamed.
 */
#include "app/mcp/ttrpg/ttrpgtools.h"

#include "core/project/project.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"
#include "core/undo/undostack.h"

#include "support/mcpproject.h"

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::foundation::ContentId;
using iw::core::ttrpg::RandomTable;
using iw::core::ttrpg::RandomTableEntry;
using iw::core::ttrpg::StatBlock;
using iw::test::McpProject;

namespace {

// Adds a table straight to the project, past the title check that create_random_table makes, which
// is what lets two tables share a title below. It also leaves no undo step, as the update tests at
// the end rely on. The project owns the table; the returned pointer is for setting flags on it
// right away. An entry is a weight followed by its text.
RandomTable *addTable(iw::core::project::Project &project, const QString &title, std::vector<RandomTableEntry> entries)
{
    auto table = std::make_unique<RandomTable>(ContentId::create(), title);
    table->setEntries(std::move(entries));
    // The cast is sound because the object added is the RandomTable made above.
    return static_cast<RandomTable *>(project.addObject(std::move(table)));
}

// Each outer table has one outcome, so every roll shows how its one nested
// reference expanded.
void addNestedTables(iw::core::project::Project &project)
{
    addTable(project, u"Weather"_qs, { { 1, u"Rain"_qs } });
    // Two one-sided dice always give 2, so this outcome reads the same under any seed. The table
    // is written in lower case to show that a reference finds "Weather" regardless of case.
    addTable(project, u"Road"_qs, { { 1, u"Bandits ([[2d1]]) in [[weather]]"_qs } });
    // No table has this title, so the reference has nothing to expand to.
    addTable(project, u"Lost"_qs, { { 1, u"A sign to [[Nowhere]]"_qs } });
    // Excluded from AI, so neither a direct roll nor the reference in "Veiled" may show its
    // outcome.
    addTable(project, u"Secret"_qs, { { 1, u"hidden"_qs } })->setAiExcluded(true);
    addTable(project, u"Veiled"_qs, { { 1, u"Beyond [[Secret]]"_qs } });
    addTable(project, u"Twin"_qs, { { 1, u"one"_qs } });
    // Differs from the title before it in case and a trailing space only. A lookup treats both as
    // the same title, which makes a reference to "Twin" ambiguous.
    addTable(project, u"twin "_qs, { { 1, u"two"_qs } });
    addTable(project, u"Echo"_qs, { { 1, u"Between [[Twin]]"_qs } });
    addTable(project, u"Empty"_qs, {});
    addTable(project, u"Sealed"_qs, { { 1, u"x"_qs } })->setLocked(true);
    // Five copies of a 5,000-character outcome: past what one answer carries.
    addTable(project, u"Long"_qs, { { 1, QString(5000, u'a') } });
    addTable(project, u"Avalanche"_qs, { { 1, u"[[Long]][[Long]][[Long]][[Long]][[Long]]"_qs } });
}

McpToolResult rollWith(McpProject &p, QJsonObject arguments)
{
    return p.call(u"roll"_qs, arguments);
}

} // namespace

TEST(RollTool, SameSeedSameTextAndTheReportedSeedReplays)
{
    McpProject p(addNestedTables);
    // Keeping the highest three of four dice and adding 2 exercises the keep rule and the modifier
    // in one expression.
    const QJsonObject seeded { { u"dice"_qs, u"4d6kh3+2"_qs }, { u"seed"_qs, 77 } };
    const McpToolResult first = rollWith(p, seeded);
    ASSERT_TRUE(first.ok) << first.text.toStdString();
    EXPECT_EQ(rollWith(p, seeded).text, first.text);
    EXPECT_TRUE(first.text.endsWith(u"; seed 77)"_qs)) << first.text.toStdString();

    // Keep-highest keeps three dice; the modifier is added to their sum.
    static const QRegularExpression shape(
        u"^Rolled 4d6kh3\\+2: \\*\\*(\\d+)\\*\\* \\(dice (\\d), (\\d), (\\d); modifier \\+2; seed 77\\)$"_qs);
    // Only the kept dice are listed, and one digit each is enough for a d6. Kept dice of 6, 4 and
    // 3 with the modifier 2 must be reported as 15.
    const QRegularExpressionMatch match = shape.match(first.text);
    ASSERT_TRUE(match.hasMatch()) << first.text.toStdString();
    EXPECT_EQ(match.captured(1).toInt(),
        match.captured(2).toInt() + match.captured(3).toInt() + match.captured(4).toInt() + 2);

    // A seed may also be sent as a string of digits, and the answer shows it as a plain number. A
    // negative modifier keeps its sign.
    const McpToolResult negative = rollWith(p, { { u"dice"_qs, u"1d4-3"_qs }, { u"seed"_qs, u"5"_qs } });
    EXPECT_TRUE(negative.text.contains(u"; modifier -3; seed 5)"_qs)) << negative.text.toStdString();
    // An expression without a modifier leaves that part out of the answer instead of showing +0.
    EXPECT_FALSE(rollWith(p, { { u"dice"_qs, u"2d8"_qs }, { u"seed"_qs, 1 } }).text.contains(u"modifier"_qs));

    // Without a seed the answer names one that replays the same roll, on
    // dice and on tables alike.
    for (const QJsonObject &arguments :
        { QJsonObject { { u"dice"_qs, u"10d20"_qs } }, QJsonObject { { u"table"_qs, u"Road"_qs } } }) {
        const McpToolResult unseeded = rollWith(p, arguments);
        ASSERT_TRUE(unseeded.ok) << unseeded.text.toStdString();
        static const QRegularExpression seedPattern(u"seed (\\d+)"_qs);
        // Kept as a string on purpose: a seed may use all 64 bits, while a JSON number held as a
        // double is exact only up to 2^53, so a large seed could change on its way back. In a
        // table's answer the seed stands before the outcome, so the first match is the right one.
        const QString seed = seedPattern.match(unseeded.text).captured(1);
        ASSERT_FALSE(seed.isEmpty()) << unseeded.text.toStdString();
        QJsonObject replay = arguments;
        replay.insert(u"seed"_qs, seed);
        // The whole text is compared, so the replay must report the same seed as well as the same
        // result.
        EXPECT_EQ(rollWith(p, replay).text, unseeded.text);
    }
}

TEST(RollTool, NestedTablesExpandOrStayLiteral)
{
    McpProject p(addNestedTables);
    struct Case
    {
        const char *name;
        QString table;
        QString outcome;
    };
    // A reference that cannot be resolved to exactly one visible table stays in the text as
    // written, and the roll still succeeds. Missing, excluded and ambiguous titles look alike in
    // the answer, so it does not give away that an excluded table exists.
    const Case cases[] = {
        { "dice and a table by another case", u"road"_qs, u"Bandits (2) in Rain"_qs },
        { "a missing table", u"Lost"_qs, u"A sign to [[Nowhere]]"_qs },
        { "an excluded table", u"Veiled"_qs, u"Beyond [[Secret]]"_qs },
        { "an ambiguous title", u"Echo"_qs, u"Between [[Twin]]"_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = rollWith(p, { { u"table"_qs, c.table }, { u"seed"_qs, 9 } });
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        // The answer shows the title as it is stored, not as it was asked for. Only the first case
        // differs: "road" is asked for and "Road" comes back.
        const QString title = c.table == u"road" ? u"Road"_qs : c.table;
        EXPECT_EQ(result.text, u"Rolled on '%1' (seed 9): %2"_qs.arg(title, c.outcome));
    }
}

TEST(RollTool, CapsAnOutcomeTooLongForOneAnswer)
{
    McpProject p(addNestedTables);
    // The five nested references expand to 25,000 characters, 5,000 more than the limit the note
    // below names.
    const McpToolResult result = rollWith(p, { { u"table"_qs, u"Avalanche"_qs }, { u"seed"_qs, 3 } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    const QString prefix = u"Rolled on 'Avalanche' (seed 3): "_qs;
    ASSERT_TRUE(result.text.startsWith(prefix));
    // The note spells the limit out as 20000, while the length check below uses the constant.
    // Changing the limit means changing this text, and the nested tables must still expand past
    // it.
    const QString note = u"\n\n(The outcome was cut at 20000 characters: its nested tables expand further than one "
                         "answer can carry.)"_qs;
    EXPECT_TRUE(result.text.endsWith(note));
    // The limit counts the outcome alone: the heading before it and the note after it come on top.
    // An exact size also catches an outcome that was cut too short.
    EXPECT_EQ(result.text.size(), prefix.size() + iw::app::mcp::maxRollTextLength + note.size());
}

TEST(RollTool, RefusesWhatItCannotRoll)
{
    McpProject p(addNestedTables);
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        QString text;
    };
    const QString exactlyOne
        = u"Provide exactly one of \"dice\" (an expression like 3d6+2) or \"table\" (a random table's title)."_qs;
    const QString badSeed = u"\"seed\" must be a non-negative integer."_qs;
    // The first two cases show that dice and a table exclude each other and that one of them is
    // needed. A null seed counts as a bad seed, not as one left out. The seed past 64 bits is
    // 2^64, sent as a string because a double cannot tell it from its neighbours. An excluded
    // table is refused in the words used for a missing one.
    const Case cases[] = {
        { "neither", {}, exactlyOne },
        { "both", { { u"dice"_qs, u"1d6"_qs }, { u"table"_qs, u"Road"_qs } }, exactlyOne },
        { "a negative seed", { { u"dice"_qs, u"1d6"_qs }, { u"seed"_qs, -1 } }, badSeed },
        { "a fractional seed", { { u"dice"_qs, u"1d6"_qs }, { u"seed"_qs, 1.5 } }, badSeed },
        { "a null seed", { { u"dice"_qs, u"1d6"_qs }, { u"seed"_qs, QJsonValue::Null } }, badSeed },
        { "a word for a seed", { { u"dice"_qs, u"1d6"_qs }, { u"seed"_qs, u"abc"_qs } }, badSeed },
        { "a seed past 64 bits", { { u"dice"_qs, u"1d6"_qs }, { u"seed"_qs, u"18446744073709551616"_qs } }, badSeed },
        { "no dice", { { u"dice"_qs, u"0d6"_qs } },
            u"The dice expression '0d6' was not understood; use NdM with an optional kh<K>/kl<K> keep and a +/- "
            "modifier (e.g. 3d6+2, 1d20, 4d6kh3)."_qs },
        { "too many dice", { { u"dice"_qs, u"100001d6"_qs } },
            u"The dice expression '100001d6' was not understood; use NdM with an optional kh<K>/kl<K> keep and a +/- "
            "modifier (e.g. 3d6+2, 1d20, 4d6kh3)."_qs },
        { "an empty table", { { u"table"_qs, u"Empty"_qs } }, u"'Empty' has no entries to roll on."_qs },
        { "an excluded table", { { u"table"_qs, u"Secret"_qs } }, u"No random table named 'Secret' exists."_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = rollWith(p, c.arguments);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, c.text);
    }
    // 2^64 - 1 is the largest seed that fits in 64 unsigned bits, one below the value refused
    // above.
    EXPECT_TRUE(rollWith(p, { { u"dice"_qs, u"1d6"_qs }, { u"seed"_qs, u"18446744073709551615"_qs } }).ok);
    // Reading a locked table is fine.
    EXPECT_TRUE(rollWith(p, { { u"table"_qs, u"Sealed"_qs } }).ok);
}

TEST(AssessEncounterTool, TheWorkedExampleAndTheBandEdges)
{
    McpProject p;
    // Two goblins at 50 XP make 100 raw XP, and the factor 1.5 for two foes raises that to 150.
    // This reaches the party's Easy budget of 100 but not its Medium budget of 200, so the
    // encounter is rated Easy.
    const McpToolResult example = p.call(u"assess_encounter"_qs,
        { { u"party_size"_qs, 4 }, { u"party_level"_qs, 1 },
            { u"foes"_qs,
                QJsonArray { QJsonObject { { u"name"_qs, u"Goblin"_qs }, { u"xp"_qs, 50 }, { u"count"_qs, 2 } } } } });
    ASSERT_TRUE(example.ok) << example.text.toStdString();
    EXPECT_EQ(example.text,
        u"**Easy** encounter for a party of 4 level-1 characters.\n"
        "- Raw XP 100, x1.5 for 2 foe(s) -> adjusted XP 150\n"
        "- Party budget: Easy 100 / Medium 200 / Hard 300 / Deadly 400\n"
        "- Suggested treasure: about 50 gp"_qs);

    // One foe (x1) against one level-5 character: thresholds 250 / 500 / 750
    // / 1100.
    struct Case
    {
        int xp;
        const char *band;
    };
    // The values lie on each threshold and one below it, which shows that a band begins at its own
    // threshold: 499 is still Easy, 500 is Medium. Anything under the Easy threshold is Trivial.
    const Case cases[] = {
        { 249, "Trivial" },
        { 250, "Easy" },
        { 499, "Easy" },
        { 500, "Medium" },
        { 749, "Medium" },
        { 750, "Hard" },
        { 1099, "Hard" },
        { 1100, "Deadly" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xp);
        // The foe is sent without a name or a count. Both may be left out, and a missing count
        // means one creature, so the XP reaches the thresholds unchanged.
        const McpToolResult result = p.call(u"assess_encounter"_qs,
            { { u"party_size"_qs, 1 }, { u"party_level"_qs, 5 },
                { u"foes"_qs, QJsonArray { QJsonObject { { u"xp"_qs, c.xp } } } } });
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_TRUE(result.text.startsWith(
            u"**%1** encounter for a party of 1 level-5 characters."_qs.arg(QLatin1String(c.band))))
            << result.text.toStdString();
        EXPECT_TRUE(result.text.contains(u"- Party budget: Easy 250 / Medium 500 / Hard 750 / Deadly 1100"_qs));
    }
}

TEST(AssessEncounterTool, RefusesAPartyOrFoesItCannotRate)
{
    McpProject p;
    const QString party = u"assess_encounter needs \"party_size\" (at least 1) and \"party_level\" (1-20)."_qs;
    // A valid foe, so that in the cases using it the party alone can be the reason for the
    // refusal.
    const QJsonArray oneFoe { QJsonObject { { u"xp"_qs, 100 } } };
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        QString text;
    };
    // Levels 0 and 21 lie just outside the accepted range of 1 to 20. A level sent as a string is
    // refused even though its digits are in range, unlike the seed of a roll, which may be a
    // string. A count of 0 is refused too, and is not taken for a count left out.
    const Case cases[] = {
        { "level 0", { { u"party_size"_qs, 4 }, { u"party_level"_qs, 0 }, { u"foes"_qs, oneFoe } }, party },
        { "level 21", { { u"party_size"_qs, 4 }, { u"party_level"_qs, 21 }, { u"foes"_qs, oneFoe } }, party },
        { "a level as a string", { { u"party_size"_qs, 4 }, { u"party_level"_qs, u"5"_qs }, { u"foes"_qs, oneFoe } },
            party },
        { "a foe without xp",
            { { u"party_size"_qs, 4 }, { u"party_level"_qs, 5 },
                { u"foes"_qs, QJsonArray { QJsonObject { { u"count"_qs, 2 } } } } },
            u"Every entry in \"foes\" needs a positive \"xp\" (the per-creature XP value)."_qs },
        { "a count of 0",
            { { u"party_size"_qs, 4 }, { u"party_level"_qs, 5 },
                { u"foes"_qs, QJsonArray { QJsonObject { { u"xp"_qs, 10 }, { u"count"_qs, 0 } } } } },
            u"A foe \"count\" must be at least 1."_qs },
        { "no foes", { { u"party_size"_qs, 4 }, { u"party_level"_qs, 5 }, { u"foes"_qs, QJsonArray() } },
            u"assess_encounter needs a non-empty \"foes\" array."_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = p.call(u"assess_encounter"_qs, c.arguments);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, c.text);
    }
    // A count sent as a string counts as one creature.
    EXPECT_TRUE(p.call(u"assess_encounter"_qs,
                     { { u"party_size"_qs, 4 }, { u"party_level"_qs, 5 },
                         { u"foes"_qs, QJsonArray { QJsonObject { { u"xp"_qs, 10 }, { u"count"_qs, u"3"_qs } } } } })
                    .text.contains(u"for 1 foe(s)"_qs));
}

TEST(RandomTableTools, CreateReadAndUpdate)
{
    McpProject p([](iw::core::project::Project &project) {
        addTable(project, u"Hidden"_qs, { { 1, u"x"_qs } })->setAiExcluded(true);
        // The weights 2, 1 and 0 test how faces are shared out. An entry takes at least one face,
        // so the weight 0 counts as 1 and the total is 2 + 1 + 1 = 4: Gold gets 1-2, Gem 3 and
        // Dust 4.
        addTable(project, u"Loot"_qs, { { 2, u"Gold"_qs }, { 1, u"Gem"_qs }, { 0, u"Dust"_qs } });
    });
    EXPECT_EQ(p.call(u"get_random_table"_qs, { { u"table"_qs, u"loot"_qs } }).text,
        u"## Loot  (d4)\n- 1-2: Gold\n- 3: Gem\n- 4: Dust"_qs);
    // Reading an excluded table gives the answer used for a table that does not exist.
    EXPECT_EQ(p.call(u"get_random_table"_qs, { { u"table"_qs, u"Hidden"_qs } }).text,
        u"No random table named 'Hidden' exists."_qs);
    // An excluded table still holds its title, compared without regard to case, so a second table
    // cannot take it.
    EXPECT_EQ(p.call(u"create_random_table"_qs, { { u"title"_qs, u"HIDDEN"_qs } }).text,
        u"A random table titled 'HIDDEN' already exists."_qs);

    // Four entries are sent and three are kept. A bare string is an entry of weight 1, the one
    // with blank text is dropped, and the weights 0 and 2.5 both end up as one face, which makes
    // the result a d3.
    const McpToolResult created = p.call(u"create_random_table"_qs,
        { { u"title"_qs, u"Rumours"_qs },
            { u"entries"_qs,
                QJsonArray { u"A bare rumour"_qs, QJsonObject { { u"text"_qs, u"Weighted"_qs }, { u"weight"_qs, 0 } },
                    QJsonObject { { u"text"_qs, u"  "_qs } },
                    QJsonObject { { u"text"_qs, u"Half"_qs }, { u"weight"_qs, 2.5 } } } } });
    EXPECT_EQ(created.text, u"Created the random table 'Rumours' (3 entries)."_qs);
    EXPECT_EQ(p.call(u"get_random_table"_qs, { { u"table"_qs, u"Rumours"_qs } }).text,
        u"## Rumours  (d3)\n- 1: A bare rumour\n- 2: Weighted\n- 3: Half"_qs);
    // The entries may be left out; the table is then created empty and reads as a d0.
    EXPECT_EQ(p.call(u"create_random_table"_qs, { { u"title"_qs, u"Blank"_qs } }).text,
        u"Created the random table 'Blank' (0 entries)."_qs);
    // Both keys are sent to show that "table" decides which table is read, and that the stray
    // "title" does no harm.
    EXPECT_EQ(p.call(u"get_random_table"_qs, { { u"title"_qs, u"x"_qs }, { u"table"_qs, u"Blank"_qs } }).text,
        u"## Blank  (d0)\nNo entries yet."_qs);

    // Titles are compared without regard to case here too, so "loot" collides with "Loot". The
    // refused rename leaves "Rumours" in place for the update further down.
    EXPECT_EQ(
        p.call(u"update_random_table"_qs, { { u"table"_qs, u"Rumours"_qs }, { u"new_title"_qs, u"loot"_qs } }).text,
        u"A random table titled 'loot' already exists; renaming onto it would leave both unreachable by name."_qs);
    // A change names the exclusion as its reason, where a read answers that no such table exists.
    EXPECT_EQ(p.call(u"update_random_table"_qs, { { u"table"_qs, u"Hidden"_qs } }).text,
        u"'Hidden' is excluded from AI and cannot be changed."_qs);
    // The two tables created above have already left steps, so the check is for one more, not for
    // a total of one. The new title and the new entries together have to make a single step.
    const int steps = p.workspace().undoStack().undoCount();
    EXPECT_EQ(p.call(u"update_random_table"_qs,
                   { { u"table"_qs, u"Rumours"_qs }, { u"new_title"_qs, u"Gossip"_qs },
                       { u"entries"_qs, QJsonArray { u"Only one"_qs } } })
                  .text,
        u"Updated the random table 'Gossip'."_qs);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), steps + 1);
    EXPECT_EQ(
        p.call(u"get_random_table"_qs, { { u"table"_qs, u"Gossip"_qs } }).text, u"## Gossip  (d1)\n- 1: Only one"_qs);
}

TEST(StatBlockTools, CreateFromATemplateListReadAndUpdate)
{
    // The one block in the project at the start is excluded from AI. It must stay out of lists and
    // reads, yet still keep its title from being used again.
    McpProject p([](iw::core::project::Project &project) {
        auto hidden = std::make_unique<StatBlock>(ContentId::create(), u"Lich"_qs);
        hidden->setAiExcluded(true);
        project.addObject(std::move(hidden));
    });
    EXPECT_EQ(p.call(u"get_statblock"_qs).text, u"No stat blocks yet."_qs);
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // Titles are trimmed and matched without regard to case, so " lich " meets the excluded
    // "Lich". The template name is put in lower case before it is looked up, which is why the
    // message says 'gurps'. An entry that is not an object is treated like one without a label.
    const Case refusals[] = {
        { "a title taken by an excluded block", { { u"title"_qs, u" lich "_qs } }, false,
            u"A stat block named 'lich' already exists."_qs },
        { "an unknown template", { { u"title"_qs, u"Orc"_qs }, { u"template"_qs, u"GURPS"_qs } }, false,
            u"Unknown stat-block template 'gurps'; use one of: dnd5e, pathfinder2e, custom."_qs },
        { "a blank stat label",
            { { u"title"_qs, u"Orc"_qs }, { u"stats"_qs, QJsonArray { QJsonObject { { u"label"_qs, u"  "_qs } } } } },
            false, u"Every entry in \"stats\" needs a non-empty \"label\"."_qs },
        { "a stat that is no object", { { u"title"_qs, u"Orc"_qs }, { u"stats"_qs, QJsonArray { u"AC"_qs } } }, false,
            u"Every entry in \"stats\" needs a non-empty \"label\"."_qs },
        { "an action without a name",
            { { u"title"_qs, u"Orc"_qs },
                { u"actions"_qs, QJsonArray { QJsonObject { { u"text"_qs, u"Bite"_qs } } } } },
            false, u"Every entry in \"actions\" needs a non-empty \"name\"."_qs },
    };
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = p.call(u"create_statblock"_qs, c.arguments);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, c.text);
    }
    // Some refusals come from a list entry beside a valid title, so this also shows that no
    // half-built block was added before its entries were checked.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);

    // The template is matched without regard to case, and a stat value sent as the number 15 is
    // shown as text.
    EXPECT_EQ(p.call(u"create_statblock"_qs,
                   { { u"title"_qs, u"Orc"_qs }, { u"template"_qs, u"DnD5e"_qs },
                       { u"stats"_qs, QJsonArray { QJsonObject { { u"label"_qs, u"AC"_qs }, { u"value"_qs, 15 } } } },
                       { u"notes"_qs, u"Hates elves."_qs } })
                  .text,
        u"Created the stat block 'Orc' (D&D 5e)."_qs);
    // A block made from the custom template has no system name, so no brackets follow its title.
    EXPECT_EQ(p.call(u"create_statblock"_qs, { { u"title"_qs, u"Wisp"_qs }, { u"template"_qs, u"custom"_qs } }).text,
        u"Created the stat block 'Wisp'."_qs);
    // The project holds three blocks by now, but the excluded one is neither listed nor counted.
    // The order of the other two is left open.
    const QString list = p.call(u"get_statblock"_qs).text;
    EXPECT_TRUE(list.startsWith(u"## Stat blocks (2)\n"_qs)) << list.toStdString();
    EXPECT_TRUE(list.contains(u"\n- **Orc** (D&D 5e)"_qs));
    EXPECT_TRUE(list.contains(u"\n- **Wisp**"_qs));
    // The stats sent are the only ones shown. No actions were sent, so the ones listed come from
    // the template.
    const QString orc = p.call(u"get_statblock"_qs, { { u"title"_qs, u"orc"_qs } }).text;
    EXPECT_TRUE(orc.startsWith(u"## Orc (D&D 5e)\n- AC: 15\nActions:\n"_qs)) << orc.toStdString();
    EXPECT_TRUE(orc.endsWith(u"\nNotes: Hates elves."_qs)) << orc.toStdString();
    EXPECT_EQ(
        p.call(u"get_statblock"_qs, { { u"title"_qs, u"Lich"_qs } }).text, u"No stat block named 'Lich' exists."_qs);

    // Refused before anything is changed, so the update that follows still finds the block under
    // "Orc".
    EXPECT_EQ(p.call(u"update_statblock"_qs, { { u"title"_qs, u"Orc"_qs }, { u"new_title"_qs, u"WISP"_qs } }).text,
        u"A stat block named 'WISP' already exists."_qs);
    // Three kinds of change in one call: a new title, an empty array that clears the stats, and
    // blank notes that remove the notes. The actions are not mentioned and therefore stay, as the
    // read below shows.
    EXPECT_EQ(p.call(u"update_statblock"_qs,
                   { { u"title"_qs, u"Orc"_qs }, { u"new_title"_qs, u"Orc Chief"_qs }, { u"stats"_qs, QJsonArray() },
                       { u"notes"_qs, u"   "_qs } })
                  .text,
        u"Updated the stat block 'Orc Chief'."_qs);
    const QString chief = p.call(u"get_statblock"_qs, { { u"title"_qs, u"Orc Chief"_qs } }).text;
    EXPECT_TRUE(chief.startsWith(u"## Orc Chief (D&D 5e)\nActions:\n"_qs)) << chief.toStdString();
    EXPECT_FALSE(chief.contains(u"Notes:"_qs));
}

// A list sent as a string, a number, an object or null would read as an empty
// list and wipe what the table or block holds: each is refused with nothing
// changed or saved.
TEST(TabletopUpdates, RefuseAListOfTheWrongType)
{
    // Both objects start with content, so a list that was wrongly taken as empty would be visible
    // as a loss.
    McpProject p([](iw::core::project::Project &project) {
        addTable(project, u"Loot"_qs, { { 2, u"Gold"_qs }, { 1, u"Gem"_qs } });
        auto block = std::make_unique<StatBlock>(ContentId::create(), u"Orc"_qs);
        block->setStats({ { u"AC"_qs, u"13"_qs } });
        block->setActions({ { u"Greataxe"_qs, u"1d12+3"_qs } });
        project.addObject(std::move(block));
    });
    const QString entriesMessage
        = u"update_random_table needs an \"entries\" array of outcomes ([] empties the table)."_qs;
    const QString statsMessage
        = u"update_statblock needs a \"stats\" array of {label, value} items ([] clears the statistics)."_qs;
    const QString actionsMessage
        = u"update_statblock needs an \"actions\" array of {name, text} items ([] clears the actions)."_qs;
    struct Case
    {
        const char *name;
        QString tool;
        QJsonObject arguments;
        QString text;
    };
    // Two cases put a valid change beside the bad list: a new title with bad entries, and stats to
    // be cleared with null actions. They hold the tools to checking every argument before applying
    // the first. Had the title been applied, the later read of "Loot" would not find the table;
    // had the stats been cleared, the AC line would be gone.
    const Case cases[] = {
        { "entries as one string", u"update_random_table"_qs,
            { { u"table"_qs, u"Loot"_qs }, { u"entries"_qs, u"Silver"_qs } }, entriesMessage },
        { "entries as null", u"update_random_table"_qs,
            { { u"table"_qs, u"Loot"_qs }, { u"entries"_qs, QJsonValue::Null } }, entriesMessage },
        { "entries as one object beside a new title", u"update_random_table"_qs,
            { { u"table"_qs, u"Loot"_qs }, { u"new_title"_qs, u"Hoard"_qs },
                { u"entries"_qs, QJsonObject { { u"text"_qs, u"Silver"_qs } } } },
            entriesMessage },
        { "stats as one object", u"update_statblock"_qs,
            { { u"title"_qs, u"Orc"_qs },
                { u"stats"_qs, QJsonObject { { u"label"_qs, u"HP"_qs }, { u"value"_qs, 15 } } } },
            statsMessage },
        { "stats as a number", u"update_statblock"_qs, { { u"title"_qs, u"Orc"_qs }, { u"stats"_qs, 15 } },
            statsMessage },
        { "actions as null beside good stats", u"update_statblock"_qs,
            { { u"title"_qs, u"Orc"_qs }, { u"stats"_qs, QJsonArray() }, { u"actions"_qs, QJsonValue::Null } },
            actionsMessage },
        { "actions as one string", u"update_statblock"_qs,
            { { u"title"_qs, u"Orc"_qs }, { u"actions"_qs, u"Bite"_qs } }, actionsMessage },
    };
    const QString loot = p.call(u"get_random_table"_qs, { { u"table"_qs, u"Loot"_qs } }).text;
    const QString orc = p.call(u"get_statblock"_qs, { { u"title"_qs, u"Orc"_qs } }).text;
    // The starting texts are pinned, so that the comparisons after the loop are between real
    // content and not between two error messages. Weights 2 and 1 give a d3.
    ASSERT_EQ(loot, u"## Loot  (d3)\n- 1-2: Gold\n- 3: Gem"_qs);
    ASSERT_EQ(orc, u"## Orc\n- AC: 13\nActions:\n- **Greataxe**: 1d12+3"_qs);
    const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = p.call(c.tool, c.arguments);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, c.text);
    }
    // Checked once after all cases, as each refusal must leave the shared project as it was for
    // the next one.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
    EXPECT_EQ(p.call(u"get_random_table"_qs, { { u"table"_qs, u"Loot"_qs } }).text, loot);
    EXPECT_EQ(p.call(u"get_statblock"_qs, { { u"title"_qs, u"Orc"_qs } }).text, orc);
    // The whole folder is compared, so an added or removed file fails the test as much as changed
    // bytes do.
    EXPECT_EQ(iw::test::readFolder(p.folder()), before);

    // An empty array still empties, as the messages promise.
    EXPECT_TRUE(p.call(u"update_random_table"_qs, { { u"table"_qs, u"Loot"_qs }, { u"entries"_qs, QJsonArray() } }).ok);
    // The read confirms that the call really removed the entries and did not merely report
    // success.
    EXPECT_EQ(
        p.call(u"get_random_table"_qs, { { u"table"_qs, u"Loot"_qs } }).text, u"## Loot  (d0)\nNo entries yet."_qs);
}
