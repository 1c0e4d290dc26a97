// The statistics panel against the statistics services, the texts it derives
// itself, the heatmap's calendar and that an unchanged project is not read
// again.

#include "desktop/analytics/statisticspanel.h"

#include "analyticstestsupport.h"

#include "app/document/textstatistics.h"
#include "app/sample/sampleproject.h"
#include "core/writing/writinglog.h"
#include "desktop/analytics/writingheatmap.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <cmath>

namespace {

using iw::desktop::analytics::StatisticsPanel;
using iw::desktop::analytics::WritingHeatmap;

// Finds the value by the start of its line. The ": " is part of the match, so "Entities" does not
// pick up "Entities needing work". A missing row returns a marker naming the label, which makes
// the failed comparison explain itself.
QString valueOf(const StatisticsPanel &panel, const QString &label)
{
    for (const QString &line : panel.statisticsText().split(u'\n')) {
        if (line.startsWith(label + QStringLiteral(": ")))
            return line.mid(label.size() + 2);
    }
    return QStringLiteral("<no row %1>").arg(label);
}

class StatisticsPanelTest : public iw::test::AnalyticsTest
{ };

TEST_F(StatisticsPanelTest, TheSampleProjectShowsWhatTheServicesCount)
{
    workspace = std::make_unique<iw::app::workspace::Workspace>(iw::app::sample::buildSampleProject(), QString());
    const auto &project = workspace->project();
    const auto prose = iw::app::document::proseStatistics(project);
    const auto readability = iw::app::document::readabilityStatistics(project);
    const auto world = iw::app::document::worldCoverage(project);
    const auto mentions = iw::app::document::mentionCoverage(project);
    // A sample without prose or entities would turn many of the rows below into a comparison of 0
    // with 0, so the test stops here instead.
    ASSERT_GT(prose.words, 100);
    ASSERT_GT(world.entities, 0);
    ASSERT_GT(readability.words, 0);

    StatisticsPanel panel;
    panel.setWorkspace(workspace.get());
    // The dialogue percentage is taken of the dialogue and narration words together, not of the
    // total word count. The product is computed in 64 bits, and the division drops the fraction.
    const int runs = prose.dialogueWords + prose.narrationWords;
    const QDate today = QDate::currentDate();
    const struct
    {
        const char *label;
        QString expected;
    } rows[] = {
        { "Words today", QString::number(iw::core::writing::wordsWrittenOn(project.writingLog(), today)) },
        { "Documents", QString::number(prose.documents) },
        { "Total words", QString::number(prose.words) },
        { "Total characters", QString::number(prose.characters) },
        { "Average words / document", QString::number(prose.averageWords) },
        { "Longest document", QStringLiteral("%1 words").arg(prose.longestDocument) },
        { "Shortest document", QStringLiteral("%1 words").arg(prose.shortestDocument) },
        { "Reading time",
            prose.words >= 200 ? QStringLiteral("~%1 min").arg(prose.words / 200) : QStringLiteral("under a minute") },
        { "Dialogue", QStringLiteral("%1% dialogue").arg(qint64(prose.dialogueWords) * 100 / runs) },
        { "Grade level", QStringLiteral("Grade %1").arg(QString::number(readability.fleschKincaidGrade, 'f', 1)) },
        { "Avg sentence", QStringLiteral("%1 words").arg(QString::number(readability.wordsPerSentence, 'f', 1)) },
        { "Entities", QString::number(world.entities) },
        { "Entities needing work", QString::number(world.underDevelopedEntities) },
        { "Timelines", QString::number(world.timelines) },
        { "Timeline events", QString::number(world.timelineEvents) },
        { "Entity mentions", QString::number(mentions.mentions) },
        { "Isolated entities", QString::number(mentions.unmentionedEntities) },
        { "Avg mentions / entity", QString::number(mentions.mentionsPerEntity, 'f', 1) },
    };
    for (const auto &row : rows)
        EXPECT_EQ(valueOf(panel, QString::fromLatin1(row.label)), row.expected) << row.label;
    // The score is rounded to a whole number and followed by a text in brackets; only the number
    // and the opening bracket are checked.
    EXPECT_TRUE(valueOf(panel, QStringLiteral("Reading ease"))
                    .startsWith(QString::number(std::lround(readability.fleschReadingEase)) + QStringLiteral(" (")));
    // Compares addresses: the heatmap has to show the project's own log, not a copy that would
    // miss later entries.
    EXPECT_EQ(panel.heatmap()->log(), &project.writingLog());
}

// Counts show 0, while the dialogue share, the readability figures and the mentions per entity
// show a dash. Comparing the complete clipboard text also fixes the order of the rows and that no
// line break follows the last one.
TEST_F(StatisticsPanelTest, WithoutAWorkspaceEveryFigureIsZeroOrADash)
{
    StatisticsPanel panel;
    panel.copyStatistics();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QStringLiteral("Words today: 0\nWriting streak: 0 days\nDocuments: 0\nTotal words: 0\nTotal characters: 0\n"
                       "Average words / document: 0\nLongest document: 0 words\nShortest document: 0 words\n"
                       "Reading time: under a minute\nDialogue: —\nReading ease: —\nGrade level: —\n"
                       "Avg sentence: —\nEntities: 0\nEntities needing work: 0\nTimelines: 0\nTimeline events: 0\n"
                       "Entity mentions: 0\nIsolated entities: 0\nAvg mentions / entity: —"));
    EXPECT_EQ(panel.heatmap()->log(), nullptr);
}

