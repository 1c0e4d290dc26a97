/*
 * Adds, edits and deletes a document's footnotes by replacing the whole list through one undoable
 * command. Each operation resolves the document, works on a copy of its footnotes, and returns an
 * error before the undo stack is touched if a check fails. Only then does it open a labelled step
 * and push a command holding the new list. Adding and removing can also run a caller's callback
 * inside that step.
 */
#include "app/document/footnoteoperations.h"

#include "app/document/operationstep.h"
#include "app/markup/footnotes.h"
#include "core/document/documentcommands.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>

#include <memory>
#include <utility>
#include <vector>

namespace iw::app::document {

using core::document::Document;
using core::document::Footnote;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

// Gives the position of the first note with exactly this id, compared with case, or -1. Callers
// must test for a negative result before using it as an index.
int footnoteAt(const std::vector<Footnote> &footnotes, const QString &id)
{
    for (std::size_t i = 0; i < footnotes.size(); ++i) {
        if (footnotes[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

Error unknownFootnote(const Document &document, const QString &id)
{
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("FootnoteOperations", "No footnote [^%1] is defined in '%2'.")
            .arg(id, document.title()));
}

} // namespace

// An empty id passes, since the loop finds nothing to object to. addFootnote relies on this: it
// checks the id before it replaces an empty one with a generated one.
bool isCitableFootnoteId(const QString &id)
{
    for (const QChar c : id) {
        if (c == u'[' || c == u']' || c == u'^' || c.isSpace())
            return false;
    }
    return true;
}

Result<QString> addFootnote(core::undo::UndoStack &stack, core::project::Project &project, ContentId documentId,
    const QString &id, const QString &text, bool endnote, const InStep &inStep)
{
    const Result<Document *> found = operationUnlockedDocument(project, documentId);
    if (!found)
        return found.error();
    Document &document = **found;
    // A copy: the document itself is changed only through the command, so an early return leaves
    // it as it was.
    std::vector<Footnote> footnotes = document.footnotes();
    if (!isCitableFootnoteId(id)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("FootnoteOperations",
                "The \"footnote_id\" '%1' cannot be cited as [^id]: use an id without blanks, line breaks or the "
                "characters [ ] ^, such as fn1 or smith-1998.")
                .arg(id));
    }
    // An empty id is a request for a new one, not a clash, so it skips the lookup.
    if (!id.isEmpty() && footnoteAt(footnotes, id) >= 0) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate(
                "FootnoteOperations", "Footnote [^%1] is already defined in '%2'; use update_footnote to change it.")
                .arg(id, document.title()));
    }
    // Chosen while the list still holds only the existing notes, and kept in its own variable
    // because the list is moved into the command below and the id is still to be returned.
    const QString added = id.isEmpty() ? markup::nextFootnoteId(footnotes) : id;
    footnotes.push_back({ added, text, endnote });
    // Lives until the function returns, so what inStep does falls into the same undo step as the
    // note.
    const OperationStep step(stack,
        QCoreApplication::translate("FootnoteOperations", "Add Footnote to Document “%1”").arg(document.title()));
    stack.push(std::make_unique<core::document::SetDocumentFootnotesCommand>(&document, std::move(footnotes)));
    if (inStep)
        inStep();
    return added;
}

Result<void> editFootnote(core::undo::UndoStack &stack, core::project::Project &project, ContentId documentId,
    const QString &id, const std::optional<QString> &text, std::optional<bool> endnote)
{
    const Result<Document *> found = operationUnlockedDocument(project, documentId);
    if (!found)
        return found.error();
    Document &document = **found;
    std::vector<Footnote> footnotes = document.footnotes();
    const int index = footnoteAt(footnotes, id);
    if (index < 0)
        return unknownFootnote(document, id);
    // Refers into the copied list, so the changes below reach the list that is compared and
    // pushed. It must not be used after the list has been moved.
    Footnote &note = footnotes[static_cast<std::size_t>(index)];
    if (text)
        note.text = *text;
    if (endnote)
        note.endnote = *endnote;
    // Checked before the step is opened: an edit that gives the present values, or gives none,
    // succeeds without leaving an entry to undo.
    if (footnotes == document.footnotes())
        return {};
    const OperationStep step(stack,
        QCoreApplication::translate("FootnoteOperations", "Edit Footnote [^%1] of Document “%2”")
            .arg(id, document.title()));
    stack.push(std::make_unique<core::document::SetDocumentFootnotesCommand>(&document, std::move(footnotes)));
    return {};
}

Result<void> removeFootnote(core::undo::UndoStack &stack, core::project::Project &project, ContentId documentId,
    const QString &id, const InStep &inStep)
{
    const Result<Document *> found = operationUnlockedDocument(project, documentId);
    if (!found)
        return found.error();
    Document &document = **found;
    std::vector<Footnote> footnotes = document.footnotes();
    const int index = footnoteAt(footnotes, id);
    if (index < 0)
        return unknownFootnote(document, id);
    // Takes out this one entry and keeps the order of the others. The index was checked above, as
    // erasing at -1 would be undefined.
    footnotes.erase(footnotes.begin() + index);
    const OperationStep step(stack,
        QCoreApplication::translate("FootnoteOperations", "Delete Footnote [^%1] from Document “%2”")
            .arg(id, document.title()));
    stack.push(std::make_unique<core::document::SetDocumentFootnotesCommand>(&document, std::move(footnotes)));
    // Runs after the list command is pushed and before step ends; an empty callback is allowed and
    // skipped.
    if (inStep)
        inStep();
    return {};
}

} // namespace iw::app::document
