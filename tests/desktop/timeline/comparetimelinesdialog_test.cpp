/*
 * Fills two timelines with events and checks the rows, colours and summary that the comparison
 * dialog makes of them. Events of the same title are paired and reported as moved or unchanged,
 * and an event without a partner is listed as belonging to one side. Other tests cover a project
 * with one timeline or none, and the window's closing along with its workspace.
 */
#include "desktop/timeline/comparetimelinesdialog.h"

#include "core/calendar/calendar.h"
#include "desktop/timeline/timelinedialogcommands.h"
#include "timeline/timelinefixture.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::timeline::CompareTimelinesDialog;

// The four columns are the title, the time in the first timeline, the time in the second and the
// kind of change. The index must name an existing row, since the item is used unchecked.
QStringList row(const QTreeWidget *tree, int index)
{
    QStringList texts;
    for (int column = 0; column < 4; ++column)
        texts << tree->topLevelItem(index)->text(column);
    return texts;
}

class CompareTimelinesDialogTest : public ::testing::Test, public iw::test::TimelineFixture
{ };

TEST_F(CompareTimelinesDialogTest, TheTwoTimelinesAreListedAsMovedAndOneSidedRows)
{
    const iw::core::calendar::Calendar &calendar = project().calendar();
    // Draft has the feast at minute 1440 and Main at 2880, so seen from the first timeline it
    // moved one day later.
    addEvent(draft, QStringLiteral("Feast"), 1440);
    addEvent(main, QStringLiteral("Feast"), 2880);
    // Both start at 0, but the end goes from minute 60 to minute 30, which counts as moved
    // earlier.
    addEvent(draft, QStringLiteral("Same"), 0, 60);
    addEvent(main, QStringLiteral("Same"), 0, 30); // same start, another end
    const ContentId onlyDraft = addEvent(draft, QStringLiteral("Dream"), 10);
    const ContentId onlyMain = addEvent(main, QStringLiteral("Wake"), 20);
    CompareTimelinesDialog dialog(&project());
    // Sorted by title: Draft first, Main second.
    EXPECT_EQ(dialog.firstCombo()->currentText(), QStringLiteral("Draft"));
    EXPECT_EQ(dialog.secondCombo()->currentText(), QStringLiteral("Main"));
    QTreeWidget *tree = dialog.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    QStringList changes;
    for (int i = 0; i < 4; ++i)
        changes << row(tree, i).constLast();
    // Sorted because the order of the rows is not part of this check; the loop below finds its
    // rows by title for the same reason.
    changes.sort();
    EXPECT_EQ(changes,
        QStringList({ QStringLiteral("Moved earlier"), QStringLiteral("Moved later"), QStringLiteral("Only in first"),
            QStringLiteral("Only in second") }));
    for (int i = 0; i < 4; ++i) {
        const QStringList texts = row(tree, i);
        QTreeWidgetItem *item = tree->topLevelItem(i);
        if (texts[0] == QStringLiteral("Feast")) {
            EXPECT_EQ(texts,
                QStringList({ QStringLiteral("Feast"), calendar.formatInstant(1440), calendar.formatInstant(2880),
                    QStringLiteral("Moved later") }));
            // A moved row is coloured in its change column, while the one-sided rows below are
            // checked in the title column.
            EXPECT_EQ(item->foreground(3).color(), QColor(200, 138, 0));
        } else if (texts[0] == QStringLiteral("Dream")) {
            EXPECT_EQ(texts[2], QStringLiteral("—"));
            // The id is kept as text on the title column, which ties a row to its event even when
            // titles repeat.
            EXPECT_EQ(item->data(0, Qt::UserRole).toString(), onlyDraft.toString());
            EXPECT_EQ(item->foreground(0).color(), QColor(46, 139, 87));
        } else if (texts[0] == QStringLiteral("Wake")) {
            EXPECT_EQ(texts[1], QStringLiteral("—"));
            EXPECT_EQ(item->data(0, Qt::UserRole).toString(), onlyMain.toString());
            EXPECT_EQ(item->foreground(0).color(), QColor(192, 57, 43));
        }
    }
    // The two moved events are Feast and Same.
    EXPECT_EQ(dialog.summaryLabel()->text(), QStringLiteral("2 moved · 1 only in the first · 1 only in the second"));

    // The tree's signal is emitted directly in place of a mouse double click. Only the Wake row is
    // activated, so exactly one signal with that event's id must arrive.
    QSignalSpy activated(&dialog, &CompareTimelinesDialog::eventActivated);
    for (int i = 0; i < 4; ++i) {
        if (row(tree, i).constFirst() == QStringLiteral("Wake"))
            Q_EMIT tree->itemDoubleClicked(tree->topLevelItem(i), 0);
    }
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<ContentId>(), onlyMain);
}

TEST_F(CompareTimelinesDialogTest, OneTimelineComparesWithItselfAndNoneAsksForASecond)
{
    addEvent(main, QStringLiteral("Feast"), 0);
    // With Draft gone, Main is the only choice for both sides, and its one event is paired with
    // itself.
    project().takeObject(draft);
    {
        // The block destroys this dialog before Main is taken out below, as it was given a pointer
        // to the project.
        CompareTimelinesDialog dialog(&project());
        EXPECT_EQ(dialog.secondCombo()->currentText(), QStringLiteral("Main"));
        ASSERT_EQ(dialog.tree()->topLevelItemCount(), 1);
        EXPECT_EQ(row(dialog.tree(), 0).constLast(), QStringLiteral("Unchanged"));
        EXPECT_EQ(
            dialog.summaryLabel()->text(), QStringLiteral("0 moved · 0 only in the first · 0 only in the second"));
    }
    project().takeObject(main);
    CompareTimelinesDialog dialog(&project());
    // Without a timeline there is nothing to list, and the summary gives a hint in place of the
    // counts.
    EXPECT_EQ(dialog.tree()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.summaryLabel()->text(), QStringLiteral("Add a second timeline to compare."));
}

TEST_F(CompareTimelinesDialogTest, TheOpenWindowClosesWhenItsWorkspaceGoes)
{
    // The guarded pointer turns null when the dialog is deleted, which lets the checks below tell
    // closed from destroyed.
    QPointer<CompareTimelinesDialog> dialog = iw::desktop::timeline::openCompareTimelines(*workspace, nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    workspace.reset();
    // Holds whether the dialog is already deleted or only closed and waiting for deletion.
    EXPECT_FALSE(dialog && dialog->isVisible());
    // Delete-on-close goes through deleteLater(), and no event loop is running here, so the
    // pending deletion is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
}

} // namespace
