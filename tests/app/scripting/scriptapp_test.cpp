/*
 * Tests how scripts register commands through the app object and how those commands are run from
 * C++. Scripts reach ScriptApp by the name app inside a ScriptEngine, and runCommand later calls
 * the stored function and returns an error text, empty on success. The tests also cover the time
 * limit, which has to stop endless commands and leave the engine usable.
 */
#include "app/scripting/scriptapp.h"
#include "app/scripting/scriptengine.h"

#include "support/appfixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

namespace {

using iw::app::scripting::exposeObject;
using iw::app::scripting::ScriptApp;
using iw::app::scripting::ScriptEngine;

// Joins an engine and an app object and counts change signals. GoogleTest creates a new fixture
// for each test, so commands and script globals do not carry over between tests.
class ScriptAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iw::test::ensureApplication();
        exposeObject(host, QStringLiteral("app"), &app);
        QObject::connect(&app, &ScriptApp::commandsChanged, [this] { ++changes; });
    }
    // Runs a script that is expected to succeed and returns its value as text. A failure is
    // recorded but does not end the test, since ASSERT cannot be used in a function that returns a
    // value.
    QString runOk(const char *source)
    {
        const auto result = host.run(QString::fromUtf8(source));
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        return result.value;
    }
    // Must stay above app, which takes its address; members are destroyed in reverse order, so app
    // goes first.
    ScriptEngine host;
    ScriptApp app { &host };
    int changes = 0;
};

TEST_F(ScriptAppTest, RegistrationKeepsOrderAndReplacesOnlyTheFunction)
{
    // The array is a script global, so it survives between runs and records which functions were
    // really called.
    runOk("var said = [];"
          "app.registerCommand('B', function () { said.push('old B'); });"
          "app.registerCommand('A', function () { said.push('A'); });"
          "app.registerCommand('b', function () { said.push('small b'); });"
          "app.registerCommand('B', function () { said.push('new B'); });");
    // B keeps its first place although its function was replaced, and b is a separate command
    // because names are case-sensitive. The replacement signals a change too, hence four.
    EXPECT_EQ(app.commandNames(), (QStringList { "B", "A", "b" }));
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(app.runCommand(QStringLiteral("B")), QString());
    EXPECT_EQ(app.runCommand(QStringLiteral("b")), QString());
    EXPECT_EQ(runOk("said.join()"), QStringLiteral("new B,small b"));
}

TEST_F(ScriptAppTest, InvalidRegistrationsChangeNothing)
{
    // An empty name, or a second argument that cannot be called. Source text in a string does not
    // count as a function.
    const char *refused[] = {
        "app.registerCommand('', function () {})",
        "app.registerCommand('n', 3)",
        "app.registerCommand('s', 'function () {}')",
        "app.registerCommand('u', undefined)",
        "app.registerCommand('o', {})",
    };
    for (const char *source : refused) {
        SCOPED_TRACE(source);
        // Refusal is silent for the script: the call must not throw, or runOk would report it.
        runOk(source);
    }
    EXPECT_TRUE(app.commandNames().isEmpty());
    EXPECT_EQ(changes, 0);
}

TEST_F(ScriptAppTest, RunReportsTheErrorMessageAloneAndIgnoresResults)
{
    runOk("app.registerCommand('boom', function () { throw new Error('boom'); });"
          "app.registerCommand('fine', function () { console.log('ran'); return 'ignored'; });");
    // The bare message is expected, without the "Error: " prefix that converting the error to a
    // string would add.
    EXPECT_EQ(app.runCommand(QStringLiteral("boom")), QStringLiteral("boom"));
    QString output;
    EXPECT_EQ(app.runCommand(QStringLiteral("fine"), &output), QString());
    EXPECT_EQ(output, QStringLiteral("ran"));
    // An unknown name returns an empty string as well, so the result does not tell it apart from
    // success.
    EXPECT_EQ(app.runCommand(QStringLiteral("missing")), QString());
}

TEST_F(ScriptAppTest, CommandThatNeverReturnsIsStoppedByTheTimeLimit)
{
    // Kept short, because the test really waits for the limit to expire.
    host.timeLimitMs = 200;
    runOk("app.registerCommand('spin', function () { console.log('spinning'); for (;;) {} });");
    QString output;
    EXPECT_FALSE(app.runCommand(QStringLiteral("spin"), &output).isEmpty());
    // Output logged before the interruption is still delivered.
    EXPECT_EQ(output, QStringLiteral("spinning"));
    // The interruption must not linger in the engine, or this next script would fail.
    EXPECT_EQ(runOk("1 + 2"), QStringLiteral("3"));
}

// What a command ends with is read under the time limit as well: its error's
// message and its result are script code that may never return.
TEST_F(ScriptAppTest, CommandOutcomeIsReadWithinTheTimeLimit)
{
    host.timeLimitMs = 300;
    struct OutcomeCase
    {
        const char *name;
        const char *function;
    };
    const OutcomeCase cases[] = {
        { "an error whose message getter loops",
            "function () { var e = new Error('x'); Object.defineProperty(e, 'message', { get: function () { for (;;) "
            "{} } }); throw e; }" },
        { "a result whose toString loops", "function () { return { toString: function () { for (;;) {} } }; }" },
    };
    for (const OutcomeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the name slow, so the second registration replaces the first function.
        runOk(QStringLiteral("app.registerCommand('slow', %1);")
                  .arg(QString::fromLatin1(c.function))
                  .toUtf8()
                  .constData());
        // The number in the message is the limit set above. In the second case the result is read
        // even though a command's result is otherwise ignored.
        EXPECT_EQ(app.runCommand(QStringLiteral("slow")),
            QStringLiteral("The script's result could not be read within the time limit of 300 ms."));
        EXPECT_EQ(runOk("1 + 2"), QStringLiteral("3"));
    }
}

TEST_F(ScriptAppTest, ScriptCannotFreeTheAppObject)
{
    // The app object is a member of the fixture, so deleting it from a script would free memory
    // that the engine does not own.
    EXPECT_FALSE(host.run(QStringLiteral("app.deleteLater()")).ok);
    // Deferred deletions normally wait for an event loop. Delivering them here makes a deletion
    // that got through take effect before the object is used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    runOk("app.registerCommand('still', function () {})");
    EXPECT_EQ(app.commandNames(), QStringList { "still" });
}

} // namespace
