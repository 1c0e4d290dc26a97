/*
 * Tries plug-in libraries one by one and turns their failures and exceptions into text. Each
 * candidate passes the same stages in order: metadata, root object, interface cast, API version
 * and registration, and only then its identity. The first failed stage ends the attempt with a
 * record holding the reason, and a library that may already be loaded is unloaded as well.
 * guardPluginCall applies the same kind of guard to later calls into contributions.
 */
#include "app/plugin/pluginhost.h"

#include "app/plugin/contributionregistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QLibrary>
#include <QtCore/QPluginLoader>

#include <exception>

namespace iw::app::plugin {

namespace {

// The text of a standard exception; empty when it has none, which the callers
// word like a foreign exception.
QString standardExceptionText(const std::exception &error)
{
    // The text is copied into a QString here, because the exception and, after an unload, the
    // library its characters may live in are gone by the time the record is read.
    const char *what = error.what();
    return what ? QString::fromUtf8(what) : QString();
}

QString notAPluginText()
{
    return QCoreApplication::translate("PluginHost", "not an Inkwarden plugin");
}

QString threwWhileRegisteringText(const QString &what)
{
    if (what.isEmpty())
        return QCoreApplication::translate("PluginHost", "the plugin threw a foreign exception while registering");
    return QCoreApplication::translate("PluginHost", "the plugin threw while registering: %1").arg(what);
}

QString threwWhileStartingText(const QString &what)
{
    if (what.isEmpty())
        return QCoreApplication::translate("PluginHost", "the plugin threw a foreign exception while starting");
    return QCoreApplication::translate("PluginHost", "the plugin threw while starting: %1").arg(what);
}

// The root object, built under the same guard as every other call into the
// plug-in: its library's code runs here for the first time.
QObject *guardedRootObject(QPluginLoader &loader, QString &failure)
{
    try {
        QObject *root = loader.instance();
        if (!root)
            failure = loader.errorString();
        return root;
    } catch (const std::exception &error) {
        failure = threwWhileStartingText(standardExceptionText(error));
    } catch (...) {
        failure = threwWhileStartingText(QString());
    }
    return nullptr;
}

} // namespace

PluginHost::PluginHost() = default;

// Defined here, where QPluginLoader is a complete type: the header only forward-declares it, and
// destroying the vector of unique_ptr needs the full class.
PluginHost::~PluginHost() = default;

void PluginHost::loadFrom(const QString &folder, RegistrationTarget &target)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (!QLibrary::isLibrary(name))
            continue;
        PluginRecord record;
        record.fileName = name;
        // QPluginLoader searches Qt's library paths for a relative name, so the path is made
        // absolute to pin it to this folder.
        auto loader = std::make_unique<QPluginLoader>(QFileInfo(dir.filePath(name)).absoluteFilePath());

        // Qt reads the metadata from the file without loading it, so a library
        // built for another interface never gets to run its initialisers.
        const QJsonObject metaData = loader->metaData();
        if (metaData.isEmpty()) {
            record.error = loader->errorString();
            m_records.push_back(std::move(record));
            continue;
        }
        if (metaData.value(QLatin1String("IID")).toString() != QLatin1String(IW_PLUGIN_IID)) {
            record.error = notAPluginText();
            m_records.push_back(std::move(record));
            continue;
        }

        QObject *root = guardedRootObject(*loader, record.error);
        if (!root) {
            // The library may already be loaded when creating the root object fails, so it is
            // unloaded here, unlike in the two metadata refusals above.
            loader->unload();
            m_records.push_back(std::move(record));
            continue;
        }
        Plugin *plugin = qobject_cast<Plugin *>(root);
        if (!plugin) {
            record.error = notAPluginText();
            loader->unload();
            m_records.push_back(std::move(record));
            continue;
        }
        if (std::optional<QString> failure = registerPlugin(*plugin, target)) {
            record.error = std::move(*failure);
            // Unloading also deletes the root object, so neither root nor plugin may be used after
            // it.
            loader->unload();
            m_records.push_back(std::move(record));
            continue;
        }

        record.loaded = true;
        // By now the target holds the contributions, so a throw from info() no longer rejects the
        // plug-in: it stays loaded and gets a placeholder name.
        try {
            record.info = plugin->info();
        } catch (...) {
            record.info = PluginInfo();
            record.info.name
                = QCoreApplication::translate("PluginHost", "(the plugin threw while reporting its identity)");
        }
        // Records cover refused files too, while loaders are kept for registered plug-ins only, so
        // the two vectors do not match index by index.
        m_records.push_back(std::move(record));
        m_loaders.push_back(std::move(loader));
    }
}

std::optional<QString> registerPlugin(Plugin &plugin, RegistrationTarget &target)
{
    try {
        const int version = plugin.apiVersion();
        if (version != kPluginApiVersion) {
            return QCoreApplication::translate(
                "PluginHost", "incompatible plugin API version %1 (this app supports %2)")
                .arg(QString::number(version), QString::number(kPluginApiVersion));
        }
        // Collected apart first, so a plug-in that throws halfway adds nothing.
        const std::unique_ptr<PluginContext> scratch = target.emptyContext();
        // The plug-in sees only the scratch context; the target takes the result in takeOver,
        // which runs under the same guard.
        plugin.registerContributions(*scratch);
        target.takeOver(*scratch);
        return std::nullopt;
    } catch (const std::exception &error) {
        return threwWhileRegisteringText(standardExceptionText(error));
    } catch (...) {
        return threwWhileRegisteringText(QString());
    }
}

// An empty call counts as a failure as well, since invoking an empty std::function throws
// std::bad_function_call. What the call did before throwing is not rolled back.
std::optional<QString> guardPluginCall(const QString &action, const QString &title, const std::function<void()> &call)
{
    try {
        call();
        return std::nullopt;
    } catch (const std::exception &error) {
        return pluginFailureMessage(action, title, standardExceptionText(error));
    } catch (...) {
        return pluginFailureMessage(action, title, QString());
    }
}

QString pluginFailureMessage(const QString &action, const QString &title, const QString &exceptionText)
{
    if (exceptionText.isEmpty())
        return QCoreApplication::translate("PluginHost", "'%1' threw a foreign exception while %2").arg(title, action);
    // All three markers are filled in one pass, so a title that contains “%2” is not itself
    // substituted.
    return QCoreApplication::translate("PluginHost", "'%1' threw while %2: %3").arg(title, action, exceptionText);
}

} // namespace iw::app::plugin
