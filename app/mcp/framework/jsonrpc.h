#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

namespace iw::app::mcp {

// One input line, parsed. ok: a JSON object with a non-empty string
// "method"; otherwise error says why. A message without an "id" member is a
// notification (an "id" of null makes a request).
struct JsonRpcMessage
{
    bool ok = false;
    QString error;
    bool notification = false;
    QJsonValue id;
    QString method;
    QJsonObject params; // "params" when it is an object, else empty
};

// The JSON-RPC error codes this server answers with.
enum JsonRpcErrorCode : int {
    jsonRpcParseError = -32700,
    jsonRpcMethodNotFound = -32601,
    jsonRpcInvalidParams = -32602,
};

JsonRpcMessage parseJsonRpcMessage(const QString &line);
// One line of compact JSON each, without the line feed.
QString jsonRpcResultResponse(const QJsonValue &id, const QJsonObject &result);
QString jsonRpcErrorResponse(const QJsonValue &id, int code, const QString &message);
QString compactJson(const QJsonObject &object);
// "2024-11-05", "2025-03-26" and "2025-06-18", compared exactly.
bool isSupportedProtocolVersion(const QString &version);
// The version answered to a client asking for one this server does not know.
QString latestProtocolVersion();

} // namespace iw::app::mcp
