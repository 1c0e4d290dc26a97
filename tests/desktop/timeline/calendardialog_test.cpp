/*
 * Drives the calendar dialog through its widgets, found by object name, and checks what reaches
 * the project. Invalid input must bring up one warning and leave the project's bytes and undo
 * stack as they were, while a valid edit becomes a single undo step. Each OK press goes through a
 * helper that prepares an answer for the modal warning first and hands back what the warning said.
 * The remaining tests cover OK without a change, cancelling, and the buttons that remove and move
 * rows.
 */
#include "desktop/timeline/calendardialog.h"

#include "core/calendar/calendar.h"
#include "desktop/timeline/timelinedialogcommands.h"
#include "support/modalanswers.h"
#include "timeline/timelinefixture.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using iw::core::foundation::ContentId;

using iw::core::calendar::Calendar;
using iw::core::calendar::CalendarEra;
using iw::core::calendar::CalendarMonth;
using iw::desktop::timeline::CalendarDialog;
using iw::test::TimelineFixture;

// Gives null when no table has that name, and the callers use the result unchecked, so these names
// must stay in step with the dialog's object names.
QTableWidget *table(const CalendarDialog &dialog, const char *name)
{
    return dialog.findChild<QTableWidget *>(QString::fromLatin1(name));
}

QListWidget *weekdays(const CalendarDialog &dialog)
{
    return dialog.findChild<QListWidget *>(QStringLiteral("weekdays"));
}

void click(const CalendarDialog &dialog, const char *name)
{
    // click() runs the connected slots before it returns, so a row added by a button can be edited
    // on the next line.
    dialog.findChild<QPushButton *>(QString::fromLatin1(name))->click();
}

// A cell that was never filled has no item and item() returns null for it. The new item then
// belongs to the table.
void setCell(QTableWidget *table, int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = table->item(row, column))
        item->setText(text);
    else
        table->setItem(row, column, new QTableWidgetItem(text));
}

class CalendarDialogTest : public ::testing::Test, public TimelineFixture
{
protected:
    // Runs after a failed assertion too, so a leftover answer cannot reach a message box in the
    // next test.
    void TearDown() override { iw::test::stopModalAnswers(); }

    // Presses OK on a dialog edited by `edit`; the warning shown, if any.
    iw::test::Told pressOk(CalendarDialog &dialog, const std::function<void(CalendarDialog &)> &edit)
    {
        // Edits go in before the answer is prepared, so it is meant only for a box that OK brings
        // up.
        edit(dialog);
        iw::test::Told told;
        // Has to come before the click: a modal warning runs its own event loop, and click() would
        // not return until something closed the box.
        iw::test::answerMessageBox(QMessageBox::Ok, &told);
        iw::test::standardButton(dialog, QDialogButtonBox::Ok)->click();
        // With valid input no box appears and the prepared answer would stay waiting. In that case
        // the returned value keeps its initial state, which the tests read as not shown.
        iw::test::stopModalAnswers();
        return told;
    }
};

