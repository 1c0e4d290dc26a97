#include "app/workspace/workingcopy.h"

#include "app/filestore/savefile.h"
#include "app/persistence/archivefile.h"
#include "app/persistence/backup.h"
#include "app/persistence/bundle.h"
#include "app/persistence/parallelfor.h"
#include "app/persistence/savejournal.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <ftw.h>

namespace iw::app::workspace {

using core::foundation::Error;
using core::foundation::Result;

namespace {

WorkingCopyPaths pathsUnder(const QString &rootName, const QString &filePath)
{
    // Qt gives a relative data folder when XDG_DATA_HOME or HOME is
    // relative; the working copies must not move with the current folder.
    const QString data
        = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absoluteFilePath();
    WorkingCopyPaths paths;
    paths.workingCopiesRoot = QDir(data).filePath(rootName);
    paths.backupFolder = QDir(data).filePath(QStringLiteral("backups/") + QFileInfo(filePath).completeBaseName());
    paths.backupStamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    return paths;
}

bool fileSystemIgnoresCase()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

bool hasVisibleEntries(const QString &folder)
{
    const QDir dir(folder);
    return dir.exists() && !dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
}

const QString &discardedPrefix()
{
    static const QString prefix = QStringLiteral(".discarded-");
    return prefix;
}

// The removals under way in this program. Never destroyed: a worker may
// still run while the program's statics are torn down at exit.
struct Discards
{
    std::mutex mutex;
    std::condition_variable done;
    std::set<QByteArray> running;
};

Discards &discards()
{
    static Discards *const all = new Discards;
    return *all;
}

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    // What cannot be removed stays: the next sweep tries again.
    static_cast<void>(std::remove(path));
    return 0;
}

// Removes the hidden folder on a worker thread unless one of this program's
// already does. The worker uses the C library only, so it may run on
// while the program ends.
void startRemoval(const QByteArray &hidden)
{
    Discards &all = discards();
    {
        const std::lock_guard<std::mutex> lock(all.mutex);
        if (!all.running.insert(hidden).second)
            return;
    }
    std::thread([hidden] {
        ::nftw(hidden.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
        Discards &registry = discards();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        registry.running.erase(hidden);
        registry.done.notify_all();
    }).detach();
}

// Folders a program discarded but did not finish removing before it ended.
void sweepDiscardedFolders(const QString &root)
{
    const QDir dir(root);
    const QStringList left = dir.entryList(
        { discardedPrefix() + u'*' }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : left)
        startRemoval(QFile::encodeName(dir.absoluteFilePath(name)));
}

} // namespace

WorkingCopyPaths desktopWorkingCopyPaths(const QString &filePath)
{
    return pathsUnder(QStringLiteral("workingcopies"), filePath);
}

WorkingCopyPaths serverWorkingCopyPaths(const QString &filePath)
{
    return pathsUnder(QStringLiteral("workingcopies-mcp"), filePath);
}

QString workingFolderFor(const QString &workingCopiesRoot, const QString &filePath)
{
    QString key = QDir::cleanPath(QFileInfo(filePath).absoluteFilePath());
    if (fileSystemIgnoresCase())
        key = key.toLower();
    const QString digest = persistence::sha256Hex(key.toUtf8());
    const QString base = sanitizeFileName(QFileInfo(key).completeBaseName());
    return QDir(QFileInfo(workingCopiesRoot).absoluteFilePath()).filePath(base + u'-' + digest.left(12));
}

Result<WorkingFolderClaim> claimWorkingFolder(const QString &workingCopiesRoot, const QString &filePath)
{
    const QString first = workingFolderFor(workingCopiesRoot, filePath);
    // The claim files lie beside the folders, so the root must be there.
    QDir().mkpath(QFileInfo(first).absolutePath());
    sweepDiscardedFolders(QFileInfo(first).absolutePath());
    // More programs than this on one file at once is a runaway, not work.
    constexpr int kFolders = 32;
    for (int slot = 1; slot <= kFolders; ++slot) {
        const QString folder = slot == 1 ? first : first + QStringLiteral("-%1").arg(slot);
        Result<filestore::ProjectLock> lock
            = filestore::ProjectLock::acquire(folder + QStringLiteral(".claim"), std::chrono::milliseconds(0));
        if (!lock.ok())
            continue;
        WorkingFolderClaim claim;
        claim.folder = folder;
        claim.lock = std::move(lock).value();
        return claim;
    }
    return Error(QCoreApplication::translate("WorkingCopy", "Too many programs have this project file open at once: %1")
                     .arg(QDir::toNativeSeparators(filePath)));
}

Result<void> discardFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return {};
    const QString hidden = info.absoluteDir().filePath(
        discardedPrefix() + info.fileName() + u'-' + QString::number(QRandomGenerator::global()->generate64(), 16));
    const QByteArray hiddenName = QFile::encodeName(hidden);
    if (std::rename(QFile::encodeName(info.absoluteFilePath()).constData(), hiddenName.constData()) != 0)
        return Error(QCoreApplication::translate("WorkingCopy", "Could not clear the stale working copy: %1")
                         .arg(QDir::toNativeSeparators(folder)));
    startRemoval(hiddenName);
    return {};
}

void waitForDiscardedFolders()
{
    Discards &all = discards();
    std::unique_lock<std::mutex> lock(all.mutex);
    all.done.wait(lock, [&all] { return all.running.empty(); });
}

QString sanitizeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        out.append(c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' ? c : QChar(u'_'));
    out = out.trimmed().left(40).trimmed();
    return out.isEmpty() ? QStringLiteral("project") : out;
}

QString markerPathFor(const QString &workingFolder)
{
    return workingFolder + QStringLiteral(".json");
}

