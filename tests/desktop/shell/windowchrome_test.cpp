// The window's frame: the audience chooser, the interface font scale,
// distraction-free mode, the keyboard help, the tour's return to the layout,
// the word count, and the reactions to the editor and the pinned panel.

#include "desktop/shell/appearance.h"
#include "desktop/shell/distractionfreemodule.h"
#include "desktop/shell/guidedtour.h"
#include "desktop/shell/helpmodule.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/objectmenuentries.h"

#include "app/document/documenttreemodel.h"
#include "app/settings/theme.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/codex/pinnedpanel.h"
#include "desktop/editor/documenteditor.h"

#include "support/modalanswers.h"
#include "support/windoweditor.h"
#include "support/windowfixture.h"

#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>

#include <DockManager.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

#include <map>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::shell::Appearance;
using iw::desktop::shell::MainWindow;

class WindowChromeTest : public iw::test::WindowTest
{
protected:
    // A prepared dialog answer and the application's palette both outlive the window a test made.
    // The palette is put back to the light theme so that a test which ends on another one doesn't
    // colour the next.
    void TearDown() override
    {
        iw::test::stopModalAnswers();
        Appearance::applyThemePalette(iw::app::settings::lightTheme());
    }

    // Keyed by object name, with true for a dock that isn't closed. A dock that is a tab behind
    // another counts as open, since closing and being out of view are different things. Two such
    // maps compare with ==, which is how the tests below prove that a whole arrangement came back.
    static std::map<QString, bool> openDocks(const MainWindow &window)
    {
        std::map<QString, bool> open;
        for (const ads::CDockWidget *dock : window.dockManager()->dockWidgetsMap())
            open[dock->objectName()] = !dock->isClosed();
        return open;
    }
};

TEST_F(WindowChromeTest, RebuildingTheAudienceChooserKeepsTheChoiceWhileItExists)
{
    MainWindow window;
    iw::core::project::Project &project = window.workspace().project();
    window.workspace().undoStack().push(std::make_unique<iw::core::content::SetAudiencesCommand>(
        &project, std::vector<QString> { QStringLiteral("Players"), QStringLiteral("Readers") }));
    window.rebuildAudienceCombo();
    QComboBox *combo = window.audienceCombo();
    // Two audiences and the row for everyone in front make 3 rows, so index 2 below is Readers.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Everyone (author view)"));
    combo->setCurrentIndex(2);
    ASSERT_EQ(combo->currentData().toString(), QStringLiteral("Readers"));

    struct Row
    {
        const char *name;
        std::vector<QString> audiences;
        QString chosen;
    };
    // The choice is followed by name, not by position: the first row moves Readers from index 2 to
    // index 1 and it stays chosen. The match is exact, so "readers" doesn't count as Readers and
    // the choice falls back to the row without an audience.
    const Row rows[] = {
        { "kept, moved to another row", { QStringLiteral("Readers"), QStringLiteral("Players") },
            QStringLiteral("Readers") },
        { "renamed by letter case", { QStringLiteral("readers") }, QString() },
        { "deleted", { QStringLiteral("Players") }, QString() },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Made afresh for each row and before the command is pushed, so a change of index set off
        // by the push itself would be caught too.
        QSignalSpy changes(combo, &QComboBox::currentIndexChanged);
        window.workspace().undoStack().push(
            std::make_unique<iw::core::content::SetAudiencesCommand>(&project, row.audiences));
        window.rebuildAudienceCombo();
        EXPECT_EQ(combo->currentData().toString(), row.chosen);
        // Rebuilding is no change of view.
        EXPECT_TRUE(changes.isEmpty());
        EXPECT_EQ(combo->count(), int(row.audiences.size()) + 1);
    }
}

