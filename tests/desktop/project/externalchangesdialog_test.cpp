// The review of conflicting files: what it offers for each row, what its
// choices resolve to, and the line diff of the selected file.

#include "desktop/project/externalchangesdialog.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

#include <functional>

namespace {

using iw::app::workspace::FileMergeKind;
using iw::app::workspace::FileMergeResult;
using iw::desktop::project::ExternalChangesDialog;

// The merged text is left out for conflicts, which have no settled result until the user chooses a
// side. Entries that merge by themselves pass it explicitly.
FileMergeResult entry(const QString &path, FileMergeKind kind, const QString &mine, const QString &disk,
    const QString &merged = QString())
{
    FileMergeResult result;
    result.path = path;
    result.kind = kind;
    result.localText = mine;
    result.remoteText = disk;
    result.mergedText = merged;
    return result;
}

// Three conflicts between an automatic merge, an unchanged file and a
// deletion on disk.
std::vector<FileMergeResult> mixedPlan()
{
    // The conflicts stand at positions 0, 2 and 4 of the plan but become table rows 0, 1 and 2, so
    // row 1 is c.json and row 2 is e.json. The tests address rows by these numbers, so moving or
    // adding an entry here shifts them.
    return {
        entry(QStringLiteral("objects/a.json"), FileMergeKind::conflict, QStringLiteral("{\"mine\":1}"),
            QStringLiteral("{\"disk\":1}")),
        entry(QStringLiteral("objects/b.json"), FileMergeKind::changedOnDisk, QStringLiteral("{\"old\":2}"),
            QStringLiteral("{\"disk\":2}"), QStringLiteral("{\"disk\":2}")),
        entry(
            QStringLiteral("objects/c.json"), FileMergeKind::deleteConflict, QStringLiteral("{\"mine\":3}"), QString()),
        entry(QStringLiteral("objects/d.json"), FileMergeKind::identical, QStringLiteral("{}"), QStringLiteral("{}"),
            QStringLiteral("{}")),
        entry(QStringLiteral("objects/e.json"), FileMergeKind::addConflict, QStringLiteral("{\"mine\":5}"),
            QStringLiteral("{\"disk\":5}")),
        entry(QStringLiteral("objects/f.json"), FileMergeKind::deletedOnDisk, QStringLiteral("{\"old\":6}"), QString()),
    };
}

// Takes the first label found among the dialog's children, so the introduction must stay ahead of
// any other label. The list must not be empty when first() is called.
QString introText(const ExternalChangesDialog &dialog)
{
    return dialog.findChildren<QLabel *>().first()->text();
}

TEST(ExternalChangesDialogTest, OneRowPerConflictWithItsChoices)
{
    ExternalChangesDialog dialog(mixedPlan());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Resolve External Changes"));
    EXPECT_TRUE(dialog.isModal());
    QTableWidget *table = dialog.table();
    // Fatal on failure, because item() returns null for a row that does not exist and the loop
    // below dereferences it.
    ASSERT_EQ(table->rowCount(), 3);
    // The rows keep the order of the plan. The second one has no text on disk, so taking that side
    // removes the file, and its choice says so.
    const struct
    {
        const char *path;
        const char *keep;
        const char *take;
    } rows[] = {
        { "objects/a.json", "Keep my version", "Take on-disk version" },
        { "objects/c.json", "Keep my version", "Take on-disk version (delete the file)" },
        { "objects/e.json", "Keep my version", "Take on-disk version" },
    };
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(table->item(row, 0)->text(), QString::fromLatin1(rows[row].path));
        EXPECT_EQ(table->item(row, 0)->toolTip(), QString::fromLatin1(rows[row].path));
        QComboBox *box = dialog.resolutionBox(row);
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(0), QString::fromLatin1(rows[row].keep));
        EXPECT_EQ(box->itemText(1), QString::fromLatin1(rows[row].take));
        // Index 0 keeps the window's text, so a dialog applied without touching anything never
        // replaces local work in a conflict.
        EXPECT_EQ(box->currentIndex(), 0);
    }
    // Three rows need a choice. The "1 other" is b.json, which changed only on disk; the identical
    // d.json and the deleted f.json are not counted in that sentence.
    EXPECT_EQ(introText(dialog),
        QStringLiteral("3 file(s) changed both on disk and in this window over the same lines and can't be merged "
                       "automatically. Choose which version to keep for each.\n1 other external change(s) will be "
                       "merged in automatically."));
    // The first row is selected and shows its diff.
    EXPECT_EQ(table->currentRow(), 0);
    // The window's text is the minus side of the diff and the text on disk is the plus side.
    EXPECT_TRUE(dialog.diffView()->toPlainText().contains(QStringLiteral("- {\"mine\":1}")));
    EXPECT_TRUE(dialog.diffView()->toPlainText().contains(QStringLiteral("+ {\"disk\":1}")));
}

