#pragma once

#include <QtCore/QString>

#include <memory>

namespace iw::app::plugin {
class ContributionRegistry;
class PluginHost;
} // namespace iw::app::plugin
namespace iw::desktop::plugin {
class WindowContributionRegistry;
}

namespace iw::desktop::shell {

// The plug-ins of the window: loaded once from a folder, with everything
// they add to it (panels, menu commands, and the services the preferences,
// the look and the assistant read). Outlives every part of the window that
// was given its parts. GUI thread only.
class WindowPlugins final
{
public:
    // Loads the plug-ins of that folder; empty: the "plugins" folder beside
    // the program.
    explicit WindowPlugins(const QString &folder);
    ~WindowPlugins();
    WindowPlugins(const WindowPlugins &) = delete;
    WindowPlugins &operator=(const WindowPlugins &) = delete;

    const plugin::WindowContributionRegistry &contributions() const { return *m_contributions; }
    const app::plugin::ContributionRegistry &services() const;
    const app::plugin::PluginHost &host() const { return *m_host; }

private:
    // The host goes first, as the registry its plug-ins filled outlived it
    // when both were the window's own.
    std::unique_ptr<plugin::WindowContributionRegistry> m_contributions;
    std::unique_ptr<app::plugin::PluginHost> m_host;
};

} // namespace iw::desktop::shell
