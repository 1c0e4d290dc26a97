// File › Save or the autosave when another program saved the project since
// it was opened: the window takes that save in, merged with its unsaved edits, and says
// what it kept of both sides; a merge on disk that cannot be read back is
// told, not reported as a plain success; and lines changed on both sides
// stop the save with the offer of the review, which No leaves alone.

#include "desktop/shell/mainwindow.h"

#include "app/persistence/projectfolder.h"
#include "app/sample/samplefolder.h"
#include "app/workspace/autosavecontroller.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/project/externalchangesdialog.h"

#include "support/modalanswers.h"
#include "support/reopenedproject.h"
#include "support/windowexternalchanges.h"
#include "support/windowfixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::desktop::shell::MainWindow;

// Two documents of the sample with bodies of several lines, by title: the
// first is edited here.
struct TwoDocuments
{
    ContentId here;
    QString hereTitle;
    ContentId other;
};

TwoDocuments twoDocuments(const iw::core::project::Project &project)
{
    std::vector<std::pair<QString, ContentId>> documents;
    for (const auto &[id, object] : project.objects()) {
        const auto *document = dynamic_cast<const Document *>(object.get());
        if (document && !document->isLocked() && document->kind() != iw::core::document::DocumentKind::screenplay
            && !document->title().isEmpty() && document->body().count(u'\n') >= 2)
            documents.emplace_back(document->title(), id);
    }
    std::sort(documents.begin(), documents.end());
    if (documents.size() < 2)
        return {};
    return { documents[0].second, documents[0].first, documents[1].second };
}

class SaveMergingWindowTest : public iw::test::WindowTest
{
protected:
    void TearDown() override { iw::test::stopModalAnswers(); }

    // A fresh copy of the sample, in a folder of its own for each case, as
    // a folder or packed into one file beside it.
    QString project(bool singleFile)
    {
        const QTemporaryDir &home = *m_homes.emplace_back(std::make_unique<QTemporaryDir>());
        const auto prepared = iw::app::sample::prepareSampleProject(home.filePath(QStringLiteral("Evermere")));
        EXPECT_TRUE(prepared.ok());
        const QString folder = prepared.ok() ? prepared.value() : QString();
        if (!singleFile)
            return folder;
        auto opened = iw::app::workspace::Workspace::open(folder);
        EXPECT_TRUE(opened.ok());
        const QString file = QFileInfo(folder).absolutePath() + QStringLiteral("/Evermere.inkwarden");
        EXPECT_TRUE((*opened)->saveAs(file).ok());
        return file;
    }

    // Opens the project in a shown window whose watch is stopped: what
    // another program saves meets the window's save, not its automatic pass.
    static void open(MainWindow &window, const QString &path, TwoDocuments &documents)
    {
        window.show();
        ASSERT_TRUE(window.openProjectPath(path).ok());
        iw::test::externalChanges(window).stopWatching();
        documents = twoDocuments(window.workspace().project());
        ASSERT_FALSE(documents.here.isNull());
    }

    static Document *document(MainWindow &window, ContentId id)
    {
        return static_cast<Document *>(window.workspace().project().object(id));
    }

private:
    std::vector<std::unique_ptr<QTemporaryDir>> m_homes;
};

// File times have a resolution: the other program's save must look later.
void tickForStamps()
{
    QThread::msleep(20);
}

