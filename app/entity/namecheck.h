#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::app::library {
class MountedLibraries;
}

namespace iw::app::entity {

// Which existing names come close to a new one, so that near-duplicates and
// confusable spellings are noticed before the name enters the world.

struct NameMatch
{
    QString name; // as stored, untrimmed
    QString kind; // the bearer's serialized kind name, or "entity alias"
    int distance = 0; // nameDistance to the candidate

    friend bool operator==(const NameMatch &, const NameMatch &) = default;
};

// The edit distance between two names: both trimmed, lower-cased (full
// Unicode lower-casing) and cut to their first 256 UTF-16 code units, then
// the Levenshtein distance over code units (insert, delete and substitute
// each cost 1). The cut bounds the work of a very long title.
int nameDistance(const QString &a, const QString &b);

// Every display name and entity alias of the project and then of each mounted
// library (in mount order; one without a loaded project is skipped) within
// maxDistance of the candidate, nearest first; names at one distance keep the
// order found (objects in id order, an entity's name before its aliases in
// sorted order). Objects excluded from AI features, names that are blank and
// objects without a display name are left out. Empty when the candidate is
// blank or maxDistance is negative. Reads only.
std::vector<NameMatch> similarNames(const core::project::Project &project, const library::MountedLibraries &libraries,
    const QString &candidate, int maxDistance);

} // namespace iw::app::entity
