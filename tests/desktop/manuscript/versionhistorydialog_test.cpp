/*
 * Tests the dialog that lists a document's snapshots, compares them with the current draft, and
 * creates, restores or deletes them. The tests press its buttons, answer the prompts that open,
 * and then look at three places: the document's versions, the undo stack and the dialog's own
 * selection. Snapshots seeded with setVersions() bypass the undo stack, so an undo count reflects
 * what the dialog itself pushed. An answer has to be armed before the click that opens its prompt,
 * because the result is read as soon as the click returns.
 */
#include "desktop/manuscript/versionhistorydialog.h"

#include "core/document/document.h"
#include "core/undo/undostack.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

namespace iw::desktop::manuscript {
namespace {

using core::document::DocumentVersion;

// Searches the dialog's children at any depth for an exact text match, including the ellipsis
// character in some captions. It returns null when no button matches, and the callers here use the
// result directly, so a changed caption has to be changed in the tests too.
QPushButton *historyButton(const QDialog &dialog, const QString &text)
{
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

class VersionHistory : public ::testing::Test
{
protected:
    // GoogleTest also runs this after a test body that stopped at a failed ASSERT, so pending
    // answers are stopped in that case as well.
    void TearDown() override { test::stopModalAnswers(); }

    void answerName(const QString &name)
    {
        test::whenModalOpens<QInputDialog>([name](QInputDialog *input) {
            input->setTextValue(name);
            input->accept();
        });
    }

    // Must stay declared before document, whose initializer calls it; members are initialised in
    // declaration order.
    test::ManuscriptProject manuscript;
    core::document::Document *document
        = manuscript.addDocument(QStringLiteral("Chapter"), QStringLiteral("first line\nsecond line"));
};

TEST_F(VersionHistory, EmptyHistoryShowsTheHintAndDisablesActions)
{
    VersionHistoryDialog dialog(document, manuscript.workspace.get());
    // With no snapshots there is no selected row, and the index is -1 rather than 0.
    EXPECT_EQ(dialog.selectedVersionIndex(), -1);
    EXPECT_FALSE(historyButton(dialog, QStringLiteral("Restore Selected"))->isEnabled());
    EXPECT_FALSE(historyButton(dialog, QStringLiteral("Delete Selected"))->isEnabled());
    EXPECT_TRUE(dialog.findChild<QTextBrowser *>()->toPlainText().isEmpty());
    bool hint = false;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        hint = hint || label->text() == QStringLiteral("Select a snapshot to compare it with the current draft.");
    EXPECT_TRUE(hint);
}

TEST_F(VersionHistory, SnapshotWithAnEmptyNameTakesTheDefaultAndIsOneStep)
{
    VersionHistoryDialog dialog(document, manuscript.workspace.get());
    // The name prompt is accepted with an empty text, so the label falls back to one starting with
    // "Snapshot ".
    answerName(QString());
    QTest::mouseClick(historyButton(dialog, QStringLiteral("Snapshot Current…")), Qt::LeftButton);
    ASSERT_EQ(document->versions().size(), 1U);
    EXPECT_TRUE(document->versions()[0].label.startsWith(QStringLiteral("Snapshot ")));
    EXPECT_EQ(document->versions()[0].body, document->body());
    EXPECT_EQ(manuscript.stack().undoText(), u"Snapshot Document “Chapter”"_qs);
    EXPECT_EQ(dialog.selectedVersionIndex(), 0);
}

TEST_F(VersionHistory, RestoreIsOneStepThatUndoesToTheExactFiles)
{
    document->setVersions({ { QStringLiteral("Old"), QStringLiteral("first line\n<script>x</script>"),
        core::document::BodyFormat::markdown, QDateTime::currentDateTimeUtc() } });
    // Taken after the snapshot is seeded, so the undo at the end is compared with a state that
    // already holds "Old".
    const QString before = manuscript.files();
    VersionHistoryDialog dialog(document, manuscript.workspace.get());
    // The comparison shows the snapshot's markup as text.
    EXPECT_TRUE(dialog.findChild<QTextBrowser *>()->toHtml().contains(QStringLiteral("&lt;script&gt;")));
    test::answerMessageBox(QMessageBox::Yes);
    QTest::mouseClick(historyButton(dialog, QStringLiteral("Restore Selected")), Qt::LeftButton);
    EXPECT_TRUE(dialog.restored());
    EXPECT_EQ(document->body(), QStringLiteral("first line\n<script>x</script>"));
    // Restoring first keeps the current draft as a further snapshot. The list grows from one to
    // two, and the draft's text can still be reached without undo.
    ASSERT_EQ(document->versions().size(), 2U);
    EXPECT_EQ(document->versions()[1].label, QStringLiteral("Before restoring \"Old\""));
    EXPECT_EQ(document->versions()[1].body, QStringLiteral("first line\nsecond line"));
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    EXPECT_EQ(manuscript.stack().undoText(), u"Restore Version “Old” of Document “Chapter”"_qs);
    // The changed body and the added snapshot are a single step, so one undo must bring back both.
    manuscript.stack().undo();
    EXPECT_EQ(manuscript.files(), before);
}

TEST_F(VersionHistory, DeleteAsksAndRemovesTheSelectedSnapshot)
{
    const QDateTime when = QDateTime::currentDateTimeUtc();
    document->setVersions(
        { { QStringLiteral("A"), QStringLiteral("a"), {}, when }, { QString(), QStringLiteral("b"), {}, when } });
    VersionHistoryDialog dialog(document, manuscript.workspace.get());
    auto *list = dialog.findChild<QListWidget *>();
    ASSERT_EQ(list->count(), 2);
    // The list shows the newest snapshot first: the unnamed one at index 1 is in row 0. That row
    // is selected on opening, which is why the deletion below leaves "A".
    EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("(untitled)  —  ")));
    test::answerMessageBox(QMessageBox::No);
    QTest::mouseClick(historyButton(dialog, QStringLiteral("Delete Selected")), Qt::LeftButton);
    EXPECT_EQ(document->versions().size(), 2U);
    test::answerMessageBox(QMessageBox::Yes);
    QTest::mouseClick(historyButton(dialog, QStringLiteral("Delete Selected")), Qt::LeftButton);
    ASSERT_EQ(document->versions().size(), 1U);
    EXPECT_EQ(document->versions()[0].label, QStringLiteral("A"));
    // The refused deletion pushed nothing; the count comes from the confirmed one.
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
}

TEST_F(VersionHistory, FiveThousandSnapshotsOpenAndCompare)
{
    std::vector<DocumentVersion> versions;
    const QDateTime when = QDateTime::currentDateTimeUtc();
    for (int index = 0; index < 5000; ++index)
        versions.push_back({ QStringLiteral("v%1").arg(index), QStringLiteral("line %1").arg(index), {}, when });
    document->setVersions(versions);
    VersionHistoryDialog dialog(document, manuscript.workspace.get());
    auto *list = dialog.findChild<QListWidget *>();
    ASSERT_EQ(list->count(), 5000);
    EXPECT_EQ(dialog.selectedVersionIndex(), 4999);
    // Rows run opposite to version indexes: index = count - 1 - row. Row 0 therefore gave 4999
    // above, and row 4999 gives 5000 - 1 - 4999 = 0, the oldest snapshot.
    list->setCurrentRow(4999);
    EXPECT_EQ(dialog.selectedVersionIndex(), 0);
    EXPECT_TRUE(dialog.findChild<QTextBrowser *>()->toPlainText().contains(QStringLiteral("line 0")));
}

} // namespace
} // namespace iw::desktop::manuscript
