#include "app/timeline/manuscripttimeline.h"

#include "app/document/backlinkindex.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <map>
#include <set>

namespace iw::app::timeline {

ManuscriptTimeline buildManuscriptTimeline(const core::project::Project &project)
{
    const document::BacklinkIndex backlinks(project, nullptr);
    const std::vector<ContentId> ids = project.objectIds();
    std::map<ContentId, std::set<ContentId>> participantsOfSource;
    for (const ContentId &id : ids) {
        if (!project.objectAs<core::entity::Entity>(id))
            continue;
        for (const auto &backlink : backlinks.mentionsOf(id))
            participantsOfSource[backlink.sourceId].insert(id);
    }

    ManuscriptTimeline plan { QCoreApplication::translate("ManuscriptTimeline", "Manuscript"), {} };
    for (const ContentId &id : ids) {
        const auto *document = project.objectAs<core::document::Document>(id);
        if (!document || !document->sceneInstant())
            continue;
        ManuscriptTimelineEvent event { document->title(), *document->sceneInstant(), {} };
        const auto found = participantsOfSource.find(id);
        if (found != participantsOfSource.end())
            event.participants.assign(found->second.begin(), found->second.end());
        plan.events.push_back(std::move(event));
    }
    std::stable_sort(
        plan.events.begin(), plan.events.end(), [](const ManuscriptTimelineEvent &a, const ManuscriptTimelineEvent &b) {
            return a.startMinute < b.startMinute;
        });
    return plan;
}

} // namespace iw::app::timeline
