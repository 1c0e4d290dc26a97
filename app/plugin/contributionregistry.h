#pragma once

#include "app/plugin/plugin.h"

#include <memory>
#include <vector>

namespace iw::app::plugin {

// What the host registers plug-ins into. Each plug-in registers into an empty
// context made by emptyContext() first, which the target takes over only when
// the registration completes, so a plug-in that throws halfway adds nothing.
// ContributionRegistry is the service layer's target; the desktop's registry,
// which keeps the panels and menu commands too, is another.
class RegistrationTarget
{
public:
    virtual ~RegistrationTarget() = default;
    virtual std::unique_ptr<PluginContext> emptyContext() const = 0;
    // Appends what `completed`, made by this target's emptyContext(), holds.
    virtual void takeOver(PluginContext &completed) = 0;
};

// The themes and prompt commands of the loaded plug-ins, in registration
// order. The registry only appends: nothing is removed or de-duplicated (the
// theme lookup shows the first theme of a name). Owned by whoever loads the
// plug-ins, for as long as they stay loaded.
class ContributionRegistry final : public PluginContext, public RegistrationTarget
{
public:
    void registerTheme(const settings::Theme &theme) override;
    void registerPromptCommand(const ai::PromptCommand &command) override;

    std::unique_ptr<PluginContext> emptyContext() const override;
    void takeOver(PluginContext &completed) override;

    // Appends the other registry's lists to the ends of these.
    void merge(const ContributionRegistry &other);

    const std::vector<settings::Theme> &themes() const { return m_themes; }
    const std::vector<ai::PromptCommand> &promptCommands() const { return m_promptCommands; }

private:
    std::vector<settings::Theme> m_themes;
    std::vector<ai::PromptCommand> m_promptCommands;
};

} // namespace iw::app::plugin
