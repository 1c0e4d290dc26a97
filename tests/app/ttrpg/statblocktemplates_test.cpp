/*
 * Pins down the contents of the built-in stat-block templates and the effect of applying one to a
 * block that is already filled in. The first test walks the template list beside a table of
 * expected rows, then looks up each id on its own. The second applies two templates in turn to one
 * block and checks which fields are overwritten and which survive. Because labels, order and
 * counts are compared literally, a change to the built-in list needs the same change here.
 */
#include "app/ttrpg/statblocktemplates.h"

#include <gtest/gtest.h>

using namespace iw::app::ttrpg;
using namespace iw::core::ttrpg;

namespace {

// Reduces the stats to their labels in order, so that one list comparison catches a missing,
// extra, renamed or moved stat.
QStringList statLabels(const std::vector<StatBlockStat> &stats)
{
    QStringList labels;
    for (const StatBlockStat &stat : stats)
        labels.append(stat.label);
    return labels;
}

QStringList actionNames(const std::vector<StatBlockAction> &actions)
{
    QStringList names;
    for (const StatBlockAction &action : actions)
        names.append(action.name);
    return names;
}

} // namespace

TEST(StatBlockTemplates, BuiltInTemplates)
{
    struct Row
    {
        QString id;
        QString system;
        QString description;
        QStringList stats;
        QStringList actions;
    };
    // Order matters, because row i is compared with template i. The custom row expects an empty
    // system, since that template is tied to no named ruleset.
    const std::vector<Row> rows = {
        { u"dnd5e"_qs, u"D&D 5e"_qs, u"Dungeons & Dragons 5th Edition creature stat block."_qs,
            { u"Size, Type, Alignment"_qs, u"Armor Class"_qs, u"Hit Points"_qs, u"Speed"_qs, u"STR"_qs, u"DEX"_qs,
                u"CON"_qs, u"INT"_qs, u"WIS"_qs, u"CHA"_qs, u"Saving Throws"_qs, u"Skills"_qs, u"Damage Resistances"_qs,
                u"Damage Immunities"_qs, u"Condition Immunities"_qs, u"Senses"_qs, u"Languages"_qs, u"Challenge"_qs,
                u"Proficiency Bonus"_qs },
            { u"Multiattack"_qs, u"Melee Weapon Attack"_qs, u"Ranged Weapon Attack"_qs } },
        { u"pathfinder2e"_qs, u"Pathfinder 2e"_qs, u"Pathfinder 2nd Edition creature stat block."_qs,
            { u"Level"_qs, u"Traits"_qs, u"Perception"_qs, u"Languages"_qs, u"Skills"_qs, u"STR"_qs, u"DEX"_qs,
                u"CON"_qs, u"INT"_qs, u"WIS"_qs, u"CHA"_qs, u"AC"_qs, u"Fortitude"_qs, u"Reflex"_qs, u"Will"_qs,
                u"HP"_qs, u"Immunities"_qs, u"Resistances"_qs, u"Weaknesses"_qs, u"Speed"_qs },
            { u"Melee Strike"_qs, u"Ranged Strike"_qs, u"Special Ability"_qs } },
        { u"custom"_qs, QString(), u"System-neutral skeleton for a homebrew ruleset."_qs,
            { u"Level"_qs, u"Health"_qs, u"Defense"_qs, u"Speed"_qs, u"Attack"_qs, u"Damage"_qs },
            { u"Attack"_qs, u"Special"_qs } },
    };
    const std::vector<StatBlockTemplate> templates = statBlockTemplates();
    // Stops the test when the counts differ: the loop below uses the row number to index templates
    // and would read past the end if one were missing.
    ASSERT_EQ(templates.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const StatBlockTemplate &t = templates[i];
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_EQ(t.id, row.id);
        EXPECT_EQ(t.system, row.system);
        EXPECT_EQ(t.description, row.description);
        EXPECT_EQ(statLabels(t.stats), row.stats);
        EXPECT_EQ(actionNames(t.actions), row.actions);
        // Templates supply labels only; a value left in one would turn up in the blocks it is
        // applied to.
        for (const StatBlockStat &stat : t.stats)
            EXPECT_TRUE(stat.value.isEmpty());
        for (const StatBlockAction &action : t.actions)
            EXPECT_TRUE(action.text.isEmpty());

        const StatBlockTemplate *found = findStatBlockTemplate(row.id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->id, row.id);
        // The same list answers every lookup.
        EXPECT_EQ(findStatBlockTemplate(row.id), found);
    }
    // Ids match exactly. Neither a change of case nor a trailing space is forgiven, and a null id
    // finds nothing.
    EXPECT_EQ(findStatBlockTemplate(u"DND5E"_qs), nullptr);
    EXPECT_EQ(findStatBlockTemplate(QString()), nullptr);
    EXPECT_EQ(findStatBlockTemplate(u"dnd5e "_qs), nullptr);
}

TEST(StatBlockTemplates, ApplyingReplacesSystemStatsAndActions)
{
    StatBlock block(iw::core::foundation::ContentId::create(), u"Ogre"_qs);
    block.setSystem(u"D&D 5e"_qs);
    block.setNotes(u"Smells of cabbage."_qs);
    // Neither of these stats is in the custom template, so merging instead of replacing would
    // leave them behind and fail the comparison below.
    block.setStats({ { u"Armor Class"_qs, u"11"_qs }, { u"Mood"_qs, u"grumpy"_qs } });
    block.setActions({ { u"Club"_qs, u"Bonk."_qs } });

    const StatBlockTemplate *custom = findStatBlockTemplate(u"custom"_qs);
    ASSERT_NE(custom, nullptr);
    applyStatBlockTemplate(block, *custom);
    EXPECT_TRUE(block.system().isEmpty());
    EXPECT_EQ(block.stats(), custom->stats);
    EXPECT_EQ(block.actions(), custom->actions);
    EXPECT_EQ(block.title(), u"Ogre");
    EXPECT_EQ(block.notes(), u"Smells of cabbage.");

    // Editing the applied copy leaves the template alone.
    std::vector<StatBlockStat> stats = block.stats();
    stats.front().value = u"3"_qs;
    block.setStats(stats);
    EXPECT_TRUE(findStatBlockTemplate(u"custom"_qs)->stats.front().value.isEmpty());

    applyStatBlockTemplate(block, *findStatBlockTemplate(u"pathfinder2e"_qs));
    EXPECT_EQ(block.system(), u"Pathfinder 2e");
    // These are the counts of the pathfinder2e row above. Appending to the six stats and two
    // actions of custom would give 26 and 5 instead.
    EXPECT_EQ(block.stats().size(), 20u);
    EXPECT_EQ(block.actions().size(), 3u);
}
