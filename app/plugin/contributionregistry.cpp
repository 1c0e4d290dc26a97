#include "app/plugin/contributionregistry.h"

namespace iw::app::plugin {

namespace {

template <typename T> void appendAllContributions(std::vector<T> &to, const std::vector<T> &from)
{
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

void ContributionRegistry::registerTheme(const settings::Theme &theme)
{
    m_themes.push_back(theme);
}

void ContributionRegistry::registerPromptCommand(const ai::PromptCommand &command)
{
    m_promptCommands.push_back(command);
}

void ContributionRegistry::registerPanel(const PanelContribution &panel)
{
    m_panels.push_back(panel);
}

void ContributionRegistry::registerCommand(const CommandContribution &command)
{
    m_commands.push_back(command);
}

void ContributionRegistry::merge(const ContributionRegistry &other)
{
    appendAllContributions(m_themes, other.m_themes);
    appendAllContributions(m_promptCommands, other.m_promptCommands);
    appendAllContributions(m_panels, other.m_panels);
    appendAllContributions(m_commands, other.m_commands);
}

} // namespace iw::app::plugin