TEST_F(CalendarDialogTest, InvalidCalendarsAreRefusedWithTheirMessageAndChangeNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(CalendarDialog &)> edit;
        const char *message;
    };
    const auto monthDays = [](const QString &days) {
        // The text is captured by value because the returned function runs long after the argument
        // is gone. Row 1 is the second month, and column 1 holds the length.
        return [days](CalendarDialog &dialog) { setCell(table(dialog, "months"), 1, 1, days); };
    };
    // Each case breaks one rule, so the expected message can have only one cause. The JANUARY row
    // also shows that month names are compared without regard to case, since the first month is
    // January.
    const Case cases[] = {
        { "a month of no days", monthDays(QStringLiteral("0")), "Every month needs a length of at least one day." },
        { "a negative month", monthDays(QStringLiteral("-3")), "Every month needs a length of at least one day." },
        { "letters for days", monthDays(QStringLiteral("thirty")), "Every month needs a length of at least one day." },
        { "a fractional length", monthDays(QStringLiteral("29.5")), "Every month needs a length of at least one day." },
        { "an empty length", monthDays(QString()), "Every month needs a length of at least one day." },
        { "a missing length cell", [](CalendarDialog &dialog) { delete table(dialog, "months")->takeItem(4, 1); },
            "Every month needs a length of at least one day." },
        { "a blank month name",
            [](CalendarDialog &dialog) { setCell(table(dialog, "months"), 0, 0, QStringLiteral("   ")); },
            "Every month needs a name." },
        { "no months at all", [](CalendarDialog &dialog) { table(dialog, "months")->setRowCount(0); },
            "A calendar needs at least one month." },
        { "only blank weekdays",
            [](CalendarDialog &dialog) {
                // A space alone counts as blank, and with every entry blank no weekday is left.
                for (int i = 0; i < weekdays(dialog)->count(); ++i)
                    weekdays(dialog)->item(i)->setText(QStringLiteral(" "));
            },
            "A calendar needs at least one weekday." },
        { "an era without a name",
            [](CalendarDialog &dialog) {
                click(dialog, "addEra");
                // A new era comes with a name and a year filled in, so clearing the name leaves
                // that as the single mistake.
                setCell(table(dialog, "eras"), 0, 0, QString());
            },
            "Every era needs a name." },
        { "a fractional era year",
            [](CalendarDialog &dialog) {
                click(dialog, "addEra");
                // A fraction is refused and not rounded to a whole year.
                setCell(table(dialog, "eras"), 0, 1, QStringLiteral("1.5"));
            },
            "Every era needs a whole-number start year." },
        { "two months of one name",
            [](CalendarDialog &dialog) { setCell(table(dialog, "months"), 3, 0, QStringLiteral("JANUARY")); },
            "Every month needs a name of its own." },
        { "two eras of one name",
            [](CalendarDialog &dialog) {
                click(dialog, "addEra");
                click(dialog, "addEra");
                // Both added eras start with the same name and year. Moving the second to year 50
                // leaves only the shared name to complain about.
                setCell(table(dialog, "eras"), 1, 1, QStringLiteral("50"));
            },
            "Every era needs a name of its own." },
        { "two eras starting together",
            [](CalendarDialog &dialog) {
                click(dialog, "addEra");
                click(dialog, "addEra");
                // The reverse of the case above: with the second era renamed, only the shared
                // start year is left.
                setCell(table(dialog, "eras"), 1, 0, QStringLiteral("Later Era"));
            },
            "Two eras cannot begin in the same year." },
        { "an era year of words",
            [](CalendarDialog &dialog) {
                click(dialog, "addEra");
                setCell(table(dialog, "eras"), 0, 1, QStringLiteral("long ago"));
            },
            "Every era needs a whole-number start year." },
    };
    // Taken once for all cases. As each must change nothing, a case that did would also show up in
    // the ones after it.
    const QMap<QString, QByteArray> before = bytes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps one case's edits out of the next.
        CalendarDialog dialog(workspace.get());
        const iw::test::Told told = pressOk(dialog, c.edit);
        EXPECT_TRUE(told.shown);
        EXPECT_EQ(told.title, QStringLiteral("Edit Calendar"));
        EXPECT_EQ(told.text, QString::fromUtf8(c.message));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(stack().undoCount(), 0);
        EXPECT_EQ(bytes(), before);
    }
}

TEST_F(CalendarDialogTest, AValidChangeIsOneStepAndEventsKeepTheirInstants)
{
    // With 1440 minutes in a day this is minute 576075, or 400 days and 1 hour 15 minutes. The
    // event lies beyond the month whose length changes below.
    const ContentId siege = addEvent(main, QStringLiteral("Siege"), 400 * 1440 + 75, 90);
    const QMap<QString, QByteArray> before = bytes();
    CalendarDialog dialog(workspace.get());
    const iw::test::Told told = pressOk(dialog, [](CalendarDialog &d) {
        // The surrounding spaces are expected to be trimmed, leaving AF.
        d.findChild<QLineEdit *>(QStringLiteral("eraName"))->setText(QStringLiteral("  AF "));
        setCell(table(d, "months"), 0, 0, QStringLiteral("Frostmoot"));
        setCell(table(d, "months"), 1, 1, QStringLiteral("30"));
        // Entered out of order, a negative year among them.
        click(d, "addEra");
        setCell(table(d, "eras"), 0, 0, QStringLiteral("After Fall"));
        setCell(table(d, "eras"), 0, 1, QStringLiteral("100"));
        click(d, "addEra");
        setCell(table(d, "eras"), 1, 0, QStringLiteral("Before Fall"));
        setCell(table(d, "eras"), 1, 1, QStringLiteral("-400"));
        // The third column is a check box and becomes the last field of the era, so only Before
        // Fall is stored with true.
        table(d, "eras")->item(1, 2)->setCheckState(Qt::Checked);
    });
    EXPECT_FALSE(told.shown);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Stops here on any other count, since the undo below is meant to take back exactly this one
    // step.
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit Calendar"));
    const Calendar &calendar = project().calendar();
    EXPECT_EQ(calendar.eraName(), QStringLiteral("AF"));
    // Only the name was edited, so the length of 31 has to survive.
    EXPECT_EQ(calendar.months()[0], (CalendarMonth { QStringLiteral("Frostmoot"), 31 }));
    EXPECT_EQ(calendar.months()[1].days, 30);
    // Stored by start year, -400 before 100, although the rows were entered the other way round.
    EXPECT_EQ(calendar.eras(),
        (std::vector<CalendarEra> {
            { QStringLiteral("Before Fall"), -400, true }, { QStringLiteral("After Fall"), 100, false } }));
    // Events are kept as minutes, so a longer month may change the date they show but not the
    // stored start or duration.
    EXPECT_EQ(event(siege).startMinute(), 400 * 1440 + 75);
    EXPECT_EQ(event(siege).durationMinutes(), 90);
    stack().undo();
    // One undo has to bring back the era name, the months and the eras together.
    EXPECT_EQ(bytes(), before);
}

