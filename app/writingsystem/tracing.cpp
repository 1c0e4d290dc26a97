/*
 * Turns a greyscale picture into strokes in stages: pixels are thresholded into a bit mask, the
 * ink is thinned to lines, the lines are followed into point paths, and the paths are scaled and
 * simplified. traceImage runs the whole chain, and the stages hand each other packed masks that
 * must match the same width and height. Thinning and the end point search unpack the mask into a
 * bordered byte plane, while following reads the bits directly. A second mask of visited pixels is
 * shared by the follow calls of one trace, so that a line is not traced twice.
 */
#include "app/writingsystem/tracing.h"

#include "app/writingsystem/shapetools.h"

#include <algorithm>
#include <limits>

namespace iw::app::writingsystem {

using core::conlang::Stroke;
using core::conlang::StrokePoint;
using core::conlang::StrokeSmoothing;

namespace {

// The eight neighbours in their fixed order: N, NE, E, SE, S, SW, W, NW (y down).
constexpr int traceDx[8] = { 0, 1, 1, 1, 0, -1, -1, -1 };
// Pairs with traceDx by index: even indices are the straight neighbours and odd ones the
// diagonals. thinSkeleton picks N, E, S and W as 0, 2, 4 and 6, so the order must not change.
constexpr int traceDy[8] = { -1, -1, 0, 1, 1, 1, 0, -1 };

bool traceSizeValid(std::int32_t width, std::int32_t height)
{
    return width > 0 && height > 0;
}

// Rounds up to whole words: 32 pixels need (32 + 31) / 32 = 1 word, 33 pixels need 2.
std::size_t traceWordCount(std::int64_t pixels)
{
    return static_cast<std::size_t>((pixels + 31) / 32);
}

// Thinning and following read neighbours millions of times; a byte per pixel
// with a paper border of one pixel keeps those reads branch-free.
struct TracePlane
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int64_t stride = 0;
    std::vector<std::uint8_t> cells;

    // The stride must be declared before the cells, because members are initialised in declaration
    // order and the cell count is computed from the stride.
    TracePlane(const BitMask &mask, std::int32_t w, std::int32_t h)
        : width(w),
          height(h),
          stride(static_cast<std::int64_t>(w) + 2),
          cells(static_cast<std::size_t>(stride * (static_cast<std::int64_t>(h) + 2)), 0)
    {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x)
                cells[static_cast<std::size_t>(at(x, y))] = maskBit(mask, static_cast<std::int64_t>(y) * w + x);
        }
    }

    // Skips the border row and column. With a width of 4 the stride is 6, so (0, 0) is cell 7 and
    // its north-west neighbour is cell 0, still inside the vector.
    std::int64_t at(std::int32_t x, std::int32_t y) const
    {
        return (static_cast<std::int64_t>(y) + 1) * stride + x + 1;
    }

    // The neighbours of a cell in the fixed order.
    void neighbours(std::int64_t cell, bool out[8]) const
    {
        for (int k = 0; k < 8; ++k)
            out[k] = cells[static_cast<std::size_t>(cell + traceDy[k] * stride + traceDx[k])] != 0;
    }

    BitMask toMask() const
    {
        // The new mask starts as all paper, so only ink has to be copied, and the border is left
        // behind.
        BitMask mask(traceWordCount(static_cast<std::int64_t>(width) * height), 0);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                if (cells[static_cast<std::size_t>(at(x, y))])
                    setMaskBit(mask, static_cast<std::int64_t>(y) * width + x, true);
            }
        }
        return mask;
    }
};

int traceInkCount(const bool n[8])
{
    int count = 0;
    for (int k = 0; k < 8; ++k)
        count += n[k] ? 1 : 0;
    return count;
}

// Paper-to-ink steps reading the neighbours in order and back to N.
int traceTransitions(const bool n[8])
{
    // The count tells how many separate runs of ink touch the pixel. Ink at N and S only gives 2,
    // a line passing through; ink at N, E and S gives 3, a branching.
    int steps = 0;
    for (int k = 0; k < 8; ++k)
        steps += !n[k] && n[(k + 1) % 8] ? 1 : 0;
    return steps;
}

// Bit access has no bounds check of its own, so the public functions test their masks here before
// reading them. The size is tested first, so a negative product never reaches the word count.
bool traceMaskFits(const BitMask &mask, std::int32_t width, std::int32_t height)
{
    return traceSizeValid(width, height) && mask.size() == traceWordCount(static_cast<std::int64_t>(width) * height);
}

} // namespace

bool GreyImage::isValid() const
{
    // The product is taken in 64 bits, since two large 32-bit sides could overflow. A buffer that
    // is too long is refused just like one that is too short.
    return traceSizeValid(width, height)
        && static_cast<std::int64_t>(pixels.size()) == static_cast<std::int64_t>(width) * height;
}

