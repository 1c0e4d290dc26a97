#pragma once

#include "app/scripting/scriptengine.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

QT_BEGIN_NAMESPACE
class QEvent;
class QJSEngine;
QT_END_NAMESPACE

namespace iw::app::scripting {

// Keeps the runs of one engine within a time and a memory limit.
//
// Time: a watchdog thread interrupts the engine once the limit has passed
// (QJSEngine::setInterrupted), which stops script code at its next loop turn
// or call; an interrupted run cannot catch the stop. The promise jobs a run
// queues (the callbacks given to then, catch and finally) run inside the
// same window through drainJobs: the engine posts each to an object of its
// own, whose events alone are delivered there, and a job left when the run
// ends is dropped, never run later from the event loop. The engine has no
// timers to bound.
//
// Memory: the built-ins that can make an unbounded amount of memory in one
// call, which no interrupt reaches while they run, are replaced once per
// engine by guards that ask before calling the built-in (the Array, typed
// array and ArrayBuffer constructors with a size, Array.prototype.fill and
// join, String.prototype.repeat, padStart and padEnd); the replacements are
// read-only, so a script does not undo them by assigning. A call that would
// take the process past the limit, counted from the resident memory when
// the run began, stops the run; so does the watchdog when it sees the
// process past it. Built-ins outside that list (string concatenation among
// them) are not guarded.
//
// GUI thread only (the engine's), but for the watchdog it starts.
class ScriptLimits : public QObject
{
    Q_OBJECT

public:
    // Installs the guards into the engine and finds where it posts its
    // promise jobs. The engine must outlive this object.
    explicit ScriptLimits(QJSEngine &engine);
    ~ScriptLimits() override;
    ScriptLimits(const ScriptLimits &) = delete;
    ScriptLimits &operator=(const ScriptLimits &) = delete;

    // One run under both limits, from construction to destruction: clears a
    // stop left from before, notes the resident memory and starts the
    // watchdog (a limit of 0 or less is no limit; without a time limit no
    // watchdog runs). The constructor throws std::system_error when no
    // thread can be started, before anything is changed. The destructor
    // ends the watchdog and drops the promise jobs still queued.
    class Run
    {
    public:
        Run(ScriptLimits &limits, int timeLimitMs, int memoryLimitMb);
        ~Run();
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;

    private:
        ScriptLimits &m_limits;
        std::thread m_watchdog;
    };

    // Runs the promise jobs queued so far and those they queue in turn, until
    // none is left or the run is stopped; unrelated events of the
    // application wait.
    void drainJobs();
    // What stopped the run under way or last ended; none while it runs on.
    ScriptStop stop() const { return ScriptStop(m_stop.load()); }
    // Whether the engine's promise jobs were found and so are bounded; false
    // only where the engine schedules them differently than Qt 6.4 does.
    bool boundsJobs() const { return m_jobs != nullptr; }

    int timeLimitMs() const { return m_timeLimitMs; }
    int memoryLimitMb() const { return m_memoryLimitMb; }

    // For the guards' script: empty when `bytes` more bytes keep the run
    // within its memory limit; otherwise the run is stopped and the message
    // it is stopped with comes back.
    Q_INVOKABLE QString refuse(double bytes);

    // The message a run stopped this way reports.
    static QString stopMessage(ScriptStop stop, int timeLimitMs, int memoryLimitMb);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch();
    // Stops the engine with `reason` unless it was stopped already.
    void stopRun(ScriptStop reason);
    // The resident memory gained since the run began, in bytes.
    std::int64_t memoryGrowth() const;
    std::int64_t memoryLimitBytes() const;

    QJSEngine &m_engine;
    // The engine's object that runs its promise jobs (QV4's reaction
    // handler); null when it could not be found.
    QPointer<QObject> m_jobs;
    bool m_draining = false;
    int m_delivered = 0;

    int m_timeLimitMs = 0;
    int m_memoryLimitMb = 0;
    std::int64_t m_residentAtStart = 0;
    std::atomic<int> m_stop { int(ScriptStop::none) };
    // Shared with the watchdog.
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_running = false;
};

} // namespace iw::app::scripting
