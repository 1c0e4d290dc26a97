// The commands on the manuscript's documents, what the editor inserts at its
// cursor, and the smaller tools around the document being written. Each user
// action is one app::document operation: one labelled undo entry on the
// workspace's stack, or a refusal the writer is told about.

#include "desktop/shell/mainwindow.h"

#include "app/content/displayname.h"
#include "app/content/objectdeletion.h"
#include "app/document/documentoperations.h"
#include "app/document/documenttreemodel.h"
#include "app/document/screenplay.h"
#include "app/document/versionoperations.h"
#include "app/publishing/citations.h"
#include "app/publishing/exporthelpers.h"
#include "app/style/suppressions.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/undo/undostack.h"
#include "desktop/editor/documentdetails.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/research/citationpickerdialog.h"

#include <DockManager.h>
#include <DockWidget.h>

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace iw::desktop::shell {

using core::document::Document;
using core::document::DocumentKind;
using core::foundation::ContentId;

namespace {

// The kind names in the choosers; the writer's language does not change them.
QStringList kindNames()
{
    // The order is part of the contract: kindFromName casts a row of this list straight to
    // DocumentKind, and changeDocumentKind casts a kind back to a row. A name put in the middle or
    // moved would make the choosers hand out the wrong kind, so this list and the enum have to
    // change together.
    return { QStringLiteral("prose"), QStringLiteral("screenplay"), QStringLiteral("note") };
}

// Turns a chooser's text back into a kind by its row: "screenplay" is at row 1 and becomes the
// DocumentKind with value 1. The match is exact and case-sensitive. A name that is not in the list
// gives row -1, and with it the caller's fallback.
DocumentKind kindFromName(const QString &name, DocumentKind fallback)
{
    const int row = kindNames().indexOf(name);
    return row < 0 ? fallback : static_cast<DocumentKind>(row);
}

} // namespace

// The screenplay tools' refusal names the way to turn a document into a
// screenplay: the Documents panel's More menu, or its context menu.
QString MainWindow::screenplayFirstText()
{
    return tr("Open a screenplay document first (Documents ▸ More ▾ ▸ Change Kind… ▸ screenplay, or right-click "
              "the document).");
}

// Looks the id up afresh on every call instead of keeping a pointer. The result is null without a
// workspace, with a null id, and when the id no longer leads to a Document, so callers test this
// result and not m_currentDocument alone.
Document *MainWindow::currentDocumentObject() const
{
    if (!m_workspace || m_currentDocument.isNull())
        return nullptr;
    return dynamic_cast<Document *>(m_workspace->project().object(m_currentDocument));
}

// Meant to run once, when the document model, the tree and the editor exist: a second run would
// connect every signal twice. The tree also needs its model by then, because QTreeView gets a new
// selection model when a model is set, and the connection to currentChanged below would stay with
// the old one.
void MainWindow::registerDocumentCommands()
{
    defineDocumentCommands();
    setCommand(QStringLiteral("doc.new"), [this] { newDocument(); });
    setCommand(QStringLiteral("note.new"), [this] { newNote(); });
    setCommand(QStringLiteral("note.todaysNote"), [this] { openTodaysNote(); });
    setCommand(QStringLiteral("editor.insertEmbed"), [this] { insertEmbed(); });
    setCommand(QStringLiteral("editor.insertHyperlink"), [this] { insertHyperlink(); });
    setCommand(QStringLiteral("editor.insertTable"), [this] { insertTable(); });
    setCommand(QStringLiteral("doc.unsupportedClaims"), [this] { showUnsupportedClaims(); });
    // The menu is registered as a builder, not as fixed entries. rebuildVariantsMenu clears the
    // menu before it fills it, so it can run any number of times on the same one.
    m_commands.defineMenu(QStringLiteral("doc.variants"), [this](QMenu &menu) { rebuildVariantsMenu(&menu); });

    connect(m_documentModel, &app::document::DocumentTreeModel::moveRequested, this, &MainWindow::moveDocument);
    connect(m_documentsTree, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &point) { showDocumentContextMenu(m_documentsTree, point); });
    if (m_outlineView) {
        // Qt emits customContextMenuRequested only under this policy. With the default policy the
        // connection below would stay silent.
        m_outlineView->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_outlineView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { showDocumentContextMenu(m_outlineView, point); });
    }
    connect(m_documentEditor, &editor::DocumentEditor::linkToEntityRequested, this, &MainWindow::linkToEntity);
    // The commands that act on the current document follow it: with none
    // their entries are disabled rather than doing nothing when chosen.
    connect(m_documentEditor, &editor::DocumentEditor::documentShown, this, [this] { syncDocumentCommands(); });
    connect(m_documentsTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this] { syncDocumentCommands(); });
    loadStyleSuppressions();
    // Sets the starting state of the entries, as neither of the signals connected above need have
    // fired yet.
    syncDocumentCommands();
}

