#pragma once

#include <QtCore/QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace iw::app::timeline {

// The horizontal geometry of the timeline view, free of widgets: minutes on
// the project's instant scale (or display minutes when gaps are compressed)
// against pixels along the time axis. Everything here is a plain value or a
// pure function, used on the GUI thread; nothing fails or throws.
//
// Arithmetic never overflows: a pixel distance becomes whole minutes through
// roundedMinutes, and sums and differences of minutes saturate at the 64-bit
// edges instead of wrapping.

// A stretch of minutes; end is not required to be after start.
struct MinuteRange
{
    qint64 start = 0;
    qint64 end = 0;

    friend bool operator==(const MinuteRange &, const MinuteRange &) = default;
};

// Whole-minute rounding of a pixel distance: clamped to [-9e18, 9e18], then
// rounded half away from zero. NaN gives 0.
qint64 roundedMinutes(double minutes);

// The visible range, possibly grown to take in a span (visibleRange).
struct VisibleRange
{
    qint64 start = 0;
    qint64 end = 0;
    bool grew = false;

    friend bool operator==(const VisibleRange &, const VisibleRange &) = default;
};

// Minutes to pixels and back. The width is never below 1 pixel; the zoom
// starts at 1 minute per pixel, and fitting and zooming keep it within
// [minMinutesPerPixel, maxMinutesPerPixel].
class TimelineViewport
{
public:
    static constexpr double minMinutesPerPixel = 0.05;
    static constexpr double maxMinutesPerPixel = 1e7;

    int widthPixels() const { return m_widthPx; }
    // Stores max(width, 1).
    void setWidthPixels(int width);

    qint64 startMinute() const { return m_startMinute; }
    void setStartMinute(qint64 minute) { m_startMinute = minute; }

    double minutesPerPixel() const { return m_minutesPerPixel; }

    // The width in minutes, rounded.
    qint64 visibleMinutes() const;
    // startMinute + visibleMinutes.
    qint64 endMinute() const;
    // The minute under pixel x.
    qint64 minuteAtPixel(double x) const;
    // The pixel of minute m, unrounded and unclamped (may lie off the axis).
    double xForInstant(qint64 minute) const;

    // Positive dx moves the view later in time.
    void scrollByPixels(double dx);
    // factor > 1 zooms in, keeping the minute under pixel x in place. A
    // factor that is not finite and positive, or an x that is not finite,
    // changes nothing.
    void zoomAround(double x, double factor);
    // Shows from..to with marginPx pixels (at most a quarter of the width) on
    // each side; an empty or reversed range only centres the view on from.
    void fitRange(qint64 from, qint64 to, int marginPx);

    // Without include, the visible range; with it, the union of the visible
    // range and the span between a and b, and whether that is wider.
    VisibleRange visibleRange(qint64 a, qint64 b, bool include) const;
    // The start minute that brings the span between a and b into view with
    // marginPx pixels to spare, or no value when it is already in view. The
    // viewport itself is left unchanged.
    std::optional<qint64> scrollToReveal(qint64 a, qint64 b, int marginPx) const;

    friend bool operator==(const TimelineViewport &, const TimelineViewport &) = default;

private:
    int m_widthPx = 1;
    qint64 m_startMinute = 0;
    double m_minutesPerPixel = 1.0;
};

// The overview strip: a miniature of the whole content range across a strip
// `width` pixels wide (at least 1). A range shorter than a minute counts as
// one minute long.

// The strip x of minute m; not clamped.
double overviewXForMinute(const MinuteRange &range, int width, qint64 minute);
// The minute at strip x; range.start for an infinite or NaN x.
qint64 overviewMinuteAtX(const MinuteRange &range, int width, double x);

struct ThumbExtent
{
    int left = 0;
    int right = 0;

    friend bool operator==(const ThumbExtent &, const ThumbExtent &) = default;
};

// The density ticks of the strip for starts sorted ascending: per run of
// neighbouring pixel columns (0 to width) that some start falls in, its first
// column and its width, left to right. Starts off the strip mark nothing.
std::vector<std::pair<int, int>> overviewStartTicks(
    const std::vector<qint64> &sortedStarts, const MinuteRange &range, int width);

// The draggable thumb for the visible span from..to: its extent on the strip,
// widened around its centre to at least minThumbPx (1 to width) and kept on
// the strip.
ThumbExtent overviewThumbExtent(const MinuteRange &range, int width, qint64 from, qint64 to, int minThumbPx);

// One piece of the compressed time scale.
struct CompressionSegment
{
    qint64 realStart = 0;
    qint64 realEnd = 0;
    qint64 displayStart = 0;
    qint64 displayEnd = 0;
    // A gap drawn shorter than it is.
    bool compressed = false;
    // A gap long enough to compress that the user asked to see at full length.
    bool expanded = false;

    friend bool operator==(const CompressionSegment &, const CompressionSegment &) = default;
};

// A piecewise-linear mapping between real minutes and display minutes that
// shortens long empty stretches between events. The segments alternate span,
// gap, span, ... in increasing real time, starting and ending with a span;
// spans keep their length, and display time equals real time at the start of
// the first span. Without segments the mapping is the identity.
class TimeCompression
{
public:
    // Replaces the segments. The spans are normalised (end at least start),
    // sorted and merged where they overlap or touch; every gap longer than
    // minGap (at least 0) is drawn compressedLength (at least 1) long unless
    // its real start is listed in expandedGapStarts.
    void build(std::vector<MinuteRange> spans, qint64 minGap, qint64 compressedLength,
        const std::vector<qint64> &expandedGapStarts);

    // Both directions search the segments by binary search. Inside a
    // compressed gap the mapping is many-to-one, so a round trip there gives
    // a nearby minute; everywhere else it gives the same minute back.
    qint64 displayFromReal(qint64 real) const;
    qint64 realFromDisplay(qint64 display) const;

    bool hasCompressedGaps() const;
    const std::vector<CompressionSegment> &segments() const { return m_segments; }

private:
    std::vector<CompressionSegment> m_segments;
};

} // namespace iw::app::timeline