std::optional<WorkingCopyMarker> readWorkingCopyMarker(const QString &workingFolder)
{
    QFile file(markerPathFor(workingFolder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    WorkingCopyMarker marker;
    marker.bundlePath = object.value(QStringLiteral("bundlePath")).toString();
    marker.bundleSha256 = object.value(QStringLiteral("bundleSha256")).toString();
    marker.directoryDigest = object.value(QStringLiteral("directoryDigest")).toString();
    marker.folderDigest = object.value(QStringLiteral("folderDigest")).toString();
    marker.pendingDirectoryDigest = object.value(QStringLiteral("pendingDirectoryDigest")).toString();
    marker.pendingAppendFrom.fileSize = qint64(object.value(QStringLiteral("pendingAppendFrom")).toDouble());
    marker.pendingAppendFrom.directoryOffset
        = qint64(object.value(QStringLiteral("pendingAppendDirectoryOffset")).toDouble());
    marker.pendingAppendToDigest = object.value(QStringLiteral("pendingAppendToDigest")).toString();
    marker.unsyncedBootId = object.value(QStringLiteral("unsyncedBootId")).toString();
    const QJsonArray overwritten = object.value(QStringLiteral("pendingAppendOverwritten")).toArray();
    for (const QJsonValue &value : overwritten) {
        const QJsonObject piece = value.toObject();
        marker.pendingAppendFrom.overwritten.push_back({ qint64(piece.value(QStringLiteral("offset")).toDouble()),
            QByteArray::fromBase64(piece.value(QStringLiteral("bytes")).toString().toLatin1()) });
    }
    if (marker.bundlePath.isEmpty()
        || (marker.bundleSha256.isEmpty() && marker.directoryDigest.isEmpty()
            && marker.pendingDirectoryDigest.isEmpty()))
        return std::nullopt;
    return marker;
}

Result<void> writeWorkingCopyMarker(const QString &workingFolder, const WorkingCopyMarker &marker)
{
    const QString path = markerPathFor(workingFolder);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Error(QCoreApplication::translate("WorkingCopy", "Could not create the folder for: %1")
                         .arg(QDir::toNativeSeparators(path)));
    QJsonObject object;
    object.insert(QStringLiteral("bundlePath"), marker.bundlePath);
    if (!marker.bundleSha256.isEmpty())
        object.insert(QStringLiteral("bundleSha256"), marker.bundleSha256);
    if (!marker.directoryDigest.isEmpty())
        object.insert(QStringLiteral("directoryDigest"), marker.directoryDigest);
    if (!marker.folderDigest.isEmpty())
        object.insert(QStringLiteral("folderDigest"), marker.folderDigest);
    if (!marker.pendingDirectoryDigest.isEmpty())
        object.insert(QStringLiteral("pendingDirectoryDigest"), marker.pendingDirectoryDigest);
    if (!marker.unsyncedBootId.isEmpty())
        object.insert(QStringLiteral("unsyncedBootId"), marker.unsyncedBootId);
    if (!marker.pendingAppendToDigest.isEmpty()) {
        // Doubles hold file sizes exactly up to 2^53 bytes.
        object.insert(QStringLiteral("pendingAppendFrom"), double(marker.pendingAppendFrom.fileSize));
        object.insert(QStringLiteral("pendingAppendDirectoryOffset"), double(marker.pendingAppendFrom.directoryOffset));
        object.insert(QStringLiteral("pendingAppendToDigest"), marker.pendingAppendToDigest);
        // A change made in place notes the directory's records as they were.
        if (!marker.pendingAppendFrom.overwritten.empty()) {
            QJsonArray overwritten;
            for (const persistence::OverwrittenBytes &piece : marker.pendingAppendFrom.overwritten)
                overwritten.append(QJsonObject { { QStringLiteral("offset"), double(piece.offset) },
                    { QStringLiteral("bytes"), QString::fromLatin1(piece.bytes.toBase64()) } });
            object.insert(QStringLiteral("pendingAppendOverwritten"), overwritten);
        }
    }
    return saveFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented));
}

Result<void> markPendingArchive(const QString &workingFolder, const QString &filePath, const QString &directoryDigest)
{
    WorkingCopyMarker marker = readWorkingCopyMarker(workingFolder).value_or(WorkingCopyMarker {});
    if (marker.bundlePath.isEmpty())
        marker.bundlePath = QFileInfo(filePath).absoluteFilePath();
    marker.pendingDirectoryDigest = directoryDigest;
    marker.pendingAppendFrom = {};
    marker.pendingAppendToDigest.clear();
    return writeWorkingCopyMarker(workingFolder, marker);
}

Result<void> markPendingAppend(const QString &workingFolder, const QString &filePath, const QString &directoryDigest,
    const persistence::BundleAppendPoint &from, const QString &oldDigest)
{
    WorkingCopyMarker marker = readWorkingCopyMarker(workingFolder).value_or(WorkingCopyMarker {});
    if (marker.bundlePath.isEmpty())
        marker.bundlePath = QFileInfo(filePath).absoluteFilePath();
    marker.pendingDirectoryDigest = directoryDigest;
    marker.pendingAppendFrom = from;
    marker.pendingAppendToDigest = oldDigest;
    return writeWorkingCopyMarker(workingFolder, marker);
}

Result<void> saveFileAtomically(const QString &path, const QByteArray &bytes)
{
    return filestore::writeFileAtomically(path, bytes);
}

bool bytesEqual(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && a == b;
}

