/*
 * Opens projects in a real main window and checks what each answer to the property migration offer
 * leaves in memory, on the undo stack and on disk. The tests that want the offer copy the sample
 * without its recorded answer, arm a handler for the dialog and only then open the folder, because
 * the outcome is checked as soon as the open call returns. A plan read from disk beforehand names
 * the properties to look for on their entities afterwards. A handler for a second dialog is armed
 * from inside the first one's handler.
 */
#include "desktop/shell/mainwindow.h"

#include "app/entity/propertymigration.h"
#include "app/sample/samplefolder.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "desktop/codex/propertymigrationdialog.h"

#include "support/modalanswers.h"
#include "support/windowfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

using iw::desktop::codex::PropertyMigrationDialog;
using iw::desktop::shell::MainWindow;

class PropertyMigrationOfferTest : public iw::test::WindowTest
{
protected:
    // Stops waiting for dialogs, so a handler whose dialog never opened does not reach into the
    // next test with references to locals that are gone.
    void TearDown() override { iw::test::stopModalAnswers(); }

    // A copy of the sample under its own name whose migration answer is
    // taken out again, so the project reads like one from before the offer
    // existed (the sample has category properties used by one entity).
    QString unansweredProject(const QString &name)
    {
        const QString folder = QDir(m_dir.path()).filePath(name);
        const auto made = iw::app::sample::prepareSampleProject(folder);
        EXPECT_TRUE(made.ok());
        QFile file(QDir(folder).filePath(QStringLiteral("project.json")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        // take() returns the old value and removes the key at once, so this line both strips the
        // answer and checks that the sample carried "declined".
        EXPECT_EQ(json.take(QStringLiteral("propertyMigration")).toString(), QStringLiteral("declined"));
        // Emptied before writing, since old bytes left behind the end of the new text would break
        // the JSON.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_GT(file.write(QJsonDocument(json).toJson()), 0);
        file.close();
        return folder;
    }

    // Reads the file rather than the open project, so it tells whether an answer was saved. A
    // missing key gives an empty string, while a file that cannot be opened gives "<unreadable>",
    // so a failed read does not pass for an unanswered project.
    static QString answerOnDisk(const QString &folder)
    {
        QFile file(QDir(folder).filePath(QStringLiteral("project.json")));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<unreadable>");
        return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("propertyMigration")).toString();
    }

    // Uses a workspace of its own that is gone on return, before the window opens the same folder.
    // A failed open is reported and gives an empty plan, which stops the callers at their check
    // for moves.
    static iw::app::entity::PropertyMigrationPlan planOnDisk(const QString &folder)
    {
        auto opened = iw::app::workspace::Workspace::open(folder);
        EXPECT_TRUE(opened.ok());
        return opened.ok() ? iw::app::entity::planPropertyMigration(opened.value()->project())
                           : iw::app::entity::PropertyMigrationPlan {};
    }

    // Clicks the button of that text in the next migration dialog; `then`
    // arms the answer to what follows it.
    static void answerOffer(const QString &buttonText, std::function<void()> then = {})
    {
        // The handler runs after answerOffer has returned, so it holds copies of the text and of
        // `then`.
        iw::test::whenModalOpens<PropertyMigrationDialog>([buttonText, then](PropertyMigrationDialog *dialog) {
            // Runs before the click, because the click can open the next modal dialog at once and
            // a handler armed after it would come too late.
            if (then)
                then();
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text() == buttonText) {
                    button->click();
                    return;
                }
            }
            // Closing the dialog lets the open call go on. Without it, a changed button label
            // would leave the test hanging instead of failing.
            ADD_FAILURE() << "no button " << buttonText.toStdString();
            dialog->reject();
        });
    }

    // Looks at the entity's own fields alone, so a property it has through its category does not
    // count. An id that is not an entity's gives false.
    static bool entityOwns(
        const iw::core::project::Project &project, iw::core::foundation::ContentId id, const QString &key)
    {
        const auto *entity = dynamic_cast<const iw::core::entity::Entity *>(project.object(id));
        if (!entity)
            return false;
        for (const iw::core::taxonomy::Field &field : entity->ownFields()) {
            if (field.key() == key)
                return true;
        }
        return false;
    }

    QTemporaryDir m_dir;
};

TEST_F(PropertyMigrationOfferTest, LeaveThemRecordsTheAnswerAndSavesIt)
{
    const QString folder = unansweredProject(QStringLiteral("Leaving"));
    // Planned before the window opens the folder, while nothing has been answered or moved.
    const iw::app::entity::PropertyMigrationPlan plan = planOnDisk(folder);
    ASSERT_FALSE(plan.moves.empty());

    MainWindow window;
    window.show();
    answerOffer(QStringLiteral("Leave Them"));
    ASSERT_TRUE(window.openProjectPath(folder).ok());

    const iw::core::project::Project &project = window.workspace().project();
    EXPECT_EQ(project.propertyMigrationAnswer(), QStringLiteral("declined"));
    // The answer is an undo step, yet the workspace is unmodified below: it was saved right after
    // being recorded.
    EXPECT_EQ(window.workspace().undoStack().undoText(), QStringLiteral("Record property migration answer"));
    EXPECT_FALSE(window.workspace().isModified());
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_EQ(answerOnDisk(folder), QStringLiteral("declined"));
    // Nothing moved.
    EXPECT_FALSE(entityOwns(project, plan.moves.front().entityId, plan.moves.front().fieldKey));
    // The properties are still where they were, so it is the recorded answer that keeps the offer
    // from coming back.
    EXPECT_FALSE(iw::app::entity::shouldOfferPropertyMigration(project));
}

