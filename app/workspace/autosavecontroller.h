#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>

namespace iw::app::workspace {

class Workspace;

// Saves the workspace on a timer while it has unsaved changes and a save
// location. GUI thread only: the save runs inside the timer's slot, so an
// autosave never overlaps a user's save or a command. The owner destroys the
// controller before or with the workspace.
class AutosaveController : public QObject
{
    Q_OBJECT

public:
    explicit AutosaveController(Workspace *workspace, QObject *parent = nullptr);

    void setInterval(int milliseconds);
    int interval() const { return m_timer.interval(); }
    bool isActive() const { return m_timer.isActive(); }

Q_SIGNALS:
    // Always emitted first, so the owner can commit pending editor text.
    void aboutToSave();
    void saved();
    void saveFailed(const QString &message);

public Q_SLOTS:
    void start();
    void stop();
    void saveNow();

private:
    Workspace *m_workspace;
    QTimer m_timer;
};

} // namespace iw::app::workspace
