#include "app/timeline/neweventtimeline.h"

#include "app/index/projectindex.h"
#include "app/index/timelineindex.h"
#include "app/timeline/timelineoperations.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

namespace iw::app::timeline {

using core::timeline::Timeline;

NewEventTimeline findTimelineForNewEvent(index::ProjectIndex &index, const QString &title)
{
    NewEventTimeline found;
    if (title.trimmed().isEmpty()) {
        const std::vector<const Timeline *> &usable = index.timelines().timelines;
        if (!usable.empty()) {
            found.timeline = usable.front();
            found.titled = 1;
        }
        return found;
    }
    bool hidden = false;
    if (const std::vector<Timeline *> *named
        = index.objectsNamed<Timeline>(index.project(), index::normalisedName(title), &index::nameKey)) {
        for (const Timeline *timeline : *named) {
            if (timeline->isAiExcluded()) {
                hidden = true;
                continue;
            }
            ++found.titled;
            found.timeline = timeline;
        }
    }
    if (found.titled > 1)
        found.timeline = nullptr;
    found.onlyHidden = found.titled == 0 && hidden;
    return found;
}

core::foundation::ContentId addTimelineForNewEvent(
    core::project::Project &project, core::undo::UndoStack &stack, const QString &title)
{
    const QString shown
        = title.trimmed().isEmpty() ? QCoreApplication::translate("NewEventTimeline", "Timeline") : title;
    // A title that is not blank is never refused.
    return addTimeline(project, stack, shown).value();
}

} // namespace iw::app::timeline
