#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::app::timeline {

using core::foundation::ContentId;

struct ManuscriptTimelineEvent
{
    QString title; // the document's title
    qint64 startMinute = 0; // the document's scene date
    std::vector<ContentId> participants; // mentioned entities, ascending, each once

    friend bool operator==(const ManuscriptTimelineEvent &, const ManuscriptTimelineEvent &) = default;
};

struct ManuscriptTimeline
{
    QString title;
    std::vector<ManuscriptTimelineEvent> events; // ascending by start

    friend bool operator==(const ManuscriptTimeline &, const ManuscriptTimeline &) = default;
};

// Plans a timeline titled "Manuscript" with one event per document of the
// project that has a scene date, its participants being the entities the
// document mentions. Mounted libraries are not read. Only plans: the caller
// creates the objects.
ManuscriptTimeline buildManuscriptTimeline(const core::project::Project &project);

} // namespace iw::app::timeline
