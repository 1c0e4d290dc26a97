#pragma once

#include "app/filestore/changedetection.h"
#include "app/filestore/savefile.h"
#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace iw::app::persistence {

class ZipReader;

// A single-file project is a ZIP of the project folder: every file but those
// under a component beginning with ".", stored, in path order, so the same
// folder always packs to the same bytes.

// One usable entry of an archive being read.
struct BundleEntry
{
    QString path; // normalized, "/" separators
    QString entryName; // exactly as stored, to read the bytes
};

// ".inkwarden", or the former ".inkwell", in any letter case.
bool isBundlePath(const QString &path);
QString bundleExtension();

// How a save replaces a project file this program has open: only while it
// is still the file this program last read or wrote. beforeSwap looks at the
// file in place just before the new one takes its place, isExpected at the
// one swapped out (see filestore::replaceFileIfUnchanged); either failing
// fails the write with ErrorCode::conflict and keeps the file there. stamp,
// when given, receives the new file's stamp. beforeInstall, when given, is
// told the new archive's directory digest (see ArchiveFile::directoryDigest)
// once it is known and before the new archive is written to the disk, so the
// caller can note which archive is about to take the file's place; its
// failure fails the write with that error, the file untouched.
struct BundleReplacement
{
    std::function<bool()> beforeSwap;
    filestore::DisplacedFileCheck isExpected;
    filestore::FileStamp *stamp = nullptr;
    std::function<core::foundation::Result<void>(const QString &directoryDigest)> beforeInstall;
};

// written: files this program has just written into the folder (see
// filestore::refreshSnapshots); one whose stamp is still the one taken right
// after the write is packed from there instead of being read back.
core::foundation::Result<QByteArray> buildProjectBundle(
    const QString &folder, const filestore::Snapshots *written = nullptr);
// Writes through a save-file with retries: the file is the whole new archive
// or still the old one.
// digest, when given, receives the archive's directory digest (see
// ArchiveFile::directoryDigest).
// replacement: how an existing file is replaced; without one, whatever is
// there is replaced.
core::foundation::Result<void> writeProjectBundle(const QString &folder, const QString &filePath,
    const filestore::Snapshots *written = nullptr, QString *digest = nullptr,
    const BundleReplacement *replacement = nullptr);
// The same archive of a folder this program has just filled, without reading
// back what it wrote: files holds every file written into the folder
// (relative path to bytes, project.json among them), and the only other files
// are those below the subfolders named in readFolders, which are read. The
// bytes are those the folder would pack to. beforeCommit, when given, is
// called before the new file takes the old one's place (without a
// replacement, once it is written and synced: see
// filestore::writeFileAtomically); its error fails the write, the old file
// whole.
core::foundation::Result<void> writeProjectBundle(const QMap<QString, QByteArray> &files, const QString &folder,
    const QStringList &readFolders, const QString &filePath, QString *digest = nullptr,
    const BundleReplacement *replacement = nullptr,
    const std::function<core::foundation::Result<void>()> &beforeCommit = {});

class ArchiveFile;

// What a save changes in a single-file project: the files to put in, by
// relative path ("/" separators), and those to take out.
struct BundleChanges
{
    QMap<QString, QByteArray> written;
    QStringList removed;

    bool isEmpty() const { return written.isEmpty() && removed.isEmpty(); }
};

// The entries of an archive laid out as writeZip lays it out: every entry
// usable under its own name, in path order, stored, each local header as
// writeZip writes it and right after the entry before (the first at the
// start), the directory right after the last. Or of such an archive grown
// by appendChangedBundle: the directory still in path order, but the
// entries anywhere before it, with dead space (older copies, older
// directories) between them. Enough to copy the entries into the next
// archive without reading the directory again, in little memory: the names
// as stored, one after another, and a few numbers each. A plain value,
// shared between threads read-only.
class ArchiveLayout
{
public:
    struct Entry
    {
        std::uint32_t crc32 = 0;
        std::uint32_t nameSize = 0;
        qsizetype nameStart = 0; // in names()
        std::uint64_t size = 0; // of its data, stored as it is
        std::uint64_t offset = 0; // of its local header
    };

