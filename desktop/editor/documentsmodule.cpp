// The commands on the manuscript's documents, what the editor inserts at its
// cursor, and the smaller tools around the document being written. Each user
// action is one app::document operation: one labelled undo entry on the
// workspace's stack, or a refusal the writer is told about.

#include "desktop/editor/documentsmodule.h"
#include "desktop/theme/dialoglayout.h"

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
#include "desktop/editor/editormodule.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/frame/documenttrees.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"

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
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <map>
#include <tuple>

namespace iw::desktop::editor {

using core::document::Document;
using core::document::DocumentKind;
using core::foundation::ContentId;

namespace {

// The kind names in the choosers; the writer's language does not change them.
QStringList kindNames()
{
    // The position of a name is the numeric value of its DocumentKind: kindFromName casts the row
    // to the enum and changeDocumentKind casts the enum to a row. "screenplay" at row 1 stands for
    // the kind with value 1. Reordering either the list or the enum alone would silently give
    // documents the wrong kind.
    return { QStringLiteral("prose"), QStringLiteral("screenplay"), QStringLiteral("note") };
}

// Looks the name up by exact, case-sensitive match and casts its row to the enum, so "note" at row
// 2 gives the kind with value 2. A name outside the list yields the fallback, which keeps an
// out-of-range number from being cast.
DocumentKind kindFromName(const QString &name, DocumentKind fallback)
{
    const int row = kindNames().indexOf(name);
    return row < 0 ? fallback : static_cast<DocumentKind>(row);
}

// The screenplay tools' refusal names the way to turn a document into a
// screenplay: the Documents panel's More menu, or its context menu.
QString screenplayFirstText()
{
    // A free function has no tr() of its own, so the context is given by hand; it matches the one
    // the dock titles use. Both screenplay tools, the tidying and the revision baseline, refuse
    // with this text.
    return QCoreApplication::translate("DocumentsModule",
        "Open a screenplay document first (Documents ▸ More ▾ ▸ Change Kind… ▸ screenplay, or right-click the "
        "document).");
}

// The dock titles and their Windows-menu group, translated here.
const char *const kDocumentsTitle = QT_TRANSLATE_NOOP("DocumentsModule", "Documents");
const char *const kOutlineTitle = QT_TRANSLATE_NOOP("DocumentsModule", "Outline");
// QT_TRANSLATE_NOOP only marks the text for the translators. The untranslated string goes into the
// dock contributions beside its translation, which contribute() looks up at run time, so a change
// here alters both.
const char *const kTreesGroup = QT_TRANSLATE_NOOP("DocumentsModule", "&Writing");

// The writer's ignored style issues, in the per-user data folder.
QString styleSuppressionsPath()
{
    // Loading and saving both take the path from here, so they cannot come to use different files.
    // The folder itself may not exist yet; saveStyleSuppressions creates it.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("stylesuppressions.txt"));
}

} // namespace

// Gives the rest of the window access to the document model and its two views without exposing the
// module. It keeps no state beyond the reference and reads the module's pointers at each call, so
// it can be handed out before the panes are built.
class DocumentsModule::Trees final : public frame::DocumentTrees
{
public:
    explicit Trees(DocumentsModule &module) : m_module(module) { }

