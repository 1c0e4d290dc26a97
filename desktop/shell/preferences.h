#pragma once

#include "app/ai/timedsecretstore.h"

#include <chrono>
#include <functional>
#include <memory>

class QWidget;

namespace iw::app::ai {
class ApiKeyService;
class SecretStore;
} // namespace iw::app::ai
namespace iw::app::plugin {
class ContributionRegistry;
class PluginHost;
} // namespace iw::app::plugin
namespace iw::app::settings {
class Settings;
}

namespace iw::desktop::shell {

class Appearance;
class ShortcutRegistry;
class ToolbarRegistry;

// Edit › Preferences…, and where the AI service key is kept. The dialog
// stores each change itself; its changes are put into effect at once, while
// it is still open: the look by the appearance, the editor and autosave keys
// through the owner's functions. Every part given outlives this object.
// GUI thread only.
class Preferences final
{
public:
    struct Parts
    {
        app::settings::Settings *settings = nullptr;
        ShortcutRegistry *shortcuts = nullptr;
        ToolbarRegistry *toolbars = nullptr;
        const app::plugin::ContributionRegistry *contributions = nullptr;
        const app::plugin::PluginHost *plugins = nullptr;
        Appearance *appearance = nullptr;
        // Put the editor keys and the autosave keys into effect.
        std::function<void()> applyEditorSettings;
        std::function<void()> applyAutosaveSettings;
        // The dialog's parent.
        QWidget *parent = nullptr;
    };
    explicit Preferences(Parts parts);
    ~Preferences();
    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

    // The modal dialog; returns when it is closed.
    void show();
    // Builds the dialog with every page and lets it go unshown, for the
    // self-test.
    void build();

    // Where the AI service key is kept: the platform's secret store, made
    // on first use (or the one set here, for tests), never the settings.
    // Either is asked on the key storage's worker and waited for there at
    // most the answer limit (see TimedSecretStore); the window never waits.
    app::ai::ApiKeyService &apiKeyStorage();
    void setSecretStore(std::unique_ptr<app::ai::SecretStore> store,
        std::chrono::milliseconds answerLimit = app::ai::TimedSecretStore::defaultLimit);

private:
    QString savedThemeName() const;

    Parts m_parts;
    // Shared with the key storage's worker, which may still ask it after
    // the storage is gone.
    std::shared_ptr<app::ai::SecretStore> m_secretStore;
    std::unique_ptr<app::ai::ApiKeyService> m_apiKeys;
};

} // namespace iw::desktop::shell