namespace {

// Two 64-bit hashes of a file's record that are the same in every process
// and on every machine (FNV-1a with the seeds 1 and 2, then mixed), for the
// marker, which outlives the process. The record is the file's path as
// UTF-8, then its size, times and inode; both hashes are taken in one pass
// over it, fed in place rather than copied into one buffer.
std::pair<quint64, quint64> stampHashes(const QString &path, const filestore::FileStamp &stamp)
{
    constexpr quint64 kBasis = 0xcbf29ce484222325ull;
    constexpr quint64 kPrime = 0x100000001b3ull;
    quint64 first = kBasis ^ 1;
    quint64 second = kBasis ^ 2;
    const auto feed = [&](QByteArrayView bytes) {
        for (const char c : bytes) {
            first = (first ^ quint8(c)) * kPrime;
            second = (second ^ quint8(c)) * kPrime;
        }
    };
    feed(path.toUtf8());
    const qint64 numbers[] = { stamp.size, stamp.modifiedNs, stamp.changedNs, qint64(stamp.inode) };
    feed(QByteArrayView(reinterpret_cast<const char *>(numbers), sizeof numbers));
    const auto mix = [](quint64 hash) {
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdull;
        hash ^= hash >> 33;
        hash *= 0xc4ceb9fe1a85ec53ull;
        hash ^= hash >> 33;
        return hash;
    };
    return { mix(first), mix(second) };
}

} // namespace

FolderStampsSums FolderStampsSums::of(
    const filestore::StampSnapshot &textStamps, const filestore::StampSnapshot &hashStamps)
{
    std::vector<std::pair<const QString *, const filestore::FileStamp *>> files;
    files.reserve(size_t(textStamps.stamps.size() + hashStamps.stamps.size()));
    for (const filestore::StampSnapshot *stamps : { &textStamps, &hashStamps }) {
        for (auto it = stamps->stamps.cbegin(); it != stamps->stamps.cend(); ++it)
            files.emplace_back(&it.key(), &it.value());
    }
    // Every open and save of a large folder takes these sums, and a sum does
    // not depend on the order of its terms: blocks of files are summed on a
    // few threads and the blocks' sums added up.
    constexpr size_t kBlock = 256;
    std::vector<FolderStampsSums> blocks((files.size() + kBlock - 1) / kBlock);
    persistence::parallelFor(blocks.size(), [&](size_t block) {
        const size_t end = std::min(files.size(), (block + 1) * kBlock);
        for (size_t i = block * kBlock; i < end; ++i)
            blocks[block].add(*files[i].first, *files[i].second);
    });
    FolderStampsSums sums;
    for (const FolderStampsSums &block : blocks) {
        sums.m_count += block.m_count;
        sums.m_first += block.m_first;
        sums.m_second += block.m_second;
    }
    return sums;
}

void FolderStampsSums::add(const QString &path, const filestore::FileStamp &stamp)
{
    const auto [first, second] = stampHashes(path, stamp);
    m_first += first;
    m_second += second;
    ++m_count;
}

void FolderStampsSums::remove(const QString &path, const filestore::FileStamp &stamp)
{
    // Unsigned sums wrap: taking a hash out undoes adding it.
    const auto [first, second] = stampHashes(path, stamp);
    m_first -= first;
    m_second -= second;
    --m_count;
}

QString FolderStampsSums::digest() const
{
    return QStringLiteral("%1-%2%3")
        .arg(m_count)
        .arg(m_first, 16, 16, QLatin1Char('0'))
        .arg(m_second, 16, 16, QLatin1Char('0'));
}

QString folderStampsDigest(const filestore::StampSnapshot &textStamps, const filestore::StampSnapshot &hashStamps)
{
    // A sum of one hash per file: the order the files were seen in does not
    // matter, and each file moves it.
    return FolderStampsSums::of(textStamps, hashStamps).digest();
}

namespace {

// How a load from the archive leaves the working folder.
enum class FolderFill {
    fresh, // the folder was just emptied: every file is written anew
    trusted, // the folder holds the archive's files as they are: nothing is written
    synced, // the folder holds what known says: only files that differ are written
};

// The entries of an open archive as a load's source, each read once; as it
// is read, the folder is made to hold it (see FolderFill) and its stamp
// there is what the snapshot records.
class ArchiveSource : public persistence::ProjectSource
{
public:
    ArchiveSource(const persistence::ArchiveFile &archive, const QString &folder, FolderFill fill,
        const filestore::Snapshots &known)
        : m_archive(archive),
          m_archivePath(QFileInfo(archive.path()).absoluteFilePath()),
          m_folder(QFileInfo(folder).absoluteFilePath()),
          m_fill(fill),
          m_known(known)
    {
        for (const persistence::BundleEntry &entry : archive.entries())
            m_entries.insert(entry.path, &entry);
    }

