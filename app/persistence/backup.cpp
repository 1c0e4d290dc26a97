#include "app/persistence/backup.h"

#include "app/filestore/savefile.h"
#include "app/persistence/zipreader.h"
#include "app/persistence/zipwriter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace iw::app::persistence {

using core::foundation::Error;
using core::foundation::Result;

namespace {

// A file of the project as listed, before its bytes are read. Only the
// path inside the folder is kept: a listing of tens of thousands of files
// holds no second, absolute copy of every path.
struct ListedFile
{
    QString relative;
    qint64 size = 0;
};

// The files a backup holds, in path order, without their bytes, and the
// absolute folder their paths are relative to.
std::vector<ListedFile> listProjectFiles(
    const QString &folder, const QString &excludedFolder, QDir *listedRoot = nullptr)
{
    std::vector<ListedFile> files;
    // Walked by its absolute path, so the relative paths come out right for a
    // relative folder too.
    const QDir root(QFileInfo(folder).absoluteFilePath());
    if (listedRoot)
        *listedRoot = root;
    const QString excludedPrefix = excludedFolder.isEmpty() ? QString() : excludedFolder + u'/';
    QDirIterator it(root.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!excludedPrefix.isEmpty() && QFileInfo(path).absoluteFilePath().startsWith(excludedPrefix))
            continue;
        QString relative = root.relativeFilePath(path);
        const QStringList parts = relative.split(u'/');
        if (std::any_of(parts.begin(), parts.end(), [](const QString &p) { return p.startsWith(u'.'); }))
            continue;
        relative.squeeze();
        files.push_back({ std::move(relative), it.fileInfo().size() });
    }
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.relative < b.relative; });
    return files;
}

Result<QByteArray> readProjectFile(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        return Error(QCoreApplication::translate("Backup", "Could not read a project file: %1")
                         .arg(QDir::toNativeSeparators(path)));
    return bytes;
}

// The uppermost folder of path that does not exist yet (path itself, or one
// above it); empty when path exists.
QString firstMissingFolder(const QString &path)
{
    QString missing;
    for (QFileInfo folder(path); !folder.exists(); folder = QFileInfo(folder.absolutePath())) {
        if (folder.absoluteFilePath() == missing)
            break; // the root
        missing = folder.absoluteFilePath();
    }
    return missing;
}

// Removes the folders mkpath made from `missing` down to path again, as long
// as they are empty.
void removeMadeFolders(const QString &path, const QString &missing)
{
    if (missing.isEmpty())
        return;
    for (QString folder = QFileInfo(path).absoluteFilePath(); folder.startsWith(missing);
         folder = QFileInfo(folder).absolutePath()) {
        if (!QDir().rmdir(folder) || folder == missing)
            break;
    }
}

} // namespace

Result<ProjectFiles> collectProjectFiles(const QString &folder, const QString &excludedFolder)
{
    ProjectFiles files;
    QDir root;
    for (ListedFile &listed : listProjectFiles(folder, excludedFolder, &root)) {
        Result<QByteArray> bytes = readProjectFile(root.filePath(listed.relative));
        if (!bytes)
            return Error(bytes.message());
        files.emplace_back(std::move(listed.relative), std::move(bytes).value());
    }
    return files;
}

BackupResult writeBackup(const QString &projectFolder, const QString &backupsFolder, const QString &baseName,
    const QString &stamp, int keepCount)
{
    BackupResult result;
    if (!QFileInfo::exists(projectFolder))
        return result;
    const QString backups = QFileInfo(backupsFolder).absoluteFilePath();
    QDir root;
    std::vector<ListedFile> files = listProjectFiles(projectFolder, backups, &root);
    if (files.empty())
        return result;
    const QString missing = firstMissingFolder(backups);
    if (!QDir().mkpath(backups)) {
        result.error = QCoreApplication::translate("Backup", "Could not create the backups folder: %1")
                           .arg(QDir::toNativeSeparators(backups));
        return result;
    }
    qint64 expectedSize = 0;
    for (const ListedFile &file : files)
        expectedSize += qint64(ZipAssembler::localHeaderSize(file.relative, std::uint64_t(file.size))) + file.size;
    const QString archivePath = QDir(backups).filePath(baseName + u'-' + stamp + QStringLiteral(".iwbackup"));
    // One file at a time, read and written on: a project of a hundred
    // megabytes is never held whole in memory. The archive's bytes are those
    // writeZip gives the files read in this order.
    bool readFailed = false;
    const Result<void> written = filestore::writeFileAtomically(
        archivePath, expectedSize, [&files, &root, &readFailed](const filestore::PieceSink &sink) -> Result<void> {
            ZipAssembler assembler;
            std::size_t nameBytes = 0;
            for (const ListedFile &file : files)
                nameBytes += std::size_t(file.relative.size());
            assembler.reserve(files.size(), nameBytes);
            for (ListedFile &file : files) {
                const Result<QByteArray> bytes = readProjectFile(root.filePath(file.relative));
                if (!bytes) {
                    readFailed = true;
                    return Error(bytes.message());
                }
                if (!sink(assembler.addEntry(file.relative, *bytes)) || !sink(*bytes))
                    return Result<void>::success();
                // The directory holds the name from now on.
                file.relative = QString();
            }
            sink(assembler.finish());
            return Result<void>::success();
        });
    if (!written) {
        // A file that cannot be read leaves no trace of the backup: the
        // folders made for its archive go again.
        if (readFailed)
            removeMadeFolders(backups, missing);
        result.error = written.message();
        return result;
    }
    result.path = archivePath;
    result.prunedCount = pruneBackups(backups, baseName, keepCount);
    return result;
}

int pruneBackups(const QString &backupsFolder, const QString &baseName, int keepCount)
{
    if (keepCount < 1)
        return 0;
    const QString prefix = baseName + u'-';
    const QString suffix = QStringLiteral(".iwbackup");
    QStringList candidates;
    const QStringList names = QDir(backupsFolder).entryList(QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() <= prefix.size() + suffix.size())
            continue;
        const QStringView middle = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (std::all_of(middle.begin(), middle.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; }))
            candidates.append(name);
    }
    candidates.sort();
    int deleted = 0;
    while (candidates.size() > keepCount) {
        if (QFile::remove(QDir(backupsFolder).filePath(candidates.takeFirst())))
            ++deleted;
    }
    return deleted;
}

} // namespace iw::app::persistence
