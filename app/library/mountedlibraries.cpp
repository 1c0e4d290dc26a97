/*
 * Loads the library folders a host project mounts, each as a project of its own, writes their
 * edits back and answers id lookups across host and libraries. mount() starts afresh, while
 * remount() carries loaded libraries over and saves the ones it drops. Whether a library needs
 * saving is decided by comparing the files its project would produce now with those recorded at
 * load or at the last save. Lookups ask the host first and then the libraries in mount order, so
 * the first holder of an id wins.
 */
#include "app/library/mountedlibraries.h"

#include "app/persistence/projectfolder.h"
#include "app/persistence/savejournal.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <optional>

namespace iw::app::library {

MountedLibraries::MountedLibraries() = default;
MountedLibraries::~MountedLibraries()
{
    // Runs before the members go, so the revision has moved on by the time the libraries' objects
    // are destroyed.
    core::content::ContentObject::advanceRevision();
}
MountedLibraries::MountedLibraries(MountedLibraries &&) noexcept = default;
MountedLibraries &MountedLibraries::operator=(MountedLibraries &&other) noexcept
{
    // The libraries held until now are let go without being saved.
    m_libraries = std::move(other.m_libraries);
    m_unavailable = std::move(other.m_unavailable);
    m_retired = std::move(other.m_retired);
    // Caches built over the libraries' objects must see that the set changed.
    core::content::ContentObject::advanceRevision();
    return *this;
}

namespace {

// The joined path is not cleaned: "../shared" under "/work/novel" stays "/work/novel/../shared".
// remount() compares this text, so another spelling of the same folder counts as a different
// library.
QString resolvedFolder(const core::project::LibraryMount &mount, const QString &hostFolder)
{
    return QDir::isAbsolutePath(mount.path) ? mount.path : QDir(hostFolder).filePath(mount.path);
}

// Loads one mount; no value when it is unavailable.
std::optional<MountedLibrary> loadLibrary(const core::project::LibraryMount &mount, const QString &hostFolder)
{
    const QString folder = resolvedFolder(mount, hostFolder);
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("project.json"))).isFile())
        return std::nullopt;
    // A library's save cut short is finished before it is read, as a
    // project's is; one that cannot be finished leaves it unavailable.
    if (!persistence::finishInterruptedSaveLocked(folder, std::chrono::seconds(20)).ok())
        return std::nullopt;
    MountedLibrary library;
    auto loaded = persistence::loadProject(folder, &library.loadReport);
    // A library with an object file that cannot be used stays unavailable
    // as a whole, as one that does not load.
    const auto &skipped = library.loadReport.skipped;
    if (!loaded.ok() || std::any_of(skipped.begin(), skipped.end(), [](const auto &file) {
            return persistence::isObjectFilePath(file.first);
        }))
        return std::nullopt;
    library.project = std::move(loaded).value();
    library.name = mount.name;
    library.mountPath = mount.path;
    library.folder = folder;
    library.writable = mount.writable;
    // The baseline is what the loaded project would write, not the bytes on disk, so a file merely
    // formatted differently does not count as an edit.
    library.loadedFiles = persistence::projectFiles(*library.project);
    // Collects the paths a later save is given as prunable. A file the load skipped is kept out of
    // them.
    for (const QString &sub : { QStringLiteral("objects"), QStringLiteral("taxonomy") }) {
        const QStringList names = QDir(QDir(folder).filePath(sub)).entryList({ QStringLiteral("*.json") }, QDir::Files);
        for (const QString &name : names) {
            const QString relative = sub + u'/' + name;
            if (library.loadReport.skipped.count(relative) == 0)
                library.loadedPaths.insert(relative);
        }
    }
    return library;
}

} // namespace

bool MountedLibrary::hasUnsavedChanges() const
{
    // Builds the project's whole file set on each call; an edit that was since undone compares
    // equal again.
    return persistence::projectFiles(*project) != loadedFiles;
}

