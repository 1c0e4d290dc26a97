#include "app/persistence/zipreader.h"

#include "app/persistence/crc32.h"
#include "app/persistence/inflate.h"
#include "app/persistence/zipformat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QtEndian>

#include <utility>
#include <vector>

namespace iw::app::persistence {

namespace {

using core::foundation::Error;
using core::foundation::Result;

// The part of an archive held in memory: its bytes from base on (the whole
// archive from 0, or only its end from the central directory on).
struct Held
{
    const QByteArray &data;
    std::int64_t base = 0;
    std::int64_t archiveSize = 0;
};

// Little-endian numbers at a position of the archive; 0 when the position is
// negative, outside the part held, or the value would run past its end, so a
// damaged archive reads as zeros instead of out of bounds.
template <typename T> T number(const Held &held, std::int64_t pos)
{
    const std::int64_t at = pos - held.base;
    if (pos < 0 || at < 0 || at > held.data.size() - static_cast<std::int64_t>(sizeof(T)))
        return 0;
    return qFromLittleEndian<T>(held.data.constData() + at);
}

std::uint16_t u16(const Held &held, std::int64_t pos)
{
    return number<std::uint16_t>(held, pos);
}
std::uint32_t u32(const Held &held, std::int64_t pos)
{
    return number<std::uint32_t>(held, pos);
}
std::uint64_t u64(const Held &held, std::int64_t pos)
{
    return number<std::uint64_t>(held, pos);
}

// Converts an unsigned position from the archive to a signed one, mapping
// anything beyond the archive to -1 (which reads as zeros).
std::int64_t position(const Held &held, std::uint64_t value)
{
    return value <= static_cast<std::uint64_t>(held.archiveSize) ? static_cast<std::int64_t>(value) : -1;
}

// The bytes of a name at a position of the part held.
QByteArray heldBytes(const Held &held, std::int64_t pos, int length)
{
    return held.data.mid(pos - held.base, length);
}

// Replaces the 32-bit fields holding the marker value with the numbers of the
// entry's ZIP64 extra field, which lists only those, in this order.
void applyZip64Extra(const Held &data, std::int64_t extraStart, int extraLength, ZipReader::Entry &entry)
{
    std::int64_t pos = extraStart;
    const std::int64_t end = extraStart + extraLength;
    while (pos + 4 <= end) {
        const std::uint16_t tag = u16(data, pos);
        const std::uint16_t size = u16(data, pos + 2);
        const std::int64_t fieldEnd = std::min(end, pos + 4 + size);
        if (tag == zip::kZip64ExtraTag) {
            std::int64_t field = pos + 4;
            auto take = [&](std::uint64_t &target) {
                if (target != zip::kMax32)
                    return;
                if (field + 8 <= fieldEnd)
                    target = u64(data, field);
                field += 8;
            };
            take(entry.uncompressedSize);
            take(entry.compressedSize);
            take(entry.localHeaderOffset);
            return;
        }
        pos += 4 + size;
    }
}

Error damaged(const QString &name)
{
    return Error(QCoreApplication::translate("ZipReader", "The entry '%1' of the archive is damaged.").arg(name));
}

} // namespace

ZipReader::ZipReader(const QByteArray &archive) : m_archive(archive), m_archiveSize(archive.size())
{
    parse();
}

ZipReader::ZipReader(const QByteArray &end, qint64 endOffset, qint64 archiveSize)
    : m_archive(end), m_archiveOffset(endOffset), m_archiveSize(archiveSize)
{
    parse();
}

void ZipReader::parse()
{
    const Held data { m_archive, m_archiveOffset, m_archiveSize };
    const std::int64_t size = m_archiveSize;
    if (size < zip::kEndRecordSize || m_archiveOffset + m_archive.size() != m_archiveSize)
        return;

    // The end record sits behind an optional comment of up to 65,535 bytes;
    // the occurrence nearest the end of the archive wins.
    std::int64_t end = -1;
    const std::int64_t lowest = std::max<std::int64_t>(0, size - zip::kEndRecordSize - zip::kMaxCommentSize);
    for (std::int64_t pos = size - zip::kEndRecordSize; pos >= lowest; --pos) {
        if (u32(data, pos) == zip::kEndSignature) {
            end = pos;
            break;
        }
    }
    if (end < 0)
        return;

    // The count, the directory's size and its offset are needed; the other
    // fields (disks, comment) carry nothing a single-disk reader uses.
    std::uint64_t total = u16(data, end + 10);
    std::uint64_t directorySize = u32(data, end + 12);
    std::uint64_t directoryOffset = u32(data, end + 16);

    // A ZIP64 archive keeps the real numbers in a record found through the
    // locator just before the end record.
    bool zip64 = false;
    const std::int64_t locator = end - zip::kZip64LocatorSize;
    if (u32(data, locator) == zip::kZip64LocatorSignature) {
        const std::int64_t zip64End = position(data, u64(data, locator + 8));
        if (u32(data, zip64End) == zip::kZip64EndSignature) {
            zip64 = true;
            total = u64(data, zip64End + 32);
            directorySize = u64(data, zip64End + 40);
            directoryOffset = u64(data, zip64End + 48);
        }
    }

    // Writers that leave out the ZIP64 records let the 16-bit count wrap past
    // 65,535 entries while the directory's size and offset stay right. Such
    // a count is only a floor: entries go on being read while the recorded
    // directory has room for another one, and the extra entries are kept
    // when their number is whole wraps of the count, so the archive opens
    // whole while a count that merely disagrees with the size still rules.
    const bool countMayWrap = !zip64;
    std::int64_t pos = position(data, directoryOffset);
    const std::int64_t directoryEnd
        = countMayWrap && pos >= 0 && directorySize <= static_cast<std::uint64_t>(size - pos)
        ? pos + static_cast<std::int64_t>(directorySize)
        : -1;
    std::vector<std::pair<QString, Entry>> read;
    for (std::uint64_t i = 0;
         i < total || (directoryEnd >= 0 && pos >= 0 && pos + zip::kCentralHeaderSize <= directoryEnd); ++i) {
        if (u32(data, pos) != zip::kCentralHeaderSignature)
            break;
        Entry entry;
        entry.method = u16(data, pos + 10);
        entry.crc32 = u32(data, pos + 16);
        entry.compressedSize = u32(data, pos + 20);
        entry.uncompressedSize = u32(data, pos + 24);
        const int nameLength = u16(data, pos + 28);
        const int extraLength = u16(data, pos + 30);
        const int commentLength = u16(data, pos + 32);
        entry.localHeaderOffset = u32(data, pos + 42);
        const std::int64_t nameStart = pos + zip::kCentralHeaderSize;
        // Names are UTF-8 whatever the flags say; a cut name keeps what is there.
        QString name = QString::fromUtf8(heldBytes(data, nameStart, nameLength));
        applyZip64Extra(data, nameStart + nameLength, extraLength, entry);
        read.emplace_back(std::move(name), entry);
        pos = nameStart + nameLength + extraLength + commentLength;
    }
    if (read.size() > total && (read.size() - total) % (zip::kMax16 + 1) != 0)
        read.resize(total);
    m_directoryOffset = std::int64_t(directoryOffset);
    const std::int64_t commentSize = std::min<std::int64_t>(u16(data, end + 20), size - end - zip::kEndRecordSize);
    m_comment = heldBytes(data, end + zip::kEndRecordSize, int(commentSize));
    m_names.reserve(static_cast<qsizetype>(read.size()));
    m_entries.reserve(static_cast<qsizetype>(read.size()));
    for (auto &[name, entry] : read) {
        m_entries.insert(name, entry);
        m_names.append(std::move(name));
    }
    m_valid = true;
}

std::optional<ZipReader::Entry> ZipReader::entry(const QString &name) const
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QByteArray> ZipReader::read(const QString &name) const
{
    Result<QByteArray> result = readEntry(name);
    if (!result)
        return std::nullopt;
    return std::move(result).value();
}

Result<QByteArray> ZipReader::readEntry(const QString &name) const
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd())
        return Error(QCoreApplication::translate("ZipReader", "The archive has no entry named '%1'.").arg(name));
    const Entry &entry = *it;
    if (m_archiveOffset != 0 || entry.localHeaderOffset > static_cast<std::uint64_t>(m_archive.size()))
        return damaged(name);
    const auto start = static_cast<qsizetype>(entry.localHeaderOffset);
    return decodeEntry(QByteArrayView(m_archive).sliced(start), name, entry);
}

