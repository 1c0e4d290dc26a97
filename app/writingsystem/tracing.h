#pragma once

#include "core/conlang/glyph.h"

#include <QtCore/QByteArray>

#include <cstdint>
#include <vector>

// Tracing a scanned drawing into editable strokes: threshold into ink and
// paper, thin the ink to a one-pixel skeleton, follow the skeleton into paths
// and scale them into the glyph box.
namespace iw::app::writingsystem {

// One byte per pixel (0 black .. 255 white), rows top to bottom, no padding.
struct GreyImage
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    QByteArray pixels;

    bool isValid() const;
};

struct TraceOptions
{
    int threshold = 128; // 0..255
    bool darkInk = true; // ink is darker than the paper
    double simplifyTolerance = 0.0; // glyph units
    int minPoints = 3;
    bool fitToBox = true;
};

// One bit per pixel, index y * width + x, packed in 32-bit words.
using BitMask = std::vector<std::uint32_t>;

bool maskBit(const BitMask &mask, std::int64_t index);
void setMaskBit(BitMask &mask, std::int64_t index, bool on);

// The strokes of the drawing; an invalid image gives none.
std::vector<core::conlang::Stroke> traceImage(const GreyImage &image, const TraceOptions &options);

// The pixels strictly darker (or, for light ink, strictly lighter) than the threshold.
BitMask inkMask(const GreyImage &image, const TraceOptions &options);
// Zhang-Suen thinning; an invalid size or mask gives an empty mask.
BitMask thinSkeleton(const BitMask &mask, std::int32_t width, std::int32_t height);
// The ink pixels with exactly the given number of ink neighbours, in raster order.
std::vector<std::int64_t> skeletonEndpoints(
    const BitMask &skeleton, std::int32_t width, std::int32_t height, int neighbours);
// The path from (x, y) along unvisited skeleton pixels, marking what it visits;
// it ends after a junction, which is kept as a corner.
std::vector<core::conlang::StrokePoint> followSkeleton(
    const BitMask &skeleton, BitMask &visited, std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y);

} // namespace iw::app::writingsystem
