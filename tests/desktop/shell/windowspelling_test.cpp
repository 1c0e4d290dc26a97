// The window's editor and the shared word list it checks spelling with: the
// list is decoded once per program, and the window starts that decode only
// once it has painted, so each case runs in a process of its own, which
// starts without the list.

#include "desktop/editor/documenteditor.h"
#include "desktop/shell/mainwindow.h"

#include "support/windoweditor.h"
#include "support/windowfixture.h"

#include <QtCore/QThreadPool>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>

namespace {

using iw::desktop::editor::DocumentEditor;
using iw::desktop::shell::MainWindow;

struct ListCase
{
    const char *name;
    // Brings the list to the window's editor.
    std::function<void(MainWindow &)> bring;
};

void PrintTo(const ListCase &row, std::ostream *out)
{
    *out << row.name;
}

class MainWindowSpellingCases : public iw::test::WindowTest, public ::testing::WithParamInterface<ListCase>
{ };

// Builds a window, checks that no decode has run by then, brings the list in
// the case's way and checks the editor spells with it; the exit code says
// which check failed.
[[noreturn]] void buildBringAndCheck(const ListCase &listCase)
{
    int failed = 0;
    {
        MainWindow window;
        const iw::app::style::SharedListSpellChecker &spelling = iw::test::documentEditor(window)->spellChecker();
        // A decode started with the window would have ended once the pool
        // is idle, and the editor would hold the list after the events.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        if (DocumentEditor::wordList().isFinished() || spelling.hasList()) {
            std::fputs("the word list was decoded before the window painted\n", stderr);
            failed = 1;
        } else if (!spelling.isCorrect(u"lanturn")) {
            std::fputs("a word was marked before the list arrived\n", stderr);
            failed = 2;
        } else {
            listCase.bring(window);
            if (!QTest::qWaitFor([&spelling] { return spelling.hasList(); }, 60000)) {
                std::fputs("the list never arrived\n", stderr);
                failed = 3;
            } else if (spelling.isCorrect(u"lanturn") || !spelling.isCorrect(u"lantern")) {
                std::fputs("the editor does not spell with the list\n", stderr);
                failed = 4;
            }
        }
    }
    std::fflush(stderr);
    // Ends the process of the case without the checks made at exit.
    std::_Exit(failed);
}

TEST_P(MainWindowSpellingCases, TheListStartsOnlyWhenAskedAndTheEditorSpellsWithIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(buildBringAndCheck(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Window, MainWindowSpellingCases,
    ::testing::Values(
        // The program's way: the first paint starts the decode.
        ListCase { "FirstPaint", [](MainWindow &window) { window.show(); } },
        // The self-test checks spelling without waiting for a paint.
        ListCase { "SelfTestWait", [](MainWindow &window) { iw::test::documentEditor(window)->waitForWordList(); } }),
    [](const ::testing::TestParamInfo<ListCase> &row) { return std::string(row.param.name); });

} // namespace
