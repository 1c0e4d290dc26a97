#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/dockstate.h"
#include "desktop/shell/mainwindow.h"

#include "app/settings/settings.h"
#include "desktop/theme/firstpaint.h"

#include <QtCore/QSettings>
#include <QtGui/QShowEvent>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>

#include <DockAreaWidget.h>
#include <DockContainerWidget.h>
#include <DockManager.h>
#include <DockWidget.h>

#include <functional>
#include <numeric>

// The dock layout: the first-show sequence, the default arrangement and its
// column proportions, named perspectives, and the state kept for the next
// start. Docks are found by their object names (dockcatalogue.h).
namespace iw::desktop::shell {

namespace {

// The built-in perspectives; each shows the docks declared with its bit
// and hides every other.
struct BuiltInPerspective
{
    const char *name;
    unsigned bit;
};

const BuiltInPerspective kBuiltInPerspectives[] = {
    { "Writing", frame::writingPerspective },
    { "Planning", frame::planningPerspective },
    { "Editing", frame::editingPerspective },
};

QSplitter *parentSplitter(QWidget *widget)
{
    return widget ? qobject_cast<QSplitter *>(widget->parentWidget()) : nullptr;
}

// The docking library keeps perspectives in the application's default
// settings scope.
void storePerspectives(const ads::CDockManager &manager)
{
    QSettings settings;
    manager.savePerspectives(settings);
}

} // namespace

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_layoutRestored)
        return;
    m_layoutRestored = true;
    restoreLayout();
}

void MainWindow::applySplitterRatios(QSplitter *splitter, const QList<int> &ratios)
{
    if (!splitter || splitter->count() != ratios.size())
        return;
    const int total = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    const int sum = std::accumulate(ratios.begin(), ratios.end(), 0);
    if (total <= 0 || sum <= 0)
        return;
    QList<int> sizes;
    int given = 0;
    for (qsizetype part = 0; part + 1 < ratios.size(); ++part) {
        // In 64 bits: a ratio times a length in pixels may pass the int range.
        const int size = int(qint64(ratios[part]) * total / sum);
        sizes.append(size);
        given += size;
    }
    sizes.append(total - given);
    splitter->setSizes(sizes);
}

void MainWindow::restoreLayout()
{
    if (QSplitter *left = parentSplitter(m_leftArea)) {
        applySplitterRatios(parentSplitter(left), { 16, 64, 20 });
        applySplitterRatios(left, { 36, 64 });
    }
    if (m_centreArea)
        applySplitterRatios(parentSplitter(m_centreArea), { 70, 30 });
    if (m_rightArea)
        applySplitterRatios(parentSplitter(m_rightArea), { 45, 55 });
    m_defaultDockState = m_dockManager->saveState();

    {
        QSettings settings;
        m_dockManager->loadPerspectives(settings);
    }
    // A first start makes the built-in perspectives, and writes them to the
    // settings file, once the window is on screen: the first frame shows
    // none of them.
    if (m_dockManager->perspectiveNames().isEmpty()) {
        theme::runAfterFirstPaint(*this, [this] {
            // Unless the writer has saved one of their own in the meantime.
            if (m_dockManager->perspectiveNames().isEmpty()) {
                createBuiltInPerspectives();
                rebuildPerspectivesMenu();
            }
        });
    }
    rebuildPerspectivesMenu();

    const std::optional<QString> saved = m_settings->value(u"window/dockState");
    const bool hadSavedState = saved.has_value();
    if (hadSavedState) {
        // A damaged state, or one the library cannot read, gives the default.
        if (!m_dockManager->restoreState(QByteArray::fromBase64(saved->toLatin1())))
            m_dockManager->restoreState(m_defaultDockState);
    }
    placeUnplacedDocks();

    if (m_settings->value(u"window/newLayoutOffered").has_value())
        return;
    if (hadSavedState)
        QMetaObject::invokeMethod(this, &MainWindow::offerNewDefaultLayout, Qt::QueuedConnection);
    else
        m_settings->setValue(u"window/newLayoutOffered", QStringLiteral("true"));
}

void MainWindow::placeUnplacedDocks()
{
    // The areas remembered at construction may be gone after a restore: the
    // place of a dock is found through the docks that have one.
    const auto areaOf = [](ads::CDockWidget *dockWidget) -> ads::CDockAreaWidget * {
        if (!dockWidget || dockWidget->isClosed())
            return nullptr;
        ads::CDockAreaWidget *area = dockWidget->dockAreaWidget();
        if (!area || !area->dockContainer() || area->dockContainer()->isFloating())
            return nullptr;
        return area;
    };
    for (ads::CDockWidget *unplaced : m_dockManager->dockWidgetsMap()) {
        if (unplaced->dockAreaWidget())
            continue;
        const DockSpec *spec = findDockSpec(unplaced->objectName());
        // Plug-in panels live below the editor, as when they were mounted.
        const DockPlace place = spec ? spec->place : DockPlace::bottom;
        ads::CDockAreaWidget *target = nullptr;
        for (const DockSpec &sibling : dockCatalogue()) {
            if (sibling.place == place && (target = areaOf(dock(QString::fromLatin1(sibling.name)))))
                break;
        }
        if (!target)
            target = areaOf(dock(QString::fromLatin1(editorDockName)));
        if (target)
            m_dockManager->addDockWidgetTabToArea(unplaced, target);
        else
            m_dockManager->addDockWidget(ads::CenterDockWidgetArea, unplaced);
        unplaced->toggleView(false);
    }
}

