#pragma once

#include "app/workspace/workspace.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>

namespace iw::app::workspace {

// Saves the workspace on a timer while it has unsaved changes and a save
// location. GUI thread only: the save is planned inside the timer's slot (the
// changed objects serialised there, so it never overlaps a command) and its
// disk work runs on the workspace's worker thread; its result is reported
// from the event loop once the worker is done, or by the next saveNow, which
// first waits for it. A save that meets another program's save takes it in
// and saves (Workspace::saveMerging) on this thread. The owner destroys the
// controller before or with the workspace; the destructor waits for a
// running save.
class AutosaveController : public QObject
{
    Q_OBJECT

public:
    explicit AutosaveController(Workspace *workspace, QObject *parent = nullptr);
    ~AutosaveController() override;

    void setInterval(int milliseconds);
    int interval() const { return m_timer.interval(); }
    bool isActive() const { return m_timer.isActive(); }
    Workspace *workspace() const { return m_workspace; }
    // Waits for the save this controller started, if it still runs, and
    // reports it: for an owner about to save on its own, whose result must
    // not be taken for this one's (the workspace keeps one result at a time).
    void settle() { collect(); }

Q_SIGNALS:
    // Always emitted first, so the owner can commit pending editor text.
    void aboutToSave();
    // Another program's save was merged to make this one: the project in
    // memory changed as merging.merged says, or the merge reached the disk
    // but could not be taken in (merging.takeInFailure), for the owner to
    // follow; merging.keptBoth lists where both sides were kept. Before
    // saved() or saveFailed().
    void externalChangesMerged(const iw::app::workspace::Workspace::MergingSave &merging);
    void saved();
    void saveFailed(const QString &message);

public Q_SLOTS:
    void start();
    void stop();
    void saveNow();

private:
    // Reports the result of a save the workspace finished on its worker.
    void collect();
    // Reports a save's result; one refused because another program saved
    // first is made again, taking that save in.
    void finish(const core::foundation::Result<void> &result);

    Workspace *m_workspace;
    QTimer m_timer;
    // A save this controller started on the workspace's worker and has not
    // reported yet: only its result is this controller's to collect.
    bool m_running = false;
};

} // namespace iw::app::workspace
