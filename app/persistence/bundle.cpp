#include "app/persistence/bundle.h"

#include "app/filestore/retryfilewrite.h"
#include "app/filestore/savefile.h"
#include "app/persistence/archivefile.h"
#include "app/persistence/crc32.h"
#include "app/persistence/zipformat.h"
#include "app/persistence/zipreader.h"
#include "app/persistence/zipwriter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cerrno>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace iw::app::persistence {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

bool hasHiddenComponent(const QString &relativePath)
{
    const QStringList parts = relativePath.split(u'/');
    return std::any_of(parts.begin(), parts.end(), [](const QString &part) { return part.startsWith(u'.'); });
}

// Folder entries other than hidden ones.
bool folderHasVisibleEntries(const QString &folder)
{
    const QDir dir(folder);
    return dir.exists() && !dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
}

template <typename Store> std::optional<Store> readEntries(const QByteArray &bytes, bool textEntries)
{
    ZipReader reader(bytes);
    if (!reader.isValid())
        return std::nullopt;
    const auto entries = listBundleEntries(reader);
    if (!entries)
        return std::nullopt;
    Store store;
    for (const BundleEntry &entry : *entries) {
        if (filestore::isTextFilePath(entry.path) != textEntries)
            continue;
        const std::optional<QByteArray> data = reader.read(entry.entryName);
        if (!data)
            return std::nullopt;
        if (textEntries) {
            QByteArray text = *data;
            text.replace("\r\n", "\n");
            store.insert(entry.path, QString::fromUtf8(text));
        } else {
            store.insert(
                entry.path, QString::fromLatin1(QCryptographicHash::hash(*data, QCryptographicHash::Sha1).toHex()));
        }
    }
    return store;
}

} // namespace

bool isBundlePath(const QString &path)
{
    return path.endsWith(QStringLiteral(".inkwarden"), Qt::CaseInsensitive)
        || path.endsWith(QStringLiteral(".inkwell"), Qt::CaseInsensitive);
}

QString bundleExtension()
{
    return QStringLiteral(".inkwarden");
}

