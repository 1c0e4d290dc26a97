#pragma once

#include <QtCore/QByteArray>

namespace iw::app::persistence {

// Decodes a raw DEFLATE stream (no zlib or gzip wrapper) into at most
// maxOutput bytes. It never reports an error: a damaged or truncated stream
// gives exactly the bytes decoded before the first fault (possibly none), and
// no byte that depends on input past the end of the stream. A stream that
// expands beyond maxOutput gives its first maxOutput bytes; maxOutput 0 or
// less gives empty output without reading anything. The cap bounds the time
// and memory one call takes. Pure function, safe on any thread.
QByteArray inflate(const QByteArray &compressed, int maxOutput);

} // namespace iw::app::persistence
