#include "app/workspace/recoverystate.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/shell/mainwindow.h"

#include "support/samplewindow.h"
#include "support/windoweditor.h"
#include "support/windowfixture.h"

#ifdef IW_TEST_HAVE_SCRIPTING
#include "app/scripting/scriptengine.h"
#include "desktop/scripting/scriptconsolepanel.h"
#endif

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

namespace {

using iw::app::workspace::RecoveryState;
using iw::core::document::Document;

// The first prose document of the project that is not locked.
Document *unsavedRecoveryChapter(iw::core::project::Project &project)
{
    for (const auto &[id, object] : project.objects()) {
        auto *prose = dynamic_cast<Document *>(object.get());
        if (prose && prose->kind() == iw::core::document::DocumentKind::prose && !prose->isLocked())
            return prose;
    }
    return nullptr;
}

// The state files of every session, under the window's recovery folder.
QStringList unsavedRecoveryStates()
{
    QStringList found;
    QDirIterator states(
        RecoveryState::defaultRoot(), { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
    while (states.hasNext())
        found << states.next();
    return found;
}

// Every file the recovery states hold, decoded, joined.
QByteArray unsavedRecoveryBytes()
{
    QByteArray all;
    for (const QString &path : unsavedRecoveryStates()) {
        QFile state(path);
        if (!state.open(QIODevice::ReadOnly))
            continue;
        const QJsonArray files = QJsonDocument::fromJson(state.readAll()).object().value(u"files").toArray();
        for (const QJsonValue &file : files)
            all += QByteArray::fromBase64(file.toObject().value(u"bytes").toString().toLatin1());
    }
    return all;
}

using UnsavedRecoveryTest = iw::test::WindowTest;

// What a session that ended unexpectedly left comes back when the window
// opens the project: unsaved, marked so, and said so; a save takes it to the
// project and the state goes.
TEST_F(UnsavedRecoveryTest, OpeningAProjectACrashLeftChangesInRestoresThem)
{
    const QString folder = sampleFolder();
    QString chapterTitle;
    {
        // The session that crashed: its state stays behind under a name no
        // living session holds a lock for.
        auto crashed = iw::app::workspace::Workspace::open(folder);
        ASSERT_TRUE(crashed.ok());
        Document *chapter = unsavedRecoveryChapter((*crashed)->project());
        ASSERT_NE(chapter, nullptr);
        chapterTitle = chapter->title();
        (*crashed)->undoStack().push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
            chapter, QStringLiteral("Written before the crash.")));
        RecoveryState state(**crashed);
        ASSERT_TRUE(state.write().ok());
        ASSERT_TRUE(QFile::copy(state.statePath(), QDir(state.folder()).filePath(QStringLiteral("crashed.json"))));
    }

    iw::desktop::shell::MainWindow window;
    const auto opened = window.openProjectPath(folder);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(window.statusBar()->currentMessage(),
        QStringLiteral("Restored unsaved changes from a session that ended unexpectedly."));
    const Document *chapter = unsavedRecoveryChapter(window.workspace().project());
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->title(), chapterTitle);
    EXPECT_EQ(chapter->body(), QStringLiteral("Written before the crash."));

    ASSERT_TRUE(window.commands().run(QStringLiteral("file.save")));
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_TRUE(unsavedRecoveryStates().isEmpty());
}

#ifdef IW_TEST_HAVE_SCRIPTING
using ScriptRecoveryTest = iw::test::SampleWindowTest;

// A script that hangs the window must not cost the writer what they typed:
// the typed text reaches the project and the disk before the script runs,
// and the window answers again once the script's time limit is up.
TEST_F(ScriptRecoveryTest, TypedTextIsKeptBeforeARunawayScriptRuns)
{
    const Document *chapter = unsavedRecoveryChapter(project());
    ASSERT_NE(chapter, nullptr);
    ASSERT_TRUE(window->navigateToObject(chapter->id()));
    auto *editor = iw::test::documentEditor(*window);
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    const QString typed = QStringLiteral("Typed before the script hung");
    QTest::keyClicks(editor, typed);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_FALSE(unsavedRecoveryBytes().contains(typed.toUtf8()));

    auto *console
        = qobject_cast<iw::desktop::scripting::ScriptConsolePanel *>(window->panel(QStringLiteral("Script Console")));
    ASSERT_NE(console, nullptr);
    console->engine().timeLimitMs = 1000;
    console->editor()->setPlainText(QStringLiteral("Promise.resolve().then(function () { while (true) {} });"));
    QElapsedTimer clock;
    clock.start();
    console->run();
    EXPECT_LT(clock.elapsed(), 2000);
    bool ticked = false;
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    QTest::qWait(20);
    EXPECT_TRUE(ticked);
    // The stop is said once, as a stop, not as an error of the script.
    EXPECT_TRUE(console->output()->toPlainText().endsWith(
        QStringLiteral("The script was stopped after its time limit of 1 s.")))
        << console->output()->toPlainText().toStdString();
    EXPECT_FALSE(console->output()->toPlainText().contains(QStringLiteral("Error:")))
        << console->output()->toPlainText().toStdString();

    EXPECT_TRUE(chapter->body().contains(typed)) << chapter->body().toStdString();
    EXPECT_TRUE(unsavedRecoveryBytes().contains(typed.toUtf8()));
}
#endif

} // namespace
