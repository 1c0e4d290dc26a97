#pragma once

#include "core/timeline/timelinerecords.h"
#include "core/undo/propertycommand.h"

#include <vector>

namespace iw::core::project {
class Project;
}

// One command per project-level timeline collection, each replacing the
// whole value. They keep a plain pointer to the project, which must outlive
// them, and their own copies of the new and old values.
namespace iw::core::timeline {

class SetTimelineErasCommand : public undo::PropertyCommand<project::Project, std::vector<TimelineEra>>
{
public:
    SetTimelineErasCommand(project::Project *project, std::vector<TimelineEra> eras);
};

class SetTimelineMarkersCommand : public undo::PropertyCommand<project::Project, std::vector<TimelineMarker>>
{
public:
    SetTimelineMarkersCommand(project::Project *project, std::vector<TimelineMarker> markers);
};

class SetTimelineBookmarksCommand : public undo::PropertyCommand<project::Project, std::vector<TimelineBookmark>>
{
public:
    SetTimelineBookmarksCommand(project::Project *project, std::vector<TimelineBookmark> bookmarks);
};

class SetTimelineViewSettingsCommand : public undo::PropertyCommand<project::Project, TimelineViewSettings>
{
public:
    SetTimelineViewSettingsCommand(project::Project *project, TimelineViewSettings settings);
};

class SetTimelineViewPresetsCommand : public undo::PropertyCommand<project::Project, std::vector<TimelineViewPreset>>
{
public:
    SetTimelineViewPresetsCommand(project::Project *project, std::vector<TimelineViewPreset> presets);
};

class SetContinuityRulesCommand : public undo::PropertyCommand<project::Project, std::vector<ContinuityRule>>
{
public:
    SetContinuityRulesCommand(project::Project *project, std::vector<ContinuityRule> rules);
};

} // namespace iw::core::timeline
