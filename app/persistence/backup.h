#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <utility>
#include <vector>

namespace iw::app::persistence {

struct BackupResult
{
    QString path; // empty when no backup was written
    int prunedCount = 0;
};

// Every file below the folder (relative path, bytes) in path order, leaving
// out hidden paths, unreadable files and everything below the excluded folder
// (a backups folder kept inside the project is never backed up into itself).
std::vector<std::pair<QString, QByteArray>> collectProjectFiles(const QString &folder, const QString &excludedFolder);

// Writes "<base>-<stamp>.iwbackup" into the backups folder, then deletes the
// oldest backups of that base name beyond the keep count. Reports failure only
// by an empty path.
BackupResult writeBackup(const QString &projectFolder, const QString &backupsFolder, const QString &baseName,
    const QString &stamp, int keepCount);

// A keep count below 1 disables pruning. Only names of the form
// "<base>-<digits and dashes>.iwbackup" count, so another project whose name
// merely begins with this one is left alone.
int pruneBackups(const QString &backupsFolder, const QString &baseName, int keepCount);

} // namespace iw::app::persistence
