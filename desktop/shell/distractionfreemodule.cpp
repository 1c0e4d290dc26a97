/*
 * Switches the window between its usual layout and a full-screen view of the editor dock alone.
 * toggle handles both directions, with m_on telling which comes next, and is reached from the
 * contributed command and from an Escape shortcut it creates when first needed. The dock layout
 * saved on entering is what leaving restores.
 */
#include "desktop/shell/distractionfreemodule.h"

#include "desktop/shell/dockcatalogue.h"

#include <QtGui/QAction>
#include <QtGui/QShortcut>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>

#include <DockManager.h>
#include <DockWidget.h>

namespace iw::desktop::shell {

namespace {

const QString &commandId()
{
    static const QString id = QStringLiteral("view.distractionFree");
    return id;
}

} // namespace

DistractionFreeModule::DistractionFreeModule(frame::ModuleContext &context) : WindowModule(context)
{ }

DistractionFreeModule::~DistractionFreeModule()
{
    // The key is the window's child and calls back into this module.
    delete m_escape;
}

void DistractionFreeModule::contribute(frame::ModuleContributions &into)
{
    into.commands.push_back({ commandId(), [this] { toggle(); }, {} });
}

void DistractionFreeModule::toggle()
{
    auto *window = qobject_cast<QMainWindow *>(context().dialogParent());
    ads::CDockManager *dockManager = context().dockManager();
    // Checked before anything changes, so a missing window or dock manager leaves the mode as it
    // was.
    if (!window || !dockManager)
        return;
    QAction *entry = context().commandAction(commandId());
    if (!m_on) {
        // The entry's key has to work while the menu bar is hidden: it goes
        // on the window itself (once; adding it again changes nothing).
        if (entry)
            window->addAction(entry);
        if (!m_escape) {
            m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
            QObject::connect(m_escape, &QShortcut::activated, window, [this] { toggle(); });
        }
        // Has to come before the docks are closed, or leaving would restore the editor alone.
        m_savedDockState = dockManager->saveState();
        for (ads::CDockWidget *dockWidget : dockManager->dockWidgetsMap()) {
            if (dockWidget->objectName() != QLatin1String(editorDockName))
                dockWidget->toggleView(false);
        }
        window->menuBar()->hide();
        window->statusBar()->hide();
        window->showFullScreen();
        m_on = true;
    } else {
        dockManager->restoreState(m_savedDockState);
        window->menuBar()->show();
        window->statusBar()->show();
        window->showNormal();
        m_on = false;
    }
    // Escape switches the mode without going through the entry, so the check mark is set here for
    // both routes.
    if (entry)
        entry->setChecked(m_on);
    // Outside the mode the shortcut is off, leaving Escape to the window's other uses.
    m_escape->setEnabled(m_on);
}

} // namespace iw::desktop::shell
