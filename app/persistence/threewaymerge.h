#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::app::persistence {

enum class MergeChunkKind {
    Unchanged = 0,
    LocalChanged = 1, // only the local side differs from the base
    RemoteChanged = 2, // only the remote side differs from the base
    BothChanged = 3, // both sides made the same change
    Conflict = 4, // the sides differ from the base and from each other
};

// One region of a three-way merge with its lines in each of the three texts.
struct MergeChunk
{
    MergeChunkKind kind = MergeChunkKind::Unchanged;
    std::vector<QString> base;
    std::vector<QString> local;
    std::vector<QString> remote;
};

// Merges two edited versions of a text against their common base, line by
// line in the manner of diff3. The chunks come in text order; taking every
// chunk's base (local, remote) lines in order gives the base (local, remote)
// text's lines. Changes of both sides that overlap in the base form one
// region; changes that only touch stay apart. Never fails: conflicts are
// Conflict chunks. Pure function, safe on any thread.
std::vector<MergeChunk> threeWayMerge(const QString &base, const QString &local, const QString &remote);

bool hasMergeConflicts(const std::vector<MergeChunk> &chunks);

// The merged text, each conflict written as "<<<<<<< localLabel", the local
// lines, "=======", the remote lines and ">>>>>>> remoteLabel".
QString mergedTextWithMarkers(
    const std::vector<MergeChunk> &chunks, const QString &localLabel, const QString &remoteLabel);

// The merged text without markers, each conflict resolved towards one side.
QString mergedTextPreferring(const std::vector<MergeChunk> &chunks, bool preferLocal);

// The names the project storage code uses for the same operations.
using MergeHunk = MergeChunk;
inline std::vector<MergeHunk> mergeThreeWay(const QString &base, const QString &local, const QString &remote)
{
    return threeWayMerge(base, local, remote);
}
inline QString renderMerge(const std::vector<MergeHunk> &hunks, const QString &localLabel, const QString &remoteLabel)
{
    return mergedTextWithMarkers(hunks, localLabel, remoteLabel);
}
inline QString resolveMerge(const std::vector<MergeHunk> &hunks, bool preferLocal)
{
    return mergedTextPreferring(hunks, preferLocal);
}

} // namespace iw::app::persistence
