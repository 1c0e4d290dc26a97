#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

namespace iw::core::project {
class Project;
}
namespace iw::core::timeline {
class Timeline;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::index {
class ProjectIndex;
}

// Which timeline a new event goes on when the writer (or a tool) names one
// by title, or names none. Main thread only.
namespace iw::app::timeline {

// What the title finds among the project's timelines. Only usable timelines
// (not excluded from AI, as the timeline readouts list them) are chosen.
struct NewEventTimeline
{
    // The one usable timeline of the title or, without a title, the first
    // usable timeline in readout order; null when there is none. It may be
    // locked: the caller decides whether an event may be added to it.
    const core::timeline::Timeline *timeline = nullptr;
    // How many usable timelines bear the title; more than one cannot be
    // told apart, and timeline is then null.
    int titled = 0;
    // Whether only timelines excluded from AI bear the title.
    bool onlyHidden = false;
};

// The timelines of the title (trimmed, ignoring case) in the index's
// project; the first usable timeline when the title is empty.
NewEventTimeline findTimelineForNewEvent(index::ProjectIndex &index, const QString &title);

// Pushes a new timeline for the event, titled as named or "Timeline" when no
// title was given, and returns its id.
core::foundation::ContentId addTimelineForNewEvent(
    core::project::Project &project, core::undo::UndoStack &stack, const QString &title);

} // namespace iw::app::timeline
