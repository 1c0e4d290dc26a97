#pragma once

#include "app/plugin/plugin.h"

#include <vector>

namespace iw::app::plugin {

// Every contribution of the loaded plug-ins, in registration order. The
// registry only appends: nothing is removed or de-duplicated (the theme
// lookup shows the first theme of a name). Owned by the main window for as
// long as the plug-ins stay loaded.
class ContributionRegistry final : public PluginContext
{
public:
    void registerTheme(const settings::Theme &theme) override;
    void registerPromptCommand(const ai::PromptCommand &command) override;
    void registerPanel(const PanelContribution &panel) override;
    void registerCommand(const CommandContribution &command) override;

    // Appends the other registry's four lists to the ends of these.
    void merge(const ContributionRegistry &other);

    const std::vector<settings::Theme> &themes() const { return m_themes; }
    const std::vector<ai::PromptCommand> &promptCommands() const { return m_promptCommands; }
    const std::vector<PanelContribution> &panels() const { return m_panels; }
    const std::vector<CommandContribution> &commands() const { return m_commands; }

private:
    std::vector<settings::Theme> m_themes;
    std::vector<ai::PromptCommand> m_promptCommands;
    std::vector<PanelContribution> m_panels;
    std::vector<CommandContribution> m_commands;
};

} // namespace iw::app::plugin
