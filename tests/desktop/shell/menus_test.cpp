/*
 * Checks the window's menus, toolbars and keys by working real windows: an entry is found by its
 * shown text or its command id, set off by menu, key or button, and its effect read from the undo
 * stack, the docks, the trees or the settings. The command id ties things together, since the menu
 * entry, the toolbar button and the shortcut registry all lead to one QAction, and setCommand
 * changes what it runs. Settings that a window should start with are written before it is made.
 * Tests that press keys first wait until the window is active. Texts are compared with their &
 * marks, so a reworded entry needs a change here too.
 */
#include "desktop/shell/distractionfreemodule.h"
#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/menutable.h"
#include "desktop/shell/shortcutregistry.h"
#include "desktop/shell/toolbarregistry.h"

#include "app/document/documenttreemodel.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/objectcommands.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include "support/windowfixture.h"

#include <QtCore/QHash>
#include <QtCore/QSettings>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <DockManager.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using iw::desktop::shell::MainWindow;

// An undo step that changes nothing. Pushed on the stack it still makes the project undoable and
// unsaved, which is all these tests need, and its text is the name that Undo and Redo show after
// their own.
class MenuNoteCommand : public iw::core::undo::Command
{
public:
    void redo() override { }
    void undo() override { }
    QString text() const override { return QStringLiteral("Note"); }
};

class MenusTest : public iw::test::WindowTest
{
protected:
    // Finds a menu of the menu bar by its exact title, the & included, or gives null. entry()
    // accepts that null, so the two calls can be nested and a missing menu shows up as a missing
    // entry.
    static QMenu *menu(const QMainWindow &window, const QString &title)
    {
        for (QAction *action : window.menuBar()->actions()) {
            if (action->text() == title)
                return action->menu();
        }
        return nullptr;
    }
    // Takes an exact match first and only then a text that goes on after a space. With a step
    // named “Note” waiting, “&Undo” is found as “&Undo Note” in the second pass. The exact pass
    // comes first so that a longer entry higher up cannot win over the one that was really named.
    static QAction *entry(QMenu *menu, const QString &text)
    {
        if (!menu)
            return nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        // Undo and Redo carry the name of the step they take back.
        for (QAction *action : menu->actions()) {
            if (action->text().startsWith(text + u' '))
                return action;
        }
        return nullptr;
    }
    // A separator has no text and comes out as an empty string, so an expected list can hold its
    // place with QString().
    static QStringList titles(const QList<QAction *> &actions)
    {
        QStringList texts;
        for (const QAction *action : actions)
            texts << action->text();
        return texts;
    }
};

