#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

namespace iw::desktop::map {

// The longest side, in pixels, a map's background image is kept at. The
// view fits the image into a dock, so a larger one would only cost memory.
inline constexpr int kMapImageMaxSide = 4096;

// Reads an image file at most maxSide pixels on its longer side, keeping its
// aspect. Formats whose reader can scale while decoding (PNG row by row, JPEG
// by its own scaled decode) never hold the full-size image, so a 16,000 x
// 16,000 image costs the scaled size only; other formats are refused by Qt's
// allocation limit when too large. A missing, unreadable or corrupt file
// gives a null image. Slow on large files: call it on a worker thread; it
// touches nothing shared.
QImage readMapImage(const QString &path, int maxSide = kMapImageMaxSide);

} // namespace iw::desktop::map
