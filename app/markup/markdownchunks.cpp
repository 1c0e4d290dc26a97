/*
 * Cuts Markdown into chunks at blank lines, and writes an edited text over a stored one so that
 * chunks the editor left alone keep their stored bytes. A merge splits both texts, flattens the
 * editor's forms of the stored chunks into one list of pieces and aligns that list with the edited
 * chunks. The alignment decides which stored chunks are kept; a list of items pointing into either
 * text is then joined with separators. At the end the result is split once more, to check that its
 * forms still match its chunks.
 */
#include "app/markup/markdownchunks.h"

#include <algorithm>
#include <cstdint>

namespace iw::app::markup {

namespace {

// The fence a line opens or closes ("```" or "~~~"), or an empty view.
QStringView fenceOf(QStringView trimmed)
{
    // Only the first three characters count, so "```cpp" and "```" give the same fence and compare
    // equal when splitMarkdownChunks looks for the closing line.
    if (trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~"))
        return trimmed.first(3);
    return {};
}

enum class StepKind {
    Equal,
    Insert, // only in the edited chunks
    Delete, // only in the stored pieces
};

struct Step
{
    StepKind kind;
    // Index into the pieces, -1 for an Insert; chunk below is -1 for a Delete.
    int piece = -1;
    int chunk = -1;
};

// A longest common subsequence of the pieces and the edited chunks, after
// their common start and end; a middle too large for the table is taken as
// changed whole.
std::vector<Step> alignPieces(const QStringList &pieces, const QStringList &chunks)
{
    // Bounds time and memory: a middle of 1999 by 1999 needs 2000 * 2000 = 4,000,000 cells and
    // still fits, one more row does not. The product is taken in 64 bits because it could overflow
    // an int.
    constexpr std::int64_t kMaxCells = 4'000'000;
    const int m = int(pieces.size());
    const int n = int(chunks.size());
    int prefix = 0;
    while (prefix < m && prefix < n && pieces.at(prefix) == chunks.at(prefix))
        ++prefix;
    int suffix = 0;
    // The suffix may not reach back into the prefix, or an entry would be used twice: for pieces
    // [a, a] and chunks [a] the prefix is 1 and the suffix must stay 0.
    while (suffix < m - prefix && suffix < n - prefix && pieces.at(m - 1 - suffix) == chunks.at(n - 1 - suffix))
        ++suffix;
    std::vector<Step> steps;
    steps.reserve(std::size_t(m + n));
    for (int i = 0; i < prefix; ++i)
        steps.push_back({ StepKind::Equal, i, i });
    const int rows = m - prefix - suffix;
    const int columns = n - prefix - suffix;
    if (std::int64_t(rows + 1) * (columns + 1) > kMaxCells) {
        for (int i = 0; i < rows; ++i)
            steps.push_back({ StepKind::Delete, prefix + i, -1 });
        for (int j = 0; j < columns; ++j)
            steps.push_back({ StepKind::Insert, -1, prefix + j });
    } else {
        // lengths[i][j]: the common subsequence of pieces from i and chunks
        // from j (both counted from the middle's start).
        std::vector<std::uint32_t> lengths(std::size_t(rows + 1) * (columns + 1), 0);
        const auto at = [&](int i, int j) -> std::uint32_t & { return lengths[std::size_t(i) * (columns + 1) + j]; };
        // Filled from the end because each cell reads the row below and the column to the right;
        // the extra last row and column stay zero and stop the recursion.
        for (int i = rows - 1; i >= 0; --i) {
            for (int j = columns - 1; j >= 0; --j) {
                at(i, j) = pieces.at(prefix + i) == chunks.at(prefix + j) ? at(i + 1, j + 1) + 1
                                                                          : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
        int i = 0;
        int j = 0;
        while (i < rows || j < columns) {
            // Follows the table from the start. On a tie the insertion goes first, so pieces [a]
            // against chunks [b] give Insert b, then Delete a. The bounds are tested before the
            // table is read, as one side may already be used up.
            if (i < rows && j < columns && pieces.at(prefix + i) == chunks.at(prefix + j)) {
                steps.push_back({ StepKind::Equal, prefix + i, prefix + j });
                ++i;
                ++j;
            } else if (j < columns && (i == rows || at(i, j + 1) >= at(i + 1, j))) {
                steps.push_back({ StepKind::Insert, -1, prefix + j });
                ++j;
            } else {
                steps.push_back({ StepKind::Delete, prefix + i, -1 });
                ++i;
            }
        }
    }
    for (int k = 0; k < suffix; ++k)
        steps.push_back({ StepKind::Equal, m - suffix + k, n - suffix + k });
    return steps;
}

} // namespace

MarkdownChunks splitMarkdownChunks(const QString &markdown)
{
    MarkdownChunks split;
    const qsizetype size = markdown.size();
    qsizetype separatorStart = 0;
    // Start of the chunk being read, or -1 between chunks. It is never -1 while a fence is open,
    // since blank lines inside a fence do not end the chunk.
    qsizetype chunkStart = -1;
    qsizetype contentEnd = 0;
    QStringView openFence;
    qsizetype lineStart = 0;
    for (;;) {
        qsizetype lineEnd = markdown.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = size;
        const QStringView trimmed = QStringView(markdown).sliced(lineStart, lineEnd - lineStart).trimmed();
        if (!openFence.isEmpty() || !trimmed.isEmpty()) {
            if (chunkStart < 0) {
                split.separators.append(markdown.sliced(separatorStart, lineStart - separatorStart));
                chunkStart = lineStart;
            }
            // The line feed is left out, so it falls to the following separator: "a\n\nb" gives
            // the chunks "a" and "b" with the separators "", "\n\n" and "".
            contentEnd = lineEnd;
            const QStringView fence = fenceOf(trimmed);
            if (openFence.isEmpty())
                openFence = fence;
            else if (fence == openFence)
                openFence = {};
        } else if (chunkStart >= 0) {
            split.chunks.append(markdown.sliced(chunkStart, contentEnd - chunkStart));
            chunkStart = -1;
            separatorStart = contentEnd;
        }
        if (lineEnd == size)
            break;
        lineStart = lineEnd + 1;
    }
    if (chunkStart >= 0) {
        split.chunks.append(markdown.sliced(chunkStart, contentEnd - chunkStart));
        separatorStart = contentEnd;
    }
    // Appended even when empty, which keeps the separators one ahead of the chunks.
    split.separators.append(markdown.sliced(separatorStart));
    return split;
}

ChunkMerge mergeEditedChunks(const QString &stored, const std::vector<QStringList> &canonical, const QString &edited)
{
    const MarkdownChunks from = splitMarkdownChunks(stored);
    const MarkdownChunks to = splitMarkdownChunks(edited);
    ChunkMerge merged;
    const int storedCount = int(from.chunks.size());
    // Without one form per stored chunk nothing can be aligned, so the edited text is taken whole
    // and each chunk serves as its own form. Returning here for an edited text without chunks also
    // ensures that the item list below is not empty.
    if (std::size_t(storedCount) != canonical.size() || to.chunks.isEmpty()) {
        merged.text = edited;
        for (const QString &chunk : to.chunks)
            merged.canonical.push_back({ chunk });
        return merged;
    }

    // The editor's form of every stored chunk, piece by piece, and the
    // stored chunk each piece belongs to.
    QStringList pieces;
    std::vector<int> owner;
    std::vector<int> firstPiece(std::size_t(storedCount), -1);
    for (int i = 0; i < storedCount; ++i) {
        firstPiece[std::size_t(i)] = int(pieces.size());
        for (const QString &piece : canonical[std::size_t(i)]) {
            pieces.append(piece);
            owner.push_back(i);
        }
    }
    // A chunk the editor drops (a comment, say) goes with the next chunk that
    // it writes, or the last one at the end of the text: kept or rewritten
    // with it.
    std::vector<int> group(std::size_t(storedCount), -1);
    int next = -1;
    // With the forms [x], [], [y] the groups become 0, 2, 2; with [x], [] the second pass gives 0,
    // 0. If every form is empty, the groups stay -1.
    for (int i = storedCount - 1; i >= 0; --i) {
        if (!canonical[std::size_t(i)].isEmpty())
            next = i;
        group[std::size_t(i)] = next;
    }
    int previous = -1;
    for (int i = 0; i < storedCount; ++i) {
        if (!canonical[std::size_t(i)].isEmpty())
            previous = i;
        else if (group[std::size_t(i)] < 0)
            group[std::size_t(i)] = previous;
    }

    const std::vector<Step> steps = alignPieces(pieces, to.chunks);
    // A stored chunk is kept when all its pieces stand, one after another,
    // unchanged in the edited text.
    std::vector<int> equalPieces(std::size_t(storedCount), 0);
    std::vector<int> firstStep(std::size_t(storedCount), -1);
    std::vector<int> lastStep(std::size_t(storedCount), -1);
    for (int k = 0; k < int(steps.size()); ++k) {
        if (steps[std::size_t(k)].piece < 0)
            continue;
        const auto i = std::size_t(owner[std::size_t(steps[std::size_t(k)].piece)]);
        if (firstStep[i] < 0)
            firstStep[i] = k;
        lastStep[i] = k;
        if (steps[std::size_t(k)].kind == StepKind::Equal)
            ++equalPieces[i];
    }
    std::vector<bool> kept(std::size_t(storedCount), false);
    for (std::size_t i = 0; i < std::size_t(storedCount); ++i) {
        const int count = int(canonical[i].size());
        // The span test catches text inserted inside a chunk: two equal pieces at steps 4 and 6
        // span 6 - 4 + 1 = 3 steps, not 2, so that chunk is not kept.
        kept[i] = count > 0 && equalPieces[i] == count && lastStep[i] - firstStep[i] + 1 == count;
    }

    struct Item
    {
        bool stored;
        int index;
    };
    // The output in order; index counts in the stored chunks when stored is true, otherwise in the
    // edited ones.
    std::vector<Item> items;
    for (const Step &step : steps) {
        if (step.kind == StepKind::Delete)
            continue;
        if (step.kind == StepKind::Equal) {
            const int i = owner[std::size_t(step.piece)];
            if (kept[std::size_t(i)]) {
                // A kept chunk is written once, at its first piece, together with the dropped
                // chunks of its group in stored order. Its other pieces add nothing.
                if (step.piece == firstPiece[std::size_t(i)]) {
                    for (int c = 0; c < storedCount; ++c) {
                        if (group[std::size_t(c)] == i)
                            items.push_back({ true, c });
                    }
                }
                continue;
            }
        }
        // Reached by insertions and by equal pieces whose stored chunk is not kept as a whole.
        items.push_back({ false, step.chunk });
    }

    // Chunks that were neighbours in the same text keep the separator they had there. Any other
    // pair gets a blank line, without which the two would read as one chunk.
    const auto separatorBetween = [&](const Item &a, const Item &b) -> QString {
        if (a.stored && b.stored && b.index == a.index + 1)
            return from.separators.at(a.index + 1);
        if (!a.stored && !b.stored && b.index == a.index + 1)
            return to.separators.at(a.index + 1);
        return QStringLiteral("\n\n");
    };
    const Item &first = items.front();
    // Leading blank lines belong to the first chunk of a text, so they are written only if that
    // chunk still comes first; the trailing ones are treated alike below.
    if (first.index == 0)
        merged.text += first.stored ? from.separators.front() : to.separators.front();
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item &item = items[k];
        if (k > 0)
            merged.text += separatorBetween(items[k - 1], item);
        if (item.stored) {
            merged.text += from.chunks.at(item.index);
            // May be an empty list for a dropped chunk, but the entry must be there to keep the
            // count in step with the chunks.
            merged.canonical.push_back(canonical[std::size_t(item.index)]);
        } else {
            merged.text += to.chunks.at(item.index);
            merged.canonical.push_back({ to.chunks.at(item.index) });
        }
    }
    const Item &last = items.back();
    if (last.stored && last.index == storedCount - 1)
        merged.text += from.separators.back();
    else if (!last.stored && last.index == int(to.chunks.size()) - 1)
        merged.text += to.separators.back();
    // Chunks that run together once joined (a fence left open, say) would
    // no longer line up with their forms.
    if (splitMarkdownChunks(merged.text).chunks.size() != qsizetype(merged.canonical.size()))
        merged.canonical.clear();
    // An empty canonical makes the next merge over this text see differing counts and take its
    // edited text whole.
    return merged;
}

} // namespace iw::app::markup
