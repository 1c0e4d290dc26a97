#include "app/filestore/changedetection.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QSet>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace iw::app::filestore {

namespace {

// Whether the file system of the device keeps both times to the
// nanosecond, asked once per device through statfs of a file on it (a path,
// or else a descriptor).
bool hasFineTimes(dev_t device, const char *path, int descriptor)
{
    static QMutex mutex;
    static QHash<quint64, bool> known;
    {
        const QMutexLocker locker(&mutex);
        const auto it = known.constFind(quint64(device));
        if (it != known.cend())
            return *it;
    }
    struct statfs info
    { };
    const int asked = path ? ::statfs(path, &info) : ::fstatfs(descriptor, &info);
    if (asked != 0)
        return false;
    // ext2/3/4, XFS, Btrfs, tmpfs, F2FS, overlayfs, ZFS, bcachefs.
    static const quint64 fine[]
        = { 0xEF53, 0x58465342, 0x9123683E, 0x01021994, 0xF2F52010, 0x794c7630, 0x2fc12fc1, 0xca451a4e };
    const bool isFine = std::find(std::begin(fine), std::end(fine), quint64(info.f_type)) != std::end(fine);
    const QMutexLocker locker(&mutex);
    known.insert(quint64(device), isFine);
    return isFine;
}

FileStamp stampOf(const struct stat &info, const char *path, int descriptor)
{
    FileStamp stamp;
    stamp.size = info.st_size;
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    stamp.inode = info.st_ino;
    stamp.fineTimes = hasFineTimes(info.st_dev, path, descriptor);
    return stamp;
}

const QSet<QString> &textFileSuffixes()
{
    static const QSet<QString> suffixes { QStringLiteral("json"), QStringLiteral("md"), QStringLiteral("txt"),
        QStringLiteral("yaml"), QStringLiteral("yml") };
    return suffixes;
}

// Calls visit(absolutePath, relativePath) for every non-hidden file below
// the folder (a regular file, or a link to one), as a QDirIterator over
// files with subfolders would, but from the directory entries alone: a file
// is not looked at (stat) unless its entry does not say what it is. Hidden
// folders and links to folders are not entered.
template <typename Visit>
void walkFolder(int parent, const char *name, const QString &absolute, const QString &prefix, Visit &visit)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat info
            { };
            if (::fstatat(fd, entry->d_name, &info, 0) != 0)
                continue;
            if (S_ISREG(info.st_mode)) {
                type = DT_REG;
            } else if (S_ISDIR(info.st_mode) && type == DT_UNKNOWN) {
                struct stat link
                { };
                type = ::fstatat(fd, entry->d_name, &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode) ? DT_LNK
                                                                                                              : DT_DIR;
            } else {
                continue;
            }
        }
        const QString relative = prefix + QFile::decodeName(entry->d_name);
        if (type == DT_REG)
            visit(absolute + relative, relative);
        else if (type == DT_DIR)
            walkFolder(fd, entry->d_name, absolute, relative + u'/', visit);
    }
    ::closedir(dir);
}

template <typename Visit> void walkFiles(const QString &folder, Visit visit)
{
    // Walked from the absolute path: relative paths are made from it.
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    walkFolder(AT_FDCWD, QFile::encodeName(root).constData(), root + u'/', QString(), visit);
}

// Files modified this close to the moment their stamp was taken are read
// again next time (covers coarse file-system clocks, down to FAT's 2 s).
constexpr qint64 kRacyWindowNs = qint64(3) * 1000 * 1000 * 1000;

qint64 nowNs()
{
    return QDateTime::currentMSecsSinceEpoch() * 1000 * 1000;
}

QByteArray readText(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly | QIODevice::Text);
    return *ok ? readWholeFile(file) : QByteArray();
}

QString digestOf(const QString &path, bool *ok)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    *ok = file.open(QIODevice::ReadOnly) && hash.addData(&file);
    return *ok ? QString::fromLatin1(hash.result().toHex()) : QString();
}

