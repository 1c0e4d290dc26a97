/*
 * Drives scripts into the engine's time and memory limits and checks that they stop in time,
 * report the right ScriptStop and leave the engine usable. The fixture sets small limits, and some
 * tests change them between runs on the same engine. One helper lets the Qt event loop turn after
 * a run, so a promise job that outlived its run would show itself. Other tests check the reverse:
 * scripts within the limits get the ordinary results of the guarded built-ins.
 */
#include "app/scripting/scriptengine.h"

#include "support/appfixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

using iw::app::scripting::ScriptEngine;
using iw::app::scripting::ScriptRunResult;
using iw::app::scripting::ScriptStop;

// The most resident memory the test program has had, in megabytes.
long peakResidentMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux counts ru_maxrss in kilobytes, so 262144 becomes 256. The figure is a high-water mark
    // for the whole process and does not fall when memory is freed.
    return usage.ru_maxrss / 1024;
}

class ScriptLimitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iw::test::ensureApplication();
        host.timeLimitMs = 1000;
        host.memoryLimitMb = 256;
    }

    // The run's result after the application's event loop had its turn: a
    // job the run left behind would run there.
    ScriptRunResult runThenSpinTheEventLoop(const QString &source)
    {
        // The result is taken before the events are processed, so a late job cannot change it; it
        // would show as lost time or as a changed global.
        const ScriptRunResult result = host.run(source);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        return result;
    }

    // Declared before host, so it is constructed before the engine and destroyed after it.
    iw::test::DefaultLocale locale;
    ScriptEngine host;
};

// Each of these once held the window for a minute or more, or took
// gigabytes: the loop ran on in a promise job after the run had returned,
// or a built-in made its memory in one native call no interrupt reaches.
TEST_F(ScriptLimitsTest, RunawayScriptsEndWithinTheirLimitsAndSaySo)
{
    struct RunawayCase
    {
        const char *name;
        const char *source;
        ScriptStop stop;
    };
    // The requests lie far above 256 MB: 2 to the power of 32 bytes are 4096 MB, a billion doubles
    // 8 GB, and joining a billion empty elements needs 999999999 separators of 9 characters. Every
    // script prints "started" first, which shows that it was stopped while running and not refused
    // at the start. In the last row the catch must not save the script, or "went on" would join
    // the output.
    const RunawayCase cases[] = {
        { "endless loop", "console.log('started'); while (true) {}", ScriptStop::timeLimit },
        { "promise job that loops", "console.log('started'); Promise.resolve().then(function () { while (true) {} });",
            ScriptStop::timeLimit },
        { "promise chain that never ends",
            "console.log('started'); function again() { return Promise.resolve().then(again); } again();",
            ScriptStop::timeLimit },
        { "array of 200 million elements filled", "console.log('started'); new Array(2e8).fill(0)",
            ScriptStop::memoryLimit },
        { "array made long, then filled", "console.log('started'); var a = []; a.length = 2e8; a.fill(0)",
            ScriptStop::memoryLimit },
        { "string repeated to a billion characters", "console.log('started'); 'x'.repeat(1 << 30)",
            ScriptStop::memoryLimit },
        { "string padded at the end", "console.log('started'); 'x'.padEnd(1 << 30, 'ab')", ScriptStop::memoryLimit },
        { "string padded at the start", "console.log('started'); 'x'.padStart(2e9)", ScriptStop::memoryLimit },
        { "array buffer of 4 GB", "console.log('started'); new ArrayBuffer(Math.pow(2, 32))", ScriptStop::memoryLimit },
        { "typed array of a billion doubles", "console.log('started'); new Float64Array(1e9)",
            ScriptStop::memoryLimit },
        { "typed array as long as a huge array", "console.log('started'); new Int32Array({ length: 1e9 })",
            ScriptStop::memoryLimit },
        { "join of a huge array", "console.log('started'); var a = []; a.length = 1e9; a.join('separator')",
            ScriptStop::memoryLimit },
        { "stop caught by the script",
            "console.log('started'); try { 'x'.repeat(1 << 30); } catch (e) {} console.log('went on');",
            ScriptStop::memoryLimit },
    };
    for (const RunawayCase &c : cases) {
        SCOPED_TRACE(c.name);
        const long peakBefore = peakResidentMb();
        QElapsedTimer clock;
        clock.start();
        const ScriptRunResult result = runThenSpinTheEventLoop(QString::fromLatin1(c.source));
        // The clock also covers the event loop's turn, so a looping job left behind would break
        // this bound of 2000 ms.
        EXPECT_LT(clock.elapsed(), host.timeLimitMs + 1000);
        // As the peak never falls, the difference shows growth beyond the highest use so far;
        // reuse of memory freed by earlier cases counts as nothing.
        EXPECT_LT(peakResidentMb() - peakBefore, host.memoryLimitMb);

        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.stop, c.stop);
        EXPECT_EQ(result.error,
            c.stop == ScriptStop::timeLimit
                ? QStringLiteral("The script was stopped after its time limit of 1 s.")
                : QStringLiteral("The script was stopped: it needed more memory than its limit of 256 MB."));
        EXPECT_EQ(result.errorMessage, result.error);
        EXPECT_EQ(result.output, QStringLiteral("started"));

        const ScriptRunResult next = host.run(QStringLiteral("6 * 7"));
        EXPECT_TRUE(next.ok) << next.error.toStdString();
        EXPECT_EQ(next.value, QStringLiteral("42"));
    }
}