TEST_F(CalendarDialogTest, OkWithoutAChangeAddsNoStepAndCancelKeepsTheProject)
{
    {
        CalendarDialog dialog(workspace.get());
        // Pressing OK on untouched values still accepts the dialog, but an equal calendar must not
        // add an empty undo step.
        pressOk(dialog, [](CalendarDialog &) {});
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(stack().undoCount(), 0);
    }
    const QMap<QString, QByteArray> before = bytes();
    // Registered before the dialog is run, because that call blocks until the dialog closes. The
    // month is renamed first, so the rejection has an edit to throw away.
    iw::test::whenModalOpens<CalendarDialog>([](CalendarDialog *dialog) {
        setCell(table(*dialog, "months"), 0, 0, QStringLiteral("Renamed"));
        dialog->reject();
    });
    EXPECT_FALSE(iw::desktop::timeline::runCalendarDialog(*workspace, nullptr));
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(stack().undoCount(), 0);
}

TEST_F(CalendarDialogTest, TheLastMonthAndWeekdayStayButTheLastEraGoes)
{
    Calendar calendar;
    calendar.setMonths({ { QStringLiteral("Only"), 10 } });
    calendar.setWeekdays({ QStringLiteral("Oneday") });
    calendar.setEras({ { QStringLiteral("Dawn"), 1, false } });
    // Set before the dialog is built, so it opens with a single row in each table.
    project().setCalendar(calendar);
    CalendarDialog dialog(workspace.get());
    // No row is selected first; the buttons work with whatever is current when the dialog opens.
    click(dialog, "removeMonth");
    click(dialog, "removeWeekday");
    click(dialog, "removeEra");
    EXPECT_EQ(table(dialog, "months")->rowCount(), 1);
    EXPECT_EQ(weekdays(dialog)->count(), 1);
    // Eras may be empty, unlike months and weekdays, which a valid calendar must have.
    EXPECT_EQ(table(dialog, "eras")->rowCount(), 0);
}

TEST_F(CalendarDialogTest, MonthsAndWeekdaysMoveWithTheirValues)
{
    CalendarDialog dialog(workspace.get());
    QTableWidget *months = table(dialog, "months");
    // The move buttons act on the current row, so the row is chosen before each click.
    months->setCurrentCell(0, 0);
    click(dialog, "monthDown");
    EXPECT_EQ(months->item(0, 0)->text(), QStringLiteral("February"));
    EXPECT_EQ(months->item(1, 0)->text(), QStringLiteral("January"));
    // The length moves with the name: January keeps its 31 days in its new row.
    EXPECT_EQ(months->item(1, 1)->text(), QStringLiteral("31"));
    // The selection follows the moved row, so repeated clicks carry the same month further.
    EXPECT_EQ(months->currentRow(), 1);
    months->setCurrentCell(0, 0);
    click(dialog, "monthUp"); // already first: nothing happens
    EXPECT_EQ(months->item(0, 0)->text(), QStringLiteral("February"));
    // Row 6 is the last of the seven weekdays, Sunday, which moves up to row 5 and stays current.
    weekdays(dialog)->setCurrentRow(6);
    click(dialog, "weekdayUp");
    EXPECT_EQ(weekdays(dialog)->item(5)->text(), QStringLiteral("Sunday"));
    EXPECT_EQ(weekdays(dialog)->currentRow(), 5);
}

} // namespace
