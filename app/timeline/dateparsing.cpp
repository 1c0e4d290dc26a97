/*
 * Turns typed text into a calendar date, or into nothing when the reading is in doubt. parseDate
 * first has extractTimeOfDay cut out the clock time, then sorts the remaining words into numbers
 * and at most one month. How many numbers there are, and whether a month was named, decides what
 * each number means. The last step checks that the date's instant can be held in 64 bits.
 */
#include "app/timeline/dateparsing.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <limits>

#include <vector>

namespace iw::app::timeline {

using core::calendar::Calendar;
using core::calendar::CalendarDate;

namespace {

constexpr qint64 dateParseNumberLimit = 1'000'000'000'000LL;

const QRegularExpression &dateParseTimePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\b(\\d{1,2}):(\\d{2})\\b"));
    return pattern;
}

// 0-based month index for a month word, or -1 when it names none or is the
// prefix of several names.
int dateParseMonthIndex(const Calendar &calendar, const QString &token)
{
    // Full names go first, so a month whose name begins another's can still be typed: with Frost
    // and Frostmoot, "frost" gives Frost, while "fros" fits both and gives -1.
    const auto &months = calendar.months();
    for (std::size_t i = 0; i < months.size(); ++i) {
        if (months[i].name.compare(token, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    int found = -1;
    for (std::size_t i = 0; i < months.size(); ++i) {
        if (months[i].name.startsWith(token, Qt::CaseInsensitive)) {
            if (found >= 0)
                return -1;
            found = int(i);
        }
    }
    return found;
}

// Whether the exact instant of a date (day and month within the calendar)
// lies inside the 64-bit range, computed without the pinning toInstant does.
bool dateParseInstantFits(const Calendar &calendar, const CalendarDate &date)
{
    // 128-bit arithmetic holds these products without overflow, which makes the range test at the
    // end meaningful. Year 1 begins at day 0: with a 360-day year, the first day of year 2 at
    // 14:30 is 360 * 1440 + 870 = 519270 minutes.
    const __int128 daysInYear = calendar.daysPerYear();
    __int128 days = daysInYear == 0 ? 0 : (__int128(date.year) - 1) * daysInYear;
    const auto &months = calendar.months();
    // Adds the months before the date's own: month 3 adds the first two.
    for (int i = 0; i + 1 < date.month && std::size_t(i) < months.size(); ++i)
        days += months[std::size_t(i)].days;
    days += date.day - 1;
    const __int128 minutes = days * 1440 + __int128(date.hour) * 60 + date.minute;
    return minutes >= __int128(std::numeric_limits<qint64>::min())
        && minutes <= __int128(std::numeric_limits<qint64>::max());
}

} // namespace

bool extractTimeOfDay(QString &text, int &hour, int &minute)
{
    // True without a match means "no time given", not "time found"; hour and minute then keep what
    // the caller put in them.
    const QRegularExpressionMatch match = dateParseTimePattern().match(text);
    if (!match.hasMatch())
        return true;
    const int h = match.captured(1).toInt();
    const int m = match.captured(2).toInt();
    if (h > 23 || m > 59)
        return false;
    hour = h;
    minute = m;
    text.remove(match.capturedStart(0), match.capturedLength(0));
    return true;
}

std::optional<CalendarDate> parseDate(const Calendar &calendar, const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Midnight stands when the text has no time.
    int hour = 0;
    int minute = 0;
    // Must come before the split, or "14:30" would reach the month lookup as a word.
    if (!extractTimeOfDay(t, hour, minute))
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList tokens = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);

    std::vector<qint64> numbers;
    int month = 0;
    qsizetype monthPosition = -1;
    const QString &era = calendar.eraName();
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens[i];
        if (token.compare(QLatin1String("Year"), Qt::CaseInsensitive) == 0)
            continue;
        if (!era.isEmpty() && token.compare(era, Qt::CaseInsensitive) == 0)
            continue;
        bool isNumber = false;
        const qint64 number = token.toLongLong(&isNumber, 10);
        // Digits too many for 64 bits do not count as a number and go on to the month lookup.
        if (isNumber) {
            if (number < -dateParseNumberLimit || number > dateParseNumberLimit)
                return std::nullopt;
            numbers.push_back(number);
            continue;
        }
        // A second word that is neither "Year" nor the era is refused, even if it repeats the
        // month.
        if (month != 0)
            return std::nullopt;
        const int index = dateParseMonthIndex(calendar, token);
        if (index < 0)
            return std::nullopt;
        month = index + 1;
        monthPosition = i;
    }

    CalendarDate date;
    date.hour = hour;
    date.minute = minute;
    if (month == 0 && numbers.size() == 1) {
        date.year = numbers[0];
    } else if (month != 0 && numbers.size() == 1) {
        // With a month, a lone number must follow it to be the year: "Frostmoot 1042" is read, but
        // "12 Frostmoot" is refused, since 12 looks like a day without a year.
        const qsizetype numberPosition = tokens.indexOf(QString::number(numbers[0]));
        if (numberPosition < 0 || numberPosition < monthPosition)
            return std::nullopt;
        date.year = numbers[0];
        date.month = month;
    } else if (month != 0 && numbers.size() == 2) {
        const qint64 day = numbers[0];
        // This range check also makes the narrowing to int below lossless.
        if (day < 1 || day > calendar.months()[std::size_t(month - 1)].days)
            return std::nullopt;
        date.year = numbers[1];
        date.month = month;
        date.day = int(day);
    } else {
        return std::nullopt;
    }
    if (!dateParseInstantFits(calendar, date))
        return std::nullopt;
    return date;
}

} // namespace iw::app::timeline
