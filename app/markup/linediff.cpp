/*
 * Works out which lines two texts share and which belong to one of them, then counts the result.
 * diffLines peels off the equal lines at both ends, so that the quadratic table is needed for the
 * changed middle only. It emits lines in reading order as it goes: common start, middle, common
 * end. The middle takes a different path when it is too large for the table or when one side of it
 * is empty. summarizeDiff tallies the finished list and needs nothing else.
 */
#include "app/markup/linediff.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <cstdint>

namespace iw::app::markup {

namespace {

// Table cells take two bytes, so a middle at this limit needs about 32 MB.
constexpr qsizetype kMaxTableCells = 16'000'000;

} // namespace

std::vector<DiffLine> diffLines(const QString &oldText, const QString &newText)
{
    const QStringList oldLines = oldText.split(u'\n');
    const QStringList newLines = newText.split(u'\n');
    const qsizetype oldCount = oldLines.size();
    const qsizetype newCount = newLines.size();

    std::vector<DiffLine> result;
    result.reserve(static_cast<size_t>(oldCount + newCount));

    qsizetype prefix = 0;
    while (prefix < oldCount && prefix < newCount && oldLines[prefix] == newLines[prefix]) {
        result.push_back({ DiffLineKind::Unchanged, oldLines[prefix] });
        ++prefix;
    }
    qsizetype suffix = 0;
    // Taking the prefix off the limit keeps a line from being counted at both ends. With old "a"
    // and new "a", "a" the prefix is 1 and the limit 0, so the second "a" comes out as Added.
    while (suffix < std::min(oldCount, newCount) - prefix
        && oldLines[oldCount - 1 - suffix] == newLines[newCount - 1 - suffix])
        ++suffix;

    const qsizetype m = oldCount - prefix - suffix;
    const qsizetype n = newCount - prefix - suffix;
    auto oldLine = [&](qsizetype i) -> const QString & { return oldLines[prefix + i]; };
    auto newLine = [&](qsizetype j) -> const QString & { return newLines[prefix + j]; };

    // Dividing avoids forming the product m * n, and m > 0 guards the division. With m = 5,000 the
    // quotient is 3,200, so 3,201 new lines skip the table.
    if (m > 0 && n > kMaxTableCells / m) {
        for (qsizetype i = 0; i < m; ++i)
            result.push_back({ DiffLineKind::Removed, oldLine(i) });
        for (qsizetype j = 0; j < n; ++j)
            result.push_back({ DiffLineKind::Added, newLine(j) });
    } else if (m > 0 && n > 0) {
        // Lines become small numbers first, so that filling the table compares
        // integers rather than strings.
        QHash<QString, int> ids;
        // Both texts share one map, so equal lines get equal numbers on either side. Numbers count
        // up from 0 in order of first appearance.
        auto idOf = [&ids](const QString &line) {
            auto it = ids.constFind(line);
            if (it == ids.constEnd())
                it = ids.insert(line, static_cast<int>(ids.size()));
            return *it;
        };
        std::vector<int> a(static_cast<size_t>(m));
        std::vector<int> b(static_cast<size_t>(n));
        for (qsizetype i = 0; i < m; ++i)
            a[i] = idOf(oldLine(i));
        for (qsizetype j = 0; j < n; ++j)
            b[j] = idOf(newLine(j));

        // With m × n within the cut-off, the shorter side has at most 4,000
        // lines, so every subsequence length fits in 16 bits.
        const qsizetype width = n + 1;
        std::vector<std::uint16_t> table(static_cast<size_t>((m + 1) * width), 0);
        auto at = [&](qsizetype i, qsizetype j) -> std::uint16_t & { return table[i * width + j]; };
        // A cell holds the length of the longest common subsequence of a from i on and b from j
        // on. It reads the cells below and to the right, hence the backward loops; the extra last
        // row and column stay 0 as the base.
        for (qsizetype i = m - 1; i >= 0; --i)
            for (qsizetype j = n - 1; j >= 0; --j)
                at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));

        qsizetype i = 0;
        qsizetype j = 0;
        // The walk goes forward and drops the line whose removal keeps the longer subsequence. Old
        // "x" against new "y" ties at 0, giving Removed "x", then Added "y".
        while (i < m && j < n) {
            if (a[i] == b[j]) {
                result.push_back({ DiffLineKind::Unchanged, oldLine(i) });
                ++i;
                ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                // At a tie the removal comes first.
                result.push_back({ DiffLineKind::Removed, oldLine(i) });
                ++i;
            } else {
                result.push_back({ DiffLineKind::Added, newLine(j) });
                ++j;
            }
        }
        // One side is used up here, so at most one of these two loops still has lines to emit.
        for (; i < m; ++i)
            result.push_back({ DiffLineKind::Removed, oldLine(i) });
        for (; j < n; ++j)
            result.push_back({ DiffLineKind::Added, newLine(j) });
    } else {
        // At least one side of the middle is empty, so this is a pure insertion, a pure removal or
        // nothing.
        for (qsizetype i = 0; i < m; ++i)
            result.push_back({ DiffLineKind::Removed, oldLine(i) });
        for (qsizetype j = 0; j < n; ++j)
            result.push_back({ DiffLineKind::Added, newLine(j) });
    }

    for (qsizetype k = oldCount - suffix; k < oldCount; ++k)
        result.push_back({ DiffLineKind::Unchanged, oldLines[k] });
    return result;
}

// Unchanged lines are counted once, so for a list from diffLines unchanged + removed is the old
// line count and unchanged + added the new one.
DiffSummary summarizeDiff(const std::vector<DiffLine> &diff)
{
    DiffSummary summary;
    for (const DiffLine &line : diff) {
        switch (line.kind) {
        case DiffLineKind::Unchanged:
            ++summary.unchanged;
            break;
        case DiffLineKind::Added:
            ++summary.added;
            break;
        case DiffLineKind::Removed:
            ++summary.removed;
            break;
        }
    }
    return summary;
}

} // namespace iw::app::markup
