/*
 * Collects the themes and prompt commands that plug-ins register, and appends a finished context's
 * lists to its own in their order.
 */
#include "app/plugin/contributionregistry.h"

namespace iw::app::plugin {

void ContributionRegistry::registerTheme(const settings::Theme &theme)
{
    m_themes.push_back(theme);
}

void ContributionRegistry::registerPromptCommand(const ai::PromptCommand &command)
{
    m_promptCommands.push_back(command);
}

std::unique_ptr<PluginContext> ContributionRegistry::emptyContext() const
{
    return std::make_unique<ContributionRegistry>();
}

void ContributionRegistry::takeOver(PluginContext &completed)
{
    // The cast is unchecked, so the context must be a ContributionRegistry, as emptyContext()
    // makes; any other PluginContext would be undefined behaviour.
    merge(static_cast<ContributionRegistry &>(completed));
}

void ContributionRegistry::merge(const ContributionRegistry &other)
{
    m_themes.insert(m_themes.end(), other.m_themes.begin(), other.m_themes.end());
    m_promptCommands.insert(m_promptCommands.end(), other.m_promptCommands.begin(), other.m_promptCommands.end());
}

} // namespace iw::app::plugin