namespace {

bool entryNameLess(const ZipFileEntry &a, const ZipFileEntry &b)
{
    return a.name < b.name;
}

QString writeFailureMessage(const QString &filePath)
{
    return QCoreApplication::translate("Bundle",
        "Could not write the project file (it may be locked by another program -- "
        "the desktop app, a sync client, or antivirus): %1")
        .arg(QDir::toNativeSeparators(filePath));
}

// A failed write of the file: the disk full, the place read-only, or the
// general message.
Error fileWriteFailure(const QString &filePath, int error, qint64 neededBytes)
{
    if (filestore::isDiskFull(filePath, error, neededBytes))
        return Error(filestore::diskFullMessage(filePath));
    if (const QString readOnly = filestore::readOnlyMessage(filePath, error); !readOnly.isEmpty())
        return Error(readOnly);
    return Error(writeFailureMessage(filePath));
}

Error changedMeanwhile(const QString &filePath)
{
    return Error(ErrorCode::conflict,
        QCoreApplication::translate(
            "Bundle", "Another program changed the project file while it was being saved; its version was kept: %1")
            .arg(QDir::toNativeSeparators(filePath)));
}

// Adds every non-hidden file below the folder (relative to root) to entries,
// read from the disk unless written holds it at its present stamp.
Result<void> collectFolderEntries(
    const QDir &root, const QString &folder, const filestore::Snapshots *written, std::vector<ZipFileEntry> &entries)
{
    // Walked by its absolute path: below a relative folder the walk yields
    // relative paths, which relativeFilePath would return unchanged.
    QDirIterator it(
        QFileInfo(folder).absoluteFilePath(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        if (hasHiddenComponent(relative))
            continue;
        if (written) {
            const auto bytes = written->texts.constFind(relative);
            if (bytes != written->texts.cend()
                && written->textStamps.stamps.value(relative) == filestore::fileStamp(path)) {
                entries.push_back({ relative, bytes->bytes() });
                continue;
            }
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Error(QCoreApplication::translate("Bundle", "Could not read a project file: %1")
                             .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
        entries.push_back({ relative, file.readAll() });
    }
    return {};
}

Result<std::vector<ZipFileEntry>> projectBundleEntries(const QString &folder, const filestore::Snapshots *written)
{
    const QDir root(folder);
    if (!root.exists())
        return Error(QCoreApplication::translate("Bundle", "The project folder does not exist: %1")
                         .arg(QDir::toNativeSeparators(folder)));
    if (!QFileInfo(root.filePath(QStringLiteral("project.json"))).isFile())
        return Error(
            QCoreApplication::translate("Bundle", "The folder is not an Inkwarden project (no project.json): %1")
                .arg(QDir::toNativeSeparators(folder)));
    std::vector<ZipFileEntry> entries;
    if (Result<void> collected = collectFolderEntries(QDir(root.absolutePath()), folder, written, entries);
        !collected.ok())
        return collected.error();
    std::sort(entries.begin(), entries.end(), entryNameLess);
    return entries;
}

// Writes the archive of the entries (in path order) through a save-file with
// retries, piece by piece; digest as for writeProjectBundle.
Result<void> writeBundleEntries(const std::vector<ZipFileEntry> &entries, const QString &filePath, QString *digest,
    const BundleReplacement *replacement, const std::function<Result<void>()> &beforeCommit = {})
{
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return Error(QCoreApplication::translate("Bundle", "Could not create the folder for: %1")
                         .arg(QDir::toNativeSeparators(filePath)));
    const std::vector<QByteArray> pieces = writeZipPieces(entries);
    const QString message = writeFailureMessage(filePath);
    const QString directoryDigest
        = digest || (replacement && replacement->beforeInstall) ? archiveDirectoryDigest(pieces.back()) : QString();
    if (digest)
        *digest = directoryDigest;
    Result<void> saved = Result<void>::success();
    if (!replacement) {
        saved = filestore::retryFileWrite(
            [&]() -> Result<void> { return filestore::writeFileAtomically(filePath, pieces, message, beforeCommit); });
    } else if (beforeCommit && !(saved = beforeCommit()).ok()) {
        // Not ready for the file to be replaced: nothing is written.
    } else if (replacement->beforeSwap && !replacement->beforeSwap()) {
        saved = changedMeanwhile(filePath);
    } else if (replacement->beforeInstall && !(saved = replacement->beforeInstall(directoryDigest)).ok()) {
        // The caller could not note the archive about to go in: nothing goes in.
    } else {
        saved = filestore::replaceFileIfUnchanged(
            filePath, pieces, true, replacement->isExpected, replacement->stamp, message);
    }
    return saved;
}

// Where each change goes among the old entries of a layout, found by a
// binary search that reads only the few names it compares: at the index of
// the first old entry not before it, and whether it is that entry. Hidden
// paths are left out; removals of paths the layout lacks too.
struct Insertion
{
    size_t at;
    bool replaces;
    QMap<QString, QByteArray>::const_iterator change;
};

struct PlacedChanges
{
    std::vector<Insertion> insertions;
    std::set<size_t> removed;
};

PlacedChanges placeChanges(const ArchiveLayout &layout, const BundleChanges &changes)
{
    const std::vector<ArchiveLayout::Entry> &old = layout.entries();
    const auto place = [&](const QString &path) {
        const auto at = std::partition_point(
            old.begin(), old.end(), [&](const ArchiveLayout::Entry &entry) { return layout.path(entry) < path; });
        return std::make_pair(size_t(at - old.begin()), at != old.end() && layout.path(*at) == path);
    };
    PlacedChanges placed;
    for (auto it = changes.written.cbegin(); it != changes.written.cend(); ++it) {
        if (hasHiddenComponent(it.key()))
            continue;
        const auto [at, replaces] = place(it.key());
        placed.insertions.push_back({ at, replaces, it });
    }
    for (const QString &path : changes.removed) {
        const auto [at, found] = place(path);
        if (found)
            placed.removed.insert(at);
    }
    return placed;
}

} // namespace

void ArchiveLayout::append(QByteArrayView name, std::uint32_t crc32, std::uint64_t size)
{
    appendAt(name, crc32, size, m_directoryOffset);
    m_directoryOffset += span(m_entries.back());
}

void ArchiveLayout::appendAt(QByteArrayView name, std::uint32_t crc32, std::uint64_t size, std::uint64_t offset)
{
    const Entry entry { crc32, std::uint32_t(name.size()), m_names.size(), size, offset };
    m_names.append(name);
    m_entries.push_back(entry);
    m_liveBytes += span(entry);
    m_liveEnd = std::max(m_liveEnd, offset + span(entry));
}

void ArchiveLayout::replaceAt(size_t index, std::uint32_t crc32, std::uint64_t size, std::uint64_t offset)
{
    Entry &entry = m_entries[index];
    m_liveBytes -= span(entry);
    entry.crc32 = crc32;
    entry.size = size;
    entry.offset = offset;
    m_liveBytes += span(entry);
    // The old copy's bytes are dead now, but the room for changes starts
    // after them all the same: a program that read the directory before
    // this change may still read the old copy (a layout read from the file
    // anew starts the room after the last live entry instead; a reader
    // that finds an entry written over is told by its CRC-32).
    m_liveEnd = std::max(m_liveEnd, offset + span(entry));
}

void ArchiveLayout::setEnd(std::uint64_t directoryOffset, std::uint64_t fileSize)
{
    m_directoryOffset = directoryOffset;
    m_fileSize = fileSize;
}

std::uint64_t ArchiveLayout::span(const Entry &entry) const
{
    return ZipAssembler::localHeaderSize(name(entry), entry.size) + entry.size;
}

void ArchiveLayout::reserve(size_t entries, qsizetype nameBytes)
{
    m_entries.reserve(entries);
    m_names.reserve(nameBytes);
}

QByteArrayView appendedArchiveComment()
{
    return "Inkwarden: entries appended";
}

std::shared_ptr<const ArchiveLayout> archiveLayout(const ArchiveFile &archive)
{
    const ZipReader &directory = archive.directory();
    const std::vector<BundleEntry> &entries = archive.entries();
    if (qsizetype(entries.size()) != directory.entryNames().size())
        return nullptr;
    // Only this program's appends leave entries apart: it alone is trusted
    // to have written each local header as writeZip does.
    const bool appended = directory.comment() == appendedArchiveComment();
    const auto directoryOffset = std::uint64_t(directory.directoryOffset());
    auto layout = std::make_shared<ArchiveLayout>();
    layout->reserve(entries.size(), 0);
    const QString *previous = nullptr;
    for (const BundleEntry &entry : entries) {
        if (entry.path != entry.entryName || (previous && !(*previous < entry.path)))
            return nullptr;
        const std::optional<ZipReader::Entry> info = directory.entry(entry.entryName);
        if (!info || info->method != zip::kMethodStored || info->compressedSize != info->uncompressedSize)
            return nullptr;
        const QByteArray name = ZipAssembler::entryNameBytes(entry.entryName);
        if (appended) {
            const std::uint64_t span
                = ZipAssembler::localHeaderSize(QByteArrayView(name), info->uncompressedSize) + info->uncompressedSize;
            if (info->localHeaderOffset > directoryOffset || span > directoryOffset - info->localHeaderOffset)
                return nullptr;
            layout->appendAt(name, info->crc32, info->uncompressedSize, info->localHeaderOffset);
        } else {
            if (info->localHeaderOffset != layout->directoryOffset())
                return nullptr;
            layout->append(name, info->crc32, info->uncompressedSize);
        }
        previous = &entry.path;
    }
    if (!appended && layout->directoryOffset() != directoryOffset)
        return nullptr;
    layout->setEnd(directoryOffset, std::uint64_t(directory.archiveSize()));
    return layout;
}

Result<void> writeChangedBundle(const ArchiveFile &archive, const BundleChanges &changes, const QString &filePath,
    const BundleReplacement *replacement, QString *directoryDigest, std::shared_ptr<const ArchiveLayout> *newLayout)
{
    if (const std::shared_ptr<const ArchiveLayout> layout = archiveLayout(archive))
        return writeChangedBundle(
            archive.descriptor(), *layout, changes, filePath, replacement, directoryDigest, newLayout);
    if (newLayout)
        newLayout->reset();
    // Packed anew: every entry read, the changes applied, in path order.
    const std::set<QString> removed(changes.removed.cbegin(), changes.removed.cend());
    std::vector<ZipFileEntry> entries;
    for (const BundleEntry &entry : archive.entries()) {
        if (changes.written.contains(entry.path) || removed.count(entry.path) > 0)
            continue;
        Result<QByteArray> bytes = archive.read(entry);
        if (!bytes.ok())
            return bytes.error();
        entries.push_back({ entry.path, std::move(bytes).value() });
    }
    for (auto it = changes.written.cbegin(); it != changes.written.cend(); ++it) {
        if (!hasHiddenComponent(it.key()))
            entries.push_back({ it.key(), it.value() });
    }
    std::sort(entries.begin(), entries.end(), entryNameLess);
    return writeBundleEntries(entries, filePath, directoryDigest, replacement);
}

Result<void> writeChangedBundle(int descriptor, const ArchiveLayout &layout, const BundleChanges &changes,
    const QString &filePath, const BundleReplacement *replacement, QString *directoryDigest,
    std::shared_ptr<const ArchiveLayout> *newLayout)
{
    const std::vector<ArchiveLayout::Entry> &old = layout.entries();
    const auto [insertions, removed] = placeChanges(layout, changes);

    // The old entries and the new ones side by side in path order; runs of
    // old entries that stay are copied in one piece each. The new layout is
    // made on the way, so the next save need not read the directory.
    auto next = std::make_shared<ArchiveLayout>();
    next->reserve(old.size() + insertions.size(), layout.nameBytes());
    ZipAssembler assembler;
    std::vector<filestore::FilePiece> pieces;
    filestore::FilePiece run { QByteArray(), descriptor, 0, 0 };
    const auto endRun = [&] {
        if (run.length > 0)
            pieces.push_back(run);
        run.length = 0;
    };
    const auto addNew = [&](const Insertion &insertion) {
        endRun();
        const QByteArray &bytes = insertion.change.value();
        const std::uint32_t crc = crc32(bytes);
        next->append(ZipAssembler::entryNameBytes(insertion.change.key()), crc, std::uint64_t(bytes.size()));
        pieces.push_back(
            { assembler.addEntryWithCrc(insertion.change.key(), crc, std::uint64_t(bytes.size())), -1, 0, 0 });
        pieces.push_back({ bytes, -1, 0, 0 });
    };
    auto insertion = insertions.cbegin();
    for (size_t i = 0; i < old.size(); ++i) {
        const ArchiveLayout::Entry &entry = old[i];
        const std::uint64_t span = layout.span(entry);
        // The changes before this entry come first; one that replaces it is
        // the last of those placed here.
        bool replaced = false;
        for (; insertion != insertions.cend() && insertion->at == i; ++insertion) {
            addNew(*insertion);
            replaced = insertion->replaces;
        }
        if (replaced || removed.count(i) > 0) {
            endRun();
        } else {
            // A run goes on while the entries lie side by side.
            if (run.length > 0 && run.offset + run.length != qint64(entry.offset))
                endRun();
            if (run.length == 0)
                run.offset = qint64(entry.offset);
            run.length += qint64(span);
            next->append(layout.name(entry), entry.crc32, entry.size);
            assembler.addCopiedEntry(layout.name(entry), entry.crc32, entry.size, span);
        }
    }
    for (; insertion != insertions.cend(); ++insertion)
        addNew(*insertion);
    endRun();
    const QByteArray end = assembler.finish();
    next->setEnd(next->directoryOffset(), next->directoryOffset() + std::uint64_t(end.size()));
    pieces.push_back({ end, -1, 0, 0 });
    const QString newDigest
        = directoryDigest || (replacement && replacement->beforeInstall) ? archiveDirectoryDigest(end) : QString();
    if (directoryDigest)
        *directoryDigest = newDigest;

    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return Error(QCoreApplication::translate("Bundle", "Could not create the folder for: %1")
                         .arg(QDir::toNativeSeparators(filePath)));
    const QString message = writeFailureMessage(filePath);
    Result<void> written = Result<void>::success();
    if (!replacement) {
        // Whatever is there is replaced; where nothing is, nothing may
        // have appeared meanwhile.
        written = filestore::retryFileWrite([&]() -> Result<void> {
            const filestore::DisplacedFileCheck anything = [](const QString &) { return true; };
            return filestore::replaceFileIfUnchanged(filePath, pieces, true,
                QFileInfo::exists(filePath) ? anything : filestore::DisplacedFileCheck(), nullptr, message);
        });
    } else if (replacement->beforeSwap && !replacement->beforeSwap()) {
        written = changedMeanwhile(filePath);
    } else if (replacement->beforeInstall && !(written = replacement->beforeInstall(newDigest)).ok()) {
        // The caller could not note the archive about to go in: nothing goes in.
    } else {
        written = filestore::replaceFileIfUnchanged(
            filePath, pieces, true, replacement->isExpected, replacement->stamp, message);
    }
    if (written.ok() && newLayout)
        *newLayout = std::move(next);
    return written;
}

namespace {

// Writes all of the bytes at offset; errno tells why not.
bool writeAllAt(int fd, QByteArrayView bytes, std::uint64_t offset)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::pwrite(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += count;
    }
    return true;
}

bool syncData(int fd)
{
    int result;
    do
        result = ::fdatasync(fd);
    while (result < 0 && errno == EINTR);
    return result == 0;
}

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

namespace {

// The room a growing append leaves between its entries and its new
// directory for the changes after it: as long as the directory, so that a
// run of small changes costs one directory's writing per directory's worth
// of changes, and a sixteenth of the file at most, so that the room counted
// as dead space does not bring a compaction on by itself.
std::uint64_t roomForChanges(const ArchiveLayout &layout)
{
    return std::min(layout.fileSize() - layout.directoryOffset(), layout.fileSize() / 16);
}

// The span of a change's new entry, as written.
std::uint64_t newEntrySpan(const Insertion &insertion)
{
    const auto size = std::uint64_t(insertion.change.value().size());
    return ZipAssembler::localHeaderSize(insertion.change.key(), size) + size;
}

// Whether new entries of this many bytes fit in the room between the last
// entry and the directory, which nothing the directory names uses.
bool fitsInRoom(const ArchiveLayout &layout, std::uint64_t needed)
{
    return layout.liveEnd() <= layout.directoryOffset() && needed <= layout.directoryOffset() - layout.liveEnd();
}

std::optional<QByteArray> readAllAt(int fd, std::uint64_t offset, std::uint64_t length)
{
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::nullopt;
        done += count;
    }
    return bytes;
}

// A reader finds an archive's end record by searching backwards from the
// file's end over the record and the longest comment, no further.
constexpr std::uint64_t kEndSearchSpan = zip::kEndRecordSize + zip::kMaxCommentSize;

// Where the end record of the layout's file starts, at the earliest: this
// program ends an archive with no comment or with appendedArchiveComment().
std::uint64_t oldEndRecordAt(const ArchiveLayout &layout)
{
    const auto longest = std::uint64_t(zip::kEndRecordSize + appendedArchiveComment().size());
    return layout.fileSize() > longest ? layout.fileSize() - longest : 0;
}

bool holdsEndSignature(QByteArrayView bytes)
{
    static constexpr char signature[] = { 'P', 'K', 5, 6 };
    return bytes.indexOf(QByteArrayView(signature, 4)) >= 0;
}

// The bytes an append writes, and where: the new entries one after the
// other from entriesAt, then the directory and the end records from
// directoryAt, the end record's signature (at signatureAt in them) last.
struct AppendWrites
{
    std::uint64_t entriesAt = 0;
    std::vector<QByteArray> entries;
    std::uint64_t directoryAt = 0;
    QByteArray end;
    qsizetype signatureAt = 0;
    QString digest;
    BundleAppendPoint from;
    std::shared_ptr<ArchiveLayout> layout;
};

// The writes of an append: the new entries in the room the last append
// left when they all fit there, else after the file's end, followed by
// room for later changes; the new directory after the file's end. No value
// when a reader could miss the old end record before the new one is whole:
// when what goes after the old end reaches further than a reader searches
// back from the end, or holds an end record's signature of its own. (The
// old end never closes with a part of one: its comment is this program's.)
std::optional<AppendWrites> planAppend(const ArchiveLayout &layout, const PlacedChanges &placed)
{
    const std::vector<ArchiveLayout::Entry> &old = layout.entries();
    const auto &[insertions, removed] = placed;
    std::uint64_t needed = 0;
    for (const Insertion &insertion : insertions)
        needed += newEntrySpan(insertion);
    const bool inRoom = fitsInRoom(layout, needed);
    const std::uint64_t entriesAt = inRoom ? layout.liveEnd() : layout.fileSize();
    // The file may grow up to here before its new end record is whole.
    const std::uint64_t reach = oldEndRecordAt(layout) + kEndSearchSpan;
    if (!inRoom && entriesAt + needed >= reach)
        return std::nullopt;
    std::vector<std::uint32_t> crcs;
    crcs.reserve(insertions.size());
    for (const Insertion &insertion : insertions)
        crcs.push_back(crc32(insertion.change.value()));

    // The new directory lists the entries that stay where they are and the
    // new ones, in path order as always.
    const auto plan = [&](std::uint64_t directoryAt) {
        AppendWrites writes;
        writes.entriesAt = entriesAt;
        writes.directoryAt = directoryAt;
        writes.layout = std::make_shared<ArchiveLayout>();
        ArchiveLayout &next = *writes.layout;
        next.reserve(old.size() + insertions.size(), layout.nameBytes());
        ZipAssembler assembler;
        assembler.reserve(old.size() + insertions.size(), size_t(layout.nameBytes()));
        assembler.moveTo(entriesAt);
        size_t insertion = 0;
        const auto addNew = [&] {
            const Insertion &adding = insertions[insertion];
            const auto size = std::uint64_t(adding.change.value().size());
            next.appendAt(ZipAssembler::entryNameBytes(adding.change.key()), crcs[insertion], size, assembler.size());
            writes.entries.push_back(assembler.addEntryWithCrc(adding.change.key(), crcs[insertion], size));
            writes.entries.push_back(adding.change.value());
            ++insertion;
        };
        for (size_t i = 0; i < old.size(); ++i) {
            bool replaced = false;
            for (; insertion < insertions.size() && insertions[insertion].at == i;) {
                replaced = insertions[insertion].replaces;
                addNew();
            }
            if (replaced || removed.count(i) > 0)
                continue;
            const ArchiveLayout::Entry &entry = old[i];
            next.appendAt(layout.name(entry), entry.crc32, entry.size, entry.offset);
            assembler.addEntryAt(layout.name(entry), entry.crc32, entry.size, entry.offset);
        }
        while (insertion < insertions.size())
            addNew();
        assembler.moveTo(directoryAt);
        writes.end = assembler.finish(appendedArchiveComment());
        next.setEnd(directoryAt, directoryAt + std::uint64_t(writes.end.size()));
        return writes;
    };
    // The room is a hole in the file: nothing is written there until a
    // change goes into it. It is only as long as the old end record stays
    // in reach.
    AppendWrites writes = plan(inRoom ? layout.fileSize() : entriesAt + needed);
    if (!inRoom && writes.layout->fileSize() < reach) {
        if (const std::uint64_t room = std::min(roomForChanges(layout), reach - writes.layout->fileSize()); room > 0)
            writes = plan(entriesAt + needed + room);
    }
    if (writes.layout->fileSize() > reach)
        return std::nullopt;
    const QByteArrayView end(writes.end);
    writes.signatureAt = end.size() - zip::kEndRecordSize - appendedArchiveComment().size();
    if (holdsEndSignature(end.first(writes.signatureAt)) || holdsEndSignature(end.sliced(writes.signatureAt + 4)))
        return std::nullopt;
    if (!inRoom) {
        QByteArray after;
        for (const QByteArray &piece : writes.entries)
            after += piece;
        if (holdsEndSignature(after))
            return std::nullopt;
    }
    writes.digest = archiveDirectoryDigest(writes.end);
    writes.from.fileSize = qint64(layout.fileSize());
    writes.from.directoryOffset = qint64(layout.directoryOffset());
    return writes;
}

} // namespace

bool appendLeavesTooMuchDeadSpace(const ArchiveLayout &layout, const BundleChanges &changes)
{
    // What the append would add: the new entries whole (out of the room,
    // when they fit there), the room for later changes when they do not,
    // and the directory about as long as now; what it kills: the entries it
    // replaces or removes and the old directory.
    const PlacedChanges placed = placeChanges(layout, changes);
    std::uint64_t added = 0;
    std::uint64_t killed = 0;
    for (const Insertion &insertion : placed.insertions) {
        added += newEntrySpan(insertion);
        if (insertion.replaces)
            killed += layout.span(layout.entries()[insertion.at]);
    }
    for (const size_t at : placed.removed)
        killed += layout.span(layout.entries()[at]);
    const std::uint64_t directory = layout.fileSize() - layout.directoryOffset();
    if (fitsInRoom(layout, added))
        return (layout.deadBytes() + killed + directory - added) * 3 > layout.fileSize() + directory;
    const std::uint64_t room = roomForChanges(layout);
    const std::uint64_t dead = layout.deadBytes() + killed + directory + room;
    const std::uint64_t size = layout.fileSize() + added + room + directory;
    return dead * 3 > size;
}

bool appendStaysReadable(const ArchiveLayout &layout, const BundleChanges &changes)
{
    return planAppend(layout, placeChanges(layout, changes)).has_value();
}

Result<void> appendChangedBundle(const ArchiveLayout &layout, const BundleChanges &changes, const QString &filePath,
    const BundleAppend &how, QString *directoryDigest, std::shared_ptr<const ArchiveLayout> *newLayout)
{
    if (layout.fileSize() == 0)
        return changedMeanwhile(filePath);
    std::optional<AppendWrites> planned = planAppend(layout, placeChanges(layout, changes));
    if (!planned)
        return Error(ErrorCode::refused,
            QCoreApplication::translate("Bundle", "The changes cannot be added to the end of the project file: %1")
                .arg(QDir::toNativeSeparators(filePath)));
    const AppendWrites &writes = *planned;

    Descriptor file { ::open(QFile::encodeName(filePath).constData(), O_RDWR | O_CLOEXEC) };
    if (file.fd < 0)
        return errno == ENOENT ? changedMeanwhile(filePath) : fileWriteFailure(filePath, errno, 0);
    const filestore::FileStamp before = filestore::fileStamp(file.fd);
    if (before.inode != how.expected.inode || before.size != how.expected.size
        || before.modifiedNs != how.expected.modifiedNs || before.size != qint64(layout.fileSize()))
        return changedMeanwhile(filePath);
    if (how.beforeAppend) {
        if (Result<void> noted = how.beforeAppend(writes.digest, writes.from); !noted.ok())
            return noted;
    }

    // Everything but the new end record's signature first, synced: until
    // the signature is there, a reader searching backwards from the end
    // finds the old end record, and through it the old directory and
    // entries, none of them written over. Then the signature, synced
    // again: the new archive.
    const std::uint64_t newSize = writes.layout->fileSize();
    bool stopped = false;
    const auto failed = [&](std::uint64_t needed) -> Error {
        const int error = errno;
        if (stopped)
            return Error(ErrorCode::io, QString());
        // Cut back at once; the caller's note does it at the next open when
        // even this fails. Entries left in the room are named by nothing.
        if (::ftruncate(file.fd, off_t(writes.from.fileSize)) == 0)
            syncData(file.fd);
        return fileWriteFailure(filePath, error, qint64(needed));
    };
    const auto put = [&](QByteArrayView bytes, std::uint64_t offset) {
        if (how.writeLimit) {
            const qint64 allowed = std::clamp<qint64>(how.writeLimit(qint64(offset), bytes.size()), 0, bytes.size());
            if (allowed < bytes.size()) {
                writeAllAt(file.fd, bytes.first(allowed), offset);
                stopped = true;
                return false;
            }
        }
        return writeAllAt(file.fd, bytes, offset);
    };
    std::uint64_t at = writes.entriesAt;
    for (const QByteArray &piece : writes.entries) {
        if (!put(piece, at))
            return failed(newSize - layout.fileSize());
        at += std::uint64_t(piece.size());
    }
    const QByteArrayView end(writes.end);
    const auto signatureAt = std::uint64_t(writes.signatureAt);
    if (!put(end.first(writes.signatureAt), writes.directoryAt)
        || !put(end.sliced(writes.signatureAt + 4), writes.directoryAt + signatureAt + 4))
        return failed(newSize - layout.fileSize());
    if (!syncData(file.fd))
        return failed(0);
    if (!put(end.sliced(writes.signatureAt, 4), writes.directoryAt + signatureAt) || !syncData(file.fd))
        return failed(0);

    // A nanosecond back: the status change after the last write is what
    // tells a later write in the same clock tick from this one.
    struct stat written;
    if (::fstat(file.fd, &written) == 0) {
        const timespec times[2] = { { 0, UTIME_OMIT },
            { written.st_mtim.tv_nsec > 0 ? written.st_mtim.tv_sec : written.st_mtim.tv_sec - 1,
                written.st_mtim.tv_nsec > 0 ? written.st_mtim.tv_nsec - 1 : 999999999 } };
        ::futimens(file.fd, times);
    }
    const filestore::FileStamp after = filestore::fileStamp(file.fd);
    if (how.stamp)
        *how.stamp = after;
    if (directoryDigest)
        *directoryDigest = writes.digest;
    // Another program's file put in its place meanwhile keeps the path; this
    // save went into the file it displaced.
    if (filestore::fileStamp(filePath).inode != after.inode)
        return changedMeanwhile(filePath);
    if (newLayout)
        *newLayout = writes.layout;
    return Result<void>::success();
}

namespace {

// truncateUnfinishedAppend after a change in place: the file has the size
// it had, and its directory is the old one, the new one, or the old one
// with some of its records overwritten (in part, when the kill came in the
// middle of one).
Result<bool> restoreUnfinishedChange(const QString &filePath, const BundleAppendPoint &from, const QString &oldDigest,
    const QString &newDigest, const filestore::FileStamp &stamp)
{
    if (stamp.size != from.fileSize || newDigest.isEmpty())
        return false;
    Descriptor file { ::open(QFile::encodeName(filePath).constData(), O_RDWR | O_CLOEXEC) };
    if (file.fd < 0)
        return false;
    std::optional<QByteArray> tail
        = readAllAt(file.fd, std::uint64_t(from.directoryOffset), std::uint64_t(from.fileSize - from.directoryOffset));
    if (!tail)
        return false;
    const QString digest = archiveDirectoryDigest(*tail);
    if (digest == oldDigest || digest == newDigest)
        return false;
    // Only what the change overwrote is put back, and only when that gives
    // the old directory exactly: never a stranger's file changed.
    for (const OverwrittenBytes &old : from.overwritten) {
        const qint64 at = old.offset - from.directoryOffset;
        if (at < 0 || at + old.bytes.size() > tail->size())
            return false;
        tail->replace(at, old.bytes.size(), old.bytes);
    }
    if (archiveDirectoryDigest(*tail) != oldDigest)
        return false;
    for (const OverwrittenBytes &old : from.overwritten) {
        if (!writeAllAt(file.fd, old.bytes, std::uint64_t(old.offset)))
            return Error(writeFailureMessage(filePath));
    }
    if (!syncData(file.fd))
        return Error(writeFailureMessage(filePath));
    return true;
}

} // namespace

Result<bool> truncateUnfinishedAppend(
    const QString &filePath, const BundleAppendPoint &from, const QString &oldDigest, const QString &newDigest)
{
    if (from.fileSize <= 0 || from.directoryOffset < 0 || from.directoryOffset > from.fileSize || oldDigest.isEmpty())
        return false;
    const filestore::FileStamp stamp = filestore::fileStamp(filePath);
    if (!from.overwritten.empty())
        return restoreUnfinishedChange(filePath, from, oldDigest, newDigest, stamp);
    if (stamp.size <= from.fileSize)
        return false;
    // A file that reads as an archive whose directory lies past the old end
    // is a whole one (the append's, finished, or another program's save on
    // top of it) and stays. One that reads through the old directory, or not
    // at all, has only the append's unfinished bytes after the old end,
    // which nothing names.
    if (const Result<std::unique_ptr<ArchiveFile>> opened = ArchiveFile::open(filePath);
        opened.ok() && opened.value()->directory().directoryOffset() >= from.fileSize)
        return false;
    Descriptor file { ::open(QFile::encodeName(filePath).constData(), O_RDWR | O_CLOEXEC) };
    if (file.fd < 0)
        return false;
    // The old directory and end records, read back: only that archive's own
    // bytes are kept, never a stranger's file cut.
    const std::optional<QByteArray> tail
        = readAllAt(file.fd, std::uint64_t(from.directoryOffset), std::uint64_t(from.fileSize - from.directoryOffset));
    if (!tail || archiveDirectoryDigest(*tail) != oldDigest)
        return false;
    if (::ftruncate(file.fd, off_t(from.fileSize)) != 0 || !syncData(file.fd))
        return Error(writeFailureMessage(filePath));
    return true;
}

Result<QByteArray> buildProjectBundle(const QString &folder, const filestore::Snapshots *written)
{
    Result<std::vector<ZipFileEntry>> entries = projectBundleEntries(folder, written);
    if (!entries.ok())
        return entries.error();
    return writeZip(entries.value());
}

Result<void> writeProjectBundle(const QString &folder, const QString &filePath, const filestore::Snapshots *written,
    QString *digest, const BundleReplacement *replacement)
{
    Result<std::vector<ZipFileEntry>> entries = projectBundleEntries(folder, written);
    if (!entries.ok())
        return entries.error();
    return writeBundleEntries(entries.value(), filePath, digest, replacement);
}

Result<void> writeProjectBundle(const QMap<QString, QByteArray> &files, const QString &folder,
    const QStringList &readFolders, const QString &filePath, QString *digest, const BundleReplacement *replacement,
    const std::function<Result<void>()> &beforeCommit)
{
    if (!files.contains(QStringLiteral("project.json")))
        return Error(
            QCoreApplication::translate("Bundle", "The folder is not an Inkwarden project (no project.json): %1")
                .arg(QDir::toNativeSeparators(folder)));
    std::vector<ZipFileEntry> entries;
    entries.reserve(size_t(files.size()));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!hasHiddenComponent(it.key()))
            entries.push_back({ it.key(), it.value() });
    }
    const QDir root(QFileInfo(folder).absoluteFilePath());
    for (const QString &subfolder : readFolders) {
        if (!QFileInfo(root.filePath(subfolder)).isDir())
            continue;
        if (Result<void> collected = collectFolderEntries(root, root.filePath(subfolder), nullptr, entries);
            !collected.ok())
            return collected;
    }
    std::sort(entries.begin(), entries.end(), entryNameLess);
    return writeBundleEntries(entries, filePath, digest, replacement, beforeCommit);
}

