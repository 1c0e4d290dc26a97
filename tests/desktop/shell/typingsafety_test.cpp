// What the writer types in the editor is part of the project: it survives
// another program's save taken in (merged with it, both kept where they
// collide), edits from other panels and commands, saves and switching
// documents, is undone as a step of its own, and is never dropped by
// replacing the project without asking. The editor keeps its document, its
// cursor and the keyboard focus through all of it.

#include "desktop/project/externalchanges.h"
#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/workspace/autosavecontroller.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/undo/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/frame/windowcommands.h"

#include "support/modalanswers.h"
#include "support/reopenedproject.h"
#include "support/windoweditor.h"
#include "support/windowexternalchanges.h"
#include "support/windowfixture.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <functional>

#ifndef IW_MCP_SERVER
// Plays a writer at work in a real main window and checks what becomes of typed text while other
// things happen to the project. Each test begins with openAndFocus, which loads a project, picks
// two documents through typingPair and leaves the cursor at the end of the first; type then sends
// key strokes to the editor. After an outside save, a command, a switch of document or project, or
// an undo, the tests compare the editor's text, the project in memory and, where saving matters,
// the project read back from disk. Answers to modal boxes are set up before the action that may
// raise one.
#define IW_MCP_SERVER ""
#endif

namespace {

using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::desktop::shell::MainWindow;

// Two documents of the sample with bodies of several lines, the first the
// one the writer types in.
struct TypingPair
{
    // Both keep their default when the project has fewer than two fitting documents; openAndFocus
    // checks typed with isNull for that case.
    ContentId typed;
    ContentId other;
};

// Keeps the unlocked documents that are no screenplay and sorts them, so the pair does not depend
// on the order in which the project holds its objects.
TypingPair typingPair(const iw::core::project::Project &project)
{
    std::vector<std::pair<QString, ContentId>> documents;
    for (const auto &[id, object] : project.objects()) {
        const auto *document = dynamic_cast<const Document *>(object.get());
        // Two line breaks make at least three lines, so there is text before the last line, where
        // the typing goes.
        if (document && !document->isLocked() && document->kind() != iw::core::document::DocumentKind::screenplay
            && document->body().count(u'\n') >= 2)
            documents.emplace_back(document->title(), id);
    }
    // Pairs compare by title first and by id where titles are equal.
    std::sort(documents.begin(), documents.end());
    if (documents.size() < 2)
        return {};
    return { documents[0].second, documents[1].second };
}

// Alternates between running the event loop and a short sleep until the condition holds or the
// time is up. It reports a timeout as false instead of failing, so the caller decides whether that
// matters.
bool typingRunUntil(const std::function<bool()> &condition, int boundMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < boundMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // Asked once more, so a condition met in the last turn counts although the time has run out.
    return condition();
}

using iw::test::saveElsewhere;

class TypingSafetyTest : public iw::test::WindowTest
{
protected:
    // A failed ASSERT can leave a test before its own call to stop the answers. Stopping them here
    // keeps a waiting answer from meeting a box of a later test.
    void TearDown() override { iw::test::stopModalAnswers(); }

    // Opens the project in a shown, active window and puts the cursor at
    // the end of the document the writer types in, with the keyboard focus.
    void openAndFocus(MainWindow &window, const QString &path, TypingPair &pair)
    {
        window.show();
        ASSERT_TRUE(window.openProjectPath(path).ok());
        // A widget has the keyboard focus only while its window is active, so activation is waited
        // for before the editor's setFocus.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Handed back through the parameter because the ASSERT macros need a function returning
        // void. A failed one leaves this helper, not the test that called it.
        pair = typingPair(window.workspace().project());
        ASSERT_FALSE(pair.typed.isNull());
        ASSERT_TRUE(window.navigateToObject(pair.typed));
        iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);
        ASSERT_EQ(editor->currentId(), pair.typed);
        editor->setFocus();
        // Typing thus lands in the last paragraph, which the row that changes the same paragraph
        // relies on.
        editor->moveCursor(QTextCursor::End);
    }

