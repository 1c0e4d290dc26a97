#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <utility>
#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::app::persistence {

// The calendar and timeline records of project.json, read and written as
// groups by the project file; each record has its own reader and writer.

// The calendar and reckonings: project.json's "calendar" and "reckonings"
// (calendarformat.h).
void readCalendarRecords(core::project::Project &project, const QJsonObject &projectJson);
void writeCalendarRecords(const core::project::Project &project, QJsonObject &projectJson);

// The timeline records: project.json's "continuityRules", "timelineEras",
// "timelineMarkers", "timelineBookmarks", "timelineView" and
// "timelineViewPresets" (timelineformat.h). Each collection is replaced by
// what was read; a missing key reads as empty (or the default view).
void readTimelineRecords(core::project::Project &project, const QJsonObject &projectJson);
void writeTimelineRecords(const core::project::Project &project, QJsonObject &projectJson);

} // namespace iw::app::persistence
