/*
 * Checks an edited calendar or list of reckonings and, when it passes and differs from what the
 * project holds, pushes one command that replaces it. Both setters share a three-way result: an
 * error when the input is refused, false when nothing changes, true when an undo step was pushed.
 * Nothing reaches the stack before the check and the comparison are done, so an early return
 * leaves the project and its history as they were.
 */
#include "app/timeline/calendaroperations.h"

#include "core/calendar/calendar.h"
#include "core/project/calendarcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace iw::app::timeline {

using core::calendar::Calendar;
using core::calendar::CalendarEra;
using core::calendar::CalendarMonth;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

Error calendarRefusal(const QString &message)
{
    return Error(ErrorCode::refused, message);
}

// Blanks around a name and its case do not count, so " March" and "march" are one name.
bool sameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

Result<void> checkCalendar(const Calendar &calendar)
{
    const std::vector<CalendarMonth> &months = calendar.months();
    for (std::size_t i = 0; i < months.size(); ++i) {
        if (months[i].name.trimmed().isEmpty())
            return calendarRefusal(QCoreApplication::translate("CalendarOperations", "Every month needs a name."));
        if (months[i].days < 1) {
            return calendarRefusal(
                QCoreApplication::translate("CalendarOperations", "Every month needs a length of at least one day."));
        }
        // Month i is compared with the earlier ones alone, which tests each pair once: for three
        // months (1,0), (2,0) and (2,1).
        for (std::size_t j = 0; j < i; ++j) {
            if (sameName(months[j].name, months[i].name)) {
                return calendarRefusal(
                    QCoreApplication::translate("CalendarOperations", "Every month needs a name of its own."));
            }
        }
    }
    if (months.empty())
        return calendarRefusal(
            QCoreApplication::translate("CalendarOperations", "A calendar needs at least one month."));
    if (calendar.weekdays().empty()) {
        return calendarRefusal(
            QCoreApplication::translate("CalendarOperations", "A calendar needs at least one weekday."));
    }
    // Weekdays are not compared with each other, so repeated names pass.
    for (const QString &weekday : calendar.weekdays()) {
        if (weekday.trimmed().isEmpty())
            return calendarRefusal(QCoreApplication::translate("CalendarOperations", "Every weekday needs a name."));
    }
    // Eras are optional: an empty list skips the loop and the calendar passes.
    const std::vector<CalendarEra> &eras = calendar.eras();
    for (std::size_t i = 0; i < eras.size(); ++i) {
        if (eras[i].name.trimmed().isEmpty())
            return calendarRefusal(QCoreApplication::translate("CalendarOperations", "Every era needs a name."));
        for (std::size_t j = 0; j < i; ++j) {
            if (sameName(eras[j].name, eras[i].name)) {
                return calendarRefusal(
                    QCoreApplication::translate("CalendarOperations", "Every era needs a name of its own."));
            }
        }
    }
    return {};
}

Result<bool> setCalendar(core::project::Project &project, core::undo::UndoStack &stack, const Calendar &calendar)
{
    // Has to come before the check, so that a stored calendar breaking a rule gives false and not
    // a refusal when handed back unchanged.
    if (calendar == project.calendar())
        return false;
    if (const Result<void> checked = checkCalendar(calendar); !checked)
        return checked.error();
    // The macro carries the label around the single command; beginMacro and endMacro must stay
    // paired.
    stack.beginMacro(QCoreApplication::translate("CalendarOperations", "Edit Calendar"));
    stack.push(std::make_unique<core::calendar::SetCalendarCommand>(&project, calendar));
    stack.endMacro();
    return true;
}

Result<bool> setReckonings(core::project::Project &project, core::undo::UndoStack &stack,
    const std::vector<core::calendar::Reckoning> &reckonings)
{
    // Only the presence of months is tested, so a reckoning may hold a calendar without weekdays,
    // which checkCalendar would refuse.
    for (const core::calendar::Reckoning &reckoning : reckonings) {
        if (reckoning.calendar.months().empty()) {
            return calendarRefusal(QCoreApplication::translate(
                "CalendarOperations", "The reckoning “%1” needs a calendar with at least one month.")
                                       .arg(reckoning.name));
        }
    }
    if (reckonings == project.reckonings())
        return false;
    stack.beginMacro(QCoreApplication::translate("CalendarOperations", "Edit Reckonings"));
    stack.push(std::make_unique<core::calendar::SetReckoningsCommand>(&project, reckonings));
    stack.endMacro();
    return true;
}

} // namespace iw::app::timeline
