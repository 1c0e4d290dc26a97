// Two real programs on one project: the window (offscreen) with unsaved
// edits, and the inkwarden-mcp server changing the same project on disk. The
// window notices the server's saves through its file watch and, after the
// quiet time, takes them in: silently when the two sides touch different
// files or different lines, keeping both versions (and saying so) when both
// changed the same paragraph, not at all (and offering the review) when both
// changed another field differently.

#include "desktop/project/externalchanges.h"
#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/filestore/projectlock.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/project/externalchangesdialog.h"

#include "support/modalanswers.h"
#include "support/reopenedproject.h"
#include "support/windoweditor.h"
#include "support/windowexternalchanges.h"
#include "support/windowfixture.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#ifndef IW_MCP_SERVER
// Lets the file compile in a build that passes no path to the server program. runServer checks for
// an empty path before it starts anything.
#define IW_MCP_SERVER ""
#endif

namespace {

using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::desktop::shell::MainWindow;

// Builds one JSON-RPC request on one line. The server reads a message per line, so the compact
// form, which has no line breaks, and the closing newline are both needed.
QByteArray serverLine(int id, const QString &method, const QJsonObject &params)
{
    const QJsonObject request { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") }, { QStringLiteral("id"), id },
        { QStringLiteral("method"), method }, { QStringLiteral("params"), params } };
    return QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
}

// Wraps a tool's name and arguments in a "tools/call" request. Ids start at 1 in the tests because
// runServer uses 0 for its own initialize request.
QByteArray toolCall(int id, const QString &tool, const QJsonObject &arguments)
{
    return serverLine(id, QStringLiteral("tools/call"),
        QJsonObject { { QStringLiteral("name"), tool }, { QStringLiteral("arguments"), arguments } });
}

// Runs inkwarden-mcp on the project with the calls, its per-user folders in a
// home of its own; every call must answer success.
void runServer(const QString &project, const QByteArray &calls)
{
    // Declared before the process, so it is destroyed after it: the folder outlives the server
    // that writes there.
    QTemporaryDir home;
    // An ASSERT in this helper leaves only the helper. The test is marked as failed but carries on
    // after the call.
    ASSERT_TRUE(home.isValid());
    ASSERT_FALSE(QString::fromUtf8(IW_MCP_SERVER).isEmpty()) << "this build has no inkwarden-mcp";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    QProcess server;
    server.setProcessEnvironment(environment);
    server.start(QStringLiteral(IW_MCP_SERVER), { project });
    ASSERT_TRUE(server.waitForStarted()) << server.errorString().toStdString();
    // The protocol wants initialize as the first request, so it is written ahead of the caller's
    // lines.
    server.write(serverLine(0, QStringLiteral("initialize"),
        QJsonObject { { QStringLiteral("protocolVersion"), QStringLiteral("2025-06-18") } }));
    server.write(calls);
    // The end of its input tells the server that no more requests follow. Without it the server
    // would keep waiting and the wait below would run to its bound.
    server.closeWriteChannel();
    // A bound against a hang, not a measure of speed.
    ASSERT_TRUE(server.waitForFinished(120000));
    ASSERT_EQ(server.exitCode(), 0) << server.readAllStandardError().toStdString();
    // The output ends with a newline, so the split leaves an empty last piece, which is skipped.
    for (const QByteArray &line : server.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject answer = QJsonDocument::fromJson(line).object();
        EXPECT_TRUE(answer.contains(QStringLiteral("result"))) << line.toStdString();
        // A tool that fails still answers with a "result", only with isError set, so the check
        // above is not enough. A missing isError reads as false and counts as success.
        EXPECT_FALSE(answer.value(QStringLiteral("result")).toObject().value(QStringLiteral("isError")).toBool())
            << line.toStdString();
    }
}

// Lets the window's event loop run until the condition holds; a question box
// that opens meanwhile is answered with No and its text kept.
bool runUntil(const std::function<bool()> &condition, QStringList *questions = nullptr, int boundMs = 30000)
{
    // A message box run with exec() has its own event loop inside processEvents, and the loop
    // below stands still until it closes. A timer still fires in that inner loop, so it can close
    // the box from there.
    QTimer answerer;
    answerer.setInterval(20);
    QObject::connect(&answerer, &QTimer::timeout, [questions] {
        // Only message boxes are answered. Another kind of modal dialog stays open and needs its
        // own handler from the test.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (questions)
            *questions << box->text();
        // A box without a No button, such as a plain notice, is rejected, so it cannot block the
        // wait.
        if (QAbstractButton *no = box->button(QMessageBox::No))
            no->click();
        else
            box->reject();
    });
    answerer.start();
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before any event is handled. If it already holds, the loop does
    // nothing, so tests first make sure that what they wait for is not there yet.
    while (!condition() && timer.elapsed() < boundMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A short pause keeps the wait from using a whole processor core while the server's
        // changes settle.
        QThread::msleep(5);
    }
    // Asks once more, so a condition met just as the time ran out still counts. It is therefore
    // called repeatedly and should have no side effects.
    return condition();
}

// Holds both id and title, because the window looks a document up by id and the server by title.
// By default the ids are null, which is how pickTwoDocuments reports that it found too few.
struct TwoChapters
{
    ContentId mine;
    QString mineTitle;
    ContentId theirs;
    QString theirsTitle;
};

// Two unlocked documents of the project, by title.
TwoChapters pickTwoDocuments(const iw::core::project::Project &project)
{
    std::vector<std::pair<QString, ContentId>> documents;
    for (const auto &[id, object] : project.objects()) {
        const auto *document = dynamic_cast<const Document *>(object.get());
        if (document && !document->isLocked() && !document->title().isEmpty())
            documents.emplace_back(document->title(), id);
    }
    // Sorting by title makes the choice independent of the order of the project's objects, and
    // puts equal titles next to each other for the check below.
    std::sort(documents.begin(), documents.end());
    // The server finds a document by its title: only titles no other has.
    std::vector<std::pair<QString, ContentId>> unique;
    // Keeps a title only if neither neighbour has it. With A, B, B, C both B entries drop out,
    // leaving A and C: A becomes "mine" and C "theirs".
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const bool before = i > 0 && documents[i - 1].first == documents[i].first;
        const bool after = i + 1 < documents.size() && documents[i + 1].first == documents[i].first;
        if (!before && !after)
            unique.push_back(documents[i]);
    }
    documents = unique;
    // Callers check for a null id before they use the result.
    if (documents.size() < 2)
        return {};
    return { documents[0].second, documents[0].first, documents[1].second, documents[1].first };
}