// The guards only ask before calling the built-ins: what scripts get from
// them, and what they see of them, stays as it was.
TEST_F(ScriptLimitsTest, GuardedBuiltInsGiveWhatTheBuiltInsGave)
{
    struct SameCase
    {
        const char *source;
        const char *value;
    };
    // One number given to Array is a length, several are elements, so both forms appear. fill(0,
    // 1, -1) counts its end from the back and writes indexes 1 and 2, giving 1,0,0,4. The typed
    // arrays add 3 elements to 16 / 8 = 2, giving 5. In the last row the assignments to read-only
    // properties fail without an exception, as the script is not in strict mode, so it reaches its
    // final expression.
    const SameCase cases[] = {
        { "new Array(3).length", "3" },
        { "Array(2, 3).join('-')", "2-3" },
        { "[1, null, undefined, 'a', [2, [3]]].join()", "1,,,a,2,3" },
        { "[].join() + '|' + [7].join(undefined)", "|7" },
        { "String([1, [2, 3]])", "1,2,3" },
        { "var cyclic = [1]; cyclic.push(cyclic); try { cyclic.join(); 'joined' } catch (e) { e.name }", "RangeError" },
        { "'ab'.repeat(3) + '|' + 'ab'.repeat(0)", "ababab|" },
        { "try { 'x'.repeat(-1) } catch (e) { e.name }", "RangeError" },
        { "'5'.padStart(3, '0') + '|' + 'x'.padEnd(4) + '|' + 'long'.padEnd(2)", "005|x   |long" },
        { "[1, 2, 3, 4].fill(0, 1, -1).join()", "1,0,0,4" },
        { "var big = new Array(200000).fill(7); big.length + ' ' + big[0] + ' ' + big[199999]", "200000 7 7" },
        { "JSON.stringify(Array.prototype.fill.call({ length: 2 }, 'v'))", "{\"0\":\"v\",\"1\":\"v\",\"length\":2}" },
        { "[[] instanceof Array, Array.isArray(new Array(2)), [].constructor === Array, Array.name, "
          "Array.length].join()",
            "true,true,true,Array,1" },
        { "class Longer extends Array {} var l = new Longer(3); [l instanceof Longer, l.length].join()", "true,3" },
        { "Array.from({ length: 3 }, function (v, i) { return i * 2; }).join() + '|' + Array.of(4, 5).join()",
            "0,2,4|4,5" },
        { "new Uint8Array([1, 2, 3]).length + new Float64Array(new ArrayBuffer(16)).length", "5" },
        { "new ArrayBuffer(8).byteLength + ' ' + (new Int16Array(4) instanceof Int16Array)", "8 true" },
        { "try { Uint8Array(2) } catch (e) { e.name }", "TypeError" },
        { "[Array.prototype.fill.name, Array.prototype.join.length, String.prototype.padStart.name].join()",
            "fill,1,padStart" },
        // Read-only: a script's assignment neither reaches the built-in nor
        // takes the guard away.
        { "Array.prototype.join = null; String.prototype.repeat = null; Array = null; "
          "[typeof Array, [1, 2].join(), 'a'.repeat(2)].join(' ')",
            "function 1,2 aa" },
    };
    for (const SameCase &c : cases) {
        SCOPED_TRACE(c.source);
        const ScriptRunResult result = host.run(QString::fromLatin1(c.source));
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.value, QString::fromLatin1(c.value));
    }
}