TEST_F(MenusTest, TheMenuBarHoldsTheMenusInOrderAndEveryRebindableCommand)
{
    MainWindow window;
    EXPECT_EQ(titles(window.menuBar()->actions()),
        QStringList({ QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
            QStringLiteral("&Documents"), QStringLiteral("&Codex"), QStringLiteral("F&ormat"),
            QStringLiteral("&Timeline"), QStringLiteral("&AI"), QStringLiteral("&Windows"), QStringLiteral("&Help") }));

    const auto commands = window.shortcutRegistry()->commands();
    QStringList ids;
    for (const auto &command : commands) {
        ids << command.id;
        EXPECT_FALSE(command.customised) << command.id.toStdString();
    }
    // The lists are compared in order, so a new rebindable command needs its id here at the place
    // where the registry lists it.
    EXPECT_EQ(ids,
        QStringList({ QStringLiteral("note.todaysNote"), QStringLiteral("doc.moveUp"), QStringLiteral("doc.moveDown"),
            QStringLiteral("doc.promote"), QStringLiteral("doc.demote"), QStringLiteral("file.open"),
            QStringLiteral("file.quickOpen"), QStringLiteral("file.save"), QStringLiteral("file.saveAs"),
            QStringLiteral("file.exit"), QStringLiteral("edit.undo"), QStringLiteral("edit.redo"),
            QStringLiteral("edit.find"), QStringLiteral("edit.replace"), QStringLiteral("edit.findInProject"),
            QStringLiteral("nav.nextMention"), QStringLiteral("nav.previousMention"),
            QStringLiteral("edit.preferences") }));
    EXPECT_EQ(window.shortcutRegistry()->find(QStringLiteral("file.quickOpen"))->defaultShortcut,
        QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(entry(menu(window, QStringLiteral("&Edit")), QStringLiteral("&Undo"))->shortcut(),
        QKeySequence(QKeySequence::Undo));
    // Keys a platform leaves empty get the usual ones; no two entries share
    // a key, which would leave both doing nothing.
    const struct
    {
        const char *id;
        QKeySequence keys;
    } usual[] = {
        { "file.saveAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) },
        { "edit.replace", QKeySequence(Qt::CTRL | Qt::Key_H) },
        { "file.exit", QKeySequence(Qt::CTRL | Qt::Key_Q) },
    };
    // Which keys these entries get depends on the platform, so the loop asks only that they have
    // some.
    for (const auto &row : usual) {
        const QKeySequence platform = window.commandAction(QString::fromLatin1(row.id))->shortcut();
        EXPECT_FALSE(platform.isEmpty()) << row.id;
    }
    // Where Qt knows no standard key for Save As, the entry has to carry the one in the first row,
    // Ctrl+Shift+S. On other platforms the standard key stands and nothing is compared.
    if (QKeySequence(QKeySequence::SaveAs).isEmpty()) {
        EXPECT_EQ(window.commandAction(QStringLiteral("file.saveAs"))->shortcut(), usual[0].keys);
    }
    QHash<QKeySequence, QString> taken;
    for (const auto &command : commands) {
        // Commands without a key are passed over: two empty sequences are equal and would be
        // reported as a clash.
        if (command.shortcut.isEmpty())
            continue;
        EXPECT_FALSE(taken.contains(command.shortcut))
            << command.id.toStdString() << " and " << taken.value(command.shortcut).toStdString();
        taken.insert(command.shortcut, command.id);
    }
}

TEST_F(MenusTest, AStoredRebindingReachesTheMenuActionAndCanBeChangedAgain)
{
    // The key is stored before the window is made, and the action then has it from the start,
    // without a call to the registry.
    QSettings().setValue(QStringLiteral("shortcuts/file.open"), QStringLiteral("Ctrl+Shift+O"));
    MainWindow window;
    QAction *open = entry(menu(window, QStringLiteral("&File")), QStringLiteral("&Open…"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    // The registry changes the action the menu already holds, so the pointer taken above stays the
    // right one to look at through both changes.
    window.shortcutRegistry()->setShortcut(QStringLiteral("file.open"), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::Key_F3));
    window.shortcutRegistry()->restoreDefault(QStringLiteral("file.open"));
    // Restoring goes back to the platform's own Open key, not to the Ctrl+Shift+O that was stored
    // before the window was made.
    EXPECT_EQ(open->shortcut(), QKeySequence(QKeySequence::Open));
}

TEST_F(MenusTest, UndoGoesToAFocusedTextFieldFirstAndElseToTheProject)
{
    enum class Focus { lineEdit, textEditWithHistory, textEditWithout, nothing };
    struct Case
    {
        const char *name;
        Focus focus;
        bool projectUndone;
    };
    // The two kinds of field differ: a line edit keeps the undo to itself even when it has nothing
    // to take back, while a text edit does so only with a history of its own and otherwise lets it
    // through to the project.
    const Case cases[] = {
        { "line edit, even with nothing to undo", Focus::lineEdit, false },
        { "text edit with its own history", Focus::textEditWithHistory, false },
        { "text edit with nothing to undo", Focus::textEditWithout, true },
        { "no text field", Focus::nothing, true },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        auto *line = new QLineEdit;
        auto *text = new QTextEdit;
        // Permanent, so the status bar's message does not hide them.
        window.statusBar()->addPermanentWidget(line);
        window.statusBar()->addPermanentWidget(text);
        window.show();
        // The application has a focus widget only while one of its windows is active. Without the
        // wait for activation, Undo could find no focused field and go to the project in all four
        // cases.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The typed letters give the text edit its history. In the case without history the same
        // widget is focused but left untouched, which is the only difference between the two.
        if (row.focus == Focus::textEditWithHistory) {
            text->setFocus();
            QTest::keyClicks(text, QStringLiteral("ink"));
        }
        // The project gets a step in all four cases, so when it is not undone the reason is the
        // focus and not an empty stack.
        window.workspace().undoStack().push(std::make_unique<MenuNoteCommand>());
        if (row.focus == Focus::lineEdit)
            line->setFocus();
        else if (row.focus == Focus::textEditWithHistory || row.focus == Focus::textEditWithout)
            text->setFocus();
        else
            window.documentsTree()->setFocus();
        QCoreApplication::processEvents();

        QMenu *edit = menu(window, QStringLiteral("&Edit"));
        entry(edit, QStringLiteral("&Undo"))->trigger();
        // Only one step was pushed, so an empty undo side means that the project took the undo. It
        // is then back in the state it started from, and the window's modified mark has to go with
        // it.
        EXPECT_EQ(!window.workspace().undoStack().canUndo(), row.projectUndone);
        EXPECT_EQ(window.isWindowModified(), !row.projectUndone);
        if (row.focus == Focus::textEditWithHistory) {
            // Whether the three letters go back together or one by one is left to QTextEdit. The
            // test asks only that something of them was taken back.
            EXPECT_NE(text->toPlainText(), QStringLiteral("ink"));
        }

        // Redo follows the same road back; with no text field focused the
        // key, as the writer presses it, reaches the project.
        if (row.focus == Focus::nothing)
            QTest::keySequence(&window, QKeySequence::Redo);
        else
            entry(edit, QStringLiteral("&Redo"))->trigger();
        // Holds in all four cases for two reasons: where the project was undone, the redo puts its
        // step back, and where a text field took both, the step never left the stack.
        EXPECT_TRUE(window.workspace().undoStack().canUndo());
    }
}

TEST_F(MenusTest, UndoAndRedoThroughTheMenuRefreshTheTreesAndKeepTheSelection)
{
    MainWindow window;
    const iw::core::foundation::ContentId welcome = window.currentDocument();
    ASSERT_FALSE(welcome.isNull());
    auto chapter = std::make_unique<iw::core::document::Document>(iw::core::foundation::ContentId::create(),
        iw::core::document::DocumentKind::prose, QStringLiteral("Chapter Two"));
    // The command becomes the owner of the chapter, and pushing it carries it out, which puts the
    // document into the project.
    window.workspace().undoStack().push(
        std::make_unique<iw::core::content::AddObjectCommand>(&window.workspace().project(), std::move(chapter)));
    // The step went straight onto the stack and not through a menu entry, so the panels are
    // brought up to date by hand before the rows are counted. The Undo and Redo entries below have
    // to do this themselves.
    window.catchUpPanels();
    ASSERT_EQ(window.documentModel()->rowCount(), 2);

    QMenu *edit = menu(window, QStringLiteral("&Edit"));
    entry(edit, QStringLiteral("&Undo"))->trigger();
    EXPECT_EQ(window.documentModel()->rowCount(), 1);
    // The tree has just lost a row and is refreshed. The current document must come through that
    // with the same id, neither cleared nor moved to another row.
    EXPECT_EQ(window.currentDocument(), welcome);
    entry(edit, QStringLiteral("&Redo"))->trigger();
    EXPECT_EQ(window.documentModel()->rowCount(), 2);
    EXPECT_EQ(window.currentDocument(), welcome);
}

TEST_F(MenusTest, TheWindowsMenuListsEveryDockByGroupWithItsToggle)
{
    MainWindow window;
    QMenu *windows = menu(window, QStringLiteral("&Windows"));
    ASSERT_NE(windows, nullptr);
    const auto groups = iw::desktop::shell::dockMenuGroups();
    QStringList expected;
    for (const auto &group : groups)
        expected << group.title;
    // Every dock is in the catalogue, so there is no "&Other".
    EXPECT_EQ(titles(windows->actions()), expected);

    for (std::size_t i = 0; i < groups.size(); ++i) {
        QMenu *submenu = windows->actions().at(int(i))->menu();
        ASSERT_NE(submenu, nullptr);
        // The sizes have to agree before the entries are read by index, since the loop below takes
        // the group's count and at() must not go past the end of the submenu.
        ASSERT_EQ(submenu->actions().size(), groups[i].docks.size());
        for (int d = 0; d < groups[i].docks.size(); ++d) {
            ads::CDockWidget *dock = window.dock(groups[i].docks[d]);
            ASSERT_NE(dock, nullptr);
            QAction *toggle = submenu->actions().at(d);
            // The entry has to be the dock's own toggle action and not a copy. That is what keeps
            // the tick right when the dock is closed or opened from somewhere else.
            EXPECT_EQ(toggle, dock->toggleViewAction());
            EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show or hide the %1 panel").arg(dock->windowTitle()));
            EXPECT_EQ(toggle->isChecked(), !dock->isClosed());
        }
    }

    ads::CDockWidget *preview = window.dock(QStringLiteral("Markdown Preview"));
    ASSERT_TRUE(preview->isClosed());
    // Triggering the dock's action is the same as choosing the menu entry, as the loop above has
    // shown them to be one object.
    preview->toggleViewAction()->trigger();
    EXPECT_FALSE(preview->isClosed());
}

TEST_F(MenusTest, ShowAllPanelsOpensTheClosedDocksAndResetLayoutClosesThemAgain)
{
    MainWindow window;
    window.show();
    QMenu *view = menu(window, QStringLiteral("&View"));
    entry(view, QStringLiteral("Show &All Panels"))->trigger();
    for (ads::CDockWidget *dock : window.dockManager()->dockWidgetsMap())
        EXPECT_FALSE(dock->isClosed()) << dock->objectName().toStdString();

    entry(view, QStringLiteral("&Reset Layout"))->trigger();
    // Reset goes by the catalogue's startsOpen and not by what was open before Show All Panels: a
    // dock with startsOpen false is closed again, the others stay open.
    for (const auto &spec : iw::desktop::shell::dockCatalogue())
        EXPECT_EQ(window.dock(QString::fromLatin1(spec.name))->isClosed(), !spec.startsOpen) << spec.name;
}

TEST_F(MenusTest, DistractionFreeModeKeepsOnlyTheEditorAndEscapeLeavesIt)
{
    MainWindow window;
    window.show();
    // The window's shortcuts answer only while it is active, so F11 and Escape are not sent until
    // the activation has been waited for.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QAction *mode = entry(menu(window, QStringLiteral("&View")), QStringLiteral("&Distraction-Free Mode"));
    ASSERT_NE(mode, nullptr);

    QTest::keyClick(&window, Qt::Key_F11);
    EXPECT_TRUE(window.module<iw::desktop::shell::DistractionFreeModule>()->isOn());
    EXPECT_TRUE(mode->isChecked());
    // Being closed has to equal not being the editor. One comparison thus covers both sides: the
    // editor stays open and the other docks are closed.
    for (ads::CDockWidget *dock : window.dockManager()->dockWidgetsMap())
        EXPECT_EQ(dock->isClosed(), dock->objectName() != QStringLiteral("Editor")) << dock->objectName().toStdString();
    EXPECT_TRUE(window.menuBar()->isHidden());

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.module<iw::desktop::shell::DistractionFreeModule>()->isOn());
    EXPECT_FALSE(mode->isChecked());
    EXPECT_FALSE(window.menuBar()->isHidden());
    // Leaving the mode brings back the earlier arrangement and does not simply open everything:
    // Documents is there again, while Markdown Preview, which starts closed, stays closed.
    EXPECT_FALSE(window.dock(QStringLiteral("Documents"))->isClosed());
    EXPECT_TRUE(window.dock(QStringLiteral("Markdown Preview"))->isClosed());
    // Escape does nothing more once the mode is off.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.module<iw::desktop::shell::DistractionFreeModule>()->isOn());
}

TEST_F(MenusTest, F11AlsoLeavesDistractionFreeModeWhileTheMenuBarIsHidden)
{
    MainWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_F11);
    ASSERT_TRUE(window.module<iw::desktop::shell::DistractionFreeModule>()->isOn());
    // The bar must really be hidden here, or the second press would only repeat what the first has
    // shown.
    ASSERT_TRUE(window.menuBar()->isHidden());
    // The entry's key lives in a hidden menu now: it still has to answer.
    QTest::keyClick(&window, Qt::Key_F11);
    EXPECT_FALSE(window.module<iw::desktop::shell::DistractionFreeModule>()->isOn());
    EXPECT_FALSE(window.menuBar()->isHidden());
    EXPECT_FALSE(window.dock(QStringLiteral("Documents"))->isClosed());
}

TEST_F(MenusTest, TheLanguageChoiceIsStoredAndTheStoredOneTicked)
{
    struct Case
    {
        const char *name;
        const char *stored;
        // The index of the entry that should be ticked, or -1 when none should be.
        int ticked;
    };
    // The entries stand in the order system default, English, Spanish, so “es” ticks index 2. For
    // “fr” the expected index is -1, which no turn of the loop equals, so all three have to be
    // unticked.
    const Case cases[] = {
        { "nothing stored: system default", nullptr, 0 },
        { "Spanish", "es", 2 },
        { "a code not offered ticks nothing", "fr", -1 },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Drops what the case before has stored, along with all other settings, before the next
        // window reads them. With a null in stored the key then stays absent, which is not the
        // same as an empty value.
        QSettings().clear();
        if (row.stored)
            QSettings().setValue(QStringLiteral("appearance/language"), QString::fromLatin1(row.stored));
        MainWindow window;
        QMenu *language = entry(menu(window, QStringLiteral("&View")), QStringLiteral("&Language"))->menu();
        ASSERT_NE(language, nullptr);
        ASSERT_EQ(language->actions().size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(language->actions().at(i)->isChecked(), i == row.ticked);
    }

    // The last case has left “fr” in the settings, so this window starts with nothing ticked and
    // choosing English is a real change.
    MainWindow window;
    QMenu *language = entry(menu(window, QStringLiteral("&View")), QStringLiteral("&Language"))->menu();
    QString told;
    // Has to be set up before the trigger, because the modal message holds trigger() until
    // something dismisses it. The text it showed is left in told.
    dismissNextModal(&told);
    language->actions().at(1)->trigger();
    EXPECT_EQ(QSettings().value(QStringLiteral("appearance/language")).toString(), QStringLiteral("en"));
    EXPECT_TRUE(told.contains(QStringLiteral("English")));
}

TEST_F(MenusTest, ClosingWithUnsavedChangesAsksAndCancelKeepsTheWindow)
{
    MainWindow window;
    window.show();
    // One step on the stack is enough to make the project count as unsaved, though the step itself
    // changes nothing.
    window.workspace().undoStack().push(std::make_unique<MenuNoteCommand>());
    QString asked;
    dismissNextModal(&asked);
    // close() gives false when the window refuses. Dismissing the question counts as Cancel, so
    // the window has to stay on the screen with its changes.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(asked.contains(QStringLiteral("unsaved changes")));

    // Undoing brings the project back to its saved state, so this close has to pass without a
    // question. None is prepared for either: a dialog here would find nothing to dismiss it.
    window.workspace().undoStack().undo();
    EXPECT_TRUE(window.close());
    // The accepted close also stores the window's geometry for the next start.
    EXPECT_FALSE(QSettings().value(QStringLiteral("window/geometry")).toString().isEmpty());
}

TEST_F(MenusTest, TheCodexPaneToolBarExpandsAndCollapsesTheTreeAndCanBeHidden)
{
    MainWindow window;
    window.show();
    auto *toolBar = window.findChild<QToolBar *>(QStringLiteral("codexToolBar"));
    ASSERT_NE(toolBar, nullptr);
    QAction *expand = nullptr;
    QAction *collapse = nullptr;
    for (QAction *action : toolBar->actions()) {
        if (action->text() == QStringLiteral("Expand All"))
            expand = action;
        if (action->text() == QStringLiteral("Collapse All"))
            collapse = action;
    }
    ASSERT_TRUE(expand && collapse);
    // Only a row with children can be expanded, so a top row that has some is looked for. If
    // several do, the last one is kept.
    QModelIndex locations;
    for (int row = 0; row < window.codexTree()->model()->rowCount(); ++row) {
        const QModelIndex index = window.codexTree()->model()->index(row, 0);
        if (window.codexTree()->model()->rowCount(index) > 0)
            locations = index;
    }
    ASSERT_TRUE(locations.isValid());
    // The button itself is clicked, not the action triggered, so this also shows that the toolbar
    // has a working button for it.
    QTest::mouseClick(toolBar->widgetForAction(expand), Qt::LeftButton);
    EXPECT_TRUE(window.codexTree()->isExpanded(locations));
    QTest::mouseClick(toolBar->widgetForAction(collapse), Qt::LeftButton);
    EXPECT_FALSE(window.codexTree()->isExpanded(locations));

    // After the "New ▾" and "More ▾" buttons.
    const auto *registered = window.toolbarRegistry()->find(QStringLiteral("codex"), QStringLiteral("a3"));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->text, QStringLiteral("Collapse All"));
    // The registry is given the ids of the bar and of the entry, and the change has to reach the
    // very action found in the toolbar above.
    window.toolbarRegistry()->setVisible(QStringLiteral("codex"), QStringLiteral("a3"), false);
    EXPECT_FALSE(collapse->isVisible());
}

TEST_F(MenusTest, EveryRowOfTheTableIsAnEntryWithItsTextTipKeysAndState)
{
    MainWindow window;
    int rows = 0;
    for (const iw::desktop::shell::MenuRow &row : iw::desktop::shell::menuRows()) {
        // Rows of other kinds carry no command of their own to look up, so only entries are
        // counted and compared.
        if (row.kind != iw::desktop::shell::MenuRowKind::entry)
            continue;
        ++rows;
        const QString id = QString::fromLatin1(row.commandId);
        SCOPED_TRACE(id.toStdString());
        QAction *action = window.commandAction(id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(row.text));
        EXPECT_EQ(action->isCheckable(), row.checkable);
        // The expected key is the table's default, so this holds only as long as the settings
        // store no other key for the command.
        EXPECT_EQ(action->shortcut(), iw::desktop::shell::defaultShortcut(row));
        // Rebindable exactly when the table gives a label.
        EXPECT_EQ(window.shortcutRegistry()->find(id) != nullptr, row.shortcutLabel != nullptr);
        // Undo and Redo wait for a step to take back; a new window has none.
        const bool waitsForAStep = id == u"edit.undo" || id == u"edit.redo";
        // An entry is enabled exactly when a command is plugged in under its id, save for Undo and
        // Redo, which stay disabled here although their commands exist.
        EXPECT_EQ(action->isEnabled(), window.hasCommand(id) && !waitsForAStep);
        if (window.hasCommand(id)) {
            // A row without a tip of its own accepts whatever tip the action has, as Qt makes one
            // from the entry's text.
            EXPECT_EQ(action->toolTip(), row.toolTip ? QString::fromUtf8(row.toolTip) : action->toolTip());
        } else {
            EXPECT_TRUE(action->toolTip().contains(QStringLiteral("not available"), Qt::CaseInsensitive));
        }
    }
    // The number is kept by hand. It fails when an entry row is added or removed, and also when
    // the loop, for whatever reason, sees fewer rows than the table should have.
    EXPECT_EQ(rows, 53);

    // The File menu in table order, submenus and separators in their places.
    const QStringList file = titles(menu(window, QStringLiteral("&File"))->actions());
    EXPECT_EQ(file.mid(0, 5),
        QStringList({ QStringLiteral("&Open…"), QStringLiteral("Open Project Fol&der…"),
            QStringLiteral("&New Project…"), QStringLiteral("Open &Recent"), QStringLiteral("&Quick Open…") }));
    // The empty strings are separators. Only the first five and the last five entries are
    // compared, so a change in the middle of the menu does not disturb this test.
    EXPECT_EQ(file.mid(file.size() - 5),
        QStringList(
            { QString(), QStringLiteral("&Import"), QStringLiteral("&Export"), QString(), QStringLiteral("E&xit") }));
    // What this window already does is plugged in.
    for (const char *ready : { "file.quickOpen", "file.backUp", "file.checkExternalChanges", "file.applyContentPack",
             "help.tour", "help.checkUpdates", "view.resetLayout" })
        EXPECT_TRUE(window.commandAction(QString::fromLatin1(ready))->isEnabled()) << ready;
}

// The AI menu and the conversion entry of File › Import come from the AI
// module: the same entries in the same order, separators in their places,
// each the action of its command, with its tip, and running that command.
TEST_F(MenusTest, TheAiModulesEntriesKeepTheirPlacesAndRunTheirCommands)
{
    MainWindow window;
    // The rows must stand in menu order, because the loop below walks them and the menus side by
    // side. A row with a null id is a separator, and tipStart needs only the beginning of the tip,
    // so the rest can be reworded freely.
    const struct
    {
        const char *menu;
        const char *text;
        const char *id;
        const char *tipStart;
    } rows[] = {
        { "&AI", "AI &Settings…", "ai.settings", "Configure your AI provider" },
        { "&AI", "Manage &Personas…", "ai.personas", "Add, edit, or remove AI personas" },
        { "&AI", "Manage AI &Commands…", "ai.commands", "Add, edit, or remove reusable AI commands" },
        { "&AI", nullptr, nullptr, nullptr },
        { "&AI", "&Build World Index", "ai.buildWorldIndex", "Embed your Codex entities" },
        { "&AI", "As&k Your World…", "ai.askYourWorld", "Ask a question answered" },
        { "&AI", "&Find Similar Entities…", "ai.findSimilar", "Find the Codex entities most" },
        { "&AI", "Se&mantic Search…", "ai.semanticSearch", "Search your Codex by meaning" },
        { "&AI", "Generate Co&dex from Manuscript…", "ai.generateCodex", "Let AI read your manuscript" },
        { "&AI", "Ask an A&gent…", "ai.askAgent", "Let an AI agent look things up" },
        { "&AI", "Generate &Image…", "ai.generateImage", "Generate an image from a description" },
        { "&AI", "Generate Speec&h…", "ai.generateSpeech", "Read the selected text" },
        { "&AI", nullptr, nullptr, nullptr },
        { "&AI", "&Apply AI Command…", "ai.applyCommand", "Apply one of your saved AI commands" },
        { "&AI", "Ba&tch AI Command…", "ai.batchCommand", "Run one AI command over several" },
        { "&AI", "Run Command Chai&n…", "ai.commandChain", "Run several AI commands in sequence" },
        { "&AI", nullptr, nullptr, nullptr },
        { "&AI", "Token &Usage…", "ai.tokenUsage", "Show the AI tokens spent" },
        { "&Import", nullptr, nullptr, nullptr },
        { "&Import", "Convert a &Folder with AI…", "import.convertFolder", "Convert an entire folder of files" },
    };
    QMenu *ai = menu(window, QStringLiteral("&AI"));
    ASSERT_NE(ai, nullptr);
    QAction *importEntry = entry(menu(window, QStringLiteral("&File")), QStringLiteral("&Import"));
    ASSERT_NE(importEntry, nullptr);
    QMenu *import = importEntry->menu();
    ASSERT_NE(import, nullptr);
    // The AI menu holds these rows and nothing else; the import submenu ends
    // with its rows.
    const QList<QAction *> aiActions = ai->actions();
    const QList<QAction *> importActions = import->actions();
    // The loop reads the menu by a running index, so its size has to match the 18 rows marked
    // “&AI”, separators included. A new AI entry needs both a row and a higher number.
    ASSERT_EQ(aiActions.size(), 18);
    ASSERT_GE(importActions.size(), 2);
    int aiIndex = 0;
    // The two import rows are the last two entries of the submenu, so their index starts two
    // before the end. With six entries, for example, the separator is at 4 and the conversion at
    // 5.
    qsizetype importIndex = importActions.size() - 2;
    for (const auto &row : rows) {
        const bool inAi = qstrcmp(row.menu, "&AI") == 0;
        // Each menu has its own counter, which moves only when a row of that menu comes up, so a
        // row of one never shifts the place in the other.
        QAction *action = inAi ? aiActions.at(aiIndex++) : importActions.at(importIndex++);
        SCOPED_TRACE(row.text ? row.text : "separator");
        if (!row.id) {
            EXPECT_TRUE(action->isSeparator());
            continue;
        }
        const QString id = QString::fromLatin1(row.id);
        EXPECT_EQ(action->text(), QString::fromUtf8(row.text));
        EXPECT_EQ(action, window.commandAction(id));
        EXPECT_TRUE(action->toolTip().startsWith(QString::fromUtf8(row.tipStart))) << action->toolTip().toStdString();
        EXPECT_TRUE(action->shortcut().isEmpty());
        EXPECT_TRUE(window.hasCommand(id));
        EXPECT_TRUE(action->isEnabled());
        // The entry runs whatever its id names now.
        int runs = 0;
        // The module's command is replaced before the trigger, so it does not run, and the count
        // shows that the entry finds its function by id at that moment. The function refers to
        // runs, which ends with this turn of the loop, so the entry must not be triggered again
        // later.
        window.setCommand(id, [&runs] { ++runs; });
        action->trigger();
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(MenusTest, ACommandPluggedInByItsIdEnablesItsEntryAndRunsFromMenuAndKey)
{
    MainWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Find and Replace is plugged in with the find bar under the editor.
    EXPECT_TRUE(window.commandAction(QStringLiteral("edit.find"))->isEnabled());
    // Next Mention comes with a later part of the window: its entry waits
    // for it, disabled.
    QAction *nextMention = entry(menu(window, QStringLiteral("&Edit")), QStringLiteral("Next &Mention"));
    ASSERT_NE(nextMention, nullptr);
    // The entry found by its text and the one found by its id must be the same action, or enabling
    // one would leave the other behind.
    ASSERT_EQ(nextMention, window.commandAction(QStringLiteral("nav.nextMention")));
    EXPECT_FALSE(nextMention->isEnabled());

    // Zoom In is the editor's, plugged in by the window under its id; a
    // command plugged in under that id runs from the menu and the key.
    QAction *zoomIn = entry(menu(window, QStringLiteral("&View")), QStringLiteral("Zoom &In"));
    ASSERT_NE(zoomIn, nullptr);
    ASSERT_EQ(zoomIn, window.commandAction(QStringLiteral("view.zoomIn")));
    EXPECT_TRUE(zoomIn->isEnabled());
    int zooms = 0;
    window.setCommand(QStringLiteral("view.zoomIn"), [&zooms] { ++zooms; });
    // The id already had a command, and replacing it must neither disable the entry nor bring back
    // the tip of an entry without one.
    EXPECT_TRUE(zoomIn->isEnabled());
    EXPECT_FALSE(zoomIn->toolTip().contains(QStringLiteral("not available")));
    zoomIn->trigger();
    QTest::keySequence(&window, QKeySequence::ZoomIn);
    // One run comes from the menu entry and one from the key. A key that also set off the editor's
    // own zoom would not show here, but a key that ran the command twice would.
    EXPECT_EQ(zooms, 2);

    // A later command of the same id replaces the first.
    int replaced = 0;
    window.setCommand(QStringLiteral("view.zoomIn"), [&replaced] { ++replaced; });
    zoomIn->trigger();
    // The first counter stands still at 2, so the old function is dropped and not called beside
    // the new one.
    EXPECT_EQ(zooms, 2);
    EXPECT_EQ(replaced, 1);

    // Rebinding Quick Open reaches its entry; zoom keys are not rebindable.
    window.shortcutRegistry()->setShortcut(QStringLiteral("file.quickOpen"), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(window.commandAction(QStringLiteral("file.quickOpen"))->shortcut(), QKeySequence(Qt::Key_F4));
    // A null from find() means that the registry does not know the id and so offers no rebinding
    // for it, although both entries exist and have their keys.
    EXPECT_EQ(window.shortcutRegistry()->find(QStringLiteral("view.zoomIn")), nullptr);
    EXPECT_EQ(window.shortcutRegistry()->find(QStringLiteral("view.distractionFree")), nullptr);
}

TEST_F(MenusTest, TheMainToolBarShowsTheMenusOwnActions)
{
    MainWindow window;
    QToolBar *main = window.findChild<QToolBar *>(QStringLiteral("primaryToolBar"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main, window.mainToolBar());
    EXPECT_FALSE(main->isMovable());
    EXPECT_EQ(main->toolButtonStyle(), Qt::ToolButtonIconOnly);
    const QList<QAction *> actions = main->actions();
    ASSERT_EQ(actions.size(), 8);
    // The bar's eight places in order, with null for the two separators.
    const char *ids[]
        = { "file.newProject", "file.open", "file.save", nullptr, "edit.undo", "edit.redo", nullptr, "edit.find" };
    for (int i = 0; i < 8; ++i) {
        if (!ids[i]) {
            EXPECT_TRUE(actions[i]->isSeparator());
            continue;
        }
        EXPECT_EQ(actions[i], window.commandAction(QString::fromLatin1(ids[i]))) << ids[i];
        // The action is shared with the menu, so the icon it carries for the toolbar would appear
        // there too if this flag were not off.
        EXPECT_FALSE(actions[i]->isIconVisibleInMenu());
    }
    // The button undoes the project like the menu entry.
    window.workspace().undoStack().push(std::make_unique<MenuNoteCommand>());
    window.show();
    // Showing the window and pushing the step both bring layout work with them. A few turns of the
    // event loop get it done before anything is counted.
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
    QAction *undo = window.commandAction(QStringLiteral("edit.undo"));
    QAction *redo = window.commandAction(QStringLiteral("edit.redo"));
    auto *undoButton = qobject_cast<QToolButton *>(main->widgetForAction(undo));
    auto *redoButton = qobject_cast<QToolButton *>(main->widgetForAction(redo));
    ASSERT_TRUE(undoButton && redoButton);
    // The steps change the buttons' states and tooltips, not their sizes:
    // neither the bar nor the window is laid out again for them.
    struct LayoutCount : QObject
    {
        int seen = 0;
        // Counts the layout requests sent to the objects it is installed on. Returning false lets
        // each event go on to its receiver, so counting changes nothing in how the window behaves.
        bool eventFilter(QObject *, QEvent *event) override
        {
            seen += event->type() == QEvent::LayoutRequest ? 1 : 0;
            return false;
        }
    } layouts;
    // Hovering shows the button's tip in the status bar, which lays out.
    QTest::mouseMove(undoButton);
    QApplication::processEvents();
    // Installed only after the hover's events have run, so that the count covers the click alone.
    // The bar and the window are both watched, as either could be laid out anew.
    main->installEventFilter(&layouts);
    window.installEventFilter(&layouts);
    QTest::mouseClick(undoButton, Qt::LeftButton);
    EXPECT_FALSE(window.workspace().undoStack().canUndo());
    // Layout requests are posted and arrive later, so the count means something only after the
    // events have been processed.
    QApplication::processEvents();
    EXPECT_EQ(layouts.seen, 0);
    EXPECT_FALSE(undoButton->isEnabled());
    EXPECT_TRUE(redoButton->isEnabled());
    // The step's name goes into the action's text and the tip, while the button's own text stays
    // plain “Redo”. That keeps the name from changing the button's size. Undo has no step left, so
    // its tip is back to the bare word.
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo Note"));
    EXPECT_EQ(redoButton->toolTip(), QStringLiteral("Redo Note"));
    EXPECT_EQ(undoButton->toolTip(), QStringLiteral("Undo"));
    EXPECT_EQ(redoButton->text(), QStringLiteral("Redo"));
    main->removeEventFilter(&layouts);
    window.removeEventFilter(&layouts);
}

} // namespace

// Alt and a letter reaches one entry of a menu only when no two entries of it
// share the letter.
TEST_F(MenusTest, NoTwoEntriesOfAMenuShareTheirAccessKey)
{
    MainWindow window;
    // A std::function, because the lambda has to call itself for submenus and a plain auto
    // variable cannot be used in its own definition. The path only serves the message, to show in
    // which menu the clash is.
    const std::function<void(QMenu *, const QString &)> walk = [&](QMenu *menu, const QString &path) {
        // A new table for each call, since a letter may be used again in another menu or in a
        // submenu and only has to be single within one.
        QHash<QChar, QString> taken;
        for (QAction *action : menu->actions()) {
            // Separators have no text, and a hidden entry cannot be reached by its letter, so
            // neither takes one.
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QString text = action->text();
            // The scan ends one character before the last, so that the one after the & can be
            // read. An & at the very end marks no letter.
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                if (text.at(i) != u'&')
                    continue;
                // A doubled & is a plain ampersand in the shown text, so both are stepped over. In
                // “A && &B” the scan passes the pair at 2 and 3 and finds the mark at 5, which
                // gives b.
                if (text.at(i + 1) == u'&') {
                    ++i;
                    continue;
                }
                // Access keys make no difference between capital and small letters, so “&Open” and
                // “Zoom &out” would clash on o.
                const QChar key = text.at(i + 1).toLower();
                EXPECT_FALSE(taken.contains(key))
                    << QString(path + u": " + taken.value(key) + u" and " + text).toStdString();
                taken.insert(key, text);
                // One entry has one access key, so the search ends at the first mark.
                break;
            }
            if (QMenu *sub = action->menu())
                walk(sub, path + u" › " + text);
        }
    };
    // The titles in the bar only start the walk and name its path. The letters compared are those
    // of the entries inside each menu.
    for (QAction *top : window.menuBar()->actions()) {
        if (top->menu())
            walk(top->menu(), top->text());
    }
}