TEST_F(WindowChromeTest, FontScalesDoNotCompoundAndReachEveryPanel)
{
    MainWindow window;
    window.show();
    // Scale 1.0 comes first so that base is the unscaled size, whatever scale was in force before.
    window.appearance().applyUiFontScaleEverywhere(1.0);
    const double base = QApplication::font().pointSizeF();
    // pointSizeF() gives -1 for a font sized in pixels, and the products below would then mean
    // nothing.
    ASSERT_GT(base, 0);
    // Applied twice on purpose. If the factor were taken from the current font, a base of 10 would
    // end at 15.625; taken from the unscaled size, it stays at 12.5.
    window.appearance().applyUiFontScaleEverywhere(1.25);
    window.appearance().applyUiFontScaleEverywhere(1.25);
    // Lets the events posted by the font change arrive before the panels' own fonts are read.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), base * 1.25);
    EXPECT_DOUBLE_EQ(window.documentsTree()->font().pointSizeF(), base * 1.25);
    EXPECT_DOUBLE_EQ(window.codexTree()->font().pointSizeF(), base * 1.25);
    window.appearance().applyUiFontScaleEverywhere(1.0);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(window.documentsTree()->font().pointSizeF(), base);
}

TEST_F(WindowChromeTest, ASwitchOfThemeReachesEveryPanelAndKeepsTabsReadable)
{
    MainWindow window;
    window.show();
    QMenu *themes = nullptr;
    // The entry is looked for in each top-level menu, so the test doesn't depend on which one
    // holds it. An entry of the menu bar without a menu gives an empty list instead of a null
    // pointer.
    for (QAction *top : window.menuBar()->actions()) {
        for (QAction *action : top->menu() ? top->menu()->actions() : QList<QAction *>()) {
            if (action->text() == QStringLiteral("&Theme"))
                themes = action->menu();
        }
    }
    ASSERT_NE(themes, nullptr);
    // Dark comes first and light second, so the second pass has to undo the colours of the first
    // in each panel.
    for (const iw::app::settings::Theme &theme : { iw::app::settings::darkTheme(), iw::app::settings::lightTheme() }) {
        SCOPED_TRACE(theme.name.toStdString());
        QAction *choice = nullptr;
        for (QAction *action : themes->actions()) {
            if (action->text() == theme.name)
                choice = action;
        }
        ASSERT_NE(choice, nullptr);
        // The menu entry is triggered instead of calling Appearance, so the stored setting checked
        // below is covered as well.
        choice->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(QSettings().value(QStringLiteral("appearance/theme")).toString(), theme.name);
        // The colour is read from each dock's content and not from the application, because a
        // panel that kept a palette of its own would show only there. Closed docks are in the map
        // too.
        for (const ads::CDockWidget *dock : window.dockManager()->dockWidgetsMap()) {
            EXPECT_EQ(dock->widget()->palette().color(QPalette::Base), QColor(theme.base))
                << dock->objectName().toStdString();
        }
        // The current tab is painted with "light": it stays on the theme's
        // side of grey, so the tab's text can be read.
        EXPECT_EQ(QApplication::palette().color(QPalette::Light).lightness() < 128, theme.dark);
    }
}

TEST_F(WindowChromeTest, DistractionFreeModeHidesAllButTheEditorAndEscapeBringsTheDocksBack)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // One dock is closed and another opened by hand before the mode starts. The comparison after
    // Escape then asks for the arrangement of that moment, not merely for some usual layout.
    window.dock(QStringLiteral("Codex"))->toggleView(false);
    window.dock(QStringLiteral("Sources"))->toggleView(true);
    const std::map<QString, bool> before = openDocks(window);

    window.commandAction(QStringLiteral("view.distractionFree"))->trigger();
    EXPECT_TRUE(window.module<iw::desktop::shell::DistractionFreeModule>()->isOn());
    EXPECT_TRUE(window.commandAction(QStringLiteral("view.distractionFree"))->isChecked());
    for (const auto &[dock, open] : openDocks(window))
        EXPECT_EQ(open, dock == QStringLiteral("Editor")) << dock.toStdString();
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(window.menuBar()->isHidden());
    EXPECT_TRUE(window.statusBar()->isHidden());

    // Qt matches a window's shortcuts only while that window is active, and in a test run it need
    // not have become so by itself.
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.module<iw::desktop::shell::DistractionFreeModule>()->isOn());
    EXPECT_FALSE(window.commandAction(QStringLiteral("view.distractionFree"))->isChecked());
    EXPECT_EQ(openDocks(window), before);
    EXPECT_FALSE(window.menuBar()->isHidden());
    EXPECT_FALSE(window.statusBar()->isHidden());
    // Escape is only the way out: now it does nothing.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.module<iw::desktop::shell::DistractionFreeModule>()->isOn());
}