    app::document::DocumentTreeModel *model() const override { return m_module.m_model; }
    QTreeView *documentsTree() const override { return m_module.m_documentsTree; }
    QTreeView *outlineView() const override { return m_module.m_outlineView; }
    // Chooses the document's row in the Documents tree and reports whether it could. A null id, a
    // document the model has no row for, or a tree not yet built gives false and leaves the
    // selection alone.
    bool select(ContentId document) override
    {
        QTreeView *tree = m_module.m_documentsTree;
        const QModelIndex index = document.isNull() ? QModelIndex() : m_module.m_model->indexOf(document);
        if (!tree || !index.isValid())
            return false;
        // Climbs from the direct parent to the top, where parent() turns invalid and ends the
        // loop. For a row two levels deep it opens two ancestors, so the row is visible once it is
        // chosen.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            tree->expand(parent);
        // This is more than a highlight: when the row changes, the tree's currentChanged handler
        // passes the document to the navigation service and updates the commands.
        tree->setCurrentIndex(index);
        tree->scrollTo(index);
        return true;
    }

private:
    // The module owns this object through m_trees, so the reference holds for as long as the
    // object exists.
    DocumentsModule &m_module;
};

// The model is made here rather than with a pane because both views share it. It becomes a child
// of the window when there is one; otherwise the destructor deletes it. Trees receives a module
// that is still under construction, which works because its constructor merely stores the
// reference.
DocumentsModule::DocumentsModule(frame::ModuleContext &context, EditorModule *editing)
    : WindowModule(context),
      m_editing(editing),
      m_model(new app::document::DocumentTreeModel(context.dialogParent())),
      m_trees(std::make_unique<Trees>(*this))
{ }

app::workspace::Workspace &DocumentsModule::workspace() const
{
    // Dereferences the pointer without a test, so a workspace has to be open.
    // currentDocumentObject checks that first, and commands that begin with it are covered; the
    // others depend on their caller.
    return *context().workspace();
}

QWidget *DocumentsModule::dialogParent() const
{
    return context().dialogParent();
}

ContentId DocumentsModule::current() const
{
    // Until attach() has supplied the callable there is no current document, and the null id says
    // so.
    return m_parts.current ? m_parts.current() : ContentId();
}

// The common guard of the document commands. A non-null result also tells the caller that the
// editor is attached, a workspace is open and the current id is not null, so the caller may use
// them without further tests.
Document *DocumentsModule::currentDocumentObject() const
{
    // The order matters: workspace() dereferences the pointer that is tested here, so the test has
    // to come before the lookup below.
    if (!m_parts.editor || !context().workspace() || current().isNull())
        return nullptr;
    // The current id may belong to an object of another type; the cast then gives null, and the
    // document commands treat that as having no document.
    return dynamic_cast<Document *>(workspace().project().object(current()));
}

// Declares the docks, the tool bar and the commands before the editor is known. The panes are
// built later through the stored callbacks, and each command looks at m_parts when it runs, so
// this can be called ahead of attach().
void DocumentsModule::contribute(frame::ModuleContributions &into)
{
    // Built with the window: its first document is chosen in the tree, and
    // the tree's keys work from the start.
    using frame::DockPlace;
    const auto text = [](const char *source) { return QCoreApplication::translate("DocumentsModule", source); };
    frame::DockContribution documents { documentsDockName, kTreesGroup, text(kDocumentsTitle), text(kTreesGroup),
        DockPlace::leftUpper, true, true, true, [this] { return createDocumentsPane(); } };
    frame::DockContribution outline { outlineDockName, kTreesGroup, text(kOutlineTitle), text(kTreesGroup),
        DockPlace::bottom, true, true, false, [this] { return createOutlineView(); } };
    // The loop works on copies, so each dock gets its flag and is then moved into the list. The
    // perspective and group calls below are handed that list, so they have to come after it.
    for (frame::DockContribution dock : { documents, outline }) {
        dock.buildsAtStart = true;
        into.docks.push_back(std::move(dock));
    }
    frame::showInPerspective(into.docks, frame::writingPerspective, { documentsDockName });
    frame::showInPerspective(into.docks, frame::planningPerspective, { outlineDockName });
    // Beside the editor and its Document Info in the Writing group.
    frame::placeInGroup(into.docks, { { documentsDockName, 1 }, { outlineDockName, 3 } });
    // The first of the panes' tool bar menus.
    into.toolBars.push_back({ manuscriptToolBarId, tr("&Documents"), 0 });
    // A plain pointer is handed out while m_trees keeps ownership, so the receiver may use it only
    // while this module lives.
    into.documentTrees = m_trees.get();

    // Every command waits for the window's parts (attach); those that act
    // on the current document also for one.
    const auto command = [this](const char *id, void (DocumentsModule::*run)()) {
        // Wraps a member function as a command. The editor is tested when the command runs, not
        // when it is contributed, because at this point attach() has not yet filled in the parts.
        // The pointer to the member is captured by value and outlives the tables below.
        return frame::CommandContribution { QString::fromLatin1(id),
            [this, run] {
                if (m_parts.editor)
                    (this->*run)();
            },
            nullptr };
    };
    // These get no enabling condition because they do not require a current document. A command
    // added here must cope with there being none.
    const std::pair<const char *, void (DocumentsModule::*)()> creating[] = {
        { "doc.new", &DocumentsModule::newDocument },
        { "note.new", &DocumentsModule::newNote },
        { "note.todaysNote", &DocumentsModule::openTodaysNote },
        { "editor.insertEmbed", &DocumentsModule::insertEmbed },
        { "editor.insertHyperlink", &DocumentsModule::insertHyperlink },
        { "editor.insertTable", &DocumentsModule::insertTable },
        { "doc.unsupportedClaims", &DocumentsModule::showUnsupportedClaims },
    };
    for (const auto &[id, run] : creating)
        into.commands.push_back(command(id, run));
    const std::pair<const char *, void (DocumentsModule::*)()> acting[] = {
        { "doc.rename", &DocumentsModule::renameDocument },
        { "doc.duplicate", &DocumentsModule::duplicateDocument },
        { "doc.delete", &DocumentsModule::deleteDocument },
        { "doc.changeKind", &DocumentsModule::changeDocumentKind },
        { "doc.editStatus", &DocumentsModule::editDocumentStatus },
        { "doc.editSynopsis", &DocumentsModule::editDocumentSynopsis },
        { "doc.moveUp", &DocumentsModule::moveDocumentUp },
        { "doc.moveDown", &DocumentsModule::moveDocumentDown },
        { "doc.promote", &DocumentsModule::promoteDocument },
        { "doc.demote", &DocumentsModule::demoteDocument },
        { "doc.newTask", &DocumentsModule::newTaskForDocument },
        { "doc.togglePin", &DocumentsModule::togglePinCurrentDocument },
        { "doc.tidyScreenplay", &DocumentsModule::tidyScreenplayFormatting },
        { "doc.markRevisionBaseline", &DocumentsModule::markRevisionBaseline },
        { "editor.insertCitation", &DocumentsModule::insertCitation },
        { "editor.insertFootnote", &DocumentsModule::insertFootnote },
        { "editor.insertGmCallout", &DocumentsModule::insertGmCallout },
        { "editor.insertImage", &DocumentsModule::insertImage },
    };
    // The same wrapper with a condition added: the entry is enabled only while
    // currentDocumentObject() finds a document. The methods behind the entries mostly repeat that
    // test, since menus and keys can reach them by other ways.
    for (const auto &[id, run] : acting) {
        frame::CommandContribution entry = command(id, run);
        entry.enabledWhen = [this] { return currentDocumentObject() != nullptr; };
        into.commands.push_back(std::move(entry));
    }
    // The menu is registered as a function that fills it, as its entries depend on the variants of
    // the document that is current at the time. Without an editor it is left as it is, because the
    // variant actions commit the editor's text.
    context().commands().defineMenu(QStringLiteral("doc.variants"), [this](QMenu &menu) {
        if (m_parts.editor)
            rebuildVariantsMenu(menu);
    });
}

DocumentsModule::~DocumentsModule()
{
    // The lambdas capture this module, while most of the connections have the window as their
    // receiver. Qt would cut those only when the sender or the window goes, so a signal arriving
    // after the module is gone would call into a dead object. A new connection that captures the
    // module belongs in m_connections too.
    for (const QMetaObject::Connection &connection : m_connections)
        QObject::disconnect(connection);
    // Without a window the model has no parent to take it down.
    if (!static_cast<QObject *>(m_model)->parent())
        delete m_model;
}

// Builds the tree and the tool bar above it. The module keeps m_documentsTree afterwards, and
// select() and showMovedDocument use it to move the selection; a chosen row travels from the tree
// to the navigation service, and a dropped one from the model to moveDocument.
QWidget *DocumentsModule::createDocumentsPane()
{
    QWidget *window = dialogParent();
    m_documentsTree = new QTreeView;
    m_documentsTree->setModel(m_model);
    m_documentsTree->setUniformRowHeights(true);
    // Columns 1 to 3 are hidden in this view only. The outline shows the same model without hiding
    // them, so the columns stay in the model.
    for (int column = 1; column < 4; ++column)
        m_documentsTree->setColumnHidden(column, true);
    m_documentsTree->setHeaderHidden(true);
    m_documentsTree->setToolTip(tr("The manuscript: documents and notes. Drag to reorder or drop onto another to "
                                   "nest; right-click for actions; Ins adds, F2 renames, Del deletes."));
    m_documentsTree->setDragEnabled(true);
    m_documentsTree->setAcceptDrops(true);
    m_documentsTree->setDropIndicatorShown(true);
    m_documentsTree->setDragDropMode(QAbstractItemView::DragDrop);
    m_documentsTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Connected after setModel, since that call gives the view a new selection model; a connection
    // to an earlier one would not hear the changes.
    m_connections.push_back(QObject::connect(m_documentsTree->selectionModel(), &QItemSelectionModel::currentChanged,
        window, [this](const QModelIndex &current) {
            // A row without a document passes a null id on, so here the choice can be cleared. The
            // outline differs and keeps the current document in that case.
            context().navigation().chooseDocument(m_model->documentId(current));
            // The commands that act on the current document follow it.
            context().commands().updateEnabled();
        }));
    m_connections.push_back(QObject::connect(m_documentsTree, &QWidget::customContextMenuRequested, window,
        [this](const QPoint &point) { showDocumentContextMenu(m_documentsTree, point); }));
    // The model reports a drop as a request, and moveDocument carries it out on the undo stack.
    // That makes a drag an undoable step like the move commands.
    m_connections.push_back(QObject::connect(m_model, &app::document::DocumentTreeModel::moveRequested, window,
        [this](ContentId document, ContentId newParent, int row) { moveDocument(document, newParent, row); }));
    context().addPaneKeys(m_documentsTree, QStringLiteral("documents"));

    auto *toolBar = new QToolBar(tr("Manuscript"));
    toolBar->setObjectName(QStringLiteral("manuscriptToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const std::map<QString, QAction *> actions = context().addPaneMenus(toolBar, QStringLiteral("manuscript"));
    context().registerToolBar(toolBar, QString::fromLatin1(manuscriptToolBarId), tr("Manuscript"));

    // These five keys work anywhere in the window, and the writer may
    // rebind them.
    const std::tuple<const char *, QString, const char *> keys[] = {
        { "note.todaysNote", tr("Today's Note"), "Ctrl+Shift+D" },
        { "doc.moveUp", tr("Move Document Up"), "Ctrl+Shift+Up" },
        { "doc.moveDown", tr("Move Document Down"), "Ctrl+Shift+Down" },
        { "doc.promote", tr("Promote Document"), "Ctrl+Shift+Left" },
        { "doc.demote", tr("Demote Document"), "Ctrl+Shift+Right" },
    };
    for (const auto &[command, label, key] : keys) {
        const QString id = QString::fromLatin1(command);
        const auto action = actions.find(id);
        // Only a command that the pane's menus really hold has an action to bind. One that is
        // missing from the returned map gets no shortcut, and nothing reports it.
        if (action != actions.end()) {
            context().registerShortcut(id, label, action->second,
                QKeySequence::fromString(QString::fromLatin1(key), QKeySequence::NativeText));
        }
    }
    QWidget *pane = theme::barePane(m_documentsTree);
    // The cast relies on barePane giving its widget a QVBoxLayout; with another layout it would be
    // invalid. Position 0 puts the tool bar above the tree.
    static_cast<QVBoxLayout *>(pane->layout())->insertWidget(0, toolBar);
    return pane;
}

// A second view of the model behind the Documents tree. It has a selection of its own, so choosing
// a row here reaches the rest of the window through the navigation service and not through the
// tree.
QWidget *DocumentsModule::createOutlineView()
{
    QWidget *window = dialogParent();
    m_outlineView = new QTreeView;
    m_outlineView->setModel(m_model);
    // One line of text a row: measuring every row would count the words of
    // every document.
    m_outlineView->setUniformRowHeights(true);
    m_outlineView->setToolTip(tr("Outline of the manuscript with per-document metadata (status, POV, word count, "
                                 "target)."));
    m_outlineView->setContextMenuPolicy(Qt::CustomContextMenu);
    context().addPaneKeys(m_outlineView, QStringLiteral("outline"));
    m_outlineView->expandAll();
    // Opening every row walks the whole manuscript: an outline out of sight
    // does it when it is shown.
    m_connections.push_back(QObject::connect(m_model, &QAbstractItemModel::modelReset, window, [this] {
        // A reset makes the view forget which rows were open, so they have to be opened again. The
        // outer connection stays in place, and the work inside it is put off until the dock is
        // visible.
        context().refreshWhenShown(QString::fromLatin1(outlineDockName), [this] { m_outlineView->expandAll(); });
    }));
    // A row put under another opens it, as the outline shows every row.
    m_connections.push_back(
        QObject::connect(m_model, &QAbstractItemModel::rowsInserted, m_outlineView, [this](const QModelIndex &parent) {
            // An invalid parent means that the new row is at the top level, where there is nothing
            // to open.
            if (parent.isValid())
                m_outlineView->expand(parent);
        }));
    // Only rows with a document are chosen: a row of none keeps the current
    // document.
    m_connections.push_back(QObject::connect(m_outlineView->selectionModel(), &QItemSelectionModel::currentChanged,
        window, [this](const QModelIndex &current) {
            if (const ContentId id = m_model->documentId(current); !id.isNull())
                context().navigation().chooseDocument(id);
        }));
    m_connections.push_back(QObject::connect(m_outlineView, &QWidget::customContextMenuRequested, window,
        [this](const QPoint &point) { showDocumentContextMenu(m_outlineView, point); }));
    return m_outlineView;
}

// Joins the module to the editor and its panels, and is where the commands begin to work. The
// editor must not be null, since the connections below use it untested; the details panel, style
// panel and suppression list may be missing.
void DocumentsModule::attach(WindowParts parts)
{
    // Stored before all else: current(), currentDocumentObject() and loadStyleSuppressions() read
    // m_parts, and so does the enabling test at the end.
    m_parts = std::move(parts);
    QWidget *window = dialogParent();
    m_connections.push_back(QObject::connect(m_parts.editor, &DocumentEditor::linkToEntityRequested, window,
        [this](const QString &name) { linkToEntity(name); }));
    // The commands that act on the current document follow it: with none
    // their entries are disabled rather than doing nothing when chosen.
    m_connections.push_back(QObject::connect(
        m_parts.editor, &DocumentEditor::documentShown, window, [this] { context().commands().updateEnabled(); }));
    // The document commands are this module's, so is the menu of them.
    m_connections.push_back(QObject::connect(&context().navigation(), &frame::NavigationService::documentMenuRequested,
        window, [this](ContentId document, const QPoint &globalPos) { showCardMenu(document, globalPos); }));
    loadStyleSuppressions();
    context().commands().updateEnabled();
}

// Gathers the parts from the editor module once the docks exist and hands them to attach().
// Without an editor nothing is attached: m_parts stays empty, the wrapped commands do nothing when
// run, and those that need a document stay disabled.
void DocumentsModule::docksMade()
{
    if (!m_editing || !m_editing->editor())
        return;
    WindowParts parts;
    parts.editor = m_editing->editor();
    parts.details = m_editing->details();
    parts.stylePanel = m_editing->stylePanel();
    parts.styleSuppressions = m_editing->styleSuppressions();
    // The callables capture the context and not this module, so they stay usable for as long as
    // the context exists.
    frame::ModuleContext *window = &context();
    parts.current = [window] { return window->currentDocument(); };
    parts.setCurrent = [window](ContentId id) { window->setCurrentDocument(id); };
    parts.addObjectEntries = [window](QMenu &menu, ContentId id) { window->addObjectEntries(menu, id); };
    parts.togglePin = [window](ContentId id) { window->toggleObjectPin(id); };
    parts.addFootnote = [window, editing = m_editing] {
        // Raised, the dock builds its panel if it had not yet.
        window->raiseDock(QString::fromLatin1(footnotesDockName));
        if (FootnotesPanel *panel = editing->footnotes())
            panel->addFootnote();
    };
    attach(std::move(parts));
}

// Turns a refusal into a message box and the result into a bool. Callers that have to refresh
// something afterwards stop on false; those with nothing left to do ignore it.
bool DocumentsModule::documentOperationDone(const core::foundation::Result<void> &done, const QString &title)
{
    if (!done)
        QMessageBox::information(dialogParent(), title, done.message());
    return bool(done);
}

// Reports a failure itself and then returns the null id, so a caller tests only isNull() and shows
// no second message.
ContentId DocumentsModule::createDocument(ContentId parent, DocumentKind kind, const QString &title)
{
    const core::foundation::Result<ContentId> created = app::document::createDocument(
        workspace().undoStack(), workspace().project(), { title, kind, parent, QString(), QString() });
    if (!created) {
        QMessageBox::information(
            dialogParent(), kind == DocumentKind::note ? tr("New Note") : tr("New Document"), created.message());
        return ContentId();
    }
    return *created;
}

// Asks for the title and then, if askKind is set, for the kind; a cancel at either question
// creates nothing. The kind chosen by the writer replaces fixedKind. A new document is placed
// under the current one.
void DocumentsModule::askNewDocument(DocumentKind fixedKind, bool askKind)
{
    bool ok = false;
    const QString title = askKind
        ? QInputDialog::getText(
            dialogParent(), tr("New Document"), tr("Document title:"), QLineEdit::Normal, QString(), &ok)
        : QInputDialog::getText(dialogParent(), tr("New Note"), tr("Note title:"), QLineEdit::Normal, QString(), &ok);
    // An empty title counts as a cancel, so no untitled document can come from this dialog.
    if (!ok || title.isEmpty())
        return;
    DocumentKind kind = fixedKind;
    if (askKind) {
        const QString name
            = QInputDialog::getItem(dialogParent(), tr("New Document"), tr("Kind:"), kindNames(), 0, false, &ok);
        if (!ok)
            return;
        kind = kindFromName(name, DocumentKind::prose);
    }
    // current() alone may name an object that is not a document, and that cannot be a parent. The
    // null id is passed instead.
    const ContentId parent = currentDocumentObject() ? current() : ContentId();
    const ContentId id = createDocument(parent, kind, title);
    // Only the path with a fixed kind, the one for notes, opens what it created. A failed creation
    // gives a null id, and there is nothing to open.
    if (!askKind && !id.isNull())
        context().navigation().showObject(id);
}

void DocumentsModule::newDocument()
{
    askNewDocument(DocumentKind::prose, true);
}

void DocumentsModule::newNote()
{
    askNewDocument(DocumentKind::note, false);
}

void DocumentsModule::renameDocument()
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    bool ok = false;
    const QString title = QInputDialog::getText(
        dialogParent(), tr("Rename Document"), tr("Title:"), QLineEdit::Normal, document->title(), &ok);
    // An unchanged title ends here, so confirming the dialog without an edit leaves no empty step
    // on the undo stack.
    if (!ok || title.isEmpty() || title == document->title())
        return;
    documentOperationDone(
        app::document::renameDocument(workspace().undoStack(), workspace().project(), current(), title),
        tr("Rename Document"));
}

void DocumentsModule::duplicateDocument()
{
    if (!currentDocumentObject())
        return;
    const core::foundation::Result<ContentId> copy
        = app::document::duplicateDocument(workspace().undoStack(), workspace().project(), current());
    if (!copy) {
        QMessageBox::information(dialogParent(), tr("Duplicate Document"), copy.message());
        return;
    }
    // The copy is opened, so further work goes into it and not into the document it was made from.
    context().navigation().showObject(*copy);
}

// Refuses a locked document, asks, deletes, and then clears what still shows the document. The
// views are touched only after the deletion has succeeded, so a refusal leaves the writer in the
// same document.
void DocumentsModule::deleteDocument()
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    if (document->isLocked()) {
        QMessageBox::information(dialogParent(), tr("Delete Document"),
            tr("“%1” is locked. Unlock it first if you really want to delete it.").arg(document->title()));
        return;
    }
    const QString name = document->title().isEmpty() ? tr("this document") : document->title();
    // Only direct children are counted, as they are the ones the question speaks of. A child that
    // has two documents of its own counts as 1.
    const int below = static_cast<int>(core::document::childDocuments(workspace().project(), current()).size());
    // tr() replaces %n before arg() puts in the name, so a title that happens to contain "%n" is
    // shown as written. With two children the question names 2 documents.
    const QString question = below < 1
        ? tr("Delete “%1”? Edit › Undo will restore it.").arg(name)
        : tr("Delete “%1”? The %n document(s) directly under it move up into its place. Edit › Undo will restore "
             "it.",
            nullptr, below)
              .arg(name);
    if (QMessageBox::question(dialogParent(), tr("Delete Document"), question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The document pointer taken above is not used after this call, as the object it names may
    // have left the project.
    if (const core::foundation::Result<app::content::ObjectDeletion> deleted
        = app::content::deleteObject(workspace().undoStack(), workspace().project(), current());
        !deleted) {
        QMessageBox::information(dialogParent(), tr("Delete Document"), deleted.message());
        return;
    }
    // The current id is cleared first, since until then it names the deleted object. The editor
    // and the details panel are then emptied, and the commands that need a document are disabled.
    m_parts.setCurrent(ContentId());
    m_parts.editor->showDocument(ContentId());
    if (m_parts.details)
        m_parts.details->setDocument(ContentId());
    context().commands().updateEnabled();
}

// Changes the kind through the undo stack and then shows the document again. The dialog's list
// cannot be edited, so the answer is one of kindNames(); the document's own kind is merely the
// fallback of the lookup.
void DocumentsModule::changeDocumentKind()
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    // Row 0 when the kind has no name in the list.
    const int kind = static_cast<int>(document->kind());
    const int shownRow = kind >= 0 && kind < kindNames().size() ? kind : 0;
    bool ok = false;
    const QString name
        = QInputDialog::getItem(dialogParent(), tr("Change Kind"), tr("Kind:"), kindNames(), shownRow, false, &ok);
    if (!ok)
        return;
    if (!documentOperationDone(app::document::changeDocumentKind(workspace().undoStack(), workspace().project(),
                                   current(), kindFromName(name, document->kind())),
            tr("Change Kind")))
        return;
    // The kind decides how the text is presented: applyDocumentFont uses a fixed-width font for a
    // screenplay. Showing the document again lets the editor take up the new kind.
    m_parts.editor->showDocument(current());
    if (m_parts.details)
        m_parts.details->refresh();
}

void DocumentsModule::editDocumentStatus()
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    bool ok = false;
    const QString status = QInputDialog::getText(
        dialogParent(), tr("Edit Status"), tr("Status:"), QLineEdit::Normal, document->status(), &ok);
    // An empty status is accepted, unlike an empty title, because it is how a status is removed.
    // Cancelling or leaving the text unchanged makes no undo step.
    if (!ok || status == document->status())
        return;
    documentOperationDone(
        app::document::setDocumentStatus(workspace().undoStack(), workspace().project(), current(), status),
        tr("Edit Status"));
}

void DocumentsModule::editDocumentSynopsis()
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    bool ok = false;
    const QString synopsis = QInputDialog::getMultiLineText(
        dialogParent(), tr("Edit Synopsis"), tr("Synopsis:"), document->synopsis(), &ok);
    // The || keeps the order: after a cancel the operation is not run at all, and after a refusal
    // the panel is not refreshed.
    if (!ok
        || !documentOperationDone(
            app::document::setDocumentSynopsis(workspace().undoStack(), workspace().project(), current(), synopsis),
            tr("Edit Synopsis")))
        return;
    // The details panel writes its synopsis field back when the tree
    // reselects the row: it has to show the new text first.
    if (m_parts.details)
        m_parts.details->refresh();
}

