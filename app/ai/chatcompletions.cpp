#include "app/ai/chatcompletions.h"

#include "app/json/jsonvalues.h"
#include "app/json/jsonvaluetext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace iw::app::ai {

namespace {

QJsonObject parametersObject(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? document.object() : QJsonObject();
}

} // namespace

QJsonObject toolCallJson(const AiToolCall &call)
{
    return QJsonObject {
        { QStringLiteral("id"), call.id },
        { QStringLiteral("type"), QStringLiteral("function") },
        { QStringLiteral("function"),
            QJsonObject { { QStringLiteral("name"), call.name }, { QStringLiteral("arguments"), call.arguments } } },
    };
}

QJsonObject messageJson(const AiMessage &message)
{
    QJsonObject object { { QStringLiteral("role"), message.role }, { QStringLiteral("content"), message.content } };
    json::putText(object, QStringLiteral("tool_call_id"), message.toolCallId);
    if (!message.toolCalls.empty())
        object.insert(QStringLiteral("tool_calls"), json::arrayOf(message.toolCalls, toolCallJson));
    return object;
}

QJsonObject toolSpecJson(const AiToolSpec &spec)
{
    return QJsonObject {
        { QStringLiteral("type"), QStringLiteral("function") },
        { QStringLiteral("function"),
            QJsonObject {
                { QStringLiteral("name"), spec.name },
                { QStringLiteral("description"), spec.description },
                { QStringLiteral("parameters"), parametersObject(spec.parameters) },
            } },
    };
}

QByteArray chatRequestBody(const AiRequest &request)
{
    QJsonObject body {
        { QStringLiteral("model"), request.model },
        { QStringLiteral("messages"), json::arrayOf(request.messages, messageJson) },
        { QStringLiteral("temperature"), request.temperature },
    };
    if (request.maxTokens > 0)
        body.insert(QStringLiteral("max_tokens"), request.maxTokens);
    if (!request.tools.empty())
        body.insert(QStringLiteral("tools"), json::arrayOf(request.tools, toolSpecJson));
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QString chatRequestJson(const AiRequest &request)
{
    return QString::fromUtf8(chatRequestBody(request));
}

AiMessage toolResultMessage(const QString &toolCallId, const QString &content)
{
    AiMessage message;
    message.role = QStringLiteral("tool");
    message.content = content;
    message.toolCallId = toolCallId;
    return message;
}

std::optional<QJsonObject> parseJsonObject(const QByteArray &utf8)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return document.object();
    const QJsonArray array = document.array();
    for (const QJsonValue &element : array) {
        if (element.isObject())
            return element.toObject();
    }
    return std::nullopt;
}

std::optional<QJsonObject> parseJsonObject(const QString &text)
{
    return parseJsonObject(text.toUtf8());
}

std::optional<QString> responseErrorText(const QJsonObject &reply)
{
    const QJsonValue error = reply.value(QLatin1String("error"));
    if (error.isObject()) {
        const QJsonObject object = error.toObject();
        if (object.isEmpty())
            return std::nullopt;
        return object.value(QLatin1String("message")).toString();
    }
    QString text = error.toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString failureMessage(
    const QString &parsedError, const QString &body, bool transferFailed, const QString &transferErrorText)
{
    if (transferFailed && !transferErrorText.isEmpty() && !parseJsonObject(body))
        return transferErrorText;
    return parsedError;
}

QString messageContentText(const QJsonValue &content)
{
    if (content.isString())
        return content.toString();
    QString text;
    const QJsonArray parts = content.toArray();
    for (const QJsonValue &part : parts) {
        if (part.isString())
            text += part.toString();
        else if (part.isObject())
            text += json::jsonValueText(part.toObject().value(QLatin1String("text")));
    }
    return text;
}

std::vector<AiToolCall> parseToolCalls(const QJsonObject &message)
{
    std::vector<AiToolCall> calls;
    const QJsonArray array = message.value(QLatin1String("tool_calls")).toArray();
    calls.reserve(std::size_t(array.size()));
    for (const QJsonValue &element : array) {
        const QJsonObject object = element.toObject();
        const QJsonObject function = object.value(QLatin1String("function")).toObject();
        calls.push_back({ object.value(QLatin1String("id")).toString(),
            function.value(QLatin1String("name")).toString(), function.value(QLatin1String("arguments")).toString() });
    }
    return calls;
}

AiUsage parseUsage(const QJsonObject &reply)
{
    const QJsonObject usage = reply.value(QLatin1String("usage")).toObject();
    AiUsage counts;
    counts.promptTokens = json::intOr(usage.value(QLatin1String("prompt_tokens")), 0);
    counts.completionTokens = json::intOr(usage.value(QLatin1String("completion_tokens")), 0);
    counts.totalTokens = json::intOr(usage.value(QLatin1String("total_tokens")), 0);
    return counts;
}

AiUsage parseUsage(const QString &body)
{
    return parseUsage(parseJsonObject(body).value_or(QJsonObject()));
}

AiResponse parseChatResponse(const QString &body)
{
    const std::optional<QJsonObject> reply = parseJsonObject(body);
    if (!reply)
        return failedReply<AiResponse>(
            QCoreApplication::translate("ChatCompletions", "Malformed response from the model."));
    if (const std::optional<QString> error = responseErrorText(*reply)) {
        return failedReply<AiResponse>(
            error->isEmpty() ? QCoreApplication::translate("ChatCompletions", "The model returned an error.") : *error);
    }
    const QJsonArray choices = reply->value(QLatin1String("choices")).toArray();
    if (choices.isEmpty())
        return failedReply<AiResponse>(
            QCoreApplication::translate("ChatCompletions", "The model returned no choices."));
    const QJsonObject message = choices.first().toObject().value(QLatin1String("message")).toObject();
    AiResponse response;
    response.ok = true;
    response.text = messageContentText(message.value(QLatin1String("content")));
    response.toolCalls = parseToolCalls(message);
    // The object is already parsed: reading it again from the body would
    // give the same counts at twice the cost.
    response.usage = parseUsage(*reply);
    return response;
}

} // namespace iw::app::ai