// Registers the commands that need a current document, each with its handler and the condition
// that enables it. Commands set directly in registerDocumentCommands, such as "doc.new" or
// "note.todaysNote", get no condition there. A new command that acts on m_currentDocument belongs
// in this table.
void MainWindow::defineDocumentCommands()
{
    const std::pair<const char *, void (MainWindow::*)()> acting[] = {
        { "doc.rename", &MainWindow::renameDocument },
        { "doc.duplicate", &MainWindow::duplicateDocument },
        { "doc.delete", &MainWindow::deleteDocument },
        { "doc.changeKind", &MainWindow::changeDocumentKind },
        { "doc.editStatus", &MainWindow::editDocumentStatus },
        { "doc.editSynopsis", &MainWindow::editDocumentSynopsis },
        { "doc.moveUp", &MainWindow::moveDocumentUp },
        { "doc.moveDown", &MainWindow::moveDocumentDown },
        { "doc.promote", &MainWindow::promoteDocument },
        { "doc.demote", &MainWindow::demoteDocument },
        { "doc.newTask", &MainWindow::newTaskForDocument },
        { "doc.togglePin", &MainWindow::togglePinCurrentDocument },
        { "doc.tidyScreenplay", &MainWindow::tidyScreenplayFormatting },
        { "doc.markRevisionBaseline", &MainWindow::markRevisionBaseline },
        { "editor.insertCitation", &MainWindow::insertCitation },
        { "editor.insertFootnote", &MainWindow::insertFootnote },
        { "editor.insertGmCallout", &MainWindow::insertGmCallout },
        { "editor.insertImage", &MainWindow::insertImage },
    };
    for (const auto &[id, command] : acting) {
        // The member pointer is captured by value because the table is a local array, gone long
        // before the command is run.
        setCommand(QString::fromLatin1(id), [this, command] { (this->*command)(); });
        m_commands.setEnabledWhen(QString::fromLatin1(id), [this] { return currentDocumentObject() != nullptr; });
    }
}

// Has the enabling conditions asked again. Code that changes m_currentDocument without going
// through the editor or the tree has to call this itself, as deleteDocument does.
void MainWindow::syncDocumentCommands()
{
    m_commands.updateEnabled();
}

// Reports a refusal under the given title and returns whether the operation went through. Callers
// use the result to skip their follow-up, such as reloading the editor or refreshing the details
// panel, when nothing was changed.
bool MainWindow::documentOperationDone(const core::foundation::Result<void> &done, const QString &title)
{
    if (!done)
        QMessageBox::information(this, title, done.message());
    return bool(done);
}

// A null parent is allowed and is what askNewDocument passes when there is no current document. A
// refusal is shown here and comes back as a null id, so callers need only test isNull() and must
// not show a second message.
ContentId MainWindow::createDocument(ContentId parent, DocumentKind kind, const QString &title)
{
    const core::foundation::Result<ContentId> created = app::document::createDocument(
        m_workspace->undoStack(), m_workspace->project(), { title, kind, parent, QString(), QString() });
    if (!created) {
        QMessageBox::information(
            this, kind == DocumentKind::note ? tr("New Note") : tr("New Document"), created.message());
        return ContentId();
    }
    return *created;
}