Result<QByteArray> ZipReader::decodeEntry(QByteArray &&local, const QString &name, const Entry &entry)
{
    const auto available = static_cast<std::uint64_t>(local.size());
    if (entry.method != zip::kMethodStored || available < zip::kLocalHeaderSize
        || qFromLittleEndian<std::uint32_t>(local.constData()) != zip::kLocalHeaderSignature)
        return decodeEntry(QByteArrayView(local), name, entry);
    const std::uint64_t dataStart = zip::kLocalHeaderSize + qFromLittleEndian<std::uint16_t>(local.constData() + 26)
        + qFromLittleEndian<std::uint16_t>(local.constData() + 28);
    if (dataStart > available || entry.compressedSize > available - dataStart
        || entry.compressedSize != entry.uncompressedSize)
        return damaged(name);
    // Cutting the header off the front of a buffer no one else shares moves
    // its start instead of its bytes.
    QByteArray bytes = std::move(local);
    bytes.truncate(static_cast<qsizetype>(dataStart + entry.compressedSize));
    bytes.remove(0, static_cast<qsizetype>(dataStart));
    if (crc32(bytes) != entry.crc32)
        return damaged(name);
    return bytes;
}

Result<QByteArray> ZipReader::decodeEntry(QByteArrayView local, const QString &name, const Entry &entry)
{
    const auto available = static_cast<std::uint64_t>(local.size());
    if (available < zip::kLocalHeaderSize
        || qFromLittleEndian<std::uint32_t>(local.data()) != zip::kLocalHeaderSignature)
        return damaged(name);
    const std::uint64_t dataStart = zip::kLocalHeaderSize + qFromLittleEndian<std::uint16_t>(local.data() + 26)
        + qFromLittleEndian<std::uint16_t>(local.data() + 28);
    if (dataStart > available || entry.compressedSize > available - dataStart)
        return damaged(name);
    // A view of the caller's bytes: nothing is copied before inflating.
    const QByteArray stream
        = QByteArray::fromRawData(local.data() + dataStart, static_cast<qsizetype>(entry.compressedSize));

    QByteArray bytes;
    if (entry.method == zip::kMethodStored) {
        if (entry.compressedSize != entry.uncompressedSize)
            return damaged(name);
        bytes = QByteArray(stream.constData(), stream.size());
    } else if (entry.method == zip::kMethodDeflated) {
        if (entry.uncompressedSize > static_cast<std::uint64_t>(kMaxInflatedSize))
            return Error(QCoreApplication::translate(
                "ZipReader", "The entry '%1' of the archive is larger than 64 MiB and cannot be read.")
                             .arg(name));
        // One byte beyond the recorded size shows a stream that expands to
        // more than it should, without decoding any further.
        bytes = inflate(stream, static_cast<int>(entry.uncompressedSize) + 1);
        if (static_cast<std::uint64_t>(bytes.size()) != entry.uncompressedSize)
            return damaged(name);
    } else {
        return Error(QCoreApplication::translate(
            "ZipReader", "The entry '%1' of the archive uses an unsupported compression method (%2).")
                         .arg(name, QString::number(entry.method)));
    }
    if (crc32(bytes) != entry.crc32)
        return damaged(name);
    return bytes;
}

} // namespace iw::app::persistence
