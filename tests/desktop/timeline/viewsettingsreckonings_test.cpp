/*
 * Tests the timeline view settings form and the reckonings editor at two levels. Built directly, a
 * dialog is given values, edited through its child widgets and read back through settings() or
 * reckonings(), without touching the project. Run through its command function, it opens modally
 * on the workspace, and the tests check the returned bool, the project and the undo stack. The two
 * commands differ on an OK without edits: the view settings command returns false and adds no
 * step, while the reckonings command returns true and adds one.
 */
#include "desktop/timeline/reckoningsdialog.h"
#include "desktop/timeline/timelineviewsettingsdialog.h"

#include "core/calendar/calendar.h"
#include "desktop/timeline/timelinedialogcommands.h"
#include "support/modalanswers.h"
#include "timeline/timelinefixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

namespace {

using iw::core::calendar::Calendar;
using iw::core::calendar::CalendarDate;
using iw::core::calendar::Reckoning;
using iw::core::timeline::TimelineViewSettings;
using iw::desktop::timeline::ManageReckoningsDialog;
using iw::desktop::timeline::TimelineViewSettingsDialog;

// Looks a child widget up by object name and type. The result is null if either does not match, so
// the names used in these tests must equal the object names set in the dialogs.
template <typename T> T *named(const QDialog &dialog, const char *name)
{
    return dialog.findChild<T *>(QString::fromLatin1(name));
}

class ViewSettingsTest : public ::testing::Test, public iw::test::TimelineFixture
{
protected:
    // Runs even when an ASSERT has ended a test early, so modal answers set up in one test do not
    // stay active in the next.
    void TearDown() override { iw::test::stopModalAnswers(); }
};

TEST_F(ViewSettingsTest, FieldsTheFormDoesNotShowPassThroughAndOversizedValuesAreClamped)
{
    TimelineViewSettings settings;
    // The values from here to laneArrangements are set only to see that they come back from
    // settings() as they went in.
    settings.colorBy = iw::core::timeline::TimelineColorBy::location;
    settings.groupBy = iw::core::timeline::TimelineGroupBy::tag;
    settings.showLabels = false;
    settings.laneArrangements = { { iw::core::timeline::TimelineGroupBy::tag, QStringLiteral("war"), true, false } };
    // Both sizes lie above what the form accepts: 90 is cut to 64 and 40 to 16 as soon as the form
    // is filled, and settings() returns the cut values.
    settings.rowHeight = 90;
    settings.eventSize = 40;
    TimelineViewSettingsDialog dialog(settings);
    EXPECT_EQ(named<QSpinBox>(dialog, "rowHeight")->value(), 64);
    EXPECT_EQ(named<QSpinBox>(dialog, "eventSize")->value(), 16);
    TimelineViewSettings expected = settings;
    expected.rowHeight = 64;
    expected.eventSize = 16;
    EXPECT_EQ(dialog.settings(), expected);
    // Zero is shown as the word Auto but is still read back as the number 0.
    named<QSpinBox>(dialog, "rowHeight")->setValue(0);
    EXPECT_EQ(named<QSpinBox>(dialog, "rowHeight")->text(), QStringLiteral("Auto"));
    EXPECT_EQ(dialog.settings().rowHeight, 0);
}

TEST_F(ViewSettingsTest, AChangeIsOneStepAndNoChangeOrCancelAddsNone)
{
    const auto before = bytes();
    // The handler has to be in place before the command runs, because the command does not return
    // until its dialog is closed.
    iw::test::whenModalOpens<TimelineViewSettingsDialog>([](TimelineViewSettingsDialog *dialog) {
        named<QComboBox>(*dialog, "density")->setCurrentIndex(1);
        dialog->reject();
    });
    EXPECT_FALSE(iw::desktop::timeline::runViewSettingsDialog(*workspace, nullptr));
    iw::test::whenModalOpens<TimelineViewSettingsDialog>([](TimelineViewSettingsDialog *dialog) { dialog->accept(); });
    EXPECT_FALSE(iw::desktop::timeline::runViewSettingsDialog(*workspace, nullptr));
    // One comparison covers both runs: the cancelled change and the OK without a change.
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(stack().undoCount(), 0);
    iw::test::whenModalOpens<TimelineViewSettingsDialog>([](TimelineViewSettingsDialog *dialog) {
        named<QComboBox>(*dialog, "seriesShape")->setCurrentIndex(2);
        // Flips every check box, so the values expected below are the opposite of the starting
        // ones: gridlines, density strip and conflict marks go off, and ordinal mode goes on.
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            box->setChecked(!box->isChecked());
        dialog->accept();
    });
    EXPECT_TRUE(iw::desktop::timeline::runViewSettingsDialog(*workspace, nullptr));
    // Several settings changed in one OK still make a single undo step.
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Change Timeline View"));
    const TimelineViewSettings &stored = project().timelineViewSettings();
    EXPECT_EQ(stored.seriesShape, iw::core::timeline::TimelineSeriesShape::stepped);
    EXPECT_FALSE(stored.showGridlines);
    EXPECT_FALSE(stored.showDensityStrip);
    EXPECT_FALSE(stored.showConflictMarks);
    EXPECT_TRUE(stored.ordinalMode);
}

TEST_F(ViewSettingsTest, ReckoningsAreEditedInPlaceAndStoredOnEveryOk)
{
    const Calendar primary;
    ManageReckoningsDialog dialog(primary, {});
    auto *list = dialog.findChild<QListWidget *>();
    auto *name = named<QLineEdit>(dialog, "name");
    auto *era = named<QLineEdit>(dialog, "era");
    auto *epoch = named<QSpinBox>(dialog, "epoch");
    // The list is empty, so there is no reckoning for the fields to edit and they stay disabled.
    EXPECT_FALSE(name->isEnabled());
    dialog.show();
    iw::test::pushButton(dialog, QStringLiteral("Add"))->click();
    // The default name is selected as a whole, so the keys typed next replace it instead of being
    // added to it.
    EXPECT_EQ(name->selectedText(), QStringLiteral("New reckoning"));
    EXPECT_EQ(era->text(), primary.eraName());
    EXPECT_EQ(epoch->value(), 1);
    QTest::keyClicks(name, QStringLiteral("Republic"));
    // The list row follows the typing at once, without OK.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Republic"));
    name->selectAll();
    // An emptied name is allowed while editing; the list shows a placeholder so that the row stays
    // visible.
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("(unnamed reckoning)"));
    QTest::keyClicks(name, QStringLiteral("Republic"));
    epoch->setValue(1270);
    iw::test::pushButton(dialog, QStringLiteral("Add"))->click();
    // Going back to the first row after adding a second shows that the edits were kept with their
    // own row.
    list->setCurrentRow(0);
    EXPECT_EQ(name->text(), QStringLiteral("Republic"));
    EXPECT_EQ(epoch->value(), 1270);
    // The year in the spin box is turned into the instant of 1 January 1270, 00:00, in the primary
    // calendar.
    EXPECT_EQ(dialog.reckonings()[0].epochOffsetMinutes, primary.toInstant(CalendarDate { 1270, 1, 1, 0, 0 }));
    iw::test::pushButton(dialog, QStringLiteral("Remove"))->click();
    // There is no new selection between the two clicks, so after the first one the dialog itself
    // must move on to the row that is left.
    iw::test::pushButton(dialog, QStringLiteral("Remove"))->click();
    EXPECT_TRUE(dialog.reckonings().empty());
    EXPECT_FALSE(name->isEnabled());
    EXPECT_TRUE(name->text().isEmpty());
    // With the last row gone, the fields return to their empty state, which for the epoch is year
    // 1.
    EXPECT_EQ(epoch->value(), 1);
}

TEST_F(ViewSettingsTest, TheReckoningsCommandStoresOnOkEvenUnchangedAndCancelKeepsTheProject)
{
    project().setReckonings({ Reckoning { QStringLiteral("Republic"), Calendar(), 5 } });
    const auto before = bytes();
    iw::test::whenModalOpens<ManageReckoningsDialog>([](ManageReckoningsDialog *dialog) {
        // The removal affects only the dialog's own list. Since the dialog is then rejected, the
        // project must keep its reckoning.
        iw::test::pushButton(*dialog, QStringLiteral("Remove"))->click();
        dialog->reject();
    });
    EXPECT_FALSE(iw::desktop::timeline::runReckoningsDialog(*workspace, nullptr));
    EXPECT_EQ(bytes(), before);
    iw::test::whenModalOpens<ManageReckoningsDialog>(
        [](ManageReckoningsDialog *dialog) { iw::test::standardButton(*dialog, QDialogButtonBox::Ok)->click(); });
    EXPECT_TRUE(iw::desktop::timeline::runReckoningsDialog(*workspace, nullptr));
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit Reckonings"));
}

} // namespace