// Serves both New Document and New Note. With askKind the kind is chosen in a second dialog and
// fixedKind is not used; without it fixedKind decides and the wording is that for notes. Nothing
// is created until both answers are in, so cancelling the second dialog leaves no half-made
// document.
void MainWindow::askNewDocument(DocumentKind fixedKind, bool askKind)
{
    bool ok = false;
    const QString title = askKind
        ? QInputDialog::getText(this, tr("New Document"), tr("Document title:"), QLineEdit::Normal, QString(), &ok)
        : QInputDialog::getText(this, tr("New Note"), tr("Note title:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || title.isEmpty())
        return;
    DocumentKind kind = fixedKind;
    if (askKind) {
        const QString name = QInputDialog::getItem(this, tr("New Document"), tr("Kind:"), kindNames(), 0, false, &ok);
        if (!ok)
            return;
        // The chooser is not editable, so its text is one of kindNames() and the prose fallback is
        // just a formality.
        kind = kindFromName(name, DocumentKind::prose);
    }
    // The new document goes under the current one. The object is tested and not just the id, so an
    // id whose document is gone gives a null parent instead of a dangling one.
    const ContentId parent = currentDocumentObject() ? m_currentDocument : ContentId();
    const ContentId id = createDocument(parent, kind, title);
    // A new note is opened at once. A document made with a chosen kind is not, so this method
    // leaves the current document as it was.
    if (!askKind && !id.isNull())
        navigateToObject(id);
}

void MainWindow::newDocument()
{
    askNewDocument(DocumentKind::prose, true);
}

void MainWindow::newNote()
{
    askNewDocument(DocumentKind::note, false);
}

void MainWindow::renameDocument()
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    bool ok = false;
    const QString title
        = QInputDialog::getText(this, tr("Rename Document"), tr("Title:"), QLineEdit::Normal, document->title(), &ok);
    // An unchanged title stops here, so pressing OK without an edit leaves no empty entry on the
    // undo stack.
    if (!ok || title.isEmpty() || title == document->title())
        return;
    documentOperationDone(
        app::document::renameDocument(m_workspace->undoStack(), m_workspace->project(), m_currentDocument, title),
        tr("Rename Document"));
}

// Opens the copy afterwards, so further edits go to it and not to the original.
void MainWindow::duplicateDocument()
{
    if (!currentDocumentObject())
        return;
    const core::foundation::Result<ContentId> copy
        = app::document::duplicateDocument(m_workspace->undoStack(), m_workspace->project(), m_currentDocument);
    if (!copy) {
        QMessageBox::information(this, tr("Duplicate Document"), copy.message());
        return;
    }
    navigateToObject(*copy);
}

// Checks the lock, asks, deletes, and then empties each place that still shows the document. A
// refusal or a No leaves the editor and the details panel untouched.
void MainWindow::deleteDocument()
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    // The lock is tested before the question, so the writer is not asked to confirm something that
    // would then be turned down.
    if (document->isLocked()) {
        QMessageBox::information(this, tr("Delete Document"),
            tr("“%1” is locked. Unlock it first if you really want to delete it.").arg(document->title()));
        return;
    }
    const QString name = document->title().isEmpty() ? tr("this document") : document->title();
    // Used for the wording alone: 0 gives the short question, and 2 gives the one that says two
    // documents move up. It plays no part in the deletion itself.
    const int below
        = static_cast<int>(core::document::childDocuments(m_workspace->project(), m_currentDocument).size());
    // In the longer text tr() fills in %n from the count and picks the plural form for the
    // language, while %1 is left for arg(name). The count therefore has to go through tr() and not
    // through arg().
    const QString question = below < 1
        ? tr("Delete “%1”? Edit › Undo will restore it.").arg(name)
        : tr("Delete “%1”? The %n document(s) directly under it move up into its place. Edit › Undo will restore "
             "it.",
            nullptr, below)
              .arg(name);
    if (QMessageBox::question(this, tr("Delete Document"), question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (const core::foundation::Result<app::content::ObjectDeletion> deleted
        = app::content::deleteObject(m_workspace->undoStack(), m_workspace->project(), m_currentDocument);
        !deleted) {
        showRefusal(tr("Delete Document"), deleted.error());
        return;
    }
    // The id now names a deleted document. It is cleared before the editor is told, so that a
    // handler run by the editor's documentShown signal already finds no current document. The
    // editor and the details panel then get a null id in turn, and the local document pointer is
    // not used again after the deletion.
    m_currentDocument = ContentId();
    m_documentEditor->showDocument(ContentId());
    if (m_documentInfo)
        m_documentInfo->setDocument(ContentId());
    syncDocumentCommands();
}

// Offers the kinds with the present one selected. After a successful change the same document is
// shown again.
void MainWindow::changeDocumentKind()
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    // Row 0 when the kind has no name in the list.
    const int kind = static_cast<int>(document->kind());
    // The reverse of kindFromName: a screenplay has value 1, so row 1 is preselected. The range
    // check keeps an unexpected value from being passed to the dialog as a row that does not
    // exist.
    const int current = kind >= 0 && kind < kindNames().size() ? kind : 0;
    bool ok = false;
    const QString name = QInputDialog::getItem(this, tr("Change Kind"), tr("Kind:"), kindNames(), current, false, &ok);
    if (!ok)
        return;
    if (!documentOperationDone(app::document::changeDocumentKind(m_workspace->undoStack(), m_workspace->project(),
                                   m_currentDocument, kindFromName(name, document->kind())),
            tr("Change Kind")))
        return;
    // The id is the same as before. The document is shown again because its kind has changed under
    // the editor.
    m_documentEditor->showDocument(m_currentDocument);
    if (m_documentInfo)
        m_documentInfo->refresh();
}

// Unlike a title, a status may be empty, which is how the writer clears it. An unchanged status
// returns early and leaves no undo entry.
void MainWindow::editDocumentStatus()
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    bool ok = false;
    const QString status
        = QInputDialog::getText(this, tr("Edit Status"), tr("Status:"), QLineEdit::Normal, document->status(), &ok);
    if (!ok || status == document->status())
        return;
    documentOperationDone(
        app::document::setDocumentStatus(m_workspace->undoStack(), m_workspace->project(), m_currentDocument, status),
        tr("Edit Status"));
}

void MainWindow::editDocumentSynopsis()
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    bool ok = false;
    const QString synopsis
        = QInputDialog::getMultiLineText(this, tr("Edit Synopsis"), tr("Synopsis:"), document->synopsis(), &ok);
    // The order of the two tests matters: after a cancel the operation is not called at all, so
    // nothing reaches the undo stack. An empty synopsis is accepted and clears the old one.
    if (!ok
        || !documentOperationDone(app::document::setDocumentSynopsis(
                                      m_workspace->undoStack(), m_workspace->project(), m_currentDocument, synopsis),
            tr("Edit Synopsis")))
        return;
    // The details panel writes its synopsis field back when the tree
    // reselects the row: it has to show the new text first.
    if (m_documentInfo)
        m_documentInfo->refresh();
}

// Takes the result of a move that has already been tried, and on success makes the tree follow the
// document to its new place. The Move Up, Move Down, Promote and Demote commands and drag and drop
// all end here.
void MainWindow::showMovedDocument(const core::foundation::Result<void> &done, ContentId moved)
{
    // A document at the edge cannot go further that way: the status bar
    // says so rather than a message box for a key pressed once too often.
    if (!done) {
        statusBar()->showMessage(done.message(), 5000);
        return;
    }
    // The row is looked up by id after the move, because an index taken before it would point at
    // the old position. If the model has no row for the document, the selection stays as it is.
    const QModelIndex row = m_documentModel->indexOf(moved);
    if (row.isValid()) {
        // A document that landed under a collapsed parent would be out of sight. A row at the top
        // level has an invalid parent index and nothing to expand.
        if (row.parent().isValid())
            m_documentsTree->expand(row.parent());
        // Making the row current also fires currentChanged, which brings the document commands up
        // to date.
        m_documentsTree->setCurrentIndex(row);
        m_documentsTree->scrollTo(row, QAbstractItemView::EnsureVisible);
    }
}