    // Sends the text as single key strokes, so it takes the editor's own input path and is not
    // written to the project directly. The check at the end shows that the keys arrived.
    static void type(MainWindow &window, const QString &text)
    {
        QTest::keyClicks(iw::test::documentEditor(window), text);
        ASSERT_TRUE(iw::test::documentEditor(window)->toPlainText().contains(text.trimmed()));
    }
};

// Each row types without saving, changes the files behind the window's back and runs one pass of
// the external changes. It then checks the merged project, the editor and, after a save, the disk.
TEST_F(TypingSafetyTest, AnOutsideChangeIsMergedWithWhatTheWriterTyped)
{
    enum class Change { otherDocument, sameDocumentElsewhere, sameParagraph, olderCopyPutBack, fileDeleted };
    const struct
    {
        const char *name;
        Change change;
        bool singleFile;
        bool told; // the writer is told that both sides were kept
    } rows[] = {
        { "another document changed", Change::otherDocument, false, false },
        { "another document changed, single file", Change::otherDocument, true, false },
        { "the same document changed elsewhere", Change::sameDocumentElsewhere, false, false },
        { "the same paragraph changed", Change::sameParagraph, false, true },
        { "the same paragraph changed, single file", Change::sameParagraph, true, true },
        { "an older copy put back with cp -p", Change::olderCopyPutBack, false, true },
        { "the document's file deleted", Change::fileDeleted, false, true },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QString path = sampleFolder();
        // The folder project is saved as one file beside it, and path names that file from here
        // on, for the window, the outside change and the reading back alike. The workspace used
        // for this is local to the block and gone before the window opens the file.
        if (row.singleFile) {
            auto folder = iw::app::workspace::Workspace::open(path);
            ASSERT_TRUE(folder.ok());
            path = QFileInfo(path).absolutePath() + QStringLiteral("/Evermere.inkwarden");
            ASSERT_TRUE((*folder)->saveAs(path).ok());
        }
        MainWindow window;
        TypingPair pair;
        openAndFocus(window, path, pair);
        // Used by the rows that put back or delete a file; both work on a folder project, where
        // the document has a JSON file of its own.
        const QString objectFile = QDir(window.workspace().folderPath())
                                       .filePath(QStringLiteral("objects/%1.json").arg(pair.typed.toString()));
        QTemporaryDir keep;
        const QString olderCopy = keep.filePath(QStringLiteral("older.json"));
        if (row.change == Change::olderCopyPutBack) {
            // A copy of the file as it was, then a saved change of the writer.
            ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-p"), objectFile, olderCopy }), 0);
            // Sets the time of the coming save apart from that of the copy, which cp -p preserved.
            // The copy put back later is then older than the file it replaces.
            QThread::msleep(20);
            type(window, QStringLiteral(" Saved once."));
            window.saveProject();
            ASSERT_FALSE(window.isWindowModified());
        }
        const QString original = iw::test::documentBody(window.workspace().project(), pair.typed);
        const QString typed = QStringLiteral(" Typed here and not saved.");
        type(window, typed);
        // The outside change has to meet typing that is not saved, or there would be nothing to
        // merge.
        ASSERT_TRUE(window.isWindowModified());
        const int cursor = iw::test::documentEditor(window)->textCursor().position();

        const QString elsewhere = QStringLiteral("Written by another program.");
        switch (row.change) {
        case Change::otherDocument:
            saveElsewhere(path, [&](iw::core::project::Project &project) {
                // The cast holds because typingPair took its ids from objects that passed a
                // dynamic_cast to Document.
                static_cast<Document *>(project.object(pair.other))->setBody(elsewhere);
            });
            break;
        case Change::sameDocumentElsewhere:
            saveElsewhere(path, [&](iw::core::project::Project &project) {
                auto *document = static_cast<Document *>(project.object(pair.typed));
                // A new paragraph in front, parted by a blank line, while the writer typed at the
                // end. The two edits do not collide, so this row expects no message.
                document->setBody(elsewhere + QStringLiteral("\n\n") + document->body());
            });
            break;
        case Change::sameParagraph:
            saveElsewhere(path, [&](iw::core::project::Project &project) {
                auto *document = static_cast<Document *>(project.object(pair.typed));
                // The body on disk lacks the unsaved typing, so both sides extend the same last
                // paragraph: one by "Written by another program.", the other by "Typed here and
                // not saved." That is the collision the writer is told about.
                document->setBody(document->body() + u' ' + elsewhere);
            });
            break;
        case Change::olderCopyPutBack:
            // With the file gone, cp creates a new one instead of writing into the old, and -p
            // gives it the old modification time. Looking for newer files alone would not notice
            // this change.
            ASSERT_TRUE(QFile::remove(objectFile));
            ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-p"), olderCopy, objectFile }), 0);
            break;
        case Change::fileDeleted:
            ASSERT_TRUE(QFile::remove(objectFile));
            break;
        }

        iw::test::Told told;
        // Set up before the pass because a modal box holds up its caller until it is answered. The
        // record in told is compared with the row further down.
        iw::test::answerMessageBox(QMessageBox::Ok, &told, {}, {}, 3000);
        // Called directly, so the test does not hang on when the file watch reports the change.
        iw::test::externalChanges(window).runPass();
        // The pass ran on this thread; a worker it started is waited for.
        typingRunUntil([&] { return !iw::test::externalChanges(window).retryTimer()->isActive(); }, 5000);
        QCoreApplication::processEvents();
        // A row without a message leaves the answer unused, so it is withdrawn before the checks
        // go on.
        iw::test::stopModalAnswers();

        // Nothing the writer typed is gone, and the other side is there too.
        const iw::core::project::Project &project = window.workspace().project();
        const QString body = iw::test::documentBody(project, pair.typed);
        EXPECT_TRUE(body.contains(typed.trimmed())) << body.toStdString();
        switch (row.change) {
        case Change::otherDocument:
            EXPECT_EQ(iw::test::documentBody(project, pair.other), elsewhere);
            break;
        case Change::sameDocumentElsewhere:
        case Change::sameParagraph:
            // Both edits are in one document here, so the same body must hold the typed words and
            // the other program's.
            EXPECT_TRUE(body.contains(elsewhere)) << body.toStdString();
            break;
        // These two changes bring no new text to look for; the typed words and the message are
        // what counts.
        case Change::olderCopyPutBack:
        case Change::fileDeleted:
            break;
        }
        // Compared for equality, so a needless message fails the row just as a missing one does.
        EXPECT_EQ(told.shown, row.told) << told.text.toStdString();
        // The writer goes on where they were.
        EXPECT_EQ(iw::test::documentEditor(window)->currentId(), pair.typed);
        EXPECT_EQ(window.focusWidget(), iw::test::documentEditor(window));
        // In the other rows the open document itself may change. The paragraph put in front, for
        // one, adds 27 characters and two line breaks, which moves whatever stands behind it by
        // 29.
        if (row.change == Change::otherDocument) {
            EXPECT_EQ(iw::test::documentEditor(window)->textCursor().position(), cursor);
        }
        EXPECT_TRUE(iw::test::documentEditor(window)->toPlainText().contains(typed.trimmed()));
        Q_UNUSED(original);

        // Saved, both are on disk.
        window.saveProject();
        EXPECT_FALSE(window.isWindowModified());
        QTemporaryDir scratch;
        // Read from the files again, so the result does not rest on what the window has in memory.
        const auto onDisk = iw::test::reopenFromDisk(path, scratch);
        ASSERT_TRUE(onDisk);
        EXPECT_TRUE(iw::test::documentBody(onDisk->project(), pair.typed).contains(typed.trimmed()));
        if (row.change == Change::otherDocument) {
            EXPECT_EQ(iw::test::documentBody(onDisk->project(), pair.other), elsewhere);
        }
    }
}