// Finds the first entity with exactly this name, or returns nullptr. The project keeps ownership,
// so look the entity up again after a merge instead of holding on to the pointer.
const iw::core::entity::Entity *entityNamed(const iw::core::project::Project &project, const QString &name)
{
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const iw::core::entity::Entity *>(object.get());
        if (entity && entity->name() == name)
            return entity;
    }
    return nullptr;
}

// Adds the choice between the two project forms to the window fixture, so that one test body can
// run on both.
class ExternalChangesTest : public iw::test::WindowTest
{
protected:
    // The sample as a folder, or packed into one file beside it.
    QString project(bool singleFile)
    {
        const QString folder = sampleFolder();
        if (!singleFile)
            return folder;
        auto opened = iw::app::workspace::Workspace::open(folder);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(opened.ok());
        const QString file = QFileInfo(folder).absolutePath() + QStringLiteral("/Evermere.inkwarden");
        EXPECT_TRUE((*opened)->saveAs(file).ok());
        return file;
    }
};

TEST_F(ExternalChangesTest, TheServersSavesAreMergedWithUnsavedEditsOfAnotherDocument)
{
    for (const bool singleFile : { false, true }) {
        SCOPED_TRACE(singleFile ? "single file" : "folder");
        const QString path = project(singleFile);
        // The second round starts from the sample the first one changed.
        const QString visitor = singleFile ? QStringLiteral("Ida the Boatwright") : QStringLiteral("Odo the Ferryman");
        MainWindow window;
        ASSERT_TRUE(window.openProjectPath(path).ok());
        // The wait below ends when this entity appears, so it must not exist beforehand.
        ASSERT_EQ(entityNamed(window.workspace().project(), visitor), nullptr);
        EXPECT_FALSE(iw::test::externalChanges(window).watchedPaths().isEmpty());
        const TwoChapters chapters = pickTwoDocuments(window.workspace().project());
        ASSERT_FALSE(chapters.mine.isNull());
        const QString typedHere = QStringLiteral("Typed in the window and not saved yet.");
        // Goes through the undo stack as an edit by the writer would, which leaves the window
        // modified without saving.
        window.workspace().undoStack().push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
            static_cast<Document *>(window.workspace().project().object(chapters.mine)), typedHere));
        ASSERT_TRUE(window.isWindowModified());

        const QString writtenThere = QStringLiteral("Rewritten by the assistant through the server.");
        // The call blocks without running the window's event loop, so both changes are on disk
        // before the window can react to either. The entity is created last.
        runServer(path,
            toolCall(1, QStringLiteral("update_document"),
                QJsonObject {
                    { QStringLiteral("title"), chapters.theirsTitle }, { QStringLiteral("body"), writtenThere } })
                + toolCall(2, QStringLiteral("create_entity"),
                    QJsonObject { { QStringLiteral("name"), visitor },
                        { QStringLiteral("category"), QStringLiteral("Characters") } }));

        QStringList questions;
        // The new entity can only come from the server, so its arrival shows that the external
        // changes were taken in.
        ASSERT_TRUE(
            runUntil([&] { return entityNamed(window.workspace().project(), visitor) != nullptr; }, &questions));
        // The two sides touched different documents, so the merge must not ask the writer
        // anything.
        EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
        // Fetched after the merge, so the checks look at the project the workspace holds now.
        const auto &merged = window.workspace().project();
        EXPECT_EQ(iw::test::documentBody(merged, chapters.mine), typedHere);
        EXPECT_EQ(iw::test::documentBody(merged, chapters.theirs), writtenThere);
        EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Merged external changes into the project."));
        EXPECT_TRUE(iw::test::externalChanges(window).reviewButton()->isHidden());
        // The model the trees show is the merged project.
        EXPECT_TRUE(window.navigateToObject(chapters.theirs));

        // On disk: both sides, in the file the writer knows.
        QTemporaryDir scratch;
        const auto onDisk = iw::test::reopenFromDisk(path, scratch);
        ASSERT_TRUE(onDisk);
        // The test never saves, so finding the window's text on disk shows that the merge itself
        // wrote it.
        EXPECT_EQ(iw::test::documentBody(onDisk->project(), chapters.mine), typedHere);
        EXPECT_EQ(iw::test::documentBody(onDisk->project(), chapters.theirs), writtenThere);
        EXPECT_NE(entityNamed(onDisk->project(), visitor), nullptr);
    }
}

