#include "desktop/shell/mainwindow.h"
#include "desktop/shell/settingsdialog.h"

#include "app/ai/apikeystorage.h"
#include "app/ai/keychainsecretstore.h"
#include "app/ai/timedsecretstore.h"
#include "app/settings/settings.h"
#include "app/settings/theme.h"

// The Preferences command: the dialog stores each change itself, and the
// window answers each of its signals at once, so a change shows while the
// dialog is still open.
namespace iw::desktop::shell {

app::ai::ApiKeyStorage &MainWindow::apiKeyStorage()
{
    // Asked on a thread of its own: a locked or missing keyring must not
    // freeze the window, the key then lasts for the session.
    if (!m_secretStore) {
        m_secretStore = std::make_unique<app::ai::TimedSecretStore>(
            std::make_shared<app::ai::KeychainSecretStore>(QStringLiteral("Inkwarden")));
    }
    if (!m_apiKeys)
        m_apiKeys = std::make_unique<app::ai::ApiKeyStorage>(*m_secretStore);
    return *m_apiKeys;
}

void MainWindow::setSecretStore(std::unique_ptr<app::ai::SecretStore> store, std::chrono::milliseconds answerLimit)
{
    // The key storage refers to the store, so it goes first.
    m_apiKeys.reset();
    m_secretStore = std::make_unique<app::ai::TimedSecretStore>(std::move(store), answerLimit);
}

void MainWindow::showPreferences()
{
    const QString themeName = m_settings->value(u"appearance/theme").value_or(QStringLiteral("Light"));
    SettingsDialog dialog(m_settings, themeName, m_shortcuts, m_toolbars, &m_contributions.services(),
        m_pluginHost.records(), &apiKeyStorage(), this);
    connect(&dialog, &SettingsDialog::themeChangeRequested, this, [this](const QString &) {
        // The dialog has stored the name; the saved theme resolves it among
        // the built-in, custom and plug-in themes.
        applyTheme(savedTheme());
        rebuildThemeMenu();
    });
    connect(&dialog, &SettingsDialog::customThemesChanged, this, &MainWindow::rebuildThemeMenu);
    connect(&dialog, &SettingsDialog::editorFontChanged, this, &MainWindow::applyEditorSettings);
    connect(&dialog, &SettingsDialog::spellCheckChanged, this, &MainWindow::applyEditorSettings);
    connect(&dialog, &SettingsDialog::autoCorrectChanged, this, &MainWindow::applyEditorSettings);
    connect(&dialog, &SettingsDialog::showWordCountChanged, this, &MainWindow::applyEditorSettings);
    connect(&dialog, &SettingsDialog::autosaveChanged, this, &MainWindow::applyAutosaveSettings);
    connect(&dialog, &SettingsDialog::uiFontScaleChanged, this, [](double scale) { setUiFontScale(scale); });
    connect(&dialog, &SettingsDialog::reduceMotionChanged, this, [this](bool on) { setAnimated(!on); });
    // A theme that vanished was replaced while the dialog was built, before
    // these connections: the window follows the stored name now.
    if (m_settings->value(u"appearance/theme").value_or(QStringLiteral("Light")) != themeName) {
        applyTheme(savedTheme());
        rebuildThemeMenu();
    }
    dialog.exec();
}

} // namespace iw::desktop::shell
