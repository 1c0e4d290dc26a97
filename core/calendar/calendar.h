#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <vector>

namespace iw::core::calendar {

// Instants are signed 64-bit counts of minutes on one continuous scale: 0 is
// 00:00 of day 1 of month 1 of year 1, earlier moments are negative. A day is
// always 1440 minutes; a calendar varies only its months (no leap years).
// Changing a calendar never changes a stored instant, only how it reads.

// One month of the year. The length is not validated: zero and negative
// lengths are stored and used as they are.
struct CalendarMonth
{
    QString name;
    int days = 0;

    friend bool operator==(const CalendarMonth &, const CalendarMonth &) = default;
};

// A named era that counts years from its own start year (on the year-1 scale),
// or, when it counts down, backwards towards the start of the next era.
struct CalendarEra
{
    QString name;
    std::int64_t startYear = 1;
    bool countsDown = false;

    friend bool operator==(const CalendarEra &, const CalendarEra &) = default;
};

// A broken-down moment. fromInstant produces 1-based year, month and day and
// hour 0..23, minute 0..59; toInstant accepts any values and lets them carry
// or borrow into the neighbouring units.
struct CalendarDate
{
    std::int64_t year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;

    friend bool operator==(const CalendarDate &, const CalendarDate &) = default;
};

// The twelve Gregorian month names and lengths (365 days).
std::vector<CalendarMonth> defaultMonths();
// Monday to Sunday.
std::vector<QString> defaultWeekdays();

// The project calendar: a plain value. No operation fails. Degenerate
// calendars (no months, or lengths summing to 0 or less) read every instant as
// day 1 of month 1 of year 1 at its time of day. Conversions never overflow:
// a result beyond the 64-bit range is pinned to the nearest edge.
class Calendar
{
public:
    Calendar();

    const std::vector<CalendarMonth> &months() const { return m_months; }
    void setMonths(std::vector<CalendarMonth> months) { m_months = std::move(months); }

    // Stored and edited only; no conversion uses the weekday names.
    const std::vector<QString> &weekdays() const { return m_weekdays; }
    void setWeekdays(std::vector<QString> weekdays) { m_weekdays = std::move(weekdays); }

    // The label after a year when there are no eras.
    const QString &eraName() const { return m_eraName; }
    void setEraName(QString name) { m_eraName = std::move(name); }

    // Always ordered by start year, equal start years in the order given.
    const std::vector<CalendarEra> &eras() const { return m_eras; }
    void setEras(std::vector<CalendarEra> eras);

    // The sum of the month lengths, clamped to 0..2147483647.
    int daysPerYear() const;

    std::int64_t toInstant(const CalendarDate &date) const;
    CalendarDate fromInstant(std::int64_t instant) const;

    // "1 March, Year 3 CE, 13:05"; the time is left out at midnight.
    QString formatInstant(std::int64_t instant) const;
    // The year as text with the eras (or the era label) applied.
    QString formatYear(std::int64_t year) const;

    friend bool operator==(const Calendar &, const Calendar &) = default;

private:
    std::vector<CalendarMonth> m_months;
    std::vector<QString> m_weekdays;
    QString m_eraName;
    std::vector<CalendarEra> m_eras;
};

// A second way of reading the project's instants: its own calendar, whose
// year 1, month 1, day 1, 00:00 falls on the project instant
// epochOffsetMinutes.
struct Reckoning
{
    QString name;
    Calendar calendar;
    std::int64_t epochOffsetMinutes = 0;

    // The instant read in this reckoning; the shift to local time saturates at
    // the 64-bit edges instead of wrapping.
    QString formatInstant(std::int64_t instant) const;

    friend bool operator==(const Reckoning &, const Reckoning &) = default;
};

} // namespace iw::core::calendar
