#pragma once

#include "core/foundation/id.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace iw::core::entity {
class Entity;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::timeline {
class TimelineEvent;
}
namespace iw::app::library {
class MountedLibraries;
}

// One slice of a project's world as a JSON array of plain records for other
// programs and AI clients: names and formatted dates, never ids, and nothing
// that is excluded from AI features. Only reads the project; nothing fails.
namespace iw::app::publishing {

// The numbers are what callers store: never renumber.
enum class DataExportKind : int {
    entities = 0,
    timeline = 1,
    sources = 2,
    plotThreads = 3,
    continuityRules = 4,
};

// The trimmed, lower-cased word: "entities"/"entity", "timeline"/"events",
// "sources", "plot_threads"/"threads", "continuity_rules"/"rules"; no value
// for anything else.
std::optional<DataExportKind> parseDataExportKind(const QString &text);
// "entities", "timeline", "sources", "plot_threads" or "continuity_rules";
// "entities" for a value outside the enumeration.
QString dataExportKindName(DataExportKind kind);

// The slice's records in their order; empty for a value outside the
// enumeration.
QJsonArray exportDataSlice(
    const core::project::Project &project, const library::MountedLibraries &libraries, DataExportKind kind);

// The project's own entities that are not AI-excluded, by name.
QJsonArray exportEntities(const core::project::Project &project, const library::MountedLibraries &libraries);
QJsonObject entityToJson(const core::project::Project &project, const library::MountedLibraries &libraries,
    const core::entity::Entity &entity);
// Events that are not AI-excluded, by timeline title, start and title.
QJsonArray exportTimelineEvents(const core::project::Project &project, const library::MountedLibraries &libraries);
std::vector<const core::timeline::TimelineEvent *> collectTimelineEvents(const core::project::Project &project);
// The title of the event's timeline in the project alone; empty when absent.
QString eventTimelineName(const core::project::Project &project, const core::timeline::TimelineEvent &event);
// Sources that are not AI-excluded, by title.
QJsonArray exportSources(const core::project::Project &project);
QJsonArray exportPlotThreads(const core::project::Project &project);
QJsonArray exportContinuityRules(const core::project::Project &project, const library::MountedLibraries &libraries);

// The name of the entity the id names in the project or a mounted library;
// empty for anything else, an AI-excluded entity included.
QString referencedEntityName(
    const core::project::Project &project, const library::MountedLibraries &libraries, core::foundation::ContentId id);
// Stores value under name, else under key when that differs and is free, else
// under the first free "key (n)" for n = 2, 3, ...
void insertUniqueKey(QJsonObject &object, const QString &name, const QString &key, const QJsonValue &value);

} // namespace iw::app::publishing
