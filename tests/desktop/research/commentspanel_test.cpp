/*
 * Exercises a comments panel against a small planning project, reading its tree back as text and
 * checking the undo step each action leaves. The fixture adds one document and hands its workspace
 * to the panel. Tests that put comments straight into the project call refresh() before they read
 * the tree, while the panel's own actions are read without it. Whatever a test will answer in a
 * dialog is armed before the call that opens the dialog, because that call does not return until
 * the dialog is closed.
 */
#include "desktop/research/commentspanel.h"

#include "core/undo/undostack.h"
#include "support/modalanswers.h"
#include "support/planningproject.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace iw::desktop::research {
namespace {

using core::foundation::ContentId;
using core::research::Comment;

class Comments : public ::testing::Test
{
protected:
    Comments()
    {
        chapter = planning.addDocument(QStringLiteral("Chapter One"));
        panel.setWorkspace(planning.workspace.get());
    }
    // Runs even when an ASSERT ends the test early, so an answer armed but not yet used is not
    // left for the next test.
    void TearDown() override { test::stopModalAnswers(); }

    // The tree as indented lines: groups, roots one level in, replies two.
    QStringList lines() const
    {
        QStringList result;
        // The lambda calls itself, so it needs a named std::function with a written-out type; an
        // auto variable could not be used inside its own initialiser. Depth 2 gives four spaces,
        // which is the indent of a reply.
        const std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *item, int depth) {
            result.append(QString(depth * 2, u' ') + item->text(0));
            for (int child = 0; child < item->childCount(); ++child)
                walk(item->child(child), depth + 1);
        };
        for (int top = 0; top < panel.commentTree()->topLevelItemCount(); ++top)
            walk(panel.commentTree()->topLevelItem(top), 0);
        return result;
    }

    // The text expected for a comment's row. The stored time is turned to local time and cut to
    // minutes, as the row shows it. The author is fixed as "Ada", so this fits only comments made
    // through the planning project, not those the panel signs with authorName().
    static QString line(const Comment &comment, const QString &excerpt, bool resolved = false)
    {
        return (resolved ? QStringLiteral("[resolved] ") : QString()) + QStringLiteral("Ada · ")
            + comment.createdAt().toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")) + QStringLiteral(" — ")
            + excerpt;
    }

    // Arms the answer to the next text prompt and returns at once, so call it before the panel
    // method that prompts. The text is captured by value because the caller's temporary string is
    // gone by the time the dialog opens.
    void answerText(const QString &text)
    {
        test::whenModalOpens<QInputDialog>([text](QInputDialog *input) {
            input->setTextValue(text);
            input->accept();
        });
    }

    // Declared before the panel, so it is destroyed after it: the panel holds a plain pointer to
    // this project's workspace.
    test::PlanningProject planning;
    core::document::Document *chapter = nullptr;
    CommentsPanel panel;
};

// Page 1 is the empty state and page 0 the tree. A project whose comments are all resolved counts
// as empty until the check box is ticked, and ticking it refills the tree without a refresh(). The
// two lines are then the document's group and the one root.
TEST_F(Comments, NoCommentsAndOnlyResolvedOnesShowTheEmptyState)
{
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    planning.addComment(chapter->id(), QStringLiteral("Done"), {}, true);
    panel.refresh();
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    panel.showResolvedCheck()->setChecked(true);
    EXPECT_EQ(panel.pages()->currentIndex(), 0);
    EXPECT_EQ(lines().size(), 2);
}

// A resolved root is still listed while its thread holds an open reply, even with the check box
// off. The group's count takes in replies and leaves out resolved comments: one resolved root and
// two open replies give "(2 open)". The third comment answers the second, yet stands at the same
// indent, since the tree goes no deeper than one level of replies.
TEST_F(Comments, AResolvedRootWithAnOpenReplyStaysListedAndRepliesShareOneDepth)
{
    Comment *root = planning.addComment(chapter->id(), QStringLiteral("Tighten this"), {}, true, 0);
    Comment *reply = planning.addComment(chapter->id(), QStringLiteral("Agreed"), root->id(), false, 1);
    Comment *deeper = planning.addComment(chapter->id(), QStringLiteral("Done now"), reply->id(), false, 2);
    panel.refresh();
    EXPECT_EQ(lines(),
        (QStringList { QStringLiteral("Chapter One  (2 open)"),
            QStringLiteral("  ") + line(*root, QStringLiteral("Tighten this"), true),
            QStringLiteral("    ") + line(*reply, QStringLiteral("Agreed")),
            QStringLiteral("    ") + line(*deeper, QStringLiteral("Done now")) }));
    // A group row has an empty UserRole and keeps the commented object's id in UserRole + 1; a
    // comment row keeps its own id in UserRole. Reading UserRole is therefore enough to tell the
    // two kinds apart.
    const QTreeWidgetItem *group = panel.commentTree()->topLevelItem(0);
    EXPECT_EQ(group->font(0).weight(), QFont::Bold);
    EXPECT_TRUE(group->data(0, Qt::UserRole).toString().isEmpty());
    EXPECT_EQ(group->data(0, Qt::UserRole + 1).toString(), chapter->id().toString());
    EXPECT_EQ(group->child(0)->data(0, Qt::UserRole).toString(), root->id().toString());
}

