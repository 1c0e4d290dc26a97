/*
 * Checks the way from a grey image to strokes, on small pictures drawn pixel by pixel. inkMask
 * marks the ink as bits, thinSkeleton reduces it to lines one pixel wide, and traceImage goes all
 * the way from the image to strokes. Most path tests switch fitting and simplifying off, so that
 * traced points can be compared with the pixels they came from.
 */
#include "app/writingsystem/tracing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;

namespace {

GreyImage tracePaper(int width, int height)
{
    return { width, height, QByteArray(width * height, char(255)) };
}

// Both corners are included, so 2 to 12 is 11 pixels. The rectangle must lie inside the image,
// since nothing is clipped here.
void traceInk(GreyImage &image, int x0, int y0, int x1, int y1, char value = 0)
{
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x)
            image.pixels[y * image.width + x] = value;
    }
}

// Traced points back in pixels: without fitting they are divided by the longer side.
std::vector<std::pair<int, int>> tracePixels(const Stroke &stroke, int side)
{
    // Rounding removes the error of dividing and multiplying back, so pixels can be compared
    // exactly.
    std::vector<std::pair<int, int>> pixels;
    for (const StrokePoint &point : stroke.points)
        pixels.emplace_back(
            static_cast<int>(std::lround(point.x * side)), static_cast<int>(std::lround(point.y * side)));
    return pixels;
}

TraceOptions traceRaw()
{
    // minPoints keeps its default, so very short paths are still dropped.
    TraceOptions options;
    options.fitToBox = false;
    options.simplifyTolerance = 0.0;
    return options;
}

} // namespace

TEST(Tracing, BlankThresholdAndMalformedImagesTraceNothing)
{
    TraceOptions options;
    EXPECT_TRUE(traceImage(tracePaper(20, 20), options).empty());
    GreyImage black = tracePaper(20, 20);
    black.pixels.fill(char(0));
    options.darkInk = false;
    EXPECT_TRUE(traceImage(black, options).empty());

    // A pixel exactly at the threshold is ink for neither setting: dark ink must be below it,
    // light ink above.
    GreyImage atThreshold = tracePaper(8, 8);
    atThreshold.pixels.fill(char(100));
    for (const bool dark : { true, false }) {
        options.darkInk = dark;
        options.threshold = 100;
        const BitMask mask = inkMask(atThreshold, options);
        EXPECT_TRUE(std::all_of(mask.begin(), mask.end(), [](std::uint32_t word) { return word == 0; })) << dark;
    }

    GreyImage malformed = tracePaper(10, 10);
    malformed.pixels.chop(1);
    EXPECT_TRUE(traceImage(malformed, TraceOptions {}).empty());
    EXPECT_TRUE(traceImage(GreyImage { 0, 5, QByteArray() }, TraceOptions {}).empty());
    // One 32-bit word cannot hold the 10000 bits of a 100 by 100 mask, so the result is empty.
    EXPECT_TRUE(thinSkeleton(BitMask(1, 0), 100, 100).empty());
}

TEST(Tracing, OnePixelLineTracesEndToEndAndFitsTheBox)
{
    GreyImage image = tracePaper(16, 11);
    traceInk(image, 2, 5, 12, 5);
    const BitMask ink = inkMask(image, TraceOptions {});
    EXPECT_EQ(thinSkeleton(ink, 16, 11), ink) << "a one-pixel line is already thin";

    TraceOptions options;
    options.simplifyTolerance = 0.0;
    const std::vector<Stroke> strokes = traceImage(image, options);
    ASSERT_EQ(strokes.size(), 1u);
    const Stroke &line = strokes[0];
    ASSERT_EQ(line.points.size(), 11u);
    // Fitting stretches x from 2..12 to 0..1. The line has no height to stretch, so y is centred
    // at 0.5.
    EXPECT_EQ(line.points.front(), (StrokePoint { 0.0, 0.5, 1.0, false }));
    EXPECT_EQ(line.points.back(), (StrokePoint { 1.0, 0.5, 1.0, false }));
    EXPECT_EQ(line.smoothing, StrokeSmoothing::catmull);
    EXPECT_FALSE(line.closed);

    options.simplifyTolerance = 0.01;
    ASSERT_EQ(traceImage(image, options).size(), 1u);
    EXPECT_EQ(traceImage(image, options)[0].points.size(), 2u) << "simplified to its ends";
}

