#include "app/persistence/savejournal.h"

#include "app/filestore/projectlock.h"
#include "app/filestore/systemcalls.h"
#include "app/persistence/crc32.h"
#include "app/persistence/parallelfor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace iw::app::persistence {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

const QString kJournalFolder = QStringLiteral(".inkwarden-journal");
// The journal of a change past its commit point; its draft while it is
// written; the journal of a change being undone.
const QString kJournalName = QStringLiteral("journal");
const QString kDraftName = QStringLiteral("journal.new");
const QString kUndoName = QStringLiteral("undo");
const QString kFormat = QStringLiteral("inkwarden-save-journal");
constexpr int kVersion = 1;

using filestore::renameWith;
using filestore::swapUnsupported;
using filestore::writeAll;
#if !defined(RENAME_NOREPLACE)
using filestore::RENAME_EXCHANGE;
using filestore::RENAME_NOREPLACE;
#endif

QString expectName(SaveJournal::Expect expect)
{
    switch (expect) {
    case SaveJournal::Expect::anything:
        return QStringLiteral("anything");
    case SaveJournal::Expect::absent:
        return QStringLiteral("absent");
    case SaveJournal::Expect::known:
        return QStringLiteral("known");
    }
    return QString();
}

std::optional<SaveJournal::Expect> expectFromName(const QString &name)
{
    for (const SaveJournal::Expect expect :
        { SaveJournal::Expect::anything, SaveJournal::Expect::absent, SaveJournal::Expect::known }) {
        if (expectName(expect) == name)
            return expect;
    }
    return std::nullopt;
}

QString conflictMessage(const QString &path)
{
    return QCoreApplication::translate(
        "SaveJournal", "Another program changed '%1' while the project was being saved; its version was kept.")
        .arg(QDir::toNativeSeparators(path));
}

Error writeFailure(const QString &path, int error, qint64 neededBytes, const QString &failureMessage)
{
    if (filestore::isDiskFull(path, error, neededBytes))
        return Error(ErrorCode::io, filestore::diskFullMessage(path));
    if (const QString readOnly = filestore::readOnlyMessage(path, error); !readOnly.isEmpty())
        return Error(ErrorCode::io, readOnly);
    if (!failureMessage.isEmpty())
        return Error(ErrorCode::io, failureMessage);
    return Error(ErrorCode::io,
        QCoreApplication::translate("SaveJournal", "Could not write '%1': %2.")
            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
}

Error removeFailure(const QString &path, int error)
{
    return Error(ErrorCode::io,
        QCoreApplication::translate("SaveJournal", "Could not remove '%1': %2.")
            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
}

Error recoveryFailure(const QString &folder, int error)
{
    return Error(ErrorCode::io,
        QCoreApplication::translate("SaveJournal", "Could not finish the interrupted save of '%1': %2.")
            .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error))));
}

// Waits until the folder's entries are on the disk; 0 or the system's error.
int syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

bool removeIfThere(const QByteArray &path, int &error)
{
    if (::unlink(path.constData()) == 0 || errno == ENOENT)
        return true;
    error = errno;
    return false;
}

} // namespace

// Which file is at a path: its directory entry's own (a link is not
// followed), so that a file keeps its identity through renames.
struct JournalIdentity
{
    bool present = false;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
};

// One change of the journal: what it makes at the path, what must be there
// for it, and (for a write) the staged file that holds the new bytes.
struct JournalChange
{
    QString path;
    bool remove = false;
    SaveJournal::Expect expect = SaveJournal::Expect::anything;
    bool mayStay = true;
    // The staged file: its size, CRC-32 and identity.
    qint64 size = 0;
    quint32 crc = 0;
    quint64 inode = 0;
    // The file in the change's place when it was staged.
    JournalIdentity old;
    // Only while the change is made, never in the journal.
    filestore::DisplacedFileCheck check;
    filestore::FileStamp written;
    QString failureMessage;
};

