/*
 * Checks that the built-in sample project holds the content it is meant to show, and that its
 * parts refer to each other correctly. Each test builds its own project for the same day, picks
 * objects by type and name, and compares their links, numbers and texts. Much of the work lies in
 * the cross references: regions and routes to entities, comments to a chapter, template values to
 * category fields. Where a list is indexed, its size is often asserted first, so that a wrong
 * count ends the test before an element is read.
 */
#include "samplefixture.h"

#include "app/timeline/continuityrules.h"
#include "core/canvas/canvas.h"
#include "core/chart/chart.h"
#include "core/conlang/language.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/entity/entitytemplate.h"
#include "core/map/map.h"
#include "core/plot/plotthread.h"
#include "core/project/projectrecords.h"
#include "core/research/source.h"
#include "core/spreadsheet/formula.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timelinerecords.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

using iw::app::sample::buildSampleProject;
using iw::core::document::Document;
using iw::core::entity::Entity;

namespace {

TEST(SampleProject, MapPictureRegionsAndRoute)
{
    const auto project = buildSampleProject(sampleBuildDay);
    SAMPLE_NAMED(iw::core::media::Media, picture, *project, "Evermere and the lower river");
    // A map and an entity are both named “Evermere”, so the type given to the macro is what tells
    // them apart.
    SAMPLE_NAMED(iw::core::map::Map, map, *project, "Evermere");
    SAMPLE_NAMED(Entity, aria, *project, "Aria Sunwell");
    SAMPLE_NAMED(Entity, evermere, *project, "Evermere");
    SAMPLE_NAMED(Entity, quarter, *project, "The Drowned Quarter");

    EXPECT_EQ(aria->gallery(), std::vector { picture->id() });
    EXPECT_EQ(picture->assetPath(), QStringLiteral("assets/evermere-map.png"));
    // The map and the gallery picture share one image file, so a change of the path has to reach
    // both.
    EXPECT_EQ(map->imageAssetPath(), picture->assetPath());

    ASSERT_EQ(map->regions().size(), 2u);
    EXPECT_EQ(map->regions()[0].label, QStringLiteral("Evermere"));
    EXPECT_EQ(map->regions()[0].layer, QStringLiteral("Cities"));
    // The two regions are a pair of opposites: the city is revealed, the one on the “Secrets”
    // layer is not, so the sample shows both states.
    EXPECT_TRUE(map->regions()[0].revealed);
    EXPECT_EQ(map->regions()[0].linkedEntityId, evermere->id());
    EXPECT_EQ(map->regions()[1].label, QStringLiteral("The Drowned Quarter"));
    EXPECT_EQ(map->regions()[1].layer, QStringLiteral("Secrets"));
    EXPECT_FALSE(map->regions()[1].revealed);
    EXPECT_EQ(map->regions()[1].linkedEntityId, quarter->id());
    for (const auto &region : map->regions())
        EXPECT_EQ(region.points.size(), 4u);

    ASSERT_EQ(map->routes().size(), 1u);
    const auto &route = map->routes()[0];
    EXPECT_EQ(route.fromEntityId, evermere->id());
    EXPECT_EQ(route.toEntityId, quarter->id());
    // The unit applies to the route's distance. Distance divided by speed gives hours and times 60
    // gives minutes: 2 / 1.5 is 1.333 hours, which makes 80 minutes.
    EXPECT_EQ(map->distanceUnit(), QStringLiteral("leagues"));
    // Two leagues at a league and a half an hour.
    EXPECT_DOUBLE_EQ(route.distance / map->travelSpeedPerHour() * 60, 80.0);
    // The map gives its grid kind as a plain int, so the enum value is cast for the comparison.
    EXPECT_EQ(map->gridKind(), int(iw::core::map::MapGridKind::square));
    EXPECT_EQ(map->gridColumns(), 24);
    EXPECT_EQ(map->pins().size(), 2u);
    ASSERT_EQ(map->tokens().size(), 2u);
    // The colours are crossed: the first token takes that of the second plot thread and the second
    // token that of the first. Reordering the plot threads breaks this.
    EXPECT_EQ(map->tokens()[0].color, project->plotThreads()[1].color);
    EXPECT_EQ(map->tokens()[1].color, project->plotThreads()[0].color);
}

TEST(SampleProject, RosterFormulasAndRankChart)
{
    using iw::core::spreadsheet::CellNumberFormat;
    const auto project = buildSampleProject(sampleBuildDay);
    SAMPLE_NAMED(iw::core::spreadsheet::Spreadsheet, roster, *project, "Guild Roster");
    EXPECT_EQ(roster->rowCount(), 6);
    EXPECT_EQ(roster->columnCount(), 4);
    EXPECT_FALSE(roster->linkedCategoryId().isNull());
    EXPECT_EQ(project->taxonomy().category(roster->linkedCategoryId())->name(), QStringLiteral("Guild Members"));

    // Reads a cell's result as a number. Text that is no number becomes 0, and since no share is
    // near 0 within the tolerance, a formula that fails cannot pass.
    const auto value = [&roster](int row, int column) {
        return iw::core::spreadsheet::evaluateCell(*roster, row, column).toDouble();
    };
    // Row 4 holds the total, 61 + 45 + 3 = 109, and row 5 holds 61, the largest of the three. Both
    // are compared as text, so a result such as 109.0 would fail.
    EXPECT_EQ(iw::core::spreadsheet::evaluateCell(*roster, 4, 2), QStringLiteral("109"));
    EXPECT_EQ(iw::core::spreadsheet::evaluateCell(*roster, 5, 2), QStringLiteral("61"));
    // Column 3 holds each row's part of the total, about 0.560, 0.413 and 0.028. The parts must
    // add up to 1, which fails if a formula divides by the wrong cell.
    EXPECT_NEAR(value(1, 3), 61.0 / 109, 1e-9);
    EXPECT_NEAR(value(2, 3), 45.0 / 109, 1e-9);
    EXPECT_NEAR(value(3, 3), 3.0 / 109, 1e-9);
    EXPECT_NEAR(value(1, 3) + value(2, 3) + value(3, 3), 1.0, 1e-9);
    // Rows 1 to 3 are the data rows. The percent format is kept apart from the result, which stays
    // a fraction: 0.560 is checked above and would be shown as 56%.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(roster->cellFormat(row, 3).numberFormat, CellNumberFormat::percent) << row;
        EXPECT_EQ(roster->cellFormat(row, 3).decimalPlaces, 0) << row;
        EXPECT_EQ(roster->cellFormat(row, 2).numberFormat, CellNumberFormat::number) << row;
    }
    EXPECT_TRUE(roster->cellFormat(0, 3).bold);
    EXPECT_EQ(roster->cellFormat(0, 0).backgroundColor, QStringLiteral("#e8e0cc"));
    EXPECT_TRUE(roster->cellFormat(5, 0).bold);
    // In row 5 only the label is styled, so the value beside it must have kept the default format.
    EXPECT_TRUE(roster->cellFormat(5, 2).isDefault());

