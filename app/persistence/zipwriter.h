#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <cstdint>
#include <vector>

namespace iw::app::persistence {

// One member of an archive to be written.
struct ZipFileEntry
{
    // '/'-separated path inside the archive, no leading '/'; written as given.
    QString name;
    QByteArray data;
};

// Packs the entries, in the given order, into one ZIP archive held in memory.
// Every entry is stored uncompressed with a fixed 1980-01-01 00:00 time stamp,
// so the same entries always give the same bytes. Names are written as UTF-8
// (at most 65,535 bytes; a longer name is cut before the character that
// would not fit); an entry whose name has non-ASCII bytes carries the
// UTF-8 flag and is marked as made on Unix with an ordinary file mode, so that
// Info-ZIP shows its name as written. Other entries are marked as MS-DOS ones.
// ZIP64 records are added only when the archive needs them: more than 65,535
// entries, or a size or offset that does not fit in 32 bits. Never fails.
QByteArray writeZip(const std::vector<ZipFileEntry> &entries);

// The same archive in pieces whose concatenation is exactly writeZip's bytes:
// each entry's local header, then its data (shared with the entry, not
// copied), and the central directory with the end records last. A caller
// writes them one after the other instead of copying a large archive into
// one buffer first.
std::vector<QByteArray> writeZipPieces(const std::vector<ZipFileEntry> &entries);

// writeZipPieces as if every size and offset from `zip64From` on (at most
// 0xFFFFFFFF, where writeZipPieces starts) did not fit in 32 bits: those go
// through the ZIP64 records of an archive over 4 GiB, so that their layout
// can be checked, and read back by other tools, on an archive of a few bytes.
std::vector<QByteArray> writeZipPiecesWithZip64From(const std::vector<ZipFileEntry> &entries, std::uint64_t zip64From);

// The same archive put together one entry at a time, for a writer that
// takes some entries from another archive as they are: each entry gets the
// local header writeZip would give it, and finish() gives the central
// directory and the end records. The pieces in order (each header followed
// by its entry's data, then the directory) are exactly writeZip's bytes.
class ZipAssembler
{
public:
    explicit ZipAssembler(std::uint64_t zip64From = 0xFFFFFFFF);
    ~ZipAssembler();
    ZipAssembler(const ZipAssembler &) = delete;
    ZipAssembler &operator=(const ZipAssembler &) = delete;

    // Room in the directory for this many entries in all whose names take
    // this many bytes together, for a caller that knows them.
    void reserve(std::size_t entries, std::size_t nameBytes);
    // The next entry: returns its local header, which its data follows.
    QByteArray addEntry(const QString &name, QByteArrayView data);
    // The same for data whose CRC-32 and size are known (an entry copied
    // from another archive that writeZip laid out the same way).
    QByteArray addEntryWithCrc(const QString &name, std::uint32_t crc, std::uint64_t size);
    // The same for an entry whose local header and data are copied as they
    // are from such an archive: name is its name as stored (see
    // entryNameBytes), span the length of its header and data together. No
    // header is built.
    void addCopiedEntry(QByteArrayView name, std::uint32_t crc, std::uint64_t size, std::uint64_t span);
    // For an archive that grows at its end, its entries no longer side by
    // side: the next entries go at offset (see addEntryWithCrc), and an
    // entry that stays where it is, at its own offset, is only listed in the
    // directory. The directory follows the last entry added.
    void moveTo(std::uint64_t offset) { m_offset = offset; }
    void addEntryAt(QByteArrayView name, std::uint32_t crc, std::uint64_t size, std::uint64_t offset);
    // The central directory and the end records, after the last entry, with
    // the archive's comment (at most 65,535 bytes) last.
    QByteArray finish(QByteArrayView comment = {});
    // The bytes of the archive so far (the entries).
    std::uint64_t size() const { return m_offset; }

    // The length of the local header writeZip gives an entry.
    static std::uint64_t localHeaderSize(const QString &name, std::uint64_t size, std::uint64_t zip64From = 0xFFFFFFFF);
    // The same from the name as stored.
    static std::uint64_t localHeaderSize(QByteArrayView name, std::uint64_t size, std::uint64_t zip64From = 0xFFFFFFFF);
    // The bytes an entry's name is stored as: UTF-8, cut to what the 16-bit
    // length field holds.
    static QByteArray entryNameBytes(const QString &name);
    // The central directory record that addEntryAt gives an entry (name as
    // stored), for a writer that puts it over the entry's old record in place.
    static QByteArray directoryRecord(QByteArrayView name, std::uint32_t crc, std::uint64_t size, std::uint64_t offset,
        std::uint64_t zip64From = 0xFFFFFFFF);

private:
    std::uint64_t m_zip64From;
    std::uint64_t m_offset = 0;
    // The central directory so far, written entry by entry: an archive of
    // tens of thousands of entries keeps no record of each until finish().
    QByteArray m_directory;
    std::uint64_t m_count = 0;
};

} // namespace iw::app::persistence
