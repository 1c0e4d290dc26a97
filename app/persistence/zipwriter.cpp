#include "app/persistence/zipwriter.h"

#include "app/persistence/crc32.h"
#include "app/persistence/zipformat.h"

#include <QtCore/QtEndian>

#include <algorithm>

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

void put16(QByteArray &out, std::uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put64(QByteArray &out, std::uint64_t value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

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
    if (bytes.size() <= static_cast<qsizetype>(zip::kMax16))
        return bytes;
    qsizetype cut = zip::kMax16;
    // Continuation bytes are 10xxxxxx; step back to the lead byte they follow.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

void appendLocalHeader(QByteArray &out, const CentralRecord &record, std::uint64_t zip64From)
{
    const bool zip64 = record.size >= zip64From;
    put32(out, zip::kLocalHeaderSignature);
    put16(out, zip64 ? zip::kVersionZip64 : zip::kVersion);
    put16(out, record.flags);
    put16(out, zip::kMethodStored);
    put16(out, zip::kDosTime);
    put16(out, zip::kDosDate);
    put32(out, record.crc);
    put32(out, field32(record.size, zip64From));
    put32(out, field32(record.size, zip64From));
    put16(out, static_cast<std::uint16_t>(record.name.size()));
    put16(out, zip64 ? 20 : 0);
    out.append(record.name);
    if (zip64) {
        // A local header's ZIP64 extra field holds both sizes, always.
        put16(out, zip::kZip64ExtraTag);
        put16(out, 16);
        put64(out, record.size);
        put64(out, record.size);
    }
}

void appendCentralEntry(QByteArray &out, const CentralRecord &record, std::uint64_t zip64From)
{
    const bool bigSize = record.size >= zip64From;
    const bool bigOffset = record.offset >= zip64From;
    const std::uint16_t extraLength = (bigSize ? 16 : 0) + (bigOffset ? 8 : 0);
    const std::uint16_t version = extraLength ? zip::kVersionZip64 : zip::kVersion;
    // Info-ZIP converts the names of MS-DOS entries from the OEM code page even
    // when the UTF-8 flag is set, so UTF-8 names are marked as made on Unix,
    // which in turn needs a file mode in the external attributes.
    const bool utf8 = record.flags & zip::kFlagUtf8;
    std::uint32_t attributes = 0;
    if (utf8)
        attributes = record.name.endsWith('/') ? zip::kUnixDirectoryAttributes : zip::kUnixFileAttributes;
    put32(out, zip::kCentralHeaderSignature);
    put16(out, utf8 ? zip::kHostUnix | version : version);
    put16(out, version);
    put16(out, record.flags);
    put16(out, zip::kMethodStored);
    put16(out, zip::kDosTime);
    put16(out, zip::kDosDate);
    put32(out, record.crc);
    put32(out, field32(record.size, zip64From));
    put32(out, field32(record.size, zip64From));
    put16(out, static_cast<std::uint16_t>(record.name.size()));
    put16(out, extraLength ? extraLength + 4 : 0);
    put16(out, 0); // comment length
    put16(out, 0); // disk number start
    put16(out, 0); // internal attributes
    put32(out, attributes);
    put32(out, field32(record.offset, zip64From));
    out.append(record.name);
    if (extraLength) {
        // Only the fields whose 32-bit slot holds the marker, in this order.
        put16(out, zip::kZip64ExtraTag);
        put16(out, extraLength);
        if (bigSize) {
            put64(out, record.size);
            put64(out, record.size);
        }
        if (bigOffset)
            put64(out, record.offset);
    }
}

// out holds the archive from outStart on; the directory ends at its end.
void appendEnd(QByteArray &out, std::uint64_t count, std::uint64_t directoryOffset, std::uint64_t outStart,
    std::uint64_t zip64From)
{
    const std::uint64_t directorySize = outStart + static_cast<std::uint64_t>(out.size()) - directoryOffset;
    if (count > zip::kMax16 || directorySize >= zip64From || directoryOffset >= zip64From) {
        const auto zip64EndOffset = outStart + static_cast<std::uint64_t>(out.size());
        put32(out, zip::kZip64EndSignature);
        put64(out, 44); // size of the rest of this record
        put16(out, zip::kVersionZip64);
        put16(out, zip::kVersionZip64);
        put32(out, 0); // this disk
        put32(out, 0); // disk of the central directory
        put64(out, count);
        put64(out, count);
        put64(out, directorySize);
        put64(out, directoryOffset);

        put32(out, zip::kZip64LocatorSignature);
        put32(out, 0); // disk of the ZIP64 end record
        put64(out, zip64EndOffset);
        put32(out, 1); // total number of disks
    }
    const auto count16 = static_cast<std::uint16_t>(std::min<std::uint64_t>(count, zip::kMax16));
    put32(out, zip::kEndSignature);
    put16(out, 0);
    put16(out, 0);
    put16(out, count16);
    put16(out, count16);
    put32(out, field32(directorySize, zip64From));
    put32(out, field32(directoryOffset, zip64From));
    put16(out, 0); // comment length
}

} // namespace

std::vector<QByteArray> writeZipPieces(const std::vector<ZipFileEntry> &entries)
{
    return writeZipPiecesWithZip64From(entries, zip::kMax32);
}

struct ZipAssembler::Record
{
    CentralRecord central;
};

ZipAssembler::ZipAssembler(std::uint64_t zip64From) : m_zip64From(std::min<std::uint64_t>(zip64From, zip::kMax32))
{ }

ZipAssembler::~ZipAssembler() = default;

QByteArray ZipAssembler::addEntry(const QString &name, QByteArrayView data)
{
    return addEntryWithCrc(name, crc32(data), std::uint64_t(data.size()));
}

namespace {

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
    QByteArray header;
    header.reserve(zip::kLocalHeaderSize + record.name.size() + 20);
    appendLocalHeader(header, record, m_zip64From);
    m_offset += static_cast<std::uint64_t>(header.size()) + record.size;
    m_records.push_back({ std::move(record) });
    return header;
}

void ZipAssembler::addCopiedEntry(QByteArrayView name, std::uint32_t crc, std::uint64_t size, std::uint64_t span)
{
    // Not copied: the caller keeps the name until finish().
    m_records.push_back({ centralRecord(QByteArray::fromRawData(name.data(), name.size()), crc, size, m_offset) });
    m_offset += span;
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

QByteArray ZipAssembler::finish()
{
    // The end records work out the directory's size from where it starts in
    // their buffer; the offsets they write are those of the whole archive.
    QByteArray directory;
    qsizetype total = zip::kEndRecordSize + zip::kZip64EndSize + zip::kZip64LocatorSize;
    for (const Record &record : m_records)
        total += zip::kCentralHeaderSize + record.central.name.size() + 28;
    directory.reserve(total);
    for (const Record &record : m_records)
        appendCentralEntry(directory, record.central, m_zip64From);
    appendEnd(directory, m_records.size(), m_offset, m_offset, m_zip64From);
    return directory;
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
