#pragma once

#include "app/style/wordlistmatcher.h"
#include "core/foundation/id.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::project {
class Project;
}
namespace iw::app::library {
class MountedLibraries;
}

namespace iw::app::document {

// One entity name found in a text.
struct Mention
{
    qsizetype start = 0; // UTF-16 code units into the scanned text
    qsizetype length = 0; // covers the name as written there
    core::foundation::ContentId entityId;

    friend bool operator==(const Mention &, const Mention &) = default;
};

// Finds the names and aliases of the codex in prose: whole words, any letter
// case, the longest name first where several start at the same place.
//
// Which entity a name stands for: an entity's own name beats another entity's
// alias written the same (ignoring case), the project's entities beat those of
// the mounted libraries, and among equals the lowest id keeps the name.
// Entities without a name are not indexed, aliases included.
//
// A snapshot: it does not follow later changes of the project; the owner
// calls rebuild() (or builds a fresh index). The project and the libraries
// are not owned and must outlive the index. Built and queried on the thread
// that owns the project; findMentions is const and may be called from several
// threads as long as nobody rebuilds meanwhile.
class MentionIndex
{
public:
    explicit MentionIndex(const core::project::Project &project);
    // libraries may be null: then only the project's own entities count.
    MentionIndex(const core::project::Project &project, const library::MountedLibraries *libraries);

    void rebuild();

    // Every mention in text order; matches never overlap.
    std::vector<Mention> findMentions(QStringView text) const;

    const core::project::Project &project() const { return *m_project; }
    const library::MountedLibraries *libraries() const { return m_libraries; }

private:
    struct NameOwner
    {
        core::foundation::ContentId id;
        int rank = 0; // see rebuild()
    };

    const core::project::Project *m_project;
    const library::MountedLibraries *m_libraries;
    QHash<QString, NameOwner> m_names; // case-folded name -> entity
    style::WordListMatcher m_matcher;
    // By entry of the matcher's list: the entity an ASCII match of that entry
    // stands for, worked out once; none where the entry is not ASCII itself.
    std::vector<std::optional<core::foundation::ContentId>> m_asciiOwners;
};

// The candidate objects of a project and its libraries (may be null), in
// ascending id order, and the object behind an id (the project's own first).
std::vector<core::foundation::ContentId> mentionCandidateIds(
    const core::project::Project &project, const library::MountedLibraries *libraries);
core::content::ContentObject *mentionCandidateObject(
    const core::project::Project &project, const library::MountedLibraries *libraries, core::foundation::ContentId id);

} // namespace iw::app::document
