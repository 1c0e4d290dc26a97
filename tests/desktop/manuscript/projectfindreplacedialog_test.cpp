/*
 * Drives the find-and-replace dialog with key presses, clicks and field values, and checks what it
 * hands to its caller. The dialog announces requests through findRequested and
 * replaceAllRequested, and the caller reads the fields back through findOptions(), replaceText()
 * and scope(). Matches travel the other way, through setResults(), and activating one emits the
 * document's id with the match's position in it. Each test builds its own dialog, so no state
 * passes between them.
 */
#include "desktop/manuscript/projectfindreplacedialog.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace iw::desktop::manuscript {
namespace {

using core::foundation::ContentId;

TEST(FindInProjectDialog, ButtonsFollowTheFindTextAndReturnStillAsks)
{
    ProjectFindReplaceDialog dialog;
    dialog.show();
    QSignalSpy finds(&dialog, &ProjectFindReplaceDialog::findRequested);
    QSignalSpy replaces(&dialog, &ProjectFindReplaceDialog::replaceAllRequested);
    EXPECT_FALSE(dialog.findButton()->isEnabled());
    EXPECT_FALSE(dialog.replaceAllButton()->isEnabled());
    // The field is still empty and the button disabled, yet Return emits findRequested, so a
    // receiver must be ready for an empty pattern.
    QTest::keyClick(dialog.findField(), Qt::Key_Return);
    EXPECT_EQ(finds.count(), 1);
    QTest::keyClicks(dialog.findField(), QStringLiteral("a"));
    EXPECT_TRUE(dialog.findButton()->isEnabled());
    QTest::mouseClick(dialog.findButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.replaceAllButton(), Qt::LeftButton);
    // Two finds in total: one from Return on the empty field and one from the button click.
    EXPECT_EQ(finds.count(), 2);
    EXPECT_EQ(replaces.count(), 1);
}

TEST(FindInProjectDialog, OptionsReportWholeWordOnlyWithoutRegex)
{
    ProjectFindReplaceDialog dialog;
    // The surrounding spaces are part of the pattern and must come back untrimmed.
    dialog.findField()->setText(QStringLiteral(" two words "));
    dialog.replaceField()->setText(QStringLiteral("\\1"));
    dialog.wholeWordBox()->setChecked(true);
    dialog.matchCaseBox()->setChecked(true);
    dialog.scopeBox()->setCurrentIndex(2);
    app::markup::FindOptions options = dialog.findOptions();
    EXPECT_EQ(options.pattern, QStringLiteral(" two words "));
    EXPECT_TRUE(options.wholeWord);
    EXPECT_TRUE(options.matchCase);
    EXPECT_FALSE(options.regularExpression);
    EXPECT_EQ(dialog.replaceText(), QStringLiteral("\\1"));
    EXPECT_EQ(dialog.scope(), 2);
    // The whole-word box stays checked but becomes disabled, and findOptions() then reports
    // wholeWord as false. The options therefore depend on both boxes, not on the check mark alone.
    dialog.regexBox()->setChecked(true);
    options = dialog.findOptions();
    EXPECT_FALSE(options.wholeWord);
    EXPECT_TRUE(options.regularExpression);
    EXPECT_FALSE(dialog.wholeWordBox()->isEnabled());
}

TEST(FindInProjectDialog, ResultsListMatchesAndActivateTheirOccurrence)
{
    ProjectFindReplaceDialog dialog;
    dialog.show();
    const ContentId id = ContentId::create();
    app::markup::TextMatch match;
    // A row shows the line with its outer spaces removed and inner runs collapsed, so this text
    // becomes "a line".
    match.lineText = QStringLiteral("  a   line  ");
    dialog.setResults({ { id, QStringLiteral("Chapter"), { match, match, match } } }, QStringLiteral("3 found"));
    QTreeWidget *tree = dialog.resultsTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *documentItem = tree->topLevelItem(0);
    EXPECT_EQ(documentItem->text(0), QStringLiteral("Chapter  (3 match(es))"));
    ASSERT_EQ(documentItem->childCount(), 3);
    EXPECT_EQ(documentItem->child(1)->text(0), QStringLiteral("a line"));
    EXPECT_EQ(dialog.status(), QStringLiteral("3 found"));

    QSignalSpy activated(&dialog, &ProjectFindReplaceDialog::matchActivated);
    // The signal is emitted directly on the tree to stand for a user's activation. The document
    // row is a heading and must not report a match.
    Q_EMIT tree->itemActivated(documentItem, 0);
    EXPECT_EQ(activated.count(), 0);
    Q_EMIT tree->itemActivated(documentItem->child(2), 0);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<ContentId>(), id);
    // The third child reports 2, because the position counts from zero within its document.
    EXPECT_EQ(activated.at(0).at(1).toInt(), 2);
}

TEST(FindInProjectDialog, EmptySetFindTextKeepsTheOldTextSelected)
{
    ProjectFindReplaceDialog dialog;
    dialog.show();
    dialog.activateWindow();
    dialog.setFindText(QStringLiteral("old"));
    // An empty text leaves "old" in place and selects it, so typing would replace it.
    dialog.setFindText(QString());
    EXPECT_EQ(dialog.findField()->text(), QStringLiteral("old"));
    EXPECT_EQ(dialog.findField()->selectedText(), QStringLiteral("old"));
    dialog.setFindText(QStringLiteral("new"));
    EXPECT_EQ(dialog.findField()->text(), QStringLiteral("new"));
}

} // namespace
} // namespace iw::desktop::manuscript
