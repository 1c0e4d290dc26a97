/*
 * Checks the form that edits a timeline event and the commands that open it. Most tests build the
 * dialog directly on the fixture's project, fill it through setFields or its child widgets, and
 * read the outcome back with fields(). The last two go through the run functions, which open the
 * dialog modally, so each prepares its answer before making the call. Undo counts and the
 * project's saved bytes then show whether a command changed anything.
 */
#include "desktop/timeline/timelineeventdialog.h"

#include "core/calendar/calendar.h"
#include "desktop/timeline/timelinedialogcommands.h"
#include "support/modalanswers.h"
#include "timeline/timelinefixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include <limits>

namespace {

using iw::core::calendar::Calendar;
using iw::core::calendar::CalendarDate;
using iw::core::foundation::ContentId;
using iw::core::timeline::ConstraintKind;
using iw::core::timeline::DateQualifier;
using iw::core::timeline::EventConstraint;
using iw::core::timeline::TimelineEventFields;
using iw::desktop::timeline::TimelineEventDialog;
using iw::test::TimelineFixture;

// Looks a widget up by type and object name. The result is null when either differs, and callers
// use it unchecked, so renaming a widget in the dialog means changing the name here too.
template <typename T> T *field(const TimelineEventDialog &dialog, const char *name)
{
    return dialog.findChild<T *>(QString::fromLatin1(name));
}

class TimelineEventDialogTest : public ::testing::Test, public TimelineFixture
{
protected:
    // Prepared answers end with the test, so one that never met its dialog does not carry over
    // into the next.
    void TearDown() override { iw::test::stopModalAnswers(); }
};

TEST_F(TimelineEventDialogTest, AnEmptyFormReadsAsTheFirstTimelineAtYearOneWithNothingChosen)
{
    // setFields is not called, so these are the form's own defaults. Minute 0 is the start of year
    // one.
    TimelineEventDialog dialog(&project());
    const TimelineEventFields fields = dialog.fields();
    EXPECT_FALSE(fields.timelineId.isNull());
    EXPECT_EQ(fields.startMinute, 0);
    EXPECT_EQ(fields.durationMinutes, 0);
    EXPECT_EQ(fields.dateQualifier, DateQualifier::exact);
    EXPECT_TRUE(fields.locationId.isNull());
    EXPECT_TRUE(fields.parentId.isNull());
    EXPECT_TRUE(fields.participants.empty());
    EXPECT_TRUE(fields.constraints.empty());
    EXPECT_TRUE(fields.layer.isEmpty());
}

// What goes in through setFields comes back out of fields, for the records
// the form can show exactly.
TEST_F(TimelineEventDialogTest, RecordsComeBackAsTheyWentIn)
{
    const ContentId other = addEvent(main, QStringLiteral("Siege"), 5000);
    const Calendar calendar;
    struct Case
    {
        const char *name;
        TimelineEventFields fields;
    };
    TimelineEventFields full;
    full.timelineId = main;
    // The surrounding spaces are deliberate: the title must come back untouched, whereas the layer
    // is trimmed when read.
    full.title = QStringLiteral("  The Fall ");
    full.startMinute = calendar.toInstant(CalendarDate { 1042, 3, 12, 14, 30 });
    // 2 days, 5 hours and 7 minutes make 2880 + 300 + 7 = 3187 minutes, so the days, hours and
    // minutes all have to survive the split and the sum.
    full.durationMinutes = 2 * 1440 + 5 * 60 + 7;
    full.dateQualifier = DateQualifier::circa;
    // The participants list keeps the project's order, whatever the record's.
    full.participants = aria < port ? std::vector<ContentId> { aria, port } : std::vector<ContentId> { port, aria };
    full.constraints = { EventConstraint { other, ConstraintKind::before } };
    full.locationId = port;
    full.parentId = other;
    full.description = QStringLiteral("Walls crumble.\nSecond line.");
    full.layer = QStringLiteral("Politics");
    TimelineEventFields negative;
    negative.timelineId = draft;
    // The last minute of year -300, where rounding towards zero in the date arithmetic would land
    // on another day or year.
    negative.startMinute = calendar.toInstant(CalendarDate { -300, 12, 31, 23, 59 });
    negative.dateQualifier = DateQualifier::during;
    TimelineEventFields wholeDay;
    wholeDay.timelineId = main;
    // Exactly one day: it must read back as 1440 minutes, with nothing left over for the hours and
    // minutes.
    wholeDay.durationMinutes = 1440;
    const Case cases[] = { { "every field", full }, { "before year one", negative }, { "a day long", wholeDay } };
    // Each case gets a new dialog, so no value left by the previous record can hide a field that
    // setFields misses.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimelineEventDialog dialog(&project());
        dialog.setFields(c.fields);
        EXPECT_EQ(dialog.fields(), c.fields);
    }
}

