/*
 * Forwards to the stored getter on each call and keeps no workspace; the getter's result is
 * dereferenced at once, so it must return one whenever project() or workspace() is called.
 */
#include "desktop/plugin/desktopplugincontext.h"

#include "app/workspace/workspace.h"

#include <utility>

namespace iw::desktop::plugin {

DesktopPluginContext::DesktopPluginContext(WorkspaceGetter workspace, QWidget *mainWindow)
    : m_workspace(std::move(workspace)), m_mainWindow(mainWindow)
{ }

core::project::Project &DesktopPluginContext::project()
{
    return m_workspace()->project();
}

app::workspace::Workspace &DesktopPluginContext::workspace()
{
    return *m_workspace();
}

QWidget *DesktopPluginContext::mainWindow()
{
    return m_mainWindow;
}

} // namespace iw::desktop::plugin
