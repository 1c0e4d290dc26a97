#include "app/persistence/archivefile.h"

#include "app/persistence/zipformat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cerrno>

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

QString archiveDirectoryDigest(QByteArrayView directoryAndEnd)
{
    return QString::fromLatin1(QCryptographicHash::hash(directoryAndEnd, QCryptographicHash::Sha1).toHex());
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
    Result<QByteArray> decoded = ZipReader::decodeEntry(*bytes, entry.entryName, *info);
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