// Three rounds on one window, with the stack carried from one to the next: undo after a save, undo
// after leaving the document and coming back, and undo of typing below another step.
TEST_F(TypingSafetyTest, TypingIsAStepOfItsOwnAfterASaveAndAfterLeavingTheDocument)
{
    MainWindow window;
    TypingPair pair;
    openAndFocus(window, sampleFolder(), pair);
    iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);
    iw::core::undo::UndoStack &stack = window.workspace().undoStack();
    const QString before = iw::test::documentBody(window.workspace().project(), pair.typed);
    const auto title = static_cast<Document *>(window.workspace().project().object(pair.typed))->title();

    // Typed, saved, then Ctrl+Z: gone from the screen and the model.
    type(window, QStringLiteral(" ABC"));
    // The save also commits the typing to the project as a step, which the next checks find in the
    // body and under its name on the stack.
    window.saveProject();
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_TRUE(iw::test::documentBody(window.workspace().project(), pair.typed).contains(QStringLiteral("ABC")));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Typing in “%1”").arg(title));
    // Sent as a key to the editor, since this is where the writer presses it; the step it has to
    // reach lies on the project's stack.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(iw::test::documentBody(window.workspace().project(), pair.typed), before);
    EXPECT_FALSE(editor->toPlainText().contains(QStringLiteral("ABC")));
    // The saved file still holds ABC, so taking it back makes the project differ from the disk
    // again.
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(window.focusWidget(), editor);
    // And back.
    window.commandAction(QStringLiteral("edit.redo"))->trigger();
    EXPECT_TRUE(iw::test::documentBody(window.workspace().project(), pair.typed).contains(QStringLiteral("ABC")));
    EXPECT_TRUE(editor->toPlainText().contains(QStringLiteral("ABC")));

    // Typed, another document shown and this one again: Undo takes it back.
    editor->moveCursor(QTextCursor::End);
    type(window, QStringLiteral(" DEF"));
    ASSERT_TRUE(window.navigateToObject(pair.other));
    ASSERT_TRUE(window.navigateToObject(pair.typed));
    EXPECT_TRUE(editor->toPlainText().contains(QStringLiteral("DEF")));
    // Navigating may have moved the focus, and the key stroke below is meant for the editor.
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(iw::test::documentBody(window.workspace().project(), pair.typed).contains(QStringLiteral("DEF")));
    EXPECT_FALSE(editor->toPlainText().contains(QStringLiteral("DEF")));
    // One undo takes back one step: DEF goes, while ABC from the earlier step stays.
    EXPECT_TRUE(editor->toPlainText().contains(QStringLiteral("ABC")));

    // In order with the other steps: typing, then a change of the document's
    // tension, undone newest first.
    editor->moveCursor(QTextCursor::End);
    type(window, QStringLiteral(" GHI"));
    auto *document = static_cast<Document *>(window.workspace().project().object(pair.typed));
    const int tension = document->tensionLevel();
    // Picks a level that differs from the present one whatever it is: 5 becomes 4, and 3 becomes
    // 5. GHI is still uncommitted at this point and must become a step before this one, or the
    // undo order below would not hold.
    stack.push(std::make_unique<iw::core::document::SetDocumentTensionLevelCommand>(document, tension == 5 ? 4 : 5));
    EXPECT_TRUE(document->body().contains(QStringLiteral("GHI")));
    EXPECT_TRUE(editor->toPlainText().contains(QStringLiteral("GHI")));
    stack.undo();
    EXPECT_EQ(document->tensionLevel(), tension);
    EXPECT_TRUE(editor->toPlainText().contains(QStringLiteral("GHI")));
    // The first undo took back the tension alone; this second one reaches the typing beneath it.
    stack.undo();
    EXPECT_FALSE(document->body().contains(QStringLiteral("GHI")));
    EXPECT_FALSE(editor->toPlainText().contains(QStringLiteral("GHI")));
}