    // The next entry, right after the one before.
    void append(QByteArrayView name, std::uint32_t crc32, std::uint64_t size);
    // The next entry in path order, wherever it lies; the directory's place
    // is then given with setEnd.
    void appendAt(QByteArrayView name, std::uint32_t crc32, std::uint64_t size, std::uint64_t offset);
    void setEnd(std::uint64_t directoryOffset, std::uint64_t fileSize);
    const std::vector<Entry> &entries() const { return m_entries; }
    // An entry's name as stored, and as a path.
    QByteArrayView name(const Entry &entry) const
    {
        return QByteArrayView(m_names).sliced(entry.nameStart, entry.nameSize);
    }
    QString path(const Entry &entry) const { return QString::fromUtf8(name(entry)); }
    // Its local header and data together.
    std::uint64_t span(const Entry &entry) const;
    qsizetype nameBytes() const { return m_names.size(); }
    // Where the directory starts: after the last entry.
    std::uint64_t directoryOffset() const { return m_directoryOffset; }
    // The whole file, directory and end records included; 0 when not known.
    std::uint64_t fileSize() const { return m_fileSize; }
    // The bytes before the directory that no entry uses.
    std::uint64_t deadBytes() const { return m_directoryOffset - m_liveBytes; }
    // Where the last entry's data ends: the bytes from there to the
    // directory belong to no entry of this directory's.
    std::uint64_t liveEnd() const { return m_liveEnd; }
    void reserve(size_t entries, qsizetype nameBytes);
    // The entry at index now lies at offset, with this CRC-32 and size (its
    // name unchanged).
    void replaceAt(size_t index, std::uint32_t crc32, std::uint64_t size, std::uint64_t offset);

private:
    QByteArray m_names;
    std::vector<Entry> m_entries;
    std::uint64_t m_directoryOffset = 0;
    std::uint64_t m_liveBytes = 0;
    std::uint64_t m_liveEnd = 0;
    std::uint64_t m_fileSize = 0;
};

// The layout of an open archive; null when it is not laid out as writeZip
// lays it out (another tool wrote it).
std::shared_ptr<const ArchiveLayout> archiveLayout(const ArchiveFile &archive);

// Writes the archive that the open one becomes with the changes, and
// replaces the file at filePath with it as writeProjectBundle does (the file
// is the whole new archive or still the old one). The entries that stay are
// copied from the open archive as they are, a run of them at a time, without
// passing through memory; the new ones are written as writeZip writes them,
// so an archive written by this program gives exactly the bytes a fresh pack
// of the changed folder would. One written by another tool (in another
// order, compressed, with other headers) is packed anew from its entries.
// directoryDigest, when given, receives the new archive's (see
// ArchiveFile::directoryDigest); newLayout the new archive's layout (null
// when it was packed anew).
core::foundation::Result<void> writeChangedBundle(const ArchiveFile &archive, const BundleChanges &changes,
    const QString &filePath, const BundleReplacement *replacement = nullptr, QString *directoryDigest = nullptr,
    std::shared_ptr<const ArchiveLayout> *newLayout = nullptr);
// The same from a layout already known (kept from the last open or save of
// the file, so its directory is not read again): descriptor is the file open
// for reading, and the caller vouches that it is the very file the layout
// describes (its stamp unchanged since).
core::foundation::Result<void> writeChangedBundle(int descriptor, const ArchiveLayout &layout,
    const BundleChanges &changes, const QString &filePath, const BundleReplacement *replacement = nullptr,
    QString *directoryDigest = nullptr, std::shared_ptr<const ArchiveLayout> *newLayout = nullptr);

// The comment of an archive that appendChangedBundle grew: its entries are
// laid out as writeZip lays them out, but not side by side.
QByteArrayView appendedArchiveComment();

// Bytes of the file at offset, as they were before a change put others
// over them.
struct OverwrittenBytes
{
    qint64 offset = 0;
    QByteArray bytes;

    bool operator==(const OverwrittenBytes &) const = default;
};

// Where an archive ended before appendChangedBundle grew it, and where its
// directory started: the bytes that stay as they were. overwritten holds
// directory records as they were before a change that an earlier version
// of this program made in place (the file's size unchanged); appends no
// longer write over anything, but such a note, left by a kill, is still
// put right at the next open.
struct BundleAppendPoint
{
    qint64 fileSize = 0;
    qint64 directoryOffset = 0;
    std::vector<OverwrittenBytes> overwritten = {};
};

// How appendChangedBundle grows a file. expected is the file as the caller
// last read or wrote it (inode, size and modification time): the file at
// the path must still be that one, of the layout's size. beforeAppend,
// when given, is told the new archive's directory digest and where the file
// ends now before anything is written, so the caller can note that the file
// is about to grow from there; its failure fails the append, the file
// untouched. stamp, when given, receives the file's stamp afterwards.
struct BundleAppend
{
    filestore::FileStamp expected;
    std::function<core::foundation::Result<void>(const QString &directoryDigest, const BundleAppendPoint &from)>
        beforeAppend;
    filestore::FileStamp *stamp = nullptr;
    // For tests of a kill: told where each write goes and how long it is
    // before it is made, returns how many of its bytes to write; fewer stop
    // the append right there, as a kill would, the file left as it is.
    std::function<qint64(qint64 offset, qint64 length)> writeLimit;
};

