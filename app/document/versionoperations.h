#pragma once

#include "app/document/documentoperations.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <cstddef>

namespace iw::core::document {
class Document;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// A document's kept versions (snapshots of its text) and its alternate
// drafts (variants), shared by the desktop's Version History and Variants
// menu and the MCP tools, as documentoperations.h describes operations:
// checked, then one labelled step or nothing. A locked document refuses
// every change. Main thread only.
namespace iw::app::document {

// A snapshot of the current text under the label (defaultSnapshotLabel of
// `when` when blank), taken at `when`, after the versions kept: "Snapshot
// Document “T”". Answers how many versions the document then keeps.
core::foundation::Result<std::size_t> snapshotDocument(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId document, const QString &label, const QDateTime &when);

// Makes the version at the index the current text, after keeping the text it
// replaces as a snapshot "Before restoring “label”" taken at `when`: "Restore
// Version “label” of Document “T”". Refused: an index out of range.
core::foundation::Result<void> restoreDocumentVersion(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId document, int index, const QDateTime &when);

// "Delete Version “label” of Document “T”". Refused: an index out of range.
core::foundation::Result<void> deleteDocumentVersion(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId document, int index);

// The index among the stored drafts of the one named so (compared without
// regard to case); notFound when none is, refused when several are.
core::foundation::Result<int> findVariant(const core::document::Document &document, const QString &name);

// Branches a draft named `name` from the current text, which becomes its
// live text; the draft that was live is stored under its own name, or, never
// named, under the first "Draft N" no draft uses: "New Variant “name” of
// Document “T”". Refused: a blank name, a name a draft of the document has
// (the live one included).
core::foundation::Result<void> createVariant(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId document, const QString &name);

// Makes the stored draft at the index live, storing the live one in its
// place (named as createVariant names it): "Switch Document “T” to Variant
// “name”". Refused: an index out of range.
core::foundation::Result<void> switchVariant(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId document, int index);

// Names the live draft: "Rename Variant of Document “T” to “name”". Refused:
// a blank name, a name a stored draft has.
core::foundation::Result<void> renameActiveVariant(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId document, const QString &name);

// Drops the stored draft at the index: "Delete Variant “name” of Document
// “T”". Refused: an index out of range.
core::foundation::Result<void> deleteVariant(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId document, int index);

} // namespace iw::app::document
