/*
 * Checks the style panel against a live text editor: issues are listed, selected, ignored and
 * fixed, and a check run on a thread pool has to show the same as a direct one. The fixture fills
 * the editor before binding it, so its panel has issues from the start. List rows and the entries
 * of issues() share an index, which lets a test find an issue and then open the menu of its row.
 * The pooled tests must settle a panel before reading it, because its issues arrive through the
 * event loop.
 */
#include "desktop/editor/stylelabels.h"
#include "desktop/editor/stylepanel.h"

#include "app/style/suppressions.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

namespace iw::desktop::editor {
namespace {

class StyleTest : public ::testing::Test
{
protected:
    StyleTest()
    {
        // The panel gets a size and is shown so that its list has real row geometry, which
        // rowPoint() depends on.
        panel.resize(500, 400);
        panel.show();
        editor.setPlainText(QStringLiteral("The letter was written by Kara. She very quickly ran."));
        panel.setEditor(&editor);
    }

    // Matches the whole label and returns null when there is none. A test can therefore also use
    // it to show that an entry is not offered.
    QAction *action(QMenu &menu, const QString &text) const
    {
        for (QAction *candidate : menu.actions()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }

    // The row must exist. The point is in the coordinates of the list's viewport, which is what
    // buildContextMenu() is given here.
    QPoint rowPoint(int row) const { return panel.issueList()->visualItemRect(panel.issueList()->item(row)).center(); }

    int kindRows(int kind) const
    {
        int count = 0;
        for (const app::style::StyleIssue &issue : panel.issues())
            count += issue.kind == kind ? 1 : 0;
        return count;
    }

    // Declared before the panel and so destroyed after it: the panel never outlives the editor it
    // is bound to.
    QTextEdit editor;
    StylePanel panel;
    app::style::StyleSuppressions suppressions;
};

TEST_F(StyleTest, ListsIssuesSortedAndSelectsThePassageOnClick)
{
    ASSERT_FALSE(panel.issues().empty());
    // Starts at 1 so that i - 1 is valid. Two issues may share a start, hence less or equal.
    for (std::size_t i = 1; i < panel.issues().size(); ++i)
        EXPECT_LE(panel.issues()[i - 1].start, panel.issues()[i].start);
    EXPECT_GT(kindRows(1), 0);
    EXPECT_TRUE(panel.issueList()->item(0)->text().contains(QStringLiteral("  —  ")));
    panel.goToIssue(panel.issueList()->item(0));
    // Issue offsets are document positions: an issue at 4 with length 3 selects from 4 up to 7.
    EXPECT_EQ(editor.textCursor().selectionStart(), panel.issues()[0].start);
    EXPECT_EQ(editor.textCursor().selectionEnd(), panel.issues()[0].start + panel.issues()[0].length);
}

TEST_F(StyleTest, EmptyTextShowsAnInertPlaceholder)
{
    editor.clear();
    // An edit by itself only starts the refresh timer, so the test asks for the new check at once.
    panel.refresh();
    ASSERT_EQ(panel.issueList()->count(), 1);
    EXPECT_EQ(panel.issueList()->item(0)->text(), QStringLiteral("No style issues found."));
    EXPECT_EQ(panel.issueList()->item(0)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(panel.buildContextMenu(rowPoint(0)), nullptr);
    // The text is still empty, so nothing is really hidden: having a suppressed kind is enough to
    // change the wording. Setting the suppressions updates the list without a call to refresh().
    suppressions.suppressKind(0);
    panel.setSuppressions(&suppressions);
    EXPECT_EQ(panel.issueList()->item(0)->text(), QStringLiteral("No visible style issues (some are ignored)."));
}

TEST_F(StyleTest, IgnoringAKindHidesItUntilIgnoringStops)
{
    panel.setSuppressions(&suppressions);
    int passiveRow = -1;
    for (std::size_t i = 0; i < panel.issues().size(); ++i) {
        // The second condition keeps the first match, as later ones find passiveRow already set.
        if (panel.issues()[i].kind == 1 && passiveRow < 0)
            passiveRow = static_cast<int>(i);
    }
    ASSERT_GE(passiveRow, 0);
    QSignalSpy changed(&panel, &StylePanel::suppressionsChanged);
    // The caller owns the returned menu.
    std::unique_ptr<QMenu> menu(panel.buildContextMenu(rowPoint(passiveRow)));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(action(*menu, QStringLiteral("Stop ignoring style issues")));
    action(*menu, QStringLiteral("Ignore all Passive issues"))->trigger();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(kindRows(1), 0);
    // Ignoring a kind has removed rows, so passiveRow may now point elsewhere; row 0 is used
    // because the entry to stop ignoring does not depend on the issue clicked.
    menu.reset(panel.buildContextMenu(rowPoint(0)));
    ASSERT_TRUE(menu);
    action(*menu, QStringLiteral("Stop ignoring style issues"))->trigger();
    EXPECT_GT(kindRows(1), 0);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(StyleTest, ApplyingAFixEditsTheTextAndRefreshesLater)
{
    int row = -1;
    for (std::size_t i = 0; i < panel.issues().size(); ++i) {
        if (!panel.issues()[i].fixes.empty() && row < 0)
            row = static_cast<int>(i);
    }
    ASSERT_GE(row, 0);
    // A copy, because applying the fix may replace the list of issues that a reference would point
    // into.
    const app::style::StyleFix fix = panel.issues()[static_cast<std::size_t>(row)].fixes[0];
    QString expected = editor.toPlainText();
    // The expected text is built before the fix is triggered, while its start and length still fit
    // the text.
    expected.replace(fix.start, fix.length, fix.replacement);
    std::unique_ptr<QMenu> menu(panel.buildContextMenu(rowPoint(row)));
    ASSERT_TRUE(menu);
    action(*menu, StyleLabels::fixLabel(fix))->trigger();
    EXPECT_EQ(editor.toPlainText(), expected);
    // The check is put off: the text has changed already, while the list waits for the timer.
    EXPECT_TRUE(panel.refreshTimer()->isActive());
}

// Everything a row stands for: where, what, the message and each fix.
QStringList describe(const StylePanel &panel)
{
    // The visible rows come first and then the data behind them, so two panels compare equal only
    // if both agree. An issue of kind 1 at 4 with length 3 begins "4+3 #1".
    QStringList rows;
    for (int row = 0; row < panel.issueList()->count(); ++row)
        rows << panel.issueList()->item(row)->text();
    for (const app::style::StyleIssue &issue : panel.issues()) {
        QString row
            = QStringLiteral("%1+%2 #%3 %4").arg(issue.start).arg(issue.length).arg(issue.kind).arg(issue.message);
        for (const app::style::StyleFix &fix : issue.fixes) {
            row += QStringLiteral(" | %1 '%2' %3+%4 '%5'")
                       .arg(int(fix.kind))
                       .arg(fix.flaggedText)
                       .arg(fix.start)
                       .arg(fix.length)
                       .arg(fix.replacement);
        }
        rows << row;
    }
    return rows;
}

// Lets the check out on the pool end and its issues arrive.
void settle(StylePanel &panel)
{
    // Joining comes first: events processed while the check still runs could miss its result.
    panel.joinCheck();
    QCoreApplication::processEvents();
}

struct PooledCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char *name;
    const char16_t *text;
    bool ignoreAdverbs;
};

class PooledStyleTest : public ::testing::TestWithParam<PooledCase>
{ };

TEST_P(PooledStyleTest, ShowsWhatTheDirectCheckShows)
{
    const QString text = QString::fromUtf16(GetParam().text);
    app::style::StyleSuppressions suppressions;
    if (GetParam().ignoreAdverbs)
        suppressions.suppressKind(app::style::Adverb);
    QTextEdit editor;
    editor.setPlainText(text);
    StylePanel direct;
    direct.setSuppressions(&suppressions);
    direct.setEditor(&editor);
    StylePanel pooled;
    // Set before the editor is bound, since binding starts the first check. From 0, even the empty
    // text goes to the pool.
    pooled.setPoolFrom(0);
    pooled.setSuppressions(&suppressions);
    pooled.setEditor(&editor);
    settle(pooled);
    EXPECT_EQ(describe(pooled), describe(direct));
    // Keeps the comparison from passing on two empty lists; a text without issues still gives the
    // placeholder row.
    EXPECT_FALSE(describe(direct).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Texts, PooledStyleTest,
    ::testing::Values(PooledCase { "Empty", u"", false },
        PooledCase { "PassiveAndAdverb", u"The letter was written by Kara. She very quickly ran.", false },
        PooledCase { "AdverbsIgnored", u"She really just quickly ran, and the door was opened by him slowly.", true },
        PooledCase { "RepeatsAndLongSentence",
            u"The the road went on and on and on past the mill and the river and the hills and the farms and the "
            u"woods and the fields until it was lost in the dark, at the end of the day, basically.\n\n"
            u"In order to win, \u00e9lise was absolutely certain that it was what it was.",
            false }),
    [](const ::testing::TestParamInfo<PooledCase> &testInfo) { return std::string(testInfo.param.name); });

TEST(PooledStyle, AResultForATextChangedMeanwhileIsDropped)
{
    const QString before = QStringLiteral("The letter was written by Kara. She very quickly ran.");
    const QString after = QStringLiteral("It was basically just a very long day.");
    QTextEdit editor;
    StylePanel pooled;
    pooled.setPoolFrom(0);
    editor.setPlainText(before);
    pooled.setEditor(&editor);
    // The edit lands before the check of the old text has reported.
    editor.setPlainText(after);
    settle(pooled);
    // Neither old issues nor the placeholder may appear: the list stays blank until a check of the
    // current text reports.
    EXPECT_TRUE(pooled.issues().empty());
    EXPECT_EQ(pooled.issueList()->count(), 0);
    // The edit has scheduled another check, so dropping the old result does not leave the panel
    // blank for good.
    ASSERT_TRUE(pooled.refreshTimer()->isActive());

    QTextEdit shown;
    shown.setPlainText(after);
    StylePanel direct;
    direct.setEditor(&shown);
    // Starts the check now instead of waiting for the timer.
    pooled.refresh();
    settle(pooled);
    EXPECT_EQ(describe(pooled), describe(direct));
    EXPECT_FALSE(pooled.issues().empty());
}

} // namespace
} // namespace iw::desktop::editor
