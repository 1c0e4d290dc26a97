#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::core::document {

using foundation::ContentId;

// The documents whose parent is the given id (null: the top level), in tree
// order: sortIndex, then title (case-sensitive, by UTF-16 code unit), then the
// id's text form. The order is total.
std::vector<ContentId> childDocuments(const project::Project &project, ContentId parentId);
// Every document's children at once, by parent id (null: the top level), each
// list in the order childDocuments gives: one pass over the project, for walks
// of the whole tree that would otherwise pass over it once per parent.
QHash<ContentId, std::vector<ContentId>> childDocumentsByParent(const project::Project &project);

// The level the corkboard shows for a selection: the id itself when it has
// children, else its parent; null for a null id or a non-document.
ContentId levelParent(const project::Project &project, ContentId id);

// Documents below the id at any depth; the id need not be a document (a null
// id counts the whole manuscript).
int countDescendants(const project::Project &project, ContentId id);

// Converts a drop row, counted in a list that still shows the dragged
// document, into the index MoveDocumentCommand expects. A negative row means
// the end.
int moveIndexForDrop(const project::Project &project, ContentId document, ContentId newParent, int row);

// Whether a document may move under the new parent (null: the top level).
// Refused: an id that is not a document, a parent that is not a document, and
// a parent that is the document itself or lies below it (or whose ancestor
// chain already loops). The message says why, for the caller to show.
foundation::Result<void> checkDocumentMove(const project::Project &project, ContentId document, ContentId newParent);

// The first child (in tree order) whose title equals the text exactly.
ContentId findChildByTitle(const project::Project &project, ContentId parentId, const QString &title);

} // namespace iw::core::document
