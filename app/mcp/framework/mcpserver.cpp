/*
 * Keeps a registry of tools and runs them by name. Registration writes each name into both a
 * vector, which holds the listing order, and a hash, which holds the function to run, so the two
 * stay in step. A call looks the name up in the hash, passes through the optional wrapper and hook
 * to the handler, and comes back as a result even when something on that path throws.
 */
#include "app/mcp/framework/mcpserver.h"

#include <exception>
#include <utility>

namespace iw::app::mcp {

McpToolResult toolOk(const QString &text)
{
    return { true, text };
}

McpToolResult toolError(const QString &text)
{
    return { false, text };
}

McpServer::McpServer(QString name, QString version, QString instructions)
    : m_name(std::move(name)), m_version(std::move(version)), m_instructions(std::move(instructions))
{ }

void McpServer::registerTool(McpToolSpec spec, McpToolHandler handler)
{
    // Copied first because spec is moved away below, while the name is still needed as the hash
    // key.
    const QString name = spec.name;
    if (m_handlers.contains(name)) {
        for (McpToolSpec &listed : m_tools) {
            if (listed.name == name) {
                listed = std::move(spec);
                break;
            }
        }
    } else {
        m_tools.push_back(std::move(spec));
    }
    m_handlers.insert(name, std::move(handler));
}

namespace {

McpToolResult failedUnexpectedly(const QString &toolName, const QString &why)
{
    return toolError(QStringLiteral("The tool %1 failed unexpectedly (%2). A change it had begun was taken back; "
                                    "the server goes on.")
                         .arg(toolName, why));
}

McpToolResult withinResultLimit(const QString &toolName, McpToolResult result)
{
    // Counts UTF-16 code units, and the limit itself still passes: 2097152 units go through,
    // 2097153 are refused. Failed results are measured too.
    if (result.text.size() <= McpServer::maxToolResultLength)
        return result;
    // Tells the client that a change may already be in effect, since a plain error would invite it
    // to repeat the call.
    const QString done
        = result.ok ? QStringLiteral(" The call itself did its work; only its answer was withheld.") : QString();
    return toolError(
        QStringLiteral("The answer of %1 is %2 characters long, more than the %3 one answer may carry. "
                       "Ask for less at a time (a narrower request) and call again.%4")
            .arg(toolName, QString::number(result.text.size()), QString::number(McpServer::maxToolResultLength), done));
}

} // namespace

McpToolResult McpServer::callTool(const QString &name, const QJsonObject &arguments)
{
    const auto found = m_handlers.constFind(name);
    if (found == m_handlers.constEnd())
        return toolError(QStringLiteral("Unknown tool: %1").arg(name));
    // The handler is copied: a tool that registers tools must not pull its
    // own function object from under itself.
    const McpToolHandler handler = found.value();
    try {
        // Captures the locals by reference, so a wrapper must not keep this function beyond the
        // call. The hook sits inside it and therefore runs again on each repetition.
        const std::function<McpToolResult()> runTool = [&]() {
            if (m_beforeToolCall)
                m_beforeToolCall(name);
            return handler(arguments);
        };
        // The limit applies to the final answer, after the wrapper is done with its repetitions,
        // not to each run.
        return withinResultLimit(name, m_toolCallWrapper ? m_toolCallWrapper(name, runTool) : runTool());
    } catch (const std::exception &error) {
        return failedUnexpectedly(name, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return failedUnexpectedly(name, QStringLiteral("unknown error"));
    }
}

void McpServer::setBeforeToolCall(std::function<void(const QString &)> hook)
{
    m_beforeToolCall = std::move(hook);
}

void McpServer::setToolCallWrapper(ToolCallWrapper wrapper)
{
    m_toolCallWrapper = std::move(wrapper);
}

} // namespace iw::app::mcp