TEST_F(TimelineEventDialogTest, ValuesBeyondTheFormsRangesShowAtTheLimits)
{
    const Calendar calendar;
    struct Case
    {
        const char *name;
        qint64 start;
        qint64 duration;
        int year;
        int days;
    };
    // The year is held between -1000000 and 1000000 and the days at 1000000 at most. Year 5000000
    // therefore shows as 1000000, and 3000000 days show as 1000000 while the year stays 1. The
    // smallest qint64 also checks that turning such an instant into a date still ends at the lower
    // limit.
    const Case cases[] = {
        { "far future", calendar.toInstant(CalendarDate { 5000000, 1, 1, 0, 0 }), 0, 1000000, 0 },
        { "far past", calendar.toInstant(CalendarDate { -5000000, 1, 1, 0, 0 }), 0, -1000000, 0 },
        { "the earliest instant", std::numeric_limits<qint64>::min(), 0, -1000000, 0 },
        { "a duration of millions of days", 0, qint64(3000000) * 1440, 1, 1000000 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimelineEventFields fields;
        fields.timelineId = main;
        fields.startMinute = c.start;
        fields.durationMinutes = c.duration;
        TimelineEventDialog dialog(&project());
        dialog.setFields(fields);
        EXPECT_EQ(field<QSpinBox>(dialog, "year")->value(), c.year);
        EXPECT_EQ(field<QSpinBox>(dialog, "durationDays")->value(), c.days);
    }
}

TEST_F(TimelineEventDialogTest, ACalendarWithoutMonthsLeavesTheMonthEmptyAndReadsAsTheFirst)
{
    Calendar calendar;
    // The calendar must be stored in the project before the dialog is built, as the month list is
    // expected to be empty from the start.
    calendar.setMonths({});
    project().setCalendar(calendar);
    TimelineEventDialog dialog(&project());
    EXPECT_EQ(field<QComboBox>(dialog, "month")->count(), 0);
    field<QSpinBox>(dialog, "year")->setValue(3);
    // With no month to choose, the expected date uses month 0 and the first day. It is computed
    // with the same calendar without months, so both sides count the year's length alike.
    EXPECT_EQ(dialog.fields().startMinute, calendar.toInstant(CalendarDate { 3, 0, 1, 0, 0 }));
}

TEST_F(TimelineEventDialogTest, TheDayFollowsTheLengthOfTheChosenMonth)
{
    TimelineEventDialog dialog(&project());
    auto *day = field<QSpinBox>(dialog, "day");
    // The form starts in the first month, which has 31 days, so 31 is accepted here. Changing the
    // month afterwards must lower both the maximum and the value already entered.
    day->setValue(31);
    field<QComboBox>(dialog, "month")->setCurrentIndex(1); // February, 28 days
    EXPECT_EQ(day->maximum(), 28);
    EXPECT_EQ(day->value(), 28);
}

TEST_F(TimelineEventDialogTest, TheEditedEventAndItsDescendantsAreNeverOfferedAsParent)
{
    const ContentId edited = addEvent(main, QStringLiteral("War"), 0);
    const ContentId child = addEvent(main, QStringLiteral("Battle"), 10);
    const ContentId sibling = addEvent(main, QString(), 20);
    addEvent(draft, QStringLiteral("Elsewhere"), 30);
    TimelineEventDialog dialog(&project());
    // The caller supplies the descendants. The events need no stored parent link here, as the
    // child is left out because of this list alone.
    dialog.setEditedEvent(edited, { child });
    TimelineEventFields fields;
    fields.timelineId = main;
    dialog.setFields(fields);
    auto *parent = field<QComboBox>(dialog, "parent");
    QStringList offered;
    for (int i = 0; i < parent->count(); ++i)
        offered << parent->itemText(i);
    // War is the edited event, Battle is its descendant and Elsewhere belongs to the other
    // timeline. That leaves only the sibling, whose empty title is shown as a placeholder.
    EXPECT_EQ(offered, QStringList({ QStringLiteral("(none)"), QStringLiteral("(untitled event)") }));
    // Item data holds the id as a string, so it is parsed back before comparing.
    EXPECT_EQ(ContentId::fromString(parent->itemData(1).toString()), sibling);
    auto *targets = field<QComboBox>(dialog, "constraintTarget");
    // A descendant is ruled out as a parent, since that would form a loop, but it may still be the
    // target of a constraint.
    EXPECT_EQ(targets->count(), 2); // the child and the sibling, never the event itself
    EXPECT_EQ(targets->findData(edited.toString()), -1);
}

TEST_F(TimelineEventDialogTest, AnotherTimelineDropsAParentOfTheFormerOneButKeepsConstraints)
{
    const ContentId parentEvent = addEvent(main, QStringLiteral("War"), 0);
    TimelineEventFields fields;
    fields.timelineId = main;
    fields.parentId = parentEvent;
    fields.constraints = { EventConstraint { parentEvent, ConstraintKind::during } };
    TimelineEventDialog dialog(&project());
    dialog.setFields(fields);
    auto *timeline = field<QComboBox>(dialog, "timeline");
    // The choice goes through the combo box, as a user would make it, so the dialog's reaction to
    // a changed timeline runs. The parent is dropped, but the constraint on the same event stays.
    timeline->setCurrentIndex(timeline->findData(draft.toString()));
    const TimelineEventFields read = dialog.fields();
    EXPECT_TRUE(read.parentId.isNull());
    EXPECT_EQ(read.constraints, fields.constraints);
}

TEST_F(TimelineEventDialogTest, AConstraintIsListedOncePerKindAndDeleteRemovesTheCurrentOne)
{
    const ContentId other = addEvent(main, QStringLiteral("Siege"), 0);
    TimelineEventDialog dialog(&project());
    auto *timeline = field<QComboBox>(dialog, "timeline");
    timeline->setCurrentIndex(timeline->findData(main.toString()));
    auto *add = dialog.findChild<QPushButton *>(QStringLiteral("addConstraint"));
    auto *kind = field<QComboBox>(dialog, "constraintKind");
    // The second click repeats the same kind and target, so it adds nothing. Only after the kind
    // changes does a third click add a row: three clicks, two constraints.
    add->click();
    add->click();
    kind->setCurrentIndex(2);
    add->click();
    auto *list = field<QListWidget>(dialog, "constraints");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("After: Siege"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("During: Siege"));
    EXPECT_EQ(dialog.fields().constraints,
        (std::vector<EventConstraint> { { other, ConstraintKind::after }, { other, ConstraintKind::during } }));
    dialog.show();
    dialog.activateWindow();
    // The key press needs an active window with the focus on the list; without this wait the
    // Delete key might not reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keySequence(list, QKeySequence::Delete);
    // Row 0 was "After: Siege", so only the During constraint may be left, in the list and in
    // fields() alike.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(dialog.fields().constraints.front().kind, ConstraintKind::during);
}

TEST_F(TimelineEventDialogTest, ALayerIsTrimmedAndExistingLayersAreOfferedSorted)
{
    event(addEvent(main, QStringLiteral("A"), 0)).setLayer(QStringLiteral("b-plot"));
    event(addEvent(main, QStringLiteral("B"), 0)).setLayer(QStringLiteral("Politics"));
    event(addEvent(main, QStringLiteral("C"), 0)).setLayer(QStringLiteral("b-plot"));
    TimelineEventDialog dialog(&project());
    auto *layer = field<QComboBox>(dialog, "layer");
    // Three events use two distinct layers, which come after the entry at index 0. "Politics"
    // precedes "b-plot" because the order is case-sensitive and capitals sort before small
    // letters.
    ASSERT_EQ(layer->count(), 3);
    EXPECT_EQ(layer->itemText(1), QStringLiteral("Politics"));
    EXPECT_EQ(layer->itemText(2), QStringLiteral("b-plot"));
    layer->setCurrentText(QStringLiteral("  Magic  "));
    EXPECT_EQ(dialog.fields().layer, QStringLiteral("Magic"));
}

// The window's commands around the dialog: OK is one undo step, Cancel
// changes nothing at all, an unchanged OK adds no step.
TEST_F(TimelineEventDialogTest, EditingAnEventIsOneUndoStepAndCancelChangesNothing)
{
    const ContentId id = addEvent(main, QStringLiteral("Siege"), 100);
    // The colour is set so that the check after the edit can show that accepting the form leaves
    // it in place.
    event(id).setStyleColor(QStringLiteral("#ff0000"));
    const QMap<QString, QByteArray> before = bytes();

    // The run function does not return until the dialog closes, so the answer has to be ready
    // beforehand. The title is changed before rejecting, to show that an edit in the form alone
    // never reaches the project.
    iw::test::whenModalOpens<TimelineEventDialog>([](TimelineEventDialog *dialog) {
        field<QLineEdit>(*dialog, "title")->setText(QStringLiteral("Changed"));
        dialog->reject();
    });
    EXPECT_FALSE(iw::desktop::timeline::runEditEventDialog(*workspace, nullptr, id));
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(stack().undoCount(), 0);

    iw::test::whenModalOpens<TimelineEventDialog>([](TimelineEventDialog *dialog) { dialog->accept(); });
    // An unchanged OK still returns true: the result tells that the dialog was accepted, not that
    // something was changed.
    EXPECT_TRUE(iw::desktop::timeline::runEditEventDialog(*workspace, nullptr, id));
    EXPECT_EQ(stack().undoCount(), 0);

    iw::test::whenModalOpens<TimelineEventDialog>([](TimelineEventDialog *dialog) {
        field<QLineEdit>(*dialog, "title")->setText(QStringLiteral("Siege of Vell"));
        field<QSpinBox>(*dialog, "year")->setValue(-12);
        dialog->accept();
    });
    EXPECT_TRUE(iw::desktop::timeline::runEditEventDialog(*workspace, nullptr, id));
    ASSERT_EQ(stack().undoCount(), 1);
    // The step is named after the title before the edit, although the event is already renamed.
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit Event “Siege”"));
    EXPECT_EQ(event(id).title(), QStringLiteral("Siege of Vell"));
    // The event began at minute 100, which is 01:40 on the first day of year one. Only the year
    // was changed, so the month, day and time must be kept.
    EXPECT_EQ(event(id).startMinute(), Calendar().toInstant(CalendarDate { -12, 1, 1, 1, 40 }));
    EXPECT_EQ(event(id).styleColor(), QStringLiteral("#ff0000"));
    stack().undo();
    EXPECT_EQ(bytes(), before);
}

TEST_F(TimelineEventDialogTest, ANewEventNeedsATimelineAndIsAddedInOneStep)
{
    // A second world, separate from the test's own, loses both its timelines so that a new event
    // has nowhere to go.
    iw::test::TimelineFixture empty;
    empty.project().takeObject(empty.main);
    empty.project().takeObject(empty.draft);
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    // No event dialog is prepared here: the message box must come instead, and the command returns
    // false without an undo step.
    EXPECT_FALSE(iw::desktop::timeline::runNewEventDialog(*empty.workspace, nullptr));
    EXPECT_EQ(told.title, QStringLiteral("New Event"));
    EXPECT_EQ(told.text, QStringLiteral("Create a timeline first."));
    EXPECT_EQ(empty.stack().undoCount(), 0);

    // Minute 10080, exactly seven days in. The dialog is accepted with only a title typed, so the
    // timeline and the start must come from the arguments.
    const qint64 at = 7 * 1440;
    iw::test::whenModalOpens<TimelineEventDialog>([](TimelineEventDialog *dialog) {
        field<QLineEdit>(*dialog, "title")->setText(QStringLiteral("Coronation"));
        dialog->accept();
    });
    EXPECT_TRUE(iw::desktop::timeline::runNewEventDialogAt(*workspace, nullptr, draft, at));
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Add Event “Coronation”"));
    const iw::core::timeline::TimelineEvent *added = nullptr;
    // The fixture adds no events itself, so the only one found is the one just created and the
    // loop needs no id to look for.
    for (const auto &[id, object] : project().objects()) {
        if (const auto *candidate = dynamic_cast<const iw::core::timeline::TimelineEvent *>(object.get()))
            added = candidate;
    }
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->title(), QStringLiteral("Coronation"));
    EXPECT_EQ(added->timelineId(), draft);
    EXPECT_EQ(added->startMinute(), at);
}

} // namespace
