#pragma once

#include "core/foundation/result.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::timeline {
struct TimelineBookmark;
struct TimelineViewPreset;
struct TimelineViewSettings;
} // namespace iw::core::timeline
namespace iw::core::undo {
class UndoStack;
}

// How the project's timeline is looked at, stored with the project: the
// view settings, the writer's presets of them and the bookmarked spans, as
// the timeline's tool bar and its list editors change them. Each checks its
// inputs first: a refusal carries a message for the writer and pushes
// nothing; otherwise it pushes exactly one undo step whose label names the
// action (and the preset or bookmark). Main thread only, like the project.
namespace iw::app::timeline {

// Replaces the stored view settings. False, pushing nothing, when they are
// already those. "Change Timeline View".
core::foundation::Result<bool> setTimelineViewSettings(core::project::Project &project, core::undo::UndoStack &stack,
    const core::timeline::TimelineViewSettings &settings);

// Takes the settings of the preset of that name (exact, among the built-in
// presets and the project's own, as timelineViewPresetsWithBuiltIns lists
// them) as the view settings. False, pushing nothing, when they already are.
// Refused for a name no preset bears. "Apply Timeline Preset “%1”".
core::foundation::Result<bool> applyTimelineViewPreset(
    core::project::Project &project, core::undo::UndoStack &stack, const QString &name);

// Keeps the present view settings as the project's preset of that name,
// replacing a preset of the very same name. False, pushing nothing, when
// that preset already holds them. Refused for a blank name. "Save Timeline
// Preset “%1”".
core::foundation::Result<bool> saveTimelineViewPreset(
    core::project::Project &project, core::undo::UndoStack &stack, const QString &name);

// Replaces the project's own presets. False, pushing nothing, when the list
// is unchanged. Refused for a preset without a name. "Edit Timeline Presets".
core::foundation::Result<bool> setTimelineViewPresets(core::project::Project &project, core::undo::UndoStack &stack,
    const std::vector<core::timeline::TimelineViewPreset> &presets);

// Appends a bookmark of the span from start to end. Refused for a blank name
// and an end before the start. "Add Bookmark “%1”".
core::foundation::Result<void> addTimelineBookmark(core::project::Project &project, core::undo::UndoStack &stack,
    const QString &name, qint64 startMinute, qint64 endMinute);

// Replaces the list of bookmarks. False, pushing nothing, when it is
// unchanged. "Edit Bookmarks".
core::foundation::Result<bool> setTimelineBookmarks(core::project::Project &project, core::undo::UndoStack &stack,
    const std::vector<core::timeline::TimelineBookmark> &bookmarks);

} // namespace iw::app::timeline
