#pragma once

#include "desktop/plugin/windowplugin.h"

#include <functional>

namespace iw::desktop::plugin {

// The desktop's side of the plug-in context: every call asks the getter for
// the workspace open at that moment, so a plug-in that keeps the context
// follows every project switch (a Project or Workspace reference it keeps
// does not). The main window is not owned. Calling project() or workspace()
// with an empty getter throws std::bad_function_call; the window never makes
// such a context. GUI thread only.
class DesktopPluginContext final : public PluginWindowContext
{
public:
    using WorkspaceGetter = std::function<app::workspace::Workspace *()>;

    DesktopPluginContext(WorkspaceGetter workspace, QWidget *mainWindow);

    core::project::Project &project() override;
    app::workspace::Workspace &workspace() override;
    QWidget *mainWindow() override;

private:
    WorkspaceGetter m_workspace;
    QWidget *m_mainWindow;
};

} // namespace iw::desktop::plugin
