/*
 * Registers the manuscript docks, what refreshes them and two commands, and carries out
 * project-wide find and replace and the version history. Each dock entry holds a callable that
 * makes its panel, so a panel pointer stays null until that callable has run, and code using one
 * tests it first. Panels and editor do not talk directly: choices go to the navigation service,
 * and its signals bring back the current document. Searching, replacing and opening the history
 * first commit the editor's typing; after a change to the shown document the editor is told to
 * read it again.
 */
#include "desktop/manuscript/manuscriptmodule.h"

#include "app/document/projectfind.h"
#include "app/markup/findreplace.h"
#include "app/workspace/projectsession.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/manuscript/beatsheetpanel.h"
#include "desktop/manuscript/corkboardpanel.h"
#include "desktop/manuscript/plotthreadspanel.h"
#include "desktop/manuscript/projectfindreplacedialog.h"
#include "desktop/manuscript/screenplaypanel.h"
#include "desktop/manuscript/versionhistorydialog.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtWidgets/QMessageBox>

#include <algorithm>

namespace iw::desktop::manuscript {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

// The macro only marks the literal for translation and leaves it as it is. The dock entries can
// therefore carry the raw string beside its translation from text().
const char *const kWriting = QT_TRANSLATE_NOOP("ManuscriptModule", "&Writing");
const char *const kPlanning = QT_TRANSLATE_NOOP("ManuscriptModule", "&Planning");
// The dock titles, as the names in the header.
const char *const kCorkboardTitle = QT_TRANSLATE_NOOP("ManuscriptModule", "Corkboard");
const char *const kPlotThreadsTitle = QT_TRANSLATE_NOOP("ManuscriptModule", "Plot Threads");
const char *const kBeatSheetTitle = QT_TRANSLATE_NOOP("ManuscriptModule", "Beat Sheet");
const char *const kScreenplayTitle = QT_TRANSLATE_NOOP("ManuscriptModule", "Screenplay");

// Looks the string up when called, not at static initialisation. The context name has to match the
// one in the QT_TRANSLATE_NOOP marks above, or the translations are not found.
QString text(const char *source)
{
    return QCoreApplication::translate("ManuscriptModule", source);
}

} // namespace