TEST_F(PropertyMigrationOfferTest, TidyUpBacksUpMovesEveryPropertySavesAndReports)
{
    const QString folder = unansweredProject(QStringLiteral("Tidying"));
    const iw::app::entity::PropertyMigrationPlan plan = planOnDisk(folder);
    ASSERT_FALSE(plan.moves.empty());
    // Backups go below the application data location in a folder named after the project, here
    // backups/Tidying, and not into the project folder.
    const QDir backups(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                           .filePath(QStringLiteral("backups/Tidying")));

    MainWindow window;
    window.show();
    bool reported = false;
    // Offer and report are dialogs of the same class and are told apart only by their order, so
    // the second handler is armed once the first dialog is open.
    answerOffer(QStringLiteral("Tidy Up"), [&reported] {
        // The report of what moved follows the offer.
        iw::test::whenModalOpens<PropertyMigrationDialog>([&reported](PropertyMigrationDialog *report) {
            reported = true;
            report->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
        });
    });
    ASSERT_TRUE(window.openProjectPath(folder).ok());

    const iw::core::project::Project &project = window.workspace().project();
    EXPECT_TRUE(reported);
    EXPECT_EQ(project.propertyMigrationAnswer(), QStringLiteral("accepted"));
    EXPECT_EQ(window.workspace().undoStack().undoText(), QStringLiteral("Tidy properties"));
    EXPECT_FALSE(window.workspace().isModified());
    EXPECT_EQ(answerOnDisk(folder), QStringLiteral("accepted"));
    for (const iw::app::entity::PropertyMigrationMove &move : plan.moves)
        EXPECT_TRUE(entityOwns(project, move.entityId, move.fieldKey)) << move.fieldKey.toStdString();
    // The quiet backup of the load and the one taken before moving.
    EXPECT_GE(backups.entryList({ QStringLiteral("Tidying-*.iwbackup") }, QDir::Files).size(), 2);

    // One undo puts every definition back and clears the answer.
    window.workspace().undoStack().undo();
    EXPECT_TRUE(project.propertyMigrationAnswer().isEmpty());
    EXPECT_FALSE(entityOwns(project, plan.moves.front().entityId, plan.moves.front().fieldKey));
}

TEST_F(PropertyMigrationOfferTest, WithoutABackupNothingIsAppliedOrRecorded)
{
    const QString folder = unansweredProject(QStringLiteral("Unbacked"));
    // A file where the project's backups folder must go: no backup can be
    // written.
    const QString backupsRoot
        = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(backupsRoot));
    // The file must bear the project's name, as that is the name of the folder it stands in for.
    QFile blocker(QDir(backupsRoot).filePath(QStringLiteral("Unbacked")));
    // The application data location outlives m_dir, so a blocker left there by a run that broke
    // off is removed first.
    QFile::remove(blocker.fileName());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    MainWindow window;
    window.show();
    iw::test::Told told;
    // The message box opens only after Tidy Up is clicked, so its answer is armed from within the
    // offer's handler.
    answerOffer(QStringLiteral("Tidy Up"), [&told] { iw::test::answerMessageBox(QMessageBox::Ok, &told); });
    ASSERT_TRUE(window.openProjectPath(folder).ok());
    QFile::remove(blocker.fileName());

    EXPECT_TRUE(told.shown);
    EXPECT_EQ(told.text, QStringLiteral("Could not create a backup of the project."));
    const iw::core::project::Project &project = window.workspace().project();
    EXPECT_TRUE(project.propertyMigrationAnswer().isEmpty());
    // Neither the moves nor the answer became an undo step: the backup comes before any change to
    // the project.
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);
    EXPECT_TRUE(answerOnDisk(folder).isEmpty());
    // So the offer comes again at the next load.
    EXPECT_TRUE(iw::app::entity::shouldOfferPropertyMigration(project));
}

TEST_F(PropertyMigrationOfferTest, TheSampleAndAnsweredProjectsAreNotAsked)
{
    MainWindow window;
    window.show();
    bool asked = false;
    // Armed although no dialog is expected: if one did open, it would be noted and closed rather
    // than block the test.
    iw::test::whenModalOpens<PropertyMigrationDialog>([&asked](PropertyMigrationDialog *dialog) {
        asked = true;
        dialog->reject();
    });
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    // The handler refers to `asked`, a local that is gone by the time TearDown runs, so it is
    // stopped here.
    iw::test::stopModalAnswers();
    EXPECT_FALSE(asked);
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);
    EXPECT_FALSE(window.workspace().isModified());
}

} // namespace
