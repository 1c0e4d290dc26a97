#pragma once

#include "core/foundation/result.h"

#include <QtCore/QString>

#include <chrono>

namespace iw::app::filestore {

// The lock every Inkwarden program (the desktop, each MCP server) holds while
// it compares a project on disk with what it loaded and writes its changes,
// and while it reloads, so that no other Inkwarden program writes between the
// look and the write, and no reload reads half of another's save. It is an
// advisory lock (flock) on a hidden file: "<folder>/.inkwarden-lock" for a
// project folder, ".<file name>.inkwarden-lock" beside a single-file project.
// Hidden files are never part of a project's data, its archive or its
// backups, and the file is left in place (removing it would let two holders
// lock two different files).
//
// The system releases the lock when its holder's descriptor closes, a killed
// process included, so a lock is never left stale; a holder that hangs is
// waited for at most the patience given. Programs that are not Inkwarden take
// no lock: a save guards their writes with checked replacements instead
// (replaceFileIfUnchanged). Two ProjectLock objects conflict even within one
// process; a holder that needs the lock again must reuse its object.
class ProjectLock
{
public:
    // Holds nothing.
    ProjectLock() = default;
    ~ProjectLock();
    ProjectLock(ProjectLock &&other) noexcept;
    ProjectLock &operator=(ProjectLock &&other) noexcept;
    ProjectLock(const ProjectLock &) = delete;
    ProjectLock &operator=(const ProjectLock &) = delete;

    // The lock file of a project folder, or of a single-file project.
    static QString lockPathFor(const QString &projectPath, bool singleFile);

    // Takes the lock, waiting up to patience while another holds it. Fails
    // with ErrorCode::io and "Another Inkwarden program (the desktop or an
    // MCP server) is busy saving this project. Try again in a moment."
    // when the wait runs out. Where the lock file cannot be made (a
    // read-only folder, in which nothing of this project can be saved
    // either), succeeds without holding anything.
    static core::foundation::Result<ProjectLock> acquire(const QString &lockPath, std::chrono::milliseconds patience);

    bool isHeld() const { return m_fd >= 0; }
    void release();

private:
    explicit ProjectLock(int fd) : m_fd(fd) { }

    int m_fd = -1;
};

} // namespace iw::app::filestore