    QStringList jsonFileNames(const QString &subfolder) const override
    {
        QStringList names;
        const QString prefix = subfolder + u'/';
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            const QString &path = it.key();
            if (path.startsWith(prefix) && path.endsWith(QLatin1StringView(".json"))
                && !QStringView(path).mid(prefix.size()).contains(u'/'))
                names.append(path.mid(prefix.size()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    bool hasFile(const QString &relativePath) const override { return m_entries.contains(relativePath); }

    filestore::FileRead read(const QString &relativePath) const override
    {
        filestore::FileRead read;
        const auto entry = m_entries.constFind(relativePath);
        if (entry == m_entries.cend())
            return read;
        Result<QByteArray> bytes = m_archive.read(**entry);
        if (!bytes.ok()) {
            fail(bytes.error());
            return read;
        }
        read.bytes = std::move(bytes).value();
        std::optional<filestore::FileStamp> stamp = place(relativePath, read.bytes);
        if (!stamp)
            return read;
        read.stamp = *stamp;
        read.ok = true;
        return read;
    }

    // A refusal names the entry inside the writer's own file, never the
    // hidden working copy it was being unpacked into.
    QString pathOf(const QString &relativePath) const override { return m_archivePath + u'/' + relativePath; }

    // Makes every folder the entries lie in, once, before the fill starts:
    // the threads that then write the files neither ask the disk nor take a
    // lock for each file's folder. Fails with "Could not create the folder:
    // %1".
    Result<void> makeFolders()
    {
        QSet<QString> folders;
        for (const persistence::BundleEntry &entry : m_archive.entries()) {
            if (const qsizetype slash = entry.path.lastIndexOf(u'/'); slash > 0)
                folders.insert(entry.path.left(slash));
        }
        for (const QString &folder : folders) {
            const QString path = m_folder + u'/' + folder;
            if (!QDir().mkpath(path))
                return Error(QCoreApplication::translate("WorkingCopy", "Could not create the folder: %1")
                                 .arg(QDir::toNativeSeparators(path)));
        }
        m_foldersMade = true;
        return {};
    }

    // Every entry the load did not read (media, notes), placed in the folder
    // and taken into the snapshots.
    void takeOtherEntries(filestore::Snapshots &snapshots) const { takeEntries(snapshots, false); }
    // Every entry, for a folder filled without a load.
    void takeAllEntries(filestore::Snapshots &snapshots) const { takeEntries(snapshots, true); }

    void takeEntries(filestore::Snapshots &snapshots, bool all) const
    {
        std::vector<const persistence::BundleEntry *> others;
        for (const persistence::BundleEntry &entry : m_archive.entries()) {
            if (all || !persistence::isProjectDataPath(entry.path))
                others.push_back(&entry);
        }
        std::vector<std::optional<std::pair<QByteArray, filestore::FileStamp>>> taken(others.size());
        persistence::parallelFor(others.size(), [&](size_t i) {
            Result<QByteArray> bytes = m_archive.read(*others[i]);
            if (!bytes.ok()) {
                fail(bytes.error());
                return;
            }
            const std::optional<filestore::FileStamp> stamp = place(others[i]->path, bytes.value());
            if (stamp)
                taken[i] = std::make_pair(std::move(bytes).value(), *stamp);
        });
        for (size_t i = 0; i < others.size(); ++i) {
            if (!taken[i])
                continue;
            const QString &path = others[i]->path;
            const QByteArray &bytes = taken[i]->first;
            if (filestore::isTextFilePath(path)) {
                snapshots.texts.insert(path, filestore::SnapshotText::compressed(foldedLineEnds(bytes)));
                snapshots.textStamps.stamps.insert(path, taken[i]->second);
            } else {
                snapshots.hashes.insert(
                    path, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
                snapshots.hashStamps.stamps.insert(path, taken[i]->second);
            }
        }
    }

    // Files the folder held (as known says) that the archive does not.
    bool removeOthers() const
    {
        QStringList gone;
        for (auto it = m_known.texts.cbegin(); it != m_known.texts.cend(); ++it) {
            if (!m_entries.contains(it.key()))
                gone.append(it.key());
        }
        for (auto it = m_known.hashes.cbegin(); it != m_known.hashes.cend(); ++it) {
            if (!m_entries.contains(it.key()))
                gone.append(it.key());
        }
        return filestore::removeProjectFiles(m_folder, gone);
    }

    std::optional<Error> failure() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_failure;
    }

    static QByteArray foldedLineEnds(const QByteArray &bytes)
    {
        if (!bytes.contains('\r'))
            return bytes;
        QByteArray folded = bytes;
        return folded.replace("\r\n", "\n");
    }

private:
    void fail(const Error &error) const
    {
        const QMutexLocker locker(&m_mutex);
        if (!m_failure)
            m_failure = error;
    }

    bool makeParent(const QString &path) const
    {
        const QString parent = QFileInfo(path).absolutePath();
        {
            const QMutexLocker locker(&m_mutex);
            if (m_madeFolders.contains(parent))
                return true;
        }
        if (!QDir().mkpath(parent))
            return false;
        const QMutexLocker locker(&m_mutex);
        m_madeFolders.insert(parent);
        return true;
    }

    // Makes the folder hold the bytes at the relative path; the stamp of the
    // file there, or no value after a failure.
    std::optional<filestore::FileStamp> place(const QString &relativePath, const QByteArray &bytes) const
    {
        const QString path = m_folder + u'/' + relativePath;
        const bool text = filestore::isTextFilePath(relativePath);
        const filestore::StampSnapshot &knownStamps = text ? m_known.textStamps : m_known.hashStamps;
        switch (m_fill) {
        case FolderFill::trusted: {
            const auto stamp = knownStamps.stamps.constFind(relativePath);
            if (stamp != knownStamps.stamps.cend())
                return *stamp;
            break;
        }
        case FolderFill::synced: {
            const filestore::FileStamp now = filestore::fileStamp(path);
            if (!filestore::stampStillValid(knownStamps, relativePath, now))
                break;
            if (text) {
                // A snapshot holds texts with their line ends folded, so it
                // vouches only for bytes without carriage returns.
                const auto known = m_known.texts.constFind(relativePath);
                if (known != m_known.texts.cend() && !bytes.contains('\r') && known->holds(bytes))
                    return now;
            } else {
                const auto known = m_known.hashes.constFind(relativePath);
                if (known != m_known.hashes.cend()
                    && *known == QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()))
                    return now;
            }
            break;
        }
        case FolderFill::fresh:
            break;
        }
        if (!m_foldersMade && !makeParent(path)) {
            fail(Error(QCoreApplication::translate("WorkingCopy", "Could not create the folder for: %1")
                           .arg(QDir::toNativeSeparators(path))));
            return std::nullopt;
        }
        // Made only for a failure: a fill writes thousands of files.
        const auto message = [&path] {
            return QCoreApplication::translate("WorkingCopy", "Could not write a project file: %1")
                .arg(QDir::toNativeSeparators(path));
        };
        filestore::FileStamp stamp;
        Result<void> written = m_fill == FolderFill::fresh ? filestore::writeNewFile(path, bytes, &stamp, message)
                                                           : filestore::writeFileWithoutSync(path, bytes, message());
        if (written.ok() && m_fill != FolderFill::fresh)
            stamp = filestore::fileStamp(path);
        if (!written.ok()) {
            fail(written.error());
            return std::nullopt;
        }
        return stamp;
    }

    const persistence::ArchiveFile &m_archive;
    QString m_archivePath;
    QString m_folder;
    FolderFill m_fill;
    const filestore::Snapshots &m_known;
    QHash<QString, const persistence::BundleEntry *> m_entries;
    mutable QMutex m_mutex;
    mutable std::optional<Error> m_failure;
    mutable QSet<QString> m_madeFolders;
    // Set before the fill starts, read by its threads.
    bool m_foldersMade = false;
};

// Loads the project from the archive while the folder is filled as asked;
// without load, only fills the folder (and the snapshots).
Result<OpenedWorkingCopy> loadFromArchive(const persistence::ArchiveFile &archive, const QString &folder,
    FolderFill fill, const filestore::Snapshots &known, bool load = true)
{
    OpenedWorkingCopy opened;
    if (fill == FolderFill::fresh) {
        for (const QString &sub : { QStringLiteral("objects"), QStringLiteral("taxonomy") }) {
            if (!QDir().mkpath(QDir(folder).filePath(sub)))
                return Error(QCoreApplication::translate("WorkingCopy", "Could not create the folder: %1")
                                 .arg(QDir::toNativeSeparators(QDir(folder).filePath(sub))));
        }
    }
    ArchiveSource source(archive, folder, fill, known);
    if (fill == FolderFill::fresh) {
        if (Result<void> made = source.makeFolders(); !made.ok())
            return made.error();
    }
    if (!load) {
        source.takeAllEntries(opened.snapshots);
        if (std::optional<Error> failure = source.failure())
            return *failure;
        return opened;
    }
    opened.report.keepTexts = true;
    Result<std::unique_ptr<core::project::Project>> loaded = persistence::loadProject(source, &opened.report);
    if (std::optional<Error> failure = source.failure())
        return *failure;
    if (!loaded.ok())
        return loaded.error();
    opened.project = std::move(loaded).value();
    opened.snapshots.texts = std::move(opened.report.texts);
    opened.snapshots.textStamps = std::move(opened.report.stamps);
    // Stamps taken before the load vouch only as of when they were taken.
    if (fill != FolderFill::fresh)
        opened.snapshots.textStamps.takenAtNs
            = std::min(opened.snapshots.textStamps.takenAtNs, known.textStamps.takenAtNs);
    opened.snapshots.hashStamps.takenAtNs = opened.snapshots.textStamps.takenAtNs;
    opened.report.texts.clear();
    opened.report.stamps = {};
    opened.report.keepTexts = false;
    source.takeOtherEntries(opened.snapshots);
    if (std::optional<Error> failure = source.failure())
        return *failure;
    if (fill == FolderFill::synced && !source.removeOthers())
        return Error(QCoreApplication::translate("WorkingCopy", "Could not refresh the project's working folder: %1")
                         .arg(QDir::toNativeSeparators(folder)));
    return opened;
}

// Whether the folder holds exactly the archive's files, byte for byte. No
// value when the folder cannot be read or holds no project.
std::optional<bool> folderHoldsArchive(
    const QString &folder, const persistence::ArchiveFile &archive, const filestore::Snapshots &stamps)
{
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("project.json"))).isFile())
        return std::nullopt;
    const qsizetype files = stamps.textStamps.stamps.size() + stamps.hashStamps.stamps.size();
    if (files != qsizetype(archive.entries().size()))
        return false;
    std::atomic<int> state { 1 }; // 1 same, 0 different, -1 unreadable
    const std::vector<persistence::BundleEntry> &entries = archive.entries();
    persistence::parallelFor(entries.size(), [&](size_t i) {
        if (state.load() != 1)
            return;
        const QString &path = entries[i].path;
        if (!stamps.textStamps.stamps.contains(path) && !stamps.hashStamps.stamps.contains(path)) {
            state = 0;
            return;
        }
        const filestore::FileRead file = filestore::readFileAndStamp(QDir(folder).filePath(path));
        if (!file.ok) {
            state = -1;
            return;
        }
        const Result<QByteArray> bytes = archive.read(entries[i]);
        if (!bytes.ok() || bytes.value() != file.bytes)
            state = 0;
    });
    if (state.load() < 0)
        return std::nullopt;
    return state.load() == 1;
}

