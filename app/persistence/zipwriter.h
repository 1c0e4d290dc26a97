#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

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

} // namespace iw::app::persistence
