#include "app/library/mountedlibraries.h"

#include "app/persistence/projectfolder.h"
#include "core/project/project.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace iw::app::library {

MountedLibraries::MountedLibraries() = default;
MountedLibraries::~MountedLibraries() = default;
MountedLibraries::MountedLibraries(MountedLibraries &&) noexcept = default;
MountedLibraries &MountedLibraries::operator=(MountedLibraries &&) noexcept = default;

void MountedLibraries::mount(const core::project::Project &host, const QString &hostFolder)
{
    m_libraries.clear();
    m_unavailable.clear();
    for (const core::project::LibraryMount &mount : host.libraryMounts()) {
        const QString folder = QDir::isAbsolutePath(mount.path) ? mount.path : QDir(hostFolder).filePath(mount.path);
        if (!QFileInfo(QDir(folder).filePath(QStringLiteral("project.json"))).isFile()) {
            m_unavailable.push_back(mount);
            continue;
        }
        auto loaded = persistence::loadProject(folder);
        if (!loaded.ok()) {
            m_unavailable.push_back(mount);
            continue;
        }
        MountedLibrary library;
        library.project = std::move(loaded).value();
        library.name = mount.name;
        library.mountPath = mount.path;
        library.folder = folder;
        library.writable = mount.writable;
        library.loadedFiles = persistence::projectFiles(*library.project);
        for (const QString &sub : { QStringLiteral("objects"), QStringLiteral("taxonomy") }) {
            const QStringList names
                = QDir(QDir(folder).filePath(sub)).entryList({ QStringLiteral("*.json") }, QDir::Files);
            for (const QString &name : names)
                library.loadedPaths.insert(sub + u'/' + name);
        }
        m_libraries.push_back(std::move(library));
    }
}

core::content::ContentObject *MountedLibraries::findObject(const core::project::Project &host, ContentId id) const
{
    if (auto *object = host.object(id))
        return object;
    for (const MountedLibrary &library : m_libraries) {
        if (auto *object = library.project->object(id))
            return object;
    }
    return nullptr;
}

std::vector<ContentId> MountedLibraries::allObjects(const core::project::Project &host) const
{
    std::set<ContentId> ids;
    for (const auto &entry : host.objects())
        ids.insert(entry.first);
    for (const MountedLibrary &library : m_libraries) {
        for (const auto &entry : library.project->objects())
            ids.insert(entry.first);
    }
    return { ids.begin(), ids.end() };
}

bool MountedLibraries::isEditable(const core::project::Project &host, ContentId id) const
{
    if (host.contains(id))
        return true;
    for (const MountedLibrary &library : m_libraries) {
        if (library.project->contains(id))
            return library.writable;
    }
    return false;
}

const core::project::Project *MountedLibraries::owningProject(const core::project::Project &host, ContentId id) const
{
    if (host.contains(id))
        return &host;
    for (const MountedLibrary &library : m_libraries) {
        if (library.project->contains(id))
            return library.project.get();
    }
    return nullptr;
}

} // namespace iw::app::library