    SAMPLE_NAMED(iw::core::chart::Chart, chart, *project, "Guild Ranks");
    ASSERT_EQ(chart->series().size(), 2u);
    // Every series needs one value for each category, here three, or values and labels would no
    // longer line up.
    for (const auto &series : chart->series())
        EXPECT_EQ(series.values.size(), chart->categories().size()) << series.name.toStdString();
    EXPECT_EQ(chart->categories().size(), 3u);
}

TEST(SampleProject, CanvasCommentsLanguageAndTabletop)
{
    const auto project = buildSampleProject(sampleBuildDay);
    SAMPLE_NAMED(iw::core::canvas::Canvas, canvas, *project, "What the maps remember");
    SAMPLE_NAMED(Document, chapterOne, *project, "Chapter One");
    EXPECT_EQ(canvas->cards().size(), 3u);
    EXPECT_EQ(canvas->connections().size(), 2u);

    const auto comments = sampleObjectsOf<iw::core::research::Comment>(*project);
    ASSERT_EQ(comments.size(), 2u);
    // The order in which the two comments come back is not assumed: the one without a parent is
    // the first comment, and the other must then be its reply.
    const auto *first = comments[0]->parentId().isNull() ? comments[0] : comments[1];
    const auto *reply = first == comments[0] ? comments[1] : comments[0];
    EXPECT_EQ(first->author(), QStringLiteral("Editor"));
    EXPECT_EQ(reply->parentId(), first->id());
    for (const auto *comment : comments) {
        EXPECT_EQ(comment->targetId(), chapterOne->id());
        EXPECT_FALSE(comment->isResolved());
    }
    EXPECT_TRUE(reply->anchor().isEmpty());
    // Has to be asserted before the next check, because any text contains the empty string and an
    // empty anchor would pass there unnoticed.
    ASSERT_FALSE(first->anchor().isEmpty());
    EXPECT_TRUE(chapterOne->body().contains(first->anchor()));

    SAMPLE_NAMED(iw::core::conlang::Language, language, *project, "Chart-cant");
    ASSERT_EQ(language->lexicon().size(), 4u);
    EXPECT_EQ(language->lexicon()[2].word, QStringLiteral("kartha"));
    EXPECT_TRUE(language->lexicon()[3].notes.isEmpty());
    EXPECT_EQ(language->maxSyllables(), 3);

    SAMPLE_NAMED(iw::core::ttrpg::RandomTable, table, *project, "What the river gives up");
    // The first entry has weight 4 of the total 10, which leaves 6 for the other three.
    EXPECT_EQ(table->totalWeight(), 10);
    ASSERT_EQ(table->entries().size(), 4u);
    EXPECT_EQ(table->entries()[0].weight, 4);
    EXPECT_EQ(table->entries()[0].text, QStringLiteral("A boot, and then its pair."));
    SAMPLE_NAMED(iw::core::ttrpg::StatBlock, warden, *project, "River Warden");
    EXPECT_EQ(warden->stats().size(), 4u);
    EXPECT_EQ(warden->actions().size(), 2u);
}

