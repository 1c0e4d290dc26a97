#pragma once

#include "app/document/backlinkindex.h"
#include "app/index/namekeys.h"
#include "core/content/objectkind.h"
#include "core/foundation/id.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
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

namespace iw::app::index {

class DocumentIndex;
struct TimelineIndex;

// The indexes of the open project and its mounted libraries that the tools
// (and the panels) ask on every call: objects by kind, objects by name and
// alias, the manuscript's documents, the timelines, and the documents that
// mention an entity. Every answer equals a fresh scan of the objects as they
// are when it is asked: before answering, an index catches up with the
// objects the change journals of the project and its libraries name since it
// last looked, and starts again from a walk when a journal no longer reaches
// back, the project was replaced (a reload) or the libraries were remounted.
// Nothing has to tell it of a change: commands, their undo and redo, setters
// and reloads are all seen. Answers exclude nothing: AI-excluded and locked
// objects are listed, and the caller decides.
//
// Owned by the workspace, whose current project (asked on every call) and
// libraries it reads; it must not outlive them. Not thread-safe: used on the
// thread that owns the workspace. A pointer or list it hands out is valid
// until the next change of an object or the next call.
class ProjectIndex
{
public:
    ProjectIndex(std::function<const core::project::Project &()> project, const library::MountedLibraries &libraries);
    ~ProjectIndex();
    ProjectIndex(const ProjectIndex &) = delete;
    ProjectIndex &operator=(const ProjectIndex &) = delete;

    const core::project::Project &project() const { return m_project(); }
    const library::MountedLibraries &libraries() const { return *m_libraries; }

    // Objects by id, in id order.
    using ObjectList = std::vector<std::pair<core::foundation::ContentId, core::content::ContentObject *>>;

    // The objects of one kind of `project` (the open project or a mounted
    // library's), in id order.
    const ObjectList &objectsOfKind(const core::project::Project &project, core::content::ObjectKind kind);

    // The objects of kind T of `project` (the open project or a mounted
    // library's) whose name key, read through `key`, is `normalised` in
    // normalisedName's form, in id order; null when none. Instantiated for
    // the kinds namekeys.h names (for sources, both accessors).
    template <typename T>
    const std::vector<T *> *objectsNamed(
        const core::project::Project &project, const QString &normalised, NameKeyAccessor<T> key);

    // The objects of the project and its mounted libraries whose display name
    // or, for an entity, one of whose aliases is `normalised`, each once, in
    // the order of MountedLibraries::allObjects (the project's object for an
    // id in both); null when none.
    const std::vector<core::content::ContentObject *> *worldObjectsNamed(const QString &normalised);

    // The open project's documents: titles, word counts, the tree.
    DocumentIndex &documents();
    // The open project's usable timelines and events in readout order.
    TimelineIndex &timelines();

    // The text mentions of the entity in documents of the project and its
    // libraries, as document::BacklinkIndex::mentionsOf lists them with every
    // source that is not a document left out.
    std::vector<document::Backlink> documentMentionsOf(core::foundation::ContentId entity);

    // Something a caller derives from the objects and keeps between calls
    // (the rows of a listing, counts over objects, values derived from one
    // object's revision): one Part per type, default-constructed on first use
    // and kept as long as the index. A part catches up with the journal on
    // its own (JournalMarks, FollowedObjects), as the indexes above do.
    template <typename Part> Part &part();

private:
    std::function<const core::project::Project &()> m_project;
    const library::MountedLibraries *m_libraries;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_parts;
};

template <typename Part> Part &ProjectIndex::part()
{
    std::shared_ptr<void> &slot = m_parts[std::type_index(typeid(Part))];
    if (!slot)
        slot = std::make_shared<Part>();
    return *static_cast<Part *>(slot.get());
}

} // namespace iw::app::index
