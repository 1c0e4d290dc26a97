#pragma once

#include "app/timeline/timelinelayout.h"
#include "app/timeline/timelineviewport.h"

#include <algorithm>
#include <vector>

namespace iw::app::timeline::reference {

// Plain, obviously correct versions of the timeline view's faster searches:
// the yardsticks of the tests and the peers of the benchmarks.

// Row packing written the plain way: every item searches the rows from row 0
// and, when row r + j is taken, resumes at r + j + 1. Quadratic in the rows;
// the yardstick the packer's rows must equal exactly.
inline std::vector<int> naivePackRows(
    const std::vector<LaneItem> &sortedItems, const TimelineLayoutMetrics &metrics, int &rowCount)
{
    std::vector<qint64> rowEnd;
    std::vector<int> rows;
    rows.reserve(sortedItems.size());
    for (const LaneItem &item : sortedItems) {
        const qint64 right = qint64(item.x1) + std::max(metrics.minBoxWidth, item.width);
        const int span = std::max(item.rowSpan, 1);
        int r = 0;
        for (bool found = false; !found;) {
            found = true;
            for (int j = 0; j < span; ++j) {
                const std::size_t row = std::size_t(r + j);
                if (row < rowEnd.size() && rowEnd[row] + metrics.spacing > item.x1) {
                    r = r + j + 1;
                    found = false;
                    break;
                }
            }
        }
        if (rowEnd.size() < std::size_t(r + span))
            rowEnd.resize(std::size_t(r + span));
        for (int j = 0; j < span; ++j)
            rowEnd[std::size_t(r + j)] = right;
        rows.push_back(r);
    }
    rowCount = int(rowEnd.size());
    return rows;
}

// The compression mapping written the plain way: a walk over the segments
// from the first. Exact for segments shorter than 2^53 minutes.
inline qint64 linearMap(const std::vector<CompressionSegment> &segments, qint64 t,
    qint64 CompressionSegment::*fromStart, qint64 CompressionSegment::*fromEnd, qint64 CompressionSegment::*toStart,
    qint64 CompressionSegment::*toEnd)
{
    if (segments.empty() || t <= segments.front().*fromStart)
        return t;
    for (const CompressionSegment &s : segments) {
        if (t <= s.*fromEnd) {
            if (s.*fromEnd == s.*fromStart)
                return s.*toStart;
            const double r
                = double(t - s.*fromStart) / double(s.*fromEnd - s.*fromStart) * double(s.*toEnd - s.*toStart);
            return s.*toStart + qint64(r + 0.5);
        }
    }
    return t + (segments.back().*toEnd - segments.back().*fromEnd);
}

inline qint64 linearDisplayFromReal(const std::vector<CompressionSegment> &segments, qint64 t)
{
    return linearMap(segments, t, &CompressionSegment::realStart, &CompressionSegment::realEnd,
        &CompressionSegment::displayStart, &CompressionSegment::displayEnd);
}

inline qint64 linearRealFromDisplay(const std::vector<CompressionSegment> &segments, qint64 t)
{
    return linearMap(segments, t, &CompressionSegment::displayStart, &CompressionSegment::displayEnd,
        &CompressionSegment::realStart, &CompressionSegment::realEnd);
}

} // namespace iw::app::timeline::reference