TEST_F(TypingSafetyTest, ACommandReadsTheProjectWithTheTypingInIt)
{
    MainWindow window;
    TypingPair pair;
    openAndFocus(window, sampleFolder(), pair);
    type(window, QStringLiteral(" Read by the command."));
    QString seen;
    // A command made for this test, which records the body as a command sees it. Nothing commits
    // the typing explicitly, so finding it there shows that running a command does so first.
    window.commands().define(QStringLiteral("test.readBody"),
        [&] { seen = iw::test::documentBody(window.workspace().project(), pair.typed); });
    ASSERT_TRUE(window.commands().run(QStringLiteral("test.readBody")));
    EXPECT_TRUE(seen.contains(QStringLiteral("Read by the command."))) << seen.toStdString();
    // The focus stays in the editor.
    EXPECT_EQ(window.focusWidget(), iw::test::documentEditor(window));
}

TEST_F(TypingSafetyTest, ReplacingTheProjectAsksFirst)
{
    const QString first = sampleFolder();
    QTemporaryDir otherHome;
    // A second project under a folder of its own, so a switch shows in the project path.
    const auto second = iw::app::sample::prepareSampleProject(otherHome.filePath(QStringLiteral("Other")));
    ASSERT_TRUE(second.ok());
    MainWindow window;
    TypingPair pair;
    openAndFocus(window, first, pair);
    type(window, QStringLiteral(" Not saved yet."));

    // Cancel keeps the project and what was typed.
    const struct
    {
        const char *name;
        // Each call would replace the project, and each has to raise the question before it does
        // so.
        std::function<void()> replace;
    } ways[] = {
        { "open recent", [&] { window.loadProject(second.value()); } },
        { "new project", [&] { window.newProject(); } },
        { "sample project", [&] { window.openSampleProject(); } },
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        iw::test::Told told;
        iw::test::answerMessageBox(QMessageBox::Cancel, &told);
        way.replace();
        // The question need not come up before the call returns, so the event loop runs until the
        // answer has been recorded.
        typingRunUntil([&] { return told.shown; }, 3000);
        ASSERT_TRUE(told.shown);
        EXPECT_EQ(told.title, QStringLiteral("Unsaved Changes"));
        // Cancel must stop the switch before any loading starts, not just bring the old project
        // back afterwards.
        EXPECT_FALSE(window.projectLifecycle().isLoadingProject());
        EXPECT_EQ(QFileInfo(window.workspace().projectPath()).absoluteFilePath(), QFileInfo(first).absoluteFilePath());
        EXPECT_TRUE(iw::test::documentBody(window.workspace().project(), pair.typed)
                        .contains(QStringLiteral("Not saved yet.")));
        // The helper was given the address of told, which ends with this turn of the loop.
        iw::test::stopModalAnswers();
    }

    // Save writes it before the other project opens.
    iw::test::answerMessageBox(QMessageBox::Save);
    window.loadProject(second.value());
    // Loading goes on after loadProject returns, so the path is compared once it has finished.
    ASSERT_TRUE(window.waitForProjectLoad());
    EXPECT_EQ(
        QFileInfo(window.workspace().projectPath()).absoluteFilePath(), QFileInfo(second.value()).absoluteFilePath());
    QTemporaryDir scratch;
    // The first project is no longer open in the window, so its files are what can show that Save
    // wrote the typing.
    const auto onDisk = iw::test::reopenFromDisk(first, scratch);
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(iw::test::documentBody(onDisk->project(), pair.typed).contains(QStringLiteral("Not saved yet.")));
}

