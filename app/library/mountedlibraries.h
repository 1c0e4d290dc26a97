#pragma once

#include "app/persistence/projectfolder.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/project/projectrecords.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>
#include <set>
#include <vector>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::project {
class Project;
}

namespace iw::app::library {

using core::foundation::ContentId;

// One loaded library: another project mounted into the open one.
struct MountedLibrary
{
    std::unique_ptr<core::project::Project> project;
    QString name;
    QString mountPath; // as written in the mount list
    QString folder; // where it was loaded from and is saved to
    bool writable = false;
    // The data files as they were read, relative path to bytes. A save writes
    // the library back only when its content differs from this, and removes
    // only files that were loaded from it: a received project must not be able
    // to make every save rewrite or prune another folder on the writer's disk.
    QMap<QString, QByteArray> loadedFiles;
    // The object and category files that were in the folder when it loaded
    // and that the load took in.
    std::set<QString> loadedPaths;
    // What the load skipped; a save never removes or rewrites those files.
    persistence::LoadReport loadReport;

    // Whether the project in memory differs from what was loaded or last
    // saved (only a writable library is ever written back).
    bool hasUnsavedChanges() const;
};

// Writes a writable library back when it has unsaved changes, pruning only
// files it loaded; a read-only or unchanged one is left alone. Fails with
// saveProject's message.
core::foundation::Result<void> saveLibrary(MountedLibrary &library);

// The libraries of the open project. Mounting is one level deep; the host
// shadows its libraries and an earlier library shadows a later one. Undo steps
// hold plain pointers into library projects, so a library project is never
// destroyed while steps may still point into it: remount() keeps the project
// of every unchanged mount and retires the dropped ones; only mount() (for a
// fresh or reloaded project, whose undo history is empty) and destruction free
// them.
class MountedLibraries
{
public:
    MountedLibraries();
    ~MountedLibraries();
    MountedLibraries(MountedLibraries &&) noexcept;
    MountedLibraries &operator=(MountedLibraries &&) noexcept;

    // Rebuilds both lists from the host's mount list; relative mount paths
    // resolve against the host folder. A mount that cannot load is listed as
    // unavailable, never an error of the host. Every library loaded before is
    // destroyed, the retired ones too: call it only when no undo step points
    // into them.
    void mount(const core::project::Project &host, const QString &hostFolder);

    // Follows a changed mount list without losing anything: a library whose
    // mount is still listed (same folder and writable flag) is kept as it is,
    // with its unsaved edits; a dropped writable library with unsaved edits is
    // saved first, and when that fails nothing changes and the save's message
    // is returned. Dropped library projects are retired, not destroyed, so
    // undo steps that point into them stay valid.
    core::foundation::Result<void> remount(const core::project::Project &host, const QString &hostFolder);

    const std::vector<MountedLibrary> &libraries() const { return m_libraries; }
    std::vector<MountedLibrary> &libraries() { return m_libraries; }
    const std::vector<core::project::LibraryMount> &unavailable() const { return m_unavailable; }

    core::content::ContentObject *findObject(const core::project::Project &host, ContentId id) const;
    std::vector<ContentId> allObjects(const core::project::Project &host) const;
    bool isEditable(const core::project::Project &host, ContentId id) const;
    const core::project::Project *owningProject(const core::project::Project &host, ContentId id) const;

private:
    std::vector<MountedLibrary> m_libraries;
    std::vector<core::project::LibraryMount> m_unavailable;
    // Projects of dropped libraries that undo steps may still point into.
    std::vector<std::unique_ptr<core::project::Project>> m_retired;
};

} // namespace iw::app::library