TEST_F(WindowChromeTest, TheKeyboardHelpListsTheKeysInOneTable)
{
    MainWindow window;
    iw::test::Told told;
    // The answer has to be in place before the action is triggered: the message box blocks, and
    // trigger() returns only once it has been closed. That is also why told can be read on the
    // line after it.
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    window.commandAction(QStringLiteral("help.keyboardShortcuts"))->trigger();
    ASSERT_TRUE(told.shown);
    EXPECT_EQ(told.title, QStringLiteral("Keyboard Shortcuts"));
    // The start and the end of the text are fixed, which ties down the first row and the closing
    // of the table. The check between them leaves the other rows free to change.
    EXPECT_TRUE(told.text.startsWith(QStringLiteral("<table cellspacing=6><tr><td><b>Ctrl+O</b></td><td>Open "
                                                    "project</td></tr>")));
    EXPECT_TRUE(told.text.contains(QStringLiteral("<td><b>Ctrl+P</b></td><td>Quick Open</td>")));
    EXPECT_TRUE(told.text.endsWith(QStringLiteral("Promote · demote document</td></tr></table>")));
}

TEST_F(WindowChromeTest, TheTourGivesBackTheLayoutAndIsRememberedAsDone)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Closed beforehand so that the tour has to open it, and giving back the layout has to close
    // it again.
    window.dock(QStringLiteral("Codex"))->toggleView(false);
    const std::map<QString, bool> before = openDocks(window);
    window.module<iw::desktop::shell::HelpModule>()->start();
    iw::desktop::shell::GuidedTour *tour = window.module<iw::desktop::shell::HelpModule>()->tour();
    ASSERT_NE(tour, nullptr);
    // The first step lights the Codex, which opens it.
    EXPECT_FALSE(window.dock(QStringLiteral("Codex"))->isClosed());
    // Skipping at the first step is enough: the layout returns and the tour counts as completed,
    // though no later step was seen.
    QTest::mouseClick(tour->skipButton(), Qt::LeftButton);
    EXPECT_EQ(openDocks(window), before);
    EXPECT_TRUE(QSettings().value(QStringLiteral("onboarding/tourCompleted")).toBool());
}

TEST_F(WindowChromeTest, TheWordCountLabelCountsTheWordsGiven)
{
    MainWindow window;
    // The count is handed in directly, so the text of the open document plays no part in the label
    // checked here.
    window.updateWordCountLabel(1234);
    QLabel *label = nullptr;
    // The status bar may hold several labels, and the tool tip tells this one apart. Its text
    // can't serve, being what is under test.
    for (QLabel *candidate : window.statusBar()->findChildren<QLabel *>()) {
        if (candidate->toolTip() == QStringLiteral("Word count of the current document"))
            label = candidate;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("1234 words"));
}

TEST_F(WindowChromeTest, UnpinningIsOneUndoStepAndRefreshesThePanels)
{
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    ASSERT_TRUE(window.selectObjectForCapture(QStringLiteral("wren")));
    // Selecting the object made it the current entity, which is how the test gets from the word
    // "wren" to an id.
    const ContentId wren = window.currentEntity();
    iw::core::project::Project &project = window.workspace().project();
    window.workspace().undoStack().push(std::make_unique<iw::core::content::SetPinnedCommand>(&project, wren, true));
    window.catchUpPanels();
    // Read after the pin was pushed, so that step isn't counted and the unpinning alone must add
    // 1.
    const int steps = window.workspace().undoStack().undoCount();

    auto *pinned = qobject_cast<iw::desktop::codex::PinnedPanel *>(window.panel(QStringLiteral("Pinned")));
    ASSERT_NE(pinned, nullptr);
    // The signal is sent as the panel would send it, so the project changes only if the window is
    // connected to it and pushes a command.
    Q_EMIT pinned->unpinRequested(wren);
    EXPECT_FALSE(project.isPinned(wren));
    EXPECT_EQ(window.workspace().undoStack().undoCount(), steps + 1);
    EXPECT_EQ(window.workspace().undoStack().undoText(), QStringLiteral("Unpin “Wren the Charter”"));
    // With the focus in the tree, which has no text undo of its own, edit.undo takes back the last
    // step of the project's stack.
    window.documentsTree()->setFocus();
    window.commandAction(QStringLiteral("edit.undo"))->trigger();
    EXPECT_TRUE(project.isPinned(wren));
}

