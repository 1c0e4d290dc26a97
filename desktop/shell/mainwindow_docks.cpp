#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/dockchrome.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/panelfollowing.h"
#include "desktop/shell/panetoolbarstyle.h"
#include "desktop/shell/pendingpanel.h"
#include "desktop/shell/toolbarregistry.h"

#include "app/document/documenttreemodel.h"
#include "desktop/frame/documenttrees.h"
#include "desktop/frame/editorsession.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/theme/toolbarentries.h"

#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QToolBar>

#include <DockAreaWidget.h>
#include <DockManager.h>
#include <DockWidget.h>

#include <algorithm>
#include <map>
#include <optional>

namespace iw::desktop::shell {

using core::foundation::ContentId;

void MainWindow::registerPaneToolBar(QToolBar *toolBar, const QString &toolbarId, const QString &title)
{
    if (!toolBar)
        return;
    theme::ToolBarEntries::install(toolBar);
    m_paneToolBars[toolbarId] = toolBar;
    if (!m_toolbars)
        return;
    dressPaneToolBar(toolBar);
    int counter = 0;
    for (QAction *action : toolBar->actions()) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        m_toolbars->registerButton(toolbarId, title, QStringLiteral("a%1").arg(counter), action->text(), action, true);
        ++counter;
    }
}

frame::EditorSession *MainWindow::editorSession() const
{
    frame::EditorSession *session = m_moduleHost->contributions().editorSession;
    return session && session->widget() ? session : nullptr;
}

void MainWindow::connectEditor()
{
    frame::EditorSession *session = editorSession();
    if (!session)
        return;
    // The trees show a committed document's new title and figures.
    session->observe({ [this] { updateUndoActions(); }, [this] { updateModifiedMark(); },
        [this](int words) { updateWordCount(words); },
        [this](ContentId document) { m_documentModel->refreshDocument(document); } });
}

QTreeView *MainWindow::documentsTree() const
{
    const frame::DocumentTrees *trees = m_moduleHost->contributions().documentTrees;
    return trees ? trees->documentsTree() : nullptr;
}

QTreeView *MainWindow::outlineView() const
{
    const frame::DocumentTrees *trees = m_moduleHost->contributions().documentTrees;
    return trees ? trees->outlineView() : nullptr;
}

ads::CDockWidget *MainWindow::dock(const QString &objectName) const
{
    const auto found = m_docks.find(objectName);
    return found == m_docks.end() ? nullptr : found->second;
}

QWidget *MainWindow::panel(const QString &objectName) const
{
    // Asked for, a module's panel is built now.
    m_moduleHost->buildDock(objectName);
    ads::CDockWidget *found = dock(objectName);
    return found ? found->widget() : nullptr;
}

ads::CDockWidget *MainWindow::makeDock(
    const char *name, QWidget *widget, bool scrollsItself, const QString &moduleTitle)
{
    const QString title = moduleTitle.isEmpty() ? dockTitle(name) : moduleTitle;
    auto *created = new ads::CDockWidget(title);
    created->setObjectName(QString::fromLatin1(name));
    created->setWindowTitle(title);
    created->setAccessibleName(title);
    widget->setAccessibleName(title);
    // A panel that scrolls by itself needs no scroll area round it; every
    // other one gets one, so its minimum size does not become its area's.
    created->setWidget(widget, scrollsItself ? ads::CDockWidget::ForceNoScrollArea : ads::CDockWidget::AutoScrollArea);
    m_docks[created->objectName()] = created;
    connect(created, &ads::CDockWidget::visibilityChanged, this, [this, key = created->objectName()](bool visible) {
        if (visible && !m_moduleHost->buildAfterFirstPaint(key))
            m_moduleHost->buildDock(key);
        if (visible)
            m_following->fillIfPending(key);
    });
    return created;
}

void MainWindow::catchUpPanels()
{
    m_following->catchUp();
}

void MainWindow::chooseDocument(ContentId id)
{
    m_currentDocument = id;
    // Selecting the shown document's row again (a refresh does) must not
    // write the editor's text back over the model.
    frame::EditorSession *session = editorSession();
    if (session && (id.isNull() || id != session->shownDocument()))
        session->showDocument(id);
    showDocumentInPanels(id);
}

