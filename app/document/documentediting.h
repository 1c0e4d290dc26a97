#pragma once

#include "core/document/document.h"
#include "core/foundation/id.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <cstddef>
#include <optional>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// Changes of one manuscript document that every front end makes the same
// way (the desktop's commands and the tools): a sparse update of its fields,
// text appended in the body's own format, a version snapshot. Each pushes
// undo commands onto the stack it is given and refuses nothing: the caller
// checks what its own rules ask first (a locked document, a title in use).
// Main thread only.
namespace iw::app::document {

// The fields a sparse update sets; a member left empty keeps its value.
struct DocumentFieldChanges
{
    std::optional<QString> title;
    std::optional<QString> body; // Markdown
    std::optional<QString> synopsis;
    std::optional<QString> status;
    std::optional<QString> pointOfView;
    std::optional<int> wordCountTarget; // 0 clears the target
    std::optional<core::document::DocumentKind> kind;
    std::optional<int> tensionLevel; // 0 (unrated) to 10
    std::optional<std::optional<qint64>> sceneInstant; // an empty instant clears the scene date

    bool any() const
    {
        return title || body || synopsis || status || pointOfView || wordCountTarget || kind || tensionLevel
            || sceneInstant;
    }
};

// Pushes one command per set field, in the order title, kind, body (stored
// as Markdown), synopsis, status, point of view, target, tension, scene date.
void applyDocumentFieldChanges(
    core::undo::UndoStack &stack, core::document::Document &document, const DocumentFieldChanges &changes);

// Whether the document lies on the chain from parent upwards (the parent
// itself included): moved under parent, it would sit inside its own subtree.
bool isInOwnSubtree(
    const core::project::Project &project, core::foundation::ContentId document, core::foundation::ContentId parent);

// The body with the text appended in the body's own format: for Markdown a
// new paragraph (the text alone when the body is blank), for a legacy HTML
// body escaped paragraphs (textToHtmlParagraphs) before the closing body tag,
// or at the end when there is none.
QString appendedBody(const core::document::Document &document, const QString &text);
// One <p> per blank-line-separated piece of the text, trimmed and escaped,
// its line breaks as <br />.
QString textToHtmlParagraphs(const QString &text);
// Pushes the body with the text appended (appendedBody).
void appendToDocument(core::undo::UndoStack &stack, core::document::Document &document, const QString &text);

// Takes text typed in the editor into the document as one step of its own
// ("Typing in “Title”", never merged with the step before), the body stored
// as Markdown. Pushes nothing, and answers false, when the body and format
// are already those.
bool commitTyping(core::undo::UndoStack &stack, core::document::Document &document, const QString &body);

// "Snapshot yyyy-MM-dd HH:mm" of the moment: the label of a snapshot the
// writer did not name.
QString defaultSnapshotLabel(const QDateTime &when);
// Pushes a version snapshot of the current body and format under the label,
// taken at `when`, after the versions already kept; answers how many the
// document then keeps.
std::size_t snapshotDocumentVersion(
    core::undo::UndoStack &stack, core::document::Document &document, const QString &label, const QDateTime &when);

} // namespace iw::app::document
