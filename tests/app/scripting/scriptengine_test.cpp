/*
 * Feeds short scripts to a ScriptEngine through run and compares what comes back: the ok flag, the
 * value and the error as text, and the collected console output. Several tests run a second script
 * on the same engine, to show that it still works after a stop or after an object was freed.
 * Globals last between such runs, while the console text starts afresh. exposeObject binds a
 * ScriptTarget to a global name; the test keeps ownership, so the object may die before the
 * scripts that hold its members.
 */
#include "app/scripting/scriptengine.h"

#include "scripting/scripttarget.h"
#include "support/appfixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

using iw::app::scripting::exposeObject;
using iw::app::scripting::ScriptEngine;
using iw::app::scripting::ScriptRunResult;
using iw::test::ScriptTarget;

class ScriptEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { iw::test::ensureApplication(); }
    // googletest builds a new fixture for every TEST_F, so limits and globals set in one test do
    // not reach the next.
    ScriptEngine host;
};

struct RunCase
{
    const char *name;
    const char *source;
    bool ok;
    const char *value;
    const char *error;
    const char *output;
};

TEST_F(ScriptEngineTest, RunGivesCompletionValueErrorAndConsoleOutput)
{
    // The rows share one engine, so a var from one row is still there in the next. A completion
    // value of undefined is expected as empty text, as after a declaration or a console call.
    // console.log joins its arguments with spaces, objects and arrays as JSON and strings bare;
    // the cyclic o, which JSON cannot take, appears as String gives it.
    const RunCase cases[] = {
        { "arithmetic", "1 + 1", true, "2", "", "" },
        { "declaration", "var unused = 3;", true, "", "", "" },
        { "function without result", "function f() {} f();", true, "", "", "" },
        { "thrown error", "throw new Error('x');", false, "", "Error: x (line 1)", "" },
        { "error on a later line", "var a = 1;\nnull.b;", false, "", "", "" },
        { "two lines, no trailing line feed", "console.log('a'); console.log('b');", true, "", "", "a\nb" },
        { "formatting of values", "console.log(null, undefined, {k: 1}, [1, 'z'], 's')", true, "", "",
            "null undefined {\"k\":1} [1,\"z\"] s" },
        { "cyclic object falls back to String", "var o = {}; o.self = o; console.log(o)", true, "", "",
            "[object Object]" },
        { "info and debug have no prefix", "console.info('i'); console.debug('d')", true, "", "", "i\nd" },
        { "warn and error prefixes", "console.warn('w'); console.error('e')", true, "", "", "[warn] w\n[error] e" },
        { "output kept on error", "console.log('before'); throw new TypeError('t');", false, "",
            "TypeError: t (line 1)", "before" },
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptRunResult result = host.run(QString::fromUtf8(c.source));
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.value, QString::fromUtf8(c.value));
        // Tests the first character of the text. A failing row with an empty error leaves the
        // wording to the engine and compares just the line suffix.
        if (c.ok || *c.error) {
            EXPECT_EQ(result.error, QString::fromUtf8(c.error));
        } else {
            EXPECT_TRUE(result.error.endsWith(QStringLiteral("(line 2)"))) << result.error.toStdString();
        }
        EXPECT_EQ(result.output, QString::fromUtf8(c.output));
    }
}

TEST_F(ScriptEngineTest, OutputIsCutAtTheLimitWithOneNote)
{
    // 10-character lines ("123456789" plus a line feed): the limit falls on a line boundary
    // after 100000 lines, and a 7-character line puts the cut inside a line.
    // The cut is under test, not the watchdog: a loaded machine must not trip it.
    host.timeLimitMs = 120000;
    const ScriptRunResult even = host.run(QStringLiteral("for (var i = 0; i < 150000; ++i) console.log('123456789');"));
    ASSERT_TRUE(even.ok);
    const QString note = QStringLiteral("[output truncated at 1000000 characters]");
    // 1000000 characters kept, one line feed and the 40 characters of the note make 1000041. The
    // kept text already ends in a line feed here, so the note follows an empty line.
    EXPECT_EQ(even.output.size(), 1000000 + 1 + note.size());
    EXPECT_TRUE(even.output.endsWith(QLatin1Char('\n') + note));
    EXPECT_EQ(even.output.count(note), 1);

    const ScriptRunResult cut = host.run(QStringLiteral("for (var i = 0; i < 200000; ++i) console.log('abcdef');"));
    ASSERT_TRUE(cut.ok);
    // 142857 whole lines take 999999 characters; the last character is the start of the next line.
    EXPECT_EQ(cut.output.left(1000000).right(2), QStringLiteral("\na"));
    EXPECT_EQ(cut.output.mid(1000000), QLatin1Char('\n') + note);
}