TEST_F(ExternalChangesTest, BothSidesEditingOneParagraphKeepBothVersionsAndTellTheWriter)
{
    const QString path = project(false);
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.openProjectPath(path).ok());
    const TwoChapters chapters = pickTwoDocuments(window.workspace().project());
    ASSERT_FALSE(chapters.theirs.isNull());
    const QString typedHere = QStringLiteral("The window's version of this paragraph.");
    // Edits the same document the server is about to rewrite. The first picked document is not
    // used here.
    window.workspace().undoStack().push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
        static_cast<Document *>(window.workspace().project().object(chapters.theirs)), typedHere));
    const QString writtenThere = QStringLiteral("The server's version of this paragraph.");
    runServer(path,
        toolCall(1, QStringLiteral("update_document"),
            QJsonObject {
                { QStringLiteral("title"), chapters.theirsTitle }, { QStringLiteral("body"), writtenThere } }));

    QStringList questions;
    // The server's sentence appears in the window only after the merge, and runUntil closes the
    // notice that comes with it.
    ASSERT_TRUE(runUntil(
        [&] { return iw::test::documentBody(window.workspace().project(), chapters.theirs).contains(writtenThere); },
        &questions));
    // Nothing dropped: both versions, marked, and the writer is told once.
    const QString merged = iw::test::documentBody(window.workspace().project(), chapters.theirs);
    EXPECT_TRUE(merged.contains(typedHere)) << merged.toStdString();
    // The marker line lets the writer see which of the two texts was typed in this window.
    EXPECT_TRUE(merged.contains(QStringLiteral("<<<<<<< your version"))) << merged.toStdString();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().contains(chapters.theirsTitle)) << questions.front().toStdString();
    // Keeping both versions settles the conflict, so there is nothing left to review.
    EXPECT_TRUE(iw::test::externalChanges(window).reviewButton()->isHidden());
    QTemporaryDir scratch;
    const auto onDisk = iw::test::reopenFromDisk(path, scratch);
    ASSERT_TRUE(onDisk);
    // The file holds exactly what the window shows, marker lines included.
    EXPECT_EQ(iw::test::documentBody(onDisk->project(), chapters.theirs), merged);
}

