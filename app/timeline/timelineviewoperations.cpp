/*
 * Changes the stored view settings, the named presets of them and the bookmarks, each by a command
 * that replaces the whole value. Applying a preset writes its settings to the view, and saving one
 * writes the view's settings to the preset list; no link between the two is recorded here, so a
 * later change to the view does not alter the preset. Functions that could leave things as they
 * were compare with the stored state first and answer false, which keeps empty steps off the undo
 * stack.
 */
#include "app/timeline/timelineviewoperations.h"

#include "app/timeline/viewpresets.h"
#include "core/project/project.h"
#include "core/project/timelinerecordcommands.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <memory>

namespace iw::app::timeline {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::timeline::TimelineBookmark;
using core::timeline::TimelineViewPreset;
using core::timeline::TimelineViewSettings;

namespace {

// Shared by direct changes and by applying a preset: both replace the settings as a whole and
// differ only in the label.
void pushViewSettings(core::project::Project &project, core::undo::UndoStack &stack, const QString &label,
    const TimelineViewSettings &settings)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::timeline::SetTimelineViewSettingsCommand>(&project, settings));
    stack.endMacro();
}

// Expects the project's own presets only. Passing the list merged with the built-in ones would
// store the built-ins in the project as well.
void pushPresets(core::project::Project &project, core::undo::UndoStack &stack, const QString &label,
    std::vector<TimelineViewPreset> presets)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::timeline::SetTimelineViewPresetsCommand>(&project, std::move(presets)));
    stack.endMacro();
}

Error blankPresetName()
{
    return Error(
        ErrorCode::refused, QCoreApplication::translate("TimelineViewOperations", "A timeline preset needs a name."));
}

} // namespace

Result<bool> setTimelineViewSettings(
    core::project::Project &project, core::undo::UndoStack &stack, const TimelineViewSettings &settings)
{
    if (settings == project.timelineViewSettings())
        return false;
    pushViewSettings(
        project, stack, QCoreApplication::translate("TimelineViewOperations", "Change Timeline View"), settings);
    return true;
}

Result<bool> applyTimelineViewPreset(core::project::Project &project, core::undo::UndoStack &stack, const QString &name)
{
    // Held in a local because the iterator found below points into it and is read until the
    // settings are pushed. If two entries share a name, the first in this list wins.
    const std::vector<TimelineViewPreset> presets = timelineViewPresetsWithBuiltIns(project.timelineViewPresets());
    const auto preset = std::find_if(
        presets.begin(), presets.end(), [&name](const TimelineViewPreset &entry) { return entry.name == name; });
    if (preset == presets.end()) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("TimelineViewOperations", "No timeline preset is named “%1”.").arg(name));
    }
    // Settings are compared, not names: a preset that matches the present view answers false even
    // if it was never applied.
    if (preset->settings == project.timelineViewSettings())
        return false;
    pushViewSettings(project, stack,
        QCoreApplication::translate("TimelineViewOperations", "Apply Timeline Preset “%1”").arg(name),
        preset->settings);
    return true;
}

Result<bool> saveTimelineViewPreset(core::project::Project &project, core::undo::UndoStack &stack, const QString &name)
{
    if (name.trimmed().isEmpty())
        return blankPresetName();
    std::vector<TimelineViewPreset> presets = project.timelineViewPresets();
    // Only the project's own presets are searched, and by exact name. Saving “wide” beside “Wide”
    // adds a second preset, and saving under a built-in's name adds an entry to the project's
    // list.
    const auto same = std::find_if(
        presets.begin(), presets.end(), [&name](const TimelineViewPreset &preset) { return preset.name == name; });
    // An overwritten preset keeps its place in the list; a new one goes to the end. The append may
    // invalidate the iterator, which is not used afterwards.
    if (same != presets.end())
        same->settings = project.timelineViewSettings();
    else
        presets.push_back({ name, project.timelineViewSettings() });
    // Can be true only after an overwrite with equal settings, since an appended preset always
    // makes the list longer.
    if (presets == project.timelineViewPresets())
        return false;
    pushPresets(project, stack,
        QCoreApplication::translate("TimelineViewOperations", "Save Timeline Preset “%1”").arg(name),
        std::move(presets));
    return true;
}

Result<bool> setTimelineViewPresets(
    core::project::Project &project, core::undo::UndoStack &stack, const std::vector<TimelineViewPreset> &presets)
{
    if (presets == project.timelineViewPresets())
        return false;
    // Names are tested for blankness but not against each other. One blank name refuses the whole
    // list, so no part of it is stored.
    for (const TimelineViewPreset &preset : presets) {
        if (preset.name.trimmed().isEmpty())
            return blankPresetName();
    }
    pushPresets(
        project, stack, QCoreApplication::translate("TimelineViewOperations", "Edit Timeline Presets"), presets);
    return true;
}

Result<void> addTimelineBookmark(core::project::Project &project, core::undo::UndoStack &stack, const QString &name,
    qint64 startMinute, qint64 endMinute)
{
    if (name.trimmed().isEmpty()) {
        return Error(
            ErrorCode::refused, QCoreApplication::translate("TimelineViewOperations", "A bookmark needs a name."));
    }
    // Equal ends pass, so a bookmark may mark a single instant: 90 to 90 is accepted, 90 to 89 is
    // refused.
    if (endMinute < startMinute) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("TimelineViewOperations", "A bookmark's span cannot end before it begins."));
    }
    // Existing bookmarks are not searched, so adding the same name and span twice gives two
    // entries. Every accepted call therefore changes the list, and there is no “unchanged” answer
    // to return.
    std::vector<TimelineBookmark> bookmarks = project.timelineBookmarks();
    bookmarks.push_back({ name, startMinute, endMinute });
    stack.beginMacro(QCoreApplication::translate("TimelineViewOperations", "Add Bookmark “%1”").arg(name));
    stack.push(std::make_unique<core::timeline::SetTimelineBookmarksCommand>(&project, std::move(bookmarks)));
    stack.endMacro();
    return {};
}

Result<bool> setTimelineBookmarks(
    core::project::Project &project, core::undo::UndoStack &stack, const std::vector<TimelineBookmark> &bookmarks)
{
    // Equality is the only test here; the list is otherwise taken as given, and an empty one
    // clears the bookmarks.
    if (bookmarks == project.timelineBookmarks())
        return false;
    stack.beginMacro(QCoreApplication::translate("TimelineViewOperations", "Edit Bookmarks"));
    stack.push(std::make_unique<core::timeline::SetTimelineBookmarksCommand>(&project, bookmarks));
    stack.endMacro();
    return true;
}

} // namespace iw::app::timeline
