#include "app/mcp/worldmentions.h"

#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <memory>

namespace iw::app::mcp {

namespace {

// The one index kept between calls and what it was built from. Reference
// links of the index follow taxonomy fields, which the change stamp does not
// cover; they are never answered from here: a document's mentions depend on
// its body and on the entities' names and aliases, which are objects.
struct KeptBacklinkIndex
{
    const core::project::Project *project = nullptr;
    const library::MountedLibraries *libraries = nullptr;
    quint64 stamp = 0;
    std::unique_ptr<document::BacklinkIndex> index;
};

const document::BacklinkIndex &keptBacklinkIndex(const workspace::Workspace &workspace)
{
    thread_local KeptBacklinkIndex kept;
    const core::project::Project *project = &workspace.project();
    const library::MountedLibraries *libraries = &workspace.libraries();
    // Read before building: a change made while building must not be missed.
    const quint64 stamp = core::content::ContentObject::latestRevision();
    if (!kept.index || kept.project != project || kept.libraries != libraries || kept.stamp != stamp) {
        kept.index.reset();
        kept.index = std::make_unique<document::BacklinkIndex>(*project, libraries);
        kept.project = project;
        kept.libraries = libraries;
        kept.stamp = stamp;
    }
    return *kept.index;
}

} // namespace

std::vector<document::Backlink> documentMentionsOf(
    const workspace::Workspace &workspace, core::foundation::ContentId entity)
{
    std::vector<document::Backlink> mentions = keptBacklinkIndex(workspace).mentionsOf(entity);
    std::erase_if(mentions, [&](const document::Backlink &mention) {
        return !dynamic_cast<const core::document::Document *>(
            workspace.libraries().findObject(workspace.project(), mention.sourceId));
    });
    return mentions;
}

} // namespace iw::app::mcp