// The panels tell the navigation service what the writer chose, and follow
// the document current in the window:
//
// | sender                    | signal                     | reaction                                 |
// |---------------------------|----------------------------|------------------------------------------|
// | Corkboard                 | documentActivated          | NavigationService::showObject            |
// | Corkboard                 | contextMenuRequested       | NavigationService::requestDocumentMenu   |
// | Plot Threads, Beat Sheet  | objectActivated            | NavigationService::showObject            |
// | NavigationService         | currentDocumentChanged     | the panels' current document; the        |
// |                           |                            | screenplay preview (250 ms)              |
// | NavigationService         | shownTextEdited,           | the screenplay preview (250 ms)          |
// |                           | documentShown              |                                          |
// | Find in Project           | find, replace all, match   | findInProject, replaceInProject,         |
// |                           |                            | showMatch                                |
void ManuscriptModule::contribute(frame::ModuleContributions &into)
{
    using frame::DockPlace;
    // Taken as a pointer so that the callables below can capture it by value; they run after this
    // function's locals are gone.
    frame::NavigationService *navigation = &context().navigation();
    into.docks.push_back({ corkboardDockName, kWriting, text(kCorkboardTitle), text(kWriting), DockPlace::bottom, true,
        false, false, [this] { return createCorkboard(); } });
    into.docks.push_back({ plotThreadsDockName, kPlanning, text(kPlotThreadsTitle), text(kPlanning), DockPlace::bottom,
        false, false, false, [this, navigation] {
            // Set before anything else, because the refresh and rename callables further down
            // reach the panel through this member. As a QPointer it turns null by itself when the
            // panel is deleted.
            m_plotThreads = new PlotThreadsPanel;
            // With the navigation service as context object, Qt drops the connection when either
            // side is destroyed.
            QObject::connect(m_plotThreads, &PlotThreadsPanel::objectActivated, navigation,
                [navigation](ContentId id) { navigation->showObject(id); });
            QObject::connect(navigation, &frame::NavigationService::currentDocumentChanged, m_plotThreads,
                &PlotThreadsPanel::setCurrentScene);
            frame::bindPanelWhenShown(context(), plotThreadsDockName, m_plotThreads, context().workspace());
            // The signal reports only later changes. A panel made while a document is already
            // shown has missed that one, so it is handed over once here.
            m_plotThreads->setCurrentScene(navigation->shownDocument());
            return m_plotThreads.data();
        } });
    into.docks.push_back({ beatSheetDockName, kPlanning, text(kBeatSheetTitle), text(kPlanning), DockPlace::bottom,
        true, false, false, [this, navigation] {
            m_beatSheet = new BeatSheetPanel;
            QObject::connect(m_beatSheet, &BeatSheetPanel::objectActivated, navigation,
                [navigation](ContentId id) { navigation->showObject(id); });
            QObject::connect(navigation, &frame::NavigationService::currentDocumentChanged, m_beatSheet,
                &BeatSheetPanel::setCurrentObject);
            frame::bindPanelWhenShown(context(), beatSheetDockName, m_beatSheet, context().workspace());
            // As for the plot threads: the document shown before the panel existed has to be
            // passed on by hand.
            m_beatSheet->setCurrentObject(navigation->shownDocument());
            return m_beatSheet.data();
        } });
    into.docks.push_back({ screenplayDockName, kWriting, text(kScreenplayTitle), text(kWriting), DockPlace::bottom,
        false, false, false, [this] { return createScreenplay(); } });
    frame::showInPerspective(into.docks, frame::planningPerspective, { corkboardDockName });
    frame::placeInGroup(into.docks,
        { { corkboardDockName, 4 }, { screenplayDockName, 8 }, { plotThreadsDockName, 3 }, { beatSheetDockName, 4 } });

    // The callable keeps a reference to the member pointer, not its present value: while
    // contribute runs the panels are usually not made yet, and the test must see the pointer as it
    // is at the time of the call. Pass only members of the module, since a reference to a local or
    // temporary would dangle.
    const auto refreshing = [](const auto &panel) {
        return [&panel] {
            if (panel)
                panel->refresh();
        };
    };
    into.following.push_back(
        { corkboardDockName, frame::kindBit(ObjectKind::document), false, true, refreshing(m_corkboard) });
    // Entities are followed as well as documents, because a thread's label carries the name of its
    // character. The last callable receives renamed ids and rewrites labels without rebuilding the
    // tree; relabel searches those ids by bisection, so they must come sorted.
    into.following.push_back({ plotThreadsDockName, frame::kindBits({ ObjectKind::document, ObjectKind::entity }),
        false, true, refreshing(m_plotThreads), true, [this](const std::vector<ContentId> &renamed) {
            if (m_plotThreads)
                m_plotThreads->relabel(renamed);
        } });
    into.following.push_back(
        { beatSheetDockName, frame::kindBit(ObjectKind::document), false, true, refreshing(m_beatSheet) });
    // A new revision baseline, or the shown screenplay changed elsewhere.
    into.following.push_back(
        { screenplayDockName, frame::kindBit(ObjectKind::document), false, false, [this] { updateScreenplay(); } });

    into.commands.push_back({ QStringLiteral("edit.findInProject"), [this] { showProjectFindReplace(); }, {} });
    into.commands.push_back({ QStringLiteral("doc.versionHistory"),
        [this] {
            // showVersionHistory uses the workspace without testing it, so this check is its
            // precondition.
            if (context().workspace())
                showVersionHistory();
        },
        {} });
}

// Makes and wires the board when its dock asks for the widget. Unlike the plot threads and beat
// sheet, it gets no document here: the callback in bindCorkboard passes the shown document along
// with the workspace.
QWidget *ManuscriptModule::createCorkboard()
{
    m_corkboard = new CorkboardPanel;
    frame::NavigationService *navigation = &context().navigation();
    QObject::connect(m_corkboard, &CorkboardPanel::documentActivated, navigation,
        [navigation](ContentId id) { navigation->showObject(id); });
    QObject::connect(
        m_corkboard, &CorkboardPanel::contextMenuRequested, navigation, &frame::NavigationService::requestDocumentMenu);
    QObject::connect(navigation, &frame::NavigationService::currentDocumentChanged, m_corkboard,
        &CorkboardPanel::setCurrentDocument);
    bindCorkboard(context().workspace());
    return m_corkboard.data();
}

// Makes the preview together with the timer that delays its updates. The panel never holds the
// workspace; updateScreenplay reads everything afresh each time.
QWidget *ManuscriptModule::createScreenplay()
{
    m_screenplay = new ScreenplayPanel;
    // As a child of the panel the timer dies with it, so both QPointers turn null together and a
    // test of either one covers both.
    m_screenplayLater = new QTimer(m_screenplay);
    m_screenplayLater->setSingleShot(true);
    // Starting a running timer begins its interval again. Edits at 0, 100 and 200 ms therefore
    // lead to one update, at about 450 ms.
    m_screenplayLater->setInterval(250);
    QObject::connect(m_screenplayLater, &QTimer::timeout, m_screenplay, [this] { updateScreenplay(); });
    frame::NavigationService *navigation = &context().navigation();
    // QTimer::start is overloaded; the empty qOverload picks the form without arguments, which
    // keeps the interval set above.
    QObject::connect(
        navigation, &frame::NavigationService::shownTextEdited, m_screenplayLater, qOverload<>(&QTimer::start));
    // Both signals have the same type, so one loop can connect them. If both arrive for one change
    // of document, the second merely restarts the timer and the preview is still laid out once.
    for (const auto shown :
        { &frame::NavigationService::documentShown, &frame::NavigationService::currentDocumentChanged }) {
        QObject::connect(navigation, shown, m_screenplayLater, qOverload<>(&QTimer::start));
    }
    // The first fill does not wait for the timer, so the panel is returned with its content or
    // placeholder in place.
    updateScreenplay();
    return m_screenplay.data();
}

