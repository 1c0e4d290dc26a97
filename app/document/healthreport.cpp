#include "app/document/healthreport.h"

#include "app/document/textstatistics.h"
#include "app/style/defaultrules.h"
#include "app/style/stylerule.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace iw::app::document {

namespace {

QString reportJoinedText(const std::vector<RenderedDocument> &documents)
{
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
    if (whole == 0)
        return QStringLiteral("0");
    return QString::number(static_cast<qint64>(std::round(static_cast<double>(part) * 100.0 / whole)));
}

QString reportFixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// A point of view as one table cell: a bar would end the cell and a line break
// the row. A backslash right before a bar is escaped as well, or it would
// escape the bar's own backslash and let the bar split the cell after all.
QString reportPointOfViewCell(const QString &pointOfView)
{
    if (pointOfView.isEmpty())
        return QStringLiteral("(unassigned)");
    QString cell;
    cell.reserve(pointOfView.size() + 8);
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

QString reportRow(std::initializer_list<QString> cells)
{
    QString row = QStringLiteral("|");
    for (const QString &cell : cells)
        row += u' ' + cell + QLatin1String(" |");
    return row;
}

} // namespace

QString styleCategoryLabel(int kind)
{
    switch (kind) {
    case style::LongSentence:
        return QStringLiteral("Hard-to-read sentences");
    case style::PassiveVoice:
        return QStringLiteral("Passive voice");
    case style::CrutchWord:
        return QStringLiteral("Crutch words");
    case style::RepeatedWord:
        return QStringLiteral("Repeated words");
    case style::Wordiness:
        return QStringLiteral("Wordy phrases");
    case style::Adverb:
        return QStringLiteral("Weak adverbs");
    case style::Cliche:
        return QStringLiteral("Clichés");
    default:
        return QStringLiteral("Other");
    }
}

QString manuscriptRenderedText(const core::project::Project &project)
{
    return reportJoinedText(renderDocuments(project));
}

QString manuscriptHealthReport(const core::project::Project &project)
{
    // Every figure is taken from one rendering of each document.
    const std::vector<RenderedDocument> documents = renderDocuments(project);
    const ProseStatistics prose = proseStatistics(documents);
    const ReadabilityStatistics readability = readabilityStatistics(documents);
    const std::vector<PointOfViewTally> pointsOfView = pointOfViewBalance(documents);
    const WorldCoverage world = worldCoverage(project);
    // Only the number of issues of each kind is shown: they are counted, not built.
    const std::map<int, qint64> issuesByKind
        = style::countStyleIssues(style::defaultStyleRules(), reportJoinedText(documents));

    const auto number = [](qint64 value) { return QString::number(value); };
    QStringList lines;
    lines << QStringLiteral("# Manuscript Health Report") << QString();

    lines << QStringLiteral("## Overview") << QString() << QStringLiteral("| Metric | Value |")
          << QStringLiteral("| --- | --- |");
    lines << reportRow({ QStringLiteral("Documents"), number(prose.documents) })
          << reportRow({ QStringLiteral("Total words"), number(prose.words) })
          << reportRow({ QStringLiteral("Total characters"), number(prose.characters) })
          << reportRow({ QStringLiteral("Average words per document"), number(prose.averageWords) })
          << reportRow({ QStringLiteral("Longest document"), number(prose.longestDocument) + QLatin1String(" words") })
          << reportRow(
                 { QStringLiteral("Shortest document"), number(prose.shortestDocument) + QLatin1String(" words") })
          << QString();

    const qint64 spoken = qint64(prose.dialogueWords) + prose.narrationWords;
    lines << QStringLiteral("## Dialogue and narration") << QString() << QStringLiteral("| Measure | Words | Share |")
          << QStringLiteral("| --- | --- | --- |");
    lines << reportRow(
        { QStringLiteral("Dialogue"), number(prose.dialogueWords), reportShare(prose.dialogueWords, spoken) + u'%' })
          << reportRow({ QStringLiteral("Narration"), number(prose.narrationWords),
                 reportShare(prose.narrationWords, spoken) + u'%' })
          << QString();

    lines << QStringLiteral("## Readability") << QString() << QStringLiteral("| Metric | Value |")
          << QStringLiteral("| --- | --- |");
    lines << reportRow({ QStringLiteral("Flesch Reading Ease"),
        reportFixed(readability.fleschReadingEase, 1) + QLatin1String(" (higher is easier)") })
          << reportRow({ QStringLiteral("Flesch\u2013Kincaid Grade"), reportFixed(readability.fleschKincaidGrade, 1) })
          << reportRow({ QStringLiteral("Average words per sentence"), reportFixed(readability.wordsPerSentence, 1) })
          << reportRow({ QStringLiteral("Average syllables per word"), reportFixed(readability.syllablesPerWord, 2) })
          << QString();

    if (!pointsOfView.empty()) {
        qint64 allWords = 0;
        for (const PointOfViewTally &tally : pointsOfView)
            allWords += tally.words;
        lines << QStringLiteral("## Point-of-view balance") << QString()
              << QStringLiteral("| Point of view | Words | Scenes | Share |")
              << QStringLiteral("| --- | --- | --- | --- |");
        for (const PointOfViewTally &tally : pointsOfView)
            lines << reportRow({ reportPointOfViewCell(tally.pointOfView), number(tally.words), number(tally.documents),
                reportShare(tally.words, allWords) + u'%' });
        lines << QString();
    }

    lines << QStringLiteral("## Writing style") << QString();
    if (issuesByKind.empty()) {
        lines << QStringLiteral("No style issues flagged.");
    } else {
        qint64 total = 0;
        for (const auto &[kind, count] : issuesByKind)
            total += count;
        std::vector<std::pair<int, qint64>> rows(issuesByKind.begin(), issuesByKind.end());
        // The map gave kind order; a stable sort keeps it among equal counts.
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        lines << QStringLiteral("| Category | Issues |") << QStringLiteral("| --- | --- |");
        for (const auto &[kind, count] : rows)
            lines << reportRow({ styleCategoryLabel(kind), number(count) });
        lines << reportRow({ QStringLiteral("**Total**"), number(total) });
    }
    lines << QString();

    lines << QStringLiteral("## World coverage") << QString() << QStringLiteral("| Metric | Value |")
          << QStringLiteral("| --- | --- |");
    lines << reportRow({ QStringLiteral("Entities"), number(world.entities) })
          << reportRow({ QStringLiteral("Under-developed entities"), number(world.underDevelopedEntities) })
          << reportRow({ QStringLiteral("Timelines"), number(world.timelines) })
          << reportRow({ QStringLiteral("Timeline events"), number(world.timelineEvents) });

    return lines.join(u'\n') + u'\n';
}

} // namespace iw::app::document