namespace {

JournalIdentity identityOf(const QByteArray &path)
{
    struct stat info
    { };
    if (::lstat(path.constData(), &info) != 0)
        return {};
    return { true, quint64(info.st_ino), qint64(info.st_size),
        qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec };
}

// Whether the file is the one recorded: renames keep its inode, size and
// modification time; any write of its bytes moves the last two.
bool sameFile(const JournalIdentity &now, const JournalIdentity &recorded)
{
    return now.present && recorded.present && now.inode == recorded.inode && now.size == recorded.size
        && now.modifiedNs == recorded.modifiedNs;
}

bool isFolder(const QByteArray &path)
{
    struct stat info
    { };
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Where a change's staged file lies, and where the file it moves out of the
// place goes when it is not swapped into the staged file's name.
QByteArray stagedPath(const QString &journalFolder, std::size_t index)
{
    return QFile::encodeName(journalFolder + u'/' + QString::number(index));
}

QByteArray asidePath(const QString &journalFolder, std::size_t index)
{
    return QFile::encodeName(journalFolder + u'/' + QString::number(index) + QStringLiteral(".old"));
}

QByteArray targetPath(const QString &root, const JournalChange &change)
{
    return QFile::encodeName(root + u'/' + change.path);
}

QJsonObject identityToJson(const JournalIdentity &identity)
{
    return { { QStringLiteral("inode"), QString::number(identity.inode) },
        { QStringLiteral("size"), QString::number(identity.size) },
        { QStringLiteral("modified"), QString::number(identity.modifiedNs) } };
}

// The journal: the changes as JSON, then a closing line with their number
// and the CRC-32 of the JSON, so a journal cut short or damaged is never
// taken for a whole one.
QByteArray journalBytes(const std::vector<JournalChange> &changes)
{
    QJsonArray list;
    for (const JournalChange &change : changes) {
        QJsonObject entry { { QStringLiteral("path"), change.path },
            { QStringLiteral("op"), change.remove ? QStringLiteral("remove") : QStringLiteral("write") },
            { QStringLiteral("expect"), expectName(change.expect) } };
        if (change.remove) {
            entry.insert(QStringLiteral("mayStay"), change.mayStay);
        } else {
            entry.insert(QStringLiteral("size"), QString::number(change.size));
            entry.insert(QStringLiteral("crc32"), QString::number(change.crc));
            entry.insert(QStringLiteral("inode"), QString::number(change.inode));
        }
        if (change.old.present)
            entry.insert(QStringLiteral("old"), identityToJson(change.old));
        list.append(entry);
    }
    const QJsonObject root { { QStringLiteral("format"), kFormat }, { QStringLiteral("version"), kVersion },
        { QStringLiteral("changes"), list } };
    QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);
    const QByteArray end
        = "\nend " + QByteArray::number(qulonglong(changes.size())) + ' ' + QByteArray::number(crc32(bytes), 16) + '\n';
    bytes += end;
    return bytes;
}

std::optional<quint64> unsignedNumber(const QJsonValue &value)
{
    bool ok = false;
    const quint64 number = value.toString().toULongLong(&ok);
    return ok ? std::optional<quint64>(number) : std::nullopt;
}

std::optional<qint64> signedNumber(const QJsonValue &value)
{
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// The changes of a whole journal; no value for one cut short or damaged.
std::optional<std::vector<JournalChange>> readJournal(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const qsizetype endAt = bytes.lastIndexOf("\nend ");
    if (endAt < 0 || !bytes.endsWith('\n'))
        return std::nullopt;
    const QByteArray json = bytes.left(endAt);
    const QList<QByteArray> closing = bytes.mid(endAt + 1).trimmed().split(' ');
    bool countOk = false;
    bool crcOk = false;
    if (closing.size() != 3 || closing[0] != "end")
        return std::nullopt;
    const qulonglong count = closing[1].toULongLong(&countOk);
    const uint checksum = closing[2].toUInt(&crcOk, 16);
    if (!countOk || !crcOk || checksum != crc32(json))
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    if (root.value(QStringLiteral("format")).toString() != kFormat
        || root.value(QStringLiteral("version")).toInt() != kVersion)
        return std::nullopt;
    const QJsonArray list = root.value(QStringLiteral("changes")).toArray();
    if (qulonglong(list.size()) != count)
        return std::nullopt;
    std::vector<JournalChange> changes;
    changes.reserve(size_t(list.size()));
    for (const QJsonValue &value : list) {
        const QJsonObject entry = value.toObject();
        JournalChange change;
        change.path = entry.value(QStringLiteral("path")).toString();
        const QString op = entry.value(QStringLiteral("op")).toString();
        const std::optional<SaveJournal::Expect> expect
            = expectFromName(entry.value(QStringLiteral("expect")).toString());
        if (!filestore::isSafeRelativePath(change.path) || !expect
            || (op != QStringLiteral("write") && op != QStringLiteral("remove")))
            return std::nullopt;
        change.expect = *expect;
        change.remove = op == QStringLiteral("remove");
        if (change.remove) {
            change.mayStay = entry.value(QStringLiteral("mayStay")).toBool(true);
        } else {
            const std::optional<qint64> size = signedNumber(entry.value(QStringLiteral("size")));
            const std::optional<quint64> crc = unsignedNumber(entry.value(QStringLiteral("crc32")));
            const std::optional<quint64> inode = unsignedNumber(entry.value(QStringLiteral("inode")));
            if (!size || !crc || !inode)
                return std::nullopt;
            change.size = *size;
            change.crc = quint32(*crc);
            change.inode = *inode;
        }
        if (entry.contains(QStringLiteral("old"))) {
            const QJsonObject old = entry.value(QStringLiteral("old")).toObject();
            const std::optional<quint64> inode = unsignedNumber(old.value(QStringLiteral("inode")));
            const std::optional<qint64> size = signedNumber(old.value(QStringLiteral("size")));
            const std::optional<qint64> modified = signedNumber(old.value(QStringLiteral("modified")));
            if (!inode || !size || !modified)
                return std::nullopt;
            change.old = { true, *inode, *size, *modified };
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

// Writes the journal whole under its draft name, syncs it, renames it into
// place and syncs its folder: from then on the change counts as made. 0 or
// the system's error.
int writeJournal(const QString &journalFolder, const std::vector<JournalChange> &changes)
{
    const QByteArray bytes = journalBytes(changes);
    const QByteArray draft = QFile::encodeName(journalFolder + u'/' + kDraftName);
    const int fd = ::open(draft.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int error = 0;
    bool written = writeAll(fd, bytes.constData(), bytes.size(), error);
    if (written && ::fsync(fd) != 0) {
        written = false;
        error = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written
        && std::rename(draft.constData(), QFile::encodeName(journalFolder + u'/' + kJournalName).constData()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(draft.constData());
        return error;
    }
    return syncFolder(QFile::encodeName(journalFolder));
}

// Whether the staged file holds exactly the bytes the journal names.
bool stagedFileWhole(const QByteArray &path, const JournalChange &change)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() != change.size)
        return false;
    quint32 crc = 0;
    qint64 read = 0;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1 << 20);
        if (piece.isEmpty())
            return false;
        crc = crc32(piece, crc);
        read += piece.size();
    }
    return read == change.size && crc == change.crc;
}

// Puts a removed file back in its place, unless another file has taken the
// place since, which stays. 0 or the system's error.
int putBack(const QByteArray &aside, const QByteArray &target)
{
    int error = 0;
    if (renameWith(aside, target, RENAME_NOREPLACE) == 0)
        return 0;
    const int renameError = errno;
    if (renameError == EEXIST)
        return removeIfThere(aside, error) ? 0 : error;
    if (!swapUnsupported(renameError))
        return renameError;
    if (identityOf(target).present)
        return removeIfThere(aside, error) ? 0 : error;
    return std::rename(aside.constData(), target.constData()) == 0 ? 0 : errno;
}

// Puts the place of a change back as it was before the change: the file it
// moved out goes back (unless another file has taken the place since, which
// stays), the staged file goes. Safe to run again after a kill, and on a
// change that was never made. 0 or the system's error.
int undoChange(const QString &root, const QString &journalFolder, std::size_t index, const JournalChange &change)
{
    const QByteArray target = targetPath(root, change);
    const QByteArray staged = stagedPath(journalFolder, index);
    const QByteArray aside = asidePath(journalFolder, index);
    int error = 0;
    if (change.remove) {
        if (!identityOf(aside).present)
            return 0;
        return putBack(aside, target);
    }
    const JournalIdentity inPlace = identityOf(target);
    const JournalIdentity stagedNow = identityOf(staged);
    const bool ourFileInPlace = inPlace.present && inPlace.inode == change.inode;
    const bool stagedIsOurs = stagedNow.present && stagedNow.inode == change.inode;
    QByteArray displaced;
    if (stagedNow.present && !stagedIsOurs)
        displaced = staged;
    else if (identityOf(aside).present)
        displaced = aside;
    if (ourFileInPlace) {
        // The file moved out goes back over ours; where nothing was, ours goes.
        if (!displaced.isEmpty())
            return std::rename(displaced.constData(), target.constData()) == 0 ? 0 : errno;
        return removeIfThere(target, error) ? 0 : error;
    }
    if (!displaced.isEmpty()) {
        if (!inPlace.present) {
            if (std::rename(displaced.constData(), target.constData()) != 0)
                return errno;
        } else if (!removeIfThere(displaced, error)) {
            return error;
        }
    }
    if (stagedIsOurs && !removeIfThere(staged, error))
        return error;
    return 0;
}

// Makes a change of a journal past its commit point, as far as a kill left
// it undone. Safe to run again. Sets lost when the change cannot be made
// whole for its file: another program's file is in its place (or was moved
// out of it), or the staged bytes are not all there. 0 or the system's error.
int finishChange(
    const QString &root, const QString &journalFolder, std::size_t index, const JournalChange &change, bool &lost)
{
    const QByteArray target = targetPath(root, change);
    const QByteArray aside = asidePath(journalFolder, index);
    const bool anything = change.expect == SaveJournal::Expect::anything;
    int error = 0;
    if (change.remove) {
        const JournalIdentity moved = identityOf(aside);
        if (moved.present) {
            if (anything || sameFile(moved, change.old))
                return removeIfThere(aside, error) ? 0 : error;
            lost = true;
            return putBack(aside, target);
        }
        const JournalIdentity inPlace = identityOf(target);
        if (!inPlace.present)
            return 0;
        if (!anything && !sameFile(inPlace, change.old)) {
            lost = true;
            return 0;
        }
        if (!removeIfThere(target, error) && !change.mayStay)
            return error;
        return 0;
    }

    const QByteArray staged = stagedPath(journalFolder, index);
    const JournalIdentity inPlace = identityOf(target);
    const JournalIdentity stagedNow = identityOf(staged);
    const bool ourFileInPlace = inPlace.present && inPlace.inode == change.inode && inPlace.size == change.size;
    const bool stagedIsOurs = stagedNow.present && stagedNow.inode == change.inode;
    // The files moved out of the place: the one it held before the change
    // goes; another program's, swapped out in the moment before a kill,
    // goes back, as the save would have put it back.
    QByteArray foreign;
    for (const QByteArray &path : { stagedNow.present && !stagedIsOurs ? staged : QByteArray(), aside }) {
        if (path.isEmpty())
            continue;
        const JournalIdentity moved = identityOf(path);
        if (!moved.present)
            continue;
        if (anything || sameFile(moved, change.old)) {
            if (!removeIfThere(path, error))
                return error;
        } else {
            foreign = path;
        }
    }
    if (!foreign.isEmpty()) {
        lost = true;
        if (std::rename(foreign.constData(), target.constData()) != 0)
            return errno;
        return stagedIsOurs && !removeIfThere(staged, error) ? error : 0;
    }
    if (ourFileInPlace)
        return 0;
    if (!stagedIsOurs) {
        // Neither in place nor staged: the staged file never reached the disk.
        lost = true;
        return 0;
    }
    // Staged and not moved yet: it goes in while the file in place is the
    // one the change replaces.
    const bool placeAsExpected = !isFolder(target)
        && (anything
            || (change.expect == SaveJournal::Expect::absent ? !inPlace.present
                                                             : !inPlace.present || sameFile(inPlace, change.old)));
    if (!placeAsExpected || !stagedFileWhole(staged, change)) {
        lost = true;
        return removeIfThere(staged, error) ? 0 : error;
    }
    return std::rename(staged.constData(), target.constData()) == 0 ? 0 : errno;
}

// Waits until the entries of the folders the changes are in are on the
// disk. 0 or the system's error.
int syncChangedFolders(const QString &root, const std::vector<JournalChange> &changes)
{
    std::set<QString> folders;
    for (const JournalChange &change : changes)
        folders.insert(QFileInfo(root + u'/' + change.path).absolutePath());
    for (const QString &folder : folders) {
        if (const int error = syncFolder(QFile::encodeName(folder)); error != 0 && error != ENOENT)
            return error;
    }
    return 0;
}

// Removes everything in the journal's folder, the journals last, so that a
// kill meanwhile leaves a journal that is still followed. 0 or the system's
// error.
int emptyJournalFolder(const QString &journalFolder)
{
    const QByteArray folder = QFile::encodeName(journalFolder);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return errno == ENOENT ? 0 : errno;
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    const std::set<QByteArray> journals { QFile::encodeName(kJournalName), QFile::encodeName(kUndoName) };
    const auto records = std::stable_partition(
        names.begin(), names.end(), [&journals](const QByteArray &name) { return journals.count(name) == 0; });
    // The files first, the records last: a kill in between leaves a record
    // that the next open finishes again. Freeing a file's blocks can take a
    // millisecond or more (a file system that discards them at once), so a
    // large save's displaced files go on a few threads.
    const std::size_t files = std::size_t(records - names.begin());
    std::atomic<int> firstError { 0 };
    parallelFor(files, [&](std::size_t i) {
        int error = 0;
        if (firstError.load(std::memory_order_relaxed) == 0 && !removeIfThere(folder + '/' + names[i], error)) {
            int none = 0;
            firstError.compare_exchange_strong(none, error);
        }
    });
    if (const int error = firstError.load(); error != 0)
        return error;
    int error = 0;
    for (auto name = records; name != names.end(); ++name) {
        if (!removeIfThere(folder + '/' + *name, error))
            return error;
    }
    return 0;
}

QString lostFilesMessage(const QString &folder, const QStringList &paths)
{
    QStringList native;
    for (const QString &path : paths)
        native << QDir::toNativeSeparators(path);
    return QCoreApplication::translate("SaveJournal",
        "A save of '%1' was cut short. It was completed when the project was opened, except for these files, "
        "which another program had changed since or whose new text did not reach the disk whole; they were left "
        "as they are: %2")
        .arg(QDir::toNativeSeparators(folder), native.join(QStringLiteral(", ")));
}

QString damagedJournalMessage(const QString &folder)
{
    return QCoreApplication::translate("SaveJournal",
        "A save of '%1' was cut short and its record is damaged, so it could not be completed: some of the files "
        "it changed may hold their new text and others their old. Check the project for changes that are only "
        "partly there.")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace

struct SaveJournal::State
{
    QString root;
    QString folder;
    std::vector<JournalChange> changes;
    std::set<QString> madeFolders;
    bool settled = false;
};

QString saveJournalFolder(const QString &folder)
{
    return QDir(QFileInfo(folder).absoluteFilePath()).filePath(kJournalFolder);
}

bool hasInterruptedSave(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(saveJournalFolder(folder)).constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

Result<QString> finishInterruptedSave(const QString &folder)
{
    const QString root = QFileInfo(folder).absoluteFilePath();
    const QString journalFolder = saveJournalFolder(root);
    if (!hasInterruptedSave(root))
        return QString();
    QString message;
    const QString journal = journalFolder + u'/' + kJournalName;
    const QString undo = journalFolder + u'/' + kUndoName;
    if (QFileInfo::exists(journal)) {
        const std::optional<std::vector<JournalChange>> changes = readJournal(journal);
        if (!changes) {
            message = damagedJournalMessage(root);
        } else {
            QStringList lost;
            for (std::size_t i = 0; i < changes->size(); ++i) {
                bool changeLost = false;
                if (const int error = finishChange(root, journalFolder, i, (*changes)[i], changeLost); error != 0)
                    return recoveryFailure(root, error);
                if (changeLost)
                    lost << (*changes)[i].path;
            }
            if (!lost.isEmpty())
                message = lostFilesMessage(root, lost);
            // The moves on the disk before the journal that calls for them goes.
            if (const int error = syncChangedFolders(root, *changes); error != 0)
                return recoveryFailure(root, error);
        }
    } else if (QFileInfo::exists(undo)) {
        // A change being undone when the process ended: undone now, all of
        // it, whatever was undone before.
        const std::optional<std::vector<JournalChange>> changes = readJournal(undo);
        if (!changes) {
            message = damagedJournalMessage(root);
        } else {
            for (std::size_t i = changes->size(); i-- > 0;) {
                if (const int error = undoChange(root, journalFolder, i, (*changes)[i]); error != 0)
                    return recoveryFailure(root, error);
            }
            if (const int error = syncChangedFolders(root, *changes); error != 0)
                return recoveryFailure(root, error);
        }
    }
    // A change stopped before its commit point left only staged files: the
    // files in place were never touched.
    if (const int error = emptyJournalFolder(journalFolder); error != 0)
        return recoveryFailure(root, error);
    return message;
}

Result<QString> finishInterruptedSaveLocked(const QString &folder, std::chrono::milliseconds lockPatience)
{
    if (!hasInterruptedSave(folder))
        return QString();
    Result<filestore::ProjectLock> lock
        = filestore::ProjectLock::acquire(filestore::ProjectLock::lockPathFor(folder, false), lockPatience);
    if (!lock.ok())
        return lock.error();
    return finishInterruptedSave(folder);
}

SaveJournal::SaveJournal(std::unique_ptr<State> state) : m_state(std::move(state))
{ }

SaveJournal::SaveJournal(SaveJournal &&other) noexcept = default;
SaveJournal &SaveJournal::operator=(SaveJournal &&other) noexcept = default;

SaveJournal::~SaveJournal()
{
    if (m_state && !m_state->settled)
        static_cast<void>(emptyJournalFolder(m_state->folder));
}

Result<SaveJournal> SaveJournal::begin(const QString &folder)
{
    auto state = std::make_unique<State>();
    state->root = QFileInfo(folder).absoluteFilePath();
    state->folder = saveJournalFolder(state->root);
    // Another program's change, cut short: it is finished before this one
    // stages anything (the journal's folder holds one change at a time).
    if (Result<QString> finished = finishInterruptedSave(state->root); !finished.ok())
        return finished.error();
    if (!QDir().mkpath(state->folder))
        return Error(ErrorCode::io,
            QCoreApplication::translate("SaveJournal", "Could not create the folder for: %1")
                .arg(QDir::toNativeSeparators(state->folder)));
    return SaveJournal(std::move(state));
}

std::size_t SaveJournal::size() const
{
    return m_state->changes.size();
}

Result<void> SaveJournal::stageWrite(const QString &relativePath, const QByteArray &bytes, Expect expect,
    const filestore::DisplacedFileCheck &check, const QString &failureMessage)
{
    State &state = *m_state;
    const QString target = state.root + u'/' + relativePath;
    const QString parent = QFileInfo(target).absolutePath();
    if (state.madeFolders.count(parent) == 0) {
        if (!QDir().mkpath(parent))
            return Error(ErrorCode::io,
                QCoreApplication::translate("SaveJournal", "Could not create the folder for: %1")
                    .arg(QDir::toNativeSeparators(target)));
        state.madeFolders.insert(parent);
    }
    JournalChange change;
    change.path = relativePath;
    change.expect = expect;
    change.check = check;
    change.failureMessage = failureMessage;
    change.size = bytes.size();
    change.crc = crc32(bytes);
    const QByteArray targetName = QFile::encodeName(target);
    change.old = identityOf(targetName);
    // The file keeps the permissions of the one it replaces; a folder in its
    // place is no file to replace.
    struct stat present
    { };
    const bool isThere = ::stat(targetName.constData(), &present) == 0;
    if (isThere && S_ISDIR(present.st_mode))
        return writeFailure(target, EISDIR, bytes.size(), failureMessage);
    const mode_t mode = isThere ? (present.st_mode & 07777) : mode_t(0644);

    const QByteArray staged = stagedPath(state.folder, state.changes.size());
    errno = 0;
    const int fd = ::open(staged.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int error = errno;
    bool written = fd >= 0 && writeAll(fd, bytes.constData(), bytes.size(), error);
    if (written && ::fchmod(fd, mode) != 0) {
        written = false;
        error = errno;
    }
    if (written) {
        change.written = filestore::fileStamp(fd);
        written = change.written.size >= 0;
        error = errno;
    }
    if (fd >= 0 && ::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        if (fd >= 0)
            ::unlink(staged.constData());
        return writeFailure(target, error, bytes.size(), failureMessage);
    }
    change.inode = change.written.inode;
    state.changes.push_back(std::move(change));
    return Result<void>::success();
}

void SaveJournal::stageRemoval(
    const QString &relativePath, Expect expect, const filestore::DisplacedFileCheck &check, bool mayStay)
{
    State &state = *m_state;
    JournalChange change;
    change.path = relativePath;
    change.remove = true;
    change.expect = expect;
    change.check = check;
    change.mayStay = mayStay;
    change.old = identityOf(QFile::encodeName(state.root + u'/' + relativePath));
    state.changes.push_back(std::move(change));
}

namespace {

enum class Made { made, left, conflict, failed };

struct MadeChange
{
    Made made = Made::made;
    int error = 0;
};

// Whether the file moved out of a change's place (now at path) is the one
// the change expected there.
bool accepts(const JournalChange &change, const QByteArray &path)
{
    return !change.check || change.check(QFile::decodeName(path));
}

// Swaps the staged file into the place of the file there where the file
// system cannot swap: the file there is checked in place and moved aside,
// then the staged file renamed into place.
MadeChange placeWithoutSwap(
    const QByteArray &staged, const QByteArray &target, const QByteArray &aside, const JournalChange &change)
{
    if (identityOf(target).present) {
        if (isFolder(target))
            return { Made::failed, EISDIR };
        if (change.expect == SaveJournal::Expect::absent
            || (change.expect == SaveJournal::Expect::known && !accepts(change, target)))
            return { Made::conflict, 0 };
        if (std::rename(target.constData(), aside.constData()) != 0)
            return { Made::failed, errno };
    } else if (change.expect == SaveJournal::Expect::known) {
        return { Made::conflict, 0 };
    }
    if (std::rename(staged.constData(), target.constData()) != 0)
        return { Made::failed, errno };
    return {};
}

// Puts a write's staged file in place: swapped with the file there, which
// is then checked (and kept in the staged file's name until the change is
// done, so that the change can be undone), or, where nothing is, renamed
// into the place without replacing anything that appeared meanwhile.
MadeChange placeStaged(
    const QString &root, const QString &journalFolder, std::size_t index, const JournalChange &change)
{
    const QByteArray staged = stagedPath(journalFolder, index);
    const QByteArray target = targetPath(root, change);
    // A file that appears or goes between the two renames is looked at once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (change.expect != SaveJournal::Expect::absent) {
            if (renameWith(staged, target, RENAME_EXCHANGE) == 0) {
                if (isFolder(staged)) {
                    // A folder that took the file's place since: it goes back.
                    static_cast<void>(renameWith(staged, target, RENAME_EXCHANGE));
                    return { Made::failed, EISDIR };
                }
                if (change.expect == SaveJournal::Expect::known && !accepts(change, staged))
                    return { Made::conflict, 0 };
                return {};
            }
            const int error = errno;
            if (swapUnsupported(error))
                return placeWithoutSwap(staged, target, asidePath(journalFolder, index), change);
            if (error != ENOENT)
                return { Made::failed, error };
            // Gone since the caller looked: another program removed it.
            if (change.expect == SaveJournal::Expect::known)
                return { Made::conflict, 0 };
        }
        if (renameWith(staged, target, RENAME_NOREPLACE) == 0)
            return {};
        const int error = errno;
        if (swapUnsupported(error))
            return placeWithoutSwap(staged, target, asidePath(journalFolder, index), change);
        if (error != EEXIST)
            return { Made::failed, error };
        if (change.expect == SaveJournal::Expect::absent)
            return { Made::conflict, 0 };
    }
    return { Made::conflict, 0 };
}

// Whether the file in a change's place is still the one the caller saw,
// looked at where it lies, before anything is moved: another program's write
// found here leaves every file in place untouched, while one found only by
// the check after a swap must be swapped back, and a third program writing
// meanwhile can then see its own file taken away.
bool stillExpected(const QString &root, const JournalChange &change)
{
    if (change.expect == SaveJournal::Expect::anything)
        return true;
    const QByteArray target = targetPath(root, change);
    if (!identityOf(target).present)
        // Gone since the look: nothing is lost by a removal or a creation,
        // but a write meant to replace a file must merge its removal first.
        return change.remove || change.expect == SaveJournal::Expect::absent;
    if (change.expect == SaveJournal::Expect::absent)
        return change.remove;
    return !isFolder(target) && accepts(change, target);
}

// Moves a removed file aside (into the journal's folder, until the change
// is done) and checks it.
MadeChange moveRemovedAside(
    const QString &root, const QString &journalFolder, std::size_t index, const JournalChange &change)
{
    if (change.expect == SaveJournal::Expect::absent)
        return {};
    if (isFolder(targetPath(root, change)))
        return { change.mayStay ? Made::left : Made::failed, EISDIR };
    if (std::rename(targetPath(root, change).constData(), asidePath(journalFolder, index).constData()) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return {};
        return { change.mayStay ? Made::left : Made::failed, error };
    }
    if (change.expect == SaveJournal::Expect::known && !accepts(change, asidePath(journalFolder, index)))
        return { Made::conflict, 0 };
    return {};
}

} // namespace

namespace {

BeforeSwapsHook &beforeSwapsHook()
{
    static BeforeSwapsHook hook;
    return hook;
}

} // namespace

BeforeSwapsHook setBeforeSwapsHook(BeforeSwapsHook hook)
{
    return std::exchange(beforeSwapsHook(), std::move(hook));
}

Result<void> SaveJournal::commit(Outcome *outcome)
{
    State &state = *m_state;
    const std::vector<JournalChange> &changes = state.changes;
    Outcome made;
    made.done.assign(changes.size(), false);
    if (changes.empty()) {
        state.settled = true;
        if (outcome)
            *outcome = std::move(made);
        return Result<void>::success();
    }
    const auto dropStaged = [&state](Error failure) -> Result<void> {
        static_cast<void>(emptyJournalFolder(state.folder));
        state.settled = true;
        return failure;
    };

    // 1. Every staged file whole on the disk.
    std::vector<QString> staged;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (!changes[i].remove)
            staged.push_back(QFile::decodeName(stagedPath(state.folder, i)));
    }
    if (Result<void> synced = filestore::syncFiles(state.folder, staged); !synced.ok())
        return dropStaged(synced.error());
    // 2. The commit point.
    if (const int error = writeJournal(state.folder, changes); error != 0)
        return dropStaged(writeFailure(state.folder + u'/' + kJournalName, error, 0, QString()));

    // Undoes the first count changes (made or not) and fails.
    const auto undoFirst = [&state, &changes, &dropStaged](std::size_t count, Error failure) -> Result<void> {
        // The journal says first that the change is being undone, so that a
        // kill during the undo is undone too, never finished.
        const QByteArray journal = QFile::encodeName(state.folder + u'/' + kJournalName);
        const QByteArray undo = QFile::encodeName(state.folder + u'/' + kUndoName);
        if (std::rename(journal.constData(), undo.constData()) != 0
            || syncFolder(QFile::encodeName(state.folder)) != 0) {
            // Left as it is, the journal finishes the change at the next
            // open; nothing is undone that it would then redo.
            state.settled = true;
            return failure;
        }
        for (std::size_t j = count; j-- > 0;) {
            if (undoChange(state.root, state.folder, j, changes[j]) != 0) {
                // The undo journal stays: the next open or save undoes the rest.
                state.settled = true;
                return failure;
            }
        }
        return dropStaged(failure);
    };

    // 3. Every file looked at again in its place now that the slow part
    // (writing and syncing) is over: the moment between this look and the
    // swaps is all another program's write can still fall into.
    for (const JournalChange &change : changes) {
        if (!stillExpected(state.root, change))
            return undoFirst(0, Error(ErrorCode::conflict, conflictMessage(state.root + u'/' + change.path)));
    }

    if (beforeSwapsHook())
        beforeSwapsHook()(state.root);

    // 4. Each change in place; the first that cannot be made undoes the rest.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const JournalChange &change = changes[i];
        const MadeChange step = change.remove ? moveRemovedAside(state.root, state.folder, i, change)
                                              : placeStaged(state.root, state.folder, i, change);
        if (step.made == Made::made || step.made == Made::left) {
            made.done[i] = step.made == Made::made;
            continue;
        }
        const QString path = state.root + u'/' + change.path;
        Error failure = step.made == Made::conflict ? Error(ErrorCode::conflict, conflictMessage(path))
            : change.remove                         ? removeFailure(path, step.error)
                                                    : writeFailure(path, step.error, 0, change.failureMessage);
        return undoFirst(i + 1, failure);
    }

    // 5. The folders synced, then what the change moved out dropped.
    const int syncError = syncChangedFolders(state.root, changes);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].remove)
            continue;
        const QString path = state.root + u'/' + changes[i].path;
        const filestore::FileStamp now = filestore::fileStamp(path);
        made.stamps.insert(changes[i].path,
            now.inode == changes[i].written.inode && now.size == changes[i].written.size ? now : changes[i].written);
    }
    static_cast<void>(emptyJournalFolder(state.folder));
    state.settled = true;
    if (outcome)
        *outcome = std::move(made);
    if (syncError != 0)
        return Error(ErrorCode::io,
            QCoreApplication::translate("SaveJournal", "Could not write the files of '%1' to the disk: %2.")
                .arg(QDir::toNativeSeparators(state.root), QString::fromLocal8Bit(std::strerror(syncError))));
    return Result<void>::success();
}

} // namespace iw::app::persistence
