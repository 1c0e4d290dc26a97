#pragma once

#include "app/ai/agent/agentloop.h"

#include <QtCore/QString>

#include <functional>

class QObject;

namespace iw::app::mcp {
class McpServer;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::ai::agent {

// Carries out the tool calls of one assistant request through the MCP tool
// registry, on the thread that owns the workspace and the registry (the GUI
// thread); never a copy of a tool.
//
// A read-only request (allowChanges false) runs only the tools of
// readOnlyToolNames: a changing tool is refused even when the model asks for
// it by name without having been offered it. A changing request holds one
// undo macro open on the workspace's stack from construction to finish(),
// so that everything its tools change is one undo step; the tools' changes
// join it and are neither saved nor logged one by one (the owner saves as
// it saves any edit).
//
// Once projectClosed() is called every later call is refused with a text
// that tells the model to stop. The object must outlive the run's every
// call, and it and the workspace are used on their thread only.
class AssistantToolRunner
{
public:
    AssistantToolRunner(
        mcp::McpServer &server, workspace::Workspace &workspace, bool allowChanges, const QString &undoLabel = {});
    ~AssistantToolRunner();
    AssistantToolRunner(const AssistantToolRunner &) = delete;
    AssistantToolRunner &operator=(const AssistantToolRunner &) = delete;

    // The call's result text, whether the tool succeeded, failed or was
    // refused. The arguments are read with extractJson; arguments that hold
    // no JSON object (other than blank ones, which mean none) are refused
    // before the tool runs.
    QString run(const AiToolCall &call);

    // Closes the undo macro (once); later calls are still answered.
    void finish();
    // The project the request started in is about to close or be replaced:
    // closes the macro while the workspace still exists, and refuses every
    // later call. Call it before the workspace goes away.
    void projectClosed();

    bool allowsChanges() const { return m_allowChanges; }

private:
    mcp::McpServer *m_server;
    workspace::Workspace *m_workspace;
    bool m_allowChanges;
    bool m_macroOpen = false;
    bool m_closed = false;
};

// The text a call gets once the project its request started in is closed.
QString closedProjectToolText();

// An executor for runAgent on a worker thread: each call is handed to the
// thread of `context` through a blocking queued invocation, `step` runs
// there, and the worker waits for its text. On the context's own thread the
// step runs at once. `context` must outlive every call of the executor (the
// main window, or the application object). When the invocation cannot be
// delivered, the call gets closedProjectToolText().
AgentToolExecutor blockingToolExecutor(QObject *context, std::function<QString(const AiToolCall &)> step);

} // namespace iw::app::ai::agent
