#include "app/persistence/backup.h"

#include "app/persistence/zipreader.h"
#include "app/persistence/zipwriter.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <algorithm>

namespace iw::app::persistence {

std::vector<std::pair<QString, QByteArray>> collectProjectFiles(const QString &folder, const QString &excludedFolder)
{
    std::vector<std::pair<QString, QByteArray>> files;
    const QDir root(folder);
    const QString excludedPrefix = excludedFolder.isEmpty() ? QString() : excludedFolder + u'/';
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!excludedPrefix.isEmpty() && QFileInfo(path).absoluteFilePath().startsWith(excludedPrefix))
            continue;
        const QString relative = root.relativeFilePath(path);
        const QStringList parts = relative.split(u'/');
        if (std::any_of(parts.begin(), parts.end(), [](const QString &p) { return p.startsWith(u'.'); }))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        files.emplace_back(relative, file.readAll());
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
    const auto files = collectProjectFiles(projectFolder, QFileInfo(backupsFolder).absoluteFilePath());
    if (files.empty())
        return result;
    if (!QDir().mkpath(backupsFolder))
        return result;
    const QString archivePath = QDir(backupsFolder).filePath(baseName + u'-' + stamp + QStringLiteral(".iwbackup"));
    std::vector<ZipFileEntry> entries;
    entries.reserve(files.size());
    for (const auto &[name, data] : files)
        entries.push_back({ name, data });
    const QByteArray archive = writeZip(entries);
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size() || !file.commit())
        return result;
    result.path = archivePath;
    result.prunedCount = pruneBackups(backupsFolder, baseName, keepCount);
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
