/*
 * Builds a Markdown report on the whole manuscript from statistics computed elsewhere. The
 * documents are rendered once, the prose, readability, point-of-view and style figures are taken
 * from that rendering, and the world figures come from the project itself. The report grows as a
 * list of lines, section by section, with small helpers formatting shares, decimals and table
 * rows, and is joined at the end. The point-of-view section is dropped when it has no rows, and
 * the style section shows a sentence instead of a table when nothing was counted.
 */
#include "app/document/healthreport.h"

#include "app/document/textstatistics.h"
#include "app/style/defaultrules.h"
#include "app/style/stylerule.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace iw::app::document {

namespace {

// Puts the documents' texts together in order, with a blank line between them, so that the last
// paragraph of one does not run into the first of the next.
QString reportJoinedText(const std::vector<RenderedDocument> &documents)
{
    // Counts a separator for every document, one more than is used, so appending never has to
    // reallocate: texts of 10 and 5 units reserve 19 and fill 17.
    qsizetype size = 0;
    for (const RenderedDocument &rendered : documents)
        size += rendered.text.size() + 2;
    QString joined;
    joined.reserve(size);
    for (size_t i = 0; i < documents.size(); ++i) {
        if (i > 0)
            joined += QLatin1String("\n\n");
        joined += documents[i].text;
    }
    return joined;
}

// A whole percentage, halves away from zero; 0 of nothing is 0.
QString reportShare(qint64 part, qint64 whole)
{
    // Without this an empty manuscript would divide 0 by 0, and the NaN has no defined integer
    // value to be cast to.
    if (whole == 0)
        return QStringLiteral("0");
    // 1 of 8 is 12.5 and gives 13. Each share is rounded by itself, so a column need not add up to
    // 100: 1 and 7 of 8 give 13 and 88.
    return QString::number(static_cast<qint64>(std::round(static_cast<double>(part) * 100.0 / whole)));
}

// Format 'f' never switches to an exponent and keeps trailing zeros: 1.4 with two decimals gives
// 1.40.
QString reportFixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// A point of view as one table cell: a bar would end the cell and a line break
// the row. A backslash right before a bar is escaped as well, or it would
// escape the bar's own backslash and let the bar split the cell after all.
QString reportPointOfViewCell(const QString &pointOfView)
{
    // An empty name stands for scenes without a point of view; the label keeps their row from
    // starting with a blank cell.
    if (pointOfView.isEmpty())
        return QCoreApplication::translate("HealthReport", "(unassigned)");
    QString cell;
    cell.reserve(pointOfView.size() + 8);
    // Works unit by unit with one unit of lookahead. For a, backslash, bar, b the cell becomes a,
    // three backslashes, bar, b: two from the backslash and one from the bar. A backslash before
    // anything else is copied as it is, and a CR LF pair becomes two spaces.
    for (qsizetype i = 0; i < pointOfView.size(); ++i) {
        const QChar c = pointOfView[i];
        if (c == u'|')
            cell += QLatin1String("\\|");
        else if (c == u'\r' || c == u'\n')
            cell += u' ';
        else if (c == u'\\' && i + 1 < pointOfView.size() && pointOfView[i + 1] == u'|')
            cell += QLatin1String("\\\\");
        else
            cell += c;
    }
    return cell;
}

// Each cell brings its own closing bar, so cells a and b give "| a | b |". Cells are inserted
// unescaped: free text has to go through reportPointOfViewCell first, while labels and numbers can
// be passed directly.
QString reportRow(std::initializer_list<QString> cells)
{
    QString row = QStringLiteral("|");
    for (const QString &cell : cells)
        row += u' ' + cell + QLatin1String(" |");
    return row;
}

} // namespace

// Takes an int because the issue counts are keyed by int. Every label is a literal inside its own
// translate call, since Qt's lupdate collects only literals.
QString styleCategoryLabel(int kind)
{
    switch (kind) {
    case style::LongSentence:
        return QCoreApplication::translate("HealthReport", "Hard-to-read sentences");
    case style::PassiveVoice:
        return QCoreApplication::translate("HealthReport", "Passive voice");
    case style::CrutchWord:
        return QCoreApplication::translate("HealthReport", "Crutch words");
    case style::RepeatedWord:
        return QCoreApplication::translate("HealthReport", "Repeated words");
    case style::Wordiness:
        return QCoreApplication::translate("HealthReport", "Wordy phrases");
    case style::Adverb:
        return QCoreApplication::translate("HealthReport", "Weak adverbs");
    case style::Cliche:
        return QCoreApplication::translate("HealthReport", "Clichés");
    // A kind without a case here still gets a label, so its count shows up in the table and not
    // only in the total.
    default:
        return QCoreApplication::translate("HealthReport", "Other");
    }
}

