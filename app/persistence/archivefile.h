#pragma once

#include "app/filestore/changedetection.h"
#include "app/persistence/bundle.h"
#include "app/persistence/zipreader.h"
#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <vector>

namespace iw::app::persistence {

// A single-file project read from its file a piece at a time, so that a
// large one is never held in memory whole: the central directory when it is
// opened, then each entry as it is asked for. The file stays open for the
// reader's life, so every piece comes from the very file that was opened,
// even when another program replaces it meanwhile. Entries may be read from
// several threads at once; the reader is not copied.
class ArchiveFile
{
public:
    // Fails with "Could not open the project file: %1" when the file cannot
    // be opened, and with "Not a valid Inkwarden project file: %1" when it is
    // not an archive, holds an unsafe path, claims to unpack to more than the
    // budget allows or has no "project.json" (%1 the path in native
    // separators).
    static core::foundation::Result<std::unique_ptr<ArchiveFile>> open(
        const QString &path, const ExpansionBudget &budget = ExpansionBudget());
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile &) = delete;
    ArchiveFile &operator=(const ArchiveFile &) = delete;

    const QString &path() const { return m_path; }
    // The stamp of the file opened, taken before anything was read.
    const filestore::FileStamp &stamp() const { return m_stamp; }
    // The open file, for copying ranges of it into a new archive.
    int descriptor() const { return m_fd; }
    const ZipReader &directory() const { return *m_directory; }
    // The usable entries (see listBundleEntries), in the directory's order.
    const std::vector<BundleEntry> &entries() const { return m_entries; }
    // A 128-bit digest of the central directory and the end records, as 32
    // lower-case hex digits (see archiveDirectoryDigest): the names, sizes,
    // offsets and CRC-32 of every entry, so archives that differ in any
    // entry differ in it too.
    const QString &directoryDigest() const { return m_directoryDigest; }
    // The SHA-1 of the same bytes, as 40 hex digits, which earlier versions
    // noted as the digest: read from the file again when asked; empty when
    // it cannot be read.
    QString sha1DirectoryDigest() const;
    // Whether a digest noted by this or an earlier version is this archive's.
    bool hasDirectoryDigest(const QString &noted) const;

    // The bytes of one entry, checked against its size and CRC-32; fails
    // with the not-valid message when it cannot be read or is damaged.
    core::foundation::Result<QByteArray> read(const BundleEntry &entry) const;
    // Every byte of the file, for callers that need the archive whole.
    core::foundation::Result<QByteArray> readAll() const;

private:
    ArchiveFile() = default;
    core::foundation::Error invalid() const;

    QString m_path;
    int m_fd = -1;
    filestore::FileStamp m_stamp;
    std::unique_ptr<ZipReader> m_directory;
    std::vector<BundleEntry> m_entries;
    QString m_directoryDigest;
};

// The digest of an archive's bytes from its central directory on, as
// ArchiveFile::directoryDigest gives it. Not SHA-1: the directory of a
// hundred thousand entries is digested at every save and every open, and a
// hash made for speed takes a few milliseconds where SHA-1 takes tens. It
// tells archives apart; it is not meant to stand against a forged
// collision.
QString archiveDirectoryDigest(QByteArrayView directoryAndEnd);

} // namespace iw::app::persistence
