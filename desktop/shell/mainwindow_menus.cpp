#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/shortcutregistry.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/workspace/workspace.h"
#include "core/undo/undostack.h"
#include "desktop/plugin/desktopplugincontext.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtGui/QActionGroup>
#include <QtGui/QCloseEvent>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeView>

#include <DockManager.h>
#include <DockWidget.h>

#include <set>

// The menu bar. Entries whose commands have not been built yet are left out
// rather than shown dead; their rebindable commands are registered already
// (without an action), so the keyboard preferences list every command.
namespace iw::desktop::shell {

using core::foundation::ContentId;
using core::foundation::Result;

namespace {

QAction *addEntry(QMenu *menu, const QString &text, const QString &toolTip = {})
{
    QAction *action = menu->addAction(text);
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    return action;
}

} // namespace

void MainWindow::createMenus()
{
    createFileAndEditMenus();
    createViewMenu();
    createWindowsMenu();
    createHelpMenu();
}

void MainWindow::createFileAndEditMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setToolTipsVisible(true);
    QAction *open = addEntry(file, tr("&Open…"), tr("Open an Inkwarden project file (.inkwarden or .inkwell)"));
    connect(open, &QAction::triggered, this, &MainWindow::openProjectDialog);
    QAction *openFolder = addEntry(file, tr("Open Project Fol&der…"),
        tr("Open a project stored as a plain folder of files (for version control and sync workflows)"));
    connect(openFolder, &QAction::triggered, this, &MainWindow::openProjectFolderDialog);
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    m_recentMenu->menuAction()->setToolTip(tr("Reopen a recently used project"));
    rebuildRecentMenu();
    file->addSeparator();
    QAction *exit = addEntry(file, tr("E&xit"), tr("Prompt to save if needed, then close Inkwarden"));
    exit->setMenuRole(QAction::QuitRole);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    m_shortcuts->registerCommand(QStringLiteral("file.open"), tr("Open Project"), open, QKeySequence::Open);
    m_shortcuts->registerCommand(QStringLiteral("file.quickOpen"), tr("Quick Open"), nullptr,
        QKeySequence::fromString(QStringLiteral("Ctrl+P"), QKeySequence::NativeText));
    m_shortcuts->registerCommand(QStringLiteral("file.save"), tr("Save Project"), nullptr, QKeySequence::Save);
    m_shortcuts->registerCommand(QStringLiteral("file.saveAs"), tr("Save Project As"), nullptr, QKeySequence::SaveAs);
    m_shortcuts->registerCommand(QStringLiteral("file.exit"), tr("Exit"), exit, QKeySequence::Quit);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->setToolTipsVisible(true);
    QAction *undo = addEntry(edit, tr("&Undo"));
    connect(undo, &QAction::triggered, this, &MainWindow::undo);
    QAction *redo = addEntry(edit, tr("&Redo"));
    connect(redo, &QAction::triggered, this, &MainWindow::redo);
    m_shortcuts->registerCommand(QStringLiteral("edit.undo"), tr("Undo"), undo, QKeySequence::Undo);
    m_shortcuts->registerCommand(QStringLiteral("edit.redo"), tr("Redo"), redo, QKeySequence::Redo);
    m_shortcuts->registerCommand(QStringLiteral("edit.find"), tr("Find and Replace"), nullptr, QKeySequence::Find);
    m_shortcuts->registerCommand(QStringLiteral("edit.replace"), tr("Replace"), nullptr, QKeySequence::Replace);
    m_shortcuts->registerCommand(QStringLiteral("edit.findInProject"), tr("Find in Project"), nullptr,
        QKeySequence::fromString(QStringLiteral("Ctrl+Shift+F"), QKeySequence::NativeText));
    m_shortcuts->registerCommand(
        QStringLiteral("nav.nextMention"), tr("Next Mention"), nullptr, QKeySequence(Qt::Key_F8));
    m_shortcuts->registerCommand(
        QStringLiteral("nav.previousMention"), tr("Previous Mention"), nullptr, QKeySequence(Qt::SHIFT | Qt::Key_F8));
    m_shortcuts->registerCommand(
        QStringLiteral("edit.preferences"), tr("Preferences"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_Comma));
}

