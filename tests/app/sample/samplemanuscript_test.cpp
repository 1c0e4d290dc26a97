/*
 * Checks the narrative side of the sample project: timeline events, the document tree, chapter
 * details, embeds and stored time stamps. Objects are found by name or by class, and ids are
 * turned back into titles so that a failure reads clearly. Collections that arrive in id order are
 * sorted by time before they are compared, because ids change with each build. The last test
 * builds for two different days to show which times stay fixed.
 */
#include "samplefixture.h"

#include "app/document/embeds.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/entity/entity.h"
#include "core/research/source.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include <algorithm>

using iw::app::sample::buildSampleProject;
using iw::core::document::Document;
using iw::core::entity::Entity;
using iw::core::timeline::TimelineEvent;

namespace {

// Compares the five events by start time with the expected titles, then uses their positions in
// that sorted list to check dates, participants and place.
TEST(SampleProject, ChronologyRunsInTableOrder)
{
    const auto project = buildSampleProject(sampleBuildDay);
    SAMPLE_NAMED(iw::core::timeline::Timeline, chronology, *project, "Main Chronology");
    std::vector<TimelineEvent *> events = sampleObjectsOf<TimelineEvent>(*project);
    // Has to stop the test on a mismatch, since positions up to events[4] are read below.
    ASSERT_EQ(events.size(), 5u);
    // sampleObjectsOf returns id order, which says nothing about time, so the events are put in
    // chronological order first.
    std::stable_sort(events.begin(), events.end(),
        [](const TimelineEvent *a, const TimelineEvent *b) { return a->startMinute() < b->startMinute(); });
    QStringList titles;
    for (const TimelineEvent *event : events) {
        titles.append(event->title());
        EXPECT_EQ(event->timelineId(), chronology->id());
    }
    EXPECT_EQ(titles,
        QStringList(
            { "Wren charts the river", "The Cartographers' Guild is founded", "Coriander takes the Master's seat",
                "Aria is apprenticed to the Guild", "Aria is sent to the Drowned Quarter" }));
    // The start of year 1180 in minutes: 1179 * 518400. The duration on the next line is 30 days
    // of 1440 minutes.
    EXPECT_EQ(events[0]->startMinute(), 611193600);
    EXPECT_EQ(events[0]->durationMinutes(), 43200);
    // Three sample years of 360 days apart; the survey lasts three days.
    EXPECT_EQ(events[4]->startMinute() - events[3]->startMinute(), 3 * 360 * 1440);
    EXPECT_EQ(events[4]->durationMinutes(), 4320);

    SAMPLE_NAMED(Entity, aria, *project, "Aria Sunwell");
    SAMPLE_NAMED(Entity, coriander, *project, "Master Coriander");
    SAMPLE_NAMED(Entity, quarter, *project, "The Drowned Quarter");
    // Participants are compared as a vector, so Aria must come before Coriander.
    EXPECT_EQ(events[3]->participants(), (std::vector { aria->id(), coriander->id() }));
    EXPECT_EQ(events[4]->locationId(), quarter->id());
}

// Follows the manuscript from its tree down to the text of single documents: child order, scene
// dates, citations, footnotes, variants, embeds and the screenplay.
TEST(SampleProject, ManuscriptTreeAndChapterDetails)
{
    const auto project = buildSampleProject(sampleBuildDay);
    SAMPLE_NAMED(Document, partOne, *project, "Part One: The Drowned Quarter");
    SAMPLE_NAMED(Document, chapterOne, *project, "Chapter One");
    SAMPLE_NAMED(Document, chapterTwo, *project, "Chapter Two");
    SAMPLE_NAMED(iw::core::research::Source, atlas, *project, "The Evermere Atlas");

    // Keeps the order of the ids, so the comparisons below check the order of siblings as well as
    // their names.
    const auto titlesOf = [&project](const std::vector<iw::core::foundation::ContentId> &ids) {
        QStringList titles;
        for (const auto id : ids)
            titles.append(iw::app::content::displayName(project->object(id)));
        return titles;
    };
    EXPECT_EQ(titlesOf(iw::core::document::childDocuments(*project, partOne->id())),
        QStringList({ "Chapter One", "Chapter Two" }));
    // The note only the editor sees is the settings step's top-level document.
    EXPECT_EQ(titlesOf(iw::core::document::childDocuments(*project, {})),
        QStringList({ "Part One: The Drowned Quarter", "Story Outline", "The Vault (screenplay scene)",
            "What the Guild hid" }));

    // Chapter One takes place at the start of year 1270. Chapter Two is 4320 minutes later, which
    // is three days of 1440.
    EXPECT_EQ(chapterOne->sceneInstant(), 657849600);
    EXPECT_EQ(chapterTwo->sceneInstant(), 657853920);
    EXPECT_EQ(chapterOne->sources(), std::vector { atlas->id() });
    EXPECT_EQ(atlas->citationKey(), QStringLiteral("wren1180"));
    EXPECT_EQ(atlas->field(u"issued"), QStringLiteral("1180"));

    // The marker in the text and the footnote are joined by the id "atlas": it must occur once in
    // the body and match the single footnote's id below.
    EXPECT_EQ(chapterOne->body().count(QStringLiteral("[^atlas]")), 1);
    EXPECT_TRUE(chapterOne->body().contains(QStringLiteral("The stair moved")));
    // Paragraphs are separated by a blank line, so three pieces mean three paragraphs.
    EXPECT_EQ(chapterOne->body().split(QStringLiteral("\n\n")).size(), 3);
    ASSERT_EQ(chapterOne->footnotes().size(), 1u);
    EXPECT_EQ(chapterOne->footnotes()[0].id, QStringLiteral("atlas"));
    EXPECT_FALSE(chapterOne->footnotes()[0].endnote);
    ASSERT_EQ(chapterOne->variants().size(), 1u);
    EXPECT_EQ(chapterOne->variants()[0].name, QStringLiteral("Colder open"));
    // The variant is stored but not switched on; an empty name means that none is active.
    EXPECT_TRUE(chapterOne->activeVariant().isEmpty());
    EXPECT_EQ(chapterOne->tensionLevel(), 3);
    EXPECT_EQ(chapterTwo->wordCountTarget(), 3000);
    EXPECT_TRUE(chapterTwo->body().endsWith(QLatin1Char('\n')));

    // Both embeds of Chapter Two resolve: the entity card and the chart.
    QStringList resolved;
    for (const auto &embed : iw::app::document::findEmbeds(chapterTwo->body())) {
        const auto target = iw::app::document::resolveEmbedTarget(*project, nullptr, embed.target);
        // An embed without a target becomes "?", so it shows up in the list comparison and no
        // lookup is made with a null id.
        resolved.append(target.isNull() ? QStringLiteral("?") : iw::app::content::displayName(project->object(target)));
    }
    EXPECT_EQ(resolved, QStringList({ "Aria Sunwell", "Guild Ranks" }));

    SAMPLE_NAMED(Document, vault, *project, "The Vault (screenplay scene)");
    EXPECT_EQ(vault->kind(), iw::core::document::DocumentKind::screenplay);
    // The line breaks are part of the check: the title keys stand on lines of their own, and the
    // closing transition follows a blank line.
    EXPECT_TRUE(vault->body().startsWith(QStringLiteral("Title: The Vault\nCredit: Written by\n")));
    EXPECT_TRUE(vault->body().endsWith(QStringLiteral("\n\nCUT TO:\n")));
}

// Versions and comments carry fixed dates. Building for two days that lie months apart would
// expose any stamp derived from the build day.
TEST(SampleProject, FixedTimeStampsDoNotFollowTheBuildDay)
{
    const auto first = buildSampleProject(sampleBuildDay);
    const auto second = buildSampleProject(sampleOtherBuildDay);
    SAMPLE_NAMED(Document, chapterOne, *first, "Chapter One");
    SAMPLE_NAMED(Document, otherChapterOne, *second, "Chapter One");
    ASSERT_EQ(chapterOne->versions().size(), 1u);
    // The expected stamp is given in local time, so the comparison does not depend on the time
    // zone of the machine.
    EXPECT_EQ(chapterOne->versions()[0].createdAt, QDateTime(QDate(2026, 2, 3), QTime(9, 15), Qt::LocalTime));
    EXPECT_EQ(chapterOne->versions(), otherChapterOne->versions());

    // Returns the sorted creation times and checks on the way that no comment counts as edited
    // later. EXPECT is required inside the lambda, because ASSERT returns without a value and this
    // function has one.
    const auto commentTimes = [](const iw::core::project::Project &project) {
        std::vector<QDateTime> times;
        for (const auto *comment : sampleObjectsOf<iw::core::research::Comment>(project)) {
            times.push_back(comment->createdAt());
            EXPECT_EQ(comment->updatedAt(), comment->createdAt());
        }
        std::sort(times.begin(), times.end());
        return times;
    };
    // Comparing whole vectors also fixes the number of comments at two.
    EXPECT_EQ(commentTimes(*first),
        (std::vector { QDateTime(QDate(2026, 3, 2), QTime(11, 5), Qt::LocalTime),
            QDateTime(QDate(2026, 3, 2), QTime(14, 40), Qt::LocalTime) }));
    EXPECT_EQ(commentTimes(*first), commentTimes(*second));
}

} // namespace