// Joined the same way as the text in which the report counts style issues.
QString manuscriptRenderedText(const core::project::Project &project)
{
    return reportJoinedText(renderDocuments(project));
}

QString manuscriptHealthReport(const core::project::Project &project)
{
    // Every figure is taken from one rendering of each document.
    const std::vector<RenderedDocument> documents = renderDocuments(project);
    // These three read the same rendered documents, so their figures describe the same state of
    // the manuscript.
    const ProseStatistics prose = proseStatistics(documents);
    const ReadabilityStatistics readability = readabilityStatistics(documents);
    const std::vector<PointOfViewTally> pointsOfView = pointOfViewBalance(documents);
    const WorldCoverage world = worldCoverage(project);
    // Only the number of issues of each kind is shown: they are counted, not built.
    const std::map<int, qint64> issuesByKind
        = style::countStyleIssues(style::defaultStyleRules(), reportJoinedText(documents));

    // Plain digits without group separators in any locale. Narrower integer counts widen to qint64
    // on the way in.
    const auto number = [](qint64 value) { return QString::number(value); };
    QStringList lines;
    lines << QStringLiteral("# ") + QCoreApplication::translate("HealthReport", "Manuscript Health Report")
          << QString();

    // The row of dashes after the header row is what makes Markdown read the lines as a table; it
    // needs as many cells as the header. The empty strings become blank lines between blocks.
    lines << QStringLiteral("## ") + QCoreApplication::translate("HealthReport", "Overview") << QString()
          << reportRow({ QCoreApplication::translate("HealthReport", "Metric"),
                 QCoreApplication::translate("HealthReport", "Value") })
          << reportRow({ QStringLiteral("---"), QStringLiteral("---") });
    lines << reportRow({ QCoreApplication::translate("HealthReport", "Documents"), number(prose.documents) })
          << reportRow({ QCoreApplication::translate("HealthReport", "Total words"), number(prose.words) })
          << reportRow({ QCoreApplication::translate("HealthReport", "Total characters"), number(prose.characters) })
          << reportRow({ QCoreApplication::translate("HealthReport", "Average words per document"),
                 number(prose.averageWords) })
          << reportRow({ QCoreApplication::translate("HealthReport", "Longest document"),
                 QCoreApplication::translate("HealthReport", "%1 words").arg(prose.longestDocument) })
          << reportRow({ QCoreApplication::translate("HealthReport", "Shortest document"),
                 QCoreApplication::translate("HealthReport", "%1 words").arg(prose.shortestDocument) })
          << QString();

    // Widened before adding, so the sum is taken in 64 bits. It is the whole for both shares
    // below, and when it is 0 both read 0%.
    const qint64 spoken = qint64(prose.dialogueWords) + prose.narrationWords;
    lines << QStringLiteral("## ") + QCoreApplication::translate("HealthReport", "Dialogue and narration") << QString()
          << reportRow({ QCoreApplication::translate("HealthReport", "Measure"),
                 QCoreApplication::translate("HealthReport", "Words"),
                 QCoreApplication::translate("HealthReport", "Share") })
          << reportRow({ QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("---") });
    lines << reportRow({ QCoreApplication::translate("HealthReport", "Dialogue"), number(prose.dialogueWords),
        reportShare(prose.dialogueWords, spoken) + u'%' })
          << reportRow({ QCoreApplication::translate("HealthReport", "Narration"), number(prose.narrationWords),
                 reportShare(prose.narrationWords, spoken) + u'%' })
          << QString();

    lines << QStringLiteral("## ") + QCoreApplication::translate("HealthReport", "Readability") << QString()
          << reportRow({ QCoreApplication::translate("HealthReport", "Metric"),
                 QCoreApplication::translate("HealthReport", "Value") })
          << reportRow({ QStringLiteral("---"), QStringLiteral("---") });
    lines << reportRow({ QCoreApplication::translate("HealthReport", "Flesch Reading Ease"),
        QCoreApplication::translate("HealthReport", "%1 (higher is easier)")
            .arg(reportFixed(readability.fleschReadingEase, 1)) })
          << reportRow({ QCoreApplication::translate("HealthReport", "Flesch–Kincaid Grade"),
                 reportFixed(readability.fleschKincaidGrade, 1) })
          << reportRow({ QCoreApplication::translate("HealthReport", "Average words per sentence"),
                 reportFixed(readability.wordsPerSentence, 1) })
          << reportRow({ QCoreApplication::translate("HealthReport", "Average syllables per word"),
                 reportFixed(readability.syllablesPerWord, 2) })
          << QString();

    if (!pointsOfView.empty()) {
        // The shares are measured against the words of the listed tallies, not against the total
        // in the first section, so the rows describe a whole of their own.
        qint64 allWords = 0;
        for (const PointOfViewTally &tally : pointsOfView)
            allWords += tally.words;
        lines << QStringLiteral("## ") + QCoreApplication::translate("HealthReport", "Point-of-view balance")
              << QString()
              << reportRow({ QCoreApplication::translate("HealthReport", "Point of view"),
                     QCoreApplication::translate("HealthReport", "Words"),
                     QCoreApplication::translate("HealthReport", "Scenes"),
                     QCoreApplication::translate("HealthReport", "Share") })
              << reportRow(
                     { QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("---") });
        for (const PointOfViewTally &tally : pointsOfView)
            lines << reportRow({ reportPointOfViewCell(tally.pointOfView), number(tally.words), number(tally.documents),
                reportShare(tally.words, allWords) + u'%' });
        lines << QString();
    }

    lines << QStringLiteral("## ") + QCoreApplication::translate("HealthReport", "Writing style") << QString();
    // Tests for entries in the map, not for a sum of zero.
    if (issuesByKind.empty()) {
        lines << QCoreApplication::translate("HealthReport", "No style issues flagged.");
    } else {
        qint64 total = 0;
        for (const auto &[kind, count] : issuesByKind)
            total += count;
        // Copied into a vector because a map is ordered by its key and cannot be sorted by count.
        // Kinds 1, 2 and 3 with counts 5, 9 and 5 come out as 2, 1, 3.
        std::vector<std::pair<int, qint64>> rows(issuesByKind.begin(), issuesByKind.end());
        // The map gave kind order; a stable sort keeps it among equal counts.
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        lines << reportRow({ QCoreApplication::translate("HealthReport", "Category"),
            QCoreApplication::translate("HealthReport", "Issues") })
              << reportRow({ QStringLiteral("---"), QStringLiteral("---") });
        for (const auto &[kind, count] : rows)
            lines << reportRow({ styleCategoryLabel(kind), number(count) });
        // The sum over all kinds, including those labelled as other, so it matches the rows above
        // it.
        lines << reportRow(
            { QStringLiteral("**") + QCoreApplication::translate("HealthReport", "Total") + QStringLiteral("**"),
                number(total) });
    }
    // Shared by both branches: the sentence and the table alike need a blank line before the next
    // heading.
    lines << QString();

    lines << QStringLiteral("## ") + QCoreApplication::translate("HealthReport", "World coverage") << QString()
          << reportRow({ QCoreApplication::translate("HealthReport", "Metric"),
                 QCoreApplication::translate("HealthReport", "Value") })
          << reportRow({ QStringLiteral("---"), QStringLiteral("---") });
    lines << reportRow({ QCoreApplication::translate("HealthReport", "Entities"), number(world.entities) })
          << reportRow({ QCoreApplication::translate("HealthReport", "Under-developed entities"),
                 number(world.underDevelopedEntities) })
          << reportRow({ QCoreApplication::translate("HealthReport", "Timelines"), number(world.timelines) })
          << reportRow(
                 { QCoreApplication::translate("HealthReport", "Timeline events"), number(world.timelineEvents) });

    // join puts line breaks only between lines, so the last table row gets its own here.
    return lines.join(u'\n') + u'\n';
}

} // namespace iw::app::document
