#pragma once

#include "core/calendar/calendar.h"

#include <QtCore/QString>

#include <optional>

namespace iw::app::timeline {

// Reads a date typed in the words of a project calendar: "12 Frostmoot 1042",
// "Year 1042", "Frost 3, 1042, 14:30". Month words match a month name exactly
// or as the unique prefix of one (case-insensitively); "Year" and the
// calendar's era name are skipped. One number is a year (after the month word
// when there is one), two numbers with a month are day then year. Gives no
// value for anything it cannot read, for a number beyond +-10^12, for a day
// outside its month, and for a date whose instant lies beyond the 64-bit range
// of this calendar (toInstant would pin it to the edge and report a wrong
// moment). Pure; safe on any thread.
std::optional<core::calendar::CalendarDate> parseDate(const core::calendar::Calendar &calendar, const QString &text);

// Finds the first "h:mm" or "hh:mm" in text, stores its hour and minute,
// removes it from text and returns true; returns false (text unchanged) when
// the hour is above 23 or the minute above 59; returns true and changes
// nothing when there is no time in the text.
bool extractTimeOfDay(QString &text, int &hour, int &minute);

} // namespace iw::app::timeline
