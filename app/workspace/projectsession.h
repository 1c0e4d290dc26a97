#pragma once

#include <QtCore/QObject>

#include <memory>

namespace iw::app::workspace {

class Workspace;

// The one owner of the open project of a window: it holds the Workspace and
// tells its end. Whoever keeps a pointer into the project outside the views
// the window rebinds (a modeless dialog, a run that will apply its result)
// lets go at aboutToClose; at that moment the workspace, its project and its
// events are all still there and still connected, whichever way the project
// goes (another opened, a new or sample project, the window closing).
//
// Order of a replacement: aboutToClose(old), the new workspace becomes the
// session's, closed(), replaced(new); the old workspace is handed back to the
// caller, who ends it (possibly on another thread, once nothing reaches it).
// Order of a close: aboutToClose, the workspace is destroyed, closed().
// A listener must not replace or close the session from its slot. GUI thread
// only.
class ProjectSession : public QObject
{
    Q_OBJECT

public:
    // Takes the first workspace, which must not be null.
    explicit ProjectSession(std::unique_ptr<Workspace> workspace, QObject *parent = nullptr);
    // Closes the session if it is still open (the signals are told).
    ~ProjectSession() override;

    ProjectSession(const ProjectSession &) = delete;
    ProjectSession &operator=(const ProjectSession &) = delete;

    // The open workspace; null only after close().
    Workspace *workspace() const { return m_workspace.get(); }

    // Puts `next` (not null) in place of the open workspace and hands the
    // old one back (null after close()).
    std::unique_ptr<Workspace> replace(std::unique_ptr<Workspace> next);
    // Ends the open project: it is destroyed here. Nothing happens when it
    // is closed already.
    void close();

Q_SIGNALS:
    // The open project is about to go: drop every pointer into it.
    void aboutToClose(iw::app::workspace::Workspace *closing);
    // The project told by aboutToClose is no longer the session's.
    void closed();
    // `opened` is the session's workspace now.
    void replaced(iw::app::workspace::Workspace *opened);

private:
    std::unique_ptr<Workspace> m_workspace;
    // Set while the signals of a replacement or close are told: a second
    // one from a listener would end a workspace the first still tells of.
    bool m_ending = false;
};

} // namespace iw::app::workspace
