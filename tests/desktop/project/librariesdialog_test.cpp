/*
 * Drives the library mounting dialog through the prompts it opens, and then through the command
 * that stores its list in a project. A click that opens a modal prompt does not return until the
 * prompt closes, so the answers are prepared before the click, and a follow-up answer is prepared
 * from inside the prompt before it. The first tests read the dialog's own mount list, with no
 * project behind it. The last one runs the command against a real workspace and checks the saved
 * bytes, the undo stack and the mounts.
 */
#include "desktop/project/librariesdialog.h"

#include "desktop/project/projectdialogcommands.h"
#include "support/modalanswers.h"
#include "timeline/timelinefixture.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

namespace {

using iw::core::project::LibraryMount;
using iw::desktop::project::LibrariesDialog;
using iw::test::Told;

// Answers the name prompt with `name` (none cancels it).
void answerName(std::optional<QString> name, std::function<void()> next = {})
{
    // Both arguments are captured by value because the handler runs after this function has
    // returned.
    iw::test::whenModalOpens<QInputDialog>([name, next](QInputDialog *prompt) {
        // The follow-up answer has to be prepared while this prompt is still open, since the next
        // one can appear as soon as it closes. Calling an empty std::function would throw, hence
        // the check.
        if (next)
            next();
        // No value cancels the prompt, while an empty string accepts it with an empty name; the
        // two lead to different results in the mounting test.
        if (!name) {
            prompt->reject();
            return;
        }
        prompt->setTextValue(*name);
        prompt->accept();
    });
}

// Gives each test a temporary folder with "Lore" to mount and "Book" to act as the project's own
// folder.
class LibrariesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Lore")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Book")));
    }
    // Runs after a failed fatal assertion too, so an answer still waiting cannot reach a prompt of
    // the next test.
    void TearDown() override { iw::test::stopModalAnswers(); }

    QPushButton *button(const LibrariesDialog &dialog, const QString &text) const
    {
        return iw::test::pushButton(dialog, text);
    }

    QTemporaryDir root;
};

