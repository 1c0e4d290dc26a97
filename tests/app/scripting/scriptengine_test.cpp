#include "app/scripting/scriptengine.h"

#include "scripting/scripttarget.h"
#include "support/appfixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

namespace {

using iw::app::scripting::exposeObject;
using iw::app::scripting::ScriptEngine;
using iw::app::scripting::ScriptRunResult;
using iw::test::ScriptTarget;

class ScriptEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { iw::test::ensureApplication(); }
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

    const ScriptRunResult next = host.run(QStringLiteral("console.log('again'); 6 * 7"));
    EXPECT_TRUE(next.ok) << next.error.toStdString();
    EXPECT_EQ(next.value, QStringLiteral("42"));
    EXPECT_EQ(next.output, QStringLiteral("again"));
}

TEST_F(ScriptEngineTest, ZeroLimitRunsWithoutWatchdogAndLeftOverInterruptIsCleared)
{
    host.timeLimitMs = 0;
    // An interrupt left over from an earlier run must not stop the next one.
    host.engine->setInterrupted(true);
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.run(QStringLiteral("target.greet('again')")).value, QStringLiteral("hello again"));
}

TEST_F(ScriptEngineTest, ExposeIgnoresNullAndEmptyNamesAndReplacesEarlierGlobals)
{
    ScriptTarget first;
    ScriptTarget second;
    first.setCount(1);
    second.setCount(2);
    exposeObject(host, QStringLiteral("target"), nullptr);
    exposeObject(host, QString(), &first);
    EXPECT_EQ(host.run(QStringLiteral("typeof target")).value, QStringLiteral("undefined"));
    exposeObject(host, QStringLiteral("target"), &first);
    exposeObject(host, QStringLiteral("target"), &second);
    EXPECT_EQ(host.run(QStringLiteral("target.count")).value, QStringLiteral("2"));
    // The engine leaves the objects to the application even after collecting garbage.
    host.engine->collectGarbage();
    EXPECT_EQ(first.count(), 1);
}

} // namespace
