#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <sys/stat.h>

#include <map>

namespace iw::test {

// What tells a rewritten file from an untouched one: a save-file replaces the
// file, which gives it a new inode and a new change time.
struct FileStamp
{
    ino_t inode = 0;
    long long changeNs = 0;
    long long modifyNs = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

inline FileStamp stampOf(const QString &path)
{
    struct stat info
    { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return { info.st_ino, info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec,
        info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec };
}

// Every file below the folder, by path relative to it.
inline std::map<QString, FileStamp> stampsBelow(const QString &folder)
{
    std::map<QString, FileStamp> stamps;
    const QDir root(folder);
    QStringList pending { folder };
    while (!pending.isEmpty()) {
        const QDir dir(pending.takeFirst());
        for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.isDir())
                pending.append(entry.filePath());
            else
                stamps[root.relativeFilePath(entry.filePath())] = stampOf(entry.filePath());
        }
    }
    return stamps;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace iw::test
