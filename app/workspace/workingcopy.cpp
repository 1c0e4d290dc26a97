#include "app/workspace/workingcopy.h"

#include "app/filestore/savefile.h"
#include "app/persistence/backup.h"
#include "app/persistence/bundle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>

#include <future>

namespace iw::app::workspace {

using core::foundation::Error;
using core::foundation::Result;

namespace {

WorkingCopyPaths pathsUnder(const QString &rootName, const QString &filePath)
{
    // Qt gives a relative data folder when XDG_DATA_HOME or HOME is
    // relative; the working copies must not move with the current folder.
    const QString data
        = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absoluteFilePath();
    WorkingCopyPaths paths;
    paths.workingCopiesRoot = QDir(data).filePath(rootName);
    paths.backupFolder = QDir(data).filePath(QStringLiteral("backups/") + QFileInfo(filePath).completeBaseName());
    paths.backupStamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    return paths;
}

bool fileSystemIgnoresCase()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

bool hasVisibleEntries(const QString &folder)
{
    const QDir dir(folder);
    return dir.exists() && !dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
}

} // namespace

WorkingCopyPaths desktopWorkingCopyPaths(const QString &filePath)
{
    return pathsUnder(QStringLiteral("workingcopies"), filePath);
}

WorkingCopyPaths serverWorkingCopyPaths(const QString &filePath)
{
    return pathsUnder(QStringLiteral("workingcopies-mcp"), filePath);
}

QString workingFolderFor(const QString &workingCopiesRoot, const QString &filePath)
{
    QString key = QDir::cleanPath(QFileInfo(filePath).absoluteFilePath());
    if (fileSystemIgnoresCase())
        key = key.toLower();
    const QString digest = persistence::sha256Hex(key.toUtf8());
    const QString base = sanitizeFileName(QFileInfo(key).completeBaseName());
    return QDir(QFileInfo(workingCopiesRoot).absoluteFilePath()).filePath(base + u'-' + digest.left(12));
}

QString sanitizeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        out.append(c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' ? c : QChar(u'_'));
    out = out.trimmed().left(40).trimmed();
    return out.isEmpty() ? QStringLiteral("project") : out;
}

QString markerPathFor(const QString &workingFolder)
{
    return workingFolder + QStringLiteral(".json");
}

std::optional<WorkingCopyMarker> readWorkingCopyMarker(const QString &workingFolder)
{
    QFile file(markerPathFor(workingFolder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue path = object.value(QStringLiteral("bundlePath"));
    const QJsonValue sha = object.value(QStringLiteral("bundleSha256"));
    if (!path.isString() || !sha.isString() || path.toString().isEmpty() || sha.toString().isEmpty())
        return std::nullopt;
    return WorkingCopyMarker { path.toString(), sha.toString() };
}

Result<void> writeWorkingCopyMarker(const QString &workingFolder, const WorkingCopyMarker &marker)
{
    const QString path = markerPathFor(workingFolder);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Error(QCoreApplication::translate("WorkingCopy", "Could not create the folder for: %1")
                         .arg(QDir::toNativeSeparators(path)));
    QJsonObject object;
    object.insert(QStringLiteral("bundlePath"), marker.bundlePath);
    object.insert(QStringLiteral("bundleSha256"), marker.bundleSha256);
    return saveFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented));
}

Result<void> saveFileAtomically(const QString &path, const QByteArray &bytes)
{
    return filestore::writeFileAtomically(path, bytes);
}

bool bytesEqual(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && a == b;
}

Result<WorkingCopy> prepareWorkingCopy(const QString &filePath, const WorkingCopyPaths &paths)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return Error(QCoreApplication::translate("WorkingCopy", "Could not open the project file: %1")
                         .arg(QDir::toNativeSeparators(filePath)));
    // The stamp of the very file read: a replacement racing the read moves it.
    const filestore::FileStamp readStamp = filestore::fileStamp(file.handle());
    const QByteArray bytes = file.readAll();
    file.close();

    const auto texts = persistence::readBundleEntries(bytes);
    if (!texts || !texts->contains(QStringLiteral("project.json")))
        return Error(QCoreApplication::translate("WorkingCopy", "Not a valid Inkwarden project file: %1")
                         .arg(QDir::toNativeSeparators(filePath)));

    const QString folder = workingFolderFor(paths.workingCopiesRoot, filePath);

    enum class FolderState { nothing, same, different, unusable };
    FolderState state = FolderState::nothing;
    QByteArray packed;
    if (hasVisibleEntries(folder)) {
        Result<QByteArray> built = persistence::buildProjectBundle(folder);
        if (!built.ok())
            state = FolderState::unusable;
        else if (bytesEqual(built.value(), bytes))
            state = FolderState::same;
        else {
            state = FolderState::different;
            packed = std::move(built).value();
        }
    }

    const QString fileDigest = persistence::sha256Hex(bytes);
    const auto marker = readWorkingCopyMarker(folder);
    const bool fileUnchanged = marker && marker->bundleSha256 == fileDigest;

