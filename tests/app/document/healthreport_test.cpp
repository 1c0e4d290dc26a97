/*
 * Checks the Markdown health report of a project, from its full text down to single rows, together
 * with the style category labels and the joined manuscript text. Projects are built in memory; two
 * tests compare the complete report, others cut out one section with reportSection, and the last
 * sends the report through pandoc and counts cells with tableCellCounts. buildReportProject serves
 * both an exact comparison and the pandoc run, so a change to its contents can alter the expected
 * text in one and the row counts in the other.
 */
#include "app/document/healthreport.h"

#include "statisticsfixtures.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>

using namespace iw::app::document;
using iw::core::document::DocumentKind;
using iw::core::project::Project;
using iw::test::addDocument;
using iw::test::addEntity;

namespace {

// Four documents (one empty), three points of view, four style issues of
// four kinds, three entities and a timeline.
void buildReportProject(Project &project, const QString &oddPointOfView)
{
    addDocument(project, 1, QStringLiteral("She said, \"Run!\" and ran."), QStringLiteral("Ann"));
    // The caller chooses this point of view so that characters with a meaning in Markdown tables
    // can be tried. The two sentences supply the passive voice issue (was taken) and the crutch
    // word (very).
    addDocument(project, 2, QStringLiteral("The letter was taken. It was very late."), oddPointOfView);
    // Without a point of view these words land in the (unassigned) row. The doubled "The the" and
    // "slowly" are the other two style issues.
    addDocument(project, 3, QStringLiteral("# Title\n\nThe the end came slowly."));
    // The empty note counts as a document and makes the shortest one 0 words long, yet adds no
    // scene to Ann, whose row stays at 1.
    addDocument(project, 4, QString(), QStringLiteral("Ann"), DocumentKind::note);
    // Of the three entities only Ann has a field with a value. Bob is given none and Cat's is
    // empty, so two count as under-developed.
    addEntity(project, 5, QStringLiteral("Ann")).setValue(QStringLiteral("eyes"), QStringLiteral("grey"));
    addEntity(project, 6, QStringLiteral("Bob"));
    addEntity(project, 7, QStringLiteral("Cat")).setValue(QStringLiteral("eyes"), QString());
    iw::test::addTimelineWithEvents(project, 10, 3);
}

TEST(ManuscriptHealthReport, SmallProject)
{
    Project project;
    // Left as they are, the bar would end a cell and the line feed a row. The report must show the
    // bar escaped and the line feed turned into a space.
    buildReportProject(project, QStringLiteral("Bob|Cat\nDog"));
    // Rendered: "She said, \"Run!\" and ran." (5 words, 25 units, 1 in
    // dialogue), "The letter was taken. It was very late." (8, 39),
    // "Title The the end came slowly." (6, 30) and "" (0).
    // Syllables 5 + 11 + 8 = 24 in 2 + 2 + 1 sentences: 19 / 5 = 3.8 words per
    // sentence, 24 / 19 = 1.263 syllables per word; reading ease
    // 206.835 - 3.857 - 106.863 = 96.115; grade 1.482 + 14.905 - 15.59 = 0.797.
    const QString expected = QStringLiteral("# Manuscript Health Report\n"
                                            "\n"
                                            "## Overview\n"
                                            "\n"
                                            "| Metric | Value |\n"
                                            "| --- | --- |\n"
                                            "| Documents | 4 |\n"
                                            "| Total words | 19 |\n"
                                            "| Total characters | 94 |\n"
                                            "| Average words per document | 4 |\n"
                                            "| Longest document | 8 words |\n"
                                            "| Shortest document | 0 words |\n"
                                            "\n"
                                            "## Dialogue and narration\n"
                                            "\n"
                                            "| Measure | Words | Share |\n"
                                            "| --- | --- | --- |\n"
                                            "| Dialogue | 1 | 5% |\n"
                                            "| Narration | 18 | 95% |\n"
                                            "\n"
                                            "## Readability\n"
                                            "\n"
                                            "| Metric | Value |\n"
                                            "| --- | --- |\n"
                                            "| Flesch Reading Ease | 96.1 (higher is easier) |\n"
                                            "| Flesch\u2013Kincaid Grade | 0.8 |\n"
                                            "| Average words per sentence | 3.8 |\n"
                                            "| Average syllables per word | 1.26 |\n"
                                            "\n"
                                            "## Point-of-view balance\n"
                                            "\n"
                                            "| Point of view | Words | Scenes | Share |\n"
                                            "| --- | --- | --- | --- |\n"
                                            "| Bob\\|Cat Dog | 8 | 1 | 42% |\n"
                                            "| (unassigned) | 6 | 1 | 32% |\n"
                                            "| Ann | 5 | 1 | 26% |\n"
                                            "\n"
                                            "## Writing style\n"
                                            "\n"
                                            "| Category | Issues |\n"
                                            "| --- | --- |\n"
                                            "| Passive voice | 1 |\n"
                                            "| Crutch words | 1 |\n"
                                            "| Repeated words | 1 |\n"
                                            "| Weak adverbs | 1 |\n"
                                            "| **Total** | 4 |\n"
                                            "\n"
                                            "## World coverage\n"
                                            "\n"
                                            "| Metric | Value |\n"
                                            "| --- | --- |\n"
                                            "| Entities | 3 |\n"
                                            "| Under-developed entities | 2 |\n"
                                            "| Timelines | 1 |\n"
                                            "| Timeline events | 3 |\n");
    // Shares round to the nearest percent while the average per document drops its fraction: 6 /
    // 19 is 31.6% and shows as 32%, but 19 / 4 = 4.75 shows as 4. Points of view are ordered by
    // falling word count, which puts (unassigned) between the two named ones.
    EXPECT_EQ(manuscriptHealthReport(project), expected);
}

TEST(ManuscriptHealthReport, EmptyProject)
{
    Project project;
    iw::test::addTimelineWithEvents(project, 1, 2);
    addEntity(project, 9, QStringLiteral("Lonely"));
    // With no documents there is nothing to divide by, and shares, averages and readability scores
    // must show zero. The point-of-view section is left out entirely, and a sentence takes the
    // place of the style table. The world section still counts the entity and the timeline.
    const QString expected = QStringLiteral("# Manuscript Health Report\n"
                                            "\n"
                                            "## Overview\n"
                                            "\n"
                                            "| Metric | Value |\n"
                                            "| --- | --- |\n"
                                            "| Documents | 0 |\n"
                                            "| Total words | 0 |\n"
                                            "| Total characters | 0 |\n"
                                            "| Average words per document | 0 |\n"
                                            "| Longest document | 0 words |\n"
                                            "| Shortest document | 0 words |\n"
                                            "\n"
                                            "## Dialogue and narration\n"
                                            "\n"
                                            "| Measure | Words | Share |\n"
                                            "| --- | --- | --- |\n"
                                            "| Dialogue | 0 | 0% |\n"
                                            "| Narration | 0 | 0% |\n"
                                            "\n"
                                            "## Readability\n"
                                            "\n"
                                            "| Metric | Value |\n"
                                            "| --- | --- |\n"
                                            "| Flesch Reading Ease | 0.0 (higher is easier) |\n"
                                            "| Flesch\u2013Kincaid Grade | 0.0 |\n"
                                            "| Average words per sentence | 0.0 |\n"
                                            "| Average syllables per word | 0.00 |\n"
                                            "\n"
                                            "## Writing style\n"
                                            "\n"
                                            "No style issues flagged.\n"
                                            "\n"
                                            "## World coverage\n"
                                            "\n"
                                            "| Metric | Value |\n"
                                            "| --- | --- |\n"
                                            "| Entities | 1 |\n"
                                            "| Under-developed entities | 1 |\n"
                                            "| Timelines | 1 |\n"
                                            "| Timeline events | 2 |\n");
    EXPECT_EQ(manuscriptHealthReport(project), expected);
}

// The lines of one "## " section, heading and trailing empty line excluded.
QStringList reportSection(const QString &report, const QString &heading)
{
    const QStringList lines = report.split(u'\n');
    const qsizetype start = lines.indexOf(QStringLiteral("## ") + heading);
    // A missing heading gives an empty list, so the caller's comparison fails instead of reading
    // the wrong lines.
    if (start < 0)
        return {};
    QStringList section;
    // Starting two lines on skips the heading and the empty line under it. Reading stops at the
    // next empty line, so only the first block is returned, which is enough as long as a section
    // holds a single table or sentence.
    for (qsizetype i = start + 2; i < lines.size() && !lines[i].isEmpty(); ++i)
        section << lines[i];
    return section;
}

// Percentages are rounded separately and halves go up: 1 of 8 words is 12.5% and shows as 13%, 7
// of 8 is 87.5% and shows as 88%, so the two shares can add up to 101.
TEST(ManuscriptHealthReport, Shares)
{
    struct Case
    {
        const char *name;
        int dialogue;
        int narration;
        const char *dialogueRow;
        const char *narrationRow;
    };
    const Case cases[] = {
        { "Tenths", 300, 700, "| Dialogue | 300 | 30% |", "| Narration | 700 | 70% |" },
        { "Thirds", 1, 2, "| Dialogue | 1 | 33% |", "| Narration | 2 | 67% |" },
        { "HalfRoundsUp", 1, 7, "| Dialogue | 1 | 13% |", "| Narration | 7 | 88% |" },
        { "AllNarration", 0, 4, "| Dialogue | 0 | 0% |", "| Narration | 4 | 100% |" },
    };
    for (const Case &c : cases) {
        Project project;
        // Words outside the quotation marks are narration and those inside are dialogue, so the
        // two numbers set the split directly. With no dialogue the text ends in an empty pair of
        // quotes, which must count as no words.
        addDocument(project, 1,
            iw::test::repeatedWords(c.narration, QStringLiteral("so")) + QStringLiteral(" \"")
                + iw::test::repeatedWords(c.dialogue, QStringLiteral("go")) + u'"');
        const QStringList rows
            = reportSection(manuscriptHealthReport(project), QStringLiteral("Dialogue and narration"));
        // Rows 0 and 1 are the header and the separator. value() returns an empty string past the
        // end, so a missing section fails the check without stopping the test.
        EXPECT_EQ(rows.value(2), QString::fromUtf8(c.dialogueRow)) << c.name;
        EXPECT_EQ(rows.value(3), QString::fromUtf8(c.narrationRow)) << c.name;
    }
}

TEST(ManuscriptHealthReport, StyleRowsByCountThenKind)
{
    Project project;
    QString text;
    for (int i = 0; i < 5; ++i)
        text += QStringLiteral("It is very cold. The box was taken. ");
    addDocument(project, 1, text + QStringLiteral("She ran quickly."));
    // Five more documents bring the weak adverbs to 6, so issues must be summed across documents
    // for that row to come first.
    for (int i = 2; i <= 6; ++i)
        addDocument(project, i, QStringLiteral("She ran quickly."));
    // Passive voice and crutch words tie at 5 and fall back to the order of their kinds, 1 before
    // 2. Weak adverbs have the higher kind 5 but lead by count. Kinds without issues get no row.
    const QStringList expected = {
        QStringLiteral("| Category | Issues |"),
        QStringLiteral("| --- | --- |"),
        QStringLiteral("| Weak adverbs | 6 |"),
        QStringLiteral("| Passive voice | 5 |"),
        QStringLiteral("| Crutch words | 5 |"),
        QStringLiteral("| **Total** | 16 |"),
    };
    EXPECT_EQ(reportSection(manuscriptHealthReport(project), QStringLiteral("Writing style")), expected);
}

TEST(ManuscriptHealthReport, StyleCategoryLabels)
{
    // The list starts at kind -1, hence the + 1 in the index. Kinds 0 to 6 have their own label,
    // and the values just outside on either side give Other.
    const QStringList labels = { "Other", "Hard-to-read sentences", "Passive voice", "Crutch words", "Repeated words",
        "Wordy phrases", "Weak adverbs", "Clichés", "Other" };
    for (int kind = -1; kind <= 7; ++kind)
        EXPECT_EQ(styleCategoryLabel(kind), labels[kind + 1]) << kind;
}

TEST(ManuscriptRenderedText, JoinsEveryDocumentInIdOrder)
{
    EXPECT_EQ(manuscriptRenderedText(Project()), QString());
    Project project;
    addDocument(project, 3, QStringLiteral("*Third*"));
    addDocument(project, 1, QStringLiteral("First"));
    addDocument(project, 2, QString());
    addEntity(project, 4, QStringLiteral("Not text"));
    // The empty document still takes its place: a separator stands on both sides of it, which
    // gives four line feeds in a row. The entity adds nothing, and the asterisks are gone because
    // the text is rendered.
    EXPECT_EQ(manuscriptRenderedText(project), QStringLiteral("First\n\n\n\nThird"));
}

// Cell counts of each row of each table in pandoc's HTML.
std::vector<std::vector<int>> tableCellCounts(const QString &html)
{
    // The lazy match stops at the first closing tag; a greedy one would take all tables as one.
    // The dot has to match line feeds because a table can span several lines.
    static const QRegularExpression table(
        QStringLiteral("<table\\b.*?</table>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression row(
        QStringLiteral("<tr\\b.*?</tr>"), QRegularExpression::DotMatchesEverythingOption);
    // The word boundary keeps the thead tag from being counted as a th cell.
    static const QRegularExpression cell(QStringLiteral("<t[hd]\\b"));
    std::vector<std::vector<int>> tables;
    for (const QRegularExpressionMatch &t : table.globalMatch(html)) {
        std::vector<int> rows;
        for (const QRegularExpressionMatch &r : row.globalMatch(t.capturedView()))
            rows.push_back(static_cast<int>(r.captured().count(cell)));
        tables.push_back(rows);
    }
    return tables;
}

// Pandoc reads the report as GitHub Markdown: every table must keep one cell
// per column in every row, whatever the points of view hold.
TEST(ManuscriptHealthReport, PandocSeesIntactTables)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        GTEST_SKIP() << "pandoc is not installed (tools/deps.sh installs it): the report's tables were not checked";

    struct Case
    {
        const char *name;
        const char16_t *pointOfView;
        const char16_t *cellText; // the cell as pandoc renders it
    };
    // A carriage return with its line feed must become one space, not two, and a lone carriage
    // return one as well. Bars and backslashes must come out of pandoc exactly as they were typed.
    const Case cases[] = {
        { "BarAndLineFeed", u"Bob|Cat\nDog", u"Bob|Cat Dog" },
        { "CarriageReturns", u"a\r\nb\rc", u"a b c" },
        { "LeadingAndTrailingBars", u"|edge|", u"|edge|" },
        { "BackslashBeforeBar", u"a\\|b", u"a\\|b" },
        { "TrailingBackslash", u"end\\", u"end\\" },
    };
    for (const Case &c : cases) {
        Project project;
        buildReportProject(project, QString::fromUtf16(c.pointOfView));
        QProcess process;
        process.start(
            pandoc, { QStringLiteral("-f"), QStringLiteral("gfm"), QStringLiteral("-t"), QStringLiteral("html") });
        ASSERT_TRUE(process.waitForStarted()) << c.name;
        const QByteArray input = manuscriptHealthReport(project).toUtf8();
        ASSERT_EQ(process.write(input), input.size()) << c.name;
        // pandoc reads its input to the end, so without closing the channel it would keep waiting
        // and the next check would time out.
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60'000)) << c.name;
        ASSERT_EQ(process.exitCode(), 0) << c.name << process.readAllStandardError().toStdString();
        const QString html = QString::fromUtf8(process.readAllStandardOutput());

        // Overview, dialogue, readability, points of view, style, world.
        const std::vector<std::vector<int>> expected = {
            std::vector<int>(7, 2),
            std::vector<int>(3, 3),
            std::vector<int>(5, 2),
            std::vector<int>(4, 4),
            std::vector<int>(6, 2),
            std::vector<int>(5, 2),
        };
        // The expected vectors are rows by cells with the header included, so (7, 2) means seven
        // rows of two cells. Their round brackets matter, since braces would make a vector holding
        // the numbers 7 and 2.
        EXPECT_EQ(tableCellCounts(html), expected) << c.name << '\n' << html.toStdString();
        // The counts alone would not notice a changed name, so the cell itself is looked for too.
        const QString cell
            = QStringLiteral("<td>") + QString::fromUtf16(c.cellText).toHtmlEscaped() + QStringLiteral("</td>");
        EXPECT_TRUE(html.contains(cell)) << c.name << ": no cell " << cell.toStdString() << '\n' << html.toStdString();
    }
}

} // namespace