// The board, the threads and the beat sheet each read every scene: behind
// another tab they wait for their dock. The board takes the current
// document's group then; the other two keep the document they were given.
void ManuscriptModule::bindCorkboard(app::workspace::Workspace *workspace)
{
    // Nothing is lost by returning: createCorkboard calls this again with the workspace of that
    // time once the board exists.
    if (!m_corkboard)
        return;
    // The callback may run much later, so it holds its own QPointer copy and tests it again; the
    // board may have been deleted while its dock was hidden.
    context().bindWhenShown(QString::fromLatin1(corkboardDockName), workspace,
        [this, panel = m_corkboard](app::workspace::Workspace *bound) {
            if (!panel)
                return;
            panel->setWorkspace(bound);
            if (bound)
                panel->setCurrentDocument(context().navigation().shownDocument());
        });
}

// Hands the new workspace to the three panels that keep one, then the shown document to all four.
// The screenplay preview needs no binding, as it asks the context for the workspace at each
// update.
void ManuscriptModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    bindCorkboard(workspace);
    frame::bindPanelWhenShown(context(), plotThreadsDockName, m_plotThreads, workspace);
    frame::bindPanelWhenShown(context(), beatSheetDockName, m_beatSheet, workspace);
    showDocumentInPanels(context().navigation().shownDocument());
}

void ManuscriptModule::showDocumentInPanels(ContentId document)
{
    if (m_corkboard)
        m_corkboard->setCurrentDocument(document);
    if (m_plotThreads)
        m_plotThreads->setCurrentScene(document);
    if (m_beatSheet)
        m_beatSheet->setCurrentObject(document);
    // The timer exists only once the screenplay dock has been made. Starting it instead of
    // updating directly lets this call merge with signals that arrive in the same moment.
    if (m_screenplayLater)
        m_screenplayLater->start();
}

// The text comes from the editor, so typing that is not committed yet shows up too, while the
// revision baseline comes from the stored document. No workspace, no shown document or a document
// of another kind all end in the placeholder.
void ManuscriptModule::updateScreenplay()
{
    if (!m_screenplay)
        return;
    const app::workspace::Workspace *workspace = context().workspace();
    const frame::NavigationService &navigation = context().navigation();
    const auto *document
        = workspace ? workspace->project().objectAs<core::document::Document>(navigation.shownDocument()) : nullptr;
    if (document && document->kind() == core::document::DocumentKind::screenplay)
        m_screenplay->showScreenplay(navigation.shownText(), document->revisionBaseline());
    else
        m_screenplay->clearScreenplay();
}

void ManuscriptModule::showProjectFindReplace()
{
    if (!m_projectFind) {
        m_projectFind = new ProjectFindReplaceDialog(context().dialogParent());
        // The dialog is both sender and context object, so these connections last exactly as long
        // as it does and are made once, with it.
        QObject::connect(
            m_projectFind, &ProjectFindReplaceDialog::findRequested, m_projectFind, [this] { findInProject(); });
        QObject::connect(m_projectFind, &ProjectFindReplaceDialog::replaceAllRequested, m_projectFind,
            [this] { replaceInProject(); });
        QObject::connect(m_projectFind, &ProjectFindReplaceDialog::matchActivated, m_projectFind,
            [this](ContentId document, int occurrence) { showMatch(document, occurrence); });
        // Its results name documents of the project they were found in.
        if (app::workspace::ProjectSession *session = context().session()) {
            // The dialog is the receiver, so Qt drops this connection when it is deleted and the
            // callback needs no null test. Results are emptied before closing because the dialog
            // object lives on and can be shown again.
            QObject::connect(
                session, &app::workspace::ProjectSession::aboutToClose, m_projectFind, [dialog = m_projectFind] {
                    dialog->setResults({}, QString());
                    dialog->close();
                });
        }
    }
    m_projectFind->show();
    m_projectFind->raise();
    m_projectFind->activateWindow();
    const QString selected = context().navigation().shownSelection();
    // Qt marks a paragraph break inside a selection with U+2029. A selection within one paragraph
    // becomes the search text; one that spans paragraphs leaves the field empty. This happens on
    // each call, also when the dialog was already open.
    m_projectFind->setFindText(selected.contains(QChar(0x2029)) ? QString() : selected);
}