// Ends the four move commands and the drop. The move has already been made or refused when this is
// called; what is left is to report a refusal or to bring the selection to the document's new
// place.
void DocumentsModule::showMovedDocument(const core::foundation::Result<void> &done, ContentId moved)
{
    // A document at the edge cannot go further that way: the status bar
    // says so rather than a message box for a key pressed once too often.
    if (!done) {
        context().showStatus(done.message(), 5000);
        return;
    }
    // Looked up after the move, because an index taken before it may point to the old position.
    const QModelIndex row = m_model->indexOf(moved);
    if (row.isValid() && m_documentsTree) {
        // After a demotion or a drop the new parent may be closed; it is opened so that the moved
        // row can be seen.
        if (row.parent().isValid())
            m_documentsTree->expand(row.parent());
        m_documentsTree->setCurrentIndex(row);
        m_documentsTree->scrollTo(row, QAbstractItemView::EnsureVisible);
    }
}

// This command and the three after it work alike: they test for a document, let the operation
// decide whether the move is possible, and leave both outcomes to showMovedDocument. The edge of
// the tree is therefore not tested here.
void DocumentsModule::moveDocumentUp()
{
    if (currentDocumentObject()) {
        showMovedDocument(
            app::document::moveDocumentUp(workspace().undoStack(), workspace().project(), current()), current());
    }
}