// outdated: the folder is as it was marked, holding an earlier save of the
// file and nothing else, and the file has changed since.
enum class FolderState { nothing, same, outdated, different, unusable };

// What preparing a working folder found and decided.
struct Preparation
{
    WorkingCopy copy;
    FolderState state = FolderState::nothing;
    // Whether the folder is known to hold exactly the file's files without
    // reading it: its stamps are those the marker recorded.
    bool folderAsMarked = false;
    filestore::Snapshots stamps;
};

Result<Preparation> prepare(
    const QString &filePath, const QString &folder, std::unique_ptr<persistence::ArchiveFile> &archive)
{
    // A save of this program's that was appending to the file when it was
    // cut short leaves bytes after the archive it grew: they go first.
    if (const std::optional<WorkingCopyMarker> before = readWorkingCopyMarker(folder);
        before && !before->pendingAppendToDigest.isEmpty()) {
        const Result<bool> cut = persistence::truncateUnfinishedAppend(
            filePath, before->pendingAppendFrom, before->pendingAppendToDigest, before->pendingDirectoryDigest);
        if (!cut.ok())
            return cut.error();
    }
    Result<std::unique_ptr<persistence::ArchiveFile>> opened = persistence::ArchiveFile::open(filePath);
    if (!opened.ok()) {
        // The same messages, in this file's words.
        if (!QFileInfo(filePath).isFile() || !QFile(filePath).open(QIODevice::ReadOnly))
            return Error(QCoreApplication::translate("WorkingCopy", "Could not open the project file: %1")
                             .arg(QDir::toNativeSeparators(filePath)));
        return Error(QCoreApplication::translate("WorkingCopy", "Not a valid Inkwarden project file: %1")
                         .arg(QDir::toNativeSeparators(filePath)));
    }
    archive = std::move(opened).value();

    Preparation preparation;
    preparation.copy.folder = folder;
    // A merge written into the folder and cut short is finished first, so
    // that the folder is compared with the file as that merge left it whole.
    if (Result<QString> finished = persistence::finishInterruptedSave(folder); !finished.ok())
        return finished.error();
    const std::optional<WorkingCopyMarker> marker = readWorkingCopyMarker(folder);
    // Files written without a sync in an earlier boot may have been cut
    // short or emptied by the crash that ended it, whatever their stamps say.
    const bool folderVouched
        = !marker || marker->unsyncedBootId.isEmpty() || marker->unsyncedBootId == filestore::bootId();
    if (marker && folderVouched)
        preparation.copy.unsyncedBootId = marker->unsyncedBootId;
    bool fileUnchanged = false;
    if (marker && !marker->directoryDigest.isEmpty()) {
        fileUnchanged = archive->hasDirectoryDigest(marker->directoryDigest);
    } else if (marker && !marker->bundleSha256.isEmpty()) {
        const Result<QByteArray> bytes = archive->readAll();
        fileUnchanged = bytes.ok() && marker->bundleSha256 == persistence::sha256Hex(bytes.value());
    }
    // The archive this program's own save was putting in place when it was
    // cut short, before the folder had followed: no other program's change.
    const bool ownInterruptedSave = marker && !fileUnchanged && !marker->pendingDirectoryDigest.isEmpty()
        && archive->hasDirectoryDigest(marker->pendingDirectoryDigest);

    if (hasVisibleEntries(folder)) {
        preparation.stamps = filestore::stampFolder(folder);
        const bool asMarked = marker && folderVouched && !marker->folderDigest.isEmpty()
            && marker->folderDigest == folderStampsDigest(preparation.stamps.textStamps, preparation.stamps.hashStamps);
        preparation.folderAsMarked = fileUnchanged && asMarked;
        if (preparation.folderAsMarked) {
            preparation.state = FolderState::same;
        } else if (asMarked) {
            // Nothing was written into it since it last agreed with the
            // file: it holds no work of its own (a folder another program
            // of this user left behind, or one whose file another program
            // saved since).
            preparation.state = FolderState::outdated;
        } else {
            const std::optional<bool> same = folderHoldsArchive(folder, *archive, preparation.stamps);
            preparation.state = !same ? FolderState::unusable : *same ? FolderState::same : FolderState::different;
        }
    }

    WorkingCopy &copy = preparation.copy;
    switch (preparation.state) {
    case FolderState::nothing:
    case FolderState::outdated:
        copy.recovery = WorkingCopyRecovery::freshCopy;
        break;
    case FolderState::same:
        copy.recovery = WorkingCopyRecovery::reusedCopy;
        break;
    case FolderState::different:
        // What differs in a folder no longer vouched for may be the crash's
        // doing, not the writer's: the file wins, the folder is backed up.
        copy.recovery = fileUnchanged && folderVouched ? WorkingCopyRecovery::restoredUnsavedChanges
            : ownInterruptedSave                       ? WorkingCopyRecovery::finishedInterruptedSave
                                                       : WorkingCopyRecovery::replacedStaleCopy;
        break;
    case FolderState::unusable:
        copy.recovery = ownInterruptedSave ? WorkingCopyRecovery::finishedInterruptedSave
                                           : WorkingCopyRecovery::replacedStaleCopy;
        break;
    }
    copy.fileStamp = archive->stamp();
    copy.fileDigest = archive->directoryDigest();
    copy.fileLayout = persistence::archiveLayout(*archive);
    return preparation;
}