ProjectFindReplaceDialog *ManuscriptModule::projectFindDialog() const
{
    return m_projectFind.data();
}

// Searches the documents in the dialog's scope and replaces its whole result list. An empty or
// invalid pattern also clears the list, so no old matches stay beside the error text.
// replaceInProject calls this too, to list what still matches after a replacement.
void ManuscriptModule::findInProject()
{
    app::workspace::Workspace *workspace = context().workspace();
    if (!workspace || !m_projectFind)
        return;
    context().navigation().commitEditorText();
    const app::markup::FindOptions options = m_projectFind->findOptions();
    if (options.pattern.isEmpty()) {
        m_projectFind->setResults({}, tr("Enter text to find."));
        return;
    }
    const QRegularExpression pattern = app::markup::findPattern(options);
    if (!pattern.isValid()) {
        m_projectFind->setResults({}, tr("Invalid pattern"));
        return;
    }
    // The cast is unchecked: the dialog's scope numbers must stay in step with the values of
    // SearchScope.
    const std::vector<ContentId> ids = app::document::scopeDocumentIds(workspace->project(),
        static_cast<app::document::SearchScope>(m_projectFind->scope()), context().navigation().shownDocument());
    const std::vector<app::document::DocumentMatches> results
        = app::document::findInDocuments(workspace->project(), ids, pattern);
    // Counts matches, not documents: two documents with 3 and 2 matches give 5.
    int total = 0;
    for (const app::document::DocumentMatches &entry : results)
        total += static_cast<int>(entry.matches.size());
    m_projectFind->setResults(results, total > 0 ? tr("%n match(es) found.", nullptr, total) : tr("No matches."));
}

// Plans the whole replacement first, then pushes it as one command, so every early return leaves
// the project's documents without a replacement. Errors go to setStatus rather than setResults,
// which keeps the list of the last search visible.
void ManuscriptModule::replaceInProject()
{
    app::workspace::Workspace *workspace = context().workspace();
    if (!workspace || !m_projectFind)
        return;
    frame::NavigationService &navigation = context().navigation();
    navigation.commitEditorText();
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
    const std::vector<ContentId> ids = app::document::scopeDocumentIds(workspace->project(),
        static_cast<app::document::SearchScope>(m_projectFind->scope()), navigation.shownDocument());
    app::document::ProjectReplacement plan
        = app::document::planReplaceInDocuments(workspace->project(), ids, pattern, m_projectFind->replaceText());
    // A plan without a command means nothing in the scope matched; there is nothing to push and no
    // empty undo step arises.
    if (!plan.command) {
        m_projectFind->setStatus(tr("No matches."));
        return;
    }
    // Only the command is moved out. The plan's list of changed documents and its counts are still
    // read below.
    workspace->undoStack().push(std::move(plan.command));
    // The editor holds its own text of the shown document and has to read it again if that
    // document was changed. This must precede findInProject, which commits the editor's text once
    // more and could otherwise put the old text back.
    if (std::find(plan.changed.begin(), plan.changed.end(), navigation.shownDocument()) != plan.changed.end())
        navigation.reloadShownDocument();
    findInProject();
    // Comes after findInProject, since that sets a message of its own, such as "No matches.",
    // which would replace this one. The plural follows the number of occurrences; the number of
    // documents is filled in as plain text.
    m_projectFind->setStatus(tr("Replaced %n occurrence(s) in %1 document(s).", nullptr, plan.occurrences)
                                 .arg(QString::number(plan.documents)));
}

void ManuscriptModule::showMatch(ContentId document, int occurrence)
{
    if (!m_projectFind)
        return;
    context().navigation().showMatch(document, app::markup::findPattern(m_projectFind->findOptions()), occurrence);
}

// Needs an open workspace; the command in contribute checks for it. The dialog is modal and works
// on the stored document, hence the commit before it opens and the reload after a restore.
void ManuscriptModule::showVersionHistory()
{
    frame::NavigationService &navigation = context().navigation();
    auto *document = context().workspace()->project().objectAs<core::document::Document>(navigation.shownDocument());
    if (!document) {
        QMessageBox::information(
            context().dialogParent(), tr("Version History"), tr("Select a document first, then open its history."));
        return;
    }
    navigation.commitEditorText();
    VersionHistoryDialog dialog(document, context().workspace(), context().dialogParent());
    // Blocks until the dialog is closed, so restored() gives the final answer afterwards.
    dialog.exec();
    if (dialog.restored()) {
        navigation.reloadShownDocument();
        context().showStatus(tr("Restored a saved version of this document."), 5000);
    }
}

} // namespace iw::desktop::manuscript
