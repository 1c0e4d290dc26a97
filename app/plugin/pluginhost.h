#pragma once

#include "app/plugin/plugin.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPluginLoader;

namespace iw::app::plugin {

class RegistrationTarget;

// One plug-in file the host tried.
struct PluginRecord
{
    // The file name without folder.
    QString fileName;
    // The plug-in registered successfully.
    bool loaded = false;
    // Its identity; empty texts when it did not get that far.
    PluginInfo info;
    // Why the file was skipped; empty when loaded.
    QString error;
};

// Loads the plug-in libraries of a folder once, checks them, and collects
// their contributions into a target (a ContributionRegistry, or the desktop's
// registry that keeps panels and menu commands too). A plug-in that fails any
// step is recorded with the reason, its library is unloaded, and it
// contributes nothing; nothing it does reaches the caller as an exception. The libraries of registered plug-ins
// stay loaded for the rest of the program: destroying the host deletes the
// loader objects, which does not unload them. GUI thread only.
class PluginHost
{
public:
    PluginHost();
    ~PluginHost();
    PluginHost(const PluginHost &) = delete;
    PluginHost &operator=(const PluginHost &) = delete;

    // Tries every library file of the folder in file-name order and appends
    // a record for each, and the contributions of those that register, to
    // what earlier calls left. A missing folder does nothing; files Qt does
    // not take for libraries get no record. A library whose metadata names
    // another interface is refused before its code runs.
    void loadFrom(const QString &folder, RegistrationTarget &target);

    const std::vector<PluginRecord> &records() const { return m_records; }

private:
    std::vector<PluginRecord> m_records;
    std::vector<std::unique_ptr<QPluginLoader>> m_loaders;
};

// Checks the API version and lets the plug-in register into an empty context
// of the target's, which the target takes over only when registration
// completes. Returns the failure text, or no value on success; a throw becomes
// the failure text.
std::optional<QString> registerPlugin(Plugin &plugin, RegistrationTarget &target);

// Runs one call into a plug-in's contribution (a panel's factory, a command)
// under the guard. No value when it returned; when it threw, the failure
// text: pluginFailureMessage of the action ("running"), the contribution's
// title and the exception's text.
std::optional<QString> guardPluginCall(const QString &action, const QString &title, const std::function<void()> &call);

// "'title' threw while action: exception", or the foreign-exception wording
// when the exception text is empty.
QString pluginFailureMessage(const QString &action, const QString &title, const QString &exceptionText);

} // namespace iw::app::plugin
