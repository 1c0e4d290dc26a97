#pragma once

#include "app/plugin/contributionregistry.h"
#include "app/plugin/pluginhost.h"
#include "desktop/plugin/windowplugin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

namespace iw::desktop::plugin {

// Every contribution of the loaded plug-ins, in registration order: the
// themes and prompt commands the service layer uses, and the panels and menu
// commands of the windows. The registry only appends: nothing is removed or
// de-duplicated. Owned by the main window for as long as the plug-ins stay
// loaded; the plug-in host registers into it as its target.
class WindowContributionRegistry final : public PluginWindowRegistration, public app::plugin::RegistrationTarget
{
public:
    void registerTheme(const app::settings::Theme &theme) override { m_services.registerTheme(theme); }
    void registerPromptCommand(const app::ai::PromptCommand &command) override
    {
        m_services.registerPromptCommand(command);
    }
    void registerPanel(const PanelContribution &panel) override { m_panels.push_back(panel); }
    void registerCommand(const CommandContribution &command) override { m_commands.push_back(command); }

    std::unique_ptr<app::plugin::PluginContext> emptyContext() const override
    {
        return std::make_unique<WindowContributionRegistry>();
    }
    void takeOver(app::plugin::PluginContext &completed) override
    {
        merge(static_cast<WindowContributionRegistry &>(completed));
    }

    // Appends the other registry's four lists to the ends of these.
    void merge(const WindowContributionRegistry &other)
    {
        m_services.merge(other.m_services);
        m_panels.insert(m_panels.end(), other.m_panels.begin(), other.m_panels.end());
        m_commands.insert(m_commands.end(), other.m_commands.begin(), other.m_commands.end());
    }

    // The themes and prompt commands.
    const app::plugin::ContributionRegistry &services() const { return m_services; }
    const std::vector<PanelContribution> &panels() const { return m_panels; }
    const std::vector<CommandContribution> &commands() const { return m_commands; }

private:
    app::plugin::ContributionRegistry m_services;
    std::vector<PanelContribution> m_panels;
    std::vector<CommandContribution> m_commands;
};

// Builds a plug-in panel. Null when there is no factory (failure text left
// alone) or the factory threw (failure text set).
inline QWidget *createPluginPanel(const PanelContribution &panel, PluginWindowContext &context, QString &failure)
{
    if (!panel.factory)
        return nullptr;
    QWidget *widget = nullptr;
    const std::optional<QString> threw
        = app::plugin::guardPluginCall(QCoreApplication::translate("WindowContributionRegistry", "building its panel"),
            panel.title, [&] { widget = panel.factory(context); });
    if (threw) {
        failure = *threw;
        return nullptr;
    }
    return widget;
}

// Runs a plug-in command; false only when it threw (failure text set). A
// command without a function counts as run.
inline bool runPluginCommand(const CommandContribution &command, PluginWindowContext &context, QString &failure)
{
    if (!command.run)
        return true;
    const std::optional<QString> threw
        = app::plugin::guardPluginCall(QCoreApplication::translate("WindowContributionRegistry", "running"),
            command.title, [&] { command.run(context); });
    if (threw)
        failure = *threw;
    return !threw;
}

} // namespace iw::desktop::plugin