// The panels are wired by their own modules as each is built (through the
// navigation service where one feature asks another); the window connects
// only what it follows itself:
//
// | sender                   | signal or trigger                  | reaction                                    |
// |--------------------------|------------------------------------|---------------------------------------------|
// | NavigationService (the   | documentChosen                     | chooseDocument: the editor, and the panels  |
// | documents, outline rows) |                                    | that follow the current document            |
// | the editor session       | undo state, typing held, words     | Edit menu, modified mark, status bar word   |
// |                          | counted (connectEditor)            | count                                       |
// | the editor session       | documentCommitted (connectEditor)  | DocumentTreeModel::refreshDocument          |
void MainWindow::createDocks()
{
    // The docking library's sheet styles the floating windows' title bars
    // only; the rest of its frame is painted without it (dockchrome.h).
    const QString librarySheet = m_dockManager->styleSheet();
    m_dockManager->setStyleSheet(QString());
    // Taken off before the manager was ever polished, the sheet leaves its
    // mark that the manager is styled by one, and with it the palette and
    // font the manager had under it: the panels would follow neither a new
    // theme nor a new font size. The manager follows the application's.
    m_dockManager->setAttribute(Qt::WA_StyleSheet, false);
    m_dockManager->setPalette(QPalette());
    m_dockManager->setFont(QFont());
    // The parts the library made with the manager (its root splitter) were
    // polished under the sheet and carry the same mark: without this they
    // would keep the first font and palette for as long as no layout is
    // restored over them.
    for (QWidget *part : m_dockManager->findChildren<QWidget *>()) {
        if (!part->testAttribute(Qt::WA_StyleSheet))
            continue;
        part->setAttribute(Qt::WA_StyleSheet, false);
        part->setPalette(QPalette());
        part->setFont(QFont());
    }
    m_dockChrome = new DockChrome(m_dockManager, this);

    // Every dock of the catalogue, in its order. A panel whose own widget is
    // not built yet is a stand-in that follows the workspace.
    for (const DockSpec &spec : dockCatalogue()) {
        const QString name = QString::fromLatin1(spec.name);
        // The modules' docks are made after the window's own.
        const auto named
            = [&name](const frame::DockContribution &module) { return name == QLatin1String(module.name); };
        if (std::any_of(m_moduleHost->contributions().docks.begin(), m_moduleHost->contributions().docks.end(), named))
            continue;
        auto *pending = new PendingPanel(m_workspace);
        m_pendingPanels[name] = pending;
        makeDock(spec.name, pending);
    }
    // The documents module's trees choose the current document.
    connect(m_navigation, &frame::NavigationService::documentChosen, this, &MainWindow::chooseDocument);
    m_moduleHost->createDocks();
    connectEditor();
    placeDocks();
    m_moduleHost->tell([](frame::WindowModule &module) { module.docksMade(); });

    m_dockStyleSheet = DockChrome::withoutButtonIcons(librarySheet);
    m_dockChrome->setStyleSheet(m_dockStyleSheet);
    m_defaultDockState = m_dockManager->saveState();
}

void MainWindow::placeDocks()
{
    // The areas in the order they open: on a side of the window, or below
    // the area of another place.
    struct Area
    {
        DockPlace place;
        ads::DockWidgetArea side;
        std::optional<DockPlace> below;
    };
    static constexpr Area kAreas[] = {
        { DockPlace::centre, ads::CenterDockWidgetArea, std::nullopt },
        { DockPlace::leftUpper, ads::LeftDockWidgetArea, std::nullopt },
        { DockPlace::leftLower, ads::BottomDockWidgetArea, DockPlace::leftUpper },
        { DockPlace::rightUpper, ads::RightDockWidgetArea, std::nullopt },
        { DockPlace::rightLower, ads::BottomDockWidgetArea, DockPlace::rightUpper },
        { DockPlace::bottom, ads::BottomDockWidgetArea, DockPlace::centre },
    };
    const std::vector<DockSpec> docks = windowDocks(m_moduleHost->contributions().docks);
    std::map<DockPlace, ads::CDockAreaWidget *> areas;
    for (const Area &area : kAreas) {
        for (const DockSpec &spec : docks) {
            ads::CDockWidget *placed = dock(QString::fromLatin1(spec.name));
            if (spec.place != area.place || !placed)
                continue;
            if (const auto opened = areas.find(area.place); opened != areas.end()) {
                m_dockManager->addDockWidgetTabToArea(placed, opened->second);
                continue;
            }
            const auto above = area.below ? areas.find(*area.below) : areas.end();
            areas[area.place]
                = m_dockManager->addDockWidget(area.side, placed, above == areas.end() ? nullptr : above->second);
        }
    }
    const auto areaOf = [&areas](DockPlace place) {
        const auto found = areas.find(place);
        return found == areas.end() ? nullptr : found->second;
    };
    m_centreArea = areaOf(DockPlace::centre);
    m_leftArea = areaOf(DockPlace::leftUpper);
    m_rightArea = areaOf(DockPlace::rightUpper);

    for (const DockSpec &spec : docks) {
        if (ads::CDockWidget *placed = dock(QString::fromLatin1(spec.name)); placed && !spec.startsOpen)
            placed->toggleView(false);
    }
    for (const DockSpec &spec : docks) {
        if (ads::CDockWidget *placed = dock(QString::fromLatin1(spec.name)); placed && spec.startsCurrent)
            placed->setAsCurrentTab();
    }
}

} // namespace iw::desktop::shell