std::optional<QString> isSafeBundleEntryPath(const QString &name)
{
    if (name.isEmpty() || name.contains(u':'))
        return std::nullopt;
    // A native path ends at a NUL, so "project.json\0.txt" would land on the
    // project.json that was checked; other control characters have no place
    // in a file name either.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return std::nullopt;
    QString path = name;
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/'))
        return std::nullopt;
    for (const QString &part : path.split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return std::nullopt;
    }
    return path;
}

std::optional<std::vector<BundleEntry>> listBundleEntries(const ZipReader &reader, const ExpansionBudget &expansion)
{
    // Every entry is held to the sizes the directory records, so the claims
    // bound the work: they are added up before anything is inflated. Entries
    // are counted once per directory record, as each record is read, even
    // when several records point at the same data.
    const auto budget = static_cast<std::uint64_t>(expansion.bytesFor(reader.archiveSize()));
    std::uint64_t claimed = 0;
    std::vector<BundleEntry> entries;
    // Two entries for one path (two project.json, or "a\b" beside "a/b")
    // would be read as the same file and one of them dropped by the next
    // save without a word: such an archive was not written by this program.
    std::set<QString> paths;
    for (const QString &name : reader.entryNames()) {
        if (name.endsWith(u'/') || name.endsWith(u'\\'))
            continue;
        const std::optional<QString> path = isSafeBundleEntryPath(name);
        if (!path)
            return std::nullopt;
        if (hasHiddenComponent(*path))
            continue;
        if (!paths.insert(*path).second)
            return std::nullopt;
        const std::optional<ZipReader::Entry> info = reader.entry(name);
        if (!info)
            return std::nullopt;
        if (info->method == zip::kMethodDeflated
            && info->uncompressedSize > static_cast<std::uint64_t>(ZipReader::kMaxInflatedSize))
            return std::nullopt;
        if (info->uncompressedSize > budget - claimed)
            return std::nullopt;
        claimed += info->uncompressedSize;
        entries.push_back({ *path, name });
    }
    return entries;
}

