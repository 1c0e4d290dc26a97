/*
 * Changes a document's kept versions and alternate drafts through the undo stack. Each changing
 * function fetches the unlocked document, checks its arguments, prepares the new state from
 * copies, opens a labelled OperationStep and only then pushes commands, so a refused call leaves
 * the stack untouched. The live draft exists as the document's body, format and active variant
 * name, apart from the list of stored drafts. Indexes refer to the list as it is at the time of
 * the call: deleting an entry moves the later ones down by one. findVariant turns a name into such
 * an index for stored drafts.
 */
#include "app/document/versionoperations.h"

#include "app/document/documentediting.h"
#include "app/document/draftvariants.h"
#include "app/document/operationstep.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>

#include <memory>
#include <utility>
#include <vector>

namespace iw::app::document {

using core::document::Document;
using core::document::DocumentVariant;
using core::document::DocumentVersion;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

// Shared by restoring and deleting. The wording suits an index that was right when the caller took
// it but has been outlived by a change to the list.
Error versionOutOfRange()
{
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("VersionOperations", "That version of the document no longer exists."));
}

Error variantOutOfRange()
{
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("VersionOperations", "That draft of the document no longer exists."));
}

// The index of the stored draft of the name (compared without regard to
// case): -1 for none, -2 for more than one.
int variantNamed(const std::vector<DocumentVariant> &variants, const QString &name)
{
    // The start value doubles as the mark for "nothing found yet", so a second match is recognised
    // by it and ends the search. Neither negative answer may be used as an index; callers asking
    // whether a name is taken compare with -1 alone, which makes an ambiguous name count as taken.
    int found = -1;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (variants[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            if (found != -1)
                return -2;
            found = static_cast<int>(i);
        }
    }
    return found;
}

// The name an unnamed live draft is stored under: the first "Draft N" that
// neither a stored draft nor the new name uses, so that it stays reachable.
QString parkingName(const Document &document, const QString &newName)
{
    // Ends because the stored drafts are finite in number. With "draft 1" stored and "Draft 2" as
    // the new name, 1 fails on the stored draft, 2 on the new name, and the answer is "Draft 3".
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("Draft %1").arg(n);
        if (candidate.compare(newName, Qt::CaseInsensitive) != 0 && variantNamed(document.variants(), candidate) == -1)
            return candidate;
    }
}

Error takenVariantName(const Document &document, const QString &name)
{
    return Error(ErrorCode::refused,
        QCoreApplication::translate("VersionOperations", "A draft named '%1' already exists on '%2'.")
            .arg(name, document.title()));
}

// One command carries the list, the active name, the body and its format, so the four change
// together. The state is taken by value and moved from; callers build it from the document before
// anything is pushed.
void pushVariantState(core::undo::UndoStack &stack, Document &document, VariantState state)
{
    stack.push(std::make_unique<core::document::SetDocumentVariantsCommand>(
        &document, std::move(state.variants), std::move(state.activeVariant), std::move(state.body), state.bodyFormat));
}

} // namespace

Result<std::size_t> snapshotDocument(core::undo::UndoStack &stack, core::project::Project &project,
    ContentId documentId, const QString &label, const QDateTime &when)
{
    const Result<Document *> found = operationUnlockedDocument(project, documentId);
    if (!found)
        return found.error();
    // The first star opens the result, the second follows the pointer in it; the check above must
    // come first.
    Document &document = **found;
    // Trimming serves only the test for blankness: a label with text in it is kept with its outer
    // spaces.
    const QString name = label.trimmed().isEmpty() ? defaultSnapshotLabel(when) : label;
    const OperationStep step(
        stack, QCoreApplication::translate("VersionOperations", "Snapshot Document “%1”").arg(document.title()));
    return snapshotDocumentVersion(stack, document, name, when);
}

// Appends the current text to the versions, then replaces the body. With versions A and B and
// index 0, the list becomes A, B, Before restoring "A", and the body is A's. The restored version
// stays in the list, and existing indexes keep their meaning.
Result<void> restoreDocumentVersion(core::undo::UndoStack &stack, core::project::Project &project, ContentId documentId,
    int index, const QDateTime &when)
{
    const Result<Document *> found = operationUnlockedDocument(project, documentId);
    if (!found)
        return found.error();
    Document &document = **found;
    // The index is signed, so negative values need their own test; the vector access below does no
    // checking.
    if (index < 0 || index >= static_cast<int>(document.versions().size()))
        return versionOutOfRange();
    // A copy, not a reference: the label and body are still needed after the command that replaces
    // the version list has been pushed.
    const DocumentVersion chosen = document.versions()[static_cast<std::size_t>(index)];
    std::vector<DocumentVersion> versions = document.versions();
    // The old body has to be saved before the body command below overwrites it.
    versions.push_back({ QCoreApplication::translate("VersionOperations", "Before restoring \"%1\"").arg(chosen.label),
        document.body(), document.bodyFormat(), when });
    const OperationStep step(stack,
        QCoreApplication::translate("VersionOperations", "Restore Version “%1” of Document “%2”")
            .arg(chosen.label, document.title()));
    // Both commands are pushed while the step is in scope and belong to one restore; without the
    // first, the replaced text would not be among the versions.
    stack.push(std::make_unique<core::document::SetDocumentVersionsCommand>(&document, std::move(versions)));
    stack.push(std::make_unique<core::document::SetDocumentBodyCommand>(&document, chosen.body, chosen.bodyFormat));
    return {};
}

