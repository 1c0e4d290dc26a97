#pragma once

#include "app/index/journalmarks.h"
#include "core/foundation/id.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <map>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::timeline {
class Timeline;
class TimelineEvent;
} // namespace iw::core::timeline
namespace iw::app::library {
class MountedLibraries;
}

namespace iw::app::index {

// The timelines and events of the open project as the timeline readouts
// list them (ProjectIndex::timelines hands it out, up to date with the
// project: between changes an answer costs no walk, and after one only the
// objects changed are looked at; a fresh pass when the journal no longer
// reaches back).
// AI-excluded timelines and events are left out; an event whose timeline is
// excluded or gone is kept under that timeline's id (readouts never ask for
// it).
struct TimelineIndex
{
    // The usable timelines in readout order: sortIndex, then title (code
    // units), then id.
    std::vector<const core::timeline::Timeline *> timelines;
    // The usable events of each timeline, in readout order: start minute,
    // then title (code units), then id. Timelines without usable events have
    // no entry.
    std::map<core::foundation::ContentId, std::vector<const core::timeline::TimelineEvent *>> eventsByTimeline;

    // The events of one timeline; empty when it has none.
    const std::vector<const core::timeline::TimelineEvent *> &eventsOn(core::foundation::ContentId timeline) const;

    // What readouts print of an event after its dates (title, participants,
    // location, description), kept once written. Such a text reads the event
    // and the objects its participants and location name (in the project or
    // a mounted library); the dates are not kept, as the calendar is not an
    // object. Null when none is kept for the event.
    const QString *keptLineTail(const core::timeline::TimelineEvent &event) const;
    void keepLineTail(const core::timeline::TimelineEvent &event, const QString &tail);
    // Drops the kept texts that may read a library object changed since the
    // last look, or every text when the mounted libraries differ. Call it
    // with the project's mounted libraries before reading kept texts.
    void followLibraries(const library::MountedLibraries &libraries);

    // Drops the kept text of an event that is no longer indexed as it was
    // (its pointer may dangle: it is not dereferenced), and every kept text
    // when one of `changed` is an object such texts read.
    void forgetLineTail(const core::timeline::TimelineEvent *event);
    void forgetLineTailsReading(const std::vector<core::foundation::ContentId> &changed);
    void forgetLineTails();

private:
    QHash<const core::timeline::TimelineEvent *, QString> m_lineTails;
    // The ids of the participants and locations the kept texts name.
    QSet<core::foundation::ContentId> m_tailReferences;
    JournalMarks m_libraryMarks; // where the mounted libraries stood at the last look
};

} // namespace iw::app::index
