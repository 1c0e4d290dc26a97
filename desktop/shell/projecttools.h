#pragma once

#include "app/mcp/framework/changerunner.h"
#include "desktop/frame/windowmodule.h"

#include <QtCore/QtGlobal>

#include <memory>

namespace iw::app::mcp {
class McpServer;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::shell {

// The in-window tool registry the assistant calls on the open project, and
// the changes made through it since it was built. A registry's tools point
// into one workspace: it is built anew for every workspace bound (and after
// the history went with a reload), and let go of before its workspace goes.
// GUI thread only.
class ProjectTools final
{
public:
    ProjectTools();
    ~ProjectTools();
    ProjectTools(const ProjectTools &) = delete;
    ProjectTools &operator=(const ProjectTools &) = delete;

    // A new registry over the workspace, with an empty change log.
    void rebuild(app::workspace::Workspace &workspace);
    // No registry until the next rebuild.
    void reset();
    // Null while none is built.
    app::mcp::McpServer *registry() const { return m_registry.get(); }
    frame::ModuleContext::AssistantTools assistantTools() const;

private:
    std::unique_ptr<app::mcp::McpServer> m_registry;
    app::mcp::McpChangeLog m_changes;
    // Counts the registries built, so that a request can tell that its
    // registry was replaced (a reload) while it ran.
    quint64 m_generation = 0;
};

} // namespace iw::desktop::shell