bool maskBit(const BitMask &mask, std::int64_t index)
{
    // Pixels fill each word from its lowest bit: index 37 is bit 5 of word 1. The caller must keep
    // the index within the mask.
    return (mask[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1U;
}

void setMaskBit(BitMask &mask, std::int64_t index, bool on)
{
    const std::uint32_t bit = 1U << (index % 32);
    if (on)
        mask[static_cast<std::size_t>(index / 32)] |= bit;
    else
        mask[static_cast<std::size_t>(index / 32)] &= ~bit;
}

BitMask inkMask(const GreyImage &image, const TraceOptions &options)
{
    if (!image.isValid())
        return {};
    const std::int64_t count = static_cast<std::int64_t>(image.width) * image.height;
    BitMask mask(traceWordCount(count), 0);
    // Plain char may be signed, in which case a white pixel of 255 would read as -1 and count as
    // dark.
    const auto *bytes = reinterpret_cast<const unsigned char *>(image.pixels.constData());
    for (std::int64_t i = 0; i < count; ++i) {
        const int value = bytes[i];
        // Both comparisons are strict, so a pixel equal to the threshold is paper for dark and
        // light ink alike.
        if (options.darkInk ? value < options.threshold : value > options.threshold)
            setMaskBit(mask, i, true);
    }
    return mask;
}

BitMask thinSkeleton(const BitMask &mask, std::int32_t width, std::int32_t height)
{
    if (!traceMaskFits(mask, width, height))
        return {};
    TracePlane plane(mask, width, height);
    // Only ink can turn to paper, so each sub-iteration looks at the ink left.
    std::vector<std::int64_t> ink;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            if (plane.cells[static_cast<std::size_t>(plane.at(x, y))])
                ink.push_back(plane.at(x, y));
        }
    }
    // A bound on the work; the loop normally ends earlier, at the first pass that removes nothing.
    const std::int64_t passLimit = static_cast<std::int64_t>(width) + height;
    std::vector<std::int64_t> removed;
    for (std::int64_t pass = 0; pass < passLimit; ++pass) {
        bool changed = false;
        for (int sub = 0; sub < 2; ++sub) {
            removed.clear();
            // Cells are only collected here and cleared after the loop, so each decision in a
            // sub-iteration sees the same picture. Clearing at once would make the result depend
            // on the scan order.
            for (const std::int64_t cell : ink) {
                bool n[8];
                plane.neighbours(cell, n);
                const int b = traceInkCount(n);
                // Fewer than two ink neighbours is a line's tip or a lone dot, more than six is
                // the inside of a shape, and more than one run of ink means that removal could
                // break a connection. A pixel with ink only at E and W has two runs and stays.
                if (b < 2 || b > 6 || traceTransitions(n) != 1)
                    continue;
                const bool north = n[0];
                const bool east = n[2];
                const bool south = n[4];
                const bool west = n[6];
                // The two sub-iterations peel opposite sides, which keeps the line near the
                // middle. A pixel on the top edge of a bar, with paper at N and ink at E, S and W,
                // is kept by the first and removed by the second.
                const bool keep = sub == 0 ? (north && east && south) || (east && south && west)
                                           : (north && east && west) || (north && south && west);
                if (!keep)
                    removed.push_back(cell);
            }
            for (const std::int64_t cell : removed)
                plane.cells[static_cast<std::size_t>(cell)] = 0;
            if (!removed.empty()) {
                changed = true;
                // Drops the cleared cells, so that the next sub-iteration visits only remaining
                // ink.
                std::erase_if(
                    ink, [&plane](std::int64_t cell) { return plane.cells[static_cast<std::size_t>(cell)] == 0; });
            }
        }
        if (!changed)
            break;
    }
    return plane.toMask();
}

std::vector<std::int64_t> skeletonEndpoints(
    const BitMask &skeleton, std::int32_t width, std::int32_t height, int neighbours)
{
    std::vector<std::int64_t> endpoints;
    if (!traceMaskFits(skeleton, width, height))
        return endpoints;
    const TracePlane plane(skeleton, width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int64_t cell = plane.at(x, y);
            if (!plane.cells[static_cast<std::size_t>(cell)])
                continue;
            bool n[8];
            plane.neighbours(cell, n);
            // The result holds raster indices as used by the masks, not cell numbers of the
            // bordered plane.
            if (traceInkCount(n) == neighbours)
                endpoints.push_back(static_cast<std::int64_t>(y) * width + x);
        }
    }
    return endpoints;
}

