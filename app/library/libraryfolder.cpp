#include "app/library/libraryfolder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace iw::app::library {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

// Whether the folder's entries can be listed, tried for real: the
// permission bits alone do not tell what this process may do (root, access
// lists).
bool canList(const QString &folder)
{
#ifdef Q_OS_UNIX
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
#else
    const QFileInfo info(folder);
    return info.isReadable() && info.isExecutable();
#endif
}

// Links resolved where the folder exists, so two spellings of one folder
// compare equal.
QString comparablePath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

Result<QString> checkLibraryFolder(const QString &chosen, const QString &projectFolder)
{
    const QString trimmed = chosen.trimmed();
    if (trimmed.isEmpty())
        return Error(ErrorCode::notFound, QCoreApplication::translate("LibraryFolder", "No folder was chosen."));
    const QString absolute = QDir::cleanPath(QFileInfo(trimmed).absoluteFilePath());
    const QFileInfo info(absolute);
    if (!info.exists()) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("LibraryFolder", "The folder \"%1\" does not exist.").arg(absolute));
    }
    if (!info.isDir()) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("LibraryFolder", "\"%1\" is a file, not a folder.").arg(absolute));
    }
    // Listing is what mounting does first; a folder that cannot be listed
    // cannot be read as a project.
    if (!canList(absolute)) {
        return Error(ErrorCode::io,
            QCoreApplication::translate("LibraryFolder", "The folder \"%1\" cannot be read.").arg(absolute));
    }
    if (!projectFolder.isEmpty() && comparablePath(absolute) == comparablePath(projectFolder)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate(
                "LibraryFolder", "\"%1\" is this project's own folder; a project cannot be mounted into itself.")
                .arg(absolute));
    }
    return absolute;
}

} // namespace iw::app::library
