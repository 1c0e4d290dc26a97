/*
 * Drives the era, marker and continuity rule table dialogs as a user would: a test puts records
 * into the fixture's project, opens a dialog on the workspace, edits cells, clicks buttons, and
 * then compares the project's records and the undo stack. Cells are reached by row and column
 * number, so the tests depend on the column order of each table. Edits stay in the table until OK,
 * which turns the rows back into records, trims or drops blank input, and adds one undo step if
 * the records differ from the stored ones.
 */
#include "desktop/timeline/continuityrulesdialog.h"
#include "desktop/timeline/timelinetabledialogs.h"

#include "core/calendar/calendar.h"
#include "core/timeline/timelinerecords.h"
#include "support/modalanswers.h"
#include "timeline/timelinefixture.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace {

using iw::core::foundation::ContentId;

using iw::core::calendar::Calendar;
using iw::core::calendar::CalendarDate;
using iw::core::timeline::ContinuityComparison;
using iw::core::timeline::ContinuityRule;
using iw::core::timeline::TimelineEra;
using iw::core::timeline::TimelineMarker;
using iw::desktop::timeline::ManageContinuityRulesDialog;
using iw::desktop::timeline::ManageTimelineErasDialog;
using iw::desktop::timeline::ManageTimelineMarkersDialog;

// Midnight on 1 January in a default Calendar, which is the instant expected wherever a table
// holds just a year. Years below 1 work too: the tests use -7 and -300.
qint64 yearStart(qint64 year)
{
    return Calendar().toInstant(CalendarDate { year, 1, 1, 0, 0 });
}

// The cast gives null for a cell without a spin box, and callers use the result unchecked, so row
// and column must name a spin box cell.
QSpinBox *spin(QTableWidget *table, int row, int column)
{
    return qobject_cast<QSpinBox *>(table->cellWidget(row, column));
}

QComboBox *combo(QTableWidget *table, int row, int column)
{
    return qobject_cast<QComboBox *>(table->cellWidget(row, column));
}

class TableDialogsTest : public ::testing::Test, public iw::test::TimelineFixture
{
protected:
    // Clicks the button instead of calling accept(), so that whatever the dialog ties to the
    // button, such as the check of the era years, runs first.
    static void ok(const QDialog &dialog) { iw::test::standardButton(dialog, QDialogButtonBox::Ok)->click(); }
};

TEST_F(TableDialogsTest, ErasAreReadBackByYearWithBlankRowsDropped)
{
    // Set by other means inside a year: OK brings it back to 1 January.
    project().setTimelineEras(
        { { QStringLiteral("Dawn"), yearStart(5) + 999, yearStart(9), QStringLiteral("#112233") } });
    // Taken after the eras are set directly on the project, so that the later comparison sees just
    // what the dialog did.
    const auto before = bytes();
    {
        ManageTimelineErasDialog dialog(workspace.get());
        QTableWidget *table = dialog.table();
        ASSERT_EQ(table->rowCount(), 1);
        // The spin box holds whole years, so the 999 past the start of year 5 is not visible here.
        EXPECT_EQ(spin(table, 0, 1)->value(), 5);
        iw::test::pushButton(dialog, QStringLiteral("Add Era"))->click();
        EXPECT_EQ(spin(table, 1, 1)->value(), 1);
        // Remove Selected works on the table's selection, so the added row is made current first.
        table->setCurrentCell(1, 0);
        iw::test::pushButton(dialog, QStringLiteral("Remove Selected"))->click();
        iw::test::standardButton(dialog, QDialogButtonBox::Cancel)->click();
    }
    EXPECT_EQ(bytes(), before);
    ManageTimelineErasDialog dialog(workspace.get());
    QTableWidget *table = dialog.table();
    iw::test::pushButton(dialog, QStringLiteral("Add Era"))->click();
    iw::test::pushButton(dialog, QStringLiteral("Add Era"))->click();
    table->item(1, 0)->setText(QStringLiteral("  Long Winter "));
    spin(table, 1, 1)->setValue(300);
    spin(table, 1, 2)->setValue(-20); // before its start: refused, the dialog stays open
    table->item(1, 3)->setText(QStringLiteral(" #abcdef "));
    // This row's name is only white space. It must count as blank and vanish on OK instead of
    // being stored.
    table->item(2, 0)->setText(QStringLiteral("   "));
    iw::test::Told told;
    // Set up before OK is clicked, because the message box is modal and the click does not return
    // until the box has been answered.
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    ok(dialog);
    EXPECT_EQ(told.text, QStringLiteral("The era “Long Winter” ends before it begins."));
    EXPECT_EQ(stack().undoCount(), 0);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Only the end year is corrected, from -20 to 320, in the same dialog. The refused OK must
    // therefore have kept the other edits in the table.
    spin(table, 1, 2)->setValue(320);
    ok(dialog);
    EXPECT_EQ(project().timelineEras(),
        (std::vector<TimelineEra> { { QStringLiteral("Dawn"), yearStart(5), yearStart(9), QStringLiteral("#112233") },
            { QStringLiteral("Long Winter"), yearStart(300), yearStart(320), QStringLiteral("#abcdef") } }));
    // The reset of Dawn's start and the new era arrive together as a single step.
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit Eras"));
}

