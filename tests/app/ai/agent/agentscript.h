#pragma once

// What the agent tests share: chat-completions replies written as a service
// would send them, the reading of what the service was sent, and running a
// blocking AI call on a worker thread while this thread serves it.

#include "app/ai/airecords.h"

#include "support/chatreplies.h"
#include "support/loopbackhttp.h"

#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace iw::test {

inline app::ai::AiToolCall toolCall(const char *id, const char *name, const QString &arguments = QStringLiteral("{}"))
{
    return { QString::fromUtf8(id), QString::fromUtf8(name), arguments };
}

// The names of the tools a recorded request offered, in order.
inline QStringList offeredTools(const HttpRequestRecord &request)
{
    QStringList names;
    const QJsonArray tools = QJsonDocument::fromJson(request.body).object().value(QLatin1String("tools")).toArray();
    for (const QJsonValue &tool : tools)
        names.append(tool[QLatin1String("function")][QLatin1String("name")].toString());
    return names;
}

// The contents of the "tool" messages of a recorded request, by call id.
inline std::map<QString, QString> toolResults(const HttpRequestRecord &request)
{
    std::map<QString, QString> results;
    const QJsonArray messages = sentMessages(request);
    for (const QJsonValue &message : messages) {
        if (message[QLatin1String("role")].toString() == QLatin1String("tool"))
            results[message[QLatin1String("tool_call_id")].toString()] = message[QLatin1String("content")].toString();
    }
    return results;
}

// Runs `work` on a worker of the global pool and keeps this thread's event
// loop turning (it serves the loopback service and the tool calls handed
// back to it) until the work is done.
template <typename T> T runOnWorker(const std::function<T()> &work)
{
    std::optional<T> result;
    std::atomic<bool> done = false;
    QEventLoop loop;
    QThreadPool::globalInstance()->start([&] {
        result = work();
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a bound against a hang, not a measurement
    if (!done)
        loop.exec();
    // The task holds references into this frame: it must be over first.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(done);
    return result.value_or(T {});
}

} // namespace iw::test