// The id stays the same through a move and only the position changes, so it serves both to order
// the move and to find the row afterwards. The three methods below work in the same way. Without a
// current document they do nothing.
void MainWindow::moveDocumentUp()
{
    if (currentDocumentObject()) {
        showMovedDocument(
            app::document::moveDocumentUp(m_workspace->undoStack(), m_workspace->project(), m_currentDocument),
            m_currentDocument);
    }
}

void MainWindow::moveDocumentDown()
{
    if (currentDocumentObject()) {
        showMovedDocument(
            app::document::moveDocumentDown(m_workspace->undoStack(), m_workspace->project(), m_currentDocument),
            m_currentDocument);
    }
}

void MainWindow::demoteDocument()
{
    if (currentDocumentObject()) {
        showMovedDocument(
            app::document::demoteDocument(m_workspace->undoStack(), m_workspace->project(), m_currentDocument),
            m_currentDocument);
    }
}

void MainWindow::promoteDocument()
{
    if (currentDocumentObject()) {
        showMovedDocument(
            app::document::promoteDocument(m_workspace->undoStack(), m_workspace->project(), m_currentDocument),
            m_currentDocument);
    }
}

// Runs when the documents tree's model asks for a move. The dragged document becomes the current
// one even if the move is then refused, since it is set before the operation is tried.
void MainWindow::moveDocument(ContentId document, ContentId newParent, int row)
{
    if (document.isNull())
        return;
    m_currentDocument = document;
    // The row of a drop is not passed on as it stands: moveIndexForDrop first turns it into the
    // index that the move operation expects.
    showMovedDocument(app::document::moveDocument(m_workspace->undoStack(), m_workspace->project(), document, newParent,
                          core::document::moveIndexForDrop(m_workspace->project(), document, newParent, row)),
        document);
}

// The common end of the four variant commands. A refusal is reported and leaves the editor's text
// alone; success reloads the editor from the model. As the reload discards what the editor holds,
// callers must commit the editor before they start the operation.
bool MainWindow::showVariantChange(const core::foundation::Result<void> &done, const QString &title)
{
    if (!documentOperationDone(done, title))
        return false;
    // Showing again would first write the editor's old text over the draft
    // that just became live: the editor drops its text and reads the model.
    m_documentEditor->reloadDocument();
    if (m_documentInfo)
        m_documentInfo->refresh();
    return true;
}

void MainWindow::newVariant()
{
    if (!currentDocumentObject())
        return;
    // Typing that is still only in the editor is written to the document first. Otherwise the new
    // variant would be made without it, and the reload in showVariantChange would lose it. This
    // happens before the dialog, so the typing stays committed even when the writer cancels.
    m_documentEditor->commit();
    bool ok = false;
    // Trimmed, so "  Act two " becomes "Act two" and a name of blanks alone counts as empty and
    // creates nothing.
    const QString name = QInputDialog::getText(
        this, tr("New Variant"), tr("Name for the new variant:"), QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    // The live text is stored under the name it had (or the first free
    // "Draft N"), and the new name becomes the live draft's: it starts as a
    // copy.
    if (showVariantChange(
            app::document::createVariant(m_workspace->undoStack(), m_workspace->project(), m_currentDocument, name),
            tr("New Variant")))
        statusBar()->showMessage(tr("Created variant ‘%1’.").arg(name), 5000);
}

// The index is a position in document->variants(), the list of stored drafts, which does not hold
// the live one. It comes from the entry that rebuildVariantsMenu made for that draft.
void MainWindow::switchVariant(int index)
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    m_documentEditor->commit();
    // activeVariant() is read for the message after the switch has gone through, so it names the
    // draft that has just become live and not the one that was left.
    if (showVariantChange(
            app::document::switchVariant(m_workspace->undoStack(), m_workspace->project(), m_currentDocument, index),
            tr("Switch Variant")))
        statusBar()->showMessage(tr("Switched to variant ‘%1’.").arg(document->activeVariant()), 5000);
}

// Renames the live draft only. To rename a stored one the writer has to switch to it first.
void MainWindow::renameVariant()
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    m_documentEditor->commit();
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Rename Variant"), tr("New name for the active variant:"),
        QLineEdit::Normal, document->activeVariant(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    showVariantChange(
        app::document::renameActiveVariant(m_workspace->undoStack(), m_workspace->project(), m_currentDocument, name),
        tr("Rename Variant"));
}

