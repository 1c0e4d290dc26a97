#pragma once

#include "core/foundation/id.h"
#include "core/timeline/timelinerecords.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <memory>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::timeline {
class Timeline;
class TimelineEvent;
} // namespace iw::core::timeline

// The timeline and timeline_event object files, and the timeline records of
// project.json ("continuityRules", "timelineEras", "timelineMarkers",
// "timelineBookmarks", "timelineView" and "timelineViewPresets"). Readers
// never fail: missing or mistyped values take their defaults, names outside
// their tables take the fallback value, unknown keys are ignored.
namespace iw::app::persistence {

// Object files: the readers build the object from the type's own keys; the
// writers add those keys to an object that already holds the envelope.
std::unique_ptr<core::timeline::Timeline> readTimeline(core::foundation::ContentId id, const QJsonObject &object);
void timelineToJson(QJsonObject &object, const core::timeline::Timeline &timeline);
std::unique_ptr<core::timeline::TimelineEvent> readTimelineEvent(
    core::foundation::ContentId id, const QJsonObject &object);
void timelineEventToJson(QJsonObject &object, const core::timeline::TimelineEvent &event);

// project.json writers, one array (or object) per key, in list order.
QJsonArray continuityRulesToJson(const core::project::Project &project);
QJsonArray timelineErasToJson(const core::project::Project &project);
QJsonArray timelineMarkersToJson(const core::project::Project &project);
QJsonArray timelineBookmarksToJson(const core::project::Project &project);
QJsonObject timelineViewSettingsToJson(const core::timeline::TimelineViewSettings &settings);
QJsonArray timelineViewPresetsToJson(const core::project::Project &project);

// project.json readers: each takes the whole project.json object and reads
// its own key; a missing key gives an empty list.
std::vector<core::timeline::ContinuityRule> readContinuityRules(const QJsonObject &projectFile);
std::vector<core::timeline::TimelineEra> readTimelineEras(const QJsonObject &projectFile);
std::vector<core::timeline::TimelineMarker> readTimelineMarkers(const QJsonObject &projectFile);
std::vector<core::timeline::TimelineBookmark> readTimelineBookmarks(const QJsonObject &projectFile);
std::vector<core::timeline::TimelineViewPreset> readTimelineViewPresets(const QJsonObject &projectFile);

// A view-settings object (the value of "timelineView" or of a preset's
// "settings"); starts from the default settings.
core::timeline::TimelineViewSettings readTimelineViewSettings(const QJsonObject &object);

} // namespace iw::app::persistence
