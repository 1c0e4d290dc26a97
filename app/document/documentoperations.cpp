/*
 * Turns requests about a project's documents, named by id, into undo commands gathered under one
 * labelled step. An operation looks up what it works on, checks its inputs and returns an Error if
 * something is wrong, and then opens an OperationStep and pushes its commands while that local is
 * alive. The single-field setters go through editOneField into editDocument, which drops values
 * the document already has; the standalone moves end in pushMove. Nothing is kept here between
 * calls: the state is in the Project and the UndoStack passed in. New objects are filled in with
 * plain setters while still owned here, then handed over by pushAdd.
 */
#include "app/document/documentoperations.h"

#include "app/document/operationstep.h"
#include "app/persistence/objectformats.h"
#include "core/document/documentcommands.h"
#include "core/document/manuscripttree.h"
#include "core/media/media.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/task/task.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace iw::app::document {

using core::document::Document;
using core::document::DocumentKind;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

Error missingDocument()
{
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("DocumentOperations", "That document no longer exists."));
}

// The title is put into the message at once, so the error can outlive the document it speaks of.
Error lockedDocument(const Document &document)
{
    return Error(ErrorCode::refused,
        QCoreApplication::translate("DocumentOperations", "“%1” is locked. Unlock it first to change it.")
            .arg(document.title()));
}

// A null parent passes, since it stands for the top level. Another id has to name a Document in
// the project: one that belongs to some other kind of object is refused just like one that is
// gone.
Result<void> checkParent(const core::project::Project &project, ContentId parent)
{
    if (!parent.isNull() && !project.objectAs<Document>(parent)) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("DocumentOperations", "The parent document no longer exists."));
    }
    return {};
}

// The sort order after every child of the parent, so that a new document is
// last even where the orders left gaps.
int nextSortOrder(const core::project::Project &project, ContentId parent)
{
    const std::vector<ContentId> children = core::document::childDocuments(project, parent);
    // Starts from the number of children and rises to one past the last child's order if that is
    // larger. Children with orders 0, 1 and 7 give max(3, 8) = 8; three children that share order
    // 0 give max(3, 1) = 3; no children give 0.
    int next = static_cast<int>(children.size());
    if (!children.empty()) {
        if (const Document *last = project.objectAs<Document>(children.back()))
            next = std::max(next, last->sortOrder() + 1);
    }
    return next;
}

// Ownership passes to the command, so a caller must read the object's id before the call: its own
// pointer is empty afterwards.
void pushAdd(
    core::undo::UndoStack &stack, core::project::Project &project, std::unique_ptr<core::content::ContentObject> object)
{
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(object)));
}

// Which of the changes would leave the document as it is, dropped, so that
// only real changes are pushed and counted.
DocumentFieldChanges effectiveChanges(const Document &document, const DocumentFieldChanges &changes)
{
    // Works on a copy, so the caller's request stays as it was. The comparisons are exact: a title
    // that differs in case or in surrounding spaces still counts as a change.
    DocumentFieldChanges effective = changes;
    if (effective.title && *effective.title == document.title())
        effective.title.reset();
    if (effective.kind && *effective.kind == document.kind())
        effective.kind.reset();
    // The same text is dropped only if it is already stored as Markdown. For a legacy HTML body it
    // stays a change, because applying it also switches the format.
    if (effective.body && *effective.body == document.body()
        && document.bodyFormat() == core::document::BodyFormat::markdown)
        effective.body.reset();
    if (effective.synopsis && *effective.synopsis == document.synopsis())
        effective.synopsis.reset();
    if (effective.status && *effective.status == document.status())
        effective.status.reset();
    if (effective.pointOfView && *effective.pointOfView == document.pointOfView())
        effective.pointOfView.reset();
    if (effective.wordCountTarget && *effective.wordCountTarget == document.wordCountTarget())
        effective.wordCountTarget.reset();
    if (effective.tensionLevel && *effective.tensionLevel == document.tensionLevel())
        effective.tensionLevel.reset();
    // The inner optional is compared too: clearing the scene date of a document that has none
    // compares empty with empty and is dropped.
    if (effective.sceneInstant && *effective.sceneInstant == document.sceneInstant())
        effective.sceneInstant.reset();
    return effective;
}

