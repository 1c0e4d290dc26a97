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

// The storage of records whose models this build does not have yet: the
// calendar and reckonings, and the timeline records of project.json. Each is kept in the project's PassThroughRecords exactly as it
// was read and written back unchanged, so nothing stored is lost. The folder
// format calls only the functions below; when a record's model and format
// arrive, the body of its pair is replaced by calls of the real reader and
// writer, and the rest of the folder format stays as it is.

// The calendar and reckonings: project.json's "calendar" and "reckonings".
void readCalendarRecords(core::project::Project &project, const QJsonObject &projectJson);
void writeCalendarRecords(const core::project::Project &project, QJsonObject &projectJson);

// The timeline records: project.json's "continuityRules", "timelineEras",
// "timelineMarkers", "timelineBookmarks", "timelineView" and
// "timelineViewPresets".
void readTimelineRecords(core::project::Project &project, const QJsonObject &projectJson);
void writeTimelineRecords(const core::project::Project &project, QJsonObject &projectJson);

} // namespace iw::app::persistence
