#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::app::markup {

enum class DiffLineKind {
    Unchanged = 0,
    Added = 1, // only in the new text
    Removed = 2, // only in the old text
};

struct DiffLine
{
    DiffLineKind kind = DiffLineKind::Unchanged;
    // The line without its line feed; an unchanged line holds the old text's copy.
    QString text;
};

struct DiffSummary
{
    int added = 0;
    int removed = 0;
    int unchanged = 0;
};

// Compares two texts line by line (split at every line feed, empty parts kept,
// lines compared exactly) and returns every line of both in reading order: the
// Unchanged and Removed lines give the old text, the Unchanged and Added lines
// the new one. The alignment is a longest common subsequence of the lines that
// differ between the common prefix and suffix; when that middle would need a
// table of more than 16,000,000 cells, all its old lines are given as Removed,
// then all its new lines as Added. Pure function, safe on any thread.
std::vector<DiffLine> diffLines(const QString &oldText, const QString &newText);

DiffSummary summarizeDiff(const std::vector<DiffLine> &diff);

} // namespace iw::app::markup
