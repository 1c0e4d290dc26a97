/*
 * Fills a contribution registry by letting a plug-in host load a folder, then keeps both together
 * and hands out read access to them.
 */
#include "desktop/shell/windowplugins.h"

#include "desktop/plugin/windowcontributionregistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

namespace iw::desktop::shell {

WindowPlugins::WindowPlugins(const QString &folder)
    : m_contributions(std::make_unique<plugin::WindowContributionRegistry>()),
      m_host(std::make_unique<app::plugin::PluginHost>())
{
    m_host->loadFrom(folder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/plugins")
                                      : QFileInfo(folder).absoluteFilePath(),
        *m_contributions);
}

// Defined here, where both held types are complete, as unique_ptr needs that to delete them.
WindowPlugins::~WindowPlugins() = default;

const app::plugin::ContributionRegistry &WindowPlugins::services() const
{
    return m_contributions->services();
}

} // namespace iw::desktop::shell
