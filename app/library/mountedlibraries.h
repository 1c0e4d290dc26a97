#pragma once

#include "core/foundation/id.h"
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
    // The object and category files that were in the folder when it loaded.
    std::set<QString> loadedPaths;
};

// The libraries of the open project. Mounting is one level deep; the host
// shadows its libraries and an earlier library shadows a later one. Pointers
// into a library stay valid only until the next mount().
class MountedLibraries
{
public:
    MountedLibraries();
    ~MountedLibraries();
    MountedLibraries(MountedLibraries &&) noexcept;
    MountedLibraries &operator=(MountedLibraries &&) noexcept;

    // Rebuilds both lists from the host's mount list; relative mount paths
    // resolve against the host folder. A mount that cannot load is listed as
    // unavailable, never an error of the host.
    void mount(const core::project::Project &host, const QString &hostFolder);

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
};

} // namespace iw::app::library