    WorkingCopy copy;
    copy.folder = folder;
    switch (state) {
    case FolderState::nothing:
        copy.recovery = WorkingCopyRecovery::freshCopy;
        break;
    case FolderState::same:
        copy.recovery = WorkingCopyRecovery::reusedCopy;
        break;
    case FolderState::different:
        copy.recovery
            = fileUnchanged ? WorkingCopyRecovery::restoredUnsavedChanges : WorkingCopyRecovery::replacedStaleCopy;
        break;
    case FolderState::unusable:
        copy.recovery = WorkingCopyRecovery::replacedStaleCopy;
        break;
    }

    QString syncedDigest = fileDigest;
    copy.fileStamp = readStamp;
    switch (copy.recovery) {
    case WorkingCopyRecovery::freshCopy:
        if (Result<void> extracted = persistence::extractProjectBundleBytes(bytes, filePath, folder); !extracted.ok())
            return extracted.error();
        break;
    case WorkingCopyRecovery::reusedCopy:
        break;
    case WorkingCopyRecovery::restoredUnsavedChanges: {
        // Only over the file just read: one another program wrote since is
        // not replaced.
        const filestore::DisplacedFileCheck sameFile = [readStamp](const QString &displaced) {
            const filestore::FileStamp now = filestore::fileStamp(displaced);
            return now.inode == readStamp.inode && now.size == readStamp.size && now.modifiedNs == readStamp.modifiedNs;
        };
        if (Result<void> restored
            = filestore::replaceFileIfUnchanged(filePath, packed, true, sameFile, &copy.fileStamp);
            !restored)
            return Error(QCoreApplication::translate(
                "WorkingCopy", "Could not restore unsaved changes into the project file: %1 (%2)")
                             .arg(QDir::toNativeSeparators(filePath), restored.message()));
        syncedDigest = persistence::sha256Hex(packed);
        break;
    }
    case WorkingCopyRecovery::replacedStaleCopy: {
        const persistence::BackupResult backup = persistence::writeBackup(
            folder, paths.backupFolder, QFileInfo(filePath).completeBaseName(), paths.backupStamp, 15);
        // The folder may hold the only copy of the writer's latest work: it is
        // removed only once all of it is safe in a backup.
        if (!backup.error.isEmpty())
            return Error(QCoreApplication::translate("WorkingCopy",
                "Could not back up the stale working copy, so it was kept and the project was "
                "not opened: %1 (%2)")
                             .arg(QDir::toNativeSeparators(folder), backup.error));
        copy.backupPath = backup.path;
        if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively())
            return Error(QCoreApplication::translate("WorkingCopy", "Could not clear the stale working copy: %1")
                             .arg(QDir::toNativeSeparators(folder)));
        if (Result<void> extracted = persistence::extractProjectBundleBytes(bytes, filePath, folder); !extracted.ok())
            return extracted.error();
        break;
    }
    }
    copy.fileSha256 = syncedDigest;

    if (Result<void> marked = writeWorkingCopyMarker(folder, { QFileInfo(filePath).absoluteFilePath(), syncedDigest });
        !marked)
        return marked.error();
    return copy;
}

namespace {

// Writes the file with write, which also gives its digest, while the folder
// is synced on another thread; the marker follows once both succeeded.
template <typename Write>
Result<void> packAndMark(const QString &workingFolder, const QString &filePath, QString *writtenDigest, Write write)
{
    // The folder is a scratch copy written without waiting for the disk; its
    // sync runs while the archive is packed and written. The digest is that
    // of the bytes just written whole (each write checked, flushed and
    // committed), so the file need not be read back.
    std::future<Result<void>> synced
        = std::async(std::launch::async, [workingFolder] { return filestore::syncFileSystem(workingFolder); });
    QString digest;
    const Result<void> saved = write(&digest);
    const Result<void> folderSynced = synced.get();
    if (!saved.ok())
        return saved;
    if (!folderSynced.ok())
        return folderSynced;
    if (writtenDigest)
        *writtenDigest = digest;
    return writeWorkingCopyMarker(workingFolder, { QFileInfo(filePath).absoluteFilePath(), digest });
}

} // namespace

Result<void> packWorkingCopy(const QString &workingFolder, const QString &filePath, const filestore::Snapshots *written,
    const persistence::BundleReplacement *replacement, QString *digest)
{
    return packAndMark(workingFolder, filePath, digest, [&](QString *packedDigest) {
        return persistence::writeProjectBundle(workingFolder, filePath, written, packedDigest, replacement);
    });
}

Result<void> packFreshWorkingCopy(const QString &workingFolder, const QString &filePath,
    const QMap<QString, QByteArray> &files, const persistence::BundleReplacement *replacement, QString *digest)
{
    return packAndMark(workingFolder, filePath, digest, [&](QString *packedDigest) {
        return persistence::writeProjectBundle(
            files, workingFolder, { QStringLiteral("assets") }, filePath, packedDigest, replacement);
    });
}

} // namespace iw::app::workspace
