#include "app/workspace/autosavecontroller.h"

#include "app/workspace/workspace.h"

namespace iw::app::workspace {

AutosaveController::AutosaveController(Workspace *workspace, QObject *parent) : QObject(parent), m_workspace(workspace)
{
    m_timer.setInterval(30000);
    connect(&m_timer, &QTimer::timeout, this, &AutosaveController::saveNow);
}

void AutosaveController::setInterval(int milliseconds)
{
    m_timer.setInterval(milliseconds);
}

void AutosaveController::start()
{
    m_timer.start();
}

void AutosaveController::stop()
{
    m_timer.stop();
}

void AutosaveController::saveNow()
{
    Q_EMIT aboutToSave();
    if (!m_workspace->isModified() || !m_workspace->hasSaveLocation())
        return;
    const auto result = m_workspace->save();
    if (result.ok())
        Q_EMIT saved();
    else
        Q_EMIT saveFailed(result.message());
}

} // namespace iw::app::workspace