// The label of a change of one field, or empty when several change.
QString singleFieldLabel(const DocumentFieldChanges &changes, const QString &title)
{
    // Counts the fields that are set. A field added to DocumentFieldChanges has to join this sum
    // and get a branch below; counted but without a branch, it would fall through to the scene
    // date label at the end.
    const int count = int(changes.title.has_value()) + int(changes.kind.has_value()) + int(changes.body.has_value())
        + int(changes.synopsis.has_value()) + int(changes.status.has_value()) + int(changes.pointOfView.has_value())
        + int(changes.wordCountTarget.has_value()) + int(changes.tensionLevel.has_value())
        + int(changes.sceneInstant.has_value());
    if (count != 1)
        return QString();
    if (changes.title)
        return QCoreApplication::translate("DocumentOperations", "Rename Document “%1”").arg(title);
    if (changes.kind)
        return QCoreApplication::translate("DocumentOperations", "Change Kind of Document “%1”").arg(title);
    if (changes.body)
        return QCoreApplication::translate("DocumentOperations", "Edit Text of Document “%1”").arg(title);
    if (changes.synopsis)
        return QCoreApplication::translate("DocumentOperations", "Edit Synopsis of Document “%1”").arg(title);
    if (changes.status)
        return QCoreApplication::translate("DocumentOperations", "Edit Status of Document “%1”").arg(title);
    if (changes.pointOfView)
        return QCoreApplication::translate("DocumentOperations", "Edit Point of View of Document “%1”").arg(title);
    if (changes.wordCountTarget)
        return QCoreApplication::translate("DocumentOperations", "Edit Word Target of Document “%1”").arg(title);
    if (changes.tensionLevel)
        return QCoreApplication::translate("DocumentOperations", "Edit Tension of Document “%1”").arg(title);
    // With the count at one and the eight other fields ruled out, the scene instant is what is
    // left.
    return QCoreApplication::translate("DocumentOperations", "Edit Scene Date of Document “%1”").arg(title);
}

// Looks at the values alone, not at the document, so editDocument can run it before anything is
// pushed. Trimming serves the blank test only: a title such as " Scene A " passes and keeps its
// spaces.
Result<void> checkFieldValues(const DocumentFieldChanges &changes)
{
    if (changes.title && changes.title->trimmed().isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("DocumentOperations", "A document needs a title that is not blank."));
    }
    if (changes.wordCountTarget && *changes.wordCountTarget < 0) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("DocumentOperations", "A word target cannot be negative (0 clears it)."));
    }
    // Both ends are allowed: 0 and 10 pass, -1 and 11 are refused.
    if (changes.tensionLevel && (*changes.tensionLevel < 0 || *changes.tensionLevel > 10)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("DocumentOperations", "A tension level runs from 0 (unrated) to 10."));
    }
    return {};
}

// Shared end of the standalone moves: checks the new parent, opens the step and pushes one
// command. The caller passes the label, so a promotion or demotion reads differently in the undo
// history though the command is the same.
Result<void> pushMove(core::undo::UndoStack &stack, core::project::Project &project, const Document &document,
    ContentId parent, int index, const QString &label)
{
    // Checked before the step opens, so a refused move leaves the stack alone. The message is kept
    // but the code is set to refused, which gives callers one code for a move that is not allowed.
    if (Result<void> allowed = core::document::checkDocumentMove(project, document.id(), parent); !allowed)
        return Error(ErrorCode::refused, allowed.message());
    const OperationStep step(stack, label);
    // The command clamps the index into the new siblings: the largest one
    // stands for the end.
    stack.push(std::make_unique<core::document::MoveDocumentCommand>(
        &project, document.id(), parent, index < 0 ? std::numeric_limits<int>::max() : index));
    return {};
}

// The document's siblings in tree order and its place among them.
struct SiblingPlace
{
    ContentId parent;
    std::vector<ContentId> siblings;
    // Stays -1 when the document is not found among its parent's children; users of the place must
    // test for that before they index siblings with it.
    int position = -1;
};

SiblingPlace siblingPlace(const core::project::Project &project, const Document &document)
{
    SiblingPlace place;
    place.parent = document.parentId();
    place.siblings = core::document::childDocuments(project, place.parent);
    const auto found = std::find(place.siblings.begin(), place.siblings.end(), document.id());
    if (found != place.siblings.end())
        place.position = static_cast<int>(found - place.siblings.begin());
    return place;
}

