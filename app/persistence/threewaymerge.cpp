/*
 * Merges two edited texts against their common base by lines. Each side is diffed against the base
 * on its own, the differences become hunks of replaced line ranges, and threeWayMerge walks both
 * hunk lists along the base, separating runs that neither side touched from regions where at least
 * one did. Each region is classified by comparing its three line lists. The chunks are all that
 * the conflict test and the two renderers need, so a merge can be rendered again with another
 * preference without repeating it.
 */
#include "app/persistence/threewaymerge.h"

#include "app/markup/linediff.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace iw::app::persistence {

namespace {

using markup::DiffLineKind;

// Lines [baseStart, baseEnd) of the base were replaced by lines
// [sideStart, sideEnd) of one side.
struct ChangeHunk
{
    // Indices are zero-based and either range may be empty: an insertion has baseStart == baseEnd,
    // a deletion sideStart == sideEnd.
    qsizetype baseStart = 0;
    qsizetype baseEnd = 0;
    qsizetype sideStart = 0;
    qsizetype sideEnd = 0;
};

// Empty parts are kept, so an empty text is one empty line and a final newline gives a last empty
// line; joining restores the text exactly.
std::vector<QString> splitLines(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    return { lines.begin(), lines.end() };
}

// Where one side changed the base: the stretches between the lines that the
// line diff keeps.
std::vector<ChangeHunk> changeHunks(const QString &base, const QString &side, qsizetype baseCount, qsizetype sideCount)
{
    std::vector<ChangeHunk> hunks;
    qsizetype baseIndex = 0;
    qsizetype sideIndex = 0;
    qsizetype prevBase = 0;
    qsizetype prevSide = 0;
    for (const markup::DiffLine &line : markup::diffLines(base, side)) {
        switch (line.kind) {
        case DiffLineKind::Unchanged:
            // A kept line closes the stretch since the previous kept one. For base a, b, c and
            // side a, x, c, the kept c arrives with both indices at 2 and both prev values at 1,
            // giving {1, 2, 1, 2}.
            if (baseIndex > prevBase || sideIndex > prevSide)
                hunks.push_back({ prevBase, baseIndex, prevSide, sideIndex });
            prevBase = ++baseIndex;
            prevSide = ++sideIndex;
            break;
        case DiffLineKind::Added:
            ++sideIndex;
            break;
        case DiffLineKind::Removed:
            ++baseIndex;
            break;
        }
    }
    // No kept line follows a change at the end, so the line counts close the last stretch.
    if (baseCount > prevBase || sideCount > prevSide)
        hunks.push_back({ prevBase, baseCount, prevSide, sideCount });
    return hunks;
}

std::vector<QString> slice(const std::vector<QString> &lines, qsizetype from, qsizetype to)
{
    return { lines.begin() + from, lines.begin() + to };
}

void append(std::vector<QString> &to, const std::vector<QString> &lines, qsizetype from, qsizetype count)
{
    to.insert(to.end(), lines.begin() + from, lines.begin() + from + count);
}

// Equal sides are tested first, so the same edit made on both sides is no conflict.
MergeChunkKind classify(const MergeChunk &chunk)
{
    if (chunk.local == chunk.remote)
        return chunk.local == chunk.base ? MergeChunkKind::Unchanged : MergeChunkKind::BothChanged;
    if (chunk.local == chunk.base)
        return MergeChunkKind::RemoteChanged;
    if (chunk.remote == chunk.base)
        return MergeChunkKind::LocalChanged;
    return MergeChunkKind::Conflict;
}

QString joinLines(const QStringList &lines)
{
    return lines.join(u'\n');
}

void appendLines(QStringList &out, const std::vector<QString> &lines)
{
    out.append(QStringList(lines.begin(), lines.end()));
}

} // namespace

