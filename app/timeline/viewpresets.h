#pragma once

#include <vector>

namespace iw::core::timeline {
struct TimelineViewPreset;
}

namespace iw::app::timeline {

// The four presets every project offers, "Story", "Research", "Session prep"
// and "Presentation" in that order, built afresh on each call. They are never
// stored in a project.
std::vector<core::timeline::TimelineViewPreset> builtInTimelineViewPresets();

// The built-in presets followed by the project's own: a project preset named
// exactly (case-sensitively) like an entry already in the list overwrites that
// entry in place, so a later preset of the same name wins at the earlier one's
// position; any other is appended.
std::vector<core::timeline::TimelineViewPreset> timelineViewPresetsWithBuiltIns(
    const std::vector<core::timeline::TimelineViewPreset> &projectPresets);

} // namespace iw::app::timeline