// Offers the stored variants. The live draft is not among them, so it cannot be deleted from here.
// The lock on a document is not tested in this method; any refusal comes from the operation.
void MainWindow::deleteVariant()
{
    Document *document = currentDocumentObject();
    if (!document || document->variants().empty())
        return;
    QStringList names;
    for (const core::document::DocumentVariant &variant : document->variants())
        names << variant.name;
    // The dialog returns the chosen text and not its row. Two variants with the same name could
    // not be told apart, so the labels are made distinct first. The lookup below depends on the
    // labels keeping the order of variants().
    const QStringList choices = app::content::disambiguateNames(names);
    bool ok = false;
    const QString chosen
        = QInputDialog::getItem(this, tr("Delete Variant"), tr("Variant to delete:"), choices, 0, false, &ok);
    // A cancel and a label that is not found both give -1, so one test covers them. With three
    // variants and the second label chosen the index is 1, which is the position deleteVariant
    // takes.
    const int index = ok ? static_cast<int>(choices.indexOf(chosen)) : -1;
    if (index < 0)
        return;
    if (QMessageBox::question(this, tr("Delete Variant"),
            tr("Delete the variant ‘%1’? This cannot be undone across a reload.").arg(chosen),
            QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Committed only after the writer has agreed, but still before the operation, because the
    // reload that follows drops whatever the editor has not written back.
    m_documentEditor->commit();
    showVariantChange(
        app::document::deleteVariant(m_workspace->undoStack(), m_workspace->project(), m_currentDocument, index),
        tr("Delete Variant"));
}

// Builds the menu from the current document's state: the new-variant entry, the live draft, the
// stored drafts, then rename and delete. Without a document only the first entry remains, and it
// is disabled.
void MainWindow::rebuildVariantsMenu(QMenu *menu)
{
    menu->clear();
    QAction *add = menu->addAction(tr("New Variant…"), this, &MainWindow::newVariant);
    const Document *document = currentDocumentObject();
    if (!document) {
        add->setEnabled(false);
        return;
    }
    menu->addSeparator();
    // The live draft is a marker and not a choice: ticked to show where the writer is, and
    // disabled because there is nothing to switch to.
    QAction *active
        = menu->addAction(document->activeVariant().isEmpty() ? tr("(unnamed draft)") : document->activeVariant());
    active->setCheckable(true);
    active->setChecked(true);
    active->setEnabled(false);
    // Each entry keeps its index by value as it was when the menu was built. Once variants are
    // added, deleted or switched, an old menu could point at another draft, so it has to be
    // rebuilt before it is shown again.
    for (int i = 0; i < static_cast<int>(document->variants().size()); ++i)
        menu->addAction(document->variants()[i].name, this, [this, i] { switchVariant(i); });
    menu->addSeparator();
    menu->addAction(tr("Rename Active Variant…"), this, &MainWindow::renameVariant);
    // Disabled under the same condition that makes deleteVariant return early.
    menu->addAction(tr("Delete Variant…"), this, &MainWindow::deleteVariant)->setEnabled(!document->variants().empty());
}

// "Today" is the computer's local date at the moment of the call, so after midnight the same
// command asks for the next day's note.
void MainWindow::openTodaysNote()
{
    const core::foundation::Result<ContentId> note
        = app::document::openDailyNote(m_workspace->undoStack(), m_workspace->project(), QDate::currentDate());
    if (!note) {
        QMessageBox::information(this, tr("Today's Note"), note.message());
        return;
    }
    navigateToObject(*note);
}

// Creates a task tied to the target document. The task is not opened, so the writer stays in the
// text. A null target, a cancel or an empty title creates nothing.
void MainWindow::createTask(ContentId target)
{
    if (target.isNull())
        return;
    bool ok = false;
    const QString title
        = QInputDialog::getText(this, tr("New Task"), tr("Task title:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || title.isEmpty())
        return;
    const core::foundation::Result<ContentId> task
        = app::document::createDocumentTask(m_workspace->undoStack(), m_workspace->project(), target, title);
    if (!task)
        QMessageBox::information(this, tr("New Task"), task.message());
}

void MainWindow::newTaskForDocument()
{
    if (currentDocumentObject())
        createTask(m_currentDocument);
}

void MainWindow::showDocumentContextMenu(QTreeView *view, const QPoint &point)
{
    // The entries act on the current document, so the row under the pointer is made current before
    // the menu is filled. A click on empty space changes no row.
    const QModelIndex hit = view->indexAt(point);
    if (hit.isValid())
        view->setCurrentIndex(hit);
    QMenu menu(this);
    fillDocumentContextMenu(menu);
    // A scroll area reports the point in its viewport's coordinates, so the viewport does the
    // mapping and not the view, whose header would shift the menu. exec() returns when the menu
    // closes, which is why the menu can live on the stack.
    menu.exec(view->viewport()->mapToGlobal(point));
}

// Without a current document the menu stops after the two entries that create something, since all
// the others need a document to act on.
void MainWindow::fillDocumentContextMenu(QMenu &menu)
{
    menu.addAction(tr("New Document…"), this, &MainWindow::newDocument);
    menu.addAction(tr("New Note…"), this, &MainWindow::newNote);
    if (!currentDocumentObject())
        return;
    menu.addSeparator();
    menu.addAction(tr("Rename Document…"), this, &MainWindow::renameDocument);
    menu.addAction(tr("Duplicate Document"), this, &MainWindow::duplicateDocument);
    menu.addAction(tr("Change Kind…"), this, &MainWindow::changeDocumentKind);
    menu.addAction(tr("New Task for Document…"), this, &MainWindow::newTaskForDocument);
    menu.addAction(tr("Toggle Pin"), this, &MainWindow::togglePinCurrentDocument);
    // This entry reads m_currentDocument when it is chosen, while the two helpers below are given
    // the id as the menu is being filled.
    menu.addAction(tr("Visibility…"), this, [this] { showObjectVisibility(m_currentDocument); });
    addAiExclusionAction(&menu, m_currentDocument);
    addLockAction(&menu, m_currentDocument);
    menu.addSeparator();
    menu.addAction(tr("Move Up"), this, &MainWindow::moveDocumentUp);
    menu.addAction(tr("Move Down"), this, &MainWindow::moveDocumentDown);
    menu.addAction(tr("Promote"), this, &MainWindow::promoteDocument);
    menu.addAction(tr("Demote"), this, &MainWindow::demoteDocument);
    menu.addSeparator();
    menu.addAction(tr("Delete Document"), this, &MainWindow::deleteDocument);
}

void MainWindow::togglePinCurrentDocument()
{
    if (currentDocumentObject())
        toggleObjectPin(m_currentDocument);
}

void MainWindow::showCorkboardContextMenu(ContentId document, const QPoint &globalPos)
{
    if (document.isNull())
        return;
    // The entries share their handlers with the other menus, and those act on m_currentDocument,
    // so the card's document has to become current first. It stays current after the menu closes,
    // even if nothing was chosen.
    m_currentDocument = document;
    QMenu menu(this);
    menu.addAction(tr("Open"), this, [this, document] { navigateToObject(document); });
    menu.addSeparator();
    menu.addAction(tr("Rename Document…"), this, &MainWindow::renameDocument);
    menu.addAction(tr("Duplicate Document"), this, &MainWindow::duplicateDocument);
    menu.addAction(tr("Edit Synopsis…"), this, &MainWindow::editDocumentSynopsis);
    menu.addAction(tr("Edit Status…"), this, &MainWindow::editDocumentStatus);
    menu.addAction(tr("Change Kind…"), this, &MainWindow::changeDocumentKind);
    menu.addAction(tr("New Task for Document…"), this, &MainWindow::newTaskForDocument);
    menu.addAction(tr("Toggle Pin"), this, &MainWindow::togglePinCurrentDocument);
    menu.addSeparator();
    menu.addAction(tr("Delete Document"), this, &MainWindow::deleteDocument);
    menu.exec(globalPos);
}

// The single source of the path: loading and saving both ask here, so they cannot drift apart to
// different files.
QString MainWindow::styleSuppressionsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("stylesuppressions.txt"));
}

// Reads the list, shows it, and only then connects the signals that save it, so nothing emitted
// during loading can write the file back. It is to be called once, or each change would be saved
// twice. Without the list or the style panel nothing is connected.
void MainWindow::loadStyleSuppressions()
{
    if (!m_styleSuppressions || !m_stylePanel)
        return;
    QFile file(styleSuppressionsPath());
    // On a first run there is no file yet. The open fails and the list keeps the content it
    // already had.
    if (file.open(QIODevice::ReadOnly))
        *m_styleSuppressions = app::style::parseStyleSuppressions(QString::fromUtf8(file.readAll()));
    m_documentEditor->rehighlight();
    m_stylePanel->refresh();
    connect(m_stylePanel, &editor::StylePanel::suppressionsChanged, this, &MainWindow::saveStyleSuppressions);
    connect(m_documentEditor, &editor::DocumentEditor::styleIgnoresChanged, this, &MainWindow::saveStyleSuppressions);
}

void MainWindow::saveStyleSuppressions()
{
    if (!m_styleSuppressions)
        return;
    // Best effort, as the list is a convenience: a list that cannot be
    // written stays in memory for this session. QSaveFile keeps the old
    // list whole when the write fails.
    const QString path = styleSuppressionsPath();
    // QSaveFile does not create folders, and the application's data folder need not exist yet, so
    // opening would fail without this.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray bytes = app::style::serializeStyleSuppressions(*m_styleSuppressions).toUtf8();
    // A short write counts as a failure too, so the byte count is compared instead of testing only
    // for -1. flush() brings out errors that buffering would otherwise hide until later.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return;
    }
    // Only this call puts the new list in the old one's place. A QSaveFile that is destroyed
    // without it throws the written data away.
    file.commit();
}

// Editor insert commands.

void MainWindow::insertCitation()
{
    // The workspace is not tested here: the command is enabled only while there is a current
    // document, and there can be none without a workspace.
    core::project::Project &project = m_workspace->project();
    std::vector<const core::research::Source *> sources;
    for (const ContentId id : project.objectIds()) {
        if (const auto *source = dynamic_cast<const core::research::Source *>(project.object(id)))
            sources.push_back(source);
    }
    if (sources.empty()) {
        QMessageBox::information(this, tr("Insert Citation"),
            tr("There are no sources yet — add one in the Sources dock, or import a BibTeX file."));
        return;
    }
    research::CitationPickerDialog picker(sources, this);
    if (picker.exec() != QDialog::Accepted)
        return;
    // The choice is carried over as an id. The pointers in sources were collected before the
    // dialog opened and are not used after it closes.
    const ContentId chosen = picker.selectedSourceId();
    // The picker may have stayed open while the source went away.
    const auto *source = dynamic_cast<const core::research::Source *>(project.object(chosen));
    if (!source)
        return;
    const QString citation = app::publishing::formatInTextCitation(*source, picker.style(), picker.page());
    // The citation's text and the source it adds to the document's list are
    // one step; typing before it is a step of its own.
    m_documentEditor->commit();
    // The insertion is passed in as a callback so that it becomes part of the citeSource
    // operation. The commit inside it writes the citation into the document there and then; left
    // for a later commit, the text would become an undo step of its own.
    documentOperationDone(app::document::citeSource(m_workspace->undoStack(), project, m_currentDocument, chosen,
                              [this, &citation] {
                                  m_documentEditor->insertTextAtCursor(citation);
                                  m_documentEditor->commit();
                              }),
        tr("Insert Citation"));
}

// Lets the writer pick by name among the kinds that can be embedded. The editor is given the name
// and not an id, so the name is what ties the embed to its object.
void MainWindow::insertEmbed()
{
    QStringList names;
    for (const auto &[id, object] : m_workspace->project().objects()) {
        using core::content::ObjectKind;
        const ObjectKind kind = object->kind();
        if (kind != ObjectKind::document && kind != ObjectKind::spreadsheet && kind != ObjectKind::map
            && kind != ObjectKind::chart && kind != ObjectKind::entity)
            continue;
        const QString name = app::content::displayName(object.get());
        // As only the name is passed on, two objects called "Harbour" would give two rows with the
        // same effect, and just one is listed. The comparison is case-sensitive, so "Map" and
        // "map" both stay. Objects without a name cannot be referred to and are left out.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    if (names.isEmpty()) {
        QMessageBox::information(this, tr("Insert Embed"),
            tr("There is nothing to embed yet — create a document, entity, spreadsheet, or map first."));
        return;
    }
    // Sorted without regard to case, so "apple" comes before "Zoo"; a plain comparison would put
    // all capitals first.
    std::sort(names.begin(), names.end(),
        [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    bool ok = false;
    const QString chosen
        = QInputDialog::getItem(this, tr("Insert Embed"), tr("Embed which object?"), names, 0, false, &ok);
    if (ok && !chosen.isEmpty())
        m_documentEditor->insertEmbed(chosen);
}

void MainWindow::insertFootnote()
{
    if (!m_footnotes)
        return;
    // Brings the panel to the front so the writer sees the new footnote. The dock is found by its
    // name; if none is found, the footnote is still added.
    if (ads::CDockWidget *footnotes = m_dockManager->findDockWidget(QStringLiteral("Footnotes")))
        footnotes->setAsCurrentTab();
    m_footnotes->addFootnote();
}

// Collects an audience and a title, then has a note created that only that audience sees and
// embeds it at the cursor. Cancelling either dialog, or leaving the title blank, ends the command
// before the project is touched.
void MainWindow::insertGmCallout()
{
    const QString title = tr("Insert GM-only Callout");
    if (!currentDocumentObject()) {
        QMessageBox::information(this, title, tr("Open a document first, then insert a callout into it."));
        return;
    }
    const std::vector<QString> &audiences = m_workspace->project().audiences();
    if (audiences.empty()) {
        QMessageBox::information(this, title,
            tr("Define an audience first (File ▸ Manage Audiences…); the callout is then hidden from everyone "
               "outside it."));
        return;
    }
    QStringList choices;
    for (const QString &audience : audiences)
        choices << audience;
    bool ok = false;
    const QString audience = QInputDialog::getItem(this, title, tr("Visible only to:"), choices, 0, false, &ok);
    if (!ok || audience.isEmpty())
        return;
    const QString noteTitle
        = QInputDialog::getText(this, title, tr("Callout title:"), QLineEdit::Normal, tr("GM Note"), &ok).trimmed();
    if (!ok || noteTitle.isEmpty())
        return;
    // The note, its visibility and the embed in the text are one step.
    m_documentEditor->commit();
    // The embed finds its note by title, so the callback has to use the very string the note is
    // created with. As with a citation, the commit inside the callback keeps the inserted text in
    // the same step as the note.
    const core::foundation::Result<ContentId> note = app::document::insertGmCallout(
        m_workspace->undoStack(), m_workspace->project(), m_currentDocument, noteTitle, audience, [this, &noteTitle] {
            m_documentEditor->insertEmbed(noteTitle);
            m_documentEditor->commit();
        });
    if (!note) {
        QMessageBox::information(this, title, note.message());
        return;
    }
}

void MainWindow::insertHyperlink()
{
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Insert Link"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *url = new QLineEdit;
    url->setObjectName(QStringLiteral("linkUrl"));
    url->setPlaceholderText(tr("https://example.com"));
    // Selected text becomes the link's text. The field then shows it but is disabled, so the
    // dialog cannot change the words in the manuscript. With nothing selected the field is open
    // for typing.
    const QString selected = m_documentEditor->textCursor().selectedText();
    auto *text = new QLineEdit(selected);
    text->setObjectName(QStringLiteral("linkText"));
    text->setEnabled(selected.isEmpty());
    form->addRow(tr("URL:"), url);
    form->addRow(tr("Text:"), text);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The widgets were created without a parent. Adding them to the layouts makes the dialog their
    // owner, and they are deleted with it when the method returns.
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An address of blanks alone counts as empty: the dialog closes and the text is left as it
    // was.
    const QString target = url->text().trimmed();
    if (!target.isEmpty())
        m_documentEditor->insertLink(target, text->text());
}

void MainWindow::insertTable()
{
    if (!m_documentEditor)
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Insert Table"));
    auto *form = new QFormLayout(&dialog);
    auto *rows = new QSpinBox;
    rows->setObjectName(QStringLiteral("tableRows"));
    // The limits keep the table between 1 by 1 and 100 by 20, at most 2000 cells, so the values
    // need no check after the dialog. It opens at 3 by 3.
    rows->setRange(1, 100);
    rows->setValue(3);
    auto *columns = new QSpinBox;
    columns->setObjectName(QStringLiteral("tableColumns"));
    columns->setRange(1, 20);
    columns->setValue(3);
    form->addRow(tr("Rows:"), rows);
    form->addRow(tr("Columns:"), columns);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() == QDialog::Accepted)
        m_documentEditor->insertTable(rows->value(), columns->value());
}

void MainWindow::insertImage()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Insert Image"), QString(), tr("Images (*.png *.jpg *.jpeg *.gif *.bmp)"));
    if (path.isEmpty())
        return;
    // The editor answers with a plain false, so the message names both conditions the writer can
    // put right: an open document and a saved project.
    if (!m_documentEditor->insertImageFile(path)) {
        QMessageBox::warning(this, tr("Insert Image"),
            tr("Open a document and save the project first so the image can be stored in its assets folder."));
    }
}

// The name given here appears only in the question. The link itself is put on the editor's current
// selection and goes to an object's id, so unlike an embed it does not depend on the entity's
// name.
void MainWindow::linkToEntity(const QString &name)
{
    QStringList names;
    std::vector<ContentId> ids;
    for (const auto &[id, object] : m_workspace->project().objects()) {
        if (object->kind() != core::content::ObjectKind::entity)
            continue;
        // names and ids are filled in the same pass and must stay in step, since the chosen row is
        // used as an index into ids. An entity with an empty name is therefore not skipped.
        names << app::content::displayName(object.get());
        ids.push_back(id);
    }
    if (ids.empty()) {
        QMessageBox::warning(this, tr("Link to Entity"), tr("There are no entities to link to yet."));
        return;
    }
    const QStringList choices = app::content::disambiguateNames(names);
    bool ok = false;
    const QString chosen
        = QInputDialog::getItem(this, tr("Link to Entity"), tr("Link \"%1\" to:").arg(name), choices, 0, false, &ok);
    // If two entities share a name, their labels were made distinct above, so choosing the second
    // of them finds its own row and thus its own id.
    const int index = ok ? static_cast<int>(choices.indexOf(chosen)) : -1;
    if (index >= 0)
        m_documentEditor->linkSelectionToObject(ids[index]);
}

// Document tools.

void MainWindow::showUnsupportedClaims()
{
    const std::vector<const Document *> notes = app::publishing::findUnsupportedClaims(m_workspace->project());
    if (notes.empty()) {
        QMessageBox::information(this, tr("Unsupported Claims"), tr("Every note document cites at least one source."));
        return;
    }
    QStringList names;
    std::vector<ContentId> ids;
    for (const Document *note : notes) {
        // Several notes may have no title and would all read "(untitled)". disambiguateNames below
        // makes them distinct, so that each can be picked.
        names << (note->title().isEmpty() ? tr("(untitled)") : note->title());
        ids.push_back(note->id());
    }
    const QStringList choices = app::content::disambiguateNames(names);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, tr("Unsupported Claims"),
        tr("Note documents that cite no source — open one to add citations:"), choices, 0, false, &ok);
    const int index = ok ? static_cast<int>(choices.indexOf(chosen)) : -1;
    if (index >= 0)
        navigateToObject(ids[index]);
}