core::foundation::Result<void> saveLibrary(MountedLibrary &library)
{
    // A read-only library reports success with nothing written, even when its project was changed
    // in memory.
    if (!library.writable)
        return {};
    QMap<QString, QByteArray> files = persistence::projectFiles(*library.project);
    if (files == library.loadedFiles)
        return {};
    persistence::SaveOptions options;
    options.prunable = &library.loadedPaths;
    options.loadReport = &library.loadReport;
    // On failure loadedFiles keeps its old content, so the next call still sees a difference and
    // tries again.
    if (auto saved = persistence::saveProject(*library.project, library.folder, options); !saved.ok())
        return saved;
    library.loadedFiles = std::move(files);
    // Paths are only added, so the file of an object deleted since the load stays in the prunable
    // set.
    for (auto it = library.loadedFiles.cbegin(); it != library.loadedFiles.cend(); ++it)
        library.loadedPaths.insert(it.key());
    return {};
}

// Discards the loaded libraries without saving them and frees the retired projects too, so object
// pointers taken from either must not be used afterwards.
void MountedLibraries::mount(const core::project::Project &host, const QString &hostFolder)
{
    core::content::ContentObject::advanceRevision();
    m_libraries.clear();
    m_unavailable.clear();
    m_retired.clear();
    for (const core::project::LibraryMount &mount : host.libraryMounts()) {
        std::optional<MountedLibrary> library = loadLibrary(mount, hostFolder);
        if (library)
            m_libraries.push_back(std::move(*library));
        else
            m_unavailable.push_back(mount);
    }
}

core::foundation::Result<void> MountedLibraries::remount(const core::project::Project &host, const QString &hostFolder)
{
    core::content::ContentObject::advanceRevision();
    // Pair each listed mount with the first unclaimed library of the same
    // folder and flag; the same folder may be mounted twice.
    const std::vector<core::project::LibraryMount> &mounts = host.libraryMounts();
    // Index of the library each mount keeps, or -1 to load it. With mounts A, B, A and only A
    // loaded, this becomes 0, -1, -1: the second A gets its own load.
    std::vector<int> keptFor(mounts.size(), -1);
    std::vector<bool> claimed(m_libraries.size(), false);
    for (size_t m = 0; m < mounts.size(); ++m) {
        const QString folder = resolvedFolder(mounts[m], hostFolder);
        for (size_t l = 0; l < m_libraries.size(); ++l) {
            // A changed writable flag prevents a match, so that library is saved under its old
            // flag and loaded again.
            if (!claimed[l] && m_libraries[l].folder == folder && m_libraries[l].writable == mounts[m].writable) {
                claimed[l] = true;
                keptFor[m] = static_cast<int>(l);
                break;
            }
        }
    }
    // A dropped library's edits reach its folder before it goes.
    for (size_t l = 0; l < m_libraries.size(); ++l) {
        // All saves come before any load or move: a failure returns with the set of libraries
        // intact, and a folder loaded again below is read with its edits.
        if (!claimed[l]) {
            if (auto saved = saveLibrary(m_libraries[l]); !saved.ok())
                return saved;
        }
    }

    std::vector<MountedLibrary> libraries;
    std::vector<core::project::LibraryMount> unavailable;
    for (size_t m = 0; m < mounts.size(); ++m) {
        if (keptFor[m] >= 0) {
            MountedLibrary &kept = m_libraries[static_cast<size_t>(keptFor[m])];
            // The same folder may now be listed under another name or path spelling; the loaded
            // project and its unsaved edits carry over.
            kept.name = mounts[m].name;
            kept.mountPath = mounts[m].path;
            libraries.push_back(std::move(kept));
        } else if (std::optional<MountedLibrary> library = loadLibrary(mounts[m], hostFolder)) {
            libraries.push_back(std::move(*library));
        } else {
            unavailable.push_back(mounts[m]);
        }
    }
    for (size_t l = 0; l < m_libraries.size(); ++l) {
        // Dropped projects are held rather than destroyed, so pointers to their objects stay valid
        // until the next mount(), assignment or destruction.
        if (!claimed[l])
            m_retired.push_back(std::move(m_libraries[l].project));
    }
    m_libraries = std::move(libraries);
    m_unavailable = std::move(unavailable);
    return {};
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
    // The set merges an id held by several projects into one; the result is in id order, not mount
    // order.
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
        // The first library holding the id decides, as in findObject(): a read-only one listed
        // before a writable one gives false.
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
