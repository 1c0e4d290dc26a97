#pragma once

#include "app/style/wordlistmatcher.h"
#include "core/foundation/id.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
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

// One name or alias an index looks for, and the entity it stands for.
struct MentionName
{
    QString name;
    int rank = 0; // own name 0, own alias 1, library name 2, library alias 3
    core::foundation::ContentId id;
};

// The names and aliases of the project's entities and, when libraries is not
// null, of the mounted libraries' (in ascending id order, each entity's name
// before its aliases). Reads the project, so runs on the thread that owns
// it; the texts are shared copies, which makes it quick next to building the
// matcher from them.
std::vector<MentionName> readMentionNames(
    const core::project::Project &project, const library::MountedLibraries *libraries);

// The matching half of MentionIndex: built from names read before, it holds
// nothing of the project, so it may be built on any thread and then queried
// from several at once. A large codex takes a while to build: the editor
// builds it on the pool.
class MentionMatcher
{
public:
    // A matcher that finds nothing.
    MentionMatcher() = default;
    explicit MentionMatcher(const std::vector<MentionName> &names);

    // Every mention in text order; matches never overlap.
    std::vector<Mention> findMentions(QStringView text) const;

    // Takes out the names removed (each one the matcher was built with or
    // given since) and adds the names added: it then finds what a matcher
    // built from the names changed so finds. Costs what those names cost,
    // not a build; once isWorn(), a build from every name is due.
    void change(const std::vector<MentionName> &removed, const std::vector<MentionName> &added);
    bool isWorn() const { return m_matcher.isWorn(); }

private:
    struct NameOwner
    {
        core::foundation::ContentId id;
        int rank = 0;

        // Which of two entities keeps a name both are written as.
        bool before(const NameOwner &other) const { return rank < other.rank || (rank == other.rank && id < other.id); }
        friend bool operator==(const NameOwner &, const NameOwner &) = default;
    };

    void addOwner(const QString &folded, NameOwner owner);
    void removeOwner(const QString &folded, const NameOwner &owner);
    // Brings the ASCII owner of the matcher's entry for an ASCII name up to
    // date with m_names.
    void followOwner(const QString &folded);

    QHash<QString, NameOwner> m_names; // case-folded name -> the entity it stands for
    // The other entities written as a name, for the rare names two share:
    // one of them takes the name over when its holder lets it go.
    QHash<QString, std::vector<NameOwner>> m_sharers;
    style::WordListMatcher m_matcher;
    // By entry of the matcher: the entity an ASCII match of that entry
    // stands for, worked out once per change instead of per match; none
    // where it is not known.
    std::vector<std::optional<core::foundation::ContentId>> m_asciiOwners;
    std::int32_t m_nextEntry = 0; // the entry an added name is given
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
// threads as long as nobody rebuilds meanwhile. To build away from that
// thread, read the names (readMentionNames) and build a MentionMatcher.
class MentionIndex
{
public:
    explicit MentionIndex(const core::project::Project &project);
    // libraries may be null: then only the project's own entities count.
    MentionIndex(const core::project::Project &project, const library::MountedLibraries *libraries);

    void rebuild();
    // Takes in the objects whose names or aliases changed since the index was
    // built: entities renamed, given or stripped of aliases, added or taken
    // out, in the project or a mounted library (one the project's object of
    // the id now hides or uncovers included). The same as rebuild(), without
    // reading every object's names again or building the matcher from all
    // of them (but for the occasional build once many changes wore it); an
    // id whose names did not change costs a lookup. The libraries must be
    // the ones the index was built with.
    void renamed(const std::vector<core::foundation::ContentId> &ids);

    // Every mention in text order; matches never overlap.
    std::vector<Mention> findMentions(QStringView text) const { return m_matcher.findMentions(text); }
    // findMentions of each text, read on a few threads; in the texts' order.
    std::vector<std::vector<Mention>> findMentionsEach(const std::vector<QStringView> &texts) const;

    const core::project::Project &project() const { return *m_project; }
    const library::MountedLibraries *libraries() const { return m_libraries; }

private:
    const core::project::Project *m_project;
    const library::MountedLibraries *m_libraries;
    // As readMentionNames last gave them, kept up to date by renamed().
    std::vector<MentionName> m_names;
    MentionMatcher m_matcher;
};

// The candidate objects of a project and its libraries (may be null), in
// ascending id order, and the object behind an id (the project's own first).
std::vector<core::foundation::ContentId> mentionCandidateIds(
    const core::project::Project &project, const library::MountedLibraries *libraries);
core::content::ContentObject *mentionCandidateObject(
    const core::project::Project &project, const library::MountedLibraries *libraries, core::foundation::ContentId id);

} // namespace iw::app::document