// Takes one file into a snapshot: its previous value when the stamp vouches
// for it, else what read() gives; a file that cannot be read is left out.
template <typename Value, typename Read>
void refreshOne(const QString &path, const QString &relative, const QMap<QString, Value> &previous,
    const StampSnapshot &previousStamps, QMap<QString, Value> &snapshot, StampSnapshot *stamps, Read read)
{
    const FileStamp stamp = fileStamp(path);
    auto known = previous.constFind(relative);
    if (known != previous.cend() && stampStillValid(previousStamps, relative, stamp)) {
        snapshot.insert(relative, known.value());
    } else {
        bool ok = false;
        Value value = read(path, &ok);
        if (!ok)
            return;
        snapshot.insert(relative, std::move(value));
    }
    if (stamps)
        stamps->stamps.insert(relative, stamp);
}

// Walks the folder once, filling the snapshot with the files the filter
// selects: each one's value is reused from the previous snapshot when its
// stamp vouches for it, else computed by read().
template <typename Value, typename Read>
QMap<QString, Value> refresh(const QString &folder, bool textFiles, const QMap<QString, Value> &previous,
    const StampSnapshot &previousStamps, StampSnapshot *stamps, Read read)
{
    QMap<QString, Value> snapshot;
    if (stamps) {
        stamps->stamps.clear();
        stamps->takenAtNs = nowNs();
    }
    if (!QFileInfo::exists(folder))
        return snapshot;
    walkFiles(folder, [&](const QString &path, const QString &relative) {
        if (isTextFilePath(relative) == textFiles)
            refreshOne(path, relative, previous, previousStamps, snapshot, stamps, read);
    });
    return snapshot;
}

// The suffix test of isTextFilePath on a file name's bytes.
bool hasTextSuffix(const char *name)
{
    const char *dot = std::strrchr(name, '.');
    if (!dot || dot == name)
        return false;
    char suffix[8] = {};
    const size_t length = std::strlen(dot + 1);
    if (length == 0 || length >= sizeof suffix)
        return false;
    for (size_t i = 0; i < length; ++i)
        suffix[i] = char(std::tolower(static_cast<unsigned char>(dot[1 + i])));
    return textFileSuffixes().contains(QString::fromLatin1(suffix));
}

// Walks the folder as walkFiles does (no hidden entries, no links to
// folders followed), counting the text files that match the snapshot.
// False at the first text file that differs or that the snapshot lacks.
bool matchTextFiles(int parent, const char *name, const QString &prefix, const TextSnapshot &snapshot,
    const StampSnapshot &stamps, const QString &root, qsizetype *matched, StampSnapshot *fresh)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return true;
    }
    bool same = true;
    while (same) {
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        if (entry->d_name[0] == '.')
            continue;
        struct stat info
        { };
        if (::fstatat(fd, entry->d_name, &info, 0) != 0)
            continue;
        const QString relative = prefix + QFile::decodeName(entry->d_name);
        if (S_ISDIR(info.st_mode)) {
            struct stat link
            { };
            const bool isLink = ::fstatat(fd, entry->d_name, &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
            if (!isLink)
                same = matchTextFiles(fd, entry->d_name, relative + u'/', snapshot, stamps, root, matched, fresh);
            continue;
        }
        if (!S_ISREG(info.st_mode) || !hasTextSuffix(entry->d_name))
            continue;
        const auto known = snapshot.constFind(relative);
        const FileStamp stamp = stampOf(info, nullptr, fd);
        if (known == snapshot.cend() || !stampStillValid(stamps, relative, stamp)) {
            bool ok = false;
            const QByteArray text = readText(root + u'/' + relative, &ok);
            if (!ok)
                continue; // a snapshot leaves unreadable files out too
            if (known == snapshot.cend() || !known->holds(text)) {
                same = false;
                continue;
            }
        }
        ++*matched;
        if (fresh)
            fresh->stamps.insert(relative, stamp);
    }
    ::closedir(dir);
    return same;
}

} // namespace

bool textFileUnchanged(
    const QString &folder, const QString &relativePath, const TextSnapshot &snapshot, const StampSnapshot &stamps)
{
    const QString path = QDir(QFileInfo(folder).absoluteFilePath()).filePath(relativePath);
    const auto known = snapshot.constFind(relativePath);
    const FileStamp stamp = fileStamp(path);
    if (known == snapshot.cend())
        return stamp.size < 0;
    if (stampStillValid(stamps, relativePath, stamp))
        return true;
    bool ok = false;
    const QByteArray text = readText(path, &ok);
    return ok && known->holds(text);
}

