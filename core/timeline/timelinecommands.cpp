#include "core/timeline/timelinecommands.h"

#include "core/timeline/timeline.h"

#include <QtCore/QCoreApplication>

namespace iw::core::timeline {

SetTimelineEventCommand::SetTimelineEventCommand(TimelineEvent *event, TimelineEventFields fields)
    : PropertyCommand(
        event, std::move(fields), [](const TimelineEvent &e) { return TimelineEventFields::of(e); },
        [](TimelineEvent &e, TimelineEventFields v) { TimelineEventFields::applyTo(e, v); },
        QCoreApplication::translate("SetTimelineEventCommand", "Edit timeline event"))
{ }

SetTimelineTitleCommand::SetTimelineTitleCommand(Timeline *timeline, QString title)
    : PropertyCommand(
        timeline, std::move(title), [](const Timeline &o) { return o.title(); },
        [](Timeline &o, QString v) { o.setTitle(std::move(v)); },
        QCoreApplication::translate("SetTimelineTitleCommand", "Rename timeline"))
{ }

} // namespace iw::core::timeline