struct ExcerptCase
{
    const char *name;
    QString body;
    QString excerpt;
};

// Deriving from the fixture gives each row its own fresh project and panel.
class CommentExcerpts : public Comments, public ::testing::WithParamInterface<ExcerptCase>
{ };

// The row's text is shortened, but the tooltip carries the body exactly as stored, with its
// leading spaces and line breaks.
TEST_P(CommentExcerpts, CutTheBodyAndKeepItWholeInTheTooltip)
{
    Comment *comment = planning.addComment(chapter->id(), GetParam().body);
    panel.refresh();
    const QTreeWidgetItem *item = panel.commentTree()->topLevelItem(0)->child(0);
    EXPECT_EQ(item->text(0), line(*comment, GetParam().excerpt));
    EXPECT_EQ(item->toolTip(0), GetParam().body);
}

// The limit is 100 characters with the ellipsis counted in: 150 become 99 plus the ellipsis, while
// exactly 100 stay whole. Only the first line is shown, trimmed, and the lines left out add no
// ellipsis of their own.
const ExcerptCase excerptCases[] = {
    { "LongLineCutAt99", QString(150, u'x'), QString(99, u'x') + QChar(0x2026) },
    { "ExactlyAHundredKept", QString(100, u'y'), QString(100, u'y') },
    { "FirstLineOnly", QStringLiteral("  Short line\nMore detail below"), QStringLiteral("Short line") },
};

INSTANTIATE_TEST_SUITE_P(Rows, CommentExcerpts, ::testing::ValuesIn(excerptCases),
    [](const ::testing::TestParamInfo<ExcerptCase> &row) { return std::string(row.param.name); });

// Deletes the reply "Two" first, then the root, which still has the reply "One". Each deletion is
// one undo step and one commentsChanged. Undoing the second brings back the root and "One"
// together but not "Two", so the tree has three lines: group, root, reply.
TEST_F(Comments, DeletingARootWithRepliesOrALeafReplyIsOneStep)
{
    Comment *root = planning.addComment(chapter->id(), QStringLiteral("Root"), {}, false, 0);
    planning.addComment(chapter->id(), QStringLiteral("One"), root->id(), false, 1);
    Comment *two = planning.addComment(chapter->id(), QStringLiteral("Two"), root->id(), false, 2);
    // Copied out before anything is deleted, because the Comment pointers must not be followed
    // once their objects have left the project.
    const ContentId rootId = root->id();
    const ContentId twoId = two->id();
    panel.refresh();
    QSignalSpy changed(&panel, &CommentsPanel::commentsChanged);
    test::answerMessageBox(QMessageBox::Yes);
    panel.deleteThread(twoId);
    EXPECT_EQ(planning.stack().undoText(), QStringLiteral("Delete Comment on “Chapter One”"));
    EXPECT_EQ(planning.project().object(twoId), nullptr);
    EXPECT_NE(planning.project().object(rootId), nullptr);
    test::Told told;
    test::answerMessageBox(QMessageBox::Yes, &told);
    panel.deleteThread(rootId);
    // The prompt mentions replies because "One" is still under the root at this point.
    EXPECT_EQ(told.text, QStringLiteral("Delete this comment and its replies? This cannot be redone across a reload."));
    EXPECT_EQ(planning.stack().undoText(), QStringLiteral("Delete Comment on “Chapter One”"));
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    EXPECT_EQ(changed.count(), 2);
    // The undo goes straight to the stack, not through the panel, so the tree has to be refreshed
    // by hand.
    planning.stack().undo();
    panel.refresh();
    EXPECT_EQ(lines().size(), 3);
}