TEST(SampleProject, AudiencesTemplatesRulesAndPins)
{
    const auto project = buildSampleProject(sampleBuildDay);
    EXPECT_EQ(project->audiences(), (std::vector<QString> { "Beta Readers", "Editor" }));
    SAMPLE_NAMED(Document, secret, *project, "What the Guild hid");
    EXPECT_EQ(secret->kind(), iw::core::document::DocumentKind::note);
    EXPECT_EQ(secret->audiences(), std::set<QString> { "Editor" });
    EXPECT_FALSE(secret->isVisibleTo(QStringLiteral("Beta Readers")));
    // Compares by address to leave out the one restricted note. For the other objects an empty
    // audience set is expected, so a restriction set by mistake elsewhere is caught and named.
    for (const auto &[id, object] : project->objects()) {
        if (object.get() != secret) {
            EXPECT_TRUE(object->audiences().empty()) << iw::app::content::displayName(object.get()).toStdString();
        }
    }

    ASSERT_EQ(project->savedSearches().size(), 2u);
    EXPECT_EQ(project->savedSearches()[1].query, QStringLiteral("mystery"));

    // The template's values name fields the Guild Members category has, its
    // own or inherited from Characters.
    ASSERT_EQ(project->entityTemplates().size(), 1u);
    const auto &memberTemplate = project->entityTemplates()[0];
    SAMPLE_NAMED(Entity, aria, *project, "Aria Sunwell");
    EXPECT_EQ(memberTemplate.categoryId, aria->categoryId());
    QStringList fieldKeys;
    // Gathers the keys first, inherited ones included, so that each template value can be looked
    // up among them by its key.
    for (const auto &field : project->taxonomy().effectiveFields(memberTemplate.categoryId))
        fieldKeys.append(field.key());
    for (const auto &[key, value] : memberTemplate.fieldValues)
        EXPECT_TRUE(fieldKeys.contains(key)) << key.toStdString();
    SAMPLE_NAMED(Entity, guild, *project, "The Cartographers' Guild");
    // The affiliation is stored as the id of the guild in text form, not as its name, so renaming
    // the guild leaves the value valid.
    EXPECT_EQ(memberTemplate.fieldValues.at(QStringLiteral("affiliation")), guild->id().toString());

    // The rule holds for the sample as built.
    ASSERT_EQ(project->continuityRules().size(), 1u);
    EXPECT_EQ(project->continuityRules()[0].id, QStringLiteral("rule-wren-master"));
    // An empty result means that no rule was broken.
    EXPECT_TRUE(iw::app::timeline::checkContinuityRules(*project, project->continuityRules()).empty());
    SAMPLE_NAMED(Entity, wren, *project, "Wren the Charter");
    EXPECT_TRUE(wren->timedValues().empty());

    SAMPLE_NAMED(Document, chapterOne, *project, "Chapter One");
    SAMPLE_NAMED(Document, outline, *project, "Story Outline");
    const auto pinned = project->pinnedObjectIds();
    // Both sides are sets, so the order of the pins does not matter, only which three objects are
    // pinned.
    EXPECT_EQ(std::set(pinned.begin(), pinned.end()),
        (std::set<iw::core::foundation::ContentId> { chapterOne->id(), aria->id(), outline->id() }));
}

} // namespace
