#include "app/mcp/planningjournal.h"

namespace iw::app::mcp {

ProjectJournalMark::CatchUp ProjectJournalMark::catchUp(
    const core::project::Project &project, std::vector<core::foundation::ContentId> &ids)
{
    // Both read before the caller builds: a change made meanwhile lies after
    // them, so the next call sees it.
    const quint64 stamp = core::content::ContentObject::latestRevision();
    const bool sameProject = m_built && m_project == &project && m_serial == project.serial();
    if (sameProject && stamp == m_stamp)
        return CatchUp::upToDate;
    const quint64 position = project.changeJournalPosition();
    const bool followed = sameProject && project.objectsChangedSince(m_position, ids);
    m_project = &project;
    m_serial = project.serial();
    m_stamp = stamp;
    m_position = position;
    m_built = true;
    return followed ? CatchUp::changed : CatchUp::walk;
}

} // namespace iw::app::mcp