// The window beside a real inkwarden-mcp that changes the same project
// every few hundred milliseconds: rounds of typing, the server's change,
// a save or an autosave. Every character typed and every change the server
// acknowledged is on disk at the end, no save failed, and the writer never
// lost the editor's focus or place.
TEST_F(TypingSafetyTest, AServerChangingTheProjectLosesNothingTheWriterTyped)
{
    // Without a server path from the build the macro is empty, and the test fails here with a
    // reason instead of at the start of the process.
    ASSERT_FALSE(QString::fromUtf8(IW_MCP_SERVER).isEmpty()) << "this build has no inkwarden-mcp";
    for (const bool singleFile : { false, true }) {
        SCOPED_TRACE(singleFile ? "single file" : "folder");
        QString path = sampleFolder();
        if (singleFile) {
            auto folder = iw::app::workspace::Workspace::open(path);
            ASSERT_TRUE(folder.ok());
            path = QFileInfo(path).absolutePath() + QStringLiteral("/Evermere.inkwarden");
            ASSERT_TRUE((*folder)->saveAs(path).ok());
        }
        MainWindow window;
        TypingPair pair;
        openAndFocus(window, path, pair);
        iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);

        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Gives the server a home, data and configuration folder of its own, so it neither reads
        // nor changes those of the user running the tests.
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        QProcess server;
        server.setProcessEnvironment(environment);
        server.start(QStringLiteral(IW_MCP_SERVER), { path });
        ASSERT_TRUE(server.waitForStarted());
        const auto call = [&server](int id, const QString &method, const QJsonObject &params) {
            const QJsonObject request { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
                { QStringLiteral("id"), id }, { QStringLiteral("method"), method },
                { QStringLiteral("params"), params } };
            // One message to a line: the compact form holds no line break, so the one added here
            // marks the end.
            server.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        };
        // Answers by id, read as they come while the window's loop runs.
        QHash<int, QJsonObject> answers;
        QByteArray pending;
        QObject::connect(&server, &QProcess::readyReadStandardOutput, [&] {
            pending += server.readAllStandardOutput();
            int end;
            // A read may bring several answers or part of one. Complete lines are taken off the
            // front and the rest waits for the next read: two lines and a half give two answers
            // and leave the half in pending.
            while ((end = pending.indexOf('\n')) >= 0) {
                const QJsonObject answer = QJsonDocument::fromJson(pending.left(end)).object();
                pending.remove(0, end + 1);
                answers.insert(answer.value(QStringLiteral("id")).toInt(), answer);
            }
        });
        call(0, QStringLiteral("initialize"),
            QJsonObject { { QStringLiteral("protocolVersion"), QStringLiteral("2025-06-18") } });
        // The tool calls below wait until the server has answered the handshake.
        ASSERT_TRUE(typingRunUntil([&] { return answers.contains(0); }));

        // Every question or warning the window raises is answered and kept.
        QStringList raised;
        // A modal box runs an event loop of its own, in which this timer goes on firing. It closes
        // the box so that the call behind it returns, and keeps the text for the check that none
        // came up.
        QTimer answerer;
        answerer.setInterval(20);
        QObject::connect(&answerer, &QTimer::timeout, [&raised] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            raised << box->windowTitle() + QStringLiteral(": ") + box->text();
            box->close();
        });
        answerer.start();

        constexpr int kRounds = 6;
        QStringList tokens;
        QStringList tasks;
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            editor->moveCursor(QTextCursor::End);
            // The letter and the round make each token unlike the others, such as "TokenF0." and
            // "TokenS3.", so a lost one can be named.
            const QString token = QStringLiteral(" Token%1%2.").arg(singleFile ? u'S' : u'F').arg(round);
            type(window, token);
            tokens << token.trimmed();
            // The server adds a task and leaves the text alone, so the cursor must still be here
            // once the change has arrived.
            const int cursor = editor->textCursor().position();
            const QString task = QStringLiteral("Server task %1 %2").arg(singleFile ? u'S' : u'F').arg(round);
            tasks << task;
            // Starts at 100 to stay clear of the handshake's id 0, so the wait below cannot be met
            // by an earlier answer.
            const int id = 100 + round;
            call(id, QStringLiteral("tools/call"),
                QJsonObject { { QStringLiteral("name"), QStringLiteral("create_task") },
                    { QStringLiteral("arguments"), QJsonObject { { QStringLiteral("title"), task } } } });
            ASSERT_TRUE(typingRunUntil([&] { return answers.contains(id); }));
            EXPECT_FALSE(
                answers.value(id).value(QStringLiteral("result")).toObject().value(QStringLiteral("isError")).toBool())
                << QJsonDocument(answers.value(id)).toJson().toStdString();
            // The wait repeats after three rounds and the kind of save after two, so six rounds
            // try each pairing once: round 0 waits 150 ms and saves, round 3 waits 150 ms and
            // autosaves. The event loop runs meanwhile, so the watch can act before the save.
            QTest::qWait(150 + 50 * (round % 3));
            if (round % 2 == 0)
                window.saveProject();
            else
                window.autosaveController()->saveNow();
            // The server's change reaches the window through its watch.
            const bool arrived = typingRunUntil([&] {
                // Searched afresh at each try, because taking in the change alters the project's
                // objects.
                for (const auto &[objectId, object] : window.workspace().project().objects()) {
                    const auto *found = dynamic_cast<const iw::core::task::Task *>(object.get());
                    if (found && found->title() == task)
                        return true;
                }
                return false;
            });
            EXPECT_TRUE(arrived);
            EXPECT_EQ(editor->currentId(), pair.typed);
            EXPECT_EQ(window.focusWidget(), editor);
            EXPECT_EQ(editor->textCursor().position(), cursor);
        }
        window.saveProject();
        // The workspace may still be writing when saveProject returns; the files are read after
        // this.
        typingRunUntil([&] { return !window.workspace().isSaving(); }, 5000);
        answerer.stop();
        EXPECT_TRUE(raised.isEmpty()) << raised.join(u'\n').toStdString();
        // The end of its input tells the server to finish. Waiting for its exit means that neither
        // side is writing when the project is read back.
        server.closeWriteChannel();
        ASSERT_TRUE(server.waitForFinished(60000));
        EXPECT_EQ(server.exitCode(), 0) << server.readAllStandardError().toStdString();

        QTemporaryDir scratch;
        const auto onDisk = iw::test::reopenFromDisk(path, scratch);
        ASSERT_TRUE(onDisk);
        const QString body = iw::test::documentBody(onDisk->project(), pair.typed);
        for (const QString &token : tokens)
            EXPECT_TRUE(body.contains(token)) << token.toStdString();
        // The sample may have tasks of its own, so the server's titles are looked for among all of
        // them and no count is compared.
        QStringList found;
        for (const auto &[objectId, object] : onDisk->project().objects()) {
            if (const auto *task = dynamic_cast<const iw::core::task::Task *>(object.get()))
                found << task->title();
        }
        for (const QString &task : tasks)
            EXPECT_TRUE(found.contains(task)) << task.toStdString();
    }
}

} // namespace

