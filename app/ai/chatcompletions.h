#pragma once

#include "app/ai/airecords.h"
#include "app/ai/aitransfer.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>
#include <vector>

// The OpenAI-compatible chat-completions format: the request body written
// from an AiRequest, the reply read into an AiResponse, and the readers of
// errors and token counts that the embeddings, image and speech calls share.
// Pure functions, safe on any thread.
namespace iw::app::ai {

// The compact request body: "model", "messages" and "temperature" always;
// "max_tokens" only above 0 and "tools" only when there are some. The model
// is sent as given (the provider fills in an empty one first).
QString chatRequestJson(const AiRequest &request);
// The same as UTF-8, the form that is sent.
QByteArray chatRequestBody(const AiRequest &request);

// "role" and "content" always (content also when empty), "tool_call_id" and
// "tool_calls" only when set.
QJsonObject messageJson(const AiMessage &message);
// {"id", "type": "function", "function": {"name", "arguments"}}; the
// arguments go back as the text the service produced.
QJsonObject toolCallJson(const AiToolCall &call);
// {"type": "function", "function": {"name", "description", "parameters"}};
// parameters that are not a JSON object text become {}.
QJsonObject toolSpecJson(const AiToolSpec &spec);
// The "tool" message that answers one call.
AiMessage toolResultMessage(const QString &toolCallId, const QString &content);

// Reads a reply body. Fails with "Malformed response from the model." when
// it holds no JSON object, with the service's own message when it reports an
// error, and with "The model returned no choices." when it has none; a
// failure carries no text, calls or counts.
AiResponse parseChatResponse(const QString &body);
// A message's "content": a string as is; an array joined part by part (its
// strings and the "text" of its objects); anything else empty.
QString messageContentText(const QJsonValue &content);
// A message's "tool_calls" in order; missing members read as empty.
std::vector<AiToolCall> parseToolCalls(const QJsonObject &message);
// The top-level "usage" counts of a body; a count that is missing or not a
// whole number reads as 0, as does a body that is not JSON.
AiUsage parseUsage(const QString &body);
AiUsage parseUsage(const QJsonObject &reply);

// The object a reply body holds: the document's object, or the first object
// of a document that is an array; no value for anything else.
std::optional<QJsonObject> parseJsonObject(const QString &text);
std::optional<QJsonObject> parseJsonObject(const QByteArray &utf8);
// The reply's "error": an object with at least one member is an error whose
// text is its "message" string (possibly empty); a non-empty string is an
// error with that text; anything else is none.
std::optional<QString> responseErrorText(const QJsonObject &reply);
// Which message a failed reply shows: the network layer's text when the
// transfer failed, that text is not empty and the body holds no JSON object;
// otherwise the error the body parse gave.
QString failureMessage(
    const QString &parsedError, const QString &body, bool transferFailed, const QString &transferErrorText);

// The one order in which a captured reply becomes a result: a failed
// transfer with nothing in the body gives the network layer's text;
// otherwise the body (as UTF-8 text) is parsed, and a failed parse gives
// failureMessage's choice. A retry the deadline did not allow is said after
// either.
template <typename Reply, typename Parse> Reply readReply(const ReplyCapture &reply, Parse parse)
{
    const auto withNote = [&reply](const QString &error) -> QString {
        return reply.retryNote.isEmpty() ? error : error + QLatin1Char(' ') + reply.retryNote;
    };
    if (reply.failed && reply.body.isEmpty())
        return failedReply<Reply>(withNote(reply.errorText));
    const QString body = QString::fromUtf8(reply.body);
    Reply result = parse(body);
    if (!result.ok)
        result.error = withNote(failureMessage(result.error, body, reply.failed, reply.errorText));
    return result;
}

} // namespace iw::app::ai
