#pragma once

#include "core/calendar/calendar.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <vector>

namespace iw::core::project {
class Project;
}

// The calendar and reckoning records of project.json ("calendar" and
// "reckonings"). Readers never fail: missing or mistyped values take their
// defaults, unknown keys are ignored.
namespace iw::app::persistence {

// "months", "weekdays", "eraName" and "eras", all always written.
QJsonObject calendarToJson(const core::calendar::Calendar &calendar);

// Fills the calendar in place. An object without keys changes nothing; empty
// or missing month, weekday and era arrays keep the calendar's own lists,
// while a missing "eraName" clears the label.
void readCalendar(core::calendar::Calendar &calendar, const QJsonObject &object);

// One object per reckoning, in list order.
QJsonArray reckoningsToJson(const core::project::Project &project);

// The reckonings stored under "reckonings" of a project.json object; every
// element becomes a reckoning, a missing key gives none.
std::vector<core::calendar::Reckoning> readReckonings(const QJsonObject &projectFile);

} // namespace iw::app::persistence