Error atTheEdge(const QString &text)
{
    return Error(ErrorCode::refused, text);
}

// Moves by a signed number of places within the same parent. With three siblings, the one at
// position 2 and a step of +1 give target 3, which is past the end and refused; a step of -1 gives
// target 1.
Result<void> moveBy(core::undo::UndoStack &stack, core::project::Project &project, ContentId id, int step)
{
    const Result<Document *> found = operationDocument(project, id);
    if (!found)
        return found.error();
    const Document &document = **found;
    const SiblingPlace place = siblingPlace(project, document);
    const int target = place.position + step;
    // The position needs its own test: for a document not among the siblings, -1 with a step of +1
    // gives target 0, which would pass as a valid place.
    if (place.position < 0 || target < 0 || target >= static_cast<int>(place.siblings.size())) {
        return atTheEdge(step < 0
                ? QCoreApplication::translate("DocumentOperations", "“%1” is already the first at its level.")
                      .arg(document.title())
                : QCoreApplication::translate("DocumentOperations", "“%1” is already the last at its level.")
                      .arg(document.title()));
    }
    return pushMove(stack, project, document, place.parent, target,
        QCoreApplication::translate("DocumentOperations", "Move Document “%1”").arg(document.title()));
}

// An edit of one field, the others left as they are.
template <typename Field, typename Value>
Result<void> editOneField(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    Field DocumentFieldChanges::*field, const Value &value)
{
    // The member pointer picks the one field to set, and editDocument then does the lookup, the
    // lock and value checks, the no-change test and the label. For the scene date, assigning an
    // empty instant still sets the outer optional, so clearing the date arrives as a request and
    // not as an untouched field.
    DocumentFieldChanges changes;
    changes.*field = value;
    return editDocument(stack, project, id, changes);
}

} // namespace

// A null id, an unknown id and the id of an object that is no Document give the same notFound
// error. The pointer answered is not const even though the project is, so callers can pass the
// document on to commands that change it. The project keeps the ownership.
Result<Document *> operationDocument(const core::project::Project &project, ContentId id)
{
    auto *document = id.isNull() ? nullptr : project.objectAs<Document>(id);
    if (!document)
        return missingDocument();
    return document;
}

// For operations that change the document itself or its text. A missing document is reported
// before the lock is looked at. editDocument makes its own lock check instead, because it lets a
// move alone through.
Result<Document *> operationUnlockedDocument(const core::project::Project &project, ContentId id)
{
    Result<Document *> found = operationDocument(project, id);
    if (found && (*found)->isLocked())
        return lockedDocument(**found);
    return found;
}

// Fills in the whole document before it joins the project, so the setters need no commands of
// their own: undoing the one add takes the body and synopsis away with it.
Result<ContentId> createDocument(core::undo::UndoStack &stack, core::project::Project &project, const NewDocument &spec)
{
    if (spec.title.trimmed().isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("DocumentOperations", "A document needs a title that is not blank."));
    }
    if (Result<void> parent = checkParent(project, spec.parent); !parent)
        return parent.error();
    auto document = std::make_unique<Document>(ContentId::create(), spec.kind, spec.title);
    document->setParentId(spec.parent);
    document->setSortOrder(nextSortOrder(project, spec.parent));
    // Empty texts are not set, which leaves the new document with what its constructor gave it.
    if (!spec.body.isEmpty())
        document->setBody(spec.body);
    if (!spec.synopsis.isEmpty())
        document->setSynopsis(spec.synopsis);
    // Read now, because the pointer is moved into the command below.
    const ContentId id = document->id();
    const QString label = spec.kind == DocumentKind::note
        ? QCoreApplication::translate("DocumentOperations", "New Note “%1”").arg(spec.title)
        : QCoreApplication::translate("DocumentOperations", "New Document “%1”").arg(spec.title);
    const OperationStep step(stack, label);
    pushAdd(stack, project, std::move(document));
    return id;
}

// The label shows the old title, since editDocument builds it before the change is applied.
Result<void> renameDocument(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &title)
{
    return editOneField(stack, project, id, &DocumentFieldChanges::title, title);
}