TEST_F(ExternalChangesTest, BothSidesChangingOneStatusOverwriteNothingAndOfferTheReview)
{
    const QString path = project(false);
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.openProjectPath(path).ok());
    const TwoChapters chapters = pickTwoDocuments(window.workspace().project());
    ASSERT_FALSE(chapters.theirs.isNull());
    // Read again at the end of the test, which relies on the refused merge leaving the window's
    // objects in place.
    auto *theirs = static_cast<Document *>(window.workspace().project().object(chapters.theirs));
    // A status is a single value, so unlike a body it cannot keep both versions. Two different
    // changes to it have to go to the review.
    window.workspace().undoStack().push(
        std::make_unique<iw::core::document::SetDocumentStatusCommand>(theirs, QStringLiteral("Window's status")));
    runServer(path,
        toolCall(1, QStringLiteral("update_document"),
            QJsonObject { { QStringLiteral("title"), chapters.theirsTitle },
                { QStringLiteral("status"), QStringLiteral("Server's status") } }));

    QStringList questions;
    ASSERT_TRUE(runUntil([&] { return !iw::test::externalChanges(window).reviewButton()->isHidden(); }, &questions));
    // Asked once whether to review now; No leaves everything as it is.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().contains(QStringLiteral("Review them now?")));
    // The window's change is still unsaved, since a refused merge writes nothing.
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(theirs->status(), QStringLiteral("Window's status"));
    QTemporaryDir scratch;
    const auto onDisk = iw::test::reopenFromDisk(path, scratch);
    ASSERT_TRUE(onDisk);
    // The file still has the server's status: the window has neither taken it in nor written over
    // it.
    EXPECT_EQ(static_cast<const Document *>(onDisk->project().object(chapters.theirs))->status(),
        QStringLiteral("Server's status"));

    // A second save of the server only keeps the button shown: no second question.
    runServer(path,
        toolCall(1, QStringLiteral("create_entity"),
            QJsonObject { { QStringLiteral("name"), QStringLiteral("Second Visitor") },
                { QStringLiteral("category"), QStringLiteral("Characters") } }));
    // Starts the retry by hand, so the test does not depend on when the file watch reports the
    // second save.
    iw::test::externalChanges(window).retryTimer()->start();
    runUntil([&] { return !iw::test::externalChanges(window).retryTimer()->isActive(); }, &questions);
    // One more round of events for whatever the timer's last shot has queued, such as a second
    // question that would raise the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(!iw::test::externalChanges(window).reviewButton()->isHidden());
    EXPECT_EQ(theirs->status(), QStringLiteral("Window's status"));
}