TEST(Tracing, ThickLinesThinToOnePixel)
{
    GreyImage image = tracePaper(40, 13);
    traceInk(image, 3, 3, 36, 9);
    const BitMask skeleton = thinSkeleton(inkMask(image, TraceOptions {}), 40, 13);
    // The bar covers columns 3 to 36. The outer five at each end are left out, as thinning may
    // shape the ends differently.
    for (int x = 8; x <= 31; ++x) {
        int column = 0;
        for (int y = 0; y < 13; ++y)
            column += maskBit(skeleton, y * 40 + x) ? 1 : 0;
        EXPECT_EQ(column, 1) << "column " << x;
    }
    const std::vector<Stroke> strokes = traceImage(image, traceRaw());
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_GE(strokes[0].points.size(), 24u);
}

TEST(Tracing, RingsAreTracedWithoutLooseEnds)
{
    GreyImage image = tracePaper(12, 12);
    traceInk(image, 2, 2, 9, 2);
    traceInk(image, 2, 9, 9, 9);
    traceInk(image, 2, 2, 2, 9);
    traceInk(image, 9, 2, 9, 9);
    const std::vector<Stroke> strokes = traceImage(image, traceRaw());
    ASSERT_EQ(strokes.size(), 1u);
    const auto pixels = tracePixels(strokes[0], 12);
    // An 8 by 8 ring has 4 * 8 - 4 = 28 pixels, and the start is not repeated at the end.
    EXPECT_EQ(pixels.size(), 28u) << "every pixel of the ring once";
    EXPECT_EQ(pixels.front(), std::make_pair(2, 2)) << "the first skeleton pixel in raster order";
    EXPECT_EQ(pixels.back(), std::make_pair(2, 3)) << "it stops next to its start";
}

TEST(Tracing, JunctionsEndPathsWithACorner)
{
    // A T: a bar on row 2 and a stem down column 8.
    GreyImage image = tracePaper(17, 17);
    traceInk(image, 2, 2, 14, 2);
    traceInk(image, 8, 2, 8, 14);
    const std::vector<Stroke> strokes = traceImage(image, traceRaw());
    ASSERT_EQ(strokes.size(), 2u);
    const auto first = tracePixels(strokes[0], 17);
    EXPECT_EQ(first.front(), std::make_pair(2, 2)) << "from the first loose end in raster order";
    EXPECT_EQ(first.back(), std::make_pair(8, 2));
    EXPECT_TRUE(strokes[0].points.back().corner) << "the first path ends at the junction";
    for (std::size_t i = 0; i + 1 < strokes[0].points.size(); ++i)
        EXPECT_FALSE(strokes[0].points[i].corner);
    // The next path starts at the other end of the bar; the junction is taken,
    // so it steps diagonally past it onto the stem and runs to its end.
    const auto second = tracePixels(strokes[1], 17);
    EXPECT_EQ(second.front(), std::make_pair(14, 2));
    EXPECT_EQ(second.back(), std::make_pair(8, 14));
    EXPECT_EQ(std::count(second.begin(), second.end(), std::make_pair(8, 2)), 0);
    // The bar and the stem have 13 pixels each and share (8, 2). The first path takes 7 of the 25,
    // up to and including the junction, the second the other 18.
    EXPECT_EQ(first.size() + second.size(), 13u + 13u - 1u) << "every skeleton pixel once";

    // An L has a bend, not a junction: one path, no corners.
    GreyImage corner = tracePaper(12, 12);
    traceInk(corner, 2, 2, 2, 9);
    traceInk(corner, 2, 9, 9, 9);
    const std::vector<Stroke> bent = traceImage(corner, traceRaw());
    ASSERT_EQ(bent.size(), 1u);
    EXPECT_TRUE(
        std::none_of(bent[0].points.begin(), bent[0].points.end(), [](const StrokePoint &p) { return p.corner; }));
}

TEST(Tracing, SpecksAndShortPathsAreDropped)
{
    GreyImage image = tracePaper(20, 20);
    traceInk(image, 3, 3, 3, 3); // a speck
    traceInk(image, 10, 10, 11, 10); // two pixels
    // The three shapes lie far enough apart to be traced separately, and just this one is long
    // enough to stay.
    traceInk(image, 2, 15, 12, 15); // a real line
    TraceOptions options = traceRaw();
    const std::vector<Stroke> strokes = traceImage(image, options);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].points.size(), 11u);
    // The line has 11 points, so a minimum of 12 drops it too.
    options.minPoints = 12;
    EXPECT_TRUE(traceImage(image, options).empty());
}
