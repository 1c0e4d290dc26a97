#pragma once

#include "app/plugin/plugin.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

// The part of the plug-in contract that names the windows: dock panels, menu
// commands and the main window. Its two interfaces extend the service
// layer's contexts (app/plugin/plugin.h) by operations after theirs, so the
// desktop hands a plug-in objects whose virtual operations keep the order of
// the whole contract: PluginWindowContext's are project, workspace,
// mainWindow; PluginWindowRegistration's are registerTheme,
// registerPromptCommand, registerPanel, registerCommand. Header only:
// plug-ins include it to contribute to the windows.
namespace iw::desktop::plugin {

// What panel factories and commands reach at run time: the open project, as
// for every plug-in, and the main window. The shell implements it.
class PluginWindowContext : public app::plugin::PluginAppContext
{
public:
    virtual QWidget *mainWindow() = 0;
};

// A dock panel. The factory returns a new widget owned by the caller; it may
// be empty.
struct PanelContribution
{
    // The dock widget's object name.
    QString id;
    // The dock title, its accessible name, and the name in failure texts.
    QString title;
    std::function<QWidget *(PluginWindowContext &)> factory;
};

// A menu command. The function may be empty.
struct CommandContribution
{
    QString id;
    // The menu text and the name in failure texts.
    QString title;
    std::function<void(PluginWindowContext &)> run;
};

// The registration context of a program with windows; each call keeps a copy.
class PluginWindowRegistration : public app::plugin::PluginContext
{
public:
    virtual void registerPanel(const PanelContribution &panel) = 0;
    virtual void registerCommand(const CommandContribution &command) = 0;
};

// The window part of the context a plug-in registers into; null when the
// program loading the plug-in has no windows, which then takes its themes and
// prompt commands only.
inline PluginWindowRegistration *windowRegistration(app::plugin::PluginContext &context)
{
    return dynamic_cast<PluginWindowRegistration *>(&context);
}

} // namespace iw::desktop::plugin
