#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <cstdio>

// The system calls the saves of one file and of a folder share.
namespace iw::app::filestore {

#if !defined(RENAME_NOREPLACE)
// renameat2's flags, where the C library does not name them.
inline constexpr unsigned int RENAME_NOREPLACE = 1u << 0;
inline constexpr unsigned int RENAME_EXCHANGE = 1u << 1;
#endif

// Renames `from` to `to` with renameat2's flags (RENAME_NOREPLACE,
// RENAME_EXCHANGE): 0, or -1 with errno set. Elsewhere than Linux it always
// fails with ENOSYS.
int renameWith(const QByteArray &from, const QByteArray &to, unsigned int flags);

// Whether a rename that swaps or refuses to replace failed with `error`
// because the system or the file system cannot do it (and a plain rename is
// the fallback), rather than for a reason of its own.
bool swapUnsupported(int error);

// Writes all of the bytes to the descriptor, again after an interruption;
// on failure error says why (ENOSPC when the disk took nothing).
bool writeAll(int fd, const char *data, qint64 size, int &error);

} // namespace iw::app::filestore
