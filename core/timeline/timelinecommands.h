#pragma once

#include "core/timeline/timelineevent.h"
#include "core/undo/command.h"

namespace iw::core::timeline {

class Timeline;

// Replaces every editable field of an event in one step. Keeps a plain
// pointer to the event, which must outlive the command.
class SetTimelineEventCommand : public undo::Command
{
public:
    SetTimelineEventCommand(TimelineEvent *event, TimelineEventFields fields);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    TimelineEvent *m_event;
    TimelineEventFields m_new;
    TimelineEventFields m_old;
};

class SetTimelineTitleCommand : public undo::Command
{
public:
    SetTimelineTitleCommand(Timeline *timeline, QString title);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Timeline *m_timeline;
    QString m_new;
    QString m_old;
};

} // namespace iw::core::timeline
