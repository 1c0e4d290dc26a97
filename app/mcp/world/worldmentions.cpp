#include "app/mcp/world/worldmentions.h"

#include "app/library/mountedlibraries.h"
#include "app/mcp/framework/journalmarks.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/project/project.h"

#include <QtCore/QSet>

#include <algorithm>
#include <memory>

namespace iw::app::mcp {

namespace {

// The one index kept between calls and what it was built from. Reference
// links of the index follow taxonomy fields, which the journals do not
// cover; they are never answered from here: a document's mentions depend on
// its body and on the entities' names and aliases, which are objects. So a
// change to objects of other kinds keeps the index.
struct KeptBacklinkIndex
{
    const library::MountedLibraries *libraries = nullptr;
    JournalMarks marks;
    // The documents and entities of the project and every library when the
    // index was built.
    QSet<core::foundation::ContentId> sources;
    std::unique_ptr<document::BacklinkIndex> index;
};

bool mentionsMayDependOn(const core::content::ContentObject *object)
{
    return object
        && (object->kind() == core::content::ObjectKind::document
            || object->kind() == core::content::ObjectKind::entity);
}

// Whether any of the ids names a document or entity now or named one when
// the index was built.
bool mentionSourcesChanged(const KeptBacklinkIndex &kept, const std::vector<const core::project::Project *> &projects,
    const std::vector<core::foundation::ContentId> &ids)
{
    return std::any_of(ids.cbegin(), ids.cend(), [&](const core::foundation::ContentId &id) {
        return kept.sources.contains(id)
            || std::any_of(projects.cbegin(), projects.cend(), [&id](const core::project::Project *project) {
                   return project && mentionsMayDependOn(project->object(id));
               });
    });
}

const document::BacklinkIndex &keptBacklinkIndex(const workspace::Workspace &workspace)
{
    thread_local KeptBacklinkIndex kept;
    const library::MountedLibraries *libraries = &workspace.libraries();
    std::vector<const core::project::Project *> projects { &workspace.project() };
    for (const library::MountedLibrary &library : libraries->libraries())
        projects.push_back(library.project.get());
    if (kept.libraries != libraries)
        kept.marks.reset();
    std::vector<core::foundation::ContentId> ids;
    // The marks are read before building: a change made while building must
    // not be missed.
    const JournalMarks::CatchUp catchUp = kept.marks.catchUp(projects, ids);
    if (!kept.index || catchUp == JournalMarks::CatchUp::walk
        || (catchUp == JournalMarks::CatchUp::follow && mentionSourcesChanged(kept, projects, ids))) {
        kept.index.reset();
        kept.sources.clear();
        for (const core::project::Project *project : projects) {
            if (!project)
                continue;
            for (const auto &[id, object] : project->objects()) {
                if (mentionsMayDependOn(object.get()))
                    kept.sources.insert(id);
            }
        }
        kept.index = std::make_unique<document::BacklinkIndex>(workspace.project(), libraries);
        kept.libraries = libraries;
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