void MainWindow::createViewMenu()
{
    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->setToolTipsVisible(true);
    QAction *showAll = addEntry(view, tr("Show &All Panels"), tr("Reopen every panel that is currently closed"));
    connect(showAll, &QAction::triggered, this, [this] {
        for (ads::CDockWidget *dockWidget : m_dockManager->dockWidgetsMap())
            dockWidget->toggleView(true);
    });
    QAction *reset = addEntry(view, tr("&Reset Layout"), tr("Restore the default panel arrangement"));
    connect(reset, &QAction::triggered, this, [this] { m_dockManager->restoreState(m_defaultDockState); });

    m_distractionFreeAction = addEntry(
        view, tr("&Distraction-Free Mode"), tr("Hide everything but the editor and go full-screen (F11; Esc to exit)"));
    m_distractionFreeAction->setCheckable(true);
    m_distractionFreeAction->setShortcut(QKeySequence(Qt::Key_F11));
    // Also on the window, so F11 works while the menu bar is hidden.
    addAction(m_distractionFreeAction);
    connect(m_distractionFreeAction, &QAction::triggered, this, &MainWindow::toggleDistractionFree);
    m_escapeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escapeShortcut->setEnabled(false);
    connect(m_escapeShortcut, &QShortcut::activated, this, &MainWindow::toggleDistractionFree);

    m_pageViewAction = addEntry(view, tr("&Page Layout View"),
        tr("Show the document as a print-width page with page breaks, rather than a plain draft"));
    m_pageViewAction->setCheckable(true);
    connect(m_pageViewAction, &QAction::triggered, this, &MainWindow::setPageLayoutView);
    m_sourceModeAction = addEntry(view, tr("&Markdown Source Mode"),
        tr("Edit the raw Markdown text of prose and notes, instead of the formatted view"));
    m_sourceModeAction->setCheckable(true);
    connect(m_sourceModeAction, &QAction::triggered, this, &MainWindow::setMarkdownSourceMode);

    view->addSeparator();
    QMenu *language = view->addMenu(tr("&Language"));
    language->menuAction()->setToolTip(tr("Choose the interface language (applies when you restart)"));
    auto *languages = new QActionGroup(language);
    languages->setExclusive(true);
    const QString stored = QSettings().value(QStringLiteral("appearance/language"), QString()).toString();
    const std::pair<QString, QString> offered[] = {
        { QString(), tr("System default") },
        { QStringLiteral("en"), QStringLiteral("English") },
        { QStringLiteral("es"), QStringLiteral("Español") },
    };
    for (const auto &[code, name] : offered) {
        QAction *entry = language->addAction(name);
        entry->setCheckable(true);
        entry->setChecked(code == stored);
        languages->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, code, name] { confirmLanguageChange(code, name); });
    }

    if (m_contributions.commands().empty())
        return;
    view->addSeparator();
    for (const plugin::CommandContribution &command : m_contributions.commands()) {
        QAction *entry = view->addAction(command.title);
        connect(entry, &QAction::triggered, this, [this, command] {
            if (!m_workspace || !m_pluginContext)
                return;
            QString failure;
            if (!plugin::runPluginCommand(command, *m_pluginContext, failure))
                statusBar()->showMessage(tr("A plugin command failed: %1").arg(failure), 12000);
            refreshViews();
        });
    }
}

void MainWindow::createWindowsMenu()
{
    QMenu *windows = menuBar()->addMenu(tr("&Windows"));
    windows->setToolTipsVisible(true);
    const auto listed = [](ads::CDockWidget *dockWidget) {
        QAction *toggle = dockWidget->toggleViewAction();
        toggle->setToolTip(tr("Show or hide the %1 panel").arg(dockWidget->windowTitle()));
        return toggle;
    };
    std::set<QString> seen;
    for (const DockGroup &group : dockMenuGroups()) {
        QMenu *submenu = windows->addMenu(group.title);
        submenu->setToolTipsVisible(true);
        for (const QString &name : group.docks) {
            ads::CDockWidget *found = m_dockManager->findDockWidget(name);
            if (!found)
                continue;
            submenu->addAction(listed(found));
            seen.insert(name);
        }
    }
    QMenu *other = nullptr;
    const QMap<QString, ads::CDockWidget *> all = m_dockManager->dockWidgetsMap();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (seen.count(it.key()))
            continue;
        if (!other) {
            other = windows->addMenu(tr("&Other"));
            other->setToolTipsVisible(true);
        }
        other->addAction(listed(it.value()));
    }
}

