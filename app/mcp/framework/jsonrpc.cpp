/*
 * Turns one line of JSON-RPC text into at most one line of reply. handleLine parses the line,
 * answers malformed messages with an error, drops notifications and passes the rest to the handler
 * for their method. Handlers build plain result objects, which the response functions wrap with
 * the request's id; handleToolsCall builds its whole response itself, because it can also end in a
 * protocol error.
 */
#include "app/mcp/framework/jsonrpc.h"

#include "app/mcp/framework/mcpserver.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

namespace iw::app::mcp {

// Checks run from the outside in, and each failure returns at once with ok not yet set. The id is
// stored before the method is checked, so an error about a missing method still carries the id of
// its request.
JsonRpcMessage parseJsonRpcMessage(const QString &line)
{
    JsonRpcMessage message;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // This return comes before errorCode is reassigned, so text that is not JSON keeps the
        // code the message started with.
        message.error = parseError.errorString();
        return message;
    }
    // From here on the line is JSON, but perhaps no request.
    message.errorCode = jsonRpcInvalidRequest;
    if (!document.isObject()) {
        message.error = QStringLiteral("A JSON-RPC message must be a JSON object.");
        return message;
    }
    const QJsonObject object = document.object();
    const QJsonValue id = object.value(QStringLiteral("id"));
    // Presence of the key decides, not its value: "id": null counts as a request and is then
    // refused below, whereas a message without the key is a notification.
    message.notification = !object.contains(QStringLiteral("id"));
    // Only a string or a number can pair an answer with its request; any
    // other id is answered as unusable, with the null id.
    if (!message.notification && !id.isString() && !id.isDouble()) {
        message.error = QStringLiteral("A JSON-RPC request id must be a string or a number.");
        return message;
    }
    message.id = message.notification ? QJsonValue(QJsonValue::Null) : id;
    const QJsonValue method = object.value(QStringLiteral("method"));
    if (!method.isString() || method.toString().isEmpty()) {
        message.error = QStringLiteral("A JSON-RPC request must carry a string \"method\".");
        return message;
    }
    message.ok = true;
    message.method = method.toString();
    // toObject gives an empty object for anything else, so missing params and an array such as [1,
    // 2] both reach the handlers as no parameters.
    message.params = object.value(QStringLiteral("params")).toObject();
    return message;
}

QString compactJson(const QJsonObject &object)
{
    // Compact output contains no line breaks, and those inside strings are escaped, so a reply
    // always fits on one line.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString jsonRpcResultResponse(const QJsonValue &id, const QJsonObject &result)
{
    return compactJson(QJsonObject { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") }, { QStringLiteral("id"), id },
        { QStringLiteral("result"), result } });
}

QString jsonRpcErrorResponse(const QJsonValue &id, int code, const QString &message)
{
    return compactJson(QJsonObject { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") }, { QStringLiteral("id"), id },
        { QStringLiteral("error"),
            QJsonObject { { QStringLiteral("code"), code }, { QStringLiteral("message"), message } } } });
}

QString latestProtocolVersion()
{
    // isSupportedProtocolVersion accepts this value through the call, so changing it also stops
    // the previous version being accepted unless that one is added to the list there.
    return QStringLiteral("2025-06-18");
}

bool isSupportedProtocolVersion(const QString &version)
{
    return version == u"2024-11-05" || version == u"2025-03-26" || version == latestProtocolVersion();
}

std::optional<QString> McpServer::handleLine(const QString &line)
{
    // A blank line gets no reply; passed on to the parser, it would be answered as a JSON error.
    if (line.trimmed().isEmpty())
        return std::nullopt;
    const JsonRpcMessage message = parseJsonRpcMessage(line);
    // A malformed message is answered even without an id, so that the
    // client learns of it.
    if (!message.ok)
        return jsonRpcErrorResponse(message.id, message.errorCode, message.error);
    // Notifications are never carried out, a tools/call among them.
    if (message.notification)
        return std::nullopt;
    if (message.method == u"initialize")
        return jsonRpcResultResponse(message.id, handleInitialize(message.params));
    if (message.method == u"tools/list")
        return jsonRpcResultResponse(message.id, handleToolsList());
    if (message.method == u"tools/call")
        return handleToolsCall(message.id, message.params);
    if (message.method == u"ping")
        return jsonRpcResultResponse(message.id, QJsonObject());
    // Reached only by requests with a usable id, so the client can match this error to its call.
    return jsonRpcErrorResponse(
        message.id, jsonRpcMethodNotFound, QStringLiteral("Unknown method: %1").arg(message.method));
}

QJsonObject McpServer::handleInitialize(const QJsonObject &params) const
{
    const QString asked = params.value(QStringLiteral("protocolVersion")).toString();
    // A supported version is echoed back and anything else gets the latest: asking for
    // "2024-11-05" returns it, while "2023-01-01" or no version at all returns "2025-06-18".
    QJsonObject result {
        { QStringLiteral("protocolVersion"), isSupportedProtocolVersion(asked) ? asked : latestProtocolVersion() },
        { QStringLiteral("capabilities"), QJsonObject { { QStringLiteral("tools"), QJsonObject() } } },
        { QStringLiteral("serverInfo"),
            QJsonObject { { QStringLiteral("name"), m_name }, { QStringLiteral("version"), m_version } } },
    };
    // The key is left out entirely when there are no instructions, rather than sent as an empty
    // string.
    if (!m_instructions.isEmpty())
        result.insert(QStringLiteral("instructions"), m_instructions);
    return result;
}

QJsonObject McpServer::handleToolsList() const
{
    QJsonArray tools;
    for (const McpToolSpec &spec : m_tools) {
        tools.append(QJsonObject { { QStringLiteral("name"), spec.name },
            { QStringLiteral("description"), spec.description }, { QStringLiteral("inputSchema"), spec.inputSchema } });
    }
    return QJsonObject { { QStringLiteral("tools"), tools } };
}

// Failures take two forms. An unknown tool or unusable arguments give a JSON-RPC error and the
// tool never runs; a tool that ran and failed gives a normal result with isError set, its text
// explaining why.
QString McpServer::handleToolsCall(const QJsonValue &id, const QJsonObject &params)
{
    const QString name = params.value(QStringLiteral("name")).toString();
    if (!hasTool(name))
        return jsonRpcErrorResponse(id, jsonRpcInvalidParams, QStringLiteral("Unknown tool: %1").arg(name));
    // A missing key is undefined and allowed, but an explicit null is neither undefined nor an
    // object, so it is refused.
    const QJsonValue arguments = params.value(QStringLiteral("arguments"));
    // Arguments of another type are refused rather than read as none: a
    // changing tool would otherwise run on defaults the client never chose.
    if (!arguments.isUndefined() && !arguments.isObject()) {
        return jsonRpcErrorResponse(
            id, jsonRpcInvalidParams, QStringLiteral("The \"arguments\" of tools/call must be a JSON object."));
    }
    // Absent arguments become an empty object here, so the tool is always handed an object.
    const McpToolResult result = callTool(name, arguments.toObject());
    QJsonObject answer { { QStringLiteral("content"),
        QJsonArray { QJsonObject {
            { QStringLiteral("type"), QStringLiteral("text") }, { QStringLiteral("text"), result.text } } } } };
    if (!result.ok)
        answer.insert(QStringLiteral("isError"), true);
    return jsonRpcResultResponse(id, answer);
}

} // namespace iw::app::mcp
