/*
 * Drives a script console panel directly, without a main window: the tests set the editor's text,
 * run it, and compare what that added to the output, the undo stack and the commands menu. The
 * fixture holds one project and one panel bound to it, so runs within a test share the engine, the
 * output text and the undo stack, and later checks build on what earlier runs left. Answers to
 * dialogs are set up before the call that opens the dialog. The whole suite is compiled only when
 * IW_TEST_HAVE_SCRIPTING is defined.
 */
#ifdef IW_TEST_HAVE_SCRIPTING

#include "desktop/scripting/scriptconsolepanel.h"

#include "app/scripting/scriptengine.h"
#include "core/entity/entity.h"
#include "core/undo/undostack.h"
#include "support/inputanswers.h"
#include "support/manuscriptproject.h"
#include "support/memorysettings.h"
#include "support/modalanswers.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace iw::desktop::scripting {
namespace {

class ScriptConsoleTest : public ::testing::Test
{
protected:
    ScriptConsoleTest() { panel.setWorkspace(manuscript.workspace.get()); }
    // Done in the destructor so that it also happens when a failed ASSERT leaves the test early,
    // with an answer still unused.
    ~ScriptConsoleTest() override { test::stopModalAnswers(); }

    // Runs the script through the editor's Ctrl+Return and returns what the
    // run appended to the output.
    QString run(const QString &script)
    {
        const QString before = panel.output()->toPlainText();
        panel.editor()->setPlainText(script);
        panel.run();
        const QString after = panel.output()->toPlainText();
        // The output grows from run to run, so the earlier text is cut off by its length. Trimming
        // drops the line break between runs: "3" followed by "3\n(ok)" gives "(ok)", and a run
        // that appends nothing gives an empty string.
        return after.mid(before.size()).trimmed();
    }

    // Declared before the panel so that it is destroyed after it: the panel was given a raw
    // pointer to this project's workspace.
    test::ManuscriptProject manuscript;
    ScriptConsolePanel panel;
};

TEST_F(ScriptConsoleTest, RunsShowOutputValueOrErrorWithItsLine)
{
    struct Case
    {
        const char *name;
        const char *script;
        const char *starts; // null: nothing appended and no signal
        const char *ends;
    };
    const Case cases[] = {
        { "blank", " \n\t\n", nullptr, nullptr },
        { "two log lines", "console.log('a'); console.log('b');", "a\nb\n(ok)", "a\nb\n(ok)" },
        { "value", "1 + 2", "3", "3" },
        { "warning", "console.warn('careful'); 'done'", "[warn] careful\ndone", "[warn] careful\ndone" },
        { "syntax error", "var x = 1;\nvar = ;", "Error: SyntaxError: ", "(line 2)" },
        { "thrown error", "\n\nthrow new TypeError('bad input')", "Error: TypeError: bad input", "(line 3)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy mutated(&panel, &ScriptConsolePanel::worldMutated);
        const QString shown = run(QString::fromUtf8(c.script));
        if (!c.starts) {
            EXPECT_EQ(shown, QString());
            EXPECT_EQ(mutated.count(), 0);
            continue;
        }
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.starts))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.ends))) << shown.toStdString();
        // Start and end could both match with extra lines between them; equal line break counts
        // rule that out. The two logs need 2 breaks, an error needs 0 and so stays on one line.
        EXPECT_EQ(shown.count(u'\n'), QByteArray(c.starts).count('\n')) << shown.toStdString();
        // The signal comes once per run that had something to execute, even when the script failed
        // or, like "1 + 2", changed nothing.
        EXPECT_EQ(mutated.count(), 1);
    }
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
}

// The engine is made by the first run, not with the console, and sees the
// workspace given before it existed; a later workspace replaces it.
TEST_F(ScriptConsoleTest, EngineMadeOnFirstRunReachesTheBoundWorkspace)
{
    EXPECT_FALSE(panel.hasEngine());
    EXPECT_EQ(panel.commandsMenu()->actions().size(), 1);
    EXPECT_EQ(run(QStringLiteral("typeof world + ' ' + typeof app")), QStringLiteral("object object"));
    EXPECT_TRUE(panel.hasEngine());

    test::ManuscriptProject other;
    panel.setWorkspace(other.workspace.get());
    // The engine already exists here, so this shows that a change of workspace reaches it and not
    // just an engine still to be made.
    run(QStringLiteral("world.createEntity('Ann')"));
    EXPECT_EQ(other.stack().undoCount(), 1);
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
}