Result<void> deleteDocumentVersion(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId documentId, int index)
{
    const Result<Document *> found = operationUnlockedDocument(project, documentId);
    if (!found)
        return found.error();
    Document &document = **found;
    if (index < 0 || index >= static_cast<int>(document.versions().size()))
        return versionOutOfRange();
    std::vector<DocumentVersion> versions = document.versions();
    // Copied out before the erase, since the step's label needs it afterwards.
    const QString label = versions[static_cast<std::size_t>(index)].label;
    versions.erase(versions.begin() + index);
    const OperationStep step(stack,
        QCoreApplication::translate("VersionOperations", "Delete Version “%1” of Document “%2”")
            .arg(label, document.title()));
    stack.push(std::make_unique<core::document::SetDocumentVersionsCommand>(&document, std::move(versions)));
    return {};
}

// Looks at stored drafts only, so the live draft's name is not found here. The index holds until
// the list changes; look the name up again after creating, switching or deleting.
Result<int> findVariant(const Document &document, const QString &name)
{
    const int index = variantNamed(document.variants(), name);
    // Both negative answers must be turned into errors before the return, or a caller would
    // receive them as an index.
    if (index == -2) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("VersionOperations", "More than one alternate draft is named '%1'.").arg(name));
    }
    if (index == -1) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("VersionOperations", "No alternate draft named '%1' on '%2'.")
                .arg(name, document.title()));
    }
    return index;
}

Result<void> createVariant(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId documentId, const QString &name)
{
    const Result<Document *> found = operationUnlockedDocument(project, documentId);
    if (!found)
        return found.error();
    Document &document = **found;
    if (name.trimmed().isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("VersionOperations", "A draft needs a name that is not blank."));
    }
    // The live draft is not in the stored list and needs its own comparison. While it is unnamed
    // it cannot match, because blank names were refused above.
    if (document.activeVariant().compare(name, Qt::CaseInsensitive) == 0
        || variantNamed(document.variants(), name) != -1)
        return takenVariantName(document, name);
    // The draft being put away needs a name to be found by later. With an unnamed live draft,
    // nothing stored and the new name "Alt", it is parked as "Draft 1" and "Alt" becomes live.
    const QString parked = document.activeVariant().isEmpty() ? parkingName(document, name) : document.activeVariant();
    const OperationStep step(stack,
        QCoreApplication::translate("VersionOperations", "New Variant “%1” of Document “%2”")
            .arg(name, document.title()));
    pushVariantState(
        stack, document, addVariant(document.variants(), parked, document.body(), document.bodyFormat(), name, parked));
    return {};
}

Result<void> switchVariant(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId documentId, int index)
{
    const Result<Document *> found = operationUnlockedDocument(project, documentId);
    if (!found)
        return found.error();
    Document &document = **found;
    if (index < 0 || index >= static_cast<int>(document.variants().size()))
        return variantOutOfRange();
    // Read before the push, which exchanges the stored drafts; the index has been checked by now.
    const QString name = document.variants()[static_cast<std::size_t>(index)].name;
    const OperationStep step(stack,
        QCoreApplication::translate("VersionOperations", "Switch Document “%1” to Variant “%2”")
            .arg(document.title(), name));
    // No new name comes into play when switching, so the parking name has to avoid the stored
    // drafts alone. It is worked out even when the live draft has a name.
    pushVariantState(stack, document,
        switchToVariant(document.variants(), document.activeVariant(), document.body(), document.bodyFormat(), index,
            parkingName(document, QString())));
    return {};
}

Result<void> renameActiveVariant(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId documentId, const QString &name)
{
    const Result<Document *> found = operationUnlockedDocument(project, documentId);
    if (!found)
        return found.error();
    Document &document = **found;
    if (name.trimmed().isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("VersionOperations", "A draft needs a name that is not blank."));
    }
    // Only stored drafts are compared. The live draft's own name is no obstacle, so changing "alt"
    // to "Alt" goes through.
    if (variantNamed(document.variants(), name) != -1)
        return takenVariantName(document, name);
    // An exact comparison, unlike the one above: the same spelling succeeds without leaving a
    // step, while a change of case alone is still a rename.
    if (name == document.activeVariant())
        return {};
    const OperationStep step(stack,
        QCoreApplication::translate("VersionOperations", "Rename Variant of Document “%1” to “%2”")
            .arg(document.title(), name));
    // List, body and format are passed on as they are; only the name differs.
    pushVariantState(stack, document, { document.variants(), name, document.body(), document.bodyFormat() });
    return {};
}

// Reaches stored drafts only: the live one is not in the list and has no index to delete it by.
Result<void> deleteVariant(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId documentId, int index)
{
    const Result<Document *> found = operationUnlockedDocument(project, documentId);
    if (!found)
        return found.error();
    Document &document = **found;
    if (index < 0 || index >= static_cast<int>(document.variants().size()))
        return variantOutOfRange();
    std::vector<DocumentVariant> variants = document.variants();
    // The name goes into the step's label, so it is taken before its entry is erased.
    const QString name = variants[static_cast<std::size_t>(index)].name;
    variants.erase(variants.begin() + index);
    const OperationStep step(stack,
        QCoreApplication::translate("VersionOperations", "Delete Variant “%1” of Document “%2”")
            .arg(name, document.title()));
    // The command sets the whole state, so the live draft's name, body and format are handed back
    // unchanged beside the shorter list.
    pushVariantState(
        stack, document, { std::move(variants), document.activeVariant(), document.body(), document.bodyFormat() });
    return {};
}

} // namespace iw::app::document
