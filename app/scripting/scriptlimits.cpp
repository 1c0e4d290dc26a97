/*
 * Bounds script runs in time and memory from two sides: a watchdog thread that interrupts the
 * engine from outside, and guards inside the engine that ask refuse before a large allocation.
 * Constructing ScriptLimits locates the engine's promise job object and installs the guards, once
 * per engine. After that, a Run resets the shared state and starts watch, script code and
 * drainJobs execute while the Run lives, and its destructor joins the thread and discards leftover
 * jobs. Both sides end in stopRun, which records the reason in m_stop and interrupts the engine;
 * eventFilter then swallows the jobs that come after.
 */
#include "app/scripting/scriptlimits.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtCore/QMetaObject>
#include <QtCore/private/qhooks_p.h>
#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>

#include <chrono>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace iw::app::scripting {

namespace {

// The built-ins a script could make an unbounded amount of memory with in
// one call, guarded: each works out what the call would make and asks
// limits.refuse before calling the built-in, which then runs as before. The
// built-ins are taken here, before any script has run, and the guards are
// put in place read-only, so a script's own assignments neither reach the
// built-ins nor replace the guards. A fill is done a slice at a time, so
// that a large one still notices the time limit between slices.
const char kGuards[] = R"JS(
(function (global, limits) {
    "use strict";
    var apply = Reflect.apply;
    var construct = Reflect.construct;
    var defineProperty = Object.defineProperty;
    var setPrototypeOf = Object.setPrototypeOf;
    var toObject = Object;
    var trunc = Math.trunc;
    var min = Math.min;
    var max = Math.max;
    var NativeArray = Array;
    var NativeArrayBuffer = ArrayBuffer;
    var NativeSharedArrayBuffer = typeof SharedArrayBuffer === "function" ? SharedArrayBuffer : undefined;
    var fill = Array.prototype.fill;
    var join = Array.prototype.join;
    var repeat = String.prototype.repeat;
    var padStart = String.prototype.padStart;
    var padEnd = String.prototype.padEnd;
    // Below this many bytes a call goes ahead without asking.
    var SMALL = 1048576;
    // Elements a fill writes in one call of the built-in.
    var SLICE = 65536;
    // What an array element may cost once written (a sparse array's is a
    // node of a tree, not a slot).
    var ELEMENT = 32;

    function ask(bytes) {
        if (!(bytes <= SMALL)) {
            var refusal = limits.refuse(bytes);
            if (refusal)
                throw new RangeError(refusal);
        }
    }
    function integer(value) {
        var n = +value;
        return n !== n ? 0 : trunc(n);
    }
    function length(value) {
        var n = integer(value);
        return n <= 0 ? 0 : min(n, 9007199254740991);
    }
    function fixed(object, name, value) {
        defineProperty(object, name, { value: value, writable: false, enumerable: false, configurable: false });
    }
    function isBuffer(value) {
        return value instanceof NativeArrayBuffer
            || (NativeSharedArrayBuffer !== undefined && value instanceof NativeSharedArrayBuffer);
    }
    // The guard stands where the built-in stood: instances, the prototype's
    // constructor and subclasses find it, and its statics come from the
    // built-in.
    function replaceConstructor(name, native, guard) {
        var prototype = native.prototype;
        fixed(guard, "prototype", prototype);
        defineProperty(prototype, "constructor", { value: guard, writable: true, enumerable: false, configurable: true });
        setPrototypeOf(guard, native);
        fixed(global, name, guard);
    }
    function named(f, name) {
        defineProperty(f, "name", { value: name, writable: false, enumerable: false, configurable: true });
        return f;
    }

    var GuardedArray = function Array(size) {
        if (arguments.length === 1 && typeof size === "number")
            ask(size * 8);
        return construct(NativeArray, arguments, new.target === undefined ? GuardedArray : new.target);
    };
    replaceConstructor("Array", NativeArray, GuardedArray);

    function guardBuffer(name, native) {
        if (native === undefined)
            return;
        var guard = named(function (size) {
            if (new.target === undefined)
                return apply(native, this, arguments);
            var bytes = integer(size);
            ask(bytes);
            return construct(native, [bytes], new.target);
        }, name);
        replaceConstructor(name, native, guard);
    }
    guardBuffer("ArrayBuffer", NativeArrayBuffer);
    guardBuffer("SharedArrayBuffer", NativeSharedArrayBuffer);

    var typedArrays = ["Int8Array", "Uint8Array", "Uint8ClampedArray", "Int16Array", "Uint16Array", "Int32Array",
        "Uint32Array", "Float32Array", "Float64Array"];
    for (var i = 0; i < typedArrays.length; ++i) {
        (function (name, native) {
            if (typeof native !== "function")
                return;
            var size = native.BYTES_PER_ELEMENT;
            var guard = named(function (source) {
                if (new.target === undefined)
                    return apply(native, this, arguments);
                if (arguments.length > 0) {
                    if (source === null || (typeof source !== "object" && typeof source !== "function"))
                        ask(integer(source) * size);
                    else if (!isBuffer(source))
                        ask(length(source.length) * size);
                }
                return construct(native, arguments, new.target);
            }, name);
            replaceConstructor(name, native, guard);
        })(typedArrays[i], global[typedArrays[i]]);
    }

    fixed(NativeArray.prototype, "fill", ({
        fill(value) {
            if (this === null || this === undefined)
                return apply(fill, this, arguments);
            var object = toObject(this);
            var count = length(object.length);
            var start = integer(arguments[1]);
            var from = start < 0 ? max(count + start, 0) : min(start, count);
            var end = arguments[2] === undefined ? count : integer(arguments[2]);
            var to = end < 0 ? max(count + end, 0) : min(end, count);
            ask((to - from) * 8);
            for (var at = from; at < to; at += SLICE) {
                var next = min(at + SLICE, to);
                ask((next - at) * ELEMENT);
                apply(fill, object, [value, at, next]);
            }
            return object;
        }
    }).fill);

    // Each element is turned into text once, as the built-in does, and the
    // texts are measured before the built-in joins them.
    fixed(NativeArray.prototype, "join", ({
        join(separator) {
            if (this === null || this === undefined)
                return apply(join, this, arguments);
            var object = toObject(this);
            var count = length(object.length);
            var glue = separator === undefined ? "," : `${separator}`;
            var size = count > 0 ? (count - 1) * glue.length : 0;
            ask(size * 2 + count * 8);
            var asked = size;
            var texts = [];
            for (var at = 0; at < count; ++at) {
                var element = object[at];
                var text = element === undefined || element === null ? "" : `${element}`;
                size += text.length;
                if (size - asked > SMALL) {
                    ask(size * 2);
                    asked = size;
                }
                texts[at] = text;
            }
            ask(size * 2);
            return apply(join, texts, [glue]);
        }
    }).join);

    fixed(String.prototype, "repeat", ({
        repeat(count) {
            if (this === null || this === undefined)
                return apply(repeat, this, arguments);
            var text = `${this}`;
            var times = integer(count);
            if (times > 0)
                ask(text.length * times * 2);
            return apply(repeat, text, [times]);
        }
    }).repeat);

    function guardPad(name, native) {
        var guards = {
            [name](maxLength) {
                if (this === null || this === undefined)
                    return apply(native, this, arguments);
                var text = `${this}`;
                var target = length(maxLength);
                if (target > text.length)
                    ask(target * 2);
                return apply(native, text, [target, arguments[1]]);
            }
        };
        fixed(String.prototype, name, guards[name]);
    }
    guardPad("padStart", padStart);
    guardPad("padEnd", padEnd);
})
)JS";

