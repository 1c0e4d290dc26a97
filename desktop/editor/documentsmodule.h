#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "desktop/frame/windowmodule.h"
#include "desktop/frame/writingdocks.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class QMenu;
class QPoint;
class QTreeView;
class QWidget;

namespace iw::app::document {
class DocumentTreeModel;
}
namespace iw::app::style {
struct StyleSuppressions;
}
namespace iw::app::workspace {
class Workspace;
}
namespace iw::core::document {
class Document;
// int, as a scoped enum's is by default: lupdate loses its place after
// an opaque declaration that names the type, and files that include it
// would then get translation contexts without their namespace.
enum class DocumentKind;
} // namespace iw::core::document

namespace iw::desktop::editor {

// The module's docks, named where the window places them.
using frame::documentsDockName;
using frame::outlineDockName;
// The id the Manuscript tool bar is declared and registered under: it keys
// the tool bar preferences and the bar's menu.
inline constexpr char manuscriptToolBarId[] = "manuscript";

class DocumentEditor;
class DocumentInspector;
class EditorModule;
class StylePanel;

// The manuscript's trees, the Documents tree (with the Manuscript tool bar
// over it) and the outline, over one document model the module owns; a row
// made current in either is chosen through the navigation service. The
// commands on the manuscript's documents (new, rename, duplicate,
// delete, kind, status, synopsis, moves, variants, today's note, tasks,
// pins), their context menus, what the editor inserts at its cursor
// (citations, embeds, footnotes, callouts, links, tables, images, links to
// entities), the document tools (unsupported claims, screenplay tidying and
// revision baseline) and the writer's ignored style issues. Each change is
// one app::document operation: one labelled undo step, or a refusal the
// writer is told about. The commands that act on the current document are
// enabled only while there is one.
class DocumentsModule final : public frame::WindowModule
{
    Q_DECLARE_TR_FUNCTIONS(DocumentsModule)

public:
    // Makes the document model, a child of the context's dialog parent
    // (the window) when there is one. With the window's editor module
    // (which outlives this one), the module attaches itself to the editor
    // and its side panels once the window's docks are made, with the
    // window's current document, object entries and pins from the context.
    explicit DocumentsModule(frame::ModuleContext &context, EditorModule *editing = nullptr);
    // The window's parts outlive the module: what they still signal while
    // the window takes them down reaches it no more.
    ~DocumentsModule() override;

    // The parts these commands work on: the editor and its side panels
    // (the editor module's docks) and what is current in the trees. Not
    // owned; they live as long as the window, which hands them over once
    // its docks are made. Until then no command acts.
    struct WindowParts
    {
        DocumentEditor *editor = nullptr;
        DocumentInspector *details = nullptr;
        StylePanel *stylePanel = nullptr;
        app::style::StyleSuppressions *styleSuppressions = nullptr;
        // The current document of the trees, which the editor shows, and
        // its change without showing it.
        std::function<core::foundation::ContentId()> current;
        std::function<void(core::foundation::ContentId)> setCurrent;
        // The entries every object menu shares: visibility, AI exclusion and
        // lock.
        std::function<void(QMenu &, core::foundation::ContentId)> addObjectEntries;
        // Pins an unpinned object, unpins a pinned one: one step.
        std::function<void(core::foundation::ContentId)> togglePin;
        // Makes the Footnotes dock the current tab of its area, and adds a
        // footnote at the editor's cursor.
        std::function<void()> addFootnote;
    };
    void attach(WindowParts parts);

    void contribute(frame::ModuleContributions &into) override;
    void docksMade() override;

    // The model both trees show; it lives as long as the module.
    app::document::DocumentTreeModel *documentModel() const { return m_model; }
    // The trees, null until their docks are made.
    QTreeView *documentsTree() const { return m_documentsTree; }
    QTreeView *outlineView() const { return m_outlineView; }

    // The Documents tree's entries for the current document (only the
    // creating ones without one).
    void fillDocumentContextMenu(QMenu &menu);

private:
    class Trees;

    // The Documents dock's pane: the Manuscript tool bar over the tree.
    QWidget *createDocumentsPane();
    QWidget *createOutlineView();
    app::workspace::Workspace &workspace() const;
    // The parent of the module's dialogs and menus, and the context of its
    // connections: the window.
    QWidget *dialogParent() const;
    core::document::Document *currentDocumentObject() const;
    core::foundation::ContentId current() const;
    // Tells the writer why a document operation was refused (a message box
    // titled so); answers whether it was done.
    bool documentOperationDone(const core::foundation::Result<void> &done, const QString &title);
    // A new document under the parent (null: the top level) after its
    // siblings, as one "New Document" step. Null when refused (the writer
    // is told).
    core::foundation::ContentId createDocument(
        core::foundation::ContentId parent, core::document::DocumentKind kind, const QString &title);
    void askNewDocument(core::document::DocumentKind fixedKind, bool askKind);
    void newDocument();
    void newNote();
    void renameDocument();
    void duplicateDocument();
    void deleteDocument();
    void changeDocumentKind();
    void editDocumentStatus();
    void editDocumentSynopsis();
    // Selects the moved document in the tree, or shows why it did not move.
    void showMovedDocument(const core::foundation::Result<void> &done, core::foundation::ContentId moved);
    void moveDocumentUp();
    void moveDocumentDown();
    void promoteDocument();
    void demoteDocument();
    // A drop in the Documents tree: the dropped document becomes current.
    void moveDocument(core::foundation::ContentId document, core::foundation::ContentId newParent, int row);
    // Shows the document's new live draft, or why the change was refused.
    bool showVariantChange(const core::foundation::Result<void> &done, const QString &title);
    void newVariant();
    void switchVariant(int index);
    void renameVariant();
    void deleteVariant();
    void rebuildVariantsMenu(QMenu &menu);
    void openTodaysNote();
    void createTask(core::foundation::ContentId target);
    void newTaskForDocument();
    void togglePinCurrentDocument();
    void showDocumentContextMenu(QAbstractItemView *view, const QPoint &point);
    // The menu of a document shown elsewhere (a corkboard card).
    void showCardMenu(core::foundation::ContentId document, const QPoint &globalPos);
    void insertCitation();
    void insertEmbed();
    void insertFootnote();
    void insertGmCallout();
    void insertHyperlink();
    void insertTable();
    void insertImage();
    void linkToEntity(const QString &name);
    void showUnsupportedClaims();
    void tidyScreenplayFormatting();
    void markRevisionBaseline();
    // The writer's ignored style issues, in "stylesuppressions.txt" of the
    // per-user data folder: read once attached, written after every change;
    // unreadable means none, unwritable means not kept.
    void loadStyleSuppressions();
    void saveStyleSuppressions();

    EditorModule *m_editing = nullptr;
    WindowParts m_parts;
    app::document::DocumentTreeModel *m_model = nullptr;
    // What the window reaches of the trees.
    std::unique_ptr<Trees> m_trees;
    QTreeView *m_documentsTree = nullptr;
    QTreeView *m_outlineView = nullptr;
    // The connections to the window's parts made in attach, and those of
    // the trees.
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace iw::desktop::editor