TEST(ExternalChangesDialogTest, ChoicesResolveToTheChosenTextsAndDeletions)
{
    const QString a = QStringLiteral("objects/a.json");
    const QString b = QStringLiteral("objects/b.json");
    const QString c = QStringLiteral("objects/c.json");
    const QString e = QStringLiteral("objects/e.json");
    // Each case pairs a series of choices with the texts to write and the paths to delete. The
    // automatically merged b.json appears with its disk text in all of them, since no choice
    // touches it.
    const struct
    {
        const char *name;
        std::function<void(ExternalChangesDialog &)> choose;
        QMap<QString, QString> files;
        // A conflicting path ends up in one of the two results: c.json is written as {"mine":3}
        // when the window's side is kept, and listed here when the empty disk side is taken.
        QStringList deleted;
    } cases[] = {
        { "defaults keep mine", [](ExternalChangesDialog &) {},
            { { a, QStringLiteral("{\"mine\":1}") }, { b, QStringLiteral("{\"disk\":2}") },
                { c, QStringLiteral("{\"mine\":3}") }, { e, QStringLiteral("{\"mine\":5}") } },
            {} },
        { "take all on disk",
            [](ExternalChangesDialog &dialog) { QTest::mouseClick(dialog.takeAllOnDiskButton(), Qt::LeftButton); },
            { { a, QStringLiteral("{\"disk\":1}") }, { b, QStringLiteral("{\"disk\":2}") },
                { e, QStringLiteral("{\"disk\":5}") } },
            { c } },
        { "take all, then one back to mine",
            [](ExternalChangesDialog &dialog) {
                // The button sets all three rows to the disk side, then row 2 alone goes back. So
                // e.json resolves to {"mine":5} while a.json keeps {"disk":1} and c.json stays
                // deleted.
                QTest::mouseClick(dialog.takeAllOnDiskButton(), Qt::LeftButton);
                dialog.resolutionBox(2)->setCurrentIndex(0);
            },
            { { a, QStringLiteral("{\"disk\":1}") }, { b, QStringLiteral("{\"disk\":2}") },
                { e, QStringLiteral("{\"mine\":5}") } },
            { c } },
        { "take all, then keep all mine",
            [](ExternalChangesDialog &dialog) {
                // Pressing both buttons in turn shows that the later one wins completely: c.json
                // leaves the deletions and returns to the files with its own text.
                QTest::mouseClick(dialog.takeAllOnDiskButton(), Qt::LeftButton);
                QTest::mouseClick(dialog.keepAllMineButton(), Qt::LeftButton);
            },
            { { a, QStringLiteral("{\"mine\":1}") }, { b, QStringLiteral("{\"disk\":2}") },
                { c, QStringLiteral("{\"mine\":3}") }, { e, QStringLiteral("{\"mine\":5}") } },
            {} },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh dialog for each case keeps the choices of one from leaking into the next.
        ExternalChangesDialog dialog(mixedPlan());
        // Row 0 is selected when the dialog opens, so another row is picked first; a choice that
        // reset the selection would then be noticed.
        dialog.table()->selectRow(1);
        row.choose(dialog);
        // Choosing never moves the selection.
        EXPECT_EQ(dialog.table()->currentRow(), 1);
        EXPECT_EQ(dialog.resolvedFiles(), row.files);
        EXPECT_EQ(dialog.deletedFiles(), row.deleted);
    }
}

