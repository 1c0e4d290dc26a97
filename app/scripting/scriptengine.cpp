#include "app/scripting/scriptengine.h"

#include "app/scripting/scriptlimits.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaMethod>
#include <QtCore/QMetaObject>
#include <QtCore/QMetaProperty>
#include <QtCore/QObject>
#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>

namespace iw::app::scripting {

namespace {

const char kConsoleBufferName[] = "__iwConsoleBuffer";

// Replaces the console's writing calls with ones that append to the buffer
// global. The cap exists because the time limit bounds how long a runaway
// script runs, not how much text it writes, and the text is shown afterwards.
const char kConsolePrelude[] = R"JS(
(function () {
    var LIMIT = 1000000;
    function formatArgs(args) {
        var parts = [];
        for (var i = 0; i < args.length; ++i) {
            var v = args[i];
            if (v === null) {
                parts.push("null");
            } else if (v === undefined) {
                parts.push("undefined");
            } else if (typeof v === "object") {
                try {
                    parts.push(JSON.stringify(v));
                } catch (e) {
                    parts.push(String(v));
                }
            } else {
                parts.push(String(v));
            }
        }
        return parts.join(" ");
    }
    function append(prefix, args) {
        var current = typeof __iwConsoleBuffer === "string" ? __iwConsoleBuffer : "";
        // Past the limit only once the note is written: a buffer filled to
        // exactly the limit still gets it, so a cut is never silent.
        if (current.length > LIMIT)
            return;
        var line = prefix + formatArgs(args) + "\n";
        var room = LIMIT - current.length;
        if (line.length > room) {
            __iwConsoleBuffer = current + line.substring(0, room) + "\n[output truncated at " + LIMIT
                + " characters]\n";
        } else {
            __iwConsoleBuffer = current + line;
        }
    }
    console.log = function () { append("", arguments); };
    console.info = function () { append("", arguments); };
    console.debug = function () { append("", arguments); };
    console.warn = function () { append("[warn] ", arguments); };
    console.error = function () { append("[error] ", arguments); };
})();
)JS";

// Wraps an exposed object so that the names every QObject (and the engine's
// wrapper) brings are not there: a script calling world.deleteLater() or
// world.destroy() gets a TypeError instead of freeing the object.
//
// Methods are handed out wrapped too. A method taken off the object and kept
// (var make = world.createEntity) outlives the object when the application
// replaces it, as the console does with world on every rebinding, and the
// engine would call it on the freed object. The wrapper looks the method up
// on the object at each call, which finds nothing once the object is gone,
// and throws a TypeError then. A signal's connect and disconnect, which need
// the signal itself as `this`, are passed on the same way.
const char kHidingProxy[] = R"JS(
(function (target, hiddenNames, goneMessage) {
    var hidden = {};
    for (var i = 0; i < hiddenNames.length; ++i)
        hidden[hiddenNames[i]] = true;
    function isHidden(key) {
        return typeof key === "string" && Object.prototype.hasOwnProperty.call(hidden, key);
    }
    function liveMethod(key) {
        var method = Reflect.get(target, key);
        if (typeof method !== "function")
            throw new TypeError(goneMessage);
        return method;
    }
    var methods = new Map();
    function handedOut(key, value) {
        if (typeof value !== "function")
            return value;
        var method = methods.get(key);
        if (method === undefined) {
            method = new Proxy(value, {
                apply: function (f, thisArg, args) { return Reflect.apply(liveMethod(key), target, args); },
                get: function (f, name) {
                    var member = Reflect.get(f, name);
                    if ((name === "connect" || name === "disconnect") && typeof member === "function")
                        return function () { return Reflect.apply(member, liveMethod(key), arguments); };
                    return member;
                }
            });
            methods.set(key, method);
        }
        return method;
    }
    return new Proxy(target, {
        get: function (t, key) { return isHidden(key) ? undefined : handedOut(key, Reflect.get(t, key)); },
        has: function (t, key) { return isHidden(key) ? false : Reflect.has(t, key); },
        set: function (t, key, value) { return isHidden(key) ? false : Reflect.set(t, key, value); },
        getOwnPropertyDescriptor: function (t, key) {
            if (isHidden(key))
                return undefined;
            var descriptor = Reflect.getOwnPropertyDescriptor(t, key);
            if (descriptor && descriptor.configurable && "value" in descriptor)
                descriptor.value = handedOut(key, descriptor.value);
            return descriptor;
        }
    });
})
)JS";

