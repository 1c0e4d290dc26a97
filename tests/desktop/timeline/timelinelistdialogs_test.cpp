/*
 * Checks the dialogs that manage bookmarks, entity templates, view presets and timelines as lists.
 * They differ in when a change reaches the project. The bookmarks dialog edits a working copy that
 * runBookmarksDialog stores, the template and preset dialogs store their own copy on OK, and the
 * timelines dialog applies each rename or delete at once. The tests drive the buttons by their
 * text and prepare answers for nested prompts before the click that opens them.
 */
#include "desktop/timeline/timelinelistdialogs.h"

#include "core/project/project.h"
#include "desktop/timeline/timelinedialogcommands.h"
#include "support/modalanswers.h"
#include "timeline/timelinefixture.h"

#include <QtWidgets/QInputDialog>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

namespace {

using iw::core::foundation::ContentId;

using iw::core::entity::EntityTemplate;
using iw::core::timeline::TimelineBookmark;
using iw::core::timeline::TimelineViewPreset;
using iw::desktop::timeline::ManageBookmarksDialog;
using iw::desktop::timeline::ManageEntityTemplatesDialog;
using iw::desktop::timeline::ManageTimelinesDialog;
using iw::desktop::timeline::ManageTimelineViewPresetsDialog;

// Answers the next name prompt with `text` (none cancels it).
void answerPrompt(std::optional<QString> text)
{
    // The lambda runs only once the prompt is open, after this function has returned, so it holds
    // its own copy of the text.
    iw::test::whenModalOpens<QInputDialog>([text](QInputDialog *prompt) {
        if (!text) {
            prompt->reject();
            return;
        }
        prompt->setTextValue(*text);
        prompt->accept();
    });
}

QStringList rows(const QDialog &dialog)
{
    QStringList texts;
    const QListWidget *list = dialog.findChild<QListWidget *>();
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

class ListDialogsTest : public ::testing::Test, public iw::test::TimelineFixture
{
protected:
    void TearDown() override { iw::test::stopModalAnswers(); }

    // Both helpers are static so that the captureless lambdas below can call them. The button is
    // found by its exact text, including the ellipsis in "Rename…", and a text that matches
    // nothing gives a null pointer.
    static void click(const QDialog &dialog, const QString &text) { iw::test::pushButton(dialog, text)->click(); }
    static void select(const QDialog &dialog, int row) { dialog.findChild<QListWidget *>()->setCurrentRow(row); }
};

TEST_F(ListDialogsTest, BookmarkButtonsFollowTheCurrentRow)
{
    struct Case
    {
        const char *name;
        int count;
        int row;
        bool renameDelete;
        bool up;
        bool down;
    };
    // Moving needs a neighbour on that side. In a list of three, row 0 can only go down, row 2
    // only up and row 1 both ways, while a single bookmark can be renamed or deleted but not
    // moved.
    const Case cases[] = {
        { "empty list", 0, -1, false, false, false },
        { "the only bookmark", 1, 0, true, false, false },
        { "the first of three", 3, 0, true, false, true },
        { "the middle one", 3, 1, true, true, true },
        { "the last of three", 3, 2, true, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TimelineBookmark> bookmarks;
        for (int i = 0; i < c.count; ++i)
            bookmarks.push_back({ QStringLiteral("B%1").arg(i), i, i + 1 });
        ManageBookmarksDialog dialog(bookmarks);
        // The empty list has no row to choose, so -1 leaves the dialog as it opened.
        if (c.row >= 0)
            select(dialog, c.row);
        EXPECT_EQ(iw::test::pushButton(dialog, QStringLiteral("Rename…"))->isEnabled(), c.renameDelete);
        EXPECT_EQ(iw::test::pushButton(dialog, QStringLiteral("Delete"))->isEnabled(), c.renameDelete);
        EXPECT_EQ(iw::test::pushButton(dialog, QStringLiteral("Move Up"))->isEnabled(), c.up);
        EXPECT_EQ(iw::test::pushButton(dialog, QStringLiteral("Move Down"))->isEnabled(), c.down);
    }
}

TEST_F(ListDialogsTest, BookmarksAreRenamedMovedAndDeletedInTheWorkingList)
{
    ManageBookmarksDialog dialog(
        { { QStringLiteral("Siege"), 0, 10 }, { QString(), 5, 6 }, { QStringLiteral("End"), 7, 9 } });
    // The placeholder is only shown in the list; the bookmark's stored name stays empty, as the
    // check after the blank prompt confirms.
    EXPECT_EQ(rows(dialog),
        QStringList({ QStringLiteral("Siege"), QStringLiteral("(unnamed bookmark)"), QStringLiteral("End") }));
    select(dialog, 1);
    answerPrompt(QStringLiteral("   "));
    click(dialog, QStringLiteral("Rename…"));
    EXPECT_EQ(dialog.bookmarks()[1].name, QString());
    // The entered name is trimmed before it is stored.
    answerPrompt(QStringLiteral("  Truce "));
    click(dialog, QStringLiteral("Rename…"));
    EXPECT_EQ(dialog.bookmarks()[1].name, QStringLiteral("Truce"));
    // Truce goes from row 1 to row 0 and must take its range 5 to 6 with it. The order is now
    // Truce, Siege, End.
    click(dialog, QStringLiteral("Move Up"));
    EXPECT_EQ(dialog.bookmarks()[0], (TimelineBookmark { QStringLiteral("Truce"), 5, 6 }));
    // Deleting the last row, End, leaves two bookmarks, and the selection falls back to row 1, the
    // new last one, rather than being lost.
    select(dialog, 2);
    click(dialog, QStringLiteral("Delete"));
    EXPECT_EQ(dialog.bookmarks().size(), 2u);
    EXPECT_EQ(dialog.findChild<QListWidget *>()->currentRow(), 1);
}

TEST_F(ListDialogsTest, AcceptedBookmarksAreOneStepAndCancelOrNoChangeAddNone)
{
    project().setTimelineBookmarks({ { QStringLiteral("Siege"), 0, 10 }, { QStringLiteral("End"), 7, 9 } });
    const auto before = bytes();
    iw::test::whenModalOpens<ManageBookmarksDialog>([](ManageBookmarksDialog *dialog) {
        // No row is selected first: the dialog opens with its first row current, which Move Down
        // below relies on as well.
        click(*dialog, QStringLiteral("Delete"));
        dialog->reject();
    });
    EXPECT_FALSE(iw::desktop::timeline::runBookmarksDialog(*workspace, nullptr));
    EXPECT_EQ(bytes(), before);
    iw::test::whenModalOpens<ManageBookmarksDialog>([](ManageBookmarksDialog *dialog) { dialog->accept(); });
    // As with events, an accepted dialog returns true even when the list is unchanged, and it then
    // adds no undo step.
    EXPECT_TRUE(iw::desktop::timeline::runBookmarksDialog(*workspace, nullptr));
    EXPECT_EQ(stack().undoCount(), 0);
    iw::test::whenModalOpens<ManageBookmarksDialog>([](ManageBookmarksDialog *dialog) {
        // Siege and End change places, so End must be first in the project afterwards.
        click(*dialog, QStringLiteral("Move Down"));
        dialog->accept();
    });
    EXPECT_TRUE(iw::desktop::timeline::runBookmarksDialog(*workspace, nullptr));
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit Bookmarks"));
    EXPECT_EQ(project().timelineBookmarks().front().name, QStringLiteral("End"));
    stack().undo();
    EXPECT_EQ(bytes(), before);
}

TEST_F(ListDialogsTest, TemplatesNameTheirCategoryAndOnlyARealChangeIsStored)
{
    // Three ways a category can read: a known one shows its name, a null id means any category,
    // and an id that the project does not have is shown as unknown.
    project().setEntityTemplates(
        { { QStringLiteral("Hero"), people, { { QStringLiteral("age"), QStringLiteral("30") } } },
            { QStringLiteral("Any"), {}, {} },
            { QStringLiteral("Lost"), iw::core::foundation::CategoryId::create(),
                { { QStringLiteral("a"), {} }, { QStringLiteral("b"), {} } } } });
    const auto before = bytes();
    {
        // Each block builds its own dialog from the project's stored templates, so edits made in
        // an earlier one cannot carry over.
        ManageEntityTemplatesDialog dialog(workspace.get());
        EXPECT_EQ(rows(dialog),
            QStringList(
                { QStringLiteral("Hero — People, 1 field(s)"), QStringLiteral("Any — (any category), 0 field(s)"),
                    QStringLiteral("Lost — (unknown category), 2 field(s)") }));
        select(dialog, 0);
        answerPrompt(QStringLiteral("Villain"));
        click(dialog, QStringLiteral("Rename…"));
        // Renaming back to Hero makes the working list equal to the stored one again. OK compares
        // the contents, not whether something was touched, and so adds no step.
        answerPrompt(QStringLiteral("Hero"));
        click(dialog, QStringLiteral("Rename…"));
        // The dialog was never run modally; clicking its button is enough, because it writes to
        // the workspace itself.
        iw::test::standardButton(dialog, QDialogButtonBox::Ok)->click();
    }
    EXPECT_EQ(stack().undoCount(), 0);
    {
        ManageEntityTemplatesDialog dialog(workspace.get());
        select(dialog, 2);
        click(dialog, QStringLiteral("Delete"));
        // Cancel discards the deletion, so the saved bytes must match those from before the first
        // dialog.
        iw::test::standardButton(dialog, QDialogButtonBox::Cancel)->click();
    }
    EXPECT_EQ(bytes(), before);
    {
        ManageEntityTemplatesDialog dialog(workspace.get());
        select(dialog, 2);
        click(dialog, QStringLiteral("Delete"));
        iw::test::standardButton(dialog, QDialogButtonBox::Ok)->click();
    }
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit Entity Templates"));
    EXPECT_EQ(project().entityTemplates().size(), 2u);
}

TEST_F(ListDialogsTest, PresetsAreRenamedAndDeletedAsOneStepOnOk)
{
    TimelineViewPreset compact { QStringLiteral("Compact"), {} };
    // A row height is set so that the final comparison can show that a rename keeps the preset's
    // settings.
    compact.settings.rowHeight = 12;
    project().setTimelineViewPresets({ compact, { QString(), {} } });
    ManageTimelineViewPresetsDialog dialog(workspace.get());
    // Unlike a bookmark, a preset without a name is listed as an empty row, with no placeholder.
    EXPECT_EQ(rows(dialog), QStringList({ QStringLiteral("Compact"), QString() }));
    select(dialog, 1);
    click(dialog, QStringLiteral("Delete"));
    select(dialog, 0);
    answerPrompt(QStringLiteral("Tight"));
    click(dialog, QStringLiteral("Rename…"));
    iw::test::standardButton(dialog, QDialogButtonBox::Ok)->click();
    // A deletion and a rename in the same dialog are stored together, as a single undo step.
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit Timeline Presets"));
    // The original preset is given the new name to serve as the expected value; apart from the
    // name, nothing in it may differ.
    compact.name = QStringLiteral("Tight");
    EXPECT_EQ(project().timelineViewPresets(), std::vector<TimelineViewPreset> { compact });
}

TEST_F(ListDialogsTest, TimelinesAreRenamedAndDeletedWithTheirEventsAtOnce)
{
    const ContentId feast = addEvent(main, QStringLiteral("Feast"), 0);
    const ContentId kept = addEvent(draft, QStringLiteral("Kept"), 0);
    const auto before = bytes();
    ManageTimelinesDialog dialog(workspace.get());
    // Main was added first, yet Draft comes first: the rows are sorted by title, not by creation.
    EXPECT_EQ(rows(dialog), QStringList({ QStringLiteral("Draft"), QStringLiteral("Main") }));
    select(dialog, 1);
    // Trimmed, this is the name the timeline already has, so the rename must not add an undo step.
    answerPrompt(QStringLiteral("  Main  "));
    click(dialog, QStringLiteral("Rename…"));
    EXPECT_EQ(stack().undoCount(), 0);
    answerPrompt(QStringLiteral(" Canon "));
    click(dialog, QStringLiteral("Rename…"));
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Rename Timeline “Main”"));
    // The new name takes effect while the dialog is open and the rows are sorted again, so Canon
    // moves from row 1 to row 0. The next selection depends on that.
    EXPECT_EQ(rows(dialog), QStringList({ QStringLiteral("Canon"), QStringLiteral("Draft") }));

    select(dialog, 0);
    iw::test::Told asked;
    // Answering No must leave the timeline in the project; the question names it by its new title.
    iw::test::answerMessageBox(QMessageBox::No, &asked);
    click(dialog, QStringLiteral("Delete"));
    EXPECT_EQ(asked.text, QStringLiteral("Delete the timeline \"Canon\" and all its events?"));
    EXPECT_TRUE(project().contains(main));
    iw::test::answerMessageBox(QMessageBox::Yes);
    click(dialog, QStringLiteral("Delete"));
    EXPECT_FALSE(project().contains(main));
    // The deletion takes the timeline's own events with it, while the event on Draft stays.
    EXPECT_FALSE(project().contains(feast));
    EXPECT_TRUE(project().contains(kept));
    EXPECT_EQ(stack().undoText(), QStringLiteral("Delete Timeline “Canon”"));
    EXPECT_EQ(rows(dialog), QStringList({ QStringLiteral("Draft") }));
    // The first undo brings back the timeline together with its event, the second its former name.
    // Two steps must be enough to restore the same bytes.
    stack().undo();
    stack().undo();
    EXPECT_EQ(bytes(), before);
}

} // namespace
