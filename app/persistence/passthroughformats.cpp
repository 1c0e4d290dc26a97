/*
 * Carries two fixed sets of project.json keys through the program as raw JSON values. The read
 * functions copy each listed key into the project's pass-through map, and the write functions put
 * it back into the object being saved. Both sets share that one map, and one table drives both
 * directions, so a key added to a table is read and written together. A top-level key in neither
 * table and unknown to projectfile.cpp does not survive a save.
 */
#include "app/persistence/passthroughformats.h"

#include "core/project/project.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>

#include <array>
#include <span>

namespace iw::app::persistence {

using core::foundation::CategoryId;
using core::foundation::Error;
using core::foundation::Result;
using core::project::Project;

namespace {

// A key of project.json and the value written while the file has none.
struct KeptKey
{
    QLatin1StringView key;
    bool isObject; // else an array
};

// Values are stored without a type check, so even an explicit null is kept. A missing key is
// erased rather than skipped, otherwise a value from an earlier read would be written into the
// next save.
void readKeptKeys(Project &project, const QJsonObject &projectJson, std::span<const KeptKey> keys)
{
    auto &kept = project.passThroughRecords().projectKeys;
    for (const KeptKey &entry : keys) {
        const QString key(entry.key);
        const auto it = projectJson.constFind(key);
        if (it == projectJson.constEnd())
            kept.erase(key);
        else
            kept[key] = it.value();
    }
}

// The table's type flag matters just for keys the map lacks: with nothing stored, "calendar" is
// written as {} and "reckonings" as []. A stored value goes out as it is, whatever its type.
void writeKeptKeys(const Project &project, QJsonObject &projectJson, std::span<const KeptKey> keys)
{
    const auto &kept = project.passThroughRecords().projectKeys;
    for (const KeptKey &entry : keys) {
        const auto it = kept.find(QString(entry.key));
        if (it != kept.end())
            projectJson.insert(entry.key, it->second);
        else if (entry.isObject)
            projectJson.insert(entry.key, QJsonObject());
        else
            projectJson.insert(entry.key, QJsonArray());
    }
}

constexpr std::array<KeptKey, 2> kCalendarKeys { {
    { QLatin1StringView("calendar"), true },
    { QLatin1StringView("reckonings"), false },
} };

constexpr std::array<KeptKey, 6> kTimelineKeys { {
    { QLatin1StringView("continuityRules"), false },
    { QLatin1StringView("timelineEras"), false },
    { QLatin1StringView("timelineMarkers"), false },
    { QLatin1StringView("timelineBookmarks"), false },
    { QLatin1StringView("timelineView"), true },
    { QLatin1StringView("timelineViewPresets"), false },
} };

} // namespace

void readCalendarRecords(Project &project, const QJsonObject &projectJson)
{
    readKeptKeys(project, projectJson, kCalendarKeys);
}

void writeCalendarRecords(const Project &project, QJsonObject &projectJson)
{
    writeKeptKeys(project, projectJson, kCalendarKeys);
}

void readTimelineRecords(Project &project, const QJsonObject &projectJson)
{
    readKeptKeys(project, projectJson, kTimelineKeys);
}

void writeTimelineRecords(const Project &project, QJsonObject &projectJson)
{
    writeKeptKeys(project, projectJson, kTimelineKeys);
}

} // namespace iw::app::persistence
