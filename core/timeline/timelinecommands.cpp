#include "core/timeline/timelinecommands.h"

#include "core/timeline/timeline.h"

namespace iw::core::timeline {

SetTimelineEventCommand::SetTimelineEventCommand(TimelineEvent *event, TimelineEventFields fields)
    : m_event(event), m_new(std::move(fields))
{ }

void SetTimelineEventCommand::redo()
{
    m_old = TimelineEventFields::of(*m_event);
    TimelineEventFields::applyTo(*m_event, m_new);
}

void SetTimelineEventCommand::undo()
{
    TimelineEventFields::applyTo(*m_event, m_old);
}

QString SetTimelineEventCommand::text() const
{
    return QStringLiteral("Edit timeline event");
}

SetTimelineTitleCommand::SetTimelineTitleCommand(Timeline *timeline, QString title)
    : m_timeline(timeline), m_new(std::move(title))
{ }

void SetTimelineTitleCommand::redo()
{
    m_old = m_timeline->title();
    m_timeline->setTitle(m_new);
}

void SetTimelineTitleCommand::undo()
{
    m_timeline->setTitle(m_old);
}

QString SetTimelineTitleCommand::text() const
{
    return QStringLiteral("Rename timeline");
}

} // namespace iw::core::timeline
