#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace iw::desktop::plugin {
class DesktopPluginContext;
}

namespace iw::desktop::shell {

// The plug-ins' part of the window: the context their panels and commands
// are given, which follows the window's workspace, and their panels, each a
// dock below the editor that starts open and is listed under Windows ›
// Other. The panels are built when the module contributes, so a panel whose
// factory throws gets no dock; the status bar says why. Nothing without a
// window (ModuleContext::pluginContributions null). GUI thread only.
class PluginModule final : public frame::WindowModule
{
    Q_DECLARE_TR_FUNCTIONS(PluginModule)

public:
    explicit PluginModule(frame::ModuleContext &context);
    ~PluginModule() override;

    void contribute(frame::ModuleContributions &into) override;

    // Made when the module contributes to a window; null before, and without
    // a window.
    plugin::DesktopPluginContext *pluginContext() const { return m_pluginContext.get(); }
    // The plug-ins' commands at the end of the menu, after a separator;
    // nothing when they add none. An entry runs its command on the open
    // project (a failure is shown in the status bar), and what the command
    // changed behind the undo stack's back is told at once.
    void addCommandEntries(QMenu &menu);

private:
    std::unique_ptr<plugin::DesktopPluginContext> m_pluginContext;
    // A built panel, its dock's object name (which the contribution's name
    // points into) and title.
    struct Panel
    {
        QByteArray name;
        QString title;
        QPointer<QWidget> widget;
    };
    std::vector<Panel> m_panels;
};

} // namespace iw::desktop::shell
