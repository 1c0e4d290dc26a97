/*
 * Makes edits to the project's timeline data undoable by swapping whole values. Each command gets
 * the finished new value at construction and leaves the project alone until redo, which first
 * saves the present value and then writes the new one; undo writes the saved one back. So redo has
 * to run before undo, as it does when the undo stack pushes a command. The six classes differ only
 * in the value they carry, the project accessors they call and their menu label.
 */
#include "core/timeline/timelinerecordcommands.h"

#include "core/project/project.h"

namespace iw::core::timeline {

SetTimelineErasCommand::SetTimelineErasCommand(project::Project *project, std::vector<TimelineEra> eras)
    : m_project(project), m_new(std::move(eras))
{ }

void SetTimelineErasCommand::redo()
{
    // The read has to come before the write: the other way round, m_old would hold the new eras
    // and undo would change nothing.
    m_old = m_project->timelineEras();
    m_project->setTimelineEras(m_new);
}

void SetTimelineErasCommand::undo()
{
    m_project->setTimelineEras(m_old);
}

QString SetTimelineErasCommand::text() const
{
    return QStringLiteral("Set timeline eras");
}

SetTimelineMarkersCommand::SetTimelineMarkersCommand(project::Project *project, std::vector<TimelineMarker> markers)
    : m_project(project), m_new(std::move(markers))
{ }

void SetTimelineMarkersCommand::redo()
{
    m_old = m_project->timelineMarkers();
    // m_new is passed without a move, so it is still there when the step is redone after an undo.
    m_project->setTimelineMarkers(m_new);
}

void SetTimelineMarkersCommand::undo()
{
    m_project->setTimelineMarkers(m_old);
}

QString SetTimelineMarkersCommand::text() const
{
    return QStringLiteral("Set timeline markers");
}

SetTimelineBookmarksCommand::SetTimelineBookmarksCommand(
    project::Project *project, std::vector<TimelineBookmark> bookmarks)
    : m_project(project), m_new(std::move(bookmarks))
{ }

void SetTimelineBookmarksCommand::redo()
{
    m_old = m_project->timelineBookmarks();
    m_project->setTimelineBookmarks(m_new);
}

void SetTimelineBookmarksCommand::undo()
{
    m_project->setTimelineBookmarks(m_old);
}

QString SetTimelineBookmarksCommand::text() const
{
    return QStringLiteral("Set timeline bookmarks");
}

SetTimelineViewSettingsCommand::SetTimelineViewSettingsCommand(project::Project *project, TimelineViewSettings settings)
    : m_project(project), m_new(std::move(settings))
{ }

void SetTimelineViewSettingsCommand::redo()
{
    // All settings are saved together, lane and series arrangements included, so undoing a change
    // of row height also writes the rest back as it stood at redo.
    m_old = m_project->timelineViewSettings();
    m_project->setTimelineViewSettings(m_new);
}

void SetTimelineViewSettingsCommand::undo()
{
    m_project->setTimelineViewSettings(m_old);
}

QString SetTimelineViewSettingsCommand::text() const
{
    return QStringLiteral("Change timeline view");
}

SetTimelineViewPresetsCommand::SetTimelineViewPresetsCommand(
    project::Project *project, std::vector<TimelineViewPreset> presets)
    : m_project(project), m_new(std::move(presets))
{ }

void SetTimelineViewPresetsCommand::redo()
{
    m_old = m_project->timelineViewPresets();
    m_project->setTimelineViewPresets(m_new);
}

void SetTimelineViewPresetsCommand::undo()
{
    m_project->setTimelineViewPresets(m_old);
}

QString SetTimelineViewPresetsCommand::text() const
{
    return QStringLiteral("Update timeline view presets");
}

SetContinuityRulesCommand::SetContinuityRulesCommand(project::Project *project, std::vector<ContinuityRule> rules)
    : m_project(project), m_new(std::move(rules))
{ }

void SetContinuityRulesCommand::redo()
{
    m_old = m_project->continuityRules();
    m_project->setContinuityRules(m_new);
}

void SetContinuityRulesCommand::undo()
{
    m_project->setContinuityRules(m_old);
}

QString SetContinuityRulesCommand::text() const
{
    return QStringLiteral("Set continuity rules");
}

} // namespace iw::core::timeline