// Uses the lookup without the lock check, so a locked document can be moved. The checks on the new
// parent are in pushMove.
Result<void> moveDocument(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, ContentId parent, int index)
{
    const Result<Document *> found = operationDocument(project, id);
    if (!found)
        return found.error();
    return pushMove(stack, project, **found, parent, index,
        QCoreApplication::translate("DocumentOperations", "Move Document “%1”").arg((*found)->title()));
}

Result<void> moveDocumentUp(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    return moveBy(stack, project, id, -1);
}

Result<void> moveDocumentDown(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    return moveBy(stack, project, id, +1);
}

Result<void> promoteDocument(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    const Result<Document *> found = operationDocument(project, id);
    if (!found)
        return found.error();
    const Document &document = **found;
    const auto *parent = project.objectAs<Document>(document.parentId());
    // Taken as top level when the parent id is null and also when it leads to no document.
    if (!parent) {
        return atTheEdge(QCoreApplication::translate("DocumentOperations", "“%1” is already at the top level.")
                             .arg(document.title()));
    }
    const SiblingPlace above = siblingPlace(project, *parent);
    // Right after the old parent: if that stands at position 2 among its siblings, the document is
    // asked for at index 3. Should the parent not be found among them, index 0 is used.
    return pushMove(stack, project, document, above.parent, above.position < 0 ? 0 : above.position + 1,
        QCoreApplication::translate("DocumentOperations", "Promote Document “%1”").arg(document.title()));
}

Result<void> demoteDocument(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    const Result<Document *> found = operationDocument(project, id);
    if (!found)
        return found.error();
    const Document &document = **found;
    const SiblingPlace place = siblingPlace(project, document);
    // Covers the first sibling (0) and a document not found among its siblings (-1), so the index
    // computed below is at least 0.
    if (place.position < 1) {
        return atTheEdge(QCoreApplication::translate("DocumentOperations", "“%1” has no document above it to go under.")
                             .arg(document.title()));
    }
    // The sibling just above becomes the parent, and -1 asks for the end of its children: from
    // position 3 the document goes under siblings[2], as its last child.
    return pushMove(stack, project, document, place.siblings[static_cast<std::size_t>(place.position - 1)], -1,
        QCoreApplication::translate("DocumentOperations", "Demote Document “%1”").arg(document.title()));
}

Result<ContentId> duplicateDocument(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    const Result<Document *> found = operationDocument(project, id);
    if (!found)
        return found.error();
    const Document &document = **found;
    std::unique_ptr<core::content::ContentObject> copy = persistence::duplicateObject(document);
    // The copy comes back as a general content object; the cast proves that it is a document and
    // also catches a null result. The raw pointer is for filling in the copy while the unique_ptr
    // still owns it.
    auto *duplicate = dynamic_cast<Document *>(copy.get());
    if (!duplicate) {
        return Error(
            QCoreApplication::translate("DocumentOperations", "“%1” could not be copied.").arg(document.title()));
    }
    duplicate->setTitle(QCoreApplication::translate("DocumentOperations", "%1 (copy)").arg(document.title()));
    // The copy has the original's parent, so it takes its order from the same siblings; the order
    // it was copied with would tie with the original's.
    duplicate->setSortOrder(nextSortOrder(project, duplicate->parentId()));
    const ContentId copyId = duplicate->id();
    const OperationStep step(
        stack, QCoreApplication::translate("DocumentOperations", "Duplicate Document “%1”").arg(document.title()));
    pushAdd(stack, project, std::move(copy));
    return copyId;
}

Result<void> changeDocumentKind(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, DocumentKind kind)
{
    return editOneField(stack, project, id, &DocumentFieldChanges::kind, kind);
}

Result<void> setDocumentStatus(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &status)
{
    return editOneField(stack, project, id, &DocumentFieldChanges::status, status);
}

Result<void> setDocumentSynopsis(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &synopsis)
{
    return editOneField(stack, project, id, &DocumentFieldChanges::synopsis, synopsis);
}

Result<void> setDocumentPointOfView(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &pointOfView)
{
    return editOneField(stack, project, id, &DocumentFieldChanges::pointOfView, pointOfView);
}

