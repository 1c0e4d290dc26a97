// File > Back Up Project Now and File > Apply Content Pack on the real
// window: archives written and pruned, a pack applied as one undo step and
// not twice.

#include "desktop/project/importexportmodule.h"
#include "desktop/shell/mainwindow.h"

#include "app/persistence/contentpack.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/windowfixture.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

namespace {

using iw::desktop::shell::MainWindow;

// Answers the next message box with the button of that role, keeping its text.
void answerNextBox(QMessageBox::StandardButton button, QString *text)
{
    // Must be called before the action that opens the box: the action blocks in the box's own
    // event loop, and this zero timer fires inside it. If no box is up by then, nothing is clicked
    // and the text stays as it was. A text pointer that is not null must stay valid until the
    // timer has fired.
    QTimer::singleShot(0, [button, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (text)
            *text = box->text();
        // A box without the wanted button is closed all the same, so the blocked call returns and
        // the test goes on to its checks.
        if (QAbstractButton *chosen = box->button(button))
            chosen->click();
        else
            box->close();
    });
}

class BackupAndPacksTest : public iw::test::WindowTest
{ };

TEST_F(BackupAndPacksTest, BackupsAreWrittenPerProjectAndTheNewestFifteenKept)
{
    MainWindow window;
    QString told;
    answerNextBox(QMessageBox::Ok, &told);
    // Never saved: refused, and said so.
    EXPECT_FALSE(window.backUpProject(false));
    EXPECT_EQ(told, QStringLiteral("Save the project to a folder before backing it up."));
    // No answer is prepared for this call: with true the refusal has to come without a box, as
    // nothing would close one.
    EXPECT_FALSE(window.backUpProject(true));

    const QString folder = sampleFolder();
    ASSERT_TRUE(window.openProjectPath(folder).ok());
    // Archives go to a folder named after the project, below the application's data folder.
    const QString backups = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                .filePath(QStringLiteral("backups/Evermere"));
    // One backup more than is kept: the sixteenth must push one out, leaving 15.
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(window.backUpProject(false));
        // The stamps are milliseconds apart.
        QThread::msleep(2);
    }
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Backed up project to ")));
    const QStringList archives = QDir(backups).entryList({ QStringLiteral("Evermere-*.iwbackup") }, QDir::Files);
    EXPECT_EQ(archives.size(), 15);
}

TEST_F(BackupAndPacksTest, APackIsAppliedAsOneStepAndASecondTimeAddsNothing)
{
    // A pack made of the sample's whole content.
    QTemporaryDir packs;
    // The folder's name matters, since the messages checked below quote it.
    const QString pack = packs.filePath(QStringLiteral("Evermere Pack"));
    {
        // The inner block closes this workspace before the window is made, so that only the
        // written pack carries the sample's content over.
        auto sample = iw::app::workspace::Workspace::open(sampleFolder());
        ASSERT_TRUE(sample.ok());
        std::vector<iw::core::foundation::ContentId> everything;
        for (const auto &[id, object] : (*sample)->project().objects())
            everything.push_back(id);
        const auto written = iw::app::persistence::writeContentPack((*sample)->project(), everything, {}, pack);
        ASSERT_TRUE(written.ok()) << written.message().toStdString();
    }
    // The sample is not opened in this window, so the pack's objects are new to its project.
    MainWindow window;
    const std::size_t before = window.workspace().project().objects().size();
    QString asked;
    // Applying asks first; Yes lets it go ahead, and the call returns only after the box is
    // answered.
    answerNextBox(QMessageBox::Yes, &asked);
    window.module<iw::desktop::project::ImportExportModule>()->applyContentPackFrom(pack);
    // No name in the manifest: the folder's name is shown.
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Apply “Evermere Pack”? It adds "))) << asked.toStdString();
    EXPECT_GT(window.workspace().project().objects().size(), before);
    EXPECT_EQ(window.workspace().undoStack().undoText(), QStringLiteral("Apply content pack"));
    EXPECT_TRUE(
        window.statusBar()->currentMessage().startsWith(QStringLiteral("Applied content pack ‘Evermere Pack’")));

    const std::size_t applied = window.workspace().project().objects().size();
    QString told;
    // The second time there is nothing to confirm, just a notice to close with OK.
    answerNextBox(QMessageBox::Ok, &told);
    window.module<iw::desktop::project::ImportExportModule>()->applyContentPackFrom(pack);
    EXPECT_EQ(told, QStringLiteral("Nothing to add — “Evermere Pack” is already part of this project."));
    EXPECT_EQ(window.workspace().project().objects().size(), applied);

    // A single undo must reach the count from before the first application. Had the second one
    // pushed a step of its own, this would take back that step and leave the pack's objects in
    // place.
    window.workspace().undoStack().undo();
    EXPECT_EQ(window.workspace().project().objects().size(), before);

    // A folder that is no pack.
    answerNextBox(QMessageBox::Ok, &told);
    // The path was never created, so reading fails and the user is told in a box; its text
    // replaces the earlier notice in the same variable.
    window.module<iw::desktop::project::ImportExportModule>()->applyContentPackFrom(
        packs.filePath(QStringLiteral("missing")));
    EXPECT_EQ(told, QStringLiteral("Could not read a content pack in that folder."));
}

} // namespace