std::vector<StrokePoint> followSkeleton(
    const BitMask &skeleton, BitMask &visited, std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y)
{
    std::vector<StrokePoint> path;
    if (!traceMaskFits(skeleton, width, height) || !traceMaskFits(visited, width, height) || x < 0 || y < 0
        || x >= width || y >= height)
        return path;
    const auto isInk = [&](std::int32_t px, std::int32_t py) {
        return px >= 0 && py >= 0 && px < width && py < height
            && maskBit(skeleton, static_cast<std::int64_t>(py) * width + px);
    };
    // Has no bounds check, so it may only be asked about a pixel that isInk has already accepted.
    const auto isVisited = [&](std::int32_t px, std::int32_t py) {
        return maskBit(visited, static_cast<std::int64_t>(py) * width + px);
    };
    for (;;) {
        setMaskBit(visited, static_cast<std::int64_t>(y) * width + x, true);
        path.push_back({ static_cast<double>(x), static_cast<double>(y), 1.0, false });
        int next = -1;
        // The first free neighbour in the fixed order wins, so the same skeleton and visited mask
        // give the same path.
        for (int k = 0; k < 8; ++k) {
            if (isInk(x + traceDx[k], y + traceDy[k]) && !isVisited(x + traceDx[k], y + traceDy[k])) {
                next = k;
                break;
            }
        }
        if (next < 0)
            return path;
        x += traceDx[next];
        y += traceDy[next];
        bool n[8];
        for (int k = 0; k < 8; ++k)
            n[k] = isInk(x + traceDx[k], y + traceDy[k]);
        // Counts visited neighbours too, so the pixel just left is one of the runs. The test comes
        // after a step, which lets a path start on a junction without ending there at once.
        if (traceTransitions(n) > 2) {
            // Marked here because returning skips the marking at the head of the loop.
            setMaskBit(visited, static_cast<std::int64_t>(y) * width + x, true);
            path.push_back({ static_cast<double>(x), static_cast<double>(y), 1.0, true });
            return path;
        }
    }
}

std::vector<Stroke> traceImage(const GreyImage &image, const TraceOptions &options)
{
    std::vector<Stroke> strokes;
    if (!image.isValid())
        return strokes;
    const std::int32_t width = image.width;
    const std::int32_t height = image.height;
    const BitMask skeleton = thinSkeleton(inkMask(image, options), width, height);
    BitMask visited(skeleton.size(), 0);

    // Line tips come first, so that an open line is followed from its end and not from somewhere
    // in the middle. The ink pixels added after them reach closed loops, which have no tip; a tip
    // listed twice is skipped as visited.
    std::vector<std::int64_t> starts = skeletonEndpoints(skeleton, width, height, 1);
    const std::int64_t count = static_cast<std::int64_t>(width) * height;
    for (std::int64_t i = 0; i < count; ++i) {
        if (maskBit(skeleton, i))
            starts.push_back(i);
    }
    // A stroke needs at least two points whatever the option says. The maximum is taken before the
    // cast, so a negative option cannot turn into a huge size.
    const std::size_t minimum = static_cast<std::size_t>(std::max(options.minPoints, 2));
    for (const std::int64_t start : starts) {
        if (maskBit(visited, start))
            continue;
        std::vector<StrokePoint> path = followSkeleton(skeleton, visited, width, height,
            static_cast<std::int32_t>(start % width), static_cast<std::int32_t>(start / width));
        // A path that is too short is dropped, but its pixels stay visited.
        if (path.size() < minimum)
            continue;
        Stroke stroke;
        stroke.points = std::move(path);
        stroke.smoothing = StrokeSmoothing::catmull;
        strokes.push_back(std::move(stroke));
    }
    // Without a point the box below would keep its infinite limits.
    if (strokes.empty())
        return strokes;

    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const Stroke &stroke : strokes) {
        for (const StrokePoint &point : stroke.points) {
            minX = std::min(minX, point.x);
            maxX = std::max(maxX, point.x);
            minY = std::min(minY, point.y);
            maxY = std::max(maxY, point.y);
        }
    }
    const double boxWidth = maxX - minX;
    const double boxHeight = maxY - minY;
    const double extent = std::max(boxWidth, boxHeight);
    for (Stroke &stroke : strokes) {
        for (StrokePoint &point : stroke.points) {
            if (options.fitToBox && extent > 0.0) {
                // One scale for both axes keeps the proportions, and the shorter side is centred.
                // For a box 40 wide and 20 high s is 0.025, so x runs from 0 to 1 and y from 0.25
                // to 0.75.
                const double s = 1.0 / extent;
                point.x = (point.x - minX) * s + (1.0 - boxWidth * s) / 2.0;
                point.y = (point.y - minY) * s + (1.0 - boxHeight * s) / 2.0;
            } else {
                // Without fitting, the drawing keeps its place on the page: in an image of 200 by
                // 100 the point (100, 50) becomes (0.5, 0.25).
                const double scale = std::max({ static_cast<double>(width), static_cast<double>(height), 1.0 });
                point.x /= scale;
                point.y /= scale;
            }
        }
        // Simplifying has to follow the scaling, because the tolerance is in glyph units and not
        // in pixels.
        stroke = simplifyStroke(stroke, options.simplifyTolerance);
    }
    return strokes;
}

} // namespace iw::app::writingsystem