Result<void> setDocumentTension(core::undo::UndoStack &stack, core::project::Project &project, ContentId id, int level)
{
    return editOneField(stack, project, id, &DocumentFieldChanges::tensionLevel, level);
}

Result<void> setDocumentTarget(core::undo::UndoStack &stack, core::project::Project &project, ContentId id, int words)
{
    return editOneField(stack, project, id, &DocumentFieldChanges::wordCountTarget, words);
}

// The optional is passed on as it is, empty or not: here empty means "clear the date", while a
// field nobody asked for is left unset inside DocumentFieldChanges.
Result<void> setDocumentSceneDate(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, std::optional<qint64> instant)
{
    return editOneField(stack, project, id, &DocumentFieldChanges::sceneInstant, instant);
}

// Sending back the text the document already has pushes nothing if it is Markdown, but converts
// the stored format if the body is still legacy HTML.
Result<void> setDocumentBody(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &body)
{
    return editOneField(stack, project, id, &DocumentFieldChanges::body, body);
}

Result<void> appendToDocument(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &text)
{
    const Result<Document *> found = operationUnlockedDocument(project, id);
    if (!found)
        return found.error();
    // Trimming is for this test alone; the text is handed on with its own leading and trailing
    // space.
    if (text.trimmed().isEmpty()) {
        return Error(
            ErrorCode::refused, QCoreApplication::translate("DocumentOperations", "There is no text to append."));
    }
    Document &document = **found;
    const OperationStep step(
        stack, QCoreApplication::translate("DocumentOperations", "Append to Document “%1”").arg(document.title()));
    // Calls the overload that takes a Document, not this function again: that one builds the new
    // body and pushes it, and the step opened above gives it the label.
    app::document::appendToDocument(stack, document, text);
    return {};
}

// The common way in for field edits, with or without a move. The order matters: lock, values and
// placement are checked first, then unchanged fields are dropped, and the stack is touched last,
// so a bad placement cannot leave half an edit behind.
Result<void> editDocument(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const DocumentFieldChanges &changes, const std::optional<DocumentPlacement> &placement)
{
    const Result<Document *> found = operationDocument(project, id);
    if (!found)
        return found.error();
    Document &document = **found;
    // Asks about the request as it came, before unchanged values are dropped, so a locked document
    // refuses even a value equal to its own. Without field changes the lock is not considered,
    // which lets a pure move through.
    if (changes.any() && document.isLocked())
        return lockedDocument(document);
    if (Result<void> values = checkFieldValues(changes); !values)
        return values;
    if (placement) {
        if (Result<void> allowed = core::document::checkDocumentMove(project, id, placement->parent); !allowed)
            return Error(ErrorCode::refused, allowed.message());
    }
    // From here on the reduced set decides. If a request names title and synopsis but only the
    // synopsis differs, the step gets the synopsis label and no rename is pushed.
    const DocumentFieldChanges effective = effectiveChanges(document, changes);
    if (!effective.any() && !placement)
        return {};
    const QString title = document.title();
    QString label;
    if (!effective.any())
        label = QCoreApplication::translate("DocumentOperations", "Move Document “%1”").arg(title);
    else if (!placement)
        label = singleFieldLabel(effective, title);
    // Still empty when several fields change, or when a field change comes together with a move.
    if (label.isEmpty())
        label = QCoreApplication::translate("DocumentOperations", "Edit Document “%1”").arg(title);
    const OperationStep step(stack, label);
    applyDocumentFieldChanges(stack, document, effective);
    if (placement) {
        // Pushed directly and not through pushMove, since the move was checked above and belongs
        // to the step already open. A negative index becomes the largest int, which the command
        // clamps to the end.
        stack.push(std::make_unique<core::document::MoveDocumentCommand>(&project, id, placement->parent,
            placement->index < 0 ? std::numeric_limits<int>::max() : placement->index));
    }
    return {};
}

Result<void> markRevisionBaseline(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &baseline)
{
    const Result<Document *> found = operationUnlockedDocument(project, id);
    if (!found)
        return found.error();
    Document &document = **found;
    // Tested before the comparison below, so a document of another kind is refused even when the
    // baseline given equals the one it has.
    if (document.kind() != DocumentKind::screenplay) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("DocumentOperations", "“%1” is not a screenplay.").arg(document.title()));
    }
    if (document.revisionBaseline() == baseline)
        return {};
    const OperationStep step(stack,
        QCoreApplication::translate("DocumentOperations", "Mark Revision Baseline of Document “%1”")
            .arg(document.title()));
    stack.push(std::make_unique<core::document::SetDocumentRevisionBaselineCommand>(&document, baseline));
    return {};
}