TEST_F(TableDialogsTest, MarkersStoreYearAndNowAndAnUnchangedTableAddsNoStep)
{
    // The marker lies exactly on a year's start, so reading the year back gives an equal record
    // and OK has nothing to store.
    project().setTimelineMarkers({ { QStringLiteral("Today"), yearStart(1200), true } });
    {
        ManageTimelineMarkersDialog dialog(workspace.get());
        ok(dialog);
        EXPECT_EQ(stack().undoCount(), 0);
    }
    ManageTimelineMarkersDialog dialog(workspace.get());
    QTableWidget *table = dialog.table();
    iw::test::pushButton(dialog, QStringLiteral("Add Marker"))->click();
    table->item(1, 0)->setText(QStringLiteral("Deadline"));
    spin(table, 1, 1)->setValue(-7);
    // The check box itself is the cell widget. If it were wrapped in a container, this cast would
    // give null.
    qobject_cast<QCheckBox *>(table->cellWidget(1, 2))->setChecked(true);
    ok(dialog);
    // Both markers end with the flag set: ticking it on the second one does not clear it on the
    // first.
    EXPECT_EQ(project().timelineMarkers(),
        (std::vector<TimelineMarker> {
            { QStringLiteral("Today"), yearStart(1200), true }, { QStringLiteral("Deadline"), yearStart(-7), true } }));
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit Markers"));
}

TEST_F(TableDialogsTest, RulesKeepIdsUnknownEntitiesAndFieldsAndReadYears)
{
    // This id belongs to no object in the project, so the rule points at an entity the dialog
    // cannot look up.
    const ContentId gone = ContentId::create();
    ContinuityRule kept { QStringLiteral("r1"), QStringLiteral("Crowned"), gone, QStringLiteral("rank"),
        ContinuityComparison::oneOf, QStringLiteral("King|Queen"), yearStart(-300) };
    project().setContinuityRules({ kept });
    {
        ManageContinuityRulesDialog dialog(workspace.get());
        QTableWidget *table = dialog.table();
        EXPECT_EQ(combo(table, 0, 1)->currentText(), QStringLiteral("(entity not in project)"));
        EXPECT_EQ(combo(table, 0, 2)->currentText(), QStringLiteral("rank"));
        EXPECT_EQ(combo(table, 0, 3)->currentText(), QStringLiteral("must be one of"));
        // The year is a plain text cell here, not a spin box, so it can also hold text that is no
        // number, as the new rule below does.
        EXPECT_EQ(table->item(0, 5)->text(), QStringLiteral("-300"));
        // Added and removed again before OK: nothing to store.
        iw::test::pushButton(dialog, QStringLiteral("Add Rule"))->click();
        table->setCurrentCell(1, 0);
        iw::test::pushButton(dialog, QStringLiteral("Remove"))->click();
        ok(dialog);
        EXPECT_EQ(stack().undoCount(), 0);
    }
    ManageContinuityRulesDialog dialog(workspace.get());
    QTableWidget *table = dialog.table();
    iw::test::pushButton(dialog, QStringLiteral("Add Rule"))->click();
    // The first entity by name is preselected for a new rule.
    EXPECT_EQ(combo(table, 1, 1)->currentText(), QStringLiteral("Aria"));
    combo(table, 1, 2)->setCurrentText(QStringLiteral("  age "));
    // Entry 7 of the list must stand for greaterOrEqual, so reordering the list breaks the check
    // further down.
    combo(table, 1, 3)->setCurrentIndex(7);
    table->item(1, 4)->setText(QStringLiteral("eighteen"));
    // Text that is no year does not block OK. The rule is stored without an instant.
    table->item(1, 5)->setText(QStringLiteral("soon"));
    iw::test::pushButton(dialog, QStringLiteral("Add Rule"))->click(); // no field: dropped
    ok(dialog);
    const std::vector<ContinuityRule> &rules = project().continuityRules();
    // Stops the test here if a rule is absent, since rules[1] below would otherwise read past the
    // end.
    ASSERT_EQ(rules.size(), 2u);
    // Compares the whole record, so the id "r1", the unknown entity id and the year -300 must all
    // survive the trip through the table.
    EXPECT_EQ(rules[0], kept);
    EXPECT_FALSE(rules[1].id.isEmpty());
    EXPECT_EQ(rules[1].entityId, aria);
    EXPECT_EQ(rules[1].fieldKey, QStringLiteral("age"));
    EXPECT_EQ(rules[1].comparison, ContinuityComparison::greaterOrEqual);
    EXPECT_EQ(rules[1].value, QStringLiteral("eighteen"));
    EXPECT_FALSE(rules[1].instant.has_value());
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit Continuity Rules"));
}

TEST_F(TableDialogsTest, ARuleInAProjectWithoutEntitiesIsDropped)
{
    // With both of these objects taken out, the entity list of a new rule has nothing to offer.
    project().takeObject(aria);
    project().takeObject(port);
    ManageContinuityRulesDialog dialog(workspace.get());
    iw::test::pushButton(dialog, QStringLiteral("Add Rule"))->click();
    EXPECT_EQ(combo(dialog.table(), 0, 1)->count(), 0);
    // The field is filled in so that a blank field cannot be the reason the rule is dropped. What
    // remains is the absent entity.
    combo(dialog.table(), 0, 2)->setCurrentText(QStringLiteral("age"));
    ok(dialog);
    EXPECT_EQ(stack().undoCount(), 0);
}

} // namespace
