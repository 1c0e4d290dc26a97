#include "app/persistence/zipwriter.h"

#include "app/persistence/crc32.h"
#include "app/persistence/zipformat.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

namespace iw::app::persistence {

namespace {

struct CentralRecord
{
    QByteArray name;
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

// Writes at a cursor into a buffer sized beforehand: a directory of many
// thousand entries is tens of thousands of small fields, too many to append
// one at a time.
struct Cursor
{
    char *at;

    void put16(std::uint16_t value)
    {
        qToLittleEndian(value, at);
        at += 2;
    }
    void put32(std::uint32_t value)
    {
        qToLittleEndian(value, at);
        at += 4;
    }
    void put64(std::uint64_t value)
    {
        qToLittleEndian(value, at);
        at += 8;
    }
    void put(QByteArrayView bytes)
    {
        if (!bytes.isEmpty())
            std::memcpy(at, bytes.data(), size_t(bytes.size()));
        at += bytes.size();
    }
};

// Clamps a size or offset to its 32-bit field; the marker value sends readers
// to the ZIP64 extra field, which then holds the real number. `zip64From` is
// the first value that goes there: the marker itself in real archives.
std::uint32_t field32(std::uint64_t value, std::uint64_t zip64From)
{
    return value >= zip64From ? zip::kMax32 : static_cast<std::uint32_t>(value);
}

bool hasNonAscii(const QByteArray &bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The name as UTF-8, cut to what the 16-bit length field holds. The cut
// falls before a character, never inside one: a flagged name that is not
// valid UTF-8 makes some readers refuse the whole archive.
QByteArray utf8Name(const QString &name)
{
    QByteArray bytes = name.toUtf8();
    // The conversion leaves room for three bytes a character; an archive
    // keeps the names of all its entries until its directory is written.
    bytes.squeeze();
    if (bytes.size() <= static_cast<qsizetype>(zip::kMax16))
        return bytes;
    qsizetype cut = zip::kMax16;
    // Continuation bytes are 10xxxxxx; step back to the lead byte they follow.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

// The bytes of an entry's local header.
qsizetype localHeaderBytes(const CentralRecord &record, std::uint64_t zip64From)
{
    return zip::kLocalHeaderSize + record.name.size() + (record.size >= zip64From ? 20 : 0);
}

void writeLocalHeader(Cursor &out, const CentralRecord &record, std::uint64_t zip64From)
{
    const bool zip64 = record.size >= zip64From;
    out.put32(zip::kLocalHeaderSignature);
    out.put16(zip64 ? zip::kVersionZip64 : zip::kVersion);
    out.put16(record.flags);
    out.put16(zip::kMethodStored);
    out.put16(zip::kDosTime);
    out.put16(zip::kDosDate);
    out.put32(record.crc);
    out.put32(field32(record.size, zip64From));
    out.put32(field32(record.size, zip64From));
    out.put16(static_cast<std::uint16_t>(record.name.size()));
    out.put16(zip64 ? 20 : 0);
    out.put(record.name);
    if (zip64) {
        // A local header's ZIP64 extra field holds both sizes, always.
        out.put16(zip::kZip64ExtraTag);
        out.put16(16);
        out.put64(record.size);
        out.put64(record.size);
    }
}

// The ZIP64 extra field of an entry's central record: only the fields whose
// 32-bit slot holds the marker.
std::uint16_t centralExtraLength(const CentralRecord &record, std::uint64_t zip64From)
{
    return (record.size >= zip64From ? 16 : 0) + (record.offset >= zip64From ? 8 : 0);
}

qsizetype centralEntryBytes(const CentralRecord &record, std::uint64_t zip64From)
{
    const std::uint16_t extraLength = centralExtraLength(record, zip64From);
    return zip::kCentralHeaderSize + record.name.size() + (extraLength ? extraLength + 4 : 0);
}

void writeCentralEntry(Cursor &out, const CentralRecord &record, std::uint64_t zip64From)
{
    const bool bigSize = record.size >= zip64From;
    const bool bigOffset = record.offset >= zip64From;
    const std::uint16_t extraLength = centralExtraLength(record, zip64From);
    const std::uint16_t version = extraLength ? zip::kVersionZip64 : zip::kVersion;
    // Info-ZIP converts the names of MS-DOS entries from the OEM code page even
    // when the UTF-8 flag is set, so UTF-8 names are marked as made on Unix,
    // which in turn needs a file mode in the external attributes.
    const bool utf8 = record.flags & zip::kFlagUtf8;
    std::uint32_t attributes = 0;
    if (utf8)
        attributes = record.name.endsWith('/') ? zip::kUnixDirectoryAttributes : zip::kUnixFileAttributes;
    out.put32(zip::kCentralHeaderSignature);
    out.put16(utf8 ? zip::kHostUnix | version : version);
    out.put16(version);
    out.put16(record.flags);
    out.put16(zip::kMethodStored);
    out.put16(zip::kDosTime);
    out.put16(zip::kDosDate);
    out.put32(record.crc);
    out.put32(field32(record.size, zip64From));
    out.put32(field32(record.size, zip64From));
    out.put16(static_cast<std::uint16_t>(record.name.size()));
    out.put16(extraLength ? extraLength + 4 : 0);
    out.put16(0); // comment length
    out.put16(0); // disk number start
    out.put16(0); // internal attributes
    out.put32(attributes);
    out.put32(field32(record.offset, zip64From));
    out.put(record.name);
    if (extraLength) {
        out.put16(zip::kZip64ExtraTag);
        out.put16(extraLength);
        if (bigSize) {
            out.put64(record.size);
            out.put64(record.size);
        }
        if (bigOffset)
            out.put64(record.offset);
    }
}

// The end records of a directory of count entries that starts at
// directoryOffset and is directorySize bytes long, written right after it.
// out has room for the ZIP64 records too.
void writeEnd(Cursor &out, std::uint64_t count, std::uint64_t directoryOffset, std::uint64_t directorySize,
    std::uint64_t zip64From, QByteArrayView comment)
{
    if (count > zip::kMax16 || directorySize >= zip64From || directoryOffset >= zip64From) {
        const std::uint64_t zip64EndOffset = directoryOffset + directorySize;
        out.put32(zip::kZip64EndSignature);
        out.put64(44); // size of the rest of this record
        out.put16(zip::kVersionZip64);
        out.put16(zip::kVersionZip64);
        out.put32(0); // this disk
        out.put32(0); // disk of the central directory
        out.put64(count);
        out.put64(count);
        out.put64(directorySize);
        out.put64(directoryOffset);

        out.put32(zip::kZip64LocatorSignature);
        out.put32(0); // disk of the ZIP64 end record
        out.put64(zip64EndOffset);
        out.put32(1); // total number of disks
    }
    const auto count16 = static_cast<std::uint16_t>(std::min<std::uint64_t>(count, zip::kMax16));
    out.put32(zip::kEndSignature);
    out.put16(0);
    out.put16(0);
    out.put16(count16);
    out.put16(count16);
    out.put32(field32(directorySize, zip64From));
    out.put32(field32(directoryOffset, zip64From));
    out.put16(static_cast<std::uint16_t>(comment.size()));
    out.put(comment);
}

} // namespace

std::vector<QByteArray> writeZipPieces(const std::vector<ZipFileEntry> &entries)
{
    return writeZipPiecesWithZip64From(entries, zip::kMax32);
}

ZipAssembler::ZipAssembler(std::uint64_t zip64From) : m_zip64From(std::min<std::uint64_t>(zip64From, zip::kMax32))
{ }

ZipAssembler::~ZipAssembler() = default;

void ZipAssembler::reserve(std::size_t entries, std::size_t nameBytes)
{
    // Entries over the ZIP64 limits take a few bytes more: the directory
    // grows for those.
    m_directory.reserve(qsizetype(entries * zip::kCentralHeaderSize + nameBytes) + zip::kZip64EndSize
        + zip::kZip64LocatorSize + zip::kEndRecordSize);
}

QByteArray ZipAssembler::addEntry(const QString &name, QByteArrayView data)
{
    return addEntryWithCrc(name, crc32(data), std::uint64_t(data.size()));
}

namespace {

// Appends the entry's record to the directory.
void appendCentralEntry(QByteArray &directory, const CentralRecord &record, std::uint64_t zip64From)
{
    const qsizetype at = directory.size();
    directory.resize(at + centralEntryBytes(record, zip64From));
    Cursor out { directory.data() + at };
    writeCentralEntry(out, record, zip64From);
}

CentralRecord centralRecord(QByteArray name, std::uint32_t crc, std::uint64_t size, std::uint64_t offset)
{
    CentralRecord record;
    record.name = std::move(name);
    record.flags = hasNonAscii(record.name) ? zip::kFlagUtf8 : 0;
    record.crc = crc;
    record.size = size;
    record.offset = offset;
    return record;
}

} // namespace

QByteArray ZipAssembler::addEntryWithCrc(const QString &name, std::uint32_t crc, std::uint64_t size)
{
    CentralRecord record = centralRecord(utf8Name(name), crc, size, m_offset);
    QByteArray header(localHeaderBytes(record, m_zip64From), Qt::Uninitialized);
    Cursor out { header.data() };
    writeLocalHeader(out, record, m_zip64From);
    m_offset += static_cast<std::uint64_t>(header.size()) + record.size;
    appendCentralEntry(m_directory, record, m_zip64From);
    ++m_count;
    return header;
}

void ZipAssembler::addCopiedEntry(QByteArrayView name, std::uint32_t crc, std::uint64_t size, std::uint64_t span)
{
    appendCentralEntry(m_directory,
        centralRecord(QByteArray::fromRawData(name.data(), name.size()), crc, size, m_offset), m_zip64From);
    ++m_count;
    m_offset += span;
}

void ZipAssembler::addEntryAt(QByteArrayView name, std::uint32_t crc, std::uint64_t size, std::uint64_t offset)
{
    appendCentralEntry(
        m_directory, centralRecord(QByteArray::fromRawData(name.data(), name.size()), crc, size, offset), m_zip64From);
    ++m_count;
}

std::uint64_t ZipAssembler::localHeaderSize(const QString &name, std::uint64_t size, std::uint64_t zip64From)
{
    return localHeaderSize(QByteArrayView(utf8Name(name)), size, zip64From);
}

std::uint64_t ZipAssembler::localHeaderSize(QByteArrayView name, std::uint64_t size, std::uint64_t zip64From)
{
    return zip::kLocalHeaderSize + std::uint64_t(name.size())
        + (size >= std::min<std::uint64_t>(zip64From, zip::kMax32) ? 20 : 0);
}

QByteArray ZipAssembler::entryNameBytes(const QString &name)
{
    return utf8Name(name);
}

QByteArray ZipAssembler::directoryRecord(
    QByteArrayView name, std::uint32_t crc, std::uint64_t size, std::uint64_t offset, std::uint64_t zip64From)
{
    QByteArray record;
    appendCentralEntry(record, centralRecord(QByteArray::fromRawData(name.data(), name.size()), crc, size, offset),
        std::min<std::uint64_t>(zip64From, zip::kMax32));
    return record;
}

QByteArray ZipAssembler::finish(QByteArrayView comment)
{
    comment = comment.first(std::min<qsizetype>(comment.size(), zip::kMaxCommentSize));
    const qsizetype directorySize = m_directory.size();
    m_directory.resize(
        directorySize + zip::kZip64EndSize + zip::kZip64LocatorSize + zip::kEndRecordSize + comment.size());
    Cursor out { m_directory.data() + directorySize };
    writeEnd(out, m_count, m_offset, std::uint64_t(directorySize), m_zip64From, comment);
    // The ZIP64 records are there only when needed.
    m_directory.truncate(out.at - m_directory.constData());
    return std::exchange(m_directory, QByteArray());
}

std::vector<QByteArray> writeZipPiecesWithZip64From(const std::vector<ZipFileEntry> &entries, std::uint64_t zip64From)
{
    ZipAssembler assembler(zip64From);
    std::vector<QByteArray> pieces;
    pieces.reserve(2 * entries.size() + 1);
    for (const ZipFileEntry &entry : entries) {
        pieces.push_back(assembler.addEntry(entry.name, entry.data));
        pieces.push_back(entry.data);
    }
    pieces.push_back(assembler.finish());
    return pieces;
}

QByteArray writeZip(const std::vector<ZipFileEntry> &entries)
{
    const std::vector<QByteArray> pieces = writeZipPieces(entries);
    qsizetype total = 0;
    for (const QByteArray &piece : pieces)
        total += piece.size();
    QByteArray out;
    out.reserve(total);
    for (const QByteArray &piece : pieces)
        out.append(piece);
    return out;
}

} // namespace iw::app::persistence