TEST(ExternalChangesDialogTest, ARowWithBothSidesEmptyIsDeletedWhateverIsChosen)
{
    // With both texts empty, either side resolves to an empty text, which the dialog treats as a
    // deletion rather than as a file to write with no content.
    const std::vector<FileMergeResult> plan
        = { entry(QStringLiteral("objects/gone.json"), FileMergeKind::deleteConflict, QString(), QString()) };
    ExternalChangesDialog dialog(plan);
    QComboBox *box = dialog.resolutionBox(0);
    EXPECT_EQ(box->itemText(0), QStringLiteral("Keep my version (delete the file)"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("Take on-disk version (delete the file)"));
    // Both choices must give the same result: no file to write and one path to delete.
    for (const int choice : { 0, 1 }) {
        box->setCurrentIndex(choice);
        EXPECT_TRUE(dialog.resolvedFiles().isEmpty());
        EXPECT_EQ(dialog.deletedFiles(), QStringList({ QStringLiteral("objects/gone.json") }));
    }
    // Without other merged files the second sentence is absent.
    EXPECT_FALSE(introText(dialog).contains(QStringLiteral("merged in automatically")));
}

TEST(ExternalChangesDialogTest, APlanWithoutConflictsOffersOnlyTheAutomaticMerge)
{
    // The window's text is {} and the merged text equals the one on disk, so {"a":1} in the result
    // shows that the merged text is handed on without any row.
    const std::vector<FileMergeResult> plan = { entry(QStringLiteral("project.json"), FileMergeKind::changedOnDisk,
        QStringLiteral("{}"), QStringLiteral("{\"a\":1}"), QStringLiteral("{\"a\":1}")) };
    ExternalChangesDialog dialog(plan);
    // With no rows there is no first one to select, so the dialog has to open with an empty
    // selection and an empty diff.
    EXPECT_EQ(dialog.table()->rowCount(), 0);
    EXPECT_TRUE(dialog.table()->selectedItems().isEmpty());
    EXPECT_TRUE(dialog.diffView()->toPlainText().isEmpty());
    EXPECT_EQ(dialog.resolvedFiles(),
        (QMap<QString, QString> { { QStringLiteral("project.json"), QStringLiteral("{\"a\":1}") } }));
    EXPECT_TRUE(dialog.deletedFiles().isEmpty());
}

TEST(ExternalChangesDialogTest, TheDiffFollowsTheSelectionAndShowsTextAsText)
{
    // The first line is equal on both sides, to show how unchanged lines are marked. The tags and
    // the ampersand would vanish or change if the view read the text as HTML.
    const std::vector<FileMergeResult> plan = {
        entry(QStringLiteral("objects/one.json"), FileMergeKind::conflict, QStringLiteral("same\nmine <b>&</b>"),
            QStringLiteral("same\ndisk")),
        entry(QStringLiteral("objects/two.json"), FileMergeKind::conflict, QStringLiteral("second mine"),
            QStringLiteral("second disk")),
    };
    ExternalChangesDialog dialog(plan);
    // The shared line gets two spaces, the window's line a minus and the disk's line a plus. No
    // click has happened yet, so this is the diff of the row selected at opening.
    EXPECT_EQ(dialog.diffView()->toPlainText(), QStringLiteral("  same\n- mine <b>&</b>\n+ disk"));
    // The click goes to the viewport because an item view receives its mouse events there, and
    // visualItemRect gives its rectangle in the viewport's coordinates.
    QTest::mouseClick(dialog.table()->viewport(), Qt::LeftButton, {},
        dialog.table()->visualItemRect(dialog.table()->item(1, 0)).center());
    EXPECT_EQ(dialog.table()->currentRow(), 1);
    EXPECT_EQ(dialog.diffView()->toPlainText(), QStringLiteral("- second mine\n+ second disk"));
    // The current cell and the selection are separate states in a table view, so both are cleared
    // before the diff is expected to be empty.
    dialog.table()->setCurrentCell(-1, -1);
    dialog.table()->clearSelection();
    EXPECT_TRUE(dialog.diffView()->toPlainText().isEmpty());
}

TEST(ExternalChangesDialogTest, ApplyAcceptsAndCancelRejects)
{
    // Each button gets its own dialog, since the first click closes the dialog and fixes its
    // result.
    for (const bool apply : { true, false }) {
        ExternalChangesDialog dialog(mixedPlan());
        // The dialog is shown rather than executed, so no nested event loop blocks the test and
        // the result can be read right after the click.
        dialog.show();
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Apply Resolution"));
        QPushButton *target = buttons->button(apply ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), apply ? QDialog::Accepted : QDialog::Rejected);
    }
}

} // namespace