// What the merge kept of both sides is told once, naming the document, in
// either form of project; a clean merge only says it merged. Either way the
// save is whole: both sides in the window and on disk.
TEST_F(SaveMergingWindowTest, AMergedSaveTellsTheWriterWhereItKeptBothSides)
{
    enum class There { sameParagraph, deleted, otherLines };
    const struct
    {
        const char *name;
        There change;
        bool singleFile;
        bool told;
        bool autosave = false;
    } rows[] = {
        { "the same paragraph changed there", There::sameParagraph, false, true },
        { "the same paragraph changed there, single file", There::sameParagraph, true, true },
        { "the document's file deleted there", There::deleted, false, true },
        { "other lines of the document changed there", There::otherLines, false, false },
        { "other lines of the document changed there, single file", There::otherLines, true, false },
        { "the same paragraph changed there, met by the autosave", There::sameParagraph, false, true, true },
        { "the same paragraph changed there, single file, met by the autosave", There::sameParagraph, true, true,
            true },
        { "other lines of the document changed there, met by the autosave", There::otherLines, false, false, true },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = project(row.singleFile);
        MainWindow window;
        TwoDocuments documents;
        open(window, path, documents);
        const QString typed = QStringLiteral(" Typed here.");
        Document *edited = document(window, documents.here);
        window.workspace().undoStack().push(
            std::make_unique<iw::core::document::SetDocumentBodyCommand>(edited, edited->body() + typed));
        tickForStamps();
        const QString there = QStringLiteral("Written by another program.");
        switch (row.change) {
        case There::sameParagraph:
            iw::test::saveElsewhere(path, [&](iw::core::project::Project &project) {
                auto *theirs = static_cast<Document *>(project.object(documents.here));
                theirs->setBody(theirs->body() + u' ' + there);
            });
            break;
        case There::otherLines:
            iw::test::saveElsewhere(path, [&](iw::core::project::Project &project) {
                auto *theirs = static_cast<Document *>(project.object(documents.here));
                theirs->setBody(there + QStringLiteral("\n\n") + theirs->body());
            });
            break;
        case There::deleted:
            ASSERT_TRUE(QFile::remove(QDir(path).filePath(iw::app::persistence::objectFilePath(documents.here))));
            break;
        }

        iw::test::Told told;
        iw::test::answerMessageBox(QMessageBox::Ok, &told);
        if (row.autosave) {
            window.autosaveController()->saveNow();
            QElapsedTimer waited;
            waited.start();
            while (window.statusBar()->currentMessage() != QStringLiteral("Autosaved.") && waited.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } else {
            window.saveProject();
        }
        iw::test::stopModalAnswers();

        EXPECT_EQ(told.shown, row.told) << told.text.toStdString();
        if (row.told) {
            EXPECT_EQ(told.title, QStringLiteral("External Changes"));
            EXPECT_TRUE(told.text.contains(documents.hereTitle)) << told.text.toStdString();
        }
        EXPECT_FALSE(window.isWindowModified());
        EXPECT_EQ(window.statusBar()->currentMessage(),
            row.autosave ? QStringLiteral("Autosaved.")
                         : QStringLiteral("Saved %1, with another program's changes merged in.")
                               .arg(QDir::toNativeSeparators(window.workspace().projectPath())));
        const QString body = iw::test::documentBody(window.workspace().project(), documents.here);
        EXPECT_TRUE(body.contains(typed.trimmed())) << body.toStdString();
        EXPECT_EQ(body.contains(there), row.change != There::deleted) << body.toStdString();
        QTemporaryDir scratch;
        const auto onDisk = iw::test::reopenFromDisk(path, scratch);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(iw::test::documentBody(onDisk->project(), documents.here), body);
    }
}

// A single file's merge reaches the file, but its working folder cannot take
// it in (the marker's place is taken by a folder), nor on a second reading:
// the save is done, and the writer is told that the window does not show the
// other program's changes, rather than that they were merged in.
TEST_F(SaveMergingWindowTest, AMergeOnDiskThatCannotBeReadBackIsToldNotShownAsMerged)
{
    const QString path = project(true);
    MainWindow window;
    TwoDocuments documents;
    open(window, path, documents);
    const QString typed = QStringLiteral("Typed here.");
    window.workspace().undoStack().push(
        std::make_unique<iw::core::document::SetDocumentBodyCommand>(document(window, documents.here), typed));
    tickForStamps();
    const QString there = QStringLiteral("Written by another program.");
    iw::test::saveElsewhere(path, [&](iw::core::project::Project &project) {
        static_cast<Document *>(project.object(documents.other))->setBody(there);
    });
    const QString marker = iw::app::workspace::markerPathFor(window.workspace().folderPath());
    QFile::remove(marker);
    ASSERT_TRUE(QDir().mkpath(marker + QStringLiteral("/in the way")));

    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    window.saveProject();
    iw::test::stopModalAnswers();

    EXPECT_TRUE(told.shown);
    EXPECT_EQ(told.title, QStringLiteral("Save Project"));
    EXPECT_TRUE(told.text.contains(QStringLiteral("does not show that program's changes"))) << told.text.toStdString();
    EXPECT_FALSE(window.statusBar()->currentMessage().contains(QStringLiteral("merged in")))
        << window.statusBar()->currentMessage().toStdString();
    EXPECT_NE(iw::test::documentBody(window.workspace().project(), documents.other), there);
    QTemporaryDir scratch;
    const auto onDisk = iw::test::reopenFromDisk(path, scratch);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(iw::test::documentBody(onDisk->project(), documents.here), typed);
    EXPECT_EQ(iw::test::documentBody(onDisk->project(), documents.other), there);
    ASSERT_TRUE(QDir(marker).removeRecursively());
}

// A field both sides changed differently stops the save, which writes
// nothing and asks whether to review the changes: Yes opens the review (here
// cancelled), No opens nothing; either way the project, its unsaved edits
// and its history are as they were, and the disk holds the other side.
TEST_F(SaveMergingWindowTest, ASaveThatConflictsOffersTheReviewAndNoLeavesTheEditsAlone)
{
    for (const QMessageBox::StandardButton answer : { QMessageBox::Yes, QMessageBox::No }) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        const QString path = project(false);
        MainWindow window;
        TwoDocuments documents;
        open(window, path, documents);
        Document *edited = document(window, documents.here);
        const QString typed = QStringLiteral("Typed here.");
        window.workspace().undoStack().push(
            std::make_unique<iw::core::document::SetDocumentBodyCommand>(edited, typed));
        window.workspace().undoStack().push(
            std::make_unique<iw::core::document::SetDocumentStatusCommand>(edited, QStringLiteral("Mine")));
        const int steps = window.workspace().undoStack().undoCount();
        tickForStamps();
        iw::test::saveElsewhere(path, [&](iw::core::project::Project &project) {
            static_cast<Document *>(project.object(documents.here))->setStatus(QStringLiteral("Theirs"));
        });

        iw::test::Told asked;
        iw::test::answerMessageBox(answer, &asked);
        int reviewedRows = -1;
        iw::test::whenModalOpens<iw::desktop::project::ExternalChangesDialog>(
            [&reviewedRows](iw::desktop::project::ExternalChangesDialog *dialog) {
                reviewedRows = dialog->table()->rowCount();
                dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
            });
        window.saveProject();
        iw::test::stopModalAnswers();

        EXPECT_TRUE(asked.shown);
        EXPECT_EQ(asked.title, QStringLiteral("Save Failed"));
        EXPECT_TRUE(asked.text.contains(QStringLiteral("Review them first?"))) << asked.text.toStdString();
        EXPECT_EQ(reviewedRows, answer == QMessageBox::Yes ? 1 : -1);
        EXPECT_EQ(edited, document(window, documents.here)) << "the project was replaced";
        EXPECT_EQ(edited->status(), QStringLiteral("Mine"));
        EXPECT_EQ(edited->body(), typed);
        EXPECT_TRUE(window.isWindowModified());
        EXPECT_EQ(window.workspace().undoStack().undoCount(), steps);
        QTemporaryDir scratch;
        const auto onDisk = iw::test::reopenFromDisk(path, scratch);
        ASSERT_TRUE(onDisk);
        const auto *theirs = static_cast<const Document *>(onDisk->project().object(documents.here));
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(theirs->status(), QStringLiteral("Theirs"));
        EXPECT_NE(theirs->body(), typed);
    }
}

} // namespace
