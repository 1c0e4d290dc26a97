#include "app/persistence/projectrecordformats.h"

#include "app/persistence/calendarformat.h"
#include "app/persistence/timelineformat.h"

#include "core/project/project.h"

namespace iw::app::persistence {

using core::project::Project;

void readCalendarRecords(Project &project, const QJsonObject &projectJson)
{
    project.setReckonings(readReckonings(projectJson));
    // An absent or empty "calendar" keeps the project's own calendar.
    core::calendar::Calendar calendar = project.calendar();
    readCalendar(calendar, projectJson.value(QLatin1StringView("calendar")).toObject());
    project.setCalendar(std::move(calendar));
}

void writeCalendarRecords(const Project &project, QJsonObject &projectJson)
{
    projectJson.insert(QLatin1StringView("calendar"), calendarToJson(project.calendar()));
    projectJson.insert(QLatin1StringView("reckonings"), reckoningsToJson(project));
}

void readTimelineRecords(Project &project, const QJsonObject &projectJson)
{
    project.setContinuityRules(readContinuityRules(projectJson));
    project.setTimelineEras(readTimelineEras(projectJson));
    project.setTimelineMarkers(readTimelineMarkers(projectJson));
    project.setTimelineBookmarks(readTimelineBookmarks(projectJson));
    project.setTimelineViewSettings(
        readTimelineViewSettings(projectJson.value(QLatin1StringView("timelineView")).toObject()));
    project.setTimelineViewPresets(readTimelineViewPresets(projectJson));
}

void writeTimelineRecords(const Project &project, QJsonObject &projectJson)
{
    projectJson.insert(QLatin1StringView("continuityRules"), continuityRulesToJson(project));
    projectJson.insert(QLatin1StringView("timelineEras"), timelineErasToJson(project));
    projectJson.insert(QLatin1StringView("timelineMarkers"), timelineMarkersToJson(project));
    projectJson.insert(QLatin1StringView("timelineBookmarks"), timelineBookmarksToJson(project));
    projectJson.insert(QLatin1StringView("timelineView"), timelineViewSettingsToJson(project.timelineViewSettings()));
    projectJson.insert(QLatin1StringView("timelineViewPresets"), timelineViewPresetsToJson(project));
}

} // namespace iw::app::persistence
