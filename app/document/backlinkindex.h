#pragma once

#include "app/document/mentionindex.h"
#include "core/foundation/id.h"

#include <QtCore/QHash>
#include <QtCore/QString>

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

// One place that mentions or refers to an entity. A text mention covers the
// name in the source's mentionSourceText; a link through a reference property
// has start and length 0.
struct Backlink
{
    core::foundation::ContentId sourceId;
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const Backlink &, const Backlink &) = default;
};

// The text of an object that is scanned for mentions: a document's body as
// stored (markup included), an entity's property values in key order joined
// by single spaces; empty for every other kind and for null.
QString mentionSourceText(const core::content::ContentObject *object);

// The entity ids an entity's reference properties hold, in the order of its
// effective fields as the owner project computes them. Values that are not
// UUIDs are skipped; the ids need not name existing entities. Empty for any
// other kind and for null.
std::vector<core::foundation::ContentId> referencedEntityIds(
    const core::content::ContentObject *object, const core::project::Project &owner);

// Per entity, the documents and entities of the project (and its libraries)
// that mention it by name or refer to it through a reference property. An
// object never counts as mentioning itself. Backlinks of one entity come by
// source in ascending id order; within a source its text mentions in text
// order, then its reference links in field order.
//
// A snapshot like MentionIndex: rebuild() after the project changes. The
// project and the libraries are not owned and must outlive the index. Not
// thread-safe against rebuild().
class BacklinkIndex
{
public:
    explicit BacklinkIndex(const core::project::Project &project);
    // libraries may be null: then only the project is scanned.
    BacklinkIndex(const core::project::Project &project, const library::MountedLibraries *libraries);

    void rebuild();

    // A copy of the entity's backlinks; empty when nothing refers to it.
    std::vector<Backlink> mentionsOf(core::foundation::ContentId entity) const;

    const MentionIndex &mentionIndex() const { return m_mentions; }

private:
    void rebuildBacklinks();

    const core::project::Project *m_project;
    const library::MountedLibraries *m_libraries;
    MentionIndex m_mentions;
    QHash<core::foundation::ContentId, std::vector<Backlink>> m_backlinks;
};

} // namespace iw::app::document