// Writes the folder's content into the file (restoredUnsavedChanges), only
// over the file just read.
Result<void> restoreIntoFile(const QString &filePath, const persistence::ArchiveFile &archive, WorkingCopy &copy)
{
    const filestore::FileStamp read = archive.stamp();
    persistence::BundleReplacement replacement;
    replacement.isExpected = [read](const QString &displaced) {
        const filestore::FileStamp now = filestore::fileStamp(displaced);
        return now.inode == read.inode && now.size == read.size && now.modifiedNs == read.modifiedNs;
    };
    replacement.stamp = &copy.fileStamp;
    QString digest;
    if (Result<void> restored = persistence::writeProjectBundle(copy.folder, filePath, nullptr, &digest, &replacement);
        !restored)
        return Error(QCoreApplication::translate(
            "WorkingCopy", "Could not restore unsaved changes into the project file: %1 (%2)")
                         .arg(QDir::toNativeSeparators(filePath), restored.message()));
    copy.fileDigest = digest;
    copy.fileLayout.reset();
    return {};
}

// Backs the stale folder up and empties it (replacedStaleCopy).
Result<void> setStaleFolderAside(const QString &filePath, const WorkingCopyPaths &paths, WorkingCopy &copy)
{
    const persistence::BackupResult backup = persistence::writeBackup(
        copy.folder, paths.backupFolder, QFileInfo(filePath).completeBaseName(), paths.backupStamp, 15);
    // The folder may hold the only copy of the writer's latest work: it is
    // removed only once all of it is safe in a backup.
    if (!backup.error.isEmpty())
        return Error(QCoreApplication::translate("WorkingCopy",
            "Could not back up the stale working copy, so it was kept and the project was "
            "not opened: %1 (%2)")
                         .arg(QDir::toNativeSeparators(copy.folder), backup.error));
    copy.backupPath = backup.path;
    return discardFolder(copy.folder);
}

