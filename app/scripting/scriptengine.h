#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QJSEngine;
class QJSValue;
class QObject;
QT_END_NAMESPACE

namespace iw::app::scripting {

class ScriptLimits;

// Why a run was stopped before it ended on its own.
enum class ScriptStop {
    none,
    // It ran longer than its time limit.
    timeLimit,
    // It needed more memory than its memory limit.
    memoryLimit,
};

// What one run of a script gave back.
struct ScriptRunResult
{
    // True when the evaluation did not end in an error.
    bool ok = false;
    // The script's completion value as text; empty when it is undefined and on error.
    QString value;
    // "Name: message (line N)" of the error; empty when ok.
    QString error;
    // Everything written through the console during the run, without trailing
    // line feeds; filled on success and on error alike.
    QString output;
    // The error's message alone; empty when ok.
    QString errorMessage;
    // Set when a limit stopped the run: error and errorMessage then say which
    // limit, with neither an error name nor a line.
    ScriptStop stop = ScriptStop::none;
};

// Holds one JavaScript engine (no QML) for as long as a console lives: globals
// one script defines stay visible to later runs. The console's log, info,
// debug, warn and error calls are collected per run, capped at a million
// characters, instead of going to the process log. A run is held within
// `timeLimitMs` and `memoryLimitMb` (see ScriptLimits): the promise jobs it
// queues run before it ends, inside the same limits, and a stop by either
// limit is reported as such. Used on the GUI thread only.
class ScriptEngine
{
public:
    ScriptEngine();
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine &) = delete;
    ScriptEngine &operator=(const ScriptEngine &) = delete;

    // Evaluates `source` as one script (line numbers from 1), then runs the
    // promise jobs it queued. Script errors, including a stop by a limit,
    // come back as ok false with the output written before them (a job's
    // own error rejects its promise and fails nothing); only a watchdog
    // thread that cannot be started
    // throws (std::system_error), before anything is evaluated. The outcome is
    // turned into text under the same time limit, since that runs script code
    // too (toString, valueOf, getters): a run stopped while doing so is not
    // ok, with an error saying so.
    ScriptRunResult run(const QString &source);
    // Calls a script function without arguments under the same time limit and
    // console collection as `run`; its return value becomes `value`, and the
    // value itself (or the error object) goes to `returned` when given.
    ScriptRunResult call(const QJSValue &function, QJSValue *returned = nullptr);

    std::unique_ptr<QJSEngine> engine;
    // The longest a run may execute; 0 or less runs without a watchdog.
    int timeLimitMs = 5000;
    // The most memory a run may take, counted as the process's resident
    // memory gained since the run began; 0 or less: no limit.
    int memoryLimitMb = 256;

private:
    ScriptRunResult runBounded(const std::function<QJSValue()> &execute);

    // Declared after the engine, which it refers to, so it goes first.
    std::unique_ptr<ScriptLimits> m_limits;
};

// Makes `object` the global `name` of the engine, replacing an earlier global
// of that name; does nothing for a null object or an empty name. The engine
// never deletes the object. Scripts reach the object's own invokable methods,
// slots, signals and properties; those every QObject has (deleteLater,
// destroyed, objectName, ...) and the engine's own destroy() are hidden, so a
// script cannot free an object the application still uses. A method or signal
// a script keeps after the application has deleted the object (and exposed
// another under the name) ends in a TypeError when used, never reaching the
// freed object.
void exposeObject(ScriptEngine &engine, const QString &name, QObject *object);

} // namespace iw::app::scripting