// Finds or makes, by title: for 5 March 2024 it looks for "2024-03-05" in the folder. A second
// call on the same day finds the note and returns before a step is opened.
Result<ContentId> openDailyNote(core::undo::UndoStack &stack, core::project::Project &project, const QDate &day)
{
    if (!day.isValid()) {
        return Error(ErrorCode::refused, QCoreApplication::translate("DocumentOperations", "That is not a date."));
    }
    // The folder's title is the project's own marker, the same in every
    // language, so that the notes of all days gather in one place.
    const QString folderTitle = QStringLiteral("Daily Notes");
    const QString noteTitle = day.toString(Qt::ISODate);
    // The null id as parent limits the search to the top level; a document with the folder's title
    // deeper in the tree is not taken for it.
    ContentId folder = core::document::findChildByTitle(project, ContentId(), folderTitle);
    if (!folder.isNull()) {
        if (const ContentId note = core::document::findChildByTitle(project, folder, noteTitle); !note.isNull())
            return note;
    }
    const OperationStep step(
        stack, QCoreApplication::translate("DocumentOperations", "New Daily Note “%1”").arg(noteTitle));
    // Reached with the folder there but the note missing, or with both missing. A new folder is
    // pushed before the note that names it as parent, and both pushes share the one step.
    if (folder.isNull()) {
        auto made = std::make_unique<Document>(ContentId::create(), DocumentKind::note, folderTitle);
        made->setSortOrder(nextSortOrder(project, ContentId()));
        folder = made->id();
        pushAdd(stack, project, std::move(made));
    }
    auto note = std::make_unique<Document>(ContentId::create(), DocumentKind::note, noteTitle);
    note->setParentId(folder);
    note->setSortOrder(nextSortOrder(project, folder));
    const ContentId id = note->id();
    pushAdd(stack, project, std::move(note));
    return id;
}

// Takes the documents over: on a refusal they are destroyed with the parameter and the project
// stays as it was.
Result<ContentId> addImportedDocuments(core::undo::UndoStack &stack, core::project::Project &project,
    std::vector<std::unique_ptr<Document>> documents, ContentId parent)
{
    if (documents.empty() || !documents.front()) {
        return Error(
            ErrorCode::refused, QCoreApplication::translate("DocumentOperations", "There was nothing to import."));
    }
    if (Result<void> checked = checkParent(project, parent); !checked)
        return checked.error();
    // Goes through the whole list before the first push, so one null entry or one id already in
    // the project stops the import as a whole.
    for (const std::unique_ptr<Document> &document : documents) {
        if (!document || project.contains(document->id())) {
            return Error(ErrorCode::refused,
                QCoreApplication::translate("DocumentOperations", "The imported documents clash with the project's."));
        }
    }
    Document &root = *documents.front();
    // The root alone is given a new parent and order. The others keep the parent ids and orders
    // they came with, so the tree below the root depends on the root keeping its id.
    root.setParentId(parent);
    root.setSortOrder(nextSortOrder(project, parent));
    const ContentId rootId = root.id();
    const OperationStep step(stack, QCoreApplication::translate("DocumentOperations", "Import “%1”").arg(root.title()));
    // Empties the pointers in the vector one by one, which is why the root's id and title were
    // read beforehand.
    for (std::unique_ptr<Document> &document : documents)
        pushAdd(stack, project, std::move(document));
    return rootId;
}