void MainWindow::createHelpMenu()
{
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    QAction *aboutQt = help->addAction(tr("About &Qt"));
    aboutQt->setMenuRole(QAction::AboutQtRole);
    connect(aboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
}

void MainWindow::rebuildRecentMenu()
{
    m_recentMenu->clear();
    const QStringList recent
        = m_settings->value(u"recentProjects").value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &path : recent) {
        QAction *entry = m_recentMenu->addAction(QFileInfo(path).fileName());
        entry->setToolTip(path);
        connect(entry, &QAction::triggered, this, [this, path] { openProjectInteractively(path); });
    }
    m_recentMenu->setEnabled(!recent.isEmpty());
}

void MainWindow::openProjectDialog()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open Project"), QString(), tr("Inkwarden projects (*.inkwarden *.inkwell)"));
    if (!path.isEmpty())
        openProjectInteractively(path);
}

void MainWindow::openProjectFolderDialog()
{
    const QString path = QFileDialog::getExistingDirectory(this, tr("Open Project Folder"));
    if (!path.isEmpty())
        openProjectInteractively(path);
}

bool MainWindow::openProjectInteractively(const QString &path)
{
    if (!confirmDiscardChanges())
        return false;
    return openStartupProject(path);
}

bool MainWindow::confirmDiscardChanges()
{
    if (!m_workspace || !m_workspace->isModified())
        return true;
    // Saving from the window comes with the project commands; until then
    // the writer can only keep the project open or let the changes go.
    const QMessageBox::StandardButton answer
        = QMessageBox::question(this, tr("Unsaved Changes"), tr("This project has unsaved changes. Discard them?"),
            QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel);
    return answer == QMessageBox::Discard;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!confirmDiscardChanges()) {
        event->ignore();
        return;
    }
    m_settings->setValue(u"window/geometry", QString::fromLatin1(saveGeometry().toBase64()));
    event->accept();
}

void MainWindow::undo()
{
    routeUndo(true);
}

void MainWindow::redo()
{
    routeUndo(false);
}

void MainWindow::routeUndo(bool backwards)
{
    // A text field with focus takes the keys as its own; the project's undo
    // stack only gets them when the text has nothing of its own to undo.
    QWidget *focus = QApplication::focusWidget();
    if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        QTextDocument *document = text->document();
        if (backwards ? document->isUndoAvailable() : document->isRedoAvailable()) {
            backwards ? text->undo() : text->redo();
            return;
        }
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        QTextDocument *document = plain->document();
        if (backwards ? document->isUndoAvailable() : document->isRedoAvailable()) {
            backwards ? plain->undo() : plain->redo();
            return;
        }
    } else if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        backwards ? line->undo() : line->redo();
        return;
    }
    core::undo::UndoStack &stack = m_workspace->undoStack();
    backwards ? stack.undo() : stack.redo();
    refreshViews();
}

void MainWindow::refreshViews()
{
    // The trees are snapshots: read them again and select again what was
    // current, when it still exists.
    const ContentId document = m_currentDocument;
    const ContentId entity = m_currentEntity;
    const core::foundation::CategoryId category = m_currentCategory;
    m_codexModel->reload();
    m_documentModel->reload();
    const bool entityShown = !entity.isNull() && navigateToEntity(entity);
    if (!entityShown && !category.isNull()) {
        const QModelIndex index = m_codexModel->indexForCategory(category);
        if (index.isValid())
            m_codexTree->setCurrentIndex(index);
    }
    const QModelIndex row = m_documentModel->indexOf(document);
    if (row.isValid())
        m_documentsTree->setCurrentIndex(row);
    if (m_timelinePanel)
        m_timelinePanel->refresh();
}

void MainWindow::toggleDistractionFree()
{
    if (!m_distractionFree) {
        m_savedDockState = m_dockManager->saveState();
        for (ads::CDockWidget *dockWidget : m_dockManager->dockWidgetsMap()) {
            if (dockWidget->objectName() != QStringLiteral("Editor"))
                dockWidget->toggleView(false);
        }
        menuBar()->hide();
        statusBar()->hide();
        showFullScreen();
        m_distractionFree = true;
    } else {
        m_dockManager->restoreState(m_savedDockState);
        menuBar()->show();
        statusBar()->show();
        showNormal();
        m_distractionFree = false;
    }
    m_distractionFreeAction->setChecked(m_distractionFree);
    m_escapeShortcut->setEnabled(m_distractionFree);
}

void MainWindow::confirmLanguageChange(const QString &code, const QString &name)
{
    QSettings().setValue(QStringLiteral("appearance/language"), code);
    QMessageBox::information(
        this, tr("Language"), tr("The interface language will change to “%1” when you restart Inkwarden.").arg(name));
}

} // namespace iw::desktop::shell
