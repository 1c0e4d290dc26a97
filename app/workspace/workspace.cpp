#include "app/workspace/workspace.h"

#include "app/persistence/bundle.h"
#include "app/persistence/projectfolder.h"
#include "core/project/project.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

namespace iw::app::workspace {

using core::foundation::Error;
using core::foundation::Result;
using core::project::Project;

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Copies the assets folder of one project folder into another, so a save to a
// new location keeps the images and media the objects refer to. Files already
// at the destination are left as they are.
void carryAssets(const QString &fromFolder, const QString &toFolder)
{
    if (fromFolder.isEmpty()
        || QDir::cleanPath(QFileInfo(fromFolder).absoluteFilePath())
            == QDir::cleanPath(QFileInfo(toFolder).absoluteFilePath()))
        return;
    const QString assets = QDir(fromFolder).filePath(QStringLiteral("assets"));
    if (!QFileInfo(assets).isDir())
        return;
    const QDir from(fromFolder);
    QDirIterator it(assets, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(toFolder).filePath(from.relativeFilePath(source));
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

} // namespace

Workspace::Workspace() : Workspace(nullptr, QString())
{ }

Workspace::Workspace(std::unique_ptr<Project> project, const QString &folderPath)
    : m_project(project ? std::move(project) : std::make_unique<Project>()), m_folderPath(folderPath)
{
    remountLibraries();
    takeSnapshots();
}

Workspace::~Workspace() = default;

Result<std::unique_ptr<Workspace>> Workspace::open(const QString &path)
{
    if (persistence::isBundlePath(path))
        return open(path, desktopWorkingCopyPaths(path));
    return open(path, WorkingCopyPaths {});
}

Result<std::unique_ptr<Workspace>> Workspace::open(const QString &path, const WorkingCopyPaths &paths)
{
    if (persistence::isBundlePath(path)) {
        Result<WorkingCopy> copy = prepareWorkingCopy(path, paths);
        if (!copy.ok())
            return copy.error();
        auto loaded = persistence::loadProject(copy->folder);
        if (!loaded.ok())
            return loaded.error();
        auto workspace = std::make_unique<Workspace>(std::move(loaded).value(), copy->folder);
        workspace->m_bundleFilePath = QFileInfo(path).absoluteFilePath();
        workspace->m_workingCopyRecovery = copy->recovery;
        workspace->m_recoveryBackupPath = copy->backupPath;
        workspace->recordFileStamp();
        workspace->remountLibraries();
        return workspace;
    }
    auto loaded = persistence::loadProject(path);
    if (!loaded.ok())
        return loaded.error();
    return std::make_unique<Workspace>(std::move(loaded).value(), path);
}

QString Workspace::projectPath() const
{
    return m_bundleFilePath.isEmpty() ? m_folderPath : m_bundleFilePath;
}

QString Workspace::saveConflictMessage()
{
    return QStringLiteral("The project changed on disk since it was opened, so saving now would overwrite those "
                          "changes. Review them first.");
}

Result<void> Workspace::save()
{
    if (!hasSaveLocation())
        return Error(QStringLiteral("This project has no save location yet; use saveAs()."));
    if (hasExternalChanges())
        return Error(saveConflictMessage());
    return saveTo(m_folderPath, m_bundleFilePath);
}

Result<void> Workspace::saveAs(const QString &filePath)
{
    return saveAs(filePath, desktopWorkingCopyPaths(filePath));
}

Result<void> Workspace::saveAs(const QString &filePath, const WorkingCopyPaths &paths)
{
    const QString file = QFileInfo(filePath).absoluteFilePath();
    const QString target = workingFolderFor(paths.workingCopiesRoot, file);
    if (target != m_folderPath && QFileInfo::exists(target) && !QDir(target).removeRecursively())
        return Error(QStringLiteral("Could not prepare the project's working folder: %1").arg(nativePath(target)));
    carryAssets(m_folderPath, target);
    return saveTo(target, file);
}

Result<void> Workspace::saveAsFolder(const QString &folderPath)
{
    carryAssets(m_folderPath, folderPath);
    return saveTo(folderPath, QString());
}

Result<void> Workspace::saveTo(const QString &folderPath, const QString &bundleFilePath)
{
    persistence::SaveOptions options;
    if (folderPath == m_folderPath) {
        options.knownTexts = &m_textSnapshot;
        options.knownStamps = &m_textStamps;
    }
    if (Result<void> saved = persistence::saveProject(*m_project, folderPath, options); !saved.ok())
        return saved;
    if (!bundleFilePath.isEmpty()) {
        if (Result<void> packed = packWorkingCopy(folderPath, bundleFilePath); !packed.ok())
            return packed;
    }
    if (folderPath != m_folderPath) {
        m_textStamps = {};
        m_hashStamps = {};
    }
    m_folderPath = folderPath;
    m_bundleFilePath = bundleFilePath.isEmpty() ? QString() : QFileInfo(bundleFilePath).absoluteFilePath();
    recordFileStamp();
    if (Result<void> libraries = saveLibraries(); !libraries.ok()) {
        // The project's own files were written: the snapshots must describe
        // them, or every later save would report a conflict with itself.
        takeSnapshots();
        return libraries;
    }
    m_undoStack.setClean();
    takeSnapshots();
    return {};
}

Result<void> Workspace::saveLibraries()
{
    for (library::MountedLibrary &library : m_libraries.libraries()) {
        if (!library.writable)
            continue;
        QMap<QString, QByteArray> files = persistence::projectFiles(*library.project);
        if (files == library.loadedFiles)
            continue;
        persistence::SaveOptions options;
        options.prunable = &library.loadedPaths;
        if (Result<void> saved = persistence::saveProject(*library.project, library.folder, options); !saved.ok())
            return saved;
        library.loadedFiles = std::move(files);
        for (auto it = library.loadedFiles.cbegin(); it != library.loadedFiles.cend(); ++it)
            library.loadedPaths.insert(it.key());
    }
    return {};
}

Result<void> Workspace::reloadFromDisk()
{
    if (!hasSaveLocation())
        return Error(QStringLiteral("This project has no save location to reload from."));
    if (isBundled()) {
        const std::optional<QByteArray> bytes = readBundleFile();
        if (!bytes)
            return Error(QStringLiteral("The project file is not readable right now; try again."));
        if (QFileInfo::exists(m_folderPath) && !QDir(m_folderPath).removeRecursively())
            return Error(
                QStringLiteral("Could not refresh the project's working folder: %1").arg(nativePath(m_folderPath)));
        if (Result<void> extracted = persistence::extractProjectBundle(m_bundleFilePath, m_folderPath); !extracted.ok())
            return extracted;
        writeWorkingCopyMarker(m_folderPath, { m_bundleFilePath, persistence::sha256Hex(*bytes) });
    }
    auto loaded = persistence::loadProject(m_folderPath);
    if (!loaded.ok())
        return loaded.error();
    m_undoStack.clear();
    m_project = std::move(loaded).value();
    remountLibraries();
    recordFileStamp();
    takeSnapshots();
    return {};
}

bool Workspace::hasExternalChanges() const
{
    if (!hasSaveLocation())
        return false;
    if (isBundled())
        return bundleFileChanged();
    return refreshTextSnapshot(m_folderPath, m_textSnapshot, m_textStamps, nullptr) != m_textSnapshot;
}

bool Workspace::bundleFileChanged() const
{
    if (!isBundled())
        return false;
    const QFileInfo info(m_bundleFilePath);
    const qint64 size = info.exists() ? info.size() : -1;
    if (size != m_bundleFileSize)
        return true;
    return info.lastModified() != m_bundleFileTime;
}

FileChanges Workspace::changedFiles() const
{
    if (!hasSaveLocation())
        return {};
    if (!isBundled())
        return compareHashSnapshots(
            m_hashSnapshot, refreshHashSnapshot(m_folderPath, m_hashSnapshot, m_hashStamps, nullptr));
    const std::optional<QByteArray> bytes = readBundleFile();
    if (!bytes)
        return {};
    const std::optional<HashSnapshot> hashes = persistence::hashBundleEntries(*bytes);
    if (!hashes)
        return {};
    return compareHashSnapshots(m_hashSnapshot, *hashes);
}

std::vector<FileMergeResult> Workspace::planExternalMerge() const
{
    if (!hasSaveLocation())
        return {};
    TextSnapshot remote;
    if (isBundled()) {
        const std::optional<QByteArray> bytes = readBundleFile();
        if (!bytes)
            return {};
        const std::optional<TextSnapshot> entries = persistence::readBundleEntries(*bytes);
        if (!entries)
            return {};
        remote = *entries;
    } else {
        remote = takeTextSnapshot(m_folderPath);
    }
    QTemporaryDir temporary;
    if (!temporary.isValid() || !persistence::saveProject(*m_project, temporary.path()).ok())
        return {};
    const TextSnapshot local = takeTextSnapshot(temporary.path());
    return planMerge(keepProjectDataPaths(m_textSnapshot), keepProjectDataPaths(local), keepProjectDataPaths(remote));
}

std::optional<QByteArray> Workspace::readBundleFile() const
{
    QFile file(m_bundleFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    const std::optional<TextSnapshot> entries = persistence::readBundleEntries(bytes);
    if (!entries || !entries->contains(QStringLiteral("project.json")))
        return std::nullopt;
    return bytes;
}

void Workspace::recordFileStamp()
{
    if (!isBundled()) {
        m_bundleFileSize = -1;
        m_bundleFileTime = QDateTime();
        return;
    }
    const QFileInfo info(m_bundleFilePath);
    m_bundleFileSize = info.exists() ? info.size() : -1;
    m_bundleFileTime = info.lastModified();
}

void Workspace::remountLibraries()
{
    const QString host = isBundled() ? QFileInfo(m_bundleFilePath).absolutePath() : m_folderPath;
    m_libraries.mount(*m_project, host);
}

void Workspace::takeSnapshots()
{
    if (m_folderPath.isEmpty()) {
        m_textSnapshot.clear();
        m_hashSnapshot.clear();
        m_textStamps = {};
        m_hashStamps = {};
        return;
    }
    // Only files whose stamps moved since the last snapshot are read again.
    StampSnapshot textStamps;
    StampSnapshot hashStamps;
    m_textSnapshot = refreshTextSnapshot(m_folderPath, m_textSnapshot, m_textStamps, &textStamps);
    m_hashSnapshot = refreshHashSnapshot(m_folderPath, m_hashSnapshot, m_hashStamps, &hashStamps);
    m_textStamps = std::move(textStamps);
    m_hashStamps = std::move(hashStamps);
}

} // namespace iw::app::workspace
