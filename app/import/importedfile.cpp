#include "app/import/importedfile.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>

namespace iw::app::import {

void sortImportedFiles(std::vector<ImportedFile> &files)
{
    std::sort(files.begin(), files.end(), [](const ImportedFile &a, const ImportedFile &b) {
        return QStringView(a.relativePath).compare(QStringView(b.relativePath), Qt::CaseSensitive) < 0;
    });
}

QString parentFolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

std::set<QString> collectFolderPaths(const std::vector<ImportedFile> &files)
{
    // std::less on QString compares by code units, the order of the list.
    std::set<QString> folders;
    for (const ImportedFile &file : files) {
        for (QString folder = parentFolderOf(file.relativePath); !folder.isEmpty(); folder = parentFolderOf(folder))
            folders.insert(folder);
    }
    return folders;
}

namespace {

QString canonicalFolderPrefix(const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return root;
    return root.endsWith(u'/') ? root : root + u'/';
}

} // namespace

bool liesInsideFolder(const QString &path, const QString &folder)
{
    const QString prefix = canonicalFolderPrefix(folder);
    const QString real = QFileInfo(path).canonicalFilePath();
    return !prefix.isEmpty() && !real.isEmpty() && real.startsWith(prefix);
}

QStringList listFolderFiles(
    const QString &folder, const QStringList &nameFilters, bool recursive, const QString &boundary)
{
    QStringList paths;
    const QString prefix = canonicalFolderPrefix(boundary.isEmpty() ? folder : boundary);
    if (prefix.isEmpty())
        return paths;
    QDirIterator it(folder, nameFilters, QDir::Files | QDir::NoDotAndDotDot,
        recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString real = QFileInfo(path).canonicalFilePath();
        if (real.isEmpty() || !real.startsWith(prefix))
            continue;
        paths.append(QFileInfo(path).absoluteFilePath());
    }
    return paths;
}

std::optional<QString> readImportText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

QString readTextFile(const QString &path)
{
    return readImportText(path).value_or(QString());
}

std::vector<ImportedFile> readFolderFiles(
    const QString &folder, const QStringList &nameFilters, bool keepUnreadable, const QString &boundary)
{
    std::vector<ImportedFile> files;
    const QDir dir(folder);
    for (const QString &path : listFolderFiles(folder, nameFilters, true, boundary)) {
        std::optional<QString> text = readImportText(path);
        if (!text && !keepUnreadable)
            continue;
        files.push_back({ dir.relativeFilePath(path), text.value_or(QString()) });
    }
    sortImportedFiles(files);
    return files;
}

} // namespace iw::app::import