bool textFilesUnchangedAmong(
    const QString &folder, const QStringList &relativePaths, const TextSnapshot &snapshot, const StampSnapshot &stamps)
{
    return std::all_of(relativePaths.cbegin(), relativePaths.cend(), [&](const QString &relative) {
        const QStringList parts = relative.split(u'/');
        const bool walked = isSafeRelativePath(relative)
            && std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) { return part.startsWith(u'.'); })
            && hasTextSuffix(QFile::encodeName(parts.constLast()).constData());
        return !walked || textFileUnchanged(folder, relative, snapshot, stamps);
    });
}

bool textFilesUnchanged(
    const QString &folder, const TextSnapshot &snapshot, const StampSnapshot &stamps, StampSnapshot *fresh)
{
    StampSnapshot seen;
    seen.takenAtNs = nowNs();
    const QString root = QFileInfo(folder).absoluteFilePath();
    if (!QFileInfo::exists(root))
        return snapshot.isEmpty();
    qsizetype matched = 0;
    if (!matchTextFiles(AT_FDCWD, QFile::encodeName(root).constData(), QString(), snapshot, stamps, root, &matched,
            fresh ? &seen : nullptr))
        return false;
    if (matched != snapshot.size())
        return false;
    if (fresh)
        *fresh = std::move(seen);
    return true;
}

Snapshots refreshSnapshots(const QString &folder, const Snapshots &previous, const Snapshots *written)
{
    Snapshots now;
    now.textStamps.takenAtNs = now.hashStamps.takenAtNs = nowNs();
    if (!QFileInfo::exists(folder))
        return now;
    walkFiles(folder, [&](const QString &path, const QString &relative) {
        if (isTextFilePath(relative))
            refreshOne(path, relative, previous.texts, previous.textStamps, now.texts, &now.textStamps,
                [&](const QString &filePath, bool *ok) -> SnapshotText {
                    if (written) {
                        const auto bytes = written->texts.constFind(relative);
                        if (bytes != written->texts.cend() && !bytes->bytes().contains('\r')
                            && written->textStamps.stamps.value(relative) == fileStamp(filePath)) {
                            *ok = true;
                            return bytes.value();
                        }
                    }
                    return readText(filePath, ok);
                });
        else
            refreshOne(path, relative, previous.hashes, previous.hashStamps, now.hashes, &now.hashStamps, digestOf);
    });
    return now;
}

Snapshots stampFolder(const QString &folder)
{
    Snapshots stamps;
    stamps.textStamps.takenAtNs = stamps.hashStamps.takenAtNs = nowNs();
    if (!QFileInfo::exists(folder))
        return stamps;
    walkFiles(folder, [&](const QString &path, const QString &relative) {
        const FileStamp stamp = fileStamp(path);
        if (stamp.size < 0)
            return;
        (isTextFilePath(relative) ? stamps.textStamps : stamps.hashStamps).stamps.insert(relative, stamp);
    });
    return stamps;
}

Snapshots snapshotsAfterLoad(const QString &folder, TextSnapshot loadedTexts, StampSnapshot loadedStamps,
    const Snapshots &previous, bool (*loadedKind)(const QString &relativePath))
{
    Snapshots now;
    now.texts = std::move(loadedTexts);
    now.textStamps = std::move(loadedStamps);
    now.hashStamps.takenAtNs = now.textStamps.takenAtNs;
    if (!QFileInfo::exists(folder))
        return now;
    walkFiles(folder, [&](const QString &path, const QString &relative) {
        if (!isTextFilePath(relative)) {
            refreshOne(path, relative, previous.hashes, previous.hashStamps, now.hashes, &now.hashStamps, digestOf);
            return;
        }
        // The kind first: a path test, where the lookup walks the texts.
        if (loadedKind(relative) || now.texts.contains(relative))
            return;
        const FileStamp stamp = fileStamp(path);
        bool ok = false;
        QByteArray text = readText(path, &ok);
        if (!ok)
            return;
        now.texts.insert(relative, SnapshotText(std::move(text)));
        now.textStamps.stamps.insert(relative, stamp);
    });
    return now;
}