std::vector<MergeChunk> threeWayMerge(const QString &base, const QString &local, const QString &remote)
{
    const std::vector<QString> baseLines = splitLines(base);
    const std::vector<QString> localLines = splitLines(local);
    const std::vector<QString> remoteLines = splitLines(remote);
    const auto baseCount = static_cast<qsizetype>(baseLines.size());

    struct Side
    {
        std::vector<ChangeHunk> hunks;
        size_t next = 0; // the first hunk not yet taken
        // The side's line that corresponds to basePos; the two must advance together.
        qsizetype pos = 0;
        const ChangeHunk *last = nullptr; // the last hunk taken into the current region

        qsizetype nextStart(qsizetype fallback) const { return next < hunks.size() ? hunks[next].baseStart : fallback; }
        bool done() const { return next >= hunks.size(); }
    };
    Side sides[2];
    sides[0].hunks = changeHunks(base, local, baseCount, static_cast<qsizetype>(localLines.size()));
    sides[1].hunks = changeHunks(base, remote, baseCount, static_cast<qsizetype>(remoteLines.size()));
    const std::vector<QString> *sideLines[2] = { &localLines, &remoteLines };

    std::vector<MergeChunk> chunks;
    qsizetype basePos = 0;
    for (;;) {
        // An insertion after the last base line starts at baseCount, so reaching the end of the
        // base is not enough to stop: both hunk lists must be used up too.
        if (basePos >= baseCount && sides[0].done() && sides[1].done())
            break;
        const qsizetype next = std::min(sides[0].nextStart(baseCount), sides[1].nextStart(baseCount));
        if (next > basePos) {
            const qsizetype count = next - basePos;
            if (chunks.empty() || chunks.back().kind != MergeChunkKind::Unchanged)
                chunks.push_back({});
            MergeChunk &chunk = chunks.back();
            append(chunk.base, baseLines, basePos, count);
            append(chunk.local, localLines, sides[0].pos, count);
            append(chunk.remote, remoteLines, sides[1].pos, count);
            basePos = next;
            sides[0].pos += count;
            sides[1].pos += count;
            continue;
        }

        // A change region starts here: gather every hunk of either side that
        // starts at it, then every hunk that starts inside what is gathered.
        qsizetype end = basePos;
        // A pointer left from an earlier region would give a wrong sideEnd for a side with no hunk
        // here.
        for (Side &side : sides)
            side.last = nullptr;
        auto takeWhile = [&](auto startsInRegion) {
            bool took = false;
            for (Side &side : sides) {
                while (!side.done() && startsInRegion(side.hunks[side.next].baseStart)) {
                    side.last = &side.hunks[side.next++];
                    end = std::max(end, side.last->baseEnd);
                    took = true;
                }
            }
            return took;
        };
        // The <= admits an insertion at basePos, whose empty range leaves end where it is and so
        // could never pass start < end; without it the outer loop would not advance.
        takeWhile([&](qsizetype start) { return start <= basePos; });
        // A hunk taken may move end past the start of further hunks, so this repeats until a pass
        // takes none. Local [1, 3) and remote [2, 4) join: end becomes 3, then 4. Local [1, 2) and
        // remote [2, 3) stay apart, because 2 < 2 fails.
        while (takeWhile([&](qsizetype start) { return start < end; })) { }

        MergeChunk chunk;
        chunk.base = slice(baseLines, basePos, end);
        for (int s = 0; s < 2; ++s) {
            Side &side = sides[s];
            // Past its last hunk a side matches the base line for line, so the base lines left up
            // to end are added to its sideEnd: one line for local in the joined example above. A
            // side without a hunk here is unchanged over the whole region.
            const qsizetype sideEnd
                = side.last ? side.last->sideEnd + (end - side.last->baseEnd) : side.pos + (end - basePos);
            (s == 0 ? chunk.local : chunk.remote) = slice(*sideLines[s], side.pos, sideEnd);
            side.pos = sideEnd;
        }
        chunk.kind = classify(chunk);
        chunks.push_back(std::move(chunk));
        basePos = end;
    }
    return chunks;
}

bool hasMergeConflicts(const std::vector<MergeChunk> &chunks)
{
    return std::any_of(
        chunks.begin(), chunks.end(), [](const MergeChunk &chunk) { return chunk.kind == MergeChunkKind::Conflict; });
}

QString mergedTextWithMarkers(
    const std::vector<MergeChunk> &chunks, const QString &localLabel, const QString &remoteLabel)
{
    QStringList lines;
    for (const MergeChunk &chunk : chunks) {
        if (chunk.kind == MergeChunkKind::Conflict) {
            lines.append(QStringLiteral("<<<<<<< ") + localLabel);
            appendLines(lines, chunk.local);
            lines.append(QStringLiteral("======="));
            appendLines(lines, chunk.remote);
            lines.append(QStringLiteral(">>>>>>> ") + remoteLabel);
        } else {
            // For the other kinds that get here, the local lines are already the merged result.
            appendLines(lines, chunk.kind == MergeChunkKind::RemoteChanged ? chunk.remote : chunk.local);
        }
    }
    return joinLines(lines);
}

QString mergedTextPreferring(const std::vector<MergeChunk> &chunks, bool preferLocal)
{
    QStringList lines;
    for (const MergeChunk &chunk : chunks) {
        // Only conflicts depend on preferLocal; a change made by one side alone is kept whichever
        // side is preferred.
        const bool takeRemote
            = chunk.kind == MergeChunkKind::RemoteChanged || (chunk.kind == MergeChunkKind::Conflict && !preferLocal);
        appendLines(lines, takeRemote ? chunk.remote : chunk.local);
    }
    return joinLines(lines);
}

} // namespace iw::app::persistence