// The resident memory of the process in bytes; 0 when it cannot be read.
// Read with plain system calls: the watchdog thread reads it too.
std::int64_t residentBytes()
{
    // O_CLOEXEC keeps the descriptor from leaking into a process that another thread may start
    // meanwhile.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // The buffer is zeroed and the read leaves its last byte alone, so the text is terminated for
    // strchr and strtoll whatever its length.
    char text[128] = {};
    const ssize_t read = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    // Covers a failed read (-1) as well as an empty one; callers get 0 in both cases.
    if (read <= 0)
        return 0;
    // "size resident shared ...", in pages.
    const char *resident = std::strchr(text, ' ');
    if (!resident)
        return 0;
    // The second field counts pages: with "5000 1200 300" and pages of 4096 bytes the result is
    // 1200 * 4096 = 4915200. strtoll stops at the space after the number.
    return std::int64_t(std::strtoll(resident + 1, nullptr, 10)) * std::int64_t(::sysconf(_SC_PAGESIZE));
}

// The QObjects made on this thread while it lives, less those destroyed
// since, through the hooks Qt keeps for tools (QHooks). The engine makes the
// object that runs its promise jobs when the first promise is made, with no
// parent and no public way to it: this is how it is found. One at a time;
// objects made on other threads meanwhile are passed on untouched.
class MadeObjects
{
public:
    // Takes the mutex for the whole life of the object, so construction and destruction must
    // happen on the same thread.
    MadeObjects()
    {
        s_mutex.lock();
        // Set before s_thread, so that a callback which passes the thread check finds a valid
        // s_current.
        s_current = this;
        s_thread.store(std::this_thread::get_id());
        // The earlier hooks are saved before ours go in, because added and removed may be called
        // as soon as qtHookData points at them and must be able to pass the object on.
        s_previousAdd.store(reinterpret_cast<QHooks::AddQObjectCallback>(qtHookData[QHooks::AddQObject]));
        s_previousRemove.store(reinterpret_cast<QHooks::RemoveQObjectCallback>(qtHookData[QHooks::RemoveQObject]));
        qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }
    ~MadeObjects()
    {
        // Undone in an order that mirrors the constructor: the earlier hooks come back first, then
        // the thread id is cleared, and s_current goes last, so a callback on this thread does not
        // meet a null s_current. The saved pointers are left in place for a callback that another
        // thread is still running.
        qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(s_previousAdd.load());
        qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(s_previousRemove.load());
        s_thread.store(std::thread::id());
        s_current = nullptr;
        s_mutex.unlock();
    }
    MadeObjects(const MadeObjects &) = delete;
    MadeObjects &operator=(const MadeObjects &) = delete;

