#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QThread>

#include <functional>
#include <type_traits>
#include <utility>

// Callbacks the window hands to a service that runs on a worker thread (the
// folder conversion): reports that reach a widget without holding the worker
// up, and questions the worker waits on while the writer answers. Both run
// their function on the receiver's thread (the GUI thread) and never touch
// the receiver from the worker. The receiver must outlive the worker's use
// of the callback; a report that arrives after the receiver is gone is
// dropped.
namespace iw::desktop::shell {

// A callback that posts each call, with copies of its arguments, to the
// receiver's thread and returns at once. Calls are applied in posting order,
// possibly after the worker has finished.
template <typename... Args>
std::function<void(Args...)> postedTo(QObject *receiver, std::type_identity_t<std::function<void(Args...)>> apply)
{
    QPointer<QObject> guarded(receiver);
    return [guarded, apply = std::move(apply)](Args... args) {
        if (!guarded)
            return;
        QMetaObject::invokeMethod(
            guarded.data(),
            [guarded, apply, args...] {
                if (guarded)
                    apply(args...);
            },
            Qt::QueuedConnection);
    };
}

// A callback that asks on the receiver's thread and waits for the answer;
// the worker starts from the fallback, which is also the answer when the
// receiver is gone. Only for worker threads: called on the receiver's own
// thread it would wait for itself, so there it asks directly.
template <typename Answer, typename Question>
std::function<Answer(const Question &)> askedOn(QObject *receiver,
    std::type_identity_t<std::function<Answer(const Question &)>> ask,
    std::type_identity_t<std::function<Answer(const Question &)>> fallback)
{
    QPointer<QObject> guarded(receiver);
    return [guarded, ask = std::move(ask), fallback = std::move(fallback)](const Question &question) {
        Answer answer = fallback(question);
        if (!guarded)
            return answer;
        if (guarded->thread() == QThread::currentThread())
            return ask(question);
        QMetaObject::invokeMethod(
            guarded.data(), [&] { answer = ask(question); }, Qt::BlockingQueuedConnection);
        return answer;
    };
}

} // namespace iw::desktop::shell