TEST_F(ExternalChangesTest, WhatIsWatchedFollowsTheKindOfProject)
{
    {
        // This window lives in its own block, so it is gone before the one that opens the folder
        // is made.
        MainWindow window;
        // A project never saved has nothing on disk to watch.
        EXPECT_TRUE(iw::test::externalChanges(window).watchedPaths().isEmpty());
    }
    const QString folder = sampleFolder();
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(folder).ok());
    const QStringList watched = iw::test::externalChanges(window).watchedPaths();
    // A folder project: its folders, which report the files in them.
    EXPECT_TRUE(watched.contains(QFileInfo(folder).absoluteFilePath()));
    EXPECT_TRUE(watched.contains(QFileInfo(folder + QStringLiteral("/objects")).absoluteFilePath()));
    // Files must not be listed one by one; their folders are enough to report a change.
    for (const QString &path : watched)
        EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();

    // A single file: its folder and the file, nothing of the working copy.
    const QString file = QFileInfo(folder).absolutePath() + QStringLiteral("/Packed.inkwarden");
    // Saves through the workspace directly, so the window's own save steps do not run and the
    // watch list is rebuilt by an explicit call.
    ASSERT_TRUE(window.workspace().saveAs(file).ok());
    iw::test::externalChanges(window).watchProjectFiles();
    const QStringList packed = iw::test::externalChanges(window).watchedPaths();
    // Compared as sets, because the order of the watched paths does not matter.
    EXPECT_EQ(QSet<QString>(packed.begin(), packed.end()),
        QSet<QString>({ QFileInfo(file).absolutePath(), QFileInfo(file).absoluteFilePath() }));
    // Removed, the file is still looked for through its folder.
    ASSERT_TRUE(QFile::remove(file));
    iw::test::externalChanges(window).watchProjectFiles();
    // A path that no longer exists is dropped from the list. The folder stays, so a file that
    // comes back can be noticed.
    EXPECT_EQ(iw::test::externalChanges(window).watchedPaths(), QStringList({ QFileInfo(file).absolutePath() }));
}

TEST_F(ExternalChangesTest, APassWhileADialogIsOpenWaitsForItToClose)
{
    const QString folder = sampleFolder();
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(folder).ok());
    const TwoChapters chapters = pickTwoDocuments(window.workspace().project());
    // Runs before the dialog opens. No events are handled in between, so the window has not yet
    // taken the change in when the pass is started by hand.
    runServer(folder,
        toolCall(1, QStringLiteral("update_document"),
            QJsonObject { { QStringLiteral("title"), chapters.theirsTitle },
                { QStringLiteral("body"), QStringLiteral("Changed while a dialog was open.") } }));
    QMessageBox dialog(
        QMessageBox::Information, QStringLiteral("Busy"), QStringLiteral("A dialog"), QMessageBox::Ok, &window);
    dialog.setWindowModality(Qt::ApplicationModal);
    // show() returns at once, unlike exec(), so the test can start a pass while the dialog is
    // open.
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    // Called directly, so the pass is sure to meet the open dialog instead of depending on the
    // file watch's quiet time.
    iw::test::externalChanges(window).runPass();
    // Not taken in behind the dialog, and asked again later.
    EXPECT_NE(iw::test::documentBody(window.workspace().project(), chapters.theirs),
        QStringLiteral("Changed while a dialog was open."));
    // A pending retry is what brings the change in later, without another save on disk to set it
    // off.
    EXPECT_TRUE(iw::test::externalChanges(window).retryTimer()->isActive());
    dialog.close();
    // Nothing is started by hand after the dialog closes: the waiting retry has to do the work.
    ASSERT_TRUE(runUntil([&] {
        return iw::test::documentBody(window.workspace().project(), chapters.theirs)
            == QStringLiteral("Changed while a dialog was open.");
    }));
    // The window had no edits of its own, so the message speaks of an update and not of a merge.
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Updated with external changes."));
}