    QObject *find(const char *className) const
    {
        // Compares the exact class name, so subclasses do not match, and returns the oldest match.
        // The pointer is borrowed; the caller has to track the object's lifetime itself.
        for (QObject *object : m_objects) {
            if (std::strcmp(object->metaObject()->className(), className) == 0)
                return object;
        }
        return nullptr;
    }

private:
    // Runs from within QObject's own constructor, when the derived part does not exist yet and
    // metaObject() would still report QObject. Hence it stores just the pointer, and find looks at
    // the class name later.
    static void added(QObject *object)
    {
        if (s_thread.load() == std::this_thread::get_id())
            s_current->m_objects.push_back(object);
        if (const QHooks::AddQObjectCallback previous = s_previousAdd.load())
            previous(object);
    }
    static void removed(QObject *object)
    {
        // Without this, find would call metaObject() on an object that is already destroyed.
        if (s_thread.load() == std::this_thread::get_id())
            std::erase(s_current->m_objects, object);
        if (const QHooks::RemoveQObjectCallback previous = s_previousRemove.load())
            previous(object);
    }

    std::vector<QObject *> m_objects;

    // Static, because the hooks are plain functions without a context argument. The thread id and
    // the saved hooks are atomic since callbacks on other threads read them without holding the
    // mutex.
    static inline std::mutex s_mutex;
    static inline MadeObjects *s_current = nullptr;
    static inline std::atomic<std::thread::id> s_thread;
    static inline std::atomic<QHooks::AddQObjectCallback> s_previousAdd { nullptr };
    static inline std::atomic<QHooks::RemoveQObjectCallback> s_previousRemove { nullptr };
};

} // namespace

