/*
 * Supplies a fixed set of named view presets and lays a project's own presets over them. Each
 * built-in starts from default settings and changes only the fields passed to one local helper.
 * The merge works on a fresh copy of that set and matches by name, so neither the project's list
 * nor a later call is affected by what a caller does with the result.
 */
#include "app/timeline/viewpresets.h"

#include "core/timeline/timelinerecords.h"

#include <algorithm>

namespace iw::app::timeline {

namespace {

using core::timeline::TimelineColorBy;
using core::timeline::TimelineDensity;
using core::timeline::TimelineGroupBy;
using core::timeline::TimelineLabelFormat;
using core::timeline::TimelineViewPreset;
using core::timeline::TimelineViewSettings;

// The fields the four presets set; everything else keeps the defaults of a
// new project's view (automatic row height and bar size, labels shown and
// placed automatically, time order, line series, no arrangements).
TimelineViewPreset viewPreset(const QString &name, TimelineColorBy colorBy, TimelineGroupBy groupBy,
    TimelineDensity density, TimelineLabelFormat labelFormat, bool showMarks)
{
    TimelineViewSettings settings;
    settings.colorBy = colorBy;
    settings.groupBy = groupBy;
    settings.density = density;
    settings.labelFormat = labelFormat;
    // One flag drives all three marks, so a preset shows them together or not at all; of the
    // built-ins, only "Presentation" turns them off.
    settings.showGridlines = showMarks;
    settings.showDensityStrip = showMarks;
    settings.showConflictMarks = showMarks;
    return TimelineViewPreset { name, settings };
}

} // namespace

std::vector<TimelineViewPreset> builtInTimelineViewPresets()
{
    // The names double as the keys that project presets are matched against. Renaming one here
    // would make a project preset saved under the old name appear as an extra entry instead of
    // replacing the built-in.
    return {
        viewPreset(QStringLiteral("Story"), TimelineColorBy::none, TimelineGroupBy::timeline,
            TimelineDensity::comfortable, TimelineLabelFormat::titleOnly, true),
        viewPreset(QStringLiteral("Research"), TimelineColorBy::character, TimelineGroupBy::character,
            TimelineDensity::comfortable, TimelineLabelFormat::titleAndYear, true),
        viewPreset(QStringLiteral("Session prep"), TimelineColorBy::location, TimelineGroupBy::timeline,
            TimelineDensity::compact, TimelineLabelFormat::titleOnly, true),
        viewPreset(QStringLiteral("Presentation"), TimelineColorBy::none, TimelineGroupBy::timeline,
            TimelineDensity::comfortable, TimelineLabelFormat::titleAndYear, false),
    };
}

std::vector<TimelineViewPreset> timelineViewPresetsWithBuiltIns(const std::vector<TimelineViewPreset> &projectPresets)
{
    std::vector<TimelineViewPreset> merged = builtInTimelineViewPresets();
    for (const TimelineViewPreset &preset : projectPresets) {
        // The search covers entries appended earlier in this loop as well as the built-ins.
        // Project presets "Story", "Mine", "Mine" give five entries: the first is the project's
        // "Story", and the fifth is the second "Mine".
        const auto same = std::find_if(merged.begin(), merged.end(),
            [&preset](const TimelineViewPreset &entry) { return entry.name == preset.name; });
        // The whole preset is replaced; no built-in settings are blended in.
        if (same != merged.end())
            *same = preset;
        else
            merged.push_back(preset);
    }
    return merged;
}

} // namespace iw::app::timeline
