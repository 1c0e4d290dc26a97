#include "core/calendar/calendar.h"

#include "core/calendar/checkedmath.h"

#include <algorithm>
#include <limits>

namespace iw::core::calendar {

namespace {

constexpr std::int64_t minutesPerDay = 1440;

// Year, month and day of a day index (days since 1 January of year 1). Shared
// by fromInstant and formatInstant so both always agree.
struct DayParts
{
    std::int64_t year = 1;
    int month = 1;
    int day = 1;
};

DayParts splitDayIndex(const std::vector<CalendarMonth> &months, int daysPerYear, std::int64_t dayIndex)
{
    DayParts parts;
    if (daysPerYear < 1)
        return parts;
    // |dayIndex| is at most 2^63 / 1440, so neither step can overflow.
    parts.year = checked::floorDivide(dayIndex, daysPerYear) + 1;
    std::int64_t dayOfYear = checked::floorModulo(dayIndex, daysPerYear);
    int counter = 1;
    for (const CalendarMonth &month : months) {
        if (dayOfYear < month.days) {
            // dayOfYear < days <= INT_MAX, so day fits an int.
            parts.day = int(dayOfYear + 1);
            return parts;
        }
        // A month of 0 days is passed over; a negative one lengthens the rest
        // of the walk.
        dayOfYear -= month.days;
        ++counter;
        parts.month = counter;
    }
    // Only a month of negative length gets the walk past the last month: the
    // result keeps the month one past the last and day 1.
    parts.day = 1;
    return parts;
}

// Accumulates a chain of 64-bit steps; once a step overflows, the direction
// sticks and the rest of the chain is skipped, so the result is the edge the
// exact value passed rather than a partly-recovered wrong value.
class Accumulator
{
public:
    explicit Accumulator(checked::CheckedValue start) : m_state(start) { }