Result<void> extractProjectBundle(const QString &filePath, const QString &destination, const ExpansionBudget &expansion)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return Error(QCoreApplication::translate("Bundle", "Could not open the project file: %1")
                         .arg(QDir::toNativeSeparators(filePath)));
    const QByteArray bytes = file.readAll();
    file.close();
    return extractProjectBundleBytes(bytes, filePath, destination, expansion);
}

Result<void> extractProjectBundleBytes(
    const QByteArray &bytes, const QString &filePath, const QString &destination, const ExpansionBudget &expansion)
{
    const Error invalid(QCoreApplication::translate("Bundle", "Not a valid Inkwarden project file: %1")
                            .arg(QDir::toNativeSeparators(filePath)));
    ZipReader reader(bytes);
    if (!reader.isValid())
        return invalid;
    const auto entries = listBundleEntries(reader, expansion);
    if (!entries)
        return invalid;
    if (std::none_of(entries->begin(), entries->end(),
            [](const BundleEntry &e) { return e.path == QStringLiteral("project.json"); }))
        return invalid;

    if (folderHasVisibleEntries(destination))
        return Error(QCoreApplication::translate("Bundle", "The extraction folder is not empty: %1")
                         .arg(QDir::toNativeSeparators(destination)));

    // Read and check every entry before writing any: an archive that is
    // damaged or expands past the budget is refused whole, never unpacked half.
    const qint64 budget = expansion.bytesFor(bytes.size());
    qint64 total = 0;
    std::vector<QByteArray> contents;
    contents.reserve(entries->size());
    for (const BundleEntry &entry : *entries) {
        std::optional<QByteArray> data = reader.read(entry.entryName);
        if (!data)
            return invalid;
        total += data->size();
        if (total > budget)
            return invalid;
        contents.push_back(std::move(*data));
    }

    if (!QDir().mkpath(destination))
        return Error(QCoreApplication::translate("Bundle", "Could not create the folder: %1")
                         .arg(QDir::toNativeSeparators(destination)));
    const QDir root(destination);
    for (size_t i = 0; i < entries->size(); ++i) {
        const QString target = root.filePath((*entries)[i].path);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return Error(QCoreApplication::translate("Bundle", "Could not create the folder for: %1")
                             .arg(QDir::toNativeSeparators(target)));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(contents[i]) != contents[i].size()
            || !out.flush())
            return Error(QCoreApplication::translate("Bundle", "Could not write a project file: %1")
                             .arg(QDir::toNativeSeparators(target)));
    }
    return {};
}

std::optional<filestore::TextFiles> readBundleEntries(const QByteArray &bytes)
{
    return readEntries<filestore::TextFiles>(bytes, true);
}

std::optional<filestore::HashSnapshot> hashBundleEntries(const QByteArray &bytes)
{
    return readEntries<filestore::HashSnapshot>(bytes, false);
}

bool isProjectArchive(const QByteArray &bytes)
{
    const ZipReader reader(bytes);
    if (!reader.isValid())
        return false;
    const std::optional<std::vector<BundleEntry>> entries = listBundleEntries(reader);
    return entries && std::any_of(entries->begin(), entries->end(), [](const BundleEntry &entry) {
        return entry.path == QLatin1StringView("project.json");
    });
}

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace iw::app::persistence