TEST_F(ExternalChangesTest, TheReviewWritesTheChosenVersionOfEachFileAndLosesNothingElse)
{
    using iw::desktop::project::ExternalChangesDialog;
    // Each row chooses a side for the first and the second document. In "one of each", 0 and 1
    // keep the window's text in the first and take the server's in the second.
    const struct
    {
        const char *name;
        int first; // 0 keeps the window's text, 1 takes the server's
        int second;
        bool singleFile;
    } cases[] = {
        { "keep mine", 0, 0, false },
        { "take theirs", 1, 1, false },
        { "one of each", 0, 1, false },
        { "one of each in a single-file project", 1, 0, true },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A new home and sample for each row, because the review rewrites the project and the next
        // row needs it unchanged.
        QTemporaryDir home;
        const auto prepared = iw::app::sample::prepareSampleProject(home.filePath(QStringLiteral("Evermere")));
        ASSERT_TRUE(prepared.ok());
        QString path = prepared.value();
        if (row.singleFile) {
            auto folder = iw::app::workspace::Workspace::open(path);
            ASSERT_TRUE(folder.ok());
            path = home.filePath(QStringLiteral("Evermere.inkwarden"));
            ASSERT_TRUE((*folder)->saveAs(path).ok());
        }
        MainWindow window;
        window.show();
        ASSERT_TRUE(window.openProjectPath(path).ok());
        const TwoChapters chapters = pickTwoDocuments(window.workspace().project());
        ASSERT_FALSE(chapters.theirs.isNull());
        // The arrays here share one index: 0 is the first document and 1 the second, for ids,
        // titles, both sides' texts and the expected results.
        const ContentId ids[] = { chapters.mine, chapters.theirs };
        const QString titles[] = { chapters.mineTitle, chapters.theirsTitle };
        QString mine[2];
        QString theirs[2];
        // Bodies both sides changed would merge, keeping both; the statuses
        // both changed differently leave the two files to the review.
        for (int i = 0; i < 2; ++i) {
            mine[i] = QStringLiteral("The window's paragraph %1.").arg(i);
            theirs[i] = QStringLiteral("The server's paragraph %1.").arg(i);
            auto *document = static_cast<Document *>(window.workspace().project().object(ids[i]));
            window.workspace().undoStack().push(
                std::make_unique<iw::core::document::SetDocumentBodyCommand>(document, mine[i]));
            // The same status on both documents is enough, as it only has to differ from the
            // server's "Theirs".
            window.workspace().undoStack().push(
                std::make_unique<iw::core::document::SetDocumentStatusCommand>(document, QStringLiteral("Mine")));
        }
        const QString visitor = QStringLiteral("Wenna the Lampwright");
        const QString status = QStringLiteral("Theirs");
        // One run changes both documents and adds an entity nobody disputes, which must survive
        // whichever sides are chosen.
        runServer(path,
            toolCall(1, QStringLiteral("update_document"),
                QJsonObject { { QStringLiteral("title"), titles[0] }, { QStringLiteral("body"), theirs[0] },
                    { QStringLiteral("status"), status } })
                + toolCall(2, QStringLiteral("update_document"),
                    QJsonObject { { QStringLiteral("title"), titles[1] }, { QStringLiteral("body"), theirs[1] },
                        { QStringLiteral("status"), status } })
                + toolCall(3, QStringLiteral("create_entity"),
                    QJsonObject { { QStringLiteral("name"), visitor },
                        { QStringLiteral("category"), QStringLiteral("Characters") } }));
        // The question that comes with the button is answered with No by runUntil, so the review
        // is opened further down and not from here.
        ASSERT_TRUE(runUntil([&] { return !iw::test::externalChanges(window).reviewButton()->isHidden(); }));

        // The review, answered through its own widgets.
        int rows = -1;
        // Registered before review(), which does not return until the dialog is closed. The lambda
        // refers to locals of this loop round, so it must run within it.
        iw::test::whenModalOpens<ExternalChangesDialog>([&](ExternalChangesDialog *dialog) {
            rows = dialog->table()->rowCount();
            for (int r = 0; r < rows; ++r) {
                const QString file = dialog->table()->item(r, 0)->text();
                // The order of the rows is not assumed. The file named in column 0 contains the
                // document's id, and that id decides which of the two choices the row gets.
                for (int i = 0; i < 2; ++i) {
                    if (file.contains(ids[i].toString()))
                        dialog->resolutionBox(r)->setCurrentIndex(i == 0 ? row.first : row.second);
                }
            }
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        // A warning instead of the result would be answered and told here.
        iw::test::Told warned;
        // Also keeps an unexpected message box from blocking the test: it is answered with OK and
        // its text is shown in the failure.
        iw::test::answerMessageBox(QMessageBox::Ok, &warned);
        iw::test::externalChanges(window).review();
        // Only the two disputed documents are listed. The server's new entity conflicts with
        // nothing and needs no choice.
        EXPECT_EQ(rows, 2);
        EXPECT_FALSE(warned.shown) << warned.text.toStdString();
        // For "one of each" this gives "The window's paragraph 0." and "The server's paragraph
        // 1.".
        const QString expected[] = { row.first == 0 ? mine[0] : theirs[0], row.second == 0 ? mine[1] : theirs[1] };

        // In the window, and on disk, the chosen texts and the server's other change.
        const auto &project = window.workspace().project();
        EXPECT_EQ(iw::test::documentBody(project, ids[0]), expected[0]);
        EXPECT_EQ(iw::test::documentBody(project, ids[1]), expected[1]);
        EXPECT_NE(entityNamed(project, visitor), nullptr);
        // Once resolved, the result is already saved, so the writer has nothing left to save.
        EXPECT_FALSE(window.workspace().isModified());
        EXPECT_EQ(window.statusBar()->currentMessage(),
            QStringLiteral("Resolved external changes and reloaded the project."));
        EXPECT_TRUE(iw::test::externalChanges(window).reviewButton()->isHidden());
        QTemporaryDir scratch;
        const auto onDisk = iw::test::reopenFromDisk(path, scratch);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(iw::test::documentBody(onDisk->project(), ids[0]), expected[0]);
        EXPECT_EQ(iw::test::documentBody(onDisk->project(), ids[1]), expected[1]);
        EXPECT_NE(entityNamed(onDisk->project(), visitor), nullptr);
        // On success no warning appears and its answer is still waiting. It is dropped here,
        // before the "warned" it points to goes out of scope.
        iw::test::stopModalAnswers();
    }
}

TEST_F(ExternalChangesTest, CancellingTheReviewChangesNothingAndKeepsOfferingIt)
{
    const QString path = project(false);
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.openProjectPath(path).ok());
    const TwoChapters chapters = pickTwoDocuments(window.workspace().project());
    const QString typedHere = QStringLiteral("Unsaved and kept.");
    auto *document = static_cast<Document *>(window.workspace().project().object(chapters.theirs));
    window.workspace().undoStack().push(
        std::make_unique<iw::core::document::SetDocumentBodyCommand>(document, typedHere));
    // The status conflict is what forces a review; the two bodies alone would have been merged.
    window.workspace().undoStack().push(
        std::make_unique<iw::core::document::SetDocumentStatusCommand>(document, QStringLiteral("Mine")));
    const QString writtenThere = QStringLiteral("Saved by the server and kept.");
    runServer(path,
        toolCall(1, QStringLiteral("update_document"),
            QJsonObject { { QStringLiteral("title"), chapters.theirsTitle }, { QStringLiteral("body"), writtenThere },
                { QStringLiteral("status"), QStringLiteral("Theirs") } }));
    ASSERT_TRUE(runUntil([&] { return !iw::test::externalChanges(window).reviewButton()->isHidden(); }));
    // Must be in place before review(), which waits for the dialog to close.
    iw::test::whenModalOpens<iw::desktop::project::ExternalChangesDialog>(
        [](iw::desktop::project::ExternalChangesDialog *dialog) {
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        });
    iw::test::externalChanges(window).review();
    // The window keeps the writer's text and still counts as modified, so a cancelled review loses
    // no unsaved work.
    EXPECT_EQ(iw::test::documentBody(window.workspace().project(), chapters.theirs), typedHere);
    EXPECT_TRUE(window.workspace().isModified());
    // The button has to stay, as the conflict is not settled and this is the way back to it.
    EXPECT_FALSE(iw::test::externalChanges(window).reviewButton()->isHidden());
    QTemporaryDir scratch;
    const auto onDisk = iw::test::reopenFromDisk(path, scratch);
    ASSERT_TRUE(onDisk);
    // The other half of the check: cancelling must not write the window's version over the
    // server's file either.
    EXPECT_EQ(iw::test::documentBody(onDisk->project(), chapters.theirs), writtenThere);
}

TEST_F(ExternalChangesTest, AnOutsideEditIsReadOnAWorkerAndChangesOnlyItsOwnRows)
{
    const QString folder = sampleFolder();
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(folder).ok());
    const TwoChapters chapters = pickTwoDocuments(window.workspace().project());
    ASSERT_FALSE(chapters.theirs.isNull());
    // The writer is reading the chapter about to change.
    ASSERT_TRUE(window.navigateToObject(chapters.theirs));
    // Makes sure the editor really shows this chapter, since the last checks are about refreshing
    // an open document.
    ASSERT_EQ(iw::test::documentEditor(window)->currentId(), chapters.theirs);
    // The address is kept to be compared later: an equal pointer proves that the object was not
    // replaced by a reload.
    const auto *untouched = window.workspace().project().object(chapters.mine);
    const QString written = QStringLiteral("Rewritten by another program.");
    {
        // A second workspace on the same folder acts as the other program. Its block closes it
        // before the lock is taken below.
        auto other = iw::app::workspace::Workspace::open(folder);
        ASSERT_TRUE(other.ok());
        // setBody bypasses the undo stack, so the workspace has to be marked as modified by hand
        // before it is saved.
        static_cast<Document *>((*other)->project().object(chapters.theirs))->setBody(written);
        (*other)->markModified();
        ASSERT_TRUE((*other)->save().ok());
    }
    // Created after the project was opened, so the resets of opening it are not counted.
    QSignalSpy documentResets(window.documentModel(), &QAbstractItemModel::modelReset);
    QSignalSpy codexResets(window.codexModel(), &QAbstractItemModel::modelReset);

    // Another program holds the project's lock: the pass's disk work waits
    // for it. On the GUI thread that wait would stall the window; on its
    // worker, the window's events go on meanwhile.
    window.workspace().setLockPatience(std::chrono::milliseconds(5000));
    auto lock = iw::app::filestore::ProjectLock::acquire(
        iw::app::filestore::ProjectLock::lockPathFor(folder, false), std::chrono::milliseconds(1000));
    ASSERT_TRUE(lock.ok() && lock->isHeld());
    // Must return while the lock is still held. If the wait took place in this call, the test
    // would stand here until the patience ran out.
    iw::test::externalChanges(window).runPass();
    bool ticked = false;
    // A timer of 0 ms fires only when the event loop runs, so the tick shows that the window still
    // handles events while the worker waits.
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    ASSERT_TRUE(runUntil([&] { return ticked; }));
    // Nothing may be taken in while another holder has the lock.
    EXPECT_NE(iw::test::documentBody(window.workspace().project(), chapters.theirs), written);
    // Released before the next wait, because the worker cannot read the change until then.
    lock->release();

    ASSERT_TRUE(
        runUntil([&] { return iw::test::documentBody(window.workspace().project(), chapters.theirs) == written; }));
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Updated with external changes."));
    // Only that chapter's object was replaced, and the trees were not reset:
    // the writer's place stays, and the editor shows the new text.
    EXPECT_EQ(documentResets.count(), 0);
    EXPECT_EQ(codexResets.count(), 0);
    // The other chapter is still the very same object, not an equal copy.
    EXPECT_EQ(window.workspace().project().object(chapters.mine), untouched);
    // The selection in the tree still points to the chapter being read, so the writer does not
    // lose the place.
    EXPECT_EQ(window.documentsTree()->currentIndex(), window.documentModel()->indexOf(chapters.theirs));
    EXPECT_TRUE(iw::test::documentEditor(window)->toPlainText().contains(written));
    // Taking in a change from outside is not an edit by the writer, so there is nothing to save.
    EXPECT_FALSE(window.isWindowModified());
}

} // namespace
