#pragma once

#include "app/ai/airecords.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <vector>

namespace iw::app::mcp {
class McpServer;
}

// What the assistant is told and offered: its system prompt, the tools of the
// MCP registry as tool specs, and the fixed set of tools that never change
// the project.
namespace iw::app::ai::agent {

// The base text followed by the paragraph that allows changes, or by the one
// that says the project may only be read and the user has to switch on
// "Allow the assistant to make changes". A fixed English text.
QString agentSystemPrompt(bool allowChanges);

// One spec per registered tool, in the registry's order: name and
// description copied, parameters the input schema as compact JSON. Without
// allowChanges only the tools of readOnlyToolNames are offered; with it,
// every registered tool. Reads the registry: its thread.
std::vector<AiToolSpec> agentToolSpecs(const mcp::McpServer &server, bool allowChanges);

// The 39 tools that never change the project, by exact name; every other
// tool may. Built once on first use, safely from any thread, and never
// changed afterwards.
const QSet<QString> &readOnlyToolNames();

} // namespace iw::app::ai::agent