    void add(std::int64_t value)
    {
        if (m_state.overflow == checked::Overflow::none)
            m_state = checked::add(m_state.value, value);
    }
    void multiply(std::int64_t value)
    {
        if (m_state.overflow == checked::Overflow::none)
            m_state = checked::multiply(m_state.value, value);
    }
    std::int64_t result() const { return m_state.saturated(); }
    bool overflowed() const { return m_state.overflow != checked::Overflow::none; }

private:
    checked::CheckedValue m_state;
};

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

std::vector<CalendarMonth> defaultMonths()
{
    return {
        { QStringLiteral("January"), 31 },
        { QStringLiteral("February"), 28 },
        { QStringLiteral("March"), 31 },
        { QStringLiteral("April"), 30 },
        { QStringLiteral("May"), 31 },
        { QStringLiteral("June"), 30 },
        { QStringLiteral("July"), 31 },
        { QStringLiteral("August"), 31 },
        { QStringLiteral("September"), 30 },
        { QStringLiteral("October"), 31 },
        { QStringLiteral("November"), 30 },
        { QStringLiteral("December"), 31 },
    };
}

std::vector<QString> defaultWeekdays()
{
    return { QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
        QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday"), QStringLiteral("Sunday") };
}

Calendar::Calendar() : m_months(defaultMonths()), m_weekdays(defaultWeekdays()), m_eraName(QStringLiteral("CE"))
{ }

void Calendar::setEras(std::vector<CalendarEra> eras)
{
    std::stable_sort(
        eras.begin(), eras.end(), [](const CalendarEra &a, const CalendarEra &b) { return a.startYear < b.startYear; });
    m_eras = std::move(eras);
}

int Calendar::daysPerYear() const
{
    std::int64_t sum = 0;
    for (const CalendarMonth &month : m_months)
        sum = checked::saturatingAdd(sum, month.days);
    return int(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

std::int64_t Calendar::toInstant(const CalendarDate &date) const
{
    // Days first. Once the day count leaves the 64-bit range the instant is
    // beyond it too (the remaining terms are far too small to bring it back),
    // so the accumulator may stop at the first overflow.
    const int daysInYear = daysPerYear();
    // A degenerate year of 0 days contributes nothing, however far the year.
    Accumulator days(daysInYear == 0 ? checked::CheckedValue {} : checked::subtract(date.year, 1));
    days.multiply(daysInYear);

    // Months before the given one, but no more than the calendar has; a sum of
    // int lengths over any list that fits in memory stays within 64 bits.
    std::int64_t monthDays = 0;
    if (date.month >= 2) {
        const auto count = std::min<std::size_t>(std::size_t(date.month) - 1, m_months.size());
        for (std::size_t i = 0; i < count; ++i)
            monthDays += m_months[i].days;
    }
    days.add(monthDays);
    days.add(std::int64_t(date.day) - 1);

    // Hours and minutes are ints, so their sum in minutes is small; carry the
    // whole days of it into the day count and keep a remainder of 0..1439.
    const std::int64_t clockMinutes = std::int64_t(date.hour) * 60 + date.minute;
    days.add(checked::floorDivide(clockMinutes, minutesPerDay));
    const std::int64_t remainder = checked::floorModulo(clockMinutes, minutesPerDay);
    if (days.overflowed())
        return days.result();

    // days * 1440 alone can leave the range while the instant does not (the
    // earliest day holds instants whose day start lies before the smallest
    // value), so a negative day is measured from the start of the next day.
    const std::int64_t dayCount = days.result();
    Accumulator minutes(dayCount >= 0 ? checked::CheckedValue { dayCount, checked::Overflow::none }
                                      : checked::CheckedValue { dayCount + 1, checked::Overflow::none });
    minutes.multiply(minutesPerDay);
    minutes.add(dayCount >= 0 ? remainder : remainder - minutesPerDay);
    return minutes.result();
}

CalendarDate Calendar::fromInstant(std::int64_t instant) const
{
    const std::int64_t dayIndex = checked::floorDivide(instant, minutesPerDay);
    const int minuteOfDay = int(checked::floorModulo(instant, minutesPerDay));
    const DayParts parts = splitDayIndex(m_months, daysPerYear(), dayIndex);
    CalendarDate date;
    date.year = parts.year;
    date.month = parts.month;
    date.day = parts.day;
    date.hour = minuteOfDay / 60;
    date.minute = minuteOfDay % 60;
    return date;
}

QString Calendar::formatYear(std::int64_t year) const
{
    if (m_eras.empty()) {
        if (m_eraName.isEmpty())
            return QString::number(year);
        return QStringLiteral("%1 %2").arg(QString::number(year), m_eraName);
    }

    // The last era starting at or before the year; before every era, the first.
    std::size_t index = 0;
    for (std::size_t i = 0; i < m_eras.size(); ++i) {
        if (m_eras[i].startYear <= year)
            index = i;
    }
    const CalendarEra &era = m_eras[index];

    std::int64_t count = 0;
    if (era.countsDown && index + 1 < m_eras.size()) {
        count = checked::saturatingSubtract(m_eras[index + 1].startYear, year);
    } else {
        const checked::CheckedValue offset = checked::subtract(year, era.startYear);
        count
            = offset.overflow == checked::Overflow::none ? checked::saturatingAdd(offset.value, 1) : offset.saturated();
    }
    if (era.name.isEmpty())
        return QString::number(count);
    return QStringLiteral("%1 %2").arg(QString::number(count), era.name);
}

QString Calendar::formatInstant(std::int64_t instant) const
{
    const CalendarDate date = fromInstant(instant);
    QString monthText;
    if (date.month >= 1 && std::size_t(date.month) <= m_months.size())
        monthText = m_months[std::size_t(date.month) - 1].name;
    else
        monthText = QString::number(date.month);

    QString text = QStringLiteral("%1 %2, Year %3").arg(QString::number(date.day), monthText, formatYear(date.year));
    if (date.hour != 0 || date.minute != 0)
        text += QStringLiteral(", %1:%2").arg(twoDigits(date.hour), twoDigits(date.minute));
    return text;
}

QString Reckoning::formatInstant(std::int64_t instant) const
{
    return calendar.formatInstant(checked::saturatingSubtract(instant, epochOffsetMinutes));
}

} // namespace iw::core::calendar
