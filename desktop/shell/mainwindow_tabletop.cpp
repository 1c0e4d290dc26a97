/*
 * Builds the tabletop panels by dock name, binds them to a workspace and shows an object in the
 * panel for its kind. A panel pointer is set when its dock is created, so the binding and
 * selecting methods test it first and pass over panels that do not exist yet.
 */
#include "desktop/shell/mainwindow.h"

#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"

#include "desktop/ttrpg/genretoolspanel.h"
#include "desktop/ttrpg/randomtablespanel.h"
#include "desktop/ttrpg/statblockspanel.h"

// The docks and commands of random tables, stat blocks and genre tools.
namespace iw::desktop::shell {

QWidget *MainWindow::createTabletopPanel(const QString &name)
{
    if (name == QStringLiteral("Random Tables")) {
        m_randomTables = new ttrpg::RandomTablesPanel;
        m_randomTables->setWorkspace(m_workspace);
        return m_randomTables;
    }
    if (name == QStringLiteral("Stat Blocks")) {
        m_statBlocks = new ttrpg::StatBlocksPanel;
        m_statBlocks->setWorkspace(m_workspace);
        return m_statBlocks;
    }
    if (name == QStringLiteral("Genre Tools")) {
        m_genreTools = new ttrpg::GenreToolsPanel;
        m_genreTools->setWorkspace(m_workspace);
        return m_genreTools;
    }
    // Null tells the caller that the name belongs to none of these panels.
    return nullptr;
}

void MainWindow::registerTabletopCommands()
{ }

void MainWindow::selectTabletopObject(core::foundation::ContentId id)
{
    if (!m_workspace)
        return;
    // The id may belong to no object of this project; the lookup then gives null and the selection
    // stays as it was.
    const core::content::ContentObject *object = m_workspace->project().object(id);
    if (!object)
        return;
    // The kind decides the panel, so at most one is touched. Other kinds, and a panel not created
    // yet, leave everything unchanged.
    if (object->kind() == core::content::ObjectKind::random_table && m_randomTables)
        m_randomTables->selectTable(id);
    else if (object->kind() == core::content::ObjectKind::stat_block && m_statBlocks)
        m_statBlocks->selectStatBlock(id);
}

void MainWindow::bindTabletopPanels(app::workspace::Workspace *workspace)
{
    if (m_randomTables) {
        bindWhenShown(QStringLiteral("Random Tables"), workspace,
            [panel = m_randomTables](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
    if (m_statBlocks) {
        bindWhenShown(QStringLiteral("Stat Blocks"), workspace,
            [panel = m_statBlocks](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
    // Bound at once, while the two above go through bindWhenShown.
    if (m_genreTools)
        m_genreTools->setWorkspace(workspace);
}

} // namespace iw::desktop::shell