void DocumentsModule::moveDocumentDown()
{
    if (currentDocumentObject()) {
        showMovedDocument(
            app::document::moveDocumentDown(workspace().undoStack(), workspace().project(), current()), current());
    }
}

void DocumentsModule::demoteDocument()
{
    if (currentDocumentObject()) {
        showMovedDocument(
            app::document::demoteDocument(workspace().undoStack(), workspace().project(), current()), current());
    }
}

void DocumentsModule::promoteDocument()
{
    if (currentDocumentObject()) {
        showMovedDocument(
            app::document::promoteDocument(workspace().undoStack(), workspace().project(), current()), current());
    }
}

// Carries out a drop in the tree. The dragged document need not be the current one, so it is made
// current first, and the selection and the current document agree when showMovedDocument chooses
// its row.
void DocumentsModule::moveDocument(ContentId document, ContentId newParent, int row)
{
    if (document.isNull())
        return;
    m_parts.setCurrent(document);
    // The row reported by the drop is not passed on directly: moveIndexForDrop turns it into the
    // position that moveDocument takes. As an argument it is worked out before the move, while the
    // document still stands in its old place.
    showMovedDocument(app::document::moveDocument(workspace().undoStack(), workspace().project(), document, newParent,
                          core::document::moveIndexForDrop(workspace().project(), document, newParent, row)),
        document);
}