TEST_F(LibrariesDialogTest, MountingAsksForAFolderANameAndWhetherToWrite)
{
    struct Case
    {
        const char *name;
        std::optional<QString> typedName;
        QMessageBox::StandardButton writeAnswer;
        std::vector<LibraryMount> expected;
    };
    const QString lore = root.filePath(QStringLiteral("Lore"));
    const Case cases[] = {
        { "named, read/write", QStringLiteral("World Lore"), QMessageBox::Yes,
            { { lore, QStringLiteral("World Lore"), true } } },
        { "an empty name takes the folder's", QString(), QMessageBox::No, { { lore, QStringLiteral("Lore"), false } } },
        { "Escape on the question mounts read-only", QStringLiteral("L"), QMessageBox::Escape,
            { { lore, QStringLiteral("L"), false } } },
        { "a cancelled name prompt adds nothing", std::nullopt, QMessageBox::Yes, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LibrariesDialog dialog({});
        // The project's folder differs from the one being mounted, so the refusal to mount a
        // project into itself does not apply here.
        dialog.setProjectFolder(root.filePath(QStringLiteral("Book")));
        const QMessageBox::StandardButton answer = c.writeAnswer;
        // The prompts appear in the order folder, name, write access. For the second case the name
        // is left empty and the question gets No, which gives the mount "Lore" without write
        // access.
        answerName(c.typedName, [answer] { iw::test::answerMessageBox(answer); });
        iw::test::chooseInFileDialog(lore);
        button(dialog, QStringLiteral("Mount Library…"))->click();
        // Cancelling the name prompt still prepares the answer to the write question, which then
        // never opens. Dropping it here keeps it out of the next case.
        iw::test::stopModalAnswers();
        EXPECT_EQ(dialog.mounts(), c.expected);
    }
}

// A folder the writer picks comes from outside: it is checked before it can
// enter the project's mount list.
TEST_F(LibrariesDialogTest, AMissingFolderOrTheProjectItselfIsRefusedWithAMessage)
{
    struct Case
    {
        const char *name;
        QString chosen;
        const char *says;
    };
    // "Gone" is never created, and "Book" exists but is the folder given to the dialog as the
    // project's own.
    const Case cases[] = {
        { "missing", root.filePath(QStringLiteral("Gone")), "does not exist" },
        { "the project itself", root.filePath(QStringLiteral("Book")), "cannot be mounted into itself" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LibrariesDialog dialog({});
        dialog.setProjectFolder(root.filePath(QStringLiteral("Book")));
        // Declared inside the loop, so a message caught in the first case cannot satisfy the
        // second.
        Told told;
        iw::test::answerMessageBox(QMessageBox::Ok, &told);
        if (QFileInfo::exists(c.chosen)) {
            iw::test::chooseInFileDialog(c.chosen);
        } else {
            // The chooser's own check of a typed folder is not under test: a
            // folder removed after it was chosen reaches the dialog too.
            // The whole path is typed, as chooseInFileDialog does: a
            // selection made through the file model can still be the folder
            // shown while its thread catches up, and the chooser would then
            // open that folder instead of closing.
            iw::test::whenModalOpens<QFileDialog>([chosen = c.chosen](QFileDialog *chooser) {
                // This mode accepts a name that does not exist, so the chooser can close with the
                // missing folder.
                chooser->setFileMode(QFileDialog::AnyFile);
                if (auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(chosen);
                else
                    chooser->selectFile(chosen);
                // QFileDialog declares accept() protected, while it is public in QDialog. The call
                // is virtual, so the chooser's own version still runs.
                static_cast<QDialog *>(chooser)->accept();
            });
        }
        button(dialog, QStringLiteral("Mount Library…"))->click();
        iw::test::stopModalAnswers();
        EXPECT_TRUE(told.shown);
        EXPECT_EQ(told.title, QStringLiteral("Mount Library"));
        EXPECT_TRUE(told.text.contains(QString::fromUtf8(c.says))) << told.text.toStdString();
        EXPECT_TRUE(dialog.mounts().empty());
    }
}

TEST_F(LibrariesDialogTest, RowsShowNamePathAndAccessAndTheButtonsFollowTheSelection)
{
    const QString lore = root.filePath(QStringLiteral("Lore"));
    // Both rows mount the same folder under different names, so a row can be told apart only by
    // its position or name, not by its path.
    LibrariesDialog dialog({ { lore, QStringLiteral("Lore"), false }, { lore, QStringLiteral("Again"), true } });
    QListWidget *list = dialog.list();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Lore — %1  [read-only]").arg(QDir::toNativeSeparators(lore)));
    EXPECT_TRUE(list->item(1)->text().endsWith(QStringLiteral("  [read/write]")));
    QPushButton *unmount = button(dialog, QStringLiteral("Unmount"));
    QPushButton *toggle = button(dialog, QStringLiteral("Toggle Read/Write"));
    // No row is selected at first, so neither button has anything to act on.
    EXPECT_FALSE(unmount->isEnabled());
    EXPECT_FALSE(toggle->isEnabled());
    list->setCurrentRow(0);
    EXPECT_TRUE(toggle->isEnabled());
    toggle->click();
    EXPECT_TRUE(list->item(0)->text().endsWith(QStringLiteral("[read/write]")));
    // The toggled row stays current, so the click on Unmount below acts on the same row.
    EXPECT_EQ(list->currentRow(), 0);
    unmount->click();
    // Only the selected row goes, although the other one has the same path. Nothing is selected
    // afterwards, which disables both buttons again.
    EXPECT_EQ(dialog.mounts(), (std::vector<LibraryMount> { { lore, QStringLiteral("Again"), true } }));
    EXPECT_FALSE(unmount->isEnabled());
    EXPECT_FALSE(toggle->isEnabled());
}

TEST_F(LibrariesDialogTest, TheWindowsCommandStoresAChangedListAsOneStepAndCancelKeepsTheProject)
{
    iw::test::TimelineFixture world;
    const QString lore = root.filePath(QStringLiteral("Lore"));
    // Taken before any dialog opens, so the cancelled run can be compared with the project as it
    // was.
    const auto before = world.bytes();
    iw::test::whenModalOpens<LibrariesDialog>([](LibrariesDialog *dialog) {
        dialog->list()->setCurrentRow(0);
        dialog->reject();
    });
    EXPECT_TRUE(iw::desktop::project::runLibrariesDialog(*world.workspace, nullptr).ok());
    EXPECT_EQ(world.bytes(), before);

    // Accepting an unchanged list must not add an undo step that would undo nothing.
    iw::test::whenModalOpens<LibrariesDialog>([](LibrariesDialog *dialog) { dialog->accept(); });
    EXPECT_TRUE(iw::desktop::project::runLibrariesDialog(*world.workspace, nullptr).ok());
    EXPECT_EQ(world.stack().undoCount(), 0);

    iw::test::whenModalOpens<LibrariesDialog>([lore](LibrariesDialog *dialog) {
        // These answers are prepared from inside the open dialog, because the prompts are opened
        // by the click below. That click returns once they have all closed, so the new mount is in
        // the list before accept().
        answerName(QStringLiteral("Lore"), [] { iw::test::answerMessageBox(QMessageBox::No); });
        iw::test::chooseInFileDialog(lore);
        iw::test::pushButton(*dialog, QStringLiteral("Mount Library…"))->click();
        dialog->accept();
    });
    EXPECT_TRUE(iw::desktop::project::runLibrariesDialog(*world.workspace, nullptr).ok());
    // The cancelled and the unchanged runs left the stack empty, so the single step belongs to
    // this run.
    ASSERT_EQ(world.stack().undoCount(), 1);
    EXPECT_EQ(world.stack().undoText(), QStringLiteral("Change Mounted Libraries"));
    EXPECT_EQ(world.project().libraryMounts(), (std::vector<LibraryMount> { { lore, QStringLiteral("Lore"), false } }));
    // The folder holds no project: the mount is recorded as unavailable.
    EXPECT_EQ(world.workspace->libraries().unavailable().size(), 1u);
}

} // namespace
