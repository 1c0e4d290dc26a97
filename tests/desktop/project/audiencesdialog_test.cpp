/*
 * Works ManageAudiencesDialog through its buttons and checks the project, the undo stack and the
 * saved bytes. The dialog edits a list of its own: OK writes list and default to the project as
 * one undo step, Cancel drops them, but applying to existing content changes the project at once.
 * An answer to a modal box has to be arranged before the click that opens it, because the click
 * does not return until the box is closed.
 */
#include "desktop/project/audiencesdialog.h"

#include "support/modalanswers.h"
#include "timeline/timelinefixture.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

namespace {

using iw::desktop::project::ManageAudiencesDialog;

class AudiencesDialogTest : public ::testing::Test, public iw::test::TimelineFixture
{
protected:
    void TearDown() override { iw::test::stopModalAnswers(); }

    void add(ManageAudiencesDialog &dialog, const QString &name)
    {
        // Arranged first, since the click below blocks while the prompt is open.
        iw::test::whenModalOpens<QInputDialog>([name](QInputDialog *prompt) {
            prompt->setTextValue(name);
            prompt->accept();
        });
        iw::test::pushButton(dialog, QStringLiteral("Add…"))->click();
        iw::test::stopModalAnswers();
    }

    static QStringList names(const ManageAudiencesDialog &dialog)
    {
        QStringList listed;
        for (int i = 0; i < dialog.list()->count(); ++i)
            listed << dialog.list()->item(i)->text();
        return listed;
    }
};

TEST_F(AudiencesDialogTest, NamesAreAddedTrimmedOnceEachAndExactly)
{
    ManageAudiencesDialog dialog(workspace.get());
    add(dialog, QStringLiteral("  Author "));
    add(dialog, QStringLiteral("Author"));
    add(dialog, QStringLiteral("author"));
    add(dialog, QStringLiteral("   "));
    // The first name loses its spaces, the second is then a duplicate, the third differs in case
    // and stays, and the blank one is dropped.
    EXPECT_EQ(names(dialog), QStringList({ QStringLiteral("Author"), QStringLiteral("author") }));
    // Two names plus the entry for everyone.
    EXPECT_EQ(dialog.defaultCombo()->count(), 3);
}

TEST_F(AudiencesDialogTest, OkStoresTheListAndDefaultAsOneStepOnlyWhenChanged)
{
    project().setAudiences({ QStringLiteral("Author"), QStringLiteral("Readers") });
    project().setDefaultAudiences({ QStringLiteral("Readers") });
    {
        ManageAudiencesDialog dialog(workspace.get());
        EXPECT_EQ(dialog.defaultCombo()->currentText(), QStringLiteral("Readers"));
        iw::test::standardButton(dialog, QDialogButtonBox::Ok)->click();
        // OK without a change pushes no step; the setup above went straight to the project and is
        // not on the stack either.
        EXPECT_EQ(stack().undoCount(), 0);
    }
    const auto before = bytes();
    {
        ManageAudiencesDialog dialog(workspace.get());
        add(dialog, QStringLiteral("Editors"));
        // The list reads Author, Readers, Editors here, so row 1 is Readers, the chosen default.
        dialog.list()->setCurrentRow(1);
        iw::test::pushButton(dialog, QStringLiteral("Remove"))->click();
        // The chosen default is gone: the choice falls back to everyone.
        EXPECT_EQ(dialog.defaultCombo()->currentData().toString(), QString());
        iw::test::standardButton(dialog, QDialogButtonBox::Cancel)->click();
    }
    // Cancel leaves no trace of the added and removed names.
    EXPECT_EQ(bytes(), before);
    {
        ManageAudiencesDialog dialog(workspace.get());
        add(dialog, QStringLiteral("Editors"));
        dialog.list()->setCurrentRow(1);
        iw::test::pushButton(dialog, QStringLiteral("Remove"))->click();
        iw::test::standardButton(dialog, QDialogButtonBox::Ok)->click();
    }
    EXPECT_EQ(project().audiences(), (std::vector<QString> { QStringLiteral("Author"), QStringLiteral("Editors") }));
    EXPECT_TRUE(project().defaultAudiences().empty());
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit Audiences"));
    stack().undo();
    EXPECT_EQ(bytes(), before);
}

TEST_F(AudiencesDialogTest, ApplyingToExistingContentIsOneStepThatCancelKeeps)
{
    // One object starts with another restriction, so the test can tell replacing from merely
    // filling in the unrestricted ones.
    event(addEvent(main, QStringLiteral("Secret"), 0)).setAudiences({ QStringLiteral("Readers") });
    const auto before = bytes();
    ManageAudiencesDialog dialog(workspace.get());
    add(dialog, QStringLiteral("Author"));
    dialog.defaultCombo()->setCurrentIndex(dialog.defaultCombo()->findData(QStringLiteral("Author")));
    iw::test::Told question;
    iw::test::Told done;
    iw::test::whenModalOpens<QMessageBox>([&question, &done](QMessageBox *box) {
        question.text = box->text();
        question.title = box->informativeText();
        // The answer to the second box is arranged before the button is clicked, because that
        // click closes the question and leads on to the box that reports the result.
        iw::test::answerMessageBox(QMessageBox::Ok, &done);
        for (QAbstractButton *button : box->buttons()) {
            if (button->text().startsWith(QStringLiteral("Replace all")))
                button->click();
        }
    });
    iw::test::pushButton(dialog, QStringLiteral("Apply to All Existing Content…"))->click();
    EXPECT_EQ(question.text, QStringLiteral("Restrict existing content to “Author”?"));
    EXPECT_TRUE(question.title.startsWith(QStringLiteral("4 item(s) are not restricted")))
        << question.title.toStdString();
    EXPECT_EQ(
        done.text, QStringLiteral("Done. Undo reverses the whole change in one step if it is not what you wanted."));
    // The change is already on the undo stack, so Cancel does not take it back.
    iw::test::standardButton(dialog, QDialogButtonBox::Cancel)->click();
    // The list and every object restricted, in one step.
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Show Content to “Author”"));
    EXPECT_EQ(project().audiences(), (std::vector<QString> { QStringLiteral("Author") }));
    // Comparing whole sets shows that Readers was replaced and not kept beside Author.
    for (const auto &[id, object] : project().objects())
        EXPECT_EQ(object->audiences(), std::set<QString> { QStringLiteral("Author") });
    stack().undo();
    EXPECT_EQ(bytes(), before);
}

} // namespace
