/*
 * Stores script functions under names and starts one on request. A registration is checked, put
 * into m_commands and announced; a later run finds the name in that same list, unwraps the
 * function and hands it to the host engine.
 */
#include "app/scripting/scriptapp.h"

#include "app/scripting/scriptengine.h"

#include <QtQml/QJSValue>

#include <algorithm>

namespace iw::app::scripting {

ScriptApp::ScriptApp(ScriptEngine *host, QObject *parent) : QObject(parent), m_host(host)
{ }

void ScriptApp::registerCommand(const QString &name, const QVariant &function)
{
    if (name.isEmpty())
        return;
    // A variant holding no QJSValue gives an undefined one, which fails the callable check.
    const QJSValue callable = function.value<QJSValue>();
    if (!callable.isCallable())
        return;
    auto found = std::find_if(
        m_commands.begin(), m_commands.end(), [&name](const ScriptCommand &command) { return command.name == name; });
    // Replacing in place keeps positions: registering a, b, then a again still lists a, b.
    if (found != m_commands.end())
        found->function = function;
    else
        m_commands.push_back({ name, function });
    Q_EMIT commandsChanged();
}

QStringList ScriptApp::commandNames() const
{
    QStringList names;
    names.reserve(qsizetype(m_commands.size()));
    for (const ScriptCommand &command : m_commands)
        names.append(command.name);
    return names;
}

QString ScriptApp::runCommand(const QString &name, QString *output)
{
    auto found = std::find_if(
        m_commands.begin(), m_commands.end(), [&name](const ScriptCommand &command) { return command.name == name; });
    if (found == m_commands.end())
        return {};
    // Copied: the function may register commands and so move the list.
    const QJSValue function = found->function.value<QJSValue>();
    if (m_host) {
        // The host reads the error's message under its time limit: a message
        // getter is script code that may never return.
        const ScriptRunResult run = m_host->call(function);
        // Written on failure too, but left untouched for an unknown name or without a host, so
        // callers should pass an empty string.
        if (output)
            *output = run.output;
        return run.ok ? QString() : run.errorMessage;
    }
    const QJSValue result = function.call();
    if (result.isError())
        return result.property(QStringLiteral("message")).toString();
    return {};
}

} // namespace iw::app::scripting
