#pragma once

#include <functional>

class QObject;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::timeline {

class TimelinePanel;

// Turns the panel's edit signals (move, move of a selection, resize,
// reorder, collapse, create) into one undo step each on the workspace that
// workspace() names at the time of the signal, then refreshes the panel.
// A null workspace drops the edit. The connections live as long as both the
// panel and the context object. GUI thread only.
void connectTimelineEdits(
    TimelinePanel *panel, QObject *context, std::function<app::workspace::Workspace *()> workspace);

} // namespace iw::desktop::timeline