ScriptLimits::ScriptLimits(QJSEngine &engine) : m_engine(engine)
{
    {
        // The inner scope keeps the hooks in place for this one evaluation. The lookup has to
        // happen before it closes, while the recorded pointers are still being maintained.
        const MadeObjects made;
        (void)m_engine.evaluate(QStringLiteral("new Promise(function () {})"));
        m_jobs = made.find("QV4::Promise::ReactionHandler");
    }
    // From here on, the job object's events pass through eventFilter before they reach it. m_jobs
    // is a QPointer, so it turns null by itself should the engine delete the object.
    if (m_jobs)
        m_jobs->installEventFilter(this);
    else
        qWarning("Script promise jobs could not be found; they run outside the script time limit.");

    // An object without a parent that is handed to newQObject would otherwise belong to the
    // JavaScript side, and garbage collection could delete this object while C++ still owns it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    QJSValue install = m_engine.evaluate(QString::fromLatin1(kGuards), QString(), 1);
    // The evaluated text yields a function, which receives the global object and a wrapper of this
    // object as `limits`. Calling an error value merely gives undefined, so a failed evaluation
    // shows in `install` and a failed call in `installed`; both are checked below.
    const QJSValue installed = install.call({ m_engine.globalObject(), m_engine.newQObject(this) });
    if (install.isError() || installed.isError())
        qWarning("Script memory guards could not be installed: %s",
            qPrintable((install.isError() ? install : installed).toString()));
}

// The watchdog uses this object's members, so a Run must have ended before the object is
// destroyed.
ScriptLimits::~ScriptLimits() = default;

// The limits and the memory baseline are written before the thread starts, which is why watch may
// read them without further locking: they do not change while it runs.
ScriptLimits::Run::Run(ScriptLimits &limits, int timeLimitMs, int memoryLimitMb) : m_limits(limits)
{
    limits.m_timeLimitMs = timeLimitMs;
    limits.m_memoryLimitMb = memoryLimitMb;
    limits.m_residentAtStart = residentBytes();
    limits.m_stop.store(int(ScriptStop::none));
    // The interrupted flag stays set on the engine after a stop, so without this reset the next
    // run would be stopped at once.
    limits.m_engine.setInterrupted(false);
    // Without a watchdog a memory limit still applies, but it is checked just where a guard calls
    // refuse.
    if (timeLimitMs <= 0)
        return;
    {
        const std::lock_guard lock(limits.m_mutex);
        // Must be true before the thread exists: watch loops on it and would return at once
        // otherwise.
        limits.m_running = true;
    }
    try {
        m_watchdog = std::thread(&ScriptLimits::watch, &limits);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the flag is put
        // back here. No lock is needed, as no thread was started.
        limits.m_running = false;
        throw;
    }
}

ScriptLimits::Run::~Run()
{
    // Not joinable when the run had no time limit; there is nothing to end then.
    if (m_watchdog.joinable()) {
        {
            // Changing the flag under the mutex closes the gap between the watchdog's check and
            // its wait, in which the notification would otherwise be lost.
            const std::lock_guard lock(m_limits.m_mutex);
            m_limits.m_running = false;
        }
        m_limits.m_finished.notify_one();
        // Once joined, the watchdog can no longer interrupt the engine, so a late stop cannot
        // spill over into the next run.
        m_watchdog.join();
    }
    // Event type 0 means every type. It comes after the join, and keeps a leftover job from being
    // held over to the next run's drain.
    if (m_limits.m_jobs)
        QCoreApplication::removePostedEvents(m_limits.m_jobs, 0);
}

// Body of the watchdog thread. It holds m_mutex except while waiting, and ends by itself after a
// stop or when ~Run clears m_running.
void ScriptLimits::watch()
{
    using Clock = std::chrono::steady_clock;
    // How often the watchdog looks at the memory between its start and the
    // time limit.
    constexpr std::chrono::milliseconds kMemoryLook { 50 };
    std::unique_lock lock(m_mutex);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_timeLimitMs);
    while (m_running) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            stopRun(ScriptStop::timeLimit);
            return;
        }
        // Wakes at the next memory look or at the deadline, whichever is earlier: with a limit of
        // 5000 ms, a wait begun at 4980 ms ends at 5000, not 5030. A spurious wakeup does no harm,
        // since it just brings the checks forward.
        m_finished.wait_until(lock, std::min(deadline, now + kMemoryLook));
        // Tested before the memory, so that a run which has already ended is not reported as
        // stopped.
        if (!m_running)
            return;
        const std::int64_t limit = memoryLimitBytes();
        if (limit > 0 && memoryGrowth() > limit) {
            stopRun(ScriptStop::memoryLimit);
            return;
        }
    }
}