FileStamp fileStamp(const QString &path)
{
    struct stat info
    { };
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &info) != 0)
        return {};
    return stampOf(info, name.constData(), -1);
}

FileStamp fileStamp(int descriptor)
{
    struct stat info
    { };
    if (::fstat(descriptor, &info) != 0)
        return {};
    return stampOf(info, nullptr, descriptor);
}

FileRead readFileAndStamp(const QString &path)
{
    FileRead read;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return read;
    struct stat info
    { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return read;
    }
    read.stamp = stampOf(info, nullptr, fd);
    // As many bytes as the stamp says, in one read where the system allows:
    // bytes a writer adds meanwhile move the stamp, so the next look reads
    // the file again.
    const qsizetype size = qsizetype(info.st_size);
    read.bytes.resize(size);
    qsizetype done = 0;
    bool ok = true;
    while (done < size) {
        const ssize_t count = ::read(fd, read.bytes.data() + done, size_t(size - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            ok = count == 0;
            break;
        }
        done += count;
    }
    ::close(fd);
    read.bytes.resize(done);
    read.ok = ok;
    if (!ok)
        read.bytes.clear();
    return read;
}

QByteArray readWholeFile(QFile &file)
{
    const qint64 expected = file.size() - file.pos();
    if (expected <= 0)
        return file.readAll();
    QByteArray bytes(expected, Qt::Uninitialized);
    const qint64 read = file.read(bytes.data(), expected);
    bytes.resize(std::max<qint64>(read, 0));
    if (read == expected) {
        // A file that grew since its size was taken: the rest as readAll
        // would give it.
        const QByteArray rest = file.readAll();
        if (!rest.isEmpty())
            bytes.append(rest);
    }
    return bytes;
}

bool stampStillValid(const StampSnapshot &stamps, const QString &relativePath, const FileStamp &current)
{
    auto it = stamps.stamps.constFind(relativePath);
    return it != stamps.stamps.cend() && stampVouches(it.value(), current, stamps.takenAtNs);
}

bool stampVouches(const FileStamp &recorded, const FileStamp &current, qint64 takenAtNs)
{
    if (current.size < 0 || recorded != current)
        return false;
    return std::max(current.modifiedNs, current.changedNs) < takenAtNs - kRacyWindowNs;
}

bool renamedFileUnchanged(const FileStamp &recorded, const FileStamp &current)
{
    // A write stamps the file with the time of that moment, however coarse
    // the clock: a second write in the same tick as the stamp's times would
    // not move them. A file whose last status change (the rename that put it
    // in place) came after its last write is safe from that: any later write
    // moves the status-change time, or, in the same tick, the modification
    // time to that tick, so it can no longer match.
    return current.size >= 0 && recorded == current && current.fineTimes && current.modifiedNs < current.changedNs;
}

qint64 stampClockNs()
{
    return nowNs();
}

TextSnapshot refreshTextSnapshot(
    const QString &folder, const TextSnapshot &previous, const StampSnapshot &previousStamps, StampSnapshot *stamps)
{
    return refresh(folder, true, previous, previousStamps, stamps, readText);
}

HashSnapshot refreshHashSnapshot(
    const QString &folder, const HashSnapshot &previous, const StampSnapshot &previousStamps, StampSnapshot *stamps)
{
    return refresh(folder, false, previous, previousStamps, stamps, digestOf);
}

bool isTextFilePath(const QString &path)
{
    return textFileSuffixes().contains(QFileInfo(path).suffix().toLower());
}

TextSnapshot takeTextSnapshot(const QString &folder)
{
    return refreshTextSnapshot(folder, {}, {}, nullptr);
}

HashSnapshot takeHashSnapshot(const QString &folder)
{
    return refreshHashSnapshot(folder, {}, {}, nullptr);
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
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        paths.append(it.fileInfo().absoluteFilePath());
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

} // namespace iw::app::filestore