TEST_F(Comments, AnsweringNoDeletesNothing)
{
    Comment *root = planning.addComment(chapter->id(), QStringLiteral("Root"));
    test::answerMessageBox(QMessageBox::No);
    panel.deleteThread(root->id());
    EXPECT_FALSE(planning.stack().canUndo());
}

// Six actions leave four undo steps. A body of blanks adds no comment, and an edit that gives back
// the same text pushes nothing. Other text is kept as typed, spaces included, which is why the
// unchanged edit has to answer " Check the date " exactly.
TEST_F(Comments, AddReplyEditAndResolveEachPushOneStep)
{
    panel.setTarget(chapter->id());
    answerText(QStringLiteral("   "));
    panel.addComment();
    EXPECT_FALSE(planning.stack().canUndo());
    answerText(QStringLiteral(" Check the date "));
    panel.addComment();
    ASSERT_EQ(panel.commentTree()->topLevelItemCount(), 1);
    // The id is read from the row's data, since addComment() hands nothing back here; the tree
    // already shows the new comment without a refresh().
    const ContentId rootId
        = ContentId::fromString(panel.commentTree()->topLevelItem(0)->child(0)->data(0, Qt::UserRole).toString());
    const auto *root = planning.project().objectAs<Comment>(rootId);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->body(), QStringLiteral(" Check the date "));
    EXPECT_EQ(root->author(), CommentsPanel::authorName());
    EXPECT_EQ(root->createdAt().timeSpec(), Qt::UTC);
    answerText(QStringLiteral("Fixed"));
    panel.replyTo(rootId, chapter->id());
    answerText(QStringLiteral(" Check the date "));
    panel.editComment(rootId);
    answerText(QStringLiteral("Check the year"));
    panel.editComment(rootId);
    panel.setResolved(rootId, true);
    EXPECT_TRUE(root->isResolved());
    EXPECT_EQ(root->body(), QStringLiteral("Check the year"));
    EXPECT_EQ(planning.undoLabels(),
        (QStringList { QStringLiteral("Add Comment on “Chapter One”"),
            QStringLiteral("Reply to Comment on “Chapter One”"), QStringLiteral("Edit Comment on “Chapter One”"),
            QStringLiteral("Resolve Comment on “Chapter One”") }));
}

TEST_F(Comments, AddWithADeletedTargetOpensThePicker)
{
    // A fresh id that no object in the project has plays the part of a deleted target.
    panel.setTarget(ContentId::create());
    QString label;
    QStringList offered;
    // Label and choices are copied out while the dialog is open, as they cannot be read after it
    // closes. Capturing by reference works because addComment() runs the dialog before these
    // locals go out of scope.
    test::whenModalOpens<QInputDialog>([&label, &offered](QInputDialog *input) {
        label = input->labelText();
        offered = input->comboBoxItems();
        input->reject();
    });
    panel.addComment();
    EXPECT_EQ(label, QStringLiteral("Comment on:"));
    EXPECT_EQ(offered, QStringList { QStringLiteral("Chapter One") });
    EXPECT_FALSE(planning.stack().canUndo());
}

// The comment's target was never in the project, so its group is headed "(deleted object)".
// Activating the comment still reports that id, and it is for the receiver to cope with an object
// that is not there.
TEST_F(Comments, DoubleClickOpensTheObjectEvenWhenItIsGone)
{
    const ContentId gone = ContentId::create();
    planning.addComment(gone, QStringLiteral("Orphan"));
    panel.refresh();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QTreeWidgetItem *group = panel.commentTree()->topLevelItem(0);
    EXPECT_EQ(group->text(0), QStringLiteral("(deleted object)  (1 open)"));
    QSignalSpy activated(&panel, &CommentsPanel::objectActivated);
    // Scrolled into view first, so that the centre of its rectangle is a point that can be
    // clicked. The rectangle is in viewport coordinates, which is why the clicks go to the
    // viewport and not to the tree.
    panel.commentTree()->scrollToItem(group->child(0));
    const QRect rect = panel.commentTree()->visualItemRect(group->child(0));
    ASSERT_TRUE(rect.isValid());
    // A double click is a press, a release, then the double-click press.
    QWidget *viewport = panel.commentTree()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<ContentId>(), gone);
}

} // namespace
} // namespace iw::desktop::research