TEST_F(ScriptEngineTest, TimeLimitStopsALoopAndTheNextRunWorks)
{
    host.timeLimitMs = 200;
    const ScriptRunResult stopped = host.run(QStringLiteral("console.log('started'); for (;;) {}"));
    EXPECT_FALSE(stopped.ok);
    EXPECT_FALSE(stopped.error.isEmpty());
    EXPECT_EQ(stopped.output, QStringLiteral("started"));

    // An interrupt that stayed set would stop this run too, and a buffer that was not emptied
    // would put "started" before "again".
    const ScriptRunResult next = host.run(QStringLiteral("console.log('again'); 6 * 7"));
    EXPECT_TRUE(next.ok) << next.error.toStdString();
    EXPECT_EQ(next.value, QStringLiteral("42"));
    EXPECT_EQ(next.output, QStringLiteral("again"));
}

// Turning the outcome into text runs the script's own code (toString,
// valueOf, getters): each must end within the time limit too, or a script
// hangs the calling thread for good after its watchdog has gone.
TEST_F(ScriptEngineTest, ReadingTheOutcomeStaysWithinTheTimeLimit)
{
    host.timeLimitMs = 300;
    struct ReadCase
    {
        const char *name;
        const char *source;
    };
    // Each script itself ends at once; the loop begins when its outcome is turned into text.
    // Object.create(null) has no toString, so the conversion falls through to valueOf. Message,
    // name and line number of an error are separate reads, hence a row for each. In the last row
    // the value 1 reads at once, and the loop sits in the object that replaced the console buffer.
    const ReadCase cases[] = {
        { "a result whose toString loops", "({ toString: function () { for (;;) {} } })" },
        { "a result whose valueOf loops", "var o = Object.create(null); o.valueOf = function () { for (;;) {} }; o" },
        { "a result whose toString getter loops", "({ get toString() { for (;;) {} } })" },
        { "an error whose message getter loops",
            "var e = new Error('x'); Object.defineProperty(e, 'message', { get: function () { for (;;) {} } }); "
            "throw e;" },
        { "an error whose name getter loops",
            "var e = new TypeError('x'); Object.defineProperty(e, 'name', { get: function () { for (;;) {} } }); "
            "throw e;" },
        { "an error whose line number loops",
            "var e = new Error('x'); Object.defineProperty(e, 'lineNumber', { get: function () { for (;;) {} } }); "
            "throw e;" },
        { "a console buffer whose toString loops",
            "console.log('before'); __iwConsoleBuffer = { toString: function () { for (;;) {} } }; 1" },
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptRunResult result = host.run(QString::fromLatin1(c.source));
        // A script that finished still counts as failed when its outcome cannot be read, and no
        // value is passed on, not even the 1 of the last row.
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.value, QString());
        EXPECT_EQ(
            result.error, QStringLiteral("The script's result could not be read within the time limit of 300 ms."));
        EXPECT_EQ(result.errorMessage, result.error);

        const ScriptRunResult next = host.run(QStringLiteral("6 * 7"));
        EXPECT_TRUE(next.ok) << next.error.toStdString();
        EXPECT_EQ(next.value, QStringLiteral("42"));
    }
}

// A method or signal kept by a script after the application replaced the
// object (as the console does with world on every rebinding) must not reach
// the freed object: using it ends in a script error.
TEST_F(ScriptEngineTest, MembersKeptPastTheirObjectEndInAScriptError)
{
    struct KeptCase
    {
        const char *name;
        const char *keep;
        const char *use;
    };
    // The second row passes the new, living object as this and must fail as well: a method stays
    // tied to the object it was read from. bind and the property descriptor are further ways to
    // the same function, so guarding direct calls alone would not do.
    const KeptCase cases[] = {
        { "a method", "var kept = target.greet;", "kept('you')" },
        { "a method called with the new object", "var kept = target.greet;", "kept.call(target, 'you')" },
        { "a bound method", "var kept = target.greet.bind(target);", "kept('you')" },
        { "a method taken by its descriptor", "var kept = Object.getOwnPropertyDescriptor(target, 'greet').value;",
            "kept('you')" },
        { "a signal connected later", "var kept = target.poked;", "kept.connect(function () {})" },
    };
    for (const KeptCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto first = std::make_unique<ScriptTarget>();
        exposeObject(host, QStringLiteral("target"), first.get());
        ASSERT_TRUE(host.run(QString::fromLatin1(c.keep)).ok);
        // Freed before the name is bound again, so for a moment the global itself refers to a dead
        // object, and exposeObject has to cope with that.
        first.reset();
        ScriptTarget second;
        exposeObject(host, QStringLiteral("target"), &second);
        host.engine->collectGarbage();

        const ScriptRunResult used = host.run(QString::fromLatin1(c.use));
        EXPECT_FALSE(used.ok);
        EXPECT_TRUE(used.error.startsWith(QStringLiteral("TypeError: This method belongs to an earlier target")))
            << used.error.toStdString();
        EXPECT_EQ(host.run(QStringLiteral("target.greet('again')")).value, QStringLiteral("hello again"));
    }
}

