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

// The storage of the categories and of the calendar and timeline records of
// project.json. Records whose models this build does not have yet (the
// categories) are kept in the project's PassThroughRecords exactly as they
// were read and written back unchanged, so nothing stored is lost; the others
// go through their real readers and writers. The folder format calls only the
// functions below; when a record's model and format arrive, the body of its
// pair is replaced by calls of the real reader and writer, and the rest of the
// folder format stays as it is.

// Categories: one file of the taxonomy folder. Fails with "Malformed category
// file: %1" (the path) when "id" is not a category id; a category whose id is
// already present is dropped, so the first file in name order wins.
core::foundation::Result<void> readCategoryFile(
    core::project::Project &project, const QJsonObject &json, const QString &path);
// Every category's file object, in id order.
std::vector<std::pair<core::foundation::CategoryId, QJsonObject>> categoryFiles(const core::project::Project &project);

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
