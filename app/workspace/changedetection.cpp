#include "app/workspace/changedetection.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

namespace iw::app::workspace {

namespace {

const QSet<QString> &textFileSuffixes()
{
    static const QSet<QString> suffixes { QStringLiteral("json"), QStringLiteral("md"), QStringLiteral("txt"),
        QStringLiteral("yaml"), QStringLiteral("yml") };
    return suffixes;
}

// Calls visit(absolutePath, relativePath) for every non-hidden file below the
// folder.
template <typename Visit> void walkFiles(const QString &folder, Visit visit)
{
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        visit(path, root.relativeFilePath(path));
    }
}

} // namespace

bool isTextFilePath(const QString &path)
{
    return textFileSuffixes().contains(QFileInfo(path).suffix().toLower());
}

TextSnapshot takeTextSnapshot(const QString &folder)
{
    TextSnapshot snapshot;
    if (!QFileInfo::exists(folder))
        return snapshot;
    walkFiles(folder, [&](const QString &path, const QString &relative) {
        if (!isTextFilePath(relative))
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        snapshot.insert(relative, QString::fromUtf8(file.readAll()));
    });
    return snapshot;
}

HashSnapshot takeHashSnapshot(const QString &folder)
{
    HashSnapshot snapshot;
    if (!QFileInfo::exists(folder))
        return snapshot;
    walkFiles(folder, [&](const QString &path, const QString &relative) {
        if (isTextFilePath(relative))
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QCryptographicHash hash(QCryptographicHash::Sha1);
        if (!hash.addData(&file))
            return;
        snapshot.insert(relative, QString::fromLatin1(hash.result().toHex()));
    });
    return snapshot;
}

FileChanges compareHashSnapshots(const HashSnapshot &before, const HashSnapshot &after)
{
    FileChanges changes;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        auto old = before.constFind(it.key());
        if (old == before.cend())
            changes.added.append(it.key());
        else if (old.value() != it.value())
            changes.changed.append(it.key());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changes.removed.append(it.key());
    }
    return changes;
}

QStringList watchPaths(const QString &folder)
{
    QStringList paths;
    const QFileInfo info(folder);
    if (!info.exists())
        return paths;
    paths.append(info.absoluteFilePath());
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isDir() || isTextFilePath(path))
            paths.append(entry.absoluteFilePath());
    }
    return paths;
}

bool isSafeRelativePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.startsWith(u'\\') || QDir::isAbsolutePath(path))
        return false;
    QString normalized = path;
    normalized.replace(u'\\', u'/');
    const QStringList parts = normalized.split(u'/');
    return !parts.contains(QStringLiteral(".."));
}

bool removeProjectFiles(const QString &folder, const QStringList &paths)
{
    bool allRemoved = true;
    const QDir root(folder);
    for (const QString &relative : paths) {
        if (!isSafeRelativePath(relative))
            continue;
        const QString path = root.filePath(QString(relative).replace(u'\\', u'/'));
        const QFileInfo info(path);
        if (info.exists() && info.isFile() && !QFile::remove(path))
            allRemoved = false;
    }
    return allRemoved;
}

} // namespace iw::app::workspace
