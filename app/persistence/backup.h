#pragma once

#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <utility>
#include <vector>

namespace iw::app::persistence {

struct BackupResult
{
    QString path; // empty when no backup was written
    int prunedCount = 0;
    // Why no backup was written; empty on success and when there was nothing
    // to back up (a missing folder, or one holding only hidden files).
    QString error;
};

using ProjectFiles = std::vector<std::pair<QString, QByteArray>>;

// Every file below the folder (relative path, bytes) in path order, leaving
// out hidden paths and everything below the excluded folder (a backups folder
// kept inside the project is never backed up into itself). A file that cannot
// be read fails the whole collection with "Could not read a project file: %1"
// (%1 its absolute path): a backup missing a file is no backup.
core::foundation::Result<ProjectFiles> collectProjectFiles(const QString &folder, const QString &excludedFolder);

// Writes "<base>-<stamp>.iwbackup" into the backups folder, then deletes the
// oldest backups of that base name beyond the keep count. On failure the path
// is empty and error says why; nothing is pruned then.
BackupResult writeBackup(const QString &projectFolder, const QString &backupsFolder, const QString &baseName,
    const QString &stamp, int keepCount);

// A keep count below 1 disables pruning. Only names of the form
// "<base>-<digits and dashes>.iwbackup" count, so another project whose name
// merely begins with this one is left alone.
int pruneBackups(const QString &backupsFolder, const QString &baseName, int keepCount);

} // namespace iw::app::persistence
