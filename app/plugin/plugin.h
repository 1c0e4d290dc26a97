#pragma once

#include "app/ai/promptcommand.h"
#include "app/settings/theme.h"

#include <QtCore/QString>
#include <QtCore/QtPlugin>

namespace iw::core::project {
class Project;
}
namespace iw::app::workspace {
class Workspace;
}

// The contracts between the program and a plug-in library, as far as the
// service layer takes part in them. A plug-in's root object is a QObject
// implementing Plugin (declared with Q_INTERFACES and the interface id below);
// the host hands it a PluginContext to register what it contributes. What a
// plug-in adds to the windows (dock panels, menu commands, the main window)
// is the desktop's part of the contract (desktop/plugin/windowplugin.h). Its
// interfaces extend the two contexts below by operations after theirs, in the
// order the contract had as one header, so the desktop still serves plug-ins
// built against that header; those register panels and commands whatever the
// program, so only the desktop may load them. A plug-in that asks for the
// window part first serves a program without windows too. Every call into
// plug-in code is guarded by the host (see pluginhost.h): a plug-in may throw,
// and a throw becomes a message.
namespace iw::app::plugin {

// The plug-in API version this program supports.
inline constexpr int kPluginApiVersion = 2;

// Five texts of a plug-in's identity. The program shows only the second (the
// display name) and the third (shown after the name); it carries the others.
struct PluginInfo
{
    QString id;
    QString name;
    QString version;
    QString author;
    QString description;

    friend bool operator==(const PluginInfo &, const PluginInfo &) = default;
};

// What a plug-in's code reaches at run time. The program implements it;
// workspace() is asked anew at each call, so it is always the open one.
class PluginAppContext
{
public:
    virtual ~PluginAppContext() = default;
    virtual core::project::Project &project() = 0;
    virtual workspace::Workspace &workspace() = 0;
};

// Where a plug-in registers its contributions; each call keeps a copy.
class PluginContext
{
public:
    virtual ~PluginContext() = default;
    virtual void registerTheme(const settings::Theme &theme) = 0;
    virtual void registerPromptCommand(const ai::PromptCommand &command) = 0;
};

// The interface a plug-in library's root object implements.
class Plugin
{
public:
    virtual ~Plugin() = default;
    // The API version the plug-in was built for; only kPluginApiVersion loads.
    virtual int apiVersion() const = 0;
    virtual PluginInfo info() const = 0;
    virtual void registerContributions(PluginContext &context) = 0;
};

} // namespace iw::app::plugin

#define IW_PLUGIN_IID "games.brackenfold.inkwarden.Plugin/2"
Q_DECLARE_INTERFACE(iw::app::plugin::Plugin, IW_PLUGIN_IID)
