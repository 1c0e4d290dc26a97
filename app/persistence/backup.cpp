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

namespace iw::app::persistence {

using core::foundation::Error;
using core::foundation::Result;

Result<ProjectFiles> collectProjectFiles(const QString &folder, const QString &excludedFolder)
{
    ProjectFiles files;
    // Walked by its absolute path, so the relative paths come out right for a
    // relative folder too.
    const QDir root(QFileInfo(folder).absoluteFilePath());
    const QString excludedPrefix = excludedFolder.isEmpty() ? QString() : excludedFolder + u'/';
    QDirIterator it(root.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!excludedPrefix.isEmpty() && QFileInfo(path).absoluteFilePath().startsWith(excludedPrefix))
            continue;
        const QString relative = root.relativeFilePath(path);
        const QStringList parts = relative.split(u'/');
        if (std::any_of(parts.begin(), parts.end(), [](const QString &p) { return p.startsWith(u'.'); }))
            continue;
        QFile file(path);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        if (!file.isOpen() || file.error() != QFileDevice::NoError)
            return Error(QCoreApplication::translate("Backup", "Could not read a project file: %1")
                             .arg(QDir::toNativeSeparators(path)));
        files.emplace_back(relative, std::move(bytes));
    }
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return files;
}

BackupResult writeBackup(const QString &projectFolder, const QString &backupsFolder, const QString &baseName,
    const QString &stamp, int keepCount)
{
    BackupResult result;
    if (!QFileInfo::exists(projectFolder))
        return result;
    const QString backups = QFileInfo(backupsFolder).absoluteFilePath();
    const Result<ProjectFiles> files = collectProjectFiles(projectFolder, backups);
    if (!files) {
        result.error = files.message();
        return result;
    }
    if (files->empty())
        return result;
    if (!QDir().mkpath(backups)) {
        result.error = QCoreApplication::translate("Backup", "Could not create the backups folder: %1")
                           .arg(QDir::toNativeSeparators(backups));
        return result;
    }
    const QString archivePath = QDir(backups).filePath(baseName + u'-' + stamp + QStringLiteral(".iwbackup"));
    std::vector<ZipFileEntry> entries;
    entries.reserve(files->size());
    for (const auto &[name, data] : *files)
        entries.push_back({ name, data });
    // Written in pieces: the project's bytes are not copied into one archive
    // buffer first, which doubled the backup's memory on a large project.
    if (Result<void> written = filestore::writeFileAtomically(archivePath, writeZipPieces(entries)); !written) {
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
