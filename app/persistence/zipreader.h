#pragma once

#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <optional>

namespace iw::app::persistence {

// Reads a ZIP archive held in memory and hands out single entries by name.
// Understands stored and DEFLATE entries and ZIP64 archives; the central
// directory is parsed once, at construction. Every entry read is checked
// against the sizes and CRC-32 the directory records, so a damaged entry is
// reported rather than handed out. A reader is a plain value used on one
// thread; it keeps a shared (reference-counted) copy of the caller's bytes.
class ZipReader
{
public:
    // What the central directory says about one entry.
    struct Entry
    {
        int method = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t localHeaderOffset = 0;
        std::uint64_t uncompressedSize = 0;
        std::uint32_t crc32 = 0;
    };

    // The most bytes a DEFLATE entry may expand to; larger entries are refused.
    static constexpr int kMaxInflatedSize = 64 * 1024 * 1024;

    explicit ZipReader(const QByteArray &archive);
    // A reader of the central directory alone: end holds the archive's last
    // bytes, from endOffset on, and must take in the whole directory (from
    // directoryOffset() on) and the end records. entry() and entryNames()
    // answer as for the whole archive; entries are read by the caller, who
    // hands their bytes to decodeEntry.
    ZipReader(const QByteArray &end, qint64 endOffset, qint64 archiveSize);

    // Whether the end record was found in the archive's last 65,557 bytes.
    bool isValid() const { return m_valid; }
    // Every entry name in central-directory order, duplicates included.
    const QStringList &entryNames() const { return m_names; }
    // What the directory records for the named entry (the later of two with
    // the same name), or no value. Nothing is read or checked: the sizes are
    // the archive's claims, which read() holds the entry to.
    std::optional<Entry> entry(const QString &name) const;
    qint64 archiveSize() const { return m_archiveSize; }
    // Where the central directory starts; everything before it is entries.
    qint64 directoryOffset() const { return m_directoryOffset; }
    // The archive's comment, after the end record.
    const QByteArray &comment() const { return m_comment; }

    // The bytes of the named entry, or no value when it is missing, damaged,
    // over the size limit or compressed with a method other than stored or
    // DEFLATE. Of two entries with the same name the later one counts.
    std::optional<QByteArray> read(const QString &name) const;
    // As read(), with a message naming the entry when it cannot be read.
    core::foundation::Result<QByteArray> readEntry(const QString &name) const;
    // The bytes of an entry, from local: the archive's bytes from the
    // entry's local header on (at least up to the end of its data), checked
    // as read() checks them.
    static core::foundation::Result<QByteArray> decodeEntry(
        QByteArrayView local, const QString &name, const Entry &entry);
    // The same for bytes the caller gives up: a stored entry's data is
    // handed back in the same buffer, without a copy.
    static core::foundation::Result<QByteArray> decodeEntry(
        QByteArray &&local, const QString &name, const Entry &entry);

private:
    void parse();

    QByteArray m_archive;
    qint64 m_archiveOffset = 0;
    qint64 m_archiveSize = 0;
    qint64 m_directoryOffset = 0;
    QHash<QString, Entry> m_entries;
    QStringList m_names;
    QByteArray m_comment;
    bool m_valid = false;
};

} // namespace iw::app::persistence
