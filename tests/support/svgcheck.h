#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

namespace iw::test {

// Outside checks on an SVG document produced by the product.

// xmllint's complaint about the document; empty when it is well-formed.
QString xmllintComplaint(const QString &document);

// Whether Qt Svg's renderer accepts the document.
bool qtSvgAccepts(const QString &document);

// The document rasterised by rsvg-convert at its own size, or nullopt when
// rsvg-convert failed (the failure is printed).
std::optional<QImage> rasterisedSvg(const QString &document);

// Whether any pixel inside the rectangle (image pixels, clipped to the image)
// has visible ink.
bool hasInk(const QImage &image, int left, int top, int width, int height);

} // namespace iw::test
