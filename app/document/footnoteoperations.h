#pragma once

#include "app/document/documentoperations.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

#include <optional>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The footnotes and endnotes of a document, shared by the desktop's
// Footnotes panel and the MCP footnote tools, as documentoperations.h
// describes operations: checked, then one labelled step or nothing. The
// references ("[^id]") are the body's: a caller that also types or removes
// them passes that as the InStep, so the reference and the note are one step.
// A locked document refuses every change. Main thread only.
namespace iw::app::document {

// Whether "[^id]" would reference the id: no blanks, line breaks or the
// characters [ ] ^.
bool isCitableFootnoteId(const QString &id);

// A new note: "Add Footnote to Document “T”". An empty id takes the next
// free one. The text may be empty (a note the writer is about to type).
// Refused: an id that cannot be cited or is taken. Answers the id.
core::foundation::Result<QString> addFootnote(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId document, const QString &id, const QString &text, bool endnote,
    const InStep &inStep = {});

// The note's text and whether it is an endnote, each when given: "Edit
// Footnote [^id] of Document “T”". Refused: no note of that id.
core::foundation::Result<void> editFootnote(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId document, const QString &id, const std::optional<QString> &text,
    std::optional<bool> endnote);

// "Delete Footnote [^id] from Document “T”". Refused: no note of that id.
core::foundation::Result<void> removeFootnote(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId document, const QString &id, const InStep &inStep = {});

} // namespace iw::app::document