TEST_F(ScriptEngineTest, ZeroLimitRunsWithoutWatchdogAndLeftOverInterruptIsCleared)
{
    host.timeLimitMs = 0;
    // An interrupt left over from an earlier run must not stop the next one.
    host.engine->setInterrupted(true);
    // The sum is 99999 * 100000 / 2 = 4999950000, more than 32 bits hold, and it must come back in
    // plain digits.
    const ScriptRunResult result = host.run(QStringLiteral("var n = 0; for (var i = 0; i < 100000; ++i) n += i; n"));
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.value, QStringLiteral("4999950000"));
}

TEST_F(ScriptEngineTest, GlobalsLastBetweenRunsButTheBufferIsReset)
{
    EXPECT_TRUE(host.run(QStringLiteral("var kept = 'yes'; console.log('first');")).ok);
    const ScriptRunResult second = host.run(QStringLiteral("kept"));
    EXPECT_EQ(second.value, QStringLiteral("yes"));
    EXPECT_TRUE(second.output.isEmpty());
    // The buffer is an ordinary global a script may overwrite.
    EXPECT_EQ(host.run(QStringLiteral("__iwConsoleBuffer = 'mine\\n\\n';")).output, QStringLiteral("mine"));
}

TEST_F(ScriptEngineTest, ExposedObjectShowsItsOwnMembersOnly)
{
    ScriptTarget target;
    exposeObject(host, QStringLiteral("target"), &target);
    EXPECT_EQ(host.run(QStringLiteral("target.greet('you')")).value, QStringLiteral("hello you"));
    EXPECT_TRUE(host.run(QStringLiteral("target.count = 5;")).ok);
    EXPECT_EQ(target.count(), 5);
    int pokes = 0;
    QObject::connect(&target, &ScriptTarget::poked, [&pokes] { ++pokes; });
    EXPECT_TRUE(host.run(QStringLiteral("var seen = 0; target.poked.connect(function () { ++seen; }); seen")).ok);
    // The emit calls both receivers directly: the lambda counts in pokes, the script function in
    // the global seen. The latter executes outside any run, and the next run reads its count.
    Q_EMIT target.poked();
    EXPECT_EQ(pokes, 1);
    EXPECT_EQ(host.run(QStringLiteral("seen")).value, QStringLiteral("1"));

    // Freeing the object from a script would leave the application with a dangling pointer.
    for (const char *call : { "target.deleteLater()", "target.destroy()", "target.destroyed.connect(function(){})" }) {
        SCOPED_TRACE(call);
        const ScriptRunResult result = host.run(QString::fromLatin1(call));
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.startsWith(QStringLiteral("TypeError"))) << result.error.toStdString();
    }
    // deleteLater merely posts an event. Delivering such events here would free target if the call
    // had got through, and the greeting below would then reach a dead object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.run(QStringLiteral("target.greet('again')")).value, QStringLiteral("hello again"));
}

TEST_F(ScriptEngineTest, ExposeIgnoresNullAndEmptyNamesAndReplacesEarlierGlobals)
{
    ScriptTarget first;
    ScriptTarget second;
    first.setCount(1);
    second.setCount(2);
    // A null object must leave the name undefined. typeof is used because it gives "undefined" for
    // an undeclared name, where a plain read would throw.
    exposeObject(host, QStringLiteral("target"), nullptr);
    exposeObject(host, QString(), &first);
    EXPECT_EQ(host.run(QStringLiteral("typeof target")).value, QStringLiteral("undefined"));
    exposeObject(host, QStringLiteral("target"), &first);
    exposeObject(host, QStringLiteral("target"), &second);
    EXPECT_EQ(host.run(QStringLiteral("target.count")).value, QStringLiteral("2"));
    // The engine leaves the objects to the application even after collecting garbage.
    host.engine->collectGarbage();
    // first lost its global when second took the name, so the collection could have deleted it if
    // the engine owned it.
    EXPECT_EQ(first.count(), 1);
}

} // namespace
