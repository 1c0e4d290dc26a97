#pragma once

#include "app/ai/secretstore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace iw::test {

// A secret store kept in memory. While `available` is false every call fails
// the way a session without a secret service does, so tests can take both
// roads. It counts the calls, so a test can see that a cached key is not
// asked for again.
class MemorySecretStore : public app::ai::SecretStore
{
public:
    core::foundation::Result<std::optional<QString>> readSecret(const QString &name) override
    {
        ++calls;
        if (!available)
            return unavailable();
        const auto found = secrets.find(name);
        if (found == secrets.end())
            return std::optional<QString>();
        return std::optional<QString>(found->second);
    }
    core::foundation::Result<void> writeSecret(const QString &name, const QString &secret) override
    {
        ++calls;
        if (!available)
            return unavailable();
        secrets[name] = secret;
        return core::foundation::Result<void>::success();
    }
    core::foundation::Result<void> removeSecret(const QString &name) override
    {
        ++calls;
        if (!available)
            return unavailable();
        secrets.erase(name);
        return core::foundation::Result<void>::success();
    }

    static QString unavailableMessage() { return QStringLiteral("No secret service is running."); }

    bool available = true;
    int calls = 0;
    std::map<QString, QString> secrets;

private:
    static core::foundation::Error unavailable()
    {
        return core::foundation::Error(core::foundation::ErrorCode::io, unavailableMessage());
    }
};

// A memory store that answers no call until open(), like a keyring that
// waits for the writer to unlock it. Calls come on other threads.
class GatedSecretStore : public MemorySecretStore
{
public:
    core::foundation::Result<std::optional<QString>> readSecret(const QString &name) override
    {
        waitUntilOpen();
        return MemorySecretStore::readSecret(name);
    }
    core::foundation::Result<void> writeSecret(const QString &name, const QString &secret) override
    {
        waitUntilOpen();
        return MemorySecretStore::writeSecret(name, secret);
    }
    core::foundation::Result<void> removeSecret(const QString &name) override
    {
        waitUntilOpen();
        return MemorySecretStore::removeSecret(name);
    }

    void open()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_wake.notify_all();
    }
    // Whether a call is waiting for open().
    bool asked() const { return m_asked.load(); }

private:
    void waitUntilOpen()
    {
        m_asked = true;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::minutes(1), [this] { return m_open; });
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_open = false;
    std::atomic_bool m_asked = false;
};

// A secret store that does not answer, like a platform store waiting on a
// keyring nobody unlocks: every call waits until release() (or a minute, so
// a test that forgets cannot hang the run) and then fails. Calls come on
// other threads, so the count is atomic.
class HangingSecretStore : public app::ai::SecretStore
{
public:
    core::foundation::Result<std::optional<QString>> readSecret(const QString &) override { return hang(); }
    core::foundation::Result<void> writeSecret(const QString &, const QString &) override { return hang(); }
    core::foundation::Result<void> removeSecret(const QString &) override { return hang(); }

    void release()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }

    std::atomic_int calls = 0;

private:
    core::foundation::Error hang()
    {
        ++calls;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::minutes(1), [this] { return m_released; });
        return core::foundation::Error(core::foundation::ErrorCode::io, QStringLiteral("Answered too late."));
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
};

} // namespace iw::test