// Works on the text in the editor and not on the stored document, so typing that has not been
// committed is tidied as well.
void MainWindow::tidyScreenplayFormatting()
{
    const Document *document = currentDocumentObject();
    if (!document || document->kind() != DocumentKind::screenplay) {
        QMessageBox::information(this, tr("Tidy Screenplay Formatting"), screenplayFirstText());
        return;
    }
    const QString text = m_documentEditor->toPlainText();
    const QString tidy = app::document::tidyFountain(text);
    // Text that is already tidy stops here, so the command leaves no undo step and does not mark
    // the text as changed.
    if (tidy == text)
        return;
    // One edit block: the editor's Undo takes the whole tidy back.
    QTextCursor cursor = m_documentEditor->textCursor();
    cursor.beginEditBlock();
    // With the whole document selected, insertText replaces it. The cursor is a copy of the
    // editor's own, so the selection made here does not appear in the view.
    cursor.select(QTextCursor::Document);
    cursor.insertText(tidy);
    cursor.endEditBlock();
}

void MainWindow::markRevisionBaseline()
{
    Document *document = currentDocumentObject();
    if (!document || document->kind() != DocumentKind::screenplay) {
        QMessageBox::information(this, tr("Mark Screenplay Revision"), screenplayFirstText());
        return;
    }
    // The editor's text is passed in directly, so the baseline is what the writer sees at this
    // moment, including typing that has not been committed yet.
    if (!documentOperationDone(app::document::markRevisionBaseline(m_workspace->undoStack(), m_workspace->project(),
                                   m_currentDocument, m_documentEditor->toPlainText()),
            tr("Mark Screenplay Revision")))
        return;
    statusBar()->showMessage(
        tr("Marked the current draft as the revision baseline. Further edits will be flagged as changes."), 5000);
}

} // namespace iw::desktop::shell