Result<void> citeSource(core::undo::UndoStack &stack, core::project::Project &project, ContentId documentId,
    ContentId sourceId, const InStep &inStep)
{
    const Result<Document *> found = operationUnlockedDocument(project, documentId);
    if (!found)
        return found.error();
    const auto *source = sourceId.isNull() ? nullptr : project.objectAs<core::research::Source>(sourceId);
    if (!source) {
        return Error(
            ErrorCode::notFound, QCoreApplication::translate("DocumentOperations", "That source no longer exists."));
    }
    Document &document = **found;
    const OperationStep step(
        stack, QCoreApplication::translate("DocumentOperations", "Cite “%1”").arg(source->title()));
    // Runs before the source list is touched, with the step already open. The callback must leave
    // the document alive, because it is used again below.
    if (inStep)
        inStep();
    // Read after the callback, so a change the callback made to the list is kept. A source already
    // cited is not added again, and then the callback's text is what the step holds.
    std::vector<ContentId> cited = document.sources();
    if (std::find(cited.begin(), cited.end(), sourceId) == cited.end()) {
        cited.push_back(sourceId);
        stack.push(std::make_unique<core::document::SetDocumentSourcesCommand>(&document, std::move(cited)));
    }
    return {};
}

Result<ContentId> insertGmCallout(core::undo::UndoStack &stack, core::project::Project &project, ContentId documentId,
    const QString &title, const QString &audience, const InStep &inStep)
{
    const Result<Document *> found = operationUnlockedDocument(project, documentId);
    if (!found)
        return found.error();
    if (title.trimmed().isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("DocumentOperations", "A callout needs a title that is not blank."));
    }
    const std::vector<QString> &audiences = project.audiences();
    // An exact comparison with the project's own list: a name that differs in case is refused, so
    // that no note is tied to an audience the project does not know.
    if (std::find(audiences.begin(), audiences.end(), audience) == audiences.end()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("DocumentOperations", "The project defines no audience “%1”.").arg(audience));
    }
    auto note = std::make_unique<Document>(ContentId::create(), DocumentKind::note, title);
    note->setParentId(documentId);
    note->setSortOrder(nextSortOrder(project, documentId));
    note->setAudiences({ audience });
    const ContentId id = note->id();
    const OperationStep step(
        stack, QCoreApplication::translate("DocumentOperations", "Insert GM-only Callout “%1”").arg(title));
    // The note goes in before the callback runs, so it has been added by the time the text that
    // embeds it is typed. The callback is given no id; the caller gets that from the return value.
    pushAdd(stack, project, std::move(note));
    if (inStep)
        inStep();
    return id;
}

Result<void> insertImage(core::undo::UndoStack &stack, core::project::Project &project, const QString &relativePath,
    core::media::MediaKind kind, const QString &name, const InStep &inStep)
{
    if (relativePath.isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("DocumentOperations", "The image has no place in the project."));
    }
    bool known = false;
    for (const auto &[id, object] : project.objects()) {
        // The kind is tested first, which is what makes the static_cast valid for the objects that
        // get through.
        const auto *media = object->kind() == core::content::ObjectKind::media
            ? static_cast<const core::media::Media *>(object.get())
            : nullptr;
        if (media && media->assetPath() == relativePath) {
            known = true;
            break;
        }
    }
    const OperationStep step(stack, QCoreApplication::translate("DocumentOperations", "Insert Image “%1”").arg(name));
    // One media object per file: inserting the same path again reuses the entry and leaves its
    // kind and name as they are, whatever was passed in this time. The callback runs in either
    // case.
    if (!known) {
        auto media = std::make_unique<core::media::Media>(ContentId::create(), kind, name);
        media->setAssetPath(relativePath);
        pushAdd(stack, project, std::move(media));
    }
    if (inStep)
        inStep();
    return {};
}

// Uses the lookup without the lock check: the task is an object of its own that refers to the
// document by id, so a locked document can have tasks added.
Result<ContentId> createDocumentTask(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId documentId, const QString &title)
{
    const Result<Document *> found = operationDocument(project, documentId);
    if (!found)
        return found.error();
    if (title.trimmed().isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("DocumentOperations", "A task needs a title that is not blank."));
    }
    auto task = std::make_unique<core::task::Task>(ContentId::create(), title);
    task->setTargetId(documentId);
    const ContentId id = task->id();
    // Both titles go into a single arg call, which fills the two places in one pass. With chained
    // calls, a task title containing "%2" would have that part replaced by the document's title.
    const OperationStep step(stack,
        QCoreApplication::translate("DocumentOperations", "New Task “%1” for Document “%2”")
            .arg(title, (*found)->title()));
    pushAdd(stack, project, std::move(task));
    return id;
}

} // namespace iw::app::document
