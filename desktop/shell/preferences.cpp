/*
 * Shows the settings dialog and owns the key service handed to it. Both ways of making the dialog
 * go through apiKeyStorage(), which creates the store and the service on first use and then
 * returns the same service. Setting another store discards the service, and the next request
 * builds one over the new store.
 */
#include "desktop/shell/preferences.h"

#include "desktop/shell/appearance.h"
#include "desktop/shell/settingsdialog.h"

#include "app/ai/apikeyservice.h"
#include "app/ai/keychainsecretstore.h"
#include "app/plugin/pluginhost.h"
#include "app/settings/settings.h"

#include <utility>

namespace iw::desktop::shell {

Preferences::Preferences(Parts parts) : m_parts(std::move(parts))
{ }

Preferences::~Preferences() = default;

QString Preferences::savedThemeName() const
{
    return m_parts.settings->value(u"appearance/theme").value_or(QStringLiteral("Light"));
}

void Preferences::build()
{
    const SettingsDialog dialog(m_parts.settings, savedThemeName(), m_parts.shortcuts, m_parts.toolbars,
        m_parts.contributions, m_parts.plugins->records(), &apiKeyStorage(), m_parts.parent);
}

void Preferences::show()
{
    // Read once, so the dialog and the appearance that follows it start from the same theme name.
    const QString themeName = savedThemeName();
    SettingsDialog dialog(m_parts.settings, themeName, m_parts.shortcuts, m_parts.toolbars, m_parts.contributions,
        m_parts.plugins->records(), &apiKeyStorage(), m_parts.parent);
    const auto editorSettings = [this] { m_parts.applyEditorSettings(); };
    // Connected before exec(), which returns only when the dialog closes; these four signals share
    // one function, so a change to any of them reapplies the editor settings as a whole.
    QObject::connect(&dialog, &SettingsDialog::editorFontChanged, &dialog, editorSettings);
    QObject::connect(&dialog, &SettingsDialog::spellCheckChanged, &dialog, editorSettings);
    QObject::connect(&dialog, &SettingsDialog::autoCorrectChanged, &dialog, editorSettings);
    QObject::connect(&dialog, &SettingsDialog::showWordCountChanged, &dialog, editorSettings);
    QObject::connect(&dialog, &SettingsDialog::autosaveChanged, &dialog, [this] { m_parts.applyAutosaveSettings(); });
    m_parts.appearance->follow(dialog, themeName);
    dialog.exec();
}

app::ai::ApiKeyService &Preferences::apiKeyStorage()
{
    // Asked with a time limit, on the key storage's worker: a locked or
    // missing keyring must not hold up the key for long, which then lasts
    // for the session.
    if (!m_secretStore) {
        m_secretStore = std::make_shared<app::ai::TimedSecretStore>(
            std::make_shared<app::ai::KeychainSecretStore>(QStringLiteral("Inkwarden")));
    }
    // Checked apart from the store, as setSecretStore() leaves a store without a service.
    if (!m_apiKeys)
        m_apiKeys = std::make_unique<app::ai::ApiKeyService>(m_secretStore);
    return *m_apiKeys;
}

void Preferences::setSecretStore(std::unique_ptr<app::ai::SecretStore> store, std::chrono::milliseconds answerLimit)
{
    // The service was built over the old store, so it goes first; a reference returned earlier by
    // apiKeyStorage() ends here and must not be kept across this call.
    m_apiKeys.reset();
    m_secretStore = std::make_shared<app::ai::TimedSecretStore>(std::move(store), answerLimit);
}

} // namespace iw::desktop::shell
