#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

namespace iw::app::persistence {

// Decodes a raw DEFLATE stream (no zlib or gzip wrapper) into at most
// maxOutput bytes. It never reports an error: a damaged or truncated stream
// gives exactly the bytes decoded before the first fault (possibly none), and
// no byte that depends on input past the end of the stream. A stream that
// expands beyond maxOutput gives its first maxOutput bytes; maxOutput 0 or
// less gives empty output without reading anything. The cap bounds the time
// and memory one call takes. Pure function, safe on any thread.
QByteArray inflate(const QByteArray &compressed, int maxOutput);

// The same decoding into the caller's buffer of `capacity` bytes, which is
// the cap: returns how many bytes of the output were written (0 for a
// capacity of 0 or less). Bytes of the buffer past that count may have been
// overwritten with scratch data. For callers that know the size, so nothing
// is allocated or moved.
qsizetype inflate(QByteArrayView compressed, char *output, qsizetype capacity);

} // namespace iw::app::persistence