// A marker of an earlier session vouches for what the folder held then: it
// goes before the folder is filled anew, so a fill cut short leaves nothing
// the next open trusts.
Result<void> dropMarker(const QString &folder)
{
    const QString marker = markerPathFor(folder);
    if (!QFile::remove(marker) && QFileInfo::exists(marker))
        return Error(QCoreApplication::translate("WorkingCopy", "Could not remove the working copy's marker: %1")
                         .arg(QDir::toNativeSeparators(marker)));
    return {};
}

Result<void> markFolder(const QString &filePath, const WorkingCopy &copy, const filestore::Snapshots &snapshots)
{
    WorkingCopyMarker marker;
    marker.bundlePath = QFileInfo(filePath).absoluteFilePath();
    marker.directoryDigest = copy.fileDigest;
    marker.folderDigest = folderStampsDigest(snapshots.textStamps, snapshots.hashStamps);
    marker.unsyncedBootId = copy.unsyncedBootId;
    return writeWorkingCopyMarker(copy.folder, marker);
}

} // namespace

namespace {

Result<OpenedWorkingCopy> openWorkingCopy(const QString &filePath, const WorkingCopyPaths &paths, bool load)
{
    // A second program opening the same file at the same moment must not
    // find a folder half unpacked, nor restore into the file while another
    // program saves it.
    Result<filestore::ProjectLock> lock = filestore::ProjectLock::acquire(
        filestore::ProjectLock::lockPathFor(QFileInfo(filePath).absoluteFilePath(), true), kOpenLockPatience);
    if (!lock.ok())
        return lock.error();
    Result<WorkingFolderClaim> claim = claimWorkingFolder(paths.workingCopiesRoot, filePath);
    if (!claim.ok())
        return claim.error();
    std::unique_ptr<persistence::ArchiveFile> archive;
    Result<Preparation> prepared = prepare(filePath, claim->folder, archive);
    if (!prepared.ok())
        return prepared.error();
    Preparation &preparation = prepared.value();
    WorkingCopy &copy = preparation.copy;
    const QString &folder = copy.folder;

    // The folder backed up and filled anew from the file.
    const auto replaceStaleFolder = [&]() -> Result<OpenedWorkingCopy> {
        if (Result<void> aside = setStaleFolderAside(filePath, paths, copy); !aside.ok())
            return aside.error();
        if (Result<void> dropped = dropMarker(folder); !dropped.ok())
            return dropped.error();
        copy.unsyncedBootId = filestore::bootId();
        return loadFromArchive(*archive, folder, FolderFill::fresh, {}, load);
    };
    Result<OpenedWorkingCopy> opened = Error(QString());
    switch (copy.recovery) {
    case WorkingCopyRecovery::reusedCopy:
        // Found the same by its stamps, or by reading it: either way the
        // marker written below holds the folder's stamps, so the next open
        // need not read it.
        opened = loadFromArchive(*archive, folder, FolderFill::trusted, preparation.stamps, load);
        break;
    case WorkingCopyRecovery::freshCopy:
        if (Result<void> dropped = dropMarker(folder); !dropped.ok())
            return dropped.error();
        // What an outdated folder holds is in no danger: it makes way
        // without a backup.
        if (preparation.state == FolderState::outdated) {
            if (Result<void> cleared = discardFolder(folder); !cleared.ok())
                return cleared.error();
        }
        // Unpacked without waiting for the disk: the file is the durable
        // copy, and the marker says in which boot the folder may be trusted.
        copy.unsyncedBootId = filestore::bootId();
        opened = loadFromArchive(*archive, folder, FolderFill::fresh, {}, load);
        break;
    case WorkingCopyRecovery::replacedStaleCopy:
    case WorkingCopyRecovery::finishedInterruptedSave:
        // A folder behind its own save's archive holds nothing the archive
        // lacks; it is still backed up before it goes, as any folder is.
        opened = replaceStaleFolder();
        break;
    case WorkingCopyRecovery::restoredUnsavedChanges: {
        // The folder becomes the project only when it loads as one: a
        // folder cut short (files a crash left empty) is set aside in a
        // backup instead, and the file stays as it is.
        OpenedWorkingCopy fromFolder;
        fromFolder.report.keepTexts = true;
        Result<std::unique_ptr<core::project::Project>> loaded = persistence::loadProject(folder, &fromFolder.report);
        // An object file the load leaves out (one a crash cut short) would
        // be packed into the file as it is: such a folder is set aside too.
        const auto &skipped = fromFolder.report.skipped;
        const bool leftOut = std::any_of(
            skipped.begin(), skipped.end(), [](const auto &file) { return persistence::isObjectFilePath(file.first); });
        if (!loaded.ok() || leftOut) {
            copy.recovery = WorkingCopyRecovery::replacedStaleCopy;
            opened = replaceStaleFolder();
            break;
        }
        if (Result<void> restored = restoreIntoFile(filePath, *archive, copy); !restored.ok())
            return restored.error();
        fromFolder.project = std::move(loaded).value();
        fromFolder.snapshots = filestore::snapshotsAfterLoad(folder, std::move(fromFolder.report.texts),
            std::move(fromFolder.report.stamps), {},
            [](const QString &path) { return persistence::isProjectDataPath(path); });
        fromFolder.report.texts.clear();
        fromFolder.report.stamps = {};
        fromFolder.report.keepTexts = false;
        if (!load)
            fromFolder.project.reset();
        opened = std::move(fromFolder);
        break;
    }
    }
    if (!opened.ok())
        return opened.error();
    opened->copy = copy;
    if (Result<void> marked = markFolder(filePath, copy, opened->snapshots); !marked)
        return marked.error();
    opened->claim = std::move(claim).value();
    return opened;
}

} // namespace