// May be called by the watchdog and by refuse at the same moment. The exchange succeeds just when
// m_stop is still none, so the first reason stands. The reason is stored before the interrupt, so
// code that notices the interrupt can already read why.
void ScriptLimits::stopRun(ScriptStop reason)
{
    int none = int(ScriptStop::none);
    m_stop.compare_exchange_strong(none, int(reason));
    m_engine.setInterrupted(true);
}

void ScriptLimits::drainJobs()
{
    if (!m_jobs)
        return;
    // Opens the gate in eventFilter; outside this window it discards the jobs.
    m_draining = true;
    // Each pass delivers the jobs queued before it began; those they queue
    // come in the next.
    do {
        // eventFilter counts the jobs it lets through, and a pass that delivers none ends the
        // loop. With three jobs of which one queues another, the passes count 3, 1 and 0. A chain
        // that keeps queueing jobs ends through the interrupt.
        m_delivered = 0;
        QCoreApplication::sendPostedEvents(m_jobs, 0);
    } while (m_delivered > 0 && m_jobs && !m_engine.isInterrupted());
    m_draining = false;
}

// Returning true consumes the event, so the job is lost; returning false lets the job object
// handle it. Events below QEvent::User are not jobs and pass untouched.
bool ScriptLimits::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_jobs || event->type() < QEvent::User)
        return false;
    // A job never runs outside a run's drain, where no limit would stop it,
    // nor after the run was stopped: the engine stops loops and calls, not
    // the straight code of a job that comes after.
    if (!m_draining || m_engine.isInterrupted())
        return true;
    ++m_delivered;
    return false;
}

// Takes a double because script numbers are doubles and may be far beyond 64 bits, infinite or
// NaN. An empty result is falsy in the guard, which then goes ahead; a message makes it throw a
// RangeError.
QString ScriptLimits::refuse(double bytes)
{
    const std::int64_t limit = memoryLimitBytes();
    if (limit <= 0)
        return {};
    // Comparing the request alone first spares a read of the resident memory when it cannot fit
    // anyway. With a limit of 256 MB and 200 MB gained, 50 MB more pass and 100 MB do not. NaN
    // fails both comparisons and is refused.
    if (bytes <= double(limit) && double(memoryGrowth()) + bytes <= double(limit))
        return {};
    stopRun(ScriptStop::memoryLimit);
    // Asks stop() instead of assuming the memory limit, as the watchdog may have recorded the time
    // limit first.
    return stopMessage(stop(), m_timeLimitMs, m_memoryLimitMb);
}

std::int64_t ScriptLimits::memoryGrowth() const
{
    // Clamped because the process can shrink below its starting size, and a failed read counts as
    // 0 bytes. The figure covers the whole process, so memory taken elsewhere during the run
    // counts too.
    return std::max<std::int64_t>(0, residentBytes() - m_residentAtStart);
}

std::int64_t ScriptLimits::memoryLimitBytes() const
{
    // Widened before multiplying: 4096 MB is 4294967296 bytes, which would overflow an int. A
    // result of 0 means no limit to the callers.
    return m_memoryLimitMb > 0 ? std::int64_t(m_memoryLimitMb) * 1024 * 1024 : 0;
}

QString ScriptLimits::stopMessage(ScriptStop stop, int timeLimitMs, int memoryLimitMb)
{
    switch (stop) {
    case ScriptStop::timeLimit:
        // Dividing by 1000.0 keeps fractions, so 1500 ms reads as 1.5 s, with the decimal sign of
        // the user's locale.
        return tr("The script was stopped after its time limit of %1 s.").arg(QLocale().toString(timeLimitMs / 1000.0));
    case ScriptStop::memoryLimit:
        return tr("The script was stopped: it needed more memory than its limit of %1 MB.")
            .arg(QLocale().toString(memoryLimitMb));
    case ScriptStop::none:
        break;
    }
    return {};
}

} // namespace iw::app::scripting
