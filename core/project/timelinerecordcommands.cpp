/*
 * Undo commands for the project's timeline collections, view settings and continuity rules. The
 * constructors share one pattern: the new value is moved into PropertyCommand together with a
 * getter that copies the present value and a setter that moves a value into the project. The
 * lambdas capture nothing and get the project as an argument on each call.
 */
#include "core/project/timelinerecordcommands.h"

#include "core/project/project.h"

#include <QtCore/QCoreApplication>

namespace iw::core::timeline {

// The label is translated here, at construction, so a command already made keeps its text if the
// language changes later.
SetTimelineErasCommand::SetTimelineErasCommand(project::Project *project, std::vector<TimelineEra> eras)
    : PropertyCommand(
        project, std::move(eras), [](const project::Project &o) { return o.timelineEras(); },
        [](project::Project &o, std::vector<TimelineEra> v) { o.setTimelineEras(std::move(v)); },
        QCoreApplication::translate("SetTimelineErasCommand", "Set timeline eras"))
{ }

// Eras and markers are separate values, so an edit touching both needs two commands.
SetTimelineMarkersCommand::SetTimelineMarkersCommand(project::Project *project, std::vector<TimelineMarker> markers)
    : PropertyCommand(
        project, std::move(markers), [](const project::Project &o) { return o.timelineMarkers(); },
        [](project::Project &o, std::vector<TimelineMarker> v) { o.setTimelineMarkers(std::move(v)); },
        QCoreApplication::translate("SetTimelineMarkersCommand", "Set timeline markers"))
{ }

// To add or remove a single bookmark, pass the full list as it should be afterwards.
SetTimelineBookmarksCommand::SetTimelineBookmarksCommand(
    project::Project *project, std::vector<TimelineBookmark> bookmarks)
    : PropertyCommand(
        project, std::move(bookmarks), [](const project::Project &o) { return o.timelineBookmarks(); },
        [](project::Project &o, std::vector<TimelineBookmark> v) { o.setTimelineBookmarks(std::move(v)); },
        QCoreApplication::translate("SetTimelineBookmarksCommand", "Set timeline bookmarks"))
{ }

// The settings are one struct, not a list: to change one of them, start from a copy of the present
// settings, or the rest are overwritten too.
SetTimelineViewSettingsCommand::SetTimelineViewSettingsCommand(project::Project *project, TimelineViewSettings settings)
    : PropertyCommand(
        project, std::move(settings), [](const project::Project &o) { return o.timelineViewSettings(); },
        [](project::Project &o, TimelineViewSettings v) { o.setTimelineViewSettings(std::move(v)); },
        QCoreApplication::translate("SetTimelineViewSettingsCommand", "Change timeline view"))
{ }

// Writes the list of presets only; applying a preset to the current view is the work of the
// settings command.
SetTimelineViewPresetsCommand::SetTimelineViewPresetsCommand(
    project::Project *project, std::vector<TimelineViewPreset> presets)
    : PropertyCommand(
        project, std::move(presets), [](const project::Project &o) { return o.timelineViewPresets(); },
        [](project::Project &o, std::vector<TimelineViewPreset> v) { o.setTimelineViewPresets(std::move(v)); },
        QCoreApplication::translate("SetTimelineViewPresetsCommand", "Update timeline view presets"))
{ }

// The rules are handed over as given, with no check here; an empty list removes them all.
SetContinuityRulesCommand::SetContinuityRulesCommand(project::Project *project, std::vector<ContinuityRule> rules)
    : PropertyCommand(
        project, std::move(rules), [](const project::Project &o) { return o.continuityRules(); },
        [](project::Project &o, std::vector<ContinuityRule> v) { o.setContinuityRules(std::move(v)); },
        QCoreApplication::translate("SetContinuityRulesCommand", "Set continuity rules"))
{ }

} // namespace iw::core::timeline