// Puts the changes into the file of the layout without copying what stays.
// The new entries go into the room the last append left between its
// entries and its directory when they all fit there, or else after the
// file's end, followed by room for later changes (a sixteenth of the file
// at most, left as a hole). A new directory (every entry named once, in
// path order; older copies and older directories are dead space) and the
// end records, with appendedArchiveComment(), follow the file's end. Nothing
// the old directory names, nor the old directory and end records, is ever
// written over. All of it but the new end record's signature is written
// and synced first, the signature last, synced again: until then every
// reader searching backwards from the end finds the old end record and
// reads the old archive, whole, and after it the new one, so a kill at any
// point leaves a file every reader reads as one or the other. The caller's
// note of the old size tells an open after a kill where to cut the
// unfinished bytes off (see truncateUnfinishedAppend).
// A failed write cuts the file back at once. Fails with
// ErrorCode::refused, the file untouched, when appendStaysReadable says
// no; with ErrorCode::conflict when the file is not the one expected, or
// is no longer at the path once the append is done (another program
// replaced it meanwhile: its version stays). The file's modification time
// is set a nanosecond back once the directory is synced, so that, as after
// a replacement, its status changed after its last write (see
// filestore::renamedFileUnchanged). directoryDigest and newLayout as for
// writeChangedBundle.
core::foundation::Result<void> appendChangedBundle(const ArchiveLayout &layout, const BundleChanges &changes,
    const QString &filePath, const BundleAppend &how, QString *directoryDigest = nullptr,
    std::shared_ptr<const ArchiveLayout> *newLayout = nullptr);

// Whether appendChangedBundle can take these changes with the old end
// record in reach all along: readers search for it backwards over no more
// than about 64 KiB from the end, so what goes after the old end (entries
// that do not fit in the room, the room, the new directory) must be
// shorter, and hold no end record signature of its own. A file whose
// directory alone is longer is written anew at every save.
bool appendStaysReadable(const ArchiveLayout &layout, const BundleChanges &changes);

// Whether the layout with these changes appended would leave more than a
// third of the file dead (the room left for later changes counted as
// dead): the whole archive is then written anew instead.
bool appendLeavesTooMuchDeadSpace(const ArchiveLayout &layout, const BundleChanges &changes);

// After a kill during appendChangedBundle: when the file at the path is
// longer than from.fileSize, its first from.fileSize bytes are the archive
// that was grown (its directory and end records, from from.directoryOffset
// on, have oldDigest for their digest), and the file does not read as an
// archive whose directory lies past them, cuts it back to them and syncs it.
// After a change made in place (from.overwritten), when the directory's
// digest is neither oldDigest nor newDigest (the change's own, finished)
// but is oldDigest with the overwritten bytes put back, puts them back and
// syncs the file. Does nothing to another program's file. Returns whether
// it changed the file.
core::foundation::Result<bool> truncateUnfinishedAppend(const QString &filePath, const BundleAppendPoint &from,
    const QString &oldDigest, const QString &newDigest = QString());

// However it is compressed, a project file may not unpack to more than
// ratio times its own size, with a floor for small archives: a hostile
// archive must not fill the writer's disk.
struct ExpansionBudget
{
    qint64 ratio = 100;
    qint64 minimumBytes = qint64(256) * 1024 * 1024;

    qint64 bytesFor(qint64 archiveSize) const { return std::max(minimumBytes, archiveSize * ratio); }
};

// No value when any entry's path is unsafe or named by two entries, or when
// the entries claim to unpack to more than the archive's expansion budget or
// a compressed entry to more than ZipReader's limit: one such entry makes the
// whole archive unusable, and it is refused before anything is inflated.
// Folder entries and hidden paths are skipped.
std::optional<std::vector<BundleEntry>> listBundleEntries(
    const ZipReader &reader, const ExpansionBudget &budget = ExpansionBudget());
// The normalized path, or no value for an absolute path, a drive letter, an
// empty, "." or ".." component, or a control character (NUL included).
std::optional<QString> isSafeBundleEntryPath(const QString &name);

// Unpacks into an empty (or missing) folder. Refuses archives that are not
// projects, that hold unsafe paths, or that would unpack to far more than
// their own size.
core::foundation::Result<void> extractProjectBundle(
    const QString &filePath, const QString &destination, const ExpansionBudget &budget = ExpansionBudget());
// The same for the bytes of a project file already read (filePath names it in
// messages), so what is unpacked is exactly what was read.
core::foundation::Result<void> extractProjectBundleBytes(const QByteArray &bytes, const QString &filePath,
    const QString &destination, const ExpansionBudget &budget = ExpansionBudget());

// The text entries (CRLF as LF), or the digests of the other entries; no value
// when the archive or an entry cannot be read.
std::optional<filestore::TextFiles> readBundleEntries(const QByteArray &bytes);
std::optional<filestore::HashSnapshot> hashBundleEntries(const QByteArray &bytes);

// Whether the bytes are an archive a project can be read from: every path
// safe, within the expansion budget, "project.json" among them. Nothing is
// unpacked.
bool isProjectArchive(const QByteArray &bytes);

QString sha256Hex(const QByteArray &bytes);

} // namespace iw::app::persistence