void MainWindow::saveWindowState()
{
    m_settings->setValue(u"window/geometry", QString::fromLatin1(saveGeometry().toBase64()));
    // A window never shown still has the layout it was built with, which is
    // no choice of the writer's to keep.
    if (m_layoutRestored)
        m_settings->setValue(u"window/dockState", QString::fromLatin1(m_dockManager->saveState().toBase64()));
}

void MainWindow::createBuiltInPerspectives()
{
    // Each is the default layout rewritten, rather than the docks shown and
    // hidden and the layout saved: showing them builds the panels of every
    // dock of every perspective and lays the window out again and again,
    // a large share of a first start.
    QSettings settings;
    settings.beginWriteArray(QStringLiteral("Perspectives"));
    int index = 0;
    const std::vector<DockSpec> docks = windowDocks(m_moduleHost->contributions().docks);
    for (const BuiltInPerspective &perspective : kBuiltInPerspectives) {
        QStringList shown;
        for (const DockSpec &spec : docks) {
            if (spec.perspectives & perspective.bit)
                shown.append(QString::fromLatin1(spec.name));
        }
        const QByteArray state = dockStateShowingOnly(m_defaultDockState, shown);
        if (state.isEmpty())
            continue;
        // The docking library's own keys (CDockManager::savePerspectives).
        settings.setArrayIndex(index++);
        settings.setValue(QStringLiteral("Name"), QString::fromLatin1(perspective.name));
        settings.setValue(QStringLiteral("State"), state);
    }
    settings.endArray();
    m_dockManager->loadPerspectives(settings);
}

void MainWindow::rebuildPerspectivesMenu()
{
    if (!m_perspectivesMenu)
        return;
    m_perspectivesMenu->clear();
    const QStringList names = m_dockManager->perspectiveNames();
    for (const QString &name : names) {
        QAction *open = m_perspectivesMenu->addAction(name);
        open->setToolTip(tr("Switch to the \"%1\" dock layout").arg(name));
        connect(open, &QAction::triggered, this, [this, name] { m_dockManager->openPerspective(name); });
    }
    if (!names.isEmpty())
        m_perspectivesMenu->addSeparator();
    QAction *save = m_perspectivesMenu->addAction(tr("&Save Current Layout As…"));
    save->setToolTip(tr("Save the current panel arrangement as a named perspective"));
    connect(save, &QAction::triggered, this, &MainWindow::savePerspective);
    QAction *remove = m_perspectivesMenu->addAction(tr("&Delete Perspective…"));
    remove->setEnabled(!names.isEmpty());
    connect(remove, &QAction::triggered, this, &MainWindow::deletePerspective);
}

void MainWindow::savePerspective()
{
    bool accepted = false;
    const QString name = QInputDialog::getText(
        this, tr("Save Perspective"), tr("Perspective name:"), QLineEdit::Normal, QString(), &accepted)
                             .trimmed();
    if (!accepted || name.isEmpty())
        return;
    m_dockManager->addPerspective(name);
    storePerspectives(*m_dockManager);
}

void MainWindow::deletePerspective()
{
    const QStringList names = m_dockManager->perspectiveNames();
    if (names.isEmpty())
        return;
    bool accepted = false;
    const QString name
        = QInputDialog::getItem(this, tr("Delete Perspective"), tr("Perspective:"), names, 0, false, &accepted);
    if (!accepted || name.isEmpty())
        return;
    m_dockManager->removePerspective(name);
    storePerspectives(*m_dockManager);
}

void MainWindow::showAllPanels()
{
    for (ads::CDockWidget *dockWidget : m_dockManager->dockWidgetsMap())
        dockWidget->toggleView(true);
}

void MainWindow::resetLayout()
{
    m_dockManager->restoreState(m_defaultDockState);
}

QStringList MainWindow::windowsMenuDocks() const
{
    QStringList listed;
    if (!m_windowsMenu)
        return listed;
    // The toggle actions belong to their docks: the action's parent names it.
    std::function<void(const QMenu *)> walk = [&](const QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->menu()) {
                walk(action->menu());
            } else if (auto *owner = qobject_cast<ads::CDockWidget *>(action->parent());
                       owner && owner->toggleViewAction() == action) {
                listed.append(owner->objectName());
            }
        }
    };
    walk(m_windowsMenu);
    return listed;
}

void MainWindow::offerNewDefaultLayout()
{
    // Stored first: the offer is never made twice, whatever the answer.
    m_settings->setValue(u"window/newLayoutOffered", QStringLiteral("true"));
    QMessageBox box(this);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(tr("New Workspace Layout"));
    box.setText(tr("This version has a new default workspace layout."));
    box.setInformativeText(tr("Panels are grouped into columns and the specialist tools start closed, so every tab "
                              "stays readable.\n\nYour own layout has been kept. Would you like to switch to the new "
                              "one?"));
    QPushButton *keep = box.addButton(tr("Keep My Layout"), QMessageBox::RejectRole);
    QPushButton *useNew = box.addButton(tr("Use the New Layout"), QMessageBox::AcceptRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == useNew)
        m_dockManager->restoreState(m_defaultDockState);
}

} // namespace iw::desktop::shell
