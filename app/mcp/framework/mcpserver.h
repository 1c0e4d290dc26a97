#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <vector>

namespace iw::app::mcp {

// What one tool call gives back: whether the tool did its work, and the
// Markdown text for the model (the result, or why it refused or failed).
struct McpToolResult
{
    bool ok = false;
    QString text;
    // Set on a failed call whose change met another program's save and was
    // taken back (see runMutation): the project is as the call found it, and
    // running the whole call again, once the other save is taken in, applies
    // it to that program's version. Never part of what the client sees.
    bool conflicted = false;
};

McpToolResult toolOk(const QString &text);
McpToolResult toolError(const QString &text);

// The listing of one tool as a client sees it.
struct McpToolSpec
{
    QString name; // matched exactly, case-sensitive
    QString description;
    QJsonObject inputSchema;
};

// The body of one tool. It captures by pointer what it works on (the
// workspace, the change log); the registry owns the function object only.
using McpToolHandler = std::function<McpToolResult(const QJsonObject &arguments)>;

// The registry of named tools through which an AI client reads and changes
// the open project, and the JSON-RPC front the server program speaks over it.
// It knows nothing of the project itself: the tool families fill it right
// after construction. Not thread-safe: registration and every call happen on
// the thread that owns the workspace.
class McpServer
{
public:
    McpServer(QString name, QString version, QString instructions);

    // A name already registered keeps its place in the listing; its listing
    // and handler are replaced.
    void registerTool(McpToolSpec spec, McpToolHandler handler);

    // Runs the before-call hook and then the tool. An unknown name answers
    // "Unknown tool: %1" without running the hook. An exception that escapes
    // a tool (the change runner has already rolled back what it pushed)
    // becomes an error result, so one faulty call never ends the session. A
    // result longer than maxToolResultLength is refused as a whole, never cut.
    McpToolResult callTool(const QString &name, const QJsonObject &arguments);

    // Replaces the hook run before every known tool (empty: none).
    void setBeforeToolCall(std::function<void(const QString &toolName)> hook);

    // Runs around every known tool (after the before-call hook's place:
    // the hook runs inside runTool): it gets the tool's name and a function
    // that runs the hook and the tool, which it may call any number of
    // times (a call taken back on a conflict is run again); what it returns
    // is the call's answer. Empty: the tool runs once, as it is.
    using ToolCallWrapper
        = std::function<McpToolResult(const QString &toolName, const std::function<McpToolResult()> &runTool)>;
    void setToolCallWrapper(ToolCallWrapper wrapper);

    bool hasTool(const QString &name) const { return m_handlers.contains(name); }
    const std::vector<McpToolSpec> &tools() const { return m_tools; }
    const QString &name() const { return m_name; }
    const QString &version() const { return m_version; }
    const QString &instructions() const { return m_instructions; }

    // The JSON-RPC 2.0 front: one input line to at most one output line (no
    // line for a blank line or a notification). Exceptions of tools are
    // answered like any failed call (see callTool).
    std::optional<QString> handleLine(const QString &line);
    QJsonObject handleInitialize(const QJsonObject &params) const;
    QJsonObject handleToolsList() const;
    QString handleToolsCall(const QJsonValue &id, const QJsonObject &params);

    // The most characters one tool result may carry.
    static constexpr qsizetype maxToolResultLength = 2 * 1024 * 1024;

private:
    QString m_name;
    QString m_version;
    QString m_instructions;
    std::vector<McpToolSpec> m_tools;
    QHash<QString, McpToolHandler> m_handlers;
    std::function<void(const QString &)> m_beforeToolCall;
    ToolCallWrapper m_toolCallWrapper;
};

} // namespace iw::app::mcp
