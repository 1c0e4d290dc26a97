#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

namespace iw::app::mcp {

// The JSON-RPC error codes this server answers with.
enum JsonRpcErrorCode : int {
    jsonRpcParseError = -32700,
    jsonRpcInvalidRequest = -32600,
    jsonRpcMethodNotFound = -32601,
    jsonRpcInvalidParams = -32602,
};

// One input line, parsed. ok: a JSON object with a non-empty string "method"
// and, when it has an "id", one that is a string or a number; otherwise
// errorCode and error say why: jsonRpcParseError for a line that is no JSON,
// jsonRpcInvalidRequest for JSON that is no request. A message without an
// "id" member is a notification. id is the request's id when it is usable
// (also on an invalid request, so the answer can carry it), else null.
struct JsonRpcMessage
{
    bool ok = false;
    int errorCode = jsonRpcParseError;
    QString error;
    bool notification = false;
    QJsonValue id;
    QString method;
    QJsonObject params; // "params" when it is an object, else empty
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