TEST_F(ScriptLimitsTest, PromiseJobsRunBeforeTheRunEndsAndNeverAfterIt)
{
    // The value is that of the script's last expression, while the output already holds the job's
    // text: the jobs run after the script and before the result is complete. The order array
    // proves the same sequence from inside.
    const ScriptRunResult queued = runThenSpinTheEventLoop(
        QStringLiteral("var order = [];\n"
                       "Promise.resolve(1).then(function (v) { order.push('then ' + v); console.log('job'); })\n"
                       "    .then(function () { order.push('chained'); });\n"
                       "order.push('script'); 'queued'"));
    EXPECT_TRUE(queued.ok) << queued.error.toStdString();
    EXPECT_EQ(queued.value, QStringLiteral("queued"));
    EXPECT_EQ(queued.output, QStringLiteral("job"));
    EXPECT_EQ(host.run(QStringLiteral("order.join()")).value, QStringLiteral("script,then 1,chained"));

    // A job queued behind one that is stopped is dropped with the run: the
    // event loop never gets to run it later, outside the time limit.
    host.timeLimitMs = 300;
    // Jobs run in the order they were queued, so the loop comes first and the assignment to later
    // is still waiting when the run is stopped.
    const ScriptRunResult stopped
        = runThenSpinTheEventLoop(QStringLiteral("var later = false;\n"
                                                 "Promise.resolve().then(function () { for (;;) {} });\n"
                                                 "Promise.resolve().then(function () { later = true; });"));
    EXPECT_EQ(stopped.stop, ScriptStop::timeLimit);
    EXPECT_EQ(host.run(QStringLiteral("later")).value, QStringLiteral("false"));

    // So is one a script queues from a signal handler, which runs outside
    // any run.
    host.timeLimitMs = 1000;
    EXPECT_TRUE(host.run(QStringLiteral("var fromOutside = false;")).ok);
    // Calling evaluate on the engine goes round run and its limits, as a signal handler would. The
    // following run must not find the job carried out either.
    host.engine->evaluate(QStringLiteral("Promise.resolve().then(function () { fromOutside = true; })"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(host.run(QStringLiteral("fromOutside")).value, QStringLiteral("false"));
}

TEST_F(ScriptLimitsTest, TheMemoryLimitIsReadAtEachRun)
{
    // 16 MB is over this limit and 2 MB, 2097152 bytes, is under it. Zero, set further down, lifts
    // the limit, and the request refused before then succeeds.
    host.memoryLimitMb = 8;
    const ScriptRunResult over = host.run(QStringLiteral("new ArrayBuffer(16 * 1024 * 1024).byteLength"));
    EXPECT_EQ(over.stop, ScriptStop::memoryLimit);
    EXPECT_EQ(over.error, QStringLiteral("The script was stopped: it needed more memory than its limit of 8 MB."));
    EXPECT_EQ(host.run(QStringLiteral("new ArrayBuffer(2 * 1024 * 1024).byteLength")).value, QStringLiteral("2097152"));

    host.memoryLimitMb = 0;
    const ScriptRunResult unlimited = host.run(QStringLiteral("new ArrayBuffer(16 * 1024 * 1024).byteLength"));
    EXPECT_TRUE(unlimited.ok) << unlimited.error.toStdString();
    EXPECT_EQ(unlimited.value, QStringLiteral("16777216"));
}

// Memory taken a little at a time, by script code that asks no guard, is
// seen by the watchdog, which stops the run long before its time limit.
TEST_F(ScriptLimitsTest, MemoryTakenInSmallPiecesStopsTheRunToo)
{
    host.timeLimitMs = 60000;
    host.memoryLimitMb = 48;
    QElapsedTimer clock;
    clock.start();
    // Each piece is 256 KB, so about 192 of them reach 48 MB and no single request comes near the
    // limit. The global kept holds on to them, so collecting garbage cannot help, and fill writes
    // to the memory so that it is really in use.
    const ScriptRunResult result
        = host.run(QStringLiteral("var kept = []; for (;;) kept.push(new Uint8Array(256 * 1024).fill(1));"));
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(result.stop, ScriptStop::memoryLimit);
    EXPECT_EQ(result.error, QStringLiteral("The script was stopped: it needed more memory than its limit of 48 MB."));
    // The array outlives the stopped run as a global. It has to be let go first, or the collection
    // would find the pieces still in use.
    host.run(QStringLiteral("kept = null;"));
    host.engine->collectGarbage();
}

} // namespace
