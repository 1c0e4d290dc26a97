/*
 * Keeps one workspace and announces its end by signals, with m_ending marking the span in which a
 * second replace or close is turned away.
 */
#include "app/workspace/projectsession.h"

#include "app/workspace/workspace.h"

#include <QtCore/QtGlobal>

#include <utility>

namespace iw::app::workspace {

ProjectSession::ProjectSession(std::unique_ptr<Workspace> workspace, QObject *parent)
    : QObject(parent), m_workspace(std::move(workspace))
{
    Q_ASSERT(m_workspace);
}

ProjectSession::~ProjectSession()
{
    close();
}

std::unique_ptr<Workspace> ProjectSession::replace(std::unique_ptr<Workspace> next)
{
    Q_ASSERT(next);
    Q_ASSERT(!m_ending);
    // With asserts compiled out, a nested call gets its own next back unchanged, so the caller
    // must not take the returned workspace for the old one.
    if (m_ending)
        return next;
    m_ending = true;
    if (m_workspace)
        Q_EMIT aboutToClose(m_workspace.get());
    std::unique_ptr<Workspace> old = std::exchange(m_workspace, std::move(next));
    if (old)
        Q_EMIT closed();
    m_ending = false;
    Q_EMIT replaced(m_workspace.get());
    return old;
}

void ProjectSession::close()
{
    Q_ASSERT(!m_ending);
    if (!m_workspace || m_ending)
        return;
    m_ending = true;
    Q_EMIT aboutToClose(m_workspace.get());
    m_workspace.reset();
    Q_EMIT closed();
    m_ending = false;
}

} // namespace iw::app::workspace