namespace {

// Edit › Undo and Redo name what they take back or do again, and are
// disabled when there is nothing: the editor's own typing first, then
// typing not yet committed, then the project's steps.
TEST_F(TypingSafetyTest, EditUndoAndRedoNameTheirStepAndAreDisabledWithoutOne)
{
    MainWindow window;
    TypingPair pair;
    openAndFocus(window, sampleFolder(), pair);
    QAction *undo = window.commandAction(QStringLiteral("edit.undo"));
    QAction *redo = window.commandAction(QStringLiteral("edit.redo"));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    // Opening a project and placing the cursor must leave nothing to undo.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo"));

    auto *document = static_cast<Document *>(window.workspace().project().object(pair.typed));
    type(window, QStringLiteral(" More"));
    EXPECT_TRUE(undo->isEnabled());
    // With the focus in the editor, Undo offers the editor's own typing and names no document.
    // Once the focus moves to the tree, the text below gives the document's title.
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Typing"));
    // With the focus elsewhere, the typing not yet committed is what Undo
    // takes back.
    window.documentsTree()->setFocus();
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Typing in “%1”").arg(document->title()));

    // The typing is not committed yet when this step is pushed. It has to go onto the stack
    // beneath it, which the name shown after the first undo confirms.
    window.workspace().undoStack().push(
        std::make_unique<iw::core::document::SetDocumentStatusCommand>(document, QStringLiteral("Done & dusted")));
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Edit status"));
    EXPECT_FALSE(redo->isEnabled());
    undo->trigger();
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo Edit status"));
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Typing in “%1”").arg(document->title()));
    // The focus is still in the tree, so this acts on the project's steps and takes back the
    // typing as a whole.
    undo->trigger();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo"));
    // Redo runs oldest first: this call brings back the typing, the next one the status, after
    // which nothing is left to redo.
    redo->trigger();
    redo->trigger();
    EXPECT_EQ(document->status(), QStringLiteral("Done & dusted"));
    EXPECT_FALSE(redo->isEnabled());
}

} // namespace
