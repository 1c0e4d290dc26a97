#include "app/persistence/archivefile.h"

#include "app/persistence/zipformat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace iw::app::persistence {

using core::foundation::Error;
using core::foundation::Result;

namespace {

// Reads length bytes at offset; fewer only at the end of the file. No value
// when the system refuses.
std::optional<QByteArray> readAt(int fd, qint64 offset, qint64 length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t count = ::pread(fd, bytes.data() + done, size_t(length - done), off_t(offset + done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        done += count;
    }
    bytes.truncate(done);
    return bytes;
}

// The end records and a comment of the largest size, with room for the ZIP64
// records before them.
constexpr qint64 kEndSearch
    = zip::kEndRecordSize + zip::kMaxCommentSize + zip::kZip64LocatorSize + zip::kZip64EndSize + 4096;

} // namespace

namespace {

constexpr quint64 kPrime1 = 0x9E3779B185EBCA87ull;
constexpr quint64 kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr quint64 kPrime3 = 0x165667B19E3779F9ull;
constexpr quint64 kPrime4 = 0x85EBCA77C2B2AE63ull;

quint64 rotateLeft(quint64 value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

quint64 mixWord(quint64 lane, quint64 word)
{
    return rotateLeft(lane + word * kPrime2, 31) * kPrime1;
}

// The finaliser of SplitMix64: every bit of the input moves about half of
// the output's.
quint64 avalanche(quint64 value)
{
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

} // namespace

QString archiveDirectoryDigest(QByteArrayView directoryAndEnd)
{
    // Four lanes over 32 bytes at a time, in the manner of xxHash64; the
    // lanes are folded two ways into the two halves of the digest.
    const char *at = directoryAndEnd.data();
    const quint64 length = quint64(directoryAndEnd.size());
    quint64 lanes[4] = { kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1 };
    quint64 remaining = length;
    while (remaining >= 32) {
        for (quint64 &lane : lanes) {
            lane = mixWord(lane, qFromLittleEndian<quint64>(at));
            at += 8;
        }
        remaining -= 32;
    }
    // The last bytes, zero-padded to words, with the length mixed in, so
    // that trailing zeros count.
    char tail[32] = {};
    if (remaining > 0)
        std::memcpy(tail, at, size_t(remaining));
    for (int i = 0; i < 4; ++i)
        lanes[i] = mixWord(lanes[i], qFromLittleEndian<quint64>(tail + 8 * i));
    quint64 first = length * kPrime3;
    quint64 second = length ^ kPrime4;
    for (int i = 0; i < 4; ++i) {
        first = rotateLeft(first ^ mixWord(0, lanes[i]), 27) * kPrime1 + kPrime4;
        second = rotateLeft(second + lanes[3 - i] * kPrime3, 29) * kPrime2 ^ (first >> 17);
    }
    const quint64 halves[2] = { avalanche(first), avalanche(second ^ rotateLeft(first, 32)) };
    QByteArray bytes(16, Qt::Uninitialized);
    qToBigEndian(halves[0], bytes.data());
    qToBigEndian(halves[1], bytes.data() + 8);
    return QString::fromLatin1(bytes.toHex());
}

QString ArchiveFile::sha1DirectoryDigest() const
{
    const qint64 start = m_directory->directoryOffset();
    const std::optional<QByteArray> bytes = readAt(m_fd, start, m_directory->archiveSize() - start);
    if (!bytes || bytes->size() != m_directory->archiveSize() - start)
        return QString();
    return QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha1).toHex());
}

bool ArchiveFile::hasDirectoryDigest(const QString &noted) const
{
    if (noted.isEmpty())
        return false;
    // Earlier versions noted SHA-1, 40 hex digits.
    return noted.size() == 40 ? noted == sha1DirectoryDigest() : noted == m_directoryDigest;
}

ArchiveFile::~ArchiveFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Error ArchiveFile::invalid() const
{
    return Error(QCoreApplication::translate("ArchiveFile", "Not a valid Inkwarden project file: %1")
                     .arg(QDir::toNativeSeparators(m_path)));
}

Result<std::unique_ptr<ArchiveFile>> ArchiveFile::open(const QString &path, const ExpansionBudget &budget)
{
    std::unique_ptr<ArchiveFile> archive(new ArchiveFile);
    archive->m_path = path;
    archive->m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (archive->m_fd < 0)
        return Error(QCoreApplication::translate("ArchiveFile", "Could not open the project file: %1")
                         .arg(QDir::toNativeSeparators(path)));
    archive->m_stamp = filestore::fileStamp(archive->m_fd);
    const qint64 size = archive->m_stamp.size;
    if (size < 0)
        return Error(QCoreApplication::translate("ArchiveFile", "Could not open the project file: %1")
                         .arg(QDir::toNativeSeparators(path)));
    // The end of the file first; the whole directory once the end records
    // say where it starts.
    qint64 start = std::max<qint64>(0, size - kEndSearch);
    std::optional<QByteArray> end = readAt(archive->m_fd, start, size - start);
    if (!end || end->size() != size - start)
        return archive->invalid();
    auto reader = std::make_unique<ZipReader>(*end, start, size);
    if (reader->isValid() && reader->directoryOffset() < start && reader->directoryOffset() >= 0) {
        start = reader->directoryOffset();
        end = readAt(archive->m_fd, start, size - start);
        if (!end || end->size() != size - start)
            return archive->invalid();
        reader = std::make_unique<ZipReader>(*end, start, size);
    }
    if (!reader->isValid() || reader->directoryOffset() < start || reader->directoryOffset() > size)
        return archive->invalid();
    std::optional<std::vector<BundleEntry>> entries = listBundleEntries(*reader, budget);
    if (!entries || std::none_of(entries->begin(), entries->end(), [](const BundleEntry &entry) {
            return entry.path == QLatin1StringView("project.json");
        }))
        return archive->invalid();
    archive->m_directoryDigest
        = archiveDirectoryDigest(QByteArrayView(*end).sliced(qsizetype(reader->directoryOffset() - start)));
    archive->m_directory = std::move(reader);
    archive->m_entries = std::move(*entries);
    return archive;
}

Result<QByteArray> ArchiveFile::read(const BundleEntry &entry) const
{
    const std::optional<ZipReader::Entry> info = m_directory->entry(entry.entryName);
    if (!info)
        return invalid();
    const qint64 offset = qint64(info->localHeaderOffset);
    const qint64 fileSize = m_directory->archiveSize();
    if (info->localHeaderOffset > quint64(fileSize) || info->compressedSize > quint64(fileSize))
        return invalid();
    // The local header usually names the entry as the directory does; when
    // it holds more, the rest is read after.
    const qint64 guess = zip::kLocalHeaderSize + entry.entryName.toUtf8().size() + 64 + qint64(info->compressedSize);
    std::optional<QByteArray> bytes = readAt(m_fd, offset, std::min(guess, fileSize - offset));
    if (!bytes || bytes->size() < zip::kLocalHeaderSize)
        return invalid();
    const qint64 needed = zip::kLocalHeaderSize + qFromLittleEndian<quint16>(bytes->constData() + 26)
        + qFromLittleEndian<quint16>(bytes->constData() + 28) + qint64(info->compressedSize);
    if (needed > bytes->size()) {
        const std::optional<QByteArray> rest = readAt(m_fd, offset + bytes->size(), needed - bytes->size());
        if (!rest)
            return invalid();
        bytes->append(*rest);
    }
    Result<QByteArray> decoded = ZipReader::decodeEntry(std::move(*bytes), entry.entryName, *info);
    if (!decoded.ok())
        return invalid();
    return decoded;
}

Result<QByteArray> ArchiveFile::readAll() const
{
    std::optional<QByteArray> bytes = readAt(m_fd, 0, m_directory->archiveSize());
    if (!bytes || bytes->size() != m_directory->archiveSize())
        return invalid();
    return std::move(*bytes);
}

} // namespace iw::app::persistence