QStringList scriptHiddenObjectNames()
{
    QStringList names { QStringLiteral("destroy") };
    const QMetaObject &base = QObject::staticMetaObject;
    for (int i = 0; i < base.methodCount(); ++i)
        names.append(QString::fromLatin1(base.method(i).name()));
    for (int i = 0; i < base.propertyCount(); ++i)
        names.append(QString::fromLatin1(base.property(i).name()));
    names.removeDuplicates();
    return names;
}

} // namespace

ScriptEngine::ScriptEngine() : engine(std::make_unique<QJSEngine>())
{
    engine->installExtensions(QJSEngine::ConsoleExtension);
    // A failing prelude leaves the extension's console in place.
    (void)engine->evaluate(QString::fromLatin1(kConsolePrelude), QString(), 1);
    m_limits = std::make_unique<ScriptLimits>(*engine);
}

ScriptEngine::~ScriptEngine() = default;

ScriptRunResult ScriptEngine::run(const QString &source)
{
    return runBounded([this, &source] { return engine->evaluate(source, QString(), 1); });
}

ScriptRunResult ScriptEngine::call(const QJSValue &function, QJSValue *returned)
{
    return runBounded([&function, returned] {
        QJSValue result = function.call();
        if (returned)
            *returned = result;
        return result;
    });
}

ScriptRunResult ScriptEngine::runBounded(const std::function<QJSValue()> &execute)
{
    // Throws std::system_error when no watchdog can be started: nothing has run yet.
    const ScriptLimits::Run limited(*m_limits, timeLimitMs, memoryLimitMb);
    const QString bufferName = QString::fromLatin1(kConsoleBufferName);
    engine->globalObject().setProperty(bufferName, QString());

    // Turning the outcome into text runs script code as well (a toString or
    // valueOf of the result, getters of the error's name, message and line,
    // a buffer the script replaced with such an object), so it happens under
    // the limits too: once the run has ended, nothing would stop it.
    ScriptRunResult outcome;
    const QJSValue result = execute();
    m_limits->drainJobs();
    const bool stoppedInRun = engine->isInterrupted();
    const QJSValue buffer = engine->globalObject().property(bufferName);
    // A stopped engine runs no more script code, so only a buffer that is
    // text still is read then.
    QString output = !stoppedInRun || buffer.isString() ? buffer.toString() : QString();
    while (output.endsWith(QLatin1Char('\n')))
        output.chop(1);
    outcome.output = output;
    if (stoppedInRun) {
        outcome.stop = m_limits->stop() == ScriptStop::none ? ScriptStop::timeLimit : m_limits->stop();
        outcome.errorMessage = ScriptLimits::stopMessage(outcome.stop, timeLimitMs, memoryLimitMb);
        outcome.error = outcome.errorMessage;
        return outcome;
    }
    if (!result.isError()) {
        outcome.ok = true;
        if (!result.isUndefined())
            outcome.value = result.toString();
    } else {
        outcome.errorMessage = result.property(QStringLiteral("message")).toString();
        const int line = result.property(QStringLiteral("lineNumber")).toInt();
        const QString name = result.property(QStringLiteral("name")).toString();
        outcome.error = line > 0
            ? QStringLiteral("%1: %2 (line %3)").arg(name, outcome.errorMessage, QString::number(line))
            : QStringLiteral("%1: %2").arg(name, outcome.errorMessage);
    }
    // Stopped while its outcome was being read: what was read by then is
    // cut short or empty, so the run reports the stop instead.
    if (engine->isInterrupted()) {
        outcome.ok = false;
        outcome.stop = ScriptStop::timeLimit;
        outcome.value.clear();
        outcome.errorMessage = QCoreApplication::translate(
            "ScriptEngine", "The script's result could not be read within the time limit of %1 ms.")
                                   .arg(timeLimitMs);
        outcome.error = outcome.errorMessage;
    }
    return outcome;
}

void exposeObject(ScriptEngine &engine, const QString &name, QObject *object)
{
    if (!object || name.isEmpty())
        return;
    QJSEngine &js = *engine.engine;
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    const QJSValue wrapper = js.newQObject(object);
    QJSValue hiddenNames = js.toScriptValue(scriptHiddenObjectNames());
    const QString goneMessage = QCoreApplication::translate(
        "ScriptEngine", "This method belongs to an earlier %1, which is gone; take it from %1 again.")
                                    .arg(name);
    QJSValue makeProxy = js.evaluate(QString::fromLatin1(kHidingProxy), QString(), 1);
    js.globalObject().setProperty(name, makeProxy.call({ wrapper, hiddenNames, goneMessage }));
}

} // namespace iw::app::scripting
