/*
 * Turns edits of a document into commands pushed on an undo stack, instead of changing the
 * document directly. The other functions prepare or check such edits: they build the body with
 * text appended in the document's own format, convert plain text to HTML paragraphs, label
 * snapshots and detect a move that would put a document below itself.
 */
#include "app/document/documentediting.h"

#include "core/document/documentcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>

#include <memory>
#include <utility>
#include <vector>

namespace iw::app::document {

using core::document::Document;
using core::foundation::ContentId;

// Each field that is set pushes a command of its own, in the order below; with none set the stack
// stays untouched.
void applyDocumentFieldChanges(core::undo::UndoStack &stack, Document &document, const DocumentFieldChanges &changes)
{
    using namespace core::document;
    if (changes.title)
        stack.push(std::make_unique<SetDocumentTitleCommand>(&document, *changes.title));
    if (changes.kind)
        stack.push(std::make_unique<SetDocumentKindCommand>(&document, *changes.kind));
    if (changes.body)
        stack.push(std::make_unique<SetDocumentBodyCommand>(&document, *changes.body, BodyFormat::markdown));
    if (changes.synopsis)
        stack.push(std::make_unique<SetDocumentSynopsisCommand>(&document, *changes.synopsis));
    if (changes.status)
        stack.push(std::make_unique<SetDocumentStatusCommand>(&document, *changes.status));
    if (changes.pointOfView)
        stack.push(std::make_unique<SetDocumentPointOfViewCommand>(&document, *changes.pointOfView));
    if (changes.wordCountTarget)
        stack.push(std::make_unique<SetDocumentTargetCommand>(&document, *changes.wordCountTarget));
    if (changes.tensionLevel)
        stack.push(std::make_unique<SetDocumentTensionLevelCommand>(&document, *changes.tensionLevel));
    if (changes.sceneInstant)
        stack.push(std::make_unique<SetDocumentSceneInstantCommand>(&document, *changes.sceneInstant));
}

bool commitTyping(core::undo::UndoStack &stack, Document &document, const QString &body)
{
    // The same text still counts as a change while the stored format is not markdown.
    if (document.body() == body && document.bodyFormat() == core::document::BodyFormat::markdown)
        return false;
    stack.push(std::make_unique<core::document::DocumentTypingCommand>(&document, body));
    return true;
}

// Climbs from the proposed parent towards the root. If C lies in B and B in A, moving A under C
// visits C, B, A and returns true. A null parent gives false, and a document proposed as its own
// parent gives true.
bool isInOwnSubtree(const core::project::Project &project, ContentId document, ContentId parent)
{
    // A tree that already loops ends the walk at the first repeat.
    QSet<ContentId> seen;
    ContentId current = parent;
    while (!current.isNull() && !seen.contains(current)) {
        if (current == document)
            return true;
        seen.insert(current);
        const Document *above = project.objectAs<Document>(current);
        if (!above)
            return false;
        current = above->parentId();
    }
    return false;
}

QString textToHtmlParagraphs(const QString &text)
{
    QString html;
    // A blank line separates paragraphs, and empty pieces are skipped, so four newlines in a row
    // add no empty paragraph.
    for (const QString &piece : text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        // Escaping comes before the line breaks are put in, or their tags would be escaped as
        // well.
        QString paragraph = piece.trimmed().toHtmlEscaped();
        paragraph.replace(u'\n', QStringLiteral("<br />"));
        html += QStringLiteral("<p>%1</p>\n").arg(paragraph);
    }
    return html;
}

QString appendedBody(const Document &document, const QString &text)
{
    const QString &body = document.body();
    if (document.bodyFormat() != core::document::BodyFormat::html) {
        // A blank body is replaced, so the text does not start after empty lines.
        if (body.trimmed().isEmpty())
            return text;
        return body + QStringLiteral("\n\n") + text;
    }
    const QString html = textToHtmlParagraphs(text);
    // The text goes in before the last closing body tag, in any letter case, to stay inside the
    // page; a fragment without one gets it at the end.
    const qsizetype closing = body.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    if (closing < 0)
        return body + html;
    QString result = body;
    result.insert(closing, html);
    return result;
}

void appendToDocument(core::undo::UndoStack &stack, Document &document, const QString &text)
{
    stack.push(std::make_unique<core::document::SetDocumentBodyCommand>(&document, appendedBody(document, text)));
}

QString defaultSnapshotLabel(const QDateTime &when)
{
    return QCoreApplication::translate("DocumentEditing", "Snapshot %1")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

std::size_t snapshotDocumentVersion(
    core::undo::UndoStack &stack, Document &document, const QString &label, const QDateTime &when)
{
    // Works on a copy, so that the document's list changes only through the command.
    std::vector<core::document::DocumentVersion> versions = document.versions();
    versions.push_back({ label, document.body(), document.bodyFormat(), when });
    // Counted before the list is moved into the command; the new snapshot is included.
    const std::size_t total = versions.size();
    stack.push(std::make_unique<core::document::SetDocumentVersionsCommand>(&document, std::move(versions)));
    return total;
}

} // namespace iw::app::document
