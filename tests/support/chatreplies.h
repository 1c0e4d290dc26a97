#pragma once

// Chat-completions replies written as an OpenAI-compatible service sends
// them, for the tests (and benchmarks) that answer the HTTP client from the
// loopback service, and the reading of what a request sent.

#include "app/ai/airecords.h"

#include "support/loopbackhttp.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <vector>

namespace iw::test {

// A chat-completions reply body: the text, the tool calls and the counts.
inline QByteArray chatReplyBody(const QString &text, const std::vector<app::ai::AiToolCall> &calls = {},
    const app::ai::AiUsage &usage = { 10, 2, 12 })
{
    QJsonObject message { { QStringLiteral("role"), QStringLiteral("assistant") },
        { QStringLiteral("content"), calls.empty() || !text.isEmpty() ? QJsonValue(text) : QJsonValue() } };
    if (!calls.empty()) {
        QJsonArray toolCalls;
        for (const app::ai::AiToolCall &call : calls) {
            toolCalls.append(
                QJsonObject { { QStringLiteral("id"), call.id }, { QStringLiteral("type"), QStringLiteral("function") },
                    { QStringLiteral("function"),
                        QJsonObject { { QStringLiteral("name"), call.name },
                            { QStringLiteral("arguments"), call.arguments } } } });
        }
        message.insert(QStringLiteral("tool_calls"), toolCalls);
    }
    const QJsonObject reply { { QStringLiteral("choices"),
                                  QJsonArray { QJsonObject { { QStringLiteral("message"), message } } } },
        { QStringLiteral("usage"),
            QJsonObject { { QStringLiteral("prompt_tokens"), usage.promptTokens },
                { QStringLiteral("completion_tokens"), usage.completionTokens },
                { QStringLiteral("total_tokens"), usage.totalTokens } } } };
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

inline HttpAnswer chatAnswer(const QString &text, const std::vector<app::ai::AiToolCall> &calls = {},
    const app::ai::AiUsage &usage = { 10, 2, 12 })
{
    return HttpAnswer::json("200 OK", chatReplyBody(text, calls, usage));
}

// The "messages" a recorded request sent.
inline QJsonArray sentMessages(const HttpRequestRecord &request)
{
    return QJsonDocument::fromJson(request.body).object().value(QLatin1String("messages")).toArray();
}

} // namespace iw::test
