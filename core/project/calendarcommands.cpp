/*
 * Makes changes to a project's calendar and reckonings undoable; each command gives
 * PropertyCommand the new value plus a getter and a setter on the project.
 */
#include "core/project/calendarcommands.h"

#include "core/project/project.h"

#include <QtCore/QCoreApplication>

namespace iw::core::calendar {

// The getter lambda returns by value, so the old calendar it hands over is a copy that setCalendar
// can't overwrite.
SetCalendarCommand::SetCalendarCommand(project::Project *project, Calendar calendar)
    : PropertyCommand(
        project, std::move(calendar), [](const project::Project &o) { return o.calendar(); },
        [](project::Project &o, Calendar v) { o.setCalendar(std::move(v)); },
        QCoreApplication::translate("SetCalendarCommand", "Set calendar"))
{ }

SetReckoningsCommand::SetReckoningsCommand(project::Project *project, std::vector<Reckoning> reckonings)
    : PropertyCommand(
        project, std::move(reckonings), [](const project::Project &o) { return o.reckonings(); },
        [](project::Project &o, std::vector<Reckoning> v) { o.setReckonings(std::move(v)); },
        QCoreApplication::translate("SetReckoningsCommand", "Set reckonings"))
{ }

} // namespace iw::core::calendar
