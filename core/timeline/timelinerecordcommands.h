/*
 * Declares the undo steps for the timeline data that belongs to the project as a whole. A caller
 * builds the complete new value, wraps it in the matching command and hands that to the undo
 * stack, whose first redo applies it. None of the classes overrides the merge or refusal hooks, so
 * two edits in a row stay two steps, and a command whose new value equals the old one still counts
 * as a step.
 */
#pragma once

#include "core/timeline/timelinerecords.h"
#include "core/undo/command.h"

#include <vector>

namespace iw::core::project {
class Project;
}

// One command per project-level timeline collection, each replacing the
// whole value. They keep a plain pointer to the project, which must outlive
// them, and their own copies of the new and old values.
namespace iw::core::timeline {

class SetTimelineErasCommand : public undo::Command
{
public:
    SetTimelineErasCommand(project::Project *project, std::vector<TimelineEra> eras);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    std::vector<TimelineEra> m_new;
    // Empty until the first redo fills it, and captured again by each later redo.
    std::vector<TimelineEra> m_old;
};

class SetTimelineMarkersCommand : public undo::Command
{
public:
    SetTimelineMarkersCommand(project::Project *project, std::vector<TimelineMarker> markers);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    std::vector<TimelineMarker> m_new;
    std::vector<TimelineMarker> m_old;
};

class SetTimelineBookmarksCommand : public undo::Command
{
public:
    SetTimelineBookmarksCommand(project::Project *project, std::vector<TimelineBookmark> bookmarks);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    std::vector<TimelineBookmark> m_new;
    std::vector<TimelineBookmark> m_old;
};

class SetTimelineViewSettingsCommand : public undo::Command
{
public:
    SetTimelineViewSettingsCommand(project::Project *project, TimelineViewSettings settings);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    TimelineViewSettings m_new;
    // Holds the defaults of a new project until redo runs, so an undo before that would write
    // those defaults.
    TimelineViewSettings m_old;
};

// Replaces the list of saved presets only; the settings the view is using now belong to
// SetTimelineViewSettingsCommand.
class SetTimelineViewPresetsCommand : public undo::Command
{
public:
    SetTimelineViewPresetsCommand(project::Project *project, std::vector<TimelineViewPreset> presets);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    std::vector<TimelineViewPreset> m_new;
    std::vector<TimelineViewPreset> m_old;
};

class SetContinuityRulesCommand : public undo::Command
{
public:
    SetContinuityRulesCommand(project::Project *project, std::vector<ContinuityRule> rules);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    std::vector<ContinuityRule> m_new;
    std::vector<ContinuityRule> m_old;
};

} // namespace iw::core::timeline
