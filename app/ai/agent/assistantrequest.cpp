/*
 * Stands between the agent loop and the tool registry. AssistantToolRunner::run checks a call
 * against the state of the project, the registry and the permission before the server sees it, and
 * blockingToolExecutor lets a worker have such a step done on another thread. Each refusal is
 * returned as ordinary result text, so the loop carries on and the model can react. The undo macro
 * opened by the constructor is closed by the first of finish(), projectClosed() or the destructor.
 */
#include "app/ai/agent/assistantrequest.h"

#include "app/ai/agent/assistanttools.h"
#include "app/ai/structuredreplies.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/workspace/workspace.h"
#include "core/undo/undostack.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QThread>

#include <memory>
#include <optional>

namespace iw::app::ai::agent {

namespace {

// Names echoed back to the model are cut: a hostile reply's name of
// megabytes would otherwise travel back on every later step.
QString shownToolName(const QString &name)
{
    constexpr qsizetype longest = 100;
    return name.size() <= longest ? name : name.left(longest) + QStringLiteral("…");
}

// The model reads these texts; like the tools' own answers they stay in
// English.
QString unknownToolText(const QString &name)
{
    return QStringLiteral("Unknown tool: %1").arg(shownToolName(name));
}

QString readOnlyRefusalText(const QString &name)
{
    return QStringLiteral("The tool %1 is not available: this request may only read the project. Tell the user that "
                          "\"Allow the assistant to make changes\" needs switching on for that.")
        .arg(shownToolName(name));
}

QString unreadableArgumentsText(const QString &name)
{
    return QStringLiteral("The call of %1 was not run: its arguments are not a JSON object. Call it again with a JSON "
                          "object of arguments.")
        .arg(shownToolName(name));
}

} // namespace

QString closedProjectToolText()
{
    return QStringLiteral(
        "The project this request started in was closed; no further changes can be made. Stop and tell the user.");
}

AssistantToolRunner::AssistantToolRunner(
    mcp::McpServer &server, workspace::Workspace &workspace, bool allowChanges, const QString &undoLabel)
    : m_server(&server), m_workspace(&workspace), m_allowChanges(allowChanges)
{
    // A read-only request opens no macro, so m_macroOpen stays false and finish() does nothing for
    // it.
    if (m_allowChanges) {
        m_workspace->undoStack().beginMacro(undoLabel);
        m_macroOpen = true;
    }
}

AssistantToolRunner::~AssistantToolRunner()
{
    finish();
}

void AssistantToolRunner::finish()
{
    if (!m_macroOpen)
        return;
    // Cleared before endMacro(), so a second finish(), even one made while the macro is closing,
    // cannot end it twice.
    m_macroOpen = false;
    m_workspace->undoStack().endMacro();
}

void AssistantToolRunner::projectClosed()
{
    // Uses the workspace for the last time. The destructor's own finish() then returns at the
    // flag, so the runner may be destroyed after the workspace.
    finish();
    m_closed = true;
}

QString AssistantToolRunner::run(const AiToolCall &call)
{
    // Comes first so that nothing below touches the server once the project is closed.
    if (m_closed)
        return closedProjectToolText();
    // Checked before the permission, so an invented name is reported as unknown rather than as a
    // tool that a switch would make available.
    if (!m_server->hasTool(call.name))
        return unknownToolText(call.name);
    // This is a list of permitted names: a newly registered tool is refused here until
    // readOnlyToolNames has it.
    if (!m_allowChanges && !readOnlyToolNames().contains(call.name))
        return readOnlyRefusalText(call.name);
    QJsonObject arguments;
    // Blank arguments, such as "" or "  ", skip the parsing and the tool gets an empty object.
    if (!call.arguments.trimmed().isEmpty()) {
        const QJsonDocument read = extractJson(call.arguments, JsonShape::Object);
        if (!read.isObject())
            return unreadableArgumentsText(call.name);
        arguments = read.object();
    }
    return m_server->callTool(call.name, arguments).text;
}

AgentToolExecutor blockingToolExecutor(QObject *context, std::function<QString(const AiToolCall &)> step)
{
    Q_ASSERT(context);
    // Copies of the returned executor share this one step, and so any state it holds.
    auto shared = std::make_shared<const std::function<QString(const AiToolCall &)>>(std::move(step));
    return [context, shared](const AiToolCall &call) -> QString {
        // A blocking queued call to the current thread would wait for itself forever, so the step
        // is called directly.
        if (QThread::currentThread() == context->thread())
            return (*shared)(call);
        // Empty until the step has run: a call the context's thread never
        // took up (its event loop gone) reads as a closed project.
        std::optional<QString> text;
        // Capturing the locals by reference works only because this call does not return before
        // the step has run or been given up.
        QMetaObject::invokeMethod(
            context, [&] { text = (*shared)(call); }, Qt::BlockingQueuedConnection);
        return text ? *text : closedProjectToolText();
    };
}

} // namespace iw::app::ai::agent
