#pragma once

#include "app/document/documentediting.h"
#include "core/document/document.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace iw::core::media {
// int, as a scoped enum's is by default: lupdate loses its place after
// an opaque declaration that names the type, and files that include it
// would then get translation contexts without their namespace.
enum class MediaKind;
} // namespace iw::core::media
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The actions on the manuscript's documents that the desktop's commands, the
// MCP document tools and the script world share. Each finds its documents by
// id in the project, checks its inputs, and either refuses with a message for
// the writer, pushing nothing, or pushes exactly one undo step whose label
// names the action and the document ("Rename Document “Scene A”"). A change
// that leaves everything as it is succeeds and pushes nothing. A locked
// document refuses every change to itself; it may still be moved, copied and
// cited from. Checks that belong to how a caller names things (a title unique
// so that a tool can address it) stay with the caller. Main thread only; the
// stack is the project's own.
namespace iw::app::document {

// The caller's own part of an action, run inside the operation's step after
// the operation's change: the editor typing the text that goes with it (a
// citation, an embed, a footnote's reference) and committing it, so that the
// text and the model change are undone together.
using InStep = std::function<void()>;

struct NewDocument
{
    QString title;
    core::document::DocumentKind kind = core::document::DocumentKind::prose;
    core::foundation::ContentId parent = {}; // null: the top level
    QString body = {}; // Markdown
    QString synopsis = {};
};

// Adds the document as the last child of its parent: "New Document “T”"
// ("New Note “T”" for a note). Refused: a title that is blank, a parent that
// is no document of the project.
core::foundation::Result<core::foundation::ContentId> createDocument(
    core::undo::UndoStack &stack, core::project::Project &project, const NewDocument &document);

// "Rename Document “old”". Refused: a blank title, a locked document.
core::foundation::Result<void> renameDocument(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId id, const QString &title);

// Moves the document under the parent (null: the top level) at the index
// among its new siblings (clamped; a negative index is the end): "Move
// Document “T”". Refused: a parent that is no document, or the document
// itself or one below it.
core::foundation::Result<void> moveDocument(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId id, core::foundation::ContentId parent, int index);
// One place up or down among its siblings ("Move Document “T”"); after its
// parent, one level up ("Promote Document “T”"); the last child of the
// sibling above it ("Demote Document “T”"). Refused (ErrorCode::refused) when
// the document stands at the edge that way: the first or last sibling, a top
// level document, the first child.
core::foundation::Result<void> moveDocumentUp(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id);
core::foundation::Result<void> moveDocumentDown(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id);
core::foundation::Result<void> promoteDocument(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id);
core::foundation::Result<void> demoteDocument(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id);

// A copy of the document alone (not those below it) with every stored value,
// titled "T (copy)" and placed last among its siblings: "Duplicate Document
// “T”". Answers the copy's id.
core::foundation::Result<core::foundation::ContentId> duplicateDocument(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id);

// The single fields, each "Edit <Field> of Document “T”" ("Change Kind of
// Document “T”"). Refused for a locked document; the tension outside 0..10
// and a negative target are refused too.
core::foundation::Result<void> changeDocumentKind(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId id, core::document::DocumentKind kind);
core::foundation::Result<void> setDocumentStatus(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId id, const QString &status);
core::foundation::Result<void> setDocumentSynopsis(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId id, const QString &synopsis);
core::foundation::Result<void> setDocumentPointOfView(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId id, const QString &pointOfView);
core::foundation::Result<void> setDocumentTension(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id, int level);
core::foundation::Result<void> setDocumentTarget(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id, int words);
// An absent instant clears the scene date.
core::foundation::Result<void> setDocumentSceneDate(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId id, std::optional<qint64> instant);
// Replaces the body, stored as Markdown: "Edit Text of Document “T”".
core::foundation::Result<void> setDocumentBody(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id, const QString &body);
// Appends the text in the body's own format (appendedBody): "Append to
// Document “T”". Refused: blank text, a locked document.
core::foundation::Result<void> appendToDocument(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id, const QString &text);

// Where editDocument moves the document: under the parent at the index, as
// moveDocument places it.
struct DocumentPlacement
{
    core::foundation::ContentId parent;
    int index = -1;
};
// Several fields at once (in the order of applyDocumentFieldChanges), then
// the move: "Edit Document “T”", or the single change's own label when only
// one thing changes. Every input is checked before anything is pushed: the
// field changes refuse a locked document (a move alone does not), a blank
// title, a negative target; the placement refuses as moveDocument does.
core::foundation::Result<void> editDocument(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId id, const DocumentFieldChanges &changes,
    const std::optional<DocumentPlacement> &placement = std::nullopt);

// Keeps the text as the screenplay's revision baseline: "Mark Revision
// Baseline of Document “T”". Refused: a document that is no screenplay, a
// locked one.
core::foundation::Result<void> markRevisionBaseline(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId id, const QString &baseline);

// The day's note, titled with the ISO date, in the top-level note folder
// "Daily Notes": makes what is missing of the two as one step, "New Daily
// Note “yyyy-MM-dd”", and pushes nothing when both are there. Answers the
// note's id.
core::foundation::Result<core::foundation::ContentId> openDailyNote(
    core::undo::UndoStack &stack, core::project::Project &project, const QDate &day);

// Adds documents an importer read, the first being the root of the others,
// the root placed last under the parent (null: the top level): "Import “root
// title”". Refused: no documents, a parent that is no document, an id already
// in the project. Answers the root's id.
core::foundation::Result<core::foundation::ContentId> addImportedDocuments(core::undo::UndoStack &stack,
    core::project::Project &project, std::vector<std::unique_ptr<core::document::Document>> documents,
    core::foundation::ContentId parent = {});

// Cites the source in the document: "Cite “source title”", the source
// joining the document's list of cited sources unless it is in it already;
// inStep types the citation. Refused: a locked document, an id that is no
// source of the project.
core::foundation::Result<void> citeSource(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId document, core::foundation::ContentId source, const InStep &inStep = {});

// A note under the document seen only by the audience, which inStep embeds
// in the text: "Insert GM-only Callout “T”". Refused: a blank title, an
// audience the project does not define, a locked document. Answers the
// note's id.
core::foundation::Result<core::foundation::ContentId> insertGmCallout(core::undo::UndoStack &stack,
    core::project::Project &project, core::foundation::ContentId document, const QString &title,
    const QString &audience, const InStep &inStep = {});

// An image file already copied into the project (relativePath, as
// app::workspace::importAsset answers it), which inStep places in the text:
// a media object for the file, unless one has that file already, and the
// text, as one step "Insert Image “name”". Refused: an empty path.
core::foundation::Result<void> insertImage(core::undo::UndoStack &stack, core::project::Project &project,
    const QString &relativePath, core::media::MediaKind kind, const QString &name, const InStep &inStep = {});

// A task about the document: "New Task “title” for Document “T”". Refused:
// a blank title, an id that is no document. Answers the task's id.
core::foundation::Result<core::foundation::ContentId> createDocumentTask(core::undo::UndoStack &stack,
    core::project::Project &project, core::foundation::ContentId document, const QString &title);

} // namespace iw::app::document
