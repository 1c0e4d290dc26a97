#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <vector>

namespace iw::app::scripting {

class ScriptEngine;

// One named script function the user can start later from the console.
struct ScriptCommand
{
    QString name;
    // The script function, as a QJSValue.
    QVariant function;
};

// The global `app` of scripts: lets a script register named commands that
// outlive its run. The list keeps registration order; registering a name again
// replaces only its function. Nothing of it is saved. GUI thread only.
class ScriptApp : public QObject
{
    Q_OBJECT
public:
    // Commands run in `host` under its time limit and console collection; with
    // no host they are called directly, unbounded.
    explicit ScriptApp(ScriptEngine *host = nullptr, QObject *parent = nullptr);

    // app.registerCommand(name, fn): ignored silently when the name is empty or
    // `function` is not callable.
    Q_INVOKABLE void registerCommand(const QString &name, const QVariant &function);

    QStringList commandNames() const;
    // Calls the command's function without arguments. Returns the message of
    // the error it ended with (a stop by the time limit included), or the empty
    // string on success and for an unknown name. The console output the
    // command wrote goes to `output` when given.
    QString runCommand(const QString &name, QString *output = nullptr);

Q_SIGNALS:
    // After every successful registration, re-registration included.
    void commandsChanged();

private:
    ScriptEngine *m_host = nullptr;
    std::vector<ScriptCommand> m_commands;
};

} // namespace iw::app::scripting