// Shared by the variant commands. It returns true only if the change was made, so the callers put
// their status message behind it and a refusal is not followed by a success text.
bool DocumentsModule::showVariantChange(const core::foundation::Result<void> &done, const QString &title)
{
    if (!documentOperationDone(done, title))
        return false;
    // Showing again would first write the editor's old text over the draft
    // that just became live: the editor drops its text and reads the model.
    m_parts.editor->reloadDocument();
    if (m_parts.details)
        m_parts.details->refresh();
    return true;
}

void DocumentsModule::newVariant()
{
    if (!currentDocumentObject())
        return;
    // Variants are made from the stored text, so what is still only in the editor has to be
    // written first. This happens before the name is asked for, and therefore stays even when the
    // dialog is cancelled.
    m_parts.editor->commit();
    bool ok = false;
    const QString name = QInputDialog::getText(
        dialogParent(), tr("New Variant"), tr("Name for the new variant:"), QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    // The live text is stored under the name it had (or the first free
    // "Draft N"), and the new name becomes the live draft's: it starts as a
    // copy.
    if (showVariantChange(app::document::createVariant(workspace().undoStack(), workspace().project(), current(), name),
            tr("New Variant")))
        context().showStatus(tr("Created variant ‘%1’.").arg(name), 5000);
}

// The index is a position in the document's variants(), as rebuildVariantsMenu numbers its
// entries.
void DocumentsModule::switchVariant(int index)
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    // Typing not yet stored belongs to the draft being left. It is written now, because
    // showVariantChange makes the editor drop its text after the switch.
    m_parts.editor->commit();
    // The status text reads activeVariant() after the change, so it names the draft that is now
    // live and not the one that was left.
    if (showVariantChange(
            app::document::switchVariant(workspace().undoStack(), workspace().project(), current(), index),
            tr("Switch Variant")))
        context().showStatus(tr("Switched to variant ‘%1’.").arg(document->activeVariant()), 5000);
}

