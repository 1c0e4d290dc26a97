#include "core/timeline/timelinecommands.h"

#include "core/timeline/timeline.h"

namespace iw::core::timeline {

SetTimelineEventCommand::SetTimelineEventCommand(TimelineEvent *event, TimelineEventFields fields)
    : PropertyCommand(
        event, std::move(fields), [](const TimelineEvent &e) { return TimelineEventFields::of(e); },
        [](TimelineEvent &e, TimelineEventFields v) { TimelineEventFields::applyTo(e, v); },
        QStringLiteral("Edit timeline event"))
{ }

SetTimelineTitleCommand::SetTimelineTitleCommand(Timeline *timeline, QString title)
    : PropertyCommand(
        timeline, std::move(title), [](const Timeline &o) { return o.title(); },
        [](Timeline &o, QString v) { o.setTitle(std::move(v)); }, QStringLiteral("Rename timeline"))
{ }

} // namespace iw::core::timeline
