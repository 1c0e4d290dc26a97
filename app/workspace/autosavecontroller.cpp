#include "app/workspace/autosavecontroller.h"

#include <utility>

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

AutosaveController::~AutosaveController()
{
    // The result of a save still running has no one left to hear it; the
    // workspace still takes in what it wrote.
    if (m_running)
        static_cast<void>(m_workspace->finishSave());
}

void AutosaveController::saveNow()
{
    collect();
    // Another caller's save still runs on the worker: this one waits for the
    // next round rather than settle that save and take its result.
    if (m_workspace->isSaving())
        return;
    Q_EMIT aboutToSave();
    if (!m_workspace->isModified() || !m_workspace->hasSaveLocation())
        return;
    const auto result = m_workspace->startSave(
        [this] { QMetaObject::invokeMethod(this, &AutosaveController::collect, Qt::QueuedConnection); });
    if (result) {
        finish(*result);
        return;
    }
    m_running = true;
}

void AutosaveController::collect()
{
    // A result the workspace holds now may be another caller's save, started
    // after this controller's was settled by it.
    if (!std::exchange(m_running, false))
        return;
    if (const auto result = m_workspace->finishSave())
        finish(*result);
}

void AutosaveController::finish(const core::foundation::Result<void> &result)
{
    core::foundation::Result<void> outcome = result;
    if (!result.ok() && result.code() == core::foundation::ErrorCode::conflict) {
        const Workspace::MergingSave merging = m_workspace->saveMerging();
        if (merging.merged.adoption == Workspace::ReloadAdoption::objects
            || merging.merged.adoption == Workspace::ReloadAdoption::replaced || !merging.takeInFailure.isEmpty())
            Q_EMIT externalChangesMerged(merging);
        outcome = merging.saved;
    }
    if (outcome.ok())
        Q_EMIT saved();
    else
        Q_EMIT saveFailed(outcome.message());
}

} // namespace iw::app::workspace
