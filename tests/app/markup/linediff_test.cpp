/*
 * Checks a line-by-line comparison of two texts and the counts drawn from it. diffLines gives
 * kept, removed and added lines in reading order; the tests print that list through render, count
 * it with summarizeDiff, or rebuild both texts from it. Lines are split at line feeds alone, so a
 * carriage return is part of its line.
 */
#include "app/markup/linediff.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

using namespace iw::app::markup;

namespace {

// A diff written compactly: one line per entry, prefixed with ' ', '+' or '-'.
QStringList render(const std::vector<DiffLine> &diff)
{
    QStringList out;
    for (const DiffLine &line : diff) {
        // An empty line prints as the bare mark, which is why a lone "+" or "-" appears in the
        // expected lists.
        const QChar mark = line.kind == DiffLineKind::Unchanged ? u' ' : line.kind == DiffLineKind::Added ? u'+' : u'-';
        out.append(mark + line.text);
    }
    return out;
}

// Numbering starts at 0 and no line feed follows the last line, so the text has exactly count
// lines.
QString numberedLines(const QString &prefix, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(prefix + QString::number(i));
    return lines.join(u'\n');
}

} // namespace

TEST(LineDiff, Cases)
{
    struct Case
    {
        const char *name;
        QString oldText;
        QString newText;
        QStringList expected;
    };
    // An empty text counts as one empty line, so going from nothing to x removes that line and
    // adds x. A final line feed likewise adds an empty last line. In the swap either a or b could
    // be kept; keeping b puts the removal first.
    const Case cases[] = {
        { "equal texts", QStringLiteral("a\nb\nc"), QStringLiteral("a\nb\nc"), { " a", " b", " c" } },
        { "one line replaced", QStringLiteral("a\nb\nc"), QStringLiteral("a\nx\nc"), { " a", "-b", "+x", " c" } },
        { "final line feed added", QStringLiteral("a"), QStringLiteral("a\n"), { " a", "+" } },
        { "empty old text", QString(), QStringLiteral("x"), { "-", "+x" } },
        { "swap: removal first at a tie", QStringLiteral("a\nb"), QStringLiteral("b\na"), { "-a", " b", "+a" } },
        { "carriage return makes a different line", QStringLiteral("a\r\nb"), QStringLiteral("a\nb"),
            { "-a\r", "+a", " b" } },
        { "case counts", QStringLiteral("Tale\nend"), QStringLiteral("tale\nend"), { "-Tale", "+tale", " end" } },
        { "insertion between kept lines", QStringLiteral("a\nc"), QStringLiteral("a\nb1\nb2\nc"),
            { " a", "+b1", "+b2", " c" } },
        { "all removed", QStringLiteral("a\nb"), QString(), { "-a", "-b", "+" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(render(diffLines(c.oldText, c.newText)), c.expected) << c.name;
}

TEST(LineDiff, SummaryCountsEachKind)
{
    const DiffSummary same = summarizeDiff(diffLines(QStringLiteral("a\nb\nc"), QStringLiteral("a\nb\nc")));
    EXPECT_EQ(same.added, 0);
    EXPECT_EQ(same.removed, 0);
    EXPECT_EQ(same.unchanged, 3);
    const DiffSummary changed = summarizeDiff(diffLines(QStringLiteral("a\nb\nc\nd"), QStringLiteral("a\nx\ny\nd")));
    EXPECT_EQ(changed.added, 2);
    EXPECT_EQ(changed.removed, 2);
    EXPECT_EQ(changed.unchanged, 2);
}

// The middle is "s" followed by n-1 old lines against n-1 new lines followed
// by "s": only the table finds that "s" is shared.
TEST(LineDiff, TableCutOff)
{
    // Both texts have n lines and differ at their first and last line, so no common start or end
    // shortens the work and the table would need n times n cells. The limit lies between the two
    // sizes; if it moves, these sizes must move with it.
    for (const int n : { 4000, 5000 }) {
        const QString oldText = QStringLiteral("s\n") + numberedLines(QStringLiteral("old "), n - 1);
        const QString newText = numberedLines(QStringLiteral("new "), n - 1) + QStringLiteral("\ns");
        const std::vector<DiffLine> diff = diffLines(oldText, newText);
        const DiffSummary summary = summarizeDiff(diff);
        if (n == 4000) {
            EXPECT_EQ(summary.unchanged, 1) << "16,000,000 cells: the table is used";
            EXPECT_EQ(summary.removed, n - 1);
        } else {
            EXPECT_EQ(summary.unchanged, 0) << "25,000,000 cells: no table";
            EXPECT_EQ(summary.removed, n);
            EXPECT_EQ(summary.added, n);
            // Without the table all n old lines come first, so index n holds the first added line.
            EXPECT_EQ(diff.front().kind, DiffLineKind::Removed);
            EXPECT_EQ(diff[n].kind, DiffLineKind::Added);
        }
    }
}

// Reading the diff back gives both texts, whatever the edits.
TEST(LineDiff, ReconstructsBothTexts)
{
    // The repeated blank lines allow more than one valid matching; this test accepts whichever is
    // chosen as long as both texts come back.
    const QString oldText = QStringLiteral("title\n\nfirst\nsecond\nthird\n\nend\n");
    const QString newText = QStringLiteral("Title\n\nfirst\nthird\nfourth\n\n\nend\n");
    QStringList oldLines;
    QStringList newLines;
    for (const DiffLine &line : diffLines(oldText, newText)) {
        // An unchanged line belongs to both texts, so it passes both conditions. The empty last
        // line is kept in the diff, and joining therefore restores the final line feed.
        if (line.kind != DiffLineKind::Added)
            oldLines.append(line.text);
        if (line.kind != DiffLineKind::Removed)
            newLines.append(line.text);
    }
    EXPECT_EQ(oldLines.join(u'\n'), oldText);
    EXPECT_EQ(newLines.join(u'\n'), newText);
}
