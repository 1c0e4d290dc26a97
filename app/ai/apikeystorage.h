#pragma once

#include "app/ai/secretstore.h"

#include <QtCore/QString>

namespace iw::app::settings {
class Settings;
}

namespace iw::app::ai {

// Keeps the AI service key out of the settings file. The key lives in the
// secret store; where none can be reached (no secret service in a bare
// session or on a build machine) it is kept in this object for the rest of
// the program run and never written anywhere, and statusText() says so.
//
// The secret store must outlive it. The key is read from the store once, on
// first use, and kept from then on. Each call may wait for the store (which
// may ask the user to unlock it): use it from one thread at a time, never
// the GUI thread; the window has it through an ApiKeyService, which asks it
// on a worker.
class ApiKeyStorage
{
public:
    enum class Place {
        // No key is set.
        nowhere,
        // In the secret store.
        secretStore,
        // In memory until the program ends: the secret store is unavailable.
        session,
    };

    explicit ApiKeyStorage(SecretStore &store);

    // The key for this run; empty when there is none.
    QString key();
    // Keeps a new key in the secret store, or for this session only when the
    // store refuses it. An empty key removes the stored one. Setting the key
    // it already keeps in the store asks the store nothing.
    void setKey(const QString &key);
    // Moves a key that an earlier version left in plain text under
    // "ai/apiKey" into the secret store (or the session) and erases it from
    // the settings. Nothing happens when the settings hold none.
    void adoptPlainTextKey(settings::Settings &settings);

    Place place();
    // One sentence for the AI settings form: where the key is kept, and
    // without a secret store that it lasts for this session only. Never
    // contains the key.
    QString statusText();

    // The name the key is filed under in the secret store.
    static QString secretName();
    // The settings key an earlier version kept the key under in plain text.
    static QStringView plainTextSettingsKey() { return u"ai/apiKey"; }

private:
    void readOnce();

    SecretStore &m_store;
    bool m_read = false;
    QString m_key;
    // Why the store could not be used the last time it was asked; empty
    // while it works.
    QString m_storeError;
};

} // namespace iw::app::ai
