#include "app/ai/apikeyservice.h"

#include "app/ai/apikeystorage.h"
#include "app/settings/settings.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace iw::app::ai {

// What the service and its worker share; whichever ends last frees it. The
// storage is used by the worker only; what the owner's thread reads of it is
// copied under the mutex after each call.
struct ApiKeyService::State
{
    explicit State(std::shared_ptr<SecretStore> secrets) : store(std::move(secrets)), storage(*store) { }

    std::shared_ptr<SecretStore> store;
    ApiKeyStorage storage;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void(State &)>> calls;
    // A worker is answering the calls; it ends when they are done.
    bool working = false;
    bool readStarted = false;
    // Copied from the storage after each call.
    bool read = false;
    QString key;
    bool sessionOnly = false;
    QString statusText;
    // Told when the calls are done; cleared when the service goes.
    ApiKeyService *owner = nullptr;

    bool settled() const { return read && calls.empty() && !working; }

    void drain()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!calls.empty()) {
            std::function<void(State &)> call = std::move(calls.front());
            calls.pop_front();
            lock.unlock();
            call(*this);
            // Read back after the call: the store has answered by now, so
            // none of these asks it again.
            QString newKey = storage.key();
            const bool newSessionOnly = storage.place() == ApiKeyStorage::Place::session;
            QString newStatus = storage.statusText();
            lock.lock();
            read = true;
            key = std::move(newKey);
            sessionOnly = newSessionOnly;
            statusText = std::move(newStatus);
        }
        working = false;
        changed.notify_all();
        // With the mutex held, so the service cannot go meanwhile; the
        // receivers are queued onto their own threads.
        if (owner)
            Q_EMIT owner->settled();
    }

    void waitUntilSettled(std::unique_lock<std::mutex> &lock)
    {
        changed.wait(lock, [this] { return settled(); });
    }

    QString waitForKey()
    {
        std::unique_lock<std::mutex> lock(mutex);
        waitUntilSettled(lock);
        return key;
    }
};

namespace {

class WaitedKey final : public PendingApiKey
{
public:
    explicit WaitedKey(std::function<QString()> wait) : m_wait(std::move(wait)) { }
    QString wait() const override { return m_wait(); }

private:
    std::function<QString()> m_wait;
};

} // namespace

ApiKeyService::ApiKeyService(std::shared_ptr<SecretStore> store) : m_state(std::make_shared<State>(std::move(store)))
{
    m_state->owner = this;
}

ApiKeyService::~ApiKeyService()
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->owner = nullptr;
}

void ApiKeyService::enqueue(std::function<void(State &)> call)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->calls.push_back(std::move(call));
    if (m_state->working)
        return;
    m_state->working = true;
    lock.unlock();
    try {
        // Detached: a store that does not answer must hold up neither the
        // window nor its closing. The worker holds what it needs.
        std::thread([state = m_state] { state->drain(); }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: the caller answers the calls itself.
        m_state->drain();
    }
}

void ApiKeyService::load()
{
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->readStarted)
            return;
        m_state->readStarted = true;
    }
    enqueue([](State &state) { state.storage.key(); });
}

bool ApiKeyService::isSettled() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->settled();
}

QString ApiKeyService::key()
{
    load();
    return m_state->waitForKey();
}

std::shared_ptr<const PendingApiKey> ApiKeyService::pendingKey()
{
    load();
    return std::make_shared<WaitedKey>([state = m_state] { return state->waitForKey(); });
}

void ApiKeyService::setKey(const QString &key)
{
    load();
    enqueue([key](State &state) { state.storage.setKey(key); });
}

void ApiKeyService::adoptPlainTextKey(settings::Settings &settings)
{
    const std::optional<QString> plain = settings.value(ApiKeyStorage::plainTextSettingsKey());
    if (!plain)
        return;
    if (!plain->isEmpty())
        setKey(*plain);
    // Erased even when the store refuses it: the key then lasts for this
    // session, which the status text says, rather than staying in the clear.
    settings.remove(ApiKeyStorage::plainTextSettingsKey());
}

bool ApiKeyService::keptForSessionOnly()
{
    load();
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->waitUntilSettled(lock);
    return m_state->sessionOnly;
}

QString ApiKeyService::statusText()
{
    load();
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->waitUntilSettled(lock);
    return m_state->statusText;
}

} // namespace iw::app::ai
