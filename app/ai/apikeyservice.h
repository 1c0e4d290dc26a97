#pragma once

#include "app/ai/airecords.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

namespace iw::app::settings {
class Settings;
}

namespace iw::app::ai {

class SecretStore;

// The AI service key (see ApiKeyStorage) for a thread that must not wait:
// every call the key storage makes of the secret store runs on a worker of
// the service's own, one after the other in the order they were asked for.
// A locked keyring can keep the session bus waiting 25 s; the window goes on
// meanwhile.
//
// load(), setKey() and adoptPlainTextKey() return at once; settled() tells
// when every call asked for so far has been answered. key(), place() and
// statusText() wait for that: on the GUI thread call them only once
// isSettled() is true, and hand a request pendingKey() instead.
//
// Make one for the whole program run: the session-only key lives as long as
// it does. The store is shared with the worker, which may still be asking it
// after the service is gone. Ask for changes (load, setKey,
// adoptPlainTextKey) from the thread that owns the service.
class ApiKeyService final : public QObject
{
    Q_OBJECT

public:
    explicit ApiKeyService(std::shared_ptr<SecretStore> store);
    ~ApiKeyService() override;

    // Starts reading the stored key on the worker, the first time only.
    void load();
    // Whether the key has been read and every change asked for so far has
    // been answered: the readers below then return at once.
    bool isSettled() const;

    // The key for this run; empty when there is none. Waits until settled.
    QString key();
    // The key as the worker of a request reads it: wait() waits until the
    // service is settled and returns the key then. Starts the read.
    std::shared_ptr<const PendingApiKey> pendingKey();
    // ApiKeyStorage::setKey on the worker.
    void setKey(const QString &key);
    // ApiKeyStorage::adoptPlainTextKey: the settings are read and the plain
    // text erased at once, the key is stored on the worker.
    void adoptPlainTextKey(settings::Settings &settings);

    // Both wait until settled: see ApiKeyStorage.
    bool keptForSessionOnly();
    QString statusText();

Q_SIGNALS:
    // Every call asked for so far has been answered. Emitted on the worker:
    // connect with a context object, whose thread then runs the slot.
    void settled();

private:
    struct State;

    void enqueue(std::function<void(State &)> call);

    std::shared_ptr<State> m_state;
};

} // namespace iw::app::ai
