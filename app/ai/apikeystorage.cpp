/*
 * Puts an in-memory copy of one secret in front of a secret store. Reading, changing and reporting
 * on the key all go through a single first read, which fills the copy and the last store error.
 * Those two values together decide where the key counts as kept and which status sentence is
 * shown.
 */
#include "app/ai/apikeystorage.h"

#include "app/settings/settings.h"

#include <QtCore/QCoreApplication>

namespace iw::app::ai {

ApiKeyStorage::ApiKeyStorage(SecretStore &store) : m_store(store)
{ }

QString ApiKeyStorage::secretName()
{
    return QStringLiteral("ai/apiKey");
}

void ApiKeyStorage::readOnce()
{
    if (m_read)
        return;
    // Set before the store answers, so a failed read is not repeated: the key stays empty and the
    // error stands until setKey() gets through.
    m_read = true;
    const core::foundation::Result<std::optional<QString>> stored = m_store.readSecret(secretName());
    if (stored) {
        m_key = stored->value_or(QString());
        m_storeError.clear();
    } else {
        m_storeError = stored.message();
    }
}

QString ApiKeyStorage::key()
{
    readOnce();
    return m_key;
}

void ApiKeyStorage::setKey(const QString &key)
{
    readOnce();
    // With an error pending, even an unchanged key goes to the store again, so re-entering a
    // session-only key can still get it stored.
    if (key == m_key && m_storeError.isEmpty())
        return;
    const core::foundation::Result<void> stored
        = key.isEmpty() ? m_store.removeSecret(secretName()) : m_store.writeSecret(secretName(), key);
    m_key = key;
    m_storeError = stored ? QString() : stored.message();
}

void ApiKeyStorage::adoptPlainTextKey(settings::Settings &settings)
{
    const std::optional<QString> plain = settings.value(plainTextSettingsKey());
    if (!plain)
        return;
    // An empty entry must not reach setKey(), which would remove the key already stored.
    if (!plain->isEmpty())
        setKey(*plain);
    // Erased even when the store refused it: the key then lasts for this
    // session, which the status text says, rather than staying in the clear.
    settings.remove(plainTextSettingsKey());
}

ApiKeyStorage::Place ApiKeyStorage::place()
{
    readOnce();
    if (m_key.isEmpty())
        return Place::nowhere;
    return m_storeError.isEmpty() ? Place::secretStore : Place::session;
}

QString ApiKeyStorage::statusText()
{
    switch (place()) {
    case Place::secretStore:
        return QCoreApplication::translate("ApiKeyStorage", "The API key is kept in the system's secret store.");
    case Place::session:
        return QCoreApplication::translate("ApiKeyStorage",
            "No secret store is available, so the API key is kept for this session only and must be entered again "
            "after a restart. (%1)")
            .arg(m_storeError);
    case Place::nowhere:
        break;
    }
    // No key, but the last store call failed.
    if (!m_storeError.isEmpty()) {
        return QCoreApplication::translate("ApiKeyStorage",
            "No secret store is available, so an API key entered here is kept for this session only. (%1)")
            .arg(m_storeError);
    }
    return QCoreApplication::translate("ApiKeyStorage", "No API key is set; requests are sent without one.");
}

} // namespace iw::app::ai
