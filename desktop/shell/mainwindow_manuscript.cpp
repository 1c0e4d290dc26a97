/*
 * Builds the manuscript docks by name, hooks them to the document editor, and keeps them on the
 * current workspace and document. Binding hands out the workspace first and the current document
 * last; after that, editor signals keep the word count, screenplay preview and footnotes up to
 * date. Project-wide find and replace and the version history commit the editor before they work
 * on the project, and reload it when the document on show was changed behind it. Panels may not
 * have been created yet, so the refresh code tests their pointers.
 */
#include "desktop/shell/mainwindow.h"

#include "app/document/projectfind.h"
#include "app/markup/findreplace.h"
#include "app/style/suppressions.h"
#include "app/workspace/projectsession.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"
#include "desktop/editor/documentdetails.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/editor/proofreadinghighlighter.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/manuscript/beatsheetpanel.h"
#include "desktop/manuscript/corkboardpanel.h"
#include "desktop/manuscript/plotthreadspanel.h"
#include "desktop/manuscript/projectfindreplacedialog.h"
#include "desktop/manuscript/screenplaypanel.h"
#include "desktop/manuscript/versionhistorydialog.h"

#include <QtCore/QTimer>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>

namespace iw::desktop::shell {

using core::foundation::ContentId;

// The manuscript panels are made with the other docks; the panels tell the
// window what they changed and the window refreshes the views once control
// is back in the event loop (the panel's own widget signal may still be
// running, and the refresh rebuilds that widget):
//
// | sender              | signal                       | reaction                                  |
// |---------------------|------------------------------|-------------------------------------------|
// | Corkboard           | documentActivated            | navigateToObject                          |
// | PlotThreads, Beats  | objectActivated              | navigateToObject                          |
// | StylePanel          | suppressionsChanged          | re-highlight the editor                   |
// | DocumentEditor      | textChanged                  | inspector word count (300 ms), screenplay |
// |                     |                              | preview (250 ms)                          |
// | DocumentEditor      | documentShown                | FootnotesPanel::refresh                   |
// | DocumentEditor      | styleIgnoresChanged          | StylePanel::refresh                       |
QWidget *MainWindow::createManuscriptPanel(const QString &name)
{
    // Names are compared as literal, untranslated keys. Each match makes a new panel and
    // overwrites the member pointer, so ask for a given name once. The editor must already exist,
    // because several branches connect to it.
    if (name == QStringLiteral("Document Info")) {
        m_documentInfo = new editor::DocumentInspector;
        // Counting reads the whole text: it waits until typing pauses.
        auto *countLater = new QTimer(m_documentInfo);
        // start() on a running single-shot timer begins the wait again, so a burst of typing costs
        // one count: keys at 0, 100 and 200 ms lead to a single count at 500 ms.
        countLater->setSingleShot(true);
        countLater->setInterval(300);
        // With the inspector as context object, the connection ends when it is destroyed, so the
        // lambda cannot run on a deleted panel.
        connect(countLater, &QTimer::timeout, m_documentInfo,
            [this] { m_documentInfo->setWordCount(m_documentEditor->wordCount()); });
        // The overload without arguments keeps the interval set above; the other one expects a
        // number of milliseconds.
        connect(m_documentEditor, &QTextEdit::textChanged, countLater, qOverload<>(&QTimer::start));
        m_documentInfo->setWorkspace(m_workspace);
        return m_documentInfo;
    }
    if (name == QStringLiteral("Corkboard")) {
        m_corkboard = new manuscript::CorkboardPanel;
        connect(m_corkboard, &manuscript::CorkboardPanel::documentActivated, this,
            [this](ContentId id) { navigateToObject(id); });
        m_corkboard->setWorkspace(m_workspace);
        return m_corkboard;
    }
    if (name == QStringLiteral("Plot Threads")) {
        m_plotThreads = new manuscript::PlotThreadsPanel;
        connect(m_plotThreads, &manuscript::PlotThreadsPanel::objectActivated, this,
            [this](ContentId id) { navigateToObject(id); });
        m_plotThreads->setWorkspace(m_workspace);
        return m_plotThreads;
    }
    if (name == QStringLiteral("Beat Sheet")) {
        m_beatSheet = new manuscript::BeatSheetPanel;
        connect(m_beatSheet, &manuscript::BeatSheetPanel::objectActivated, this,
            [this](ContentId id) { navigateToObject(id); });
        m_beatSheet->setWorkspace(m_workspace);
        return m_beatSheet;
    }
    if (name == QStringLiteral("Screenplay")) {
        m_screenplay = new manuscript::ScreenplayPanel;
        // Kept in a member because showDocumentInPanels starts it too. As a child of the panel it
        // is deleted along with it.
        m_revisionTimer = new QTimer(m_screenplay);
        m_revisionTimer->setSingleShot(true);
        m_revisionTimer->setInterval(250);
        connect(m_revisionTimer, &QTimer::timeout, this, &MainWindow::updateRevisionMarks);
        connect(m_documentEditor, &QTextEdit::textChanged, m_revisionTimer, qOverload<>(&QTimer::start));
        // Typing and switching documents share one timer, so a switch followed at once by an edit
        // rebuilds the preview once.
        connect(m_documentEditor, &editor::DocumentEditor::documentShown, m_revisionTimer, qOverload<>(&QTimer::start));
        return m_screenplay;
    }
    if (name == QStringLiteral("Footnotes")) {
        m_footnotes = new editor::FootnotesPanel;
        m_footnotes->setEditor(m_documentEditor);
        connect(
            m_documentEditor, &editor::DocumentEditor::documentShown, m_footnotes, &editor::FootnotesPanel::refresh);
        m_footnotes->setWorkspace(m_workspace);
        return m_footnotes;
    }
    if (name == QStringLiteral("Style")) {
        // The window owns this object, while the panel and the editor hold plain pointers to the
        // same one. Replacing it frees the old object, so both must be handed the new pointer in
        // the same step. The two connections below tell each side when the other has changed the
        // shared state.
        m_styleSuppressions = std::make_unique<app::style::StyleSuppressions>();
        m_stylePanel = new editor::StylePanel;
        m_stylePanel->setEditor(m_documentEditor);
        m_stylePanel->setSuppressions(m_styleSuppressions.get());
        m_documentEditor->setStyleSuppressions(m_styleSuppressions.get());
        connect(
            m_stylePanel, &editor::StylePanel::suppressionsChanged, this, [this] { m_documentEditor->rehighlight(); });
        connect(
            m_documentEditor, &editor::DocumentEditor::styleIgnoresChanged, m_stylePanel, &editor::StylePanel::refresh);
        return m_stylePanel;
    }
    // A name that matches no branch gives null, so the caller has to test the result.
    return nullptr;
}

QWidget *MainWindow::createFindBar()
{
    m_findBar = new editor::FindReplaceBar(m_documentEditor);
    return m_findBar;
}

// The lambdas read m_findBar when a command runs, not when it is registered. The bar may therefore
// be created later, but it has to exist before the first find or replace command.
void MainWindow::registerManuscriptCommands()
{
    setCommand(QStringLiteral("edit.find"), [this] { m_findBar->showBar(false); });
    setCommand(QStringLiteral("edit.replace"), [this] { m_findBar->showBar(true); });
    setCommand(QStringLiteral("edit.findInProject"), [this] { showProjectFindReplace(); });
    m_commands.define(QStringLiteral("doc.versionHistory"), [this] { showVersionHistory(); });
}

void MainWindow::bindManuscriptPanels()
{
    if (m_documentInfo)
        m_documentInfo->setWorkspace(m_workspace);
    // The board, the threads and the beat sheet each read every scene: behind
    // another tab they wait for their dock. The board takes the current
    // document's group then; the other two keep the document they were given.
    if (m_corkboard) {
        // This may run long after binding, so it reads m_currentDocument at that moment: bound
        // while A is current and first shown while B is current, the board opens on B. Without a
        // workspace there is no document to set.
        bindWhenShown(
            QStringLiteral("Corkboard"), m_workspace, [this, panel = m_corkboard](app::workspace::Workspace *bound) {
                panel->setWorkspace(bound);
                if (bound)
                    panel->setCurrentDocument(m_currentDocument);
            });
    }
    if (m_plotThreads) {
        bindWhenShown(QStringLiteral("Plot Threads"), m_workspace,
            [panel = m_plotThreads](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
    if (m_beatSheet) {
        bindWhenShown(QStringLiteral("Beat Sheet"), m_workspace,
            [panel = m_beatSheet](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
    if (m_footnotes)
        m_footnotes->setWorkspace(m_workspace);
    showDocumentInPanels(m_currentDocument);
}

void MainWindow::showDocumentInPanels(ContentId id)
{
    if (m_documentInfo)
        m_documentInfo->setDocument(id);
    if (m_corkboard)
        m_corkboard->setCurrentDocument(id);
    if (m_plotThreads)
        m_plotThreads->setCurrentScene(id);
    if (m_beatSheet)
        m_beatSheet->setCurrentObject(id);
    if (m_footnotes)
        m_footnotes->setDocument(id);
    // The preview does not use the id passed in. It asks the editor for its document once the
    // timer fires, so starting the timer is enough.
    if (m_revisionTimer)
        m_revisionTimer->start();
}

// Takes the text from the editor, so typing shows before it is committed, while the baseline comes
// from the stored document. With no document, or one of another kind, the preview is cleared so
// that the previous screenplay does not linger.
void MainWindow::updateRevisionMarks()
{
    if (!m_screenplay)
        return;
    const auto *document = m_workspace->project().objectAs<core::document::Document>(m_documentEditor->currentId());
    if (document && document->kind() == core::document::DocumentKind::screenplay)
        m_screenplay->showScreenplay(m_documentEditor->toPlainText(), document->revisionBaseline());
    else
        m_screenplay->clearScreenplay();
}

void MainWindow::showProjectFindReplace()
{
    // The dialog is made on first use and then reused. Its connections belong inside this block,
    // since connecting on every call would run each search several times.
    if (!m_projectFind) {
        m_projectFind = new manuscript::ProjectFindReplaceDialog(this);
        connect(m_projectFind, &manuscript::ProjectFindReplaceDialog::findRequested, this, &MainWindow::findInProject);
        connect(m_projectFind, &manuscript::ProjectFindReplaceDialog::replaceAllRequested, this,
            &MainWindow::replaceInProject);
        connect(
            m_projectFind, &manuscript::ProjectFindReplaceDialog::matchActivated, this, &MainWindow::navigateToMatch);
        // Its results name documents of the project they were found in.
        connect(m_session, &app::workspace::ProjectSession::aboutToClose, m_projectFind, [dialog = m_projectFind] {
            dialog->setResults({}, QString());
            dialog->close();
        });
    }
    m_projectFind->show();
    m_projectFind->raise();
    m_projectFind->activateWindow();
    const QString selected = m_documentEditor->textCursor().selectedText();
    // selectedText() marks paragraph breaks with U+2029. A selection within one paragraph becomes
    // the find text, while one that spans paragraphs is passed on as an empty string.
    m_projectFind->setFindText(selected.contains(QChar(0x2029)) ? QString() : selected);
}

void MainWindow::findInProject()
{
    // The search reads the project's documents, so text still held by the editor has to be
    // committed first.
    m_documentEditor->commit();
    const app::markup::FindOptions options = m_projectFind->findOptions();
    // An empty regular expression counts as valid, so the isValid() test below would not stop this
    // case.
    if (options.pattern.isEmpty()) {
        m_projectFind->setResults({}, tr("Enter text to find."));
        return;
    }
    const QRegularExpression pattern = app::markup::findPattern(options);
    if (!pattern.isValid()) {
        m_projectFind->setResults({}, tr("Invalid pattern"));
        return;
    }
    // The cast checks nothing: the dialog's scope values have to agree with those of SearchScope.
    const std::vector<ContentId> ids = app::document::scopeDocumentIds(
        m_workspace->project(), static_cast<app::document::SearchScope>(m_projectFind->scope()), m_currentDocument);
    const std::vector<app::document::DocumentMatches> results
        = app::document::findInDocuments(m_workspace->project(), ids, pattern);
    int total = 0;
    for (const app::document::DocumentMatches &entry : results)
        total += static_cast<int>(entry.matches.size());
    m_projectFind->setResults(results, total > 0 ? tr("%n match(es) found.", nullptr, total) : tr("No matches."));
}

// Makes the same checks as findInProject, but reports through setStatus, which leaves the listed
// results alone when nothing is replaced.
void MainWindow::replaceInProject()
{
    m_documentEditor->commit();
    const app::markup::FindOptions options = m_projectFind->findOptions();
    if (options.pattern.isEmpty()) {
        m_projectFind->setStatus(tr("Enter text to find."));
        return;
    }
    const QRegularExpression pattern = app::markup::findPattern(options);
    if (!pattern.isValid()) {
        m_projectFind->setStatus(tr("Invalid pattern"));
        return;
    }
    const std::vector<ContentId> ids = app::document::scopeDocumentIds(
        m_workspace->project(), static_cast<app::document::SearchScope>(m_projectFind->scope()), m_currentDocument);
    // Planning and applying are separate steps. A plan without a command means nothing matched,
    // and nothing is pushed on the undo stack.
    app::document::ProjectReplacement plan
        = app::document::planReplaceInDocuments(m_workspace->project(), ids, pattern, m_projectFind->replaceText());
    if (!plan.command) {
        m_projectFind->setStatus(tr("No matches."));
        return;
    }
    // The replacement goes in as one command however many documents it touches, so it is a single
    // undo step. Only the command is moved out; the plan's list and counts are still read below.
    m_workspace->undoStack().push(std::move(plan.command));
    const ContentId shown = m_documentEditor->currentId();
    // The editor keeps its own copy of the text. Without the reload it would go on showing the old
    // wording, and a later commit could write that back.
    if (std::find(plan.changed.begin(), plan.changed.end(), shown) != plan.changed.end())
        m_documentEditor->reloadDocument();
    // Searching again lists what still matches, for instance after replacing "cat" with "cats". It
    // sets its own message, so the replacement status has to come after it.
    findInProject();
    // tr() fills in %n first and arg() then fills %1: 7 replacements across 3 documents read as 7
    // occurrences in 3 documents.
    m_projectFind->setStatus(tr("Replaced %n occurrence(s) in %1 document(s).", nullptr, plan.occurrences)
                                 .arg(QString::number(plan.documents)));
}

void MainWindow::navigateToMatch(ContentId document, int occurrence)
{
    // The document has to be opened first, because the occurrence is then selected in whatever the
    // editor shows.
    navigateToObject(document);
    if (!m_projectFind)
        return;
    m_documentEditor->selectOccurrence(app::markup::findPattern(m_projectFind->findOptions()), occurrence);
}

void MainWindow::showVersionHistory()
{
    auto *document = m_workspace->project().objectAs<core::document::Document>(m_currentDocument);
    // Null covers both no current document and a current object that is not a document.
    if (!document) {
        QMessageBox::information(this, tr("Version History"), tr("Select a document first, then open its history."));
        return;
    }
    // Committed before the dialog opens, so that it starts from the text as typed so far.
    m_documentEditor->commit();
    manuscript::VersionHistoryDialog dialog(document, m_workspace, this);
    // exec() returns only once the dialog is closed, so restored() below gives the final outcome.
    // After a restore the editor still holds the earlier text and must be reloaded.
    dialog.exec();
    if (dialog.restored()) {
        m_documentEditor->reloadDocument();
        statusBar()->showMessage(tr("Restored a saved version of this document."), 5000);
    }
}

} // namespace iw::desktop::shell