// A script that never ends is stopped by the engine's time limit; the run
// reports it, the window's event loop runs again at once, and what the
// script changed before stays as one undoable step.
TEST_F(ScriptConsoleTest, EndlessScriptIsStoppedAndItsChangesUndoInOneStep)
{
    // Shortened before the run so the endless loop costs the test 0.3 s, the figure the message
    // repeats.
    panel.engine().timeLimitMs = 300;
    const QString before = manuscript.files();
    QElapsedTimer clock;
    clock.start();
    const QString shown = run(QStringLiteral("world.createEntity('Ann'); world.createEntity('Bo');\nwhile (true) {}"));
    EXPECT_LT(clock.elapsed(), 5000);
    // Said once, with the limit, and not dressed as an error of the script.
    EXPECT_EQ(shown, QStringLiteral("The script was stopped after its time limit of 0.3 s."));
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("Run script"));
    // A macro left open by the interrupted script would swallow the steps that follow it.
    EXPECT_FALSE(manuscript.stack().isMacroOpen());
    bool ticked = false;
    // A zero timer fires only once control is back in the event loop, which qWait then spins.
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    QTest::qWait(20);
    EXPECT_TRUE(ticked);

    // The same engine must still work after being stopped. It finds the two entities made before
    // the loop, and its two field changes form one more step.
    const QString created = run(QStringLiteral("var ids = world.entityIds();\nfor (var i = 0; i < ids.length; i++)\n"
                                               "  world.setField(ids[i], 'Status', 'Draft');\nids.length"));
    EXPECT_EQ(created, QStringLiteral("2"));
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
    // The first undo takes back the Status fields, the second the two entities, which returns the
    // project's files to their starting text.
    manuscript.stack().undo();
    manuscript.stack().undo();
    EXPECT_EQ(manuscript.files(), before);

    // A run that changes nothing leaves no step.
    run(QStringLiteral("world.entityIds().length"));
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
}

TEST_F(ScriptConsoleTest, CommandsARunRegistersAppearAndRunAsOneStep)
{
    QList<QAction *> actions = panel.commandsMenu()->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_FALSE(actions.front()->isEnabled());
    EXPECT_EQ(actions.front()->text(),
        QStringLiteral("No commands yet — a script can add one with app.registerCommand(name, fn)"));

    run(QStringLiteral("app.registerCommand('Two', function () { world.createEntity('A'); world.createEntity('B'); });"
                       "app.registerCommand('Fail', function () { throw new Error('nope'); });"));
    // Fetched again because the run changed the menu: the placeholder is gone and the list taken
    // earlier no longer describes it.
    actions = panel.commandsMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Two"));
    // The command creates two entities but must leave a single step, labelled differently from a
    // plain run.
    actions.at(0)->trigger();
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("Run script command"));
    EXPECT_TRUE(panel.output()->toPlainText().endsWith(QStringLiteral("Ran command: Two")));
    actions.at(1)->trigger();
    EXPECT_TRUE(panel.output()->toPlainText().endsWith(QStringLiteral("Command 'Fail' failed: Error: nope"))
        || panel.output()->toPlainText().contains(QStringLiteral("Command 'Fail' failed: ")))
        << panel.output()->toPlainText().toStdString();
}

TEST_F(ScriptConsoleTest, MacrosAreKeptInTheSettings)
{
    test::MemorySettings settings;
    panel.setSettings(&settings);
    ASSERT_EQ(panel.macros().size(), 3u);
    EXPECT_EQ(panel.macroCombo()->currentText(), QStringLiteral("Set a field on every entity"));

    panel.editor()->setPlainText(QStringLiteral("1"));
    // The spaces around the name are dropped before it is stored, so the combo shows "Mine".
    test::answerTextInput(QStringLiteral("  Mine  "));
    panel.saveMacroAs();
    ASSERT_EQ(panel.macros().size(), 4u);
    EXPECT_EQ(panel.macroCombo()->currentText(), QStringLiteral("Mine"));
    panel.editor()->setPlainText(QStringLiteral("2"));
    // An existing name overwrites that macro's script, so the count stays at 4.
    test::answerTextInput(QStringLiteral("Mine"));
    panel.saveMacroAs();
    EXPECT_EQ(panel.macros().size(), 4u);
    EXPECT_EQ(panel.macros().back().script, QStringLiteral("2"));
    // Names are compared with case: "mine" is a fifth macro beside "Mine".
    test::answerTextInput(QStringLiteral("mine"));
    panel.saveMacroAs();
    EXPECT_EQ(panel.macros().size(), 5u);
    EXPECT_TRUE(settings.values.count(QStringLiteral("scripts/macros")));

    // Deleting the last selects the new last one; deleting all brings back the built-ins.
    while (!panel.macros().empty()) {
        const int last = int(panel.macros().size()) - 1;
        // Deleting acts on the macro selected in the combo. With 5 macros, index 4 is deleted and
        // index 3 must be current afterwards.
        panel.macroCombo()->setCurrentIndex(last);
        test::answerMessageBox(QMessageBox::Yes);
        panel.deleteMacro();
        if (!panel.macros().empty()) {
            EXPECT_EQ(panel.macroCombo()->currentIndex(), last - 1);
        }
    }
    // Deleting the last macro removes the key altogether, and a console that finds no key starts
    // with the three built-ins.
    EXPECT_FALSE(settings.values.count(QStringLiteral("scripts/macros")));
    ScriptConsolePanel again;
    again.setSettings(&settings);
    EXPECT_EQ(again.macros().size(), 3u);
}

} // namespace
} // namespace iw::desktop::scripting

#endif