Result<WorkingCopy> prepareWorkingCopy(const QString &filePath, const WorkingCopyPaths &paths)
{
    Result<OpenedWorkingCopy> opened = openWorkingCopy(filePath, paths, false);
    if (!opened.ok())
        return opened.error();
    return opened->copy;
}

Result<OpenedWorkingCopy> openWorkingCopy(const QString &filePath, const WorkingCopyPaths &paths)
{
    return openWorkingCopy(filePath, paths, true);
}

Result<OpenedWorkingCopy> refreshWorkingCopy(
    const persistence::ArchiveFile &archive, const QString &workingFolder, const filestore::Snapshots &known)
{
    // The marker stays until the folder is refreshed: it names the file as it
    // was, so an open after a refresh cut short takes the folder for stale.
    Result<OpenedWorkingCopy> opened = loadFromArchive(archive, workingFolder, FolderFill::synced, known);
    if (!opened.ok())
        return opened.error();
    opened->copy.folder = workingFolder;
    opened->copy.recovery = WorkingCopyRecovery::reusedCopy;
    opened->copy.fileStamp = archive.stamp();
    opened->copy.fileDigest = archive.directoryDigest();
    opened->copy.fileLayout = persistence::archiveLayout(archive);
    // The files it rewrote were not waited for.
    opened->copy.unsyncedBootId = filestore::bootId();
    if (Result<void> marked = markFolder(archive.path(), opened->copy, opened->snapshots); !marked)
        return marked.error();
    return opened;
}

namespace {

// Writes the file with write, which also gives its directory digest, while
// the folder is synced on another thread; the marker follows once both
// succeeded. Without syncFolder, the folder is not synced here (write saw
// to it, or it is left unsynced): the marker names unsyncedBoot, the boot
// it was left unsynced in, if any. It holds no folder digest: the caller
// marks the folder once its snapshots are taken.
template <typename Write>
Result<void> packAndMark(const QString &workingFolder, const QString &filePath, QString *writtenDigest, bool syncFolder,
    const QString &unsyncedBoot, Write write)
{
    // The folder is a scratch copy written without waiting for the disk; its
    // sync runs while the archive is packed and written.
    std::future<Result<void>> synced;
    if (syncFolder)
        synced = std::async(std::launch::async, [workingFolder] { return filestore::syncFileSystem(workingFolder); });
    QString digest;
    const Result<void> saved = write(&digest);
    const Result<void> folderSynced = synced.valid() ? synced.get() : Result<void>::success();
    if (!saved.ok())
        return saved;
    if (!folderSynced.ok())
        return folderSynced;
    if (writtenDigest)
        *writtenDigest = digest;
    WorkingCopyMarker marker;
    marker.bundlePath = QFileInfo(filePath).absoluteFilePath();
    marker.directoryDigest = digest;
    marker.unsyncedBootId = unsyncedBoot;
    return writeWorkingCopyMarker(workingFolder, marker);
}

} // namespace

Result<void> packWorkingCopy(const QString &workingFolder, const QString &filePath, const filestore::Snapshots *written,
    const persistence::BundleReplacement *replacement, QString *digest)
{
    return packAndMark(workingFolder, filePath, digest, true, QString(), [&](QString *packedDigest) {
        return persistence::writeProjectBundle(workingFolder, filePath, written, packedDigest, replacement);
    });
}

Result<void> packFreshWorkingCopy(const QString &workingFolder, const QString &filePath, filestore::Snapshots &written,
    const persistence::BundleReplacement *replacement, QString *digest, QString *unsyncedBootId)
{
    // The folder and the file hold the same bytes, serialised once: a crash
    // of the program leaves the file whole once it is in place, and one of
    // the system too, which the marker then sends the next open to.
    const QString boot = filestore::bootId();
    QMap<QString, QByteArray> files;
    for (auto it = written.texts.cbegin(); it != written.texts.cend(); ++it)
        files.insert(it.key(), it->bytes());
    Result<void> packed = packAndMark(workingFolder, filePath, digest, false, boot, [&](QString *packedDigest) {
        // The folder's many small files are created while the file is
        // packed and waits for the disk; the file takes its place only
        // once the folder is whole, so a Save As that fails leaves the
        // file there as it was.
        std::future<Result<void>> filled = std::async(std::launch::async,
            [&workingFolder, &written] { return persistence::writeFreshFiles(workingFolder, written); });
        std::optional<Result<void>> folderFilled;
        const auto waitForFolder = [&]() -> Result<void> {
            if (!folderFilled) {
                folderFilled = filled.get();
                // Where no boot can be named, the folder must be on the
                // disk before the marker vouches for it.
                if (folderFilled->ok() && boot.isEmpty())
                    folderFilled = filestore::syncFileSystem(workingFolder);
            }
            return *folderFilled;
        };
        const Result<void> archived = persistence::writeProjectBundle(
            files, workingFolder, { QStringLiteral("assets") }, filePath, packedDigest, replacement, waitForFolder);
        const Result<void> folderDone = waitForFolder();
        return archived.ok() ? folderDone : archived;
    });
    if (packed.ok() && unsyncedBootId)
        *unsyncedBootId = boot;
    return packed;
}

} // namespace iw::app::workspace