TEST_F(WindowChromeTest, CommittedDocumentsShowTheirNewTitleAndTheSourceMarkFollowsTheEditor)
{
    MainWindow window;
    iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);
    const ContentId shown = window.currentDocument();
    auto *document = window.workspace().project().objectAs<iw::core::document::Document>(shown);
    ASSERT_NE(document, nullptr);
    // Nothing typed, nothing committed; typed, the row shows the new text.
    QSignalSpy rows(window.documentModel(), &QAbstractItemModel::dataChanged);
    editor->commit();
    EXPECT_TRUE(rows.isEmpty());
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" More."));
    editor->commit();
    ASSERT_FALSE(rows.isEmpty());
    // The first front() is the earliest signal and the second its first argument, the top left
    // index. The row reported first must be that of the edited document.
    EXPECT_EQ(rows.front().front().value<QModelIndex>(), window.documentModel()->indexOf(shown));

    QAction *source = window.commandAction(QStringLiteral("view.sourceMode"));
    ASSERT_NE(source, nullptr);
    // Set on the editor and not through the action, so the check mark can be right only if the
    // window follows the editor.
    editor->setSourceMode(true);
    EXPECT_TRUE(source->isChecked());
    editor->setSourceMode(false);
    EXPECT_FALSE(source->isChecked());
}

TEST_F(WindowChromeTest, LockingKeepsTheTypingAndUndoUnlocksInOneStep)
{
    MainWindow window;
    window.show();
    iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);
    const ContentId shown = window.currentDocument();
    auto *document = window.workspace().project().objectAs<iw::core::document::Document>(shown);
    ASSERT_NE(document, nullptr);
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" Kept."));
    // Read while the typed words are still uncommitted in the editor. Locking has to commit them
    // first, or they would be left outside the document once it is locked.
    const int steps = window.workspace().undoStack().undoCount();

    window.objectMenuEntries().toggleDocumentLock(shown);
    EXPECT_TRUE(document->isLocked());
    EXPECT_TRUE(document->body().contains(QStringLiteral("Kept.")));
    // The typing is a step of its own before the lock.
    EXPECT_EQ(window.workspace().undoStack().undoCount(), steps + 2);
    EXPECT_EQ(window.workspace().undoStack().undoText(), QStringLiteral("Lock “Welcome”"));
    // The editor shows the locked state at once.
    EXPECT_TRUE(editor->isReadOnly());

    window.documentsTree()->setFocus();
    // Only the lock, the newer of the two steps, is taken back; the committed typing stays in the
    // body.
    window.commandAction(QStringLiteral("edit.undo"))->trigger();
    EXPECT_FALSE(document->isLocked());
    EXPECT_TRUE(document->body().contains(QStringLiteral("Kept.")));
    EXPECT_FALSE(editor->isReadOnly());
}

TEST_F(WindowChromeTest, TheViewMenuDrivesTheEditorsModesAndZoom)
{
    MainWindow window;
    iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);
    window.commandAction(QStringLiteral("view.focus"))->trigger();
    EXPECT_TRUE(editor->focusMode());
    window.commandAction(QStringLiteral("view.focus"))->trigger();
    EXPECT_FALSE(editor->focusMode());
    // The zoom at the start need not be zero, so the steps are measured against it.
    const int start = editor->zoomSteps();
    window.commandAction(QStringLiteral("view.zoomIn"))->trigger();
    window.commandAction(QStringLiteral("view.zoomIn"))->trigger();
    // Each step is two points.
    EXPECT_EQ(editor->zoomSteps(), start + 4);
    window.commandAction(QStringLiteral("view.zoomOut"))->trigger();
    EXPECT_EQ(editor->zoomSteps(), start + 2);
    window.commandAction(QStringLiteral("view.resetZoom"))->trigger();
    // Resetting goes to 0 itself and not to the value read at the start.
    EXPECT_EQ(editor->zoomSteps(), 0);
    EXPECT_TRUE(window.commandAction(QStringLiteral("view.typewriter"))->isEnabled());
}

} // namespace
