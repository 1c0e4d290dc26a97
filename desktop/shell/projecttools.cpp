/*
 * Builds the assistant's tool registry for one workspace and hands out raw pointers to it with a
 * generation number that dates them.
 */
#include "desktop/shell/projecttools.h"

#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/toolfamilies.h"
#include "core/foundation/version.h"

namespace iw::desktop::shell {

ProjectTools::ProjectTools() = default;

ProjectTools::~ProjectTools() = default;

void ProjectTools::rebuild(app::workspace::Workspace &workspace)
{
    ++m_generation;
    // Emptied in place, so the log's address from assistantTools() outlives a rebuild, while the
    // old registry's pointer dangles.
    m_changes = {};
    m_registry = std::make_unique<app::mcp::McpServer>(
        QStringLiteral("inkwarden"), core::foundation::applicationVersion(), QString());
    app::mcp::registerMcpToolFamilies(*m_registry, workspace, m_changes);
}

void ProjectTools::reset()
{
    // The generation and change log stay; only the registry pointer turns null.
    m_registry.reset();
}

frame::ModuleContext::AssistantTools ProjectTools::assistantTools() const
{
    return { m_registry.get(), m_generation, &m_changes };
}

} // namespace iw::desktop::shell
