/*
 * Checks a dialog that turns typed text into an instant on a calendar. Most tests type into the
 * line edit and then read the parts that must agree: the hint label, the OK button and instant().
 * Expected instants and hints are computed with the same calendar's toInstant() and
 * formatInstant(), so the dialog is held to the calendar and not to fixed numbers. The last test
 * goes through the window's command, where the answer must be arranged before the call that opens
 * the dialog.
 */
#include "desktop/timeline/gotodatedialog.h"

#include "app/timeline/dateparsing.h"
#include "core/calendar/calendar.h"
#include "desktop/timeline/timelinedialogcommands.h"
#include "support/modalanswers.h"
#include "timeline/timelinefixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <optional>

namespace {

using iw::core::calendar::Calendar;
using iw::core::calendar::CalendarDate;
using iw::desktop::timeline::GoToDateDialog;

// The exact hint for text that cannot be read. Blank text is a separate state, with an empty hint.
const QString kUnreadable = QStringLiteral("Not a date this calendar can read.");

Calendar erasCalendar()
{
    Calendar calendar;
    // The case using this calendar types -250, which lies between the two year numbers here, and
    // expects year -250 back: the minus sign keeps its meaning even where an era counts down.
    calendar.setEras({ { QStringLiteral("Before Fall"), -100000, true }, { QStringLiteral("After Fall"), 1, false } });
    return calendar;
}

// Typed as a writer types: the preview follows each keystroke, and OK is
// offered exactly while the text reads as a date.
TEST(GoToDateDialog, TheHintAndOkFollowWhatTheCalendarCanRead)
{
    struct Case
    {
        const char *name;
        Calendar calendar;
        const char *text;
        // No value means the text must be refused.
        std::optional<CalendarDate> date;
    };
    Calendar frost;
    // Both names begin with "Frost", so "Fros" fits two months and must be refused, while the full
    // "Frostmoot" settles on month 1.
    frost.setMonths({ { QStringLiteral("Frostmoot"), 30 }, { QStringLiteral("Frost"), 20 } });
    frost.setEraName(QStringLiteral("AR"));
    // Parts left out of the text fall back to the first month, the first day and midnight: "March
    // -5" is day 1 of month 3 in year -5. The year limit is inclusive on both sides, so
    // 1000000000000 reads and 1000000000001 does not.
    const Case cases[] = {
        { "bare year", Calendar(), "1042", CalendarDate { 1042, 1, 1, 0, 0 } },
        { "year word and era", Calendar(), "Year 1042 CE", CalendarDate { 1042, 1, 1, 0, 0 } },
        { "day month year", Calendar(), "12 March 1042", CalendarDate { 1042, 3, 12, 0, 0 } },
        { "month day, year and time", Calendar(), "Mar 12, 1042 14:30", CalendarDate { 1042, 3, 12, 14, 30 } },
        { "negative year", Calendar(), "March -5", CalendarDate { -5, 3, 1, 0, 0 } },
        { "a year before a counting-down era", erasCalendar(), "-250", CalendarDate { -250, 1, 1, 0, 0 } },
        { "the calendar's own month", frost, "3 Frostmoot 12 AR", CalendarDate { 12, 1, 3, 0, 0 } },
        { "a trillion years", Calendar(), "1000000000000", CalendarDate { 1000000000000, 1, 1, 0, 0 } },
        { "minus a trillion", Calendar(), "-1000000000000", CalendarDate { -1000000000000, 1, 1, 0, 0 } },
        { "beyond a trillion", Calendar(), "1000000000001", std::nullopt },
        { "twenty digits", Calendar(), "99999999999999999999", std::nullopt },
        { "junk", Calendar(), "next tuesday-ish", std::nullopt },
        { "symbols", Calendar(), "%1 <b>12</b>", std::nullopt },
        { "day beyond the month", Calendar(), "30 February 1042", std::nullopt },
        { "hour 24", Calendar(), "1 March 1042 24:00", std::nullopt },
        { "an ambiguous month prefix", frost, "Fros 12", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GoToDateDialog dialog(c.calendar);
        // Sends one key at a time, so "1042" passes through "1", "10" and "104" first. Only the
        // state after the last key is checked.
        QTest::keyClicks(dialog.dateEdit(), QString::fromUtf8(c.text));
        QAbstractButton *ok = iw::test::standardButton(dialog, QDialogButtonBox::Ok);
        if (c.date) {
            const qint64 instant = c.calendar.toInstant(*c.date);
            EXPECT_TRUE(ok->isEnabled());
            EXPECT_EQ(dialog.instant(), instant);
            EXPECT_EQ(dialog.hintLabel()->text(), QStringLiteral("Go to %1").arg(c.calendar.formatInstant(instant)));
        } else {
            EXPECT_FALSE(ok->isEnabled());
            EXPECT_EQ(dialog.hintLabel()->text(), kUnreadable);
        }
    }
}

TEST(GoToDateDialog, OpensEmptyAndSpacesCountAsEmpty)
{
    // The braces matter: with parentheses around Calendar() this line would declare a function
    // instead of a dialog.
    GoToDateDialog dialog { Calendar() };
    EXPECT_TRUE(dialog.dateEdit()->text().isEmpty());
    EXPECT_TRUE(dialog.hintLabel()->text().isEmpty());
    EXPECT_FALSE(iw::test::standardButton(dialog, QDialogButtonBox::Ok)->isEnabled());
    // Fills the hint first, so that the blank text below has something to clear.
    QTest::keyClicks(dialog.dateEdit(), QStringLiteral("x"));
    EXPECT_EQ(dialog.hintLabel()->text(), kUnreadable);
    dialog.dateEdit()->setText(QStringLiteral("   "));
    EXPECT_TRUE(dialog.hintLabel()->text().isEmpty());
    EXPECT_FALSE(iw::test::standardButton(dialog, QDialogButtonBox::Ok)->isEnabled());
}

TEST(GoToDateDialog, AnUnreadableTextKeepsTheLastReadableInstant)
{
    GoToDateDialog dialog { Calendar() };
    QTest::keyClicks(dialog.dateEdit(), QStringLiteral("1042"));
    const qint64 read = dialog.instant();
    // The keys are added to the text already there, giving "1042 and some". OK goes off, but
    // instant() still answers for 1042, so a caller cannot tell from instant() alone whether the
    // current text is readable.
    QTest::keyClicks(dialog.dateEdit(), QStringLiteral(" and some"));
    EXPECT_FALSE(iw::test::standardButton(dialog, QDialogButtonBox::Ok)->isEnabled());
    EXPECT_EQ(dialog.instant(), read);
}

TEST(GoToDateDialog, ThePlaceholderNamesTheCalendarsEraAndFirstMonth)
{
    Calendar named;
    named.setEraName(QStringLiteral("AR"));
    Calendar plain;
    // The default calendar has an era that reads as "CE" in the cases above, so the name is
    // cleared here to get a placeholder without one.
    plain.setEraName(QString());
    Calendar monthless;
    monthless.setEraName(QString());
    // With no month to name, the placeholder falls back to the word "Month".
    monthless.setMonths({});
    EXPECT_EQ(GoToDateDialog(named).dateEdit()->placeholderText(), QStringLiteral("1250 AR, or 25 January 1250"));
    EXPECT_EQ(GoToDateDialog(plain).dateEdit()->placeholderText(), QStringLiteral("1250, or 25 January 1250"));
    EXPECT_EQ(GoToDateDialog(monthless).dateEdit()->placeholderText(), QStringLiteral("1250, or 25 Month 1250"));
}

TEST(GoToDateDialog, TheWindowsCommandAnswersTheInstantOnlyWhenAccepted)
{
    iw::test::TimelineFixture world;
    // Set up before the command runs, because the command's result depends on what this answer
    // does inside the dialog.
    iw::test::whenModalOpens<GoToDateDialog>([](GoToDateDialog *dialog) {
        QTest::keyClicks(dialog->dateEdit(), QStringLiteral("12 March 1042"));
        iw::test::standardButton(*dialog, QDialogButtonBox::Ok)->click();
    });
    // The expected instant comes from a default Calendar, so this holds only while the fixture's
    // workspace counts time the same way.
    EXPECT_EQ(iw::desktop::timeline::runGoToDateDialog(*world.workspace, nullptr),
        Calendar().toInstant(CalendarDate { 1042, 3, 12, 0, 0 }));
    iw::test::whenModalOpens<GoToDateDialog>([](GoToDateDialog *dialog) {
        // A readable date is typed before rejecting, so the empty result can only come from the
        // rejection and not from bad text.
        QTest::keyClicks(dialog->dateEdit(), QStringLiteral("1042"));
        dialog->reject();
    });
    EXPECT_EQ(iw::desktop::timeline::runGoToDateDialog(*world.workspace, nullptr), std::nullopt);
    iw::test::stopModalAnswers();
}

} // namespace
