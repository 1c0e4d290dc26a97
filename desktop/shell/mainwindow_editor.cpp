/*
 * Builds the window's document editor and connects it to the rest of the shell: word count,
 * navigation, document tree, modified mark, document commands and side panels. The editor is held
 * in a member that the later steps read, so it has to be created before the document commands are
 * registered, which copy the pointer, and before an editor hook runs. The editor and documents
 * modules are looked up at each use and may be absent; then their part is skipped or null is
 * handed on. The current document's id stays in the window, and the modules reach it through
 * callbacks.
 */
#include "desktop/editor/documenteditor.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/toolbarregistry.h"

#include "app/document/documenttreemodel.h"
#include "app/settings/settings.h"
#include "core/document/document.h"
#include "desktop/editor/documentsmodule.h"
#include "desktop/editor/editormodule.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/research/citationpickerdialog.h"
#include "desktop/theme/toolbarentries.h"

#include <DockManager.h>
#include <DockWidget.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

// The document editor as the window makes it, what the modules reach of it,
// and the tool bars of the panes. The editor's tool bar, find bar, modes and
// side panels are the editor module's.
namespace iw::desktop::shell {

using core::foundation::ContentId;

QMenu *MainWindow::addToolBarMenuButton(QToolBar *toolBar, const QString &text)
{
    return theme::ToolBarEntries::addMenuButton(toolBar, text);
}

// A null bar is ignored. The bar is remembered under its id even when there is no registry, and a
// second bar with the same id replaces the first in the map.
void MainWindow::registerPaneToolBar(QToolBar *toolBar, const QString &toolbarId, const QString &title)
{
    if (!toolBar)
        return;
    theme::ToolBarEntries::install(toolBar);
    m_paneToolBars[toolbarId] = toolBar;
    if (!m_toolbars)
        return;
    toolBar->setStyleSheet(QStringLiteral(
        "QToolBar { background: palette(alternate-base); border: none; border-bottom: 1px solid palette(mid); "
        "spacing: 2px; padding: 2px 4px; } QToolBar::separator { background: palette(mid); width: 1px; margin: 4px "
        "6px; }"));
    int counter = 0;
    for (QAction *action : toolBar->actions()) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        // Button ids come from position among the actions that have text: text, separator, text
        // gives a0 and a1. Putting a new action in front shifts the ids of those after it.
        m_toolbars->registerButton(toolbarId, title, QStringLiteral("a%1").arg(counter), action->text(), action, true);
        ++counter;
    }
}

QWidget *MainWindow::createDocumentEditor()
{
    m_documentEditor = new editor::DocumentEditor;
    // Counting reads the whole text: it waits until typing pauses, so a
    // keystroke in a long chapter stays cheap.
    auto *countLater = new QTimer(m_documentEditor);
    countLater->setSingleShot(true);
    countLater->setInterval(300);
    connect(countLater, &QTimer::timeout, this, [this] { updateWordCount(m_documentEditor->wordCount()); });
    // Starting a running timer begins its wait anew: changes at 0, 200 and 400 ms give one count,
    // at about 700 ms.
    connect(m_documentEditor, &QTextEdit::textChanged, countLater, qOverload<>(&QTimer::start));
    connect(m_documentEditor, &editor::DocumentEditor::createEntityRequested, m_navigation,
        &frame::NavigationService::requestEntity);
    // The trees show a committed document's new title and figures.
    connect(m_documentEditor, &editor::DocumentEditor::documentCommitted, m_documentModel,
        &app::document::DocumentTreeModel::refreshDocument);
    connect(m_documentEditor, &editor::DocumentEditor::pendingEditsChanged, this, [this] { updateModifiedMark(); });
    // Set after the connections, so that whatever the editor signals while it takes the workspace
    // already has its receivers.
    m_documentEditor->setWorkspace(m_workspace);
    return m_documentEditor;
}

void MainWindow::fillEditorHooks()
{
    m_navigation->setEditorHooks(
        { [this] { m_documentEditor->commit(); }, [this] { m_documentEditor->reloadDocument(); },
            [this](ContentId document, const QRegularExpression &pattern, int occurrence) {
                // The occurrence is selected in whatever the editor holds, so the document has to
                // be opened first.
                navigateToObject(document);
                m_documentEditor->selectOccurrence(pattern, occurrence);
            } });
}

void MainWindow::registerDocumentCommands()
{
    auto *documents = module<editor::DocumentsModule>();
    if (!documents)
        return;
    editor::DocumentsModule::WindowParts parts;
    auto *editing = module<editor::EditorModule>();
    parts.editor = m_documentEditor;
    parts.details = editing ? editing->details() : nullptr;
    parts.stylePanel = editing ? editing->stylePanel() : nullptr;
    parts.styleSuppressions = editing ? editing->styleSuppressions() : nullptr;
    parts.documentModel = m_documentModel;
    parts.documentsTree = m_documentsTree;
    parts.outlineView = m_outlineView;
    // Read at each call, so the module sees the document current then, not the one at
    // registration.
    parts.current = [this] { return m_currentDocument; };
    parts.setCurrent = [this](ContentId id) { m_currentDocument = id; };
    parts.addObjectEntries = [this](QMenu &menu, ContentId id) {
        menu.addAction(tr("Visibility…"), this, [this, id] { showObjectVisibility(id); });
        addAiExclusionAction(&menu, id);
        addLockAction(&menu, id);
    };
    parts.togglePin = [this](ContentId id) { toggleObjectPin(id); };
    parts.addFootnote = [this, editing] {
        editor::FootnotesPanel *panel = editing ? editing->footnotes() : nullptr;
        if (!panel)
            return;
        // Brings the panel to the front before the note is added; without such a dock the note is
        // still added.
        if (ads::CDockWidget *footnotes = m_dockManager->findDockWidget(QStringLiteral("Footnotes")))
            footnotes->setAsCurrentTab();
        panel->addFootnote();
    };
    parts.chooseCitation = [this](const std::vector<const core::research::Source *> &sources)
        -> std::optional<editor::DocumentsModule::CitationChoice> {
        research::CitationPickerDialog picker(sources, this);
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        // The values are taken while the dialog still exists; cancelling gives no choice at all.
        return editor::DocumentsModule::CitationChoice { picker.selectedSourceId(), picker.style(), picker.page() };
    };
    documents->attach(std::move(parts));
}

void MainWindow::bindEditorPanels()
{
    if (auto *editing = module<editor::EditorModule>())
        editing->bindPanels(m_workspace);
    // Comes after the binding, so the panels have their workspace when they are told the document.
    showDocumentInPanels(m_currentDocument);
}

void MainWindow::showDocumentInPanels(ContentId id)
{
    if (auto *editing = module<editor::EditorModule>())
        editing->showDocument(id);
    // Published even without an editor module, since others may follow the current document.
    m_navigation->publishCurrentDocument(id);
}

void MainWindow::applyEditorSettings()
{
    if (auto *editing = module<editor::EditorModule>())
        editing->applyEditorSettings();
    // An unset value counts as true, and just the exact text "false" hides the label; "0" or
    // "False" leaves it visible.
    m_wordCountLabel->setVisible(
        m_settings->value(u"editor/showWordCount").value_or(QStringLiteral("true")) != QStringLiteral("false"));
}

QToolBar *MainWindow::editorToolBar() const
{
    const auto *editing = module<editor::EditorModule>();
    return editing ? editing->toolBar() : nullptr;
}

editor::FindReplaceBar *MainWindow::findReplaceBar() const
{
    const auto *editing = module<editor::EditorModule>();
    return editing ? editing->findBar() : nullptr;
}

} // namespace iw::desktop::shell
