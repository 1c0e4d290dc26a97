#include "app/style/suppressions.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace iw::app::style {

std::vector<StyleIssue> issuesAt(const std::vector<StyleIssue> &issues, qsizetype position)
{
    std::vector<StyleIssue> result;
    for (const StyleIssue &issue : issues) {
        if (issue.start <= position && position < issue.start + issue.length)
            result.push_back(issue);
    }
    std::stable_sort(
        result.begin(), result.end(), [](const StyleIssue &a, const StyleIssue &b) { return a.length < b.length; });
    return result;
}

void StyleSuppressions::suppressKind(int kind)
{
    kinds.insert(kind);
}

void StyleSuppressions::suppressWord(int kind, QString word)
{
    word = word.trimmed().toLower();
    if (!word.isEmpty())
        words.emplace(kind, std::move(word));
}

void StyleSuppressions::clear()
{
    kinds.clear();
    words.clear();
}

bool StyleSuppressions::isSuppressed(const StyleIssue &issue, QStringView text) const
{
    if (kinds.count(issue.kind) != 0)
        return true;
    // The flagged range clipped to the text; nothing when they do not meet.
    const qsizetype start = std::clamp<qsizetype>(issue.start, 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(issue.start + std::max<qsizetype>(issue.length, 0), start, text.size());
    const QStringView flagged = text.mid(start, end - start);
    const QString word = flagged.trimmed().toString().toLower();
    return !word.isEmpty() && words.count({ issue.kind, word }) != 0;
}

StyleSuppressions parseStyleSuppressions(QStringView text)
{
    StyleSuppressions result;
    for (const QStringView line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            if (const std::optional<int> kind = parseStyleKindName(line.trimmed()))
                result.suppressKind(*kind);
            continue;
        }
        if (const std::optional<int> kind = parseStyleKindName(line.left(tab).trimmed()))
            result.suppressWord(*kind, line.mid(tab + 1).toString());
    }
    return result;
}

QString serializeStyleSuppressions(const StyleSuppressions &suppressions)
{
    QStringList lines;
    for (const int kind : suppressions.kinds)
        lines.append(styleKindName(kind));
    for (const auto &[kind, word] : suppressions.words)
        lines.append(styleKindName(kind) + u'\t' + word);
    return lines.join(u'\n');
}

} // namespace iw::app::style
