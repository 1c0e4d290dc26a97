/*
 * Runs each secret store call on a thread of its own and waits for the answer up to a limit. The
 * three public methods only wrap their arguments in a closure; ask does the work. The first
 * timeout fills m_silent, which makes later calls fail before a thread is started.
 */
#include "app/ai/timedsecretstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace iw::app::ai {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

// What the asking thread and the call's own thread share; whichever ends
// last frees it.
template <typename T> struct Answer
{
    // Guards the result, which the call's thread writes and the asking thread reads.
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<Result<T>> result;
};

} // namespace

TimedSecretStore::TimedSecretStore(std::shared_ptr<SecretStore> inner, std::chrono::milliseconds limit)
    : m_inner(std::move(inner)), m_limit(limit)
{ }

template <typename T> Result<T> TimedSecretStore::ask(std::function<Result<T>(SecretStore &)> call)
{
    if (!m_silent.isEmpty())
        return Error(ErrorCode::io, m_silent);
    auto answer = std::make_shared<Answer<T>>();
    // Detached: a store that never answers must not hold up the window,
    // nor its closing.
    std::thread([inner = m_inner, answer, call = std::move(call)] {
        // Called without the lock: the asking thread must take the mutex again to return from its
        // wait, so holding it here would defeat the time limit.
        Result<T> result = call(*inner);
        const std::lock_guard<std::mutex> lock(answer->mutex);
        answer->result.emplace(std::move(result));
        answer->ready.notify_one();
    }).detach();
    std::unique_lock<std::mutex> lock(answer->mutex);
    // The condition is tested before waiting too, so an answer that came before the wait began is
    // not missed.
    if (answer->ready.wait_for(lock, m_limit, [&answer] { return answer->result.has_value(); }))
        return std::move(*answer->result);
    m_silent = QCoreApplication::translate("TimedSecretStore", "The system's secret store did not answer within %1 s.")
                   .arg(QLocale().toString(double(m_limit.count()) / 1000.0));
    return Error(ErrorCode::io, m_silent);
}

Result<std::optional<QString>> TimedSecretStore::readSecret(const QString &name)
{
    return ask<std::optional<QString>>([name](SecretStore &store) { return store.readSecret(name); });
}

Result<void> TimedSecretStore::writeSecret(const QString &name, const QString &secret)
{
    // Name and secret are captured by value, because the call may still run after the caller's
    // strings are gone.
    return ask<void>([name, secret](SecretStore &store) { return store.writeSecret(name, secret); });
}

Result<void> TimedSecretStore::removeSecret(const QString &name)
{
    return ask<void>([name](SecretStore &store) { return store.removeSecret(name); });
}

} // namespace iw::app::ai