// Renames the live draft only; the stored variants keep their names. The name is trimmed, so one
// made of spaces counts as empty and changes nothing.
void DocumentsModule::renameVariant()
{
    Document *document = currentDocumentObject();
    if (!document)
        return;
    m_parts.editor->commit();
    bool ok = false;
    const QString name = QInputDialog::getText(dialogParent(), tr("Rename Variant"),
        tr("New name for the active variant:"), QLineEdit::Normal, document->activeVariant(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    showVariantChange(
        app::document::renameActiveVariant(workspace().undoStack(), workspace().project(), current(), name),
        tr("Rename Variant"));
}

// Offers the stored variants, which do not include the live draft that the menu lists separately.
// With none stored there is nothing to ask, which is also when the menu disables the entry.
void DocumentsModule::deleteVariant()
{
    Document *document = currentDocumentObject();
    if (!document || document->variants().empty())
        return;
    QStringList names;
    for (const core::document::DocumentVariant &variant : document->variants())
        names << variant.name;
    // Two variants may share a name, and indexOf would then find the first for both. The names are
    // made distinct while their order is kept, so if the second of two namesakes is picked, its
    // row 1 is also its index in variants().
    const QStringList choices = app::content::disambiguateNames(names);
    bool ok = false;
    const QString chosen
        = QInputDialog::getItem(dialogParent(), tr("Delete Variant"), tr("Variant to delete:"), choices, 0, false, &ok);
    // A cancel gives -1, the same value as a name that is not found, so one test below covers
    // both.
    const int index = ok ? static_cast<int>(choices.indexOf(chosen)) : -1;
    if (index < 0)
        return;
    if (QMessageBox::question(dialogParent(), tr("Delete Variant"),
            tr("Delete the variant ‘%1’? This cannot be undone across a reload.").arg(chosen),
            QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Written only after the writer has confirmed, so a cancelled deletion does not touch the
    // document. It has to come before the change, since showVariantChange discards the editor's
    // text.
    m_parts.editor->commit();
    showVariantChange(app::document::deleteVariant(workspace().undoStack(), workspace().project(), current(), index),
        tr("Delete Variant"));
}

void DocumentsModule::rebuildVariantsMenu(QMenu &menu)
{
    // The menu is filled anew for the current document, so the entries of the previous one have to
    // go first.
    menu.clear();
    QAction *add = menu.addAction(tr("New Variant…"), dialogParent(), [this] { newVariant(); });
    const Document *document = currentDocumentObject();
    if (!document) {
        add->setEnabled(false);
        return;
    }
    menu.addSeparator();
    // Shows which draft is live: ticked but disabled, as switching to it would change nothing. An
    // unnamed draft gets a placeholder, since an empty entry could not be read.
    QAction *active
        = menu.addAction(document->activeVariant().isEmpty() ? tr("(unnamed draft)") : document->activeVariant());
    active->setCheckable(true);
    active->setChecked(true);
    active->setEnabled(false);
    // The index is captured by value and fits the variant list as it stood when the menu was
    // filled. After a change to the variants the menu has to be filled again, or an entry could
    // switch to the wrong draft.
    for (int i = 0; i < static_cast<int>(document->variants().size()); ++i)
        menu.addAction(document->variants()[i].name, dialogParent(), [this, i] { switchVariant(i); });
    menu.addSeparator();
    menu.addAction(tr("Rename Active Variant…"), dialogParent(), [this] { renameVariant(); });
    menu.addAction(tr("Delete Variant…"), dialogParent(), [this] { deleteVariant(); })
        ->setEnabled(!document->variants().empty());
}

// The day is taken from the computer's local date when the command runs. The operation receives
// the undo stack, so whatever it adds to the project can be undone.
void DocumentsModule::openTodaysNote()
{
    const core::foundation::Result<ContentId> note
        = app::document::openDailyNote(workspace().undoStack(), workspace().project(), QDate::currentDate());
    if (!note) {
        QMessageBox::information(dialogParent(), tr("Today's Note"), note.message());
        return;
    }
    context().navigation().showObject(*note);
}

// Takes the target as an argument rather than reading current(), so a caller can make a task for
// another object. A null target, a cancel or an empty title creates nothing.
void DocumentsModule::createTask(ContentId target)
{
    if (target.isNull())
        return;
    bool ok = false;
    const QString title
        = QInputDialog::getText(dialogParent(), tr("New Task"), tr("Task title:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || title.isEmpty())
        return;
    const core::foundation::Result<ContentId> task
        = app::document::createDocumentTask(workspace().undoStack(), workspace().project(), target, title);
    if (!task)
        QMessageBox::information(dialogParent(), tr("New Task"), task.message());
}

void DocumentsModule::newTaskForDocument()
{
    if (currentDocumentObject())
        createTask(current());
}

// Serves both the Documents tree and the outline. The point is in the coordinates of the viewport,
// which is why indexAt takes it directly and the viewport maps it to the screen.
void DocumentsModule::showDocumentContextMenu(QAbstractItemView *view, const QPoint &point)
{
    const QModelIndex hit = view->indexAt(point);
    // The menu's actions work on the current document, so the row under the pointer has to become
    // current before the menu is filled. A click on empty space leaves the selection, and the menu
    // then serves the document that was already current.
    if (hit.isValid())
        view->setCurrentIndex(hit);
    QMenu menu(dialogParent());
    fillDocumentContextMenu(menu);
    menu.exec(view->viewport()->mapToGlobal(point));
}

void DocumentsModule::fillDocumentContextMenu(QMenu &menu)
{
    menu.addAction(tr("New Document…"), dialogParent(), [this] { newDocument(); });
    menu.addAction(tr("New Note…"), dialogParent(), [this] { newNote(); });
    // Without a document the menu ends after the two creating entries. Past this test the editor
    // is known to be attached, so the callables in m_parts used below have been set.
    if (!currentDocumentObject())
        return;
    menu.addSeparator();
    menu.addAction(tr("Rename Document…"), dialogParent(), [this] { renameDocument(); });
    menu.addAction(tr("Duplicate Document"), dialogParent(), [this] { duplicateDocument(); });
    menu.addAction(tr("Change Kind…"), dialogParent(), [this] { changeDocumentKind(); });
    menu.addAction(tr("New Task for Document…"), dialogParent(), [this] { newTaskForDocument(); });
    menu.addAction(tr("Toggle Pin"), dialogParent(), [this] { togglePinCurrentDocument(); });
    m_parts.addObjectEntries(menu, current());
    menu.addSeparator();
    menu.addAction(tr("Move Up"), dialogParent(), [this] { moveDocumentUp(); });
    menu.addAction(tr("Move Down"), dialogParent(), [this] { moveDocumentDown(); });
    menu.addAction(tr("Promote"), dialogParent(), [this] { promoteDocument(); });
    menu.addAction(tr("Demote"), dialogParent(), [this] { demoteDocument(); });
    menu.addSeparator();
    menu.addAction(tr("Delete Document"), dialogParent(), [this] { deleteDocument(); });
}

void DocumentsModule::togglePinCurrentDocument()
{
    if (currentDocumentObject())
        m_parts.togglePin(current());
}

// The menu of a document shown outside the two trees. Its document is made current first, because
// all entries but Open act on the current document; Open carries the id itself.
void DocumentsModule::showCardMenu(ContentId document, const QPoint &globalPos)
{
    if (document.isNull())
        return;
    m_parts.setCurrent(document);
    QMenu menu(dialogParent());
    menu.addAction(tr("Open"), dialogParent(), [this, document] { context().navigation().showObject(document); });
    menu.addSeparator();
    menu.addAction(tr("Rename Document…"), dialogParent(), [this] { renameDocument(); });
    menu.addAction(tr("Duplicate Document"), dialogParent(), [this] { duplicateDocument(); });
    menu.addAction(tr("Edit Synopsis…"), dialogParent(), [this] { editDocumentSynopsis(); });
    menu.addAction(tr("Edit Status…"), dialogParent(), [this] { editDocumentStatus(); });
    menu.addAction(tr("Change Kind…"), dialogParent(), [this] { changeDocumentKind(); });
    menu.addAction(tr("New Task for Document…"), dialogParent(), [this] { newTaskForDocument(); });
    menu.addAction(tr("Toggle Pin"), dialogParent(), [this] { togglePinCurrentDocument(); });
    menu.addSeparator();
    menu.addAction(tr("Delete Document"), dialogParent(), [this] { deleteDocument(); });
    menu.exec(globalPos);
}

// Reads the ignored issues into the list that the editor module owns, through the shared pointer.
// Without the list or the style panel nothing is loaded, and no connections for saving are made
// either.
void DocumentsModule::loadStyleSuppressions()
{
    if (!m_parts.styleSuppressions || !m_parts.stylePanel)
        return;
    QFile file(styleSuppressionsPath());
    // A file that cannot be opened, such as on a first run, leaves the list as it is and is not
    // reported.
    if (file.open(QIODevice::ReadOnly))
        *m_parts.styleSuppressions = app::style::parseStyleSuppressions(QString::fromUtf8(file.readAll()));
    // The list was replaced without either of them being told, so the editor's marks and the
    // panel's entries are worked out again.
    m_parts.editor->rehighlight();
    m_parts.stylePanel->refresh();
    // Connected after the loading, so a signal sent while the list is being read in does not write
    // it straight back. Issues can be ignored from the panel or from the editor, and both lead to
    // the same save.
    m_connections.push_back(QObject::connect(
        m_parts.stylePanel, &StylePanel::suppressionsChanged, dialogParent(), [this] { saveStyleSuppressions(); }));
    m_connections.push_back(QObject::connect(
        m_parts.editor, &DocumentEditor::styleIgnoresChanged, dialogParent(), [this] { saveStyleSuppressions(); }));
}

void DocumentsModule::saveStyleSuppressions()
{
    if (!m_parts.styleSuppressions)
        return;
    // Best effort, as the list is a convenience: a list that cannot be
    // written stays in memory for this session. QSaveFile keeps the old
    // list whole when the write fails.
    const QString path = styleSuppressionsPath();
    // QSaveFile does not create folders, so without this a first save into a missing data folder
    // would fail to open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray bytes = app::style::serializeStyleSuppressions(*m_parts.styleSuppressions).toUtf8();
    // A short write is a failure too: if fewer bytes went out than the array holds, the file is
    // given up. The flush brings out errors that buffering would otherwise hide until later.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return;
    }
    // Only here does the new file take the place of the old one; each return above leaves the
    // earlier list on disk.
    file.commit();
}

// Editor insert commands.

void DocumentsModule::insertCitation()
{
    // Collects the sources, lets the writer choose one and a style, and inserts the formatted text
    // as part of citing the source. The collected pointers serve the chooser only; afterwards the
    // source is found again by its id.
    core::project::Project &project = workspace().project();
    std::vector<const core::research::Source *> sources;
    for (const ContentId id : project.objectIds()) {
        if (const auto *source = dynamic_cast<const core::research::Source *>(project.object(id)))
            sources.push_back(source);
    }
    if (sources.empty()) {
        QMessageBox::information(dialogParent(), tr("Insert Citation"),
            tr("There are no sources yet — add one in the Sources dock, or import a BibTeX file."));
        return;
    }
    // The chooser is the research feature's, reached through navigation.
    const std::optional<frame::NavigationService::CitationChoice> picked
        = context().navigation().chooseCitation(sources);
    if (!picked)
        return;
    const ContentId chosen = picked->source;
    // The picker may have stayed open while the source went away.
    const auto *source = dynamic_cast<const core::research::Source *>(project.object(chosen));
    if (!source)
        return;
    const QString citation = app::publishing::formatInTextCitation(*source, picked->style, picked->page);
    // The citation's text and the source it adds to the document's list are
    // one step; typing before it is a step of its own.
    m_parts.editor->commit();
    // The callback captures the citation by reference, so it has to run before this call returns.
    // The commit inside it stores the inserted text while the operation is still under way, which
    // is what puts both changes into one step.
    documentOperationDone(app::document::citeSource(workspace().undoStack(), project, current(), chosen,
                              [this, &citation] {
                                  m_parts.editor->insertTextAtCursor(citation);
                                  m_parts.editor->commit();
                              }),
        tr("Insert Citation"));
}

void DocumentsModule::insertEmbed()
{
    QStringList names;
    for (const auto &[id, object] : workspace().project().objects()) {
        using core::content::ObjectKind;
        const ObjectKind kind = object->kind();
        if (kind != ObjectKind::document && kind != ObjectKind::spreadsheet && kind != ObjectKind::map
            && kind != ObjectKind::chart && kind != ObjectKind::entity)
            continue;
        // An embed is inserted by name alone, so objects without a name cannot be offered, and
        // namesakes appear as one entry because the text could not tell them apart.
        const QString name = app::content::displayName(object.get());
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    if (names.isEmpty()) {
        QMessageBox::information(dialogParent(), tr("Insert Embed"),
            tr("There is nothing to embed yet — create a document, entity, spreadsheet, or map first."));
        return;
    }
    // Sorting is possible here because the name itself is the result and no list of ids has to
    // stay in step. The comparison ignores case, so "apple" comes before "Bridge".
    std::sort(names.begin(), names.end(),
        [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    bool ok = false;
    const QString chosen
        = QInputDialog::getItem(dialogParent(), tr("Insert Embed"), tr("Embed which object?"), names, 0, false, &ok);
    if (ok && !chosen.isEmpty())
        m_parts.editor->insertEmbed(chosen);
}

void DocumentsModule::insertFootnote()
{
    // The callable set up in docksMade raises the footnotes dock and lets its panel add the note,
    // so the panel is built first if need be.
    m_parts.addFootnote();
}

// Checks for a document and for at least one audience before asking anything, so the writer does
// not fill in dialogs for a callout that cannot be made.
void DocumentsModule::insertGmCallout()
{
    const QString title = tr("Insert GM-only Callout");
    if (!currentDocumentObject()) {
        QMessageBox::information(dialogParent(), title, tr("Open a document first, then insert a callout into it."));
        return;
    }
    const std::vector<QString> &audiences = workspace().project().audiences();
    if (audiences.empty()) {
        QMessageBox::information(dialogParent(), title,
            tr("Define an audience first (File ▸ Manage Audiences…); the callout is then hidden from everyone "
               "outside it."));
        return;
    }
    QStringList choices;
    for (const QString &audience : audiences)
        choices << audience;
    bool ok = false;
    const QString audience
        = QInputDialog::getItem(dialogParent(), title, tr("Visible only to:"), choices, 0, false, &ok);
    if (!ok || audience.isEmpty())
        return;
    // The field starts with a usable title. The answer is trimmed before the test, so a title of
    // spaces counts as a cancel; the trimmed form is also the name the embed refers to.
    const QString noteTitle
        = QInputDialog::getText(dialogParent(), title, tr("Callout title:"), QLineEdit::Normal, tr("GM Note"), &ok)
              .trimmed();
    if (!ok || noteTitle.isEmpty())
        return;
    // The note, its visibility and the embed in the text are one step.
    m_parts.editor->commit();
    // The callback embeds the new note by its title and captures that title by reference, so it
    // has to run within this call. The commit in it keeps the embed in the same undo step as the
    // note.
    const core::foundation::Result<ContentId> note = app::document::insertGmCallout(
        workspace().undoStack(), workspace().project(), current(), noteTitle, audience, [this, &noteTitle] {
            m_parts.editor->insertEmbed(noteTitle);
            m_parts.editor->commit();
        });
    if (!note) {
        QMessageBox::information(dialogParent(), title, note.message());
        return;
    }
}

void DocumentsModule::insertHyperlink()
{
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(tr("Insert Link"));
    // The widgets are created without parents; the layouts hand them to the dialog, which lives on
    // the stack and deletes them when the method returns. Their values must therefore be read
    // before that.
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *url = new QLineEdit;
    url->setObjectName(QStringLiteral("linkUrl"));
    url->setPlaceholderText(tr("https://example.com"));
    const QString selected = m_parts.editor->textCursor().selectedText();
    auto *text = new QLineEdit(selected);
    text->setObjectName(QStringLiteral("linkText"));
    // With a selection the link is to go on the text that is already there, so the field only
    // displays it. It can be edited only when nothing is selected and the link needs a text of its
    // own.
    text->setEnabled(selected.isEmpty());
    form->addRow(tr("URL:"), url);
    form->addRow(tr("Text:"), text);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An address of nothing but spaces is empty once trimmed, and then no link is inserted even
    // though the dialog was accepted.
    const QString target = url->text().trimmed();
    if (!target.isEmpty())
        m_parts.editor->insertLink(target, text->text());
}

void DocumentsModule::insertTable()
{
    if (!m_parts.editor)
        return;
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(tr("Insert Table"));
    auto *form = new QFormLayout(&dialog);
    auto *rows = new QSpinBox;
    rows->setObjectName(QStringLiteral("tableRows"));
    // The spin boxes keep the values within their ranges, so insertTable gets at least 1 by 1 and
    // at most 100 by 20 cells, and no test is needed after the dialog. Accepting the defaults
    // gives 3 by 3.
    rows->setRange(1, 100);
    rows->setValue(3);
    auto *columns = new QSpinBox;
    columns->setObjectName(QStringLiteral("tableColumns"));
    columns->setRange(1, 20);
    columns->setValue(3);
    form->addRow(tr("Rows:"), rows);
    form->addRow(tr("Columns:"), columns);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() == QDialog::Accepted)
        m_parts.editor->insertTable(rows->value(), columns->value());
}

void DocumentsModule::insertImage()
{
    const QString path = QFileDialog::getOpenFileName(
        dialogParent(), tr("Insert Image"), QString(), tr("Images (*.png *.jpg *.jpeg *.gif *.bmp)"));
    if (path.isEmpty())
        return;
    // The image is stored with the project, so the insertion fails without a document or a saved
    // project. A cancelled file dialog has already returned above and is not taken for such a
    // failure.
    if (!m_parts.editor->insertImageFile(path)) {
        QMessageBox::warning(dialogParent(), tr("Insert Image"),
            tr("Open a document and save the project first so the image can be stored in its assets folder."));
    }
}

void DocumentsModule::linkToEntity(const QString &name)
{
    // Two lists in step: the entity named at row n has its id at row n. Unlike insertEmbed, this
    // one adds empty and repeated names too and does not sort, since leaving out or moving a name
    // would link to the wrong entity.
    QStringList names;
    std::vector<ContentId> ids;
    for (const auto &[id, object] : workspace().project().objects()) {
        if (object->kind() != core::content::ObjectKind::entity)
            continue;
        names << app::content::displayName(object.get());
        ids.push_back(id);
    }
    if (ids.empty()) {
        QMessageBox::warning(dialogParent(), tr("Link to Entity"), tr("There are no entities to link to yet."));
        return;
    }
    const QStringList choices = app::content::disambiguateNames(names);
    bool ok = false;
    // The name from the signal appears only in the question. The link itself is put on the
    // editor's selection, with the id of the chosen entity.
    const QString chosen = QInputDialog::getItem(
        dialogParent(), tr("Link to Entity"), tr("Link \"%1\" to:").arg(name), choices, 0, false, &ok);
    const int index = ok ? static_cast<int>(choices.indexOf(chosen)) : -1;
    if (index >= 0)
        m_parts.editor->linkSelectionToObject(ids[index]);
}

// Document tools.

void DocumentsModule::showUnsupportedClaims()
{
    // Lists the notes that cite no source and opens the chosen one. It looks through the whole
    // project, so it needs a workspace but no current document.
    const std::vector<const Document *> notes = app::publishing::findUnsupportedClaims(workspace().project());
    if (notes.empty()) {
        QMessageBox::information(
            dialogParent(), tr("Unsupported Claims"), tr("Every note document cites at least one source."));
        return;
    }
    QStringList names;
    std::vector<ContentId> ids;
    for (const Document *note : notes) {
        // An empty title gets a placeholder so that the row can be read. Several untitled notes
        // would look the same, but disambiguateNames below makes them distinct, and the row still
        // leads to the right id.
        names << (note->title().isEmpty() ? tr("(untitled)") : note->title());
        ids.push_back(note->id());
    }
    const QStringList choices = app::content::disambiguateNames(names);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(dialogParent(), tr("Unsupported Claims"),
        tr("Note documents that cite no source — open one to add citations:"), choices, 0, false, &ok);
    const int index = ok ? static_cast<int>(choices.indexOf(chosen)) : -1;
    if (index >= 0)
        context().navigation().showObject(ids[index]);
}

void DocumentsModule::tidyScreenplayFormatting()
{
    const Document *document = currentDocumentObject();
    if (!document || document->kind() != DocumentKind::screenplay) {
        QMessageBox::information(dialogParent(), tr("Tidy Screenplay Formatting"), screenplayFirstText());
        return;
    }
    // Works on the text in the editor, not on the stored one, so typing that has not been written
    // yet is tidied too.
    const QString text = m_parts.editor->toPlainText();
    const QString tidy = app::document::tidyFountain(text);
    // Text that is already tidy is left alone; replacing it with itself would add an undo step
    // that changes nothing.
    if (tidy == text)
        return;
    // One edit block: the editor's Undo takes the whole tidy back.
    QTextCursor cursor = m_parts.editor->textCursor();
    // textCursor() returns a copy, but the copy edits the same text document. Selecting everything
    // and inserting replaces the whole text, and without the edit block the removal and the
    // insertion could be undone separately.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(tidy);
    cursor.endEditBlock();
}

void DocumentsModule::markRevisionBaseline()
{
    Document *document = currentDocumentObject();
    if (!document || document->kind() != DocumentKind::screenplay) {
        QMessageBox::information(dialogParent(), tr("Mark Screenplay Revision"), screenplayFirstText());
        return;
    }
    // The baseline is taken from the editor's text, so it matches what the writer sees even if the
    // latest typing is not stored yet. It goes through the undo stack, and the status message
    // follows only when it has been set.
    if (!documentOperationDone(app::document::markRevisionBaseline(workspace().undoStack(), workspace().project(),
                                   current(), m_parts.editor->toPlainText()),
            tr("Mark Screenplay Revision")))
        return;
    context().showStatus(
        tr("Marked the current draft as the revision baseline. Further edits will be flagged as changes."), 5000);
}

} // namespace iw::desktop::editor
