#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Callbacks the window hands to a service that runs on a worker thread (the
// folder conversion): reports that reach a widget without holding the worker
// up, and questions the worker waits on while the writer answers. Both run
// their function on the receiver's thread (the GUI thread) and never touch
// the receiver from the worker: a call is posted to a relay object of the
// callback's own, on the receiver's thread, and whether the receiver is
// still there is asked only on that thread. A call that arrives after the
// receiver is gone is dropped (a question then gets its fallback). Make the
// callback on the receiver's thread; the receiver must not move to another
// thread afterwards.
namespace iw::desktop::frame {

namespace detail {

// The object a callback posts to: it lives on the receiver's thread for as
// long as a copy of the callback or a call posted to it does, so posting to
// it never races with the receiver's deletion. Each posted call holds the
// relay too: a deferred delete from the worker could otherwise be delivered
// ahead of the calls posted before it (anything that sends only the pending
// deferred deletes, as QTest's waits and nested loops do, jumps the queue)
// and take them with it. The last holder may go on any thread; the relay is
// then deleted by its own thread's event loop (a direct delete would drop
// calls still queued).
inline std::shared_ptr<QObject> workerRelay(QObject *receiver)
{
    auto *relay = new QObject;
    relay->moveToThread(receiver->thread());
    return std::shared_ptr<QObject>(relay, [](QObject *object) {
        // As the application goes, the calls still queued are destroyed with
        // the event queue's lock held, and posting the deferred delete from
        // there would wait for that lock forever: the queue is going anyway,
        // so the relay goes at once.
        if (QCoreApplication::closingDown() && object->thread() == QThread::currentThread())
            delete object;
        else
            object->deleteLater();
    });
}

} // namespace detail

// A callback that posts each call, with copies of its arguments, to the
// receiver's thread and returns at once. Calls are applied in posting order,
// possibly after the worker has finished.
template <typename... Args>
std::function<void(Args...)> postedTo(QObject *receiver, std::type_identity_t<std::function<void(Args...)>> apply)
{
    // Read only on the receiver's thread.
    QPointer<QObject> guarded(receiver);
    return [guarded, relay = detail::workerRelay(receiver), apply = std::move(apply)](Args... args) {
        QMetaObject::invokeMethod(
            relay.get(),
            [guarded, apply, args..., held = relay] {
                if (guarded)
                    apply(args...);
            },
            Qt::QueuedConnection);
    };
}

// A callback that asks on the receiver's thread and waits for the answer;
// the worker starts from the fallback, which is also the answer when the
// receiver is gone (known to be gone, it does not wait at all). Only for
// worker threads: called on the receiver's own thread it would wait for
// itself, so there it asks directly.
template <typename Answer, typename Question>
std::function<Answer(const Question &)> askedOn(QObject *receiver,
    std::type_identity_t<std::function<Answer(const Question &)>> ask,
    std::type_identity_t<std::function<Answer(const Question &)>> fallback)
{
    // Read only on the receiver's thread.
    QPointer<QObject> guarded(receiver);
    std::shared_ptr<QObject> relay = detail::workerRelay(receiver);
    // Set on the receiver's thread as the receiver goes; the worker reads
    // only this flag.
    auto gone = std::make_shared<std::atomic_bool>(false);
    QObject::connect(receiver, &QObject::destroyed, relay.get(), [gone] { gone->store(true); });
    return [guarded, relay = std::move(relay), gone = std::move(gone), ask = std::move(ask),
               fallback = std::move(fallback)](const Question &question) {
        Answer answer = fallback(question);
        if (gone->load())
            return answer;
        const auto askIfThere = [&] {
            if (guarded)
                answer = ask(question);
        };
        if (relay->thread() == QThread::currentThread())
            askIfThere();
        else
            QMetaObject::invokeMethod(relay.get(), askIfThere, Qt::BlockingQueuedConnection);
        return answer;
    };
}

} // namespace iw::desktop::frame