TEST_F(StatisticsPanelTest, ReadingTimeDialogueAndStreakTexts)
{
    // Reading time is words divided by 200 with the fraction dropped, so 199 stays under a minute
    // and 650 gives 3. Two quoted words out of four make 50%. Without any words there is nothing
    // to take a share of, so the dialogue shows a dash and not 0%.
    const struct
    {
        const char *name;
        QString body;
        int streakDays; // days written up to today
        const char *readingTime;
        const char *dialogue;
        const char *streak;
    } cases[] = {
        { "199 words", words(199), 0, "under a minute", "0% dialogue", "0 days" },
        { "200 words", words(200), 1, "~1 min", "0% dialogue", "1 day" },
        { "650 words", words(650), 3, "~3 min", "0% dialogue", "3 days" },
        { "half in quotes", QStringLiteral("\"one two\" three four"), 0, "under a minute", "50% dialogue", "0 days" },
        { "no prose", QString(), 0, "under a minute", "—", "0 days" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        addScene(QStringLiteral("Scene"), row.body);
        const QDate today = QDate::currentDate();
        // Counts back from today, so 3 records today and the two days before it as one unbroken
        // run, and 0 records nothing.
        for (int day = 0; day < row.streakDays; ++day)
            iw::core::writing::recordWrittenWords(workspace->project().writingLog(), today.addDays(-day), 10);
        StatisticsPanel panel;
        panel.setWorkspace(workspace.get());
        EXPECT_EQ(valueOf(panel, QStringLiteral("Reading time")), QString::fromUtf8(row.readingTime));
        EXPECT_EQ(valueOf(panel, QStringLiteral("Dialogue")), QString::fromUtf8(row.dialogue));
        EXPECT_EQ(valueOf(panel, QStringLiteral("Writing streak")), QString::fromUtf8(row.streak));
        panel.setWorkspace(nullptr);
    }
}

TEST_F(StatisticsPanelTest, RefreshReadsTheProjectOnlyAfterItChanged)
{
    const auto scene = addScene(QStringLiteral("Scene"), words(10));
    StatisticsPanel panel;
    panel.setWorkspace(workspace.get());
    // The count after binding is only a baseline: the test fixes how many more reads follow, not
    // how many the binding itself takes.
    const int afterBinding = panel.recomputeCount();
    panel.refresh();
    panel.refresh();
    EXPECT_EQ(panel.recomputeCount(), afterBinding);
    EXPECT_EQ(valueOf(panel, QStringLiteral("Total words")), QStringLiteral("10"));

    // The body is changed on the document directly and the panel is not told; refresh() has to
    // notice the change by itself and read exactly once more.
    document(scene)->setBody(words(25));
    panel.refresh();
    EXPECT_EQ(panel.recomputeCount(), afterBinding + 1);
    EXPECT_EQ(valueOf(panel, QStringLiteral("Total words")), QStringLiteral("25"));

    // The writing log is a project record, not an object.
    iw::core::writing::recordWrittenWords(workspace->project().writingLog(), QDate::currentDate(), 42);
    panel.refresh();
    EXPECT_EQ(panel.recomputeCount(), afterBinding + 2);
    EXPECT_EQ(valueOf(panel, QStringLiteral("Words today")), QStringLiteral("42"));

    // Another workspace is always read, even with equal figures.
    auto other = std::make_unique<iw::app::workspace::Workspace>();
    panel.setWorkspace(other.get());
    EXPECT_EQ(valueOf(panel, QStringLiteral("Total words")), QStringLiteral("0"));
    // Locals are destroyed in reverse order, so the second workspace goes before the panel.
    // Unbinding keeps the panel from holding a pointer to it.
    panel.setWorkspace(nullptr);
}

TEST_F(StatisticsPanelTest, TheHeatmapFitsItsWeeksToTheWidthAndEndsThisWeek)
{
    const QDate today = QDate::currentDate();
    // The number of weeks grows with the width but stays between 1 and 53: 900 px already reaches
    // the upper limit, and even a width of 0 keeps one column.
    const struct
    {
        int width;
        int weeks;
    } cases[] = { { 454, 26 }, { 900, 53 }, { 2000, 53 }, { 40, 1 }, { 0, 1 } };
    for (const auto &row : cases) {
        const WritingHeatmap::Layout layout = WritingHeatmap::heatmapLayout(row.width, today);
        EXPECT_EQ(layout.weeks, row.weeks) << row.width;
        EXPECT_EQ(layout.start.dayOfWeek(), 1) << row.width;
        // The last column starts on the Monday on or before today. On a Wednesday that is two days
        // back, so the column holds today and also some days still to come.
        const QDate lastMonday = layout.start.addDays(7 * (layout.weeks - 1));
        EXPECT_LE(lastMonday, today);
        EXPECT_GT(lastMonday.addDays(7), today);
    }
    // A fixed date makes the whole text comparable; 1 takes the singular and 0 the plural.
    EXPECT_EQ(WritingHeatmap::dayToolTip(1, QDate(2026, 1, 5)), QStringLiteral("1 word on Mon 5 Jan 2026"));
    EXPECT_EQ(WritingHeatmap::dayToolTip(0, QDate(2026, 1, 5)), QStringLiteral("0 words on Mon 5 Jan 2026"));
}

TEST_F(StatisticsPanelTest, HoveringADayShowsItsWordsAndDaysAheadShowTheGeneralTooltip)
{
    iw::core::writing::recordWrittenWords(workspace->project().writingLog(), QDate::currentDate(), 500);
    StatisticsPanel panel;
    panel.setWorkspace(workspace.get());
    WritingHeatmap *heatmap = panel.heatmap();
    // This width has to match the one passed to heatmapLayout below, or the cell computed there
    // would not be the cell the widget draws for today.
    heatmap->resize(454, 130);
    const QDate today = QDate::currentDate();
    const WritingHeatmap::Layout layout = WritingHeatmap::heatmapLayout(454, today);
    // The layout starts on a Monday, so whole weeks since then give the column and the weekday
    // gives the row, from Monday 0 to Sunday 6. At 26 weeks a Wednesday is 25 * 7 + 2 = 177 days
    // in, which is column 25, row 2.
    const int column = int(layout.start.daysTo(today) / 7);
    const int row = today.dayOfWeek() - 1;
    const QPoint todayCell(WritingHeatmap::kLeft + WritingHeatmap::kStep * column + 6,
        WritingHeatmap::kTop + WritingHeatmap::kStep * row + 6);
    EXPECT_EQ(heatmap->dateAt(todayCell), today);
    EXPECT_EQ(hoverText(heatmap, todayCell), WritingHeatmap::dayToolTip(500, today));
    // The gap between two cells belongs to no day.
    EXPECT_FALSE(heatmap->dateAt(todayCell + QPoint(8, 0)).isValid());
    // On a Sunday today is in the bottom row and tomorrow has no cell beneath it, so the check of
    // a day ahead runs on the other six days only.
    if (row < 6) {
        const QPoint tomorrow = todayCell + QPoint(0, WritingHeatmap::kStep);
        EXPECT_FALSE(heatmap->dateAt(tomorrow).isValid());
        EXPECT_EQ(hoverText(heatmap, tomorrow), heatmap->toolTip());
    }
    panel.setWorkspace(nullptr);
}

} // namespace
