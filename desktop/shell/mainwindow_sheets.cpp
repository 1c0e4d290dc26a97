#include "desktop/shell/mainwindow.h"

#include "app/events/projectevents.h"
#include "app/workspace/recoverystate.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "desktop/canvas/canvaspanel.h"
#include "desktop/chart/chartspanel.h"
#include "desktop/spreadsheet/spreadsheetpanel.h"

#include <QtWidgets/QStatusBar>
#ifdef IW_HAVE_SCRIPT_CONSOLE
#include "desktop/scripting/scriptconsolepanel.h"
#endif

// The docks and commands of spreadsheets, charts, canvas boards and the script console.
namespace iw::desktop::shell {

using core::foundation::ContentId;

QWidget *MainWindow::createSheetPanel(const QString &name)
{
    // Changes made in a panel reach the other views through the project's
    // events.
    if (name == QStringLiteral("Spreadsheet")) {
        m_spreadsheetPanel = new spreadsheet::SpreadsheetPanel;
        m_spreadsheetPanel->setWorkspace(m_workspace);
        return m_spreadsheetPanel;
    }
    if (name == QStringLiteral("Canvas")) {
        m_canvasPanel = new canvas::CanvasPanel;
        connect(
            m_canvasPanel, &canvas::CanvasPanel::objectActivated, this, [this](ContentId id) { navigateToObject(id); });
        m_canvasPanel->setWorkspace(m_workspace);
        return m_canvasPanel;
    }
    if (name == QStringLiteral("Charts")) {
        m_chartsPanel = new chart::ChartsPanel;
        m_chartsPanel->setWorkspace(m_workspace);
        return m_chartsPanel;
    }
#ifdef IW_HAVE_SCRIPT_CONSOLE
    if (name == QStringLiteral("Script Console")) {
        auto *console = new scripting::ScriptConsolePanel;
        // A script that hangs may cost the window: what the writer typed
        // reaches the project, and the unsaved changes the disk, first.
        connect(console, &scripting::ScriptConsolePanel::aboutToRunScript, this, [this] {
            commitPendingEdits();
            if (!m_recovery)
                return;
            if (const core::foundation::Result<void> written = m_recovery->write(); !written.ok())
                statusBar()->showMessage(written.message(), 8000);
        });
        // What a script changed behind the undo stack's back is told now.
        connect(
            console, &scripting::ScriptConsolePanel::worldMutated, this,
            [this] {
                if (m_workspace)
                    m_workspace->events().catchUp();
            },
            Qt::QueuedConnection);
        console->setWorkspace(m_workspace);
        console->setSettings(m_settings);
        m_scriptConsole = console;
        return console;
    }
#endif
    return nullptr;
}

void MainWindow::registerSheetCommands()
{ }

void MainWindow::bindSheetPanels(app::workspace::Workspace *workspace)
{
    // Each lists every object of its kind and builds the current one.
    if (m_spreadsheetPanel) {
        bindWhenShown(QStringLiteral("Spreadsheet"), workspace,
            [panel = m_spreadsheetPanel](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
    if (m_canvasPanel) {
        bindWhenShown(QStringLiteral("Canvas"), workspace,
            [panel = m_canvasPanel](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
    if (m_chartsPanel) {
        bindWhenShown(QStringLiteral("Charts"), workspace,
            [panel = m_chartsPanel](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
#ifdef IW_HAVE_SCRIPT_CONSOLE
    if (auto *console = static_cast<scripting::ScriptConsolePanel *>(m_scriptConsole))
        console->setWorkspace(workspace);
#endif
}

void MainWindow::commitSheetEdits()
{
    if (m_spreadsheetPanel)
        m_spreadsheetPanel->commitPendingEdit();
}

void MainWindow::selectSheetObject(ContentId id)
{
    if (m_spreadsheetPanel)
        m_spreadsheetPanel->selectSpreadsheet(id);
    if (m_canvasPanel)
        m_canvasPanel->selectCanvas(id);
    if (m_chartsPanel)
        m_chartsPanel->selectChart(id);
}

} // namespace iw::desktop::shell
