#pragma once

#include "core/timeline/timelineevent.h"
#include "core/undo/propertycommand.h"

namespace iw::core::timeline {

class Timeline;

// Replaces every editable field of an event in one step. Keeps a plain
// pointer to the event, which must outlive the command.
class SetTimelineEventCommand : public undo::PropertyCommand<TimelineEvent, TimelineEventFields>
{
public:
    SetTimelineEventCommand(TimelineEvent *event, TimelineEventFields fields);
};

class SetTimelineTitleCommand : public undo::PropertyCommand<Timeline, QString>
{
public:
    SetTimelineTitleCommand(Timeline *timeline, QString title);
};

} // namespace iw::core::timeline
