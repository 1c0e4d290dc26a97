#include "desktop/shell/quickopenindex.h"

#include "app/content/objectsearch.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"

namespace iw::desktop::shell {

QuickOpenIndex::QuickOpenIndex(QObject *parent) : QObject(parent)
{ }

QuickOpenIndex::~QuickOpenIndex()
{
    m_building.dropOrJoin();
}

QuickOpenIndex::Stamp QuickOpenIndex::stampOf(const app::workspace::Workspace *workspace)
{
    Stamp stamp;
    stamp.workspace = workspace;
    if (!workspace)
        return stamp;
    const core::project::Project &project = workspace->project();
    stamp.projects.emplace_back(project.serial(), project.changeJournalPosition());
    for (const app::library::MountedLibrary &library : workspace->libraries().libraries()) {
        if (library.project)
            stamp.projects.emplace_back(library.project->serial(), library.project->changeJournalPosition());
    }
    return stamp;
}

void QuickOpenIndex::prepare(app::workspace::Workspace *workspace)
{
    const Stamp stamp = stampOf(workspace);
    if (m_index && m_indexStamp == stamp)
        return;
    if (m_building.running() && m_buildingStamp == stamp)
        return;
    // An index of another state is of no use any more. A build of one reads
    // only its own copies: it is left to end alone, and what it made is
    // dropped then.
    std::shared_ptr<const app::content::ObjectSearch> old = std::move(m_index);
    m_index.reset();
    m_building = {};
    const std::uint64_t build = ++m_build;
    if (!workspace)
        return;
    m_buildingStamp = stamp;
    auto built = std::make_shared<std::shared_ptr<const app::content::ObjectSearch>>();
    m_building = frame::startOnPool(
        [built, old = std::move(old),
            sources = app::content::ObjectSearch::gather(&workspace->project(), &workspace->libraries())]() mutable {
            // Freeing the old index's strings, a few for every object, is
            // left to the worker rather than the palette that is opening.
            old.reset();
            *built = std::make_shared<const app::content::ObjectSearch>(std::move(sources));
        },
        this,
        [this, built, build, stamp] {
            if (build != m_build || !*built)
                return;
            m_index = std::move(*built);
            m_indexStamp = stamp;
            Q_EMIT ready();
        });
}

std::unique_ptr<app::content::ObjectSearch> QuickOpenIndex::copyFor(const app::workspace::Workspace *workspace) const
{
    if (!m_index || !(m_indexStamp == stampOf(workspace)))
        return nullptr;
    return std::make_unique<app::content::ObjectSearch>(*m_index);
}

} // namespace iw::desktop::shell
