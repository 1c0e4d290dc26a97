#include "app/timeline/timelinelayout.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>

namespace iw::app::timeline {

namespace {

// The rows of a first-fit packer: the right end of the last thing placed in
// each used row, in blocks of 16 rows, with a segment tree of each block's
// least and greatest end. "The first row from r whose end is at most a
// threshold" (free) and "the first row from r whose end is past it" (taken)
// scan at most two blocks and descend the tree between them, instead of
// walking every row. Rows past the last used one are free, exactly as rows
// that do not exist yet are in a plain first fit. The blocks keep the memory
// small; up to kPlainRows rows there is no tree at all, as a plain scan of a
// few rows costs less than keeping one, and most lanes stay that small.
class FirstFitRows
{
public:
    int rowCount() const { return int(m_ends.size()); }

    // The lowest row r such that rows r to r + span − 1 all end at or before
    // threshold.
    int findRun(qint64 threshold, int span) const
    {
        int from = 0;
        for (;;) {
            const int free = firstFree(from, threshold);
            if (span == 1)
                return free;
            const int taken = firstTaken(free, threshold);
            if (taken < 0 || taken - free >= span)
                return free;
            from = taken + 1;
        }
    }

    // Marks rows row to row + span − 1 as ending at end; row is at most the
    // row count, so the used rows stay contiguous.
    void place(int row, int span, qint64 end)
    {
        for (int i = row; i < row + span; ++i) {
            if (std::size_t(i) == m_ends.size())
                m_ends.push_back(end);
            else
                m_ends[std::size_t(i)] = end;
        }
        if (m_blockCapacity == 0 && rowCount() <= kPlainRows)
            return;
        const int blocks = (rowCount() + blockSize - 1) / blockSize;
        if (blocks > m_blockCapacity) {
            grow(blocks);
            return;
        }
        for (int block = row / blockSize; block <= (row + span - 1) / blockSize; ++block)
            update(block);
    }

private:
    static constexpr int blockSize = 16;
    static constexpr int kPlainRows = 64;

    // The least and greatest end in the used rows below a node; a node
    // without used rows matches neither search.
    struct Node
    {
        qint64 min = std::numeric_limits<qint64>::max();
        qint64 max = std::numeric_limits<qint64>::min();

        friend bool operator==(const Node &, const Node &) = default;
    };

    int blockEnd(int block) const { return std::min((block + 1) * blockSize, rowCount()); }

    int firstFree(int from, qint64 threshold) const
    {
        if (from >= rowCount())
            return from;
        if (m_blockCapacity == 0) {
            for (int i = from; i < rowCount(); ++i) {
                if (m_ends[std::size_t(i)] <= threshold)
                    return i;
            }
            return rowCount();
        }
        const int block = from / blockSize;
        for (int i = from; i < blockEnd(block); ++i) {
            if (m_ends[std::size_t(i)] <= threshold)
                return i;
        }
        const int next = findBlock(block + 1, threshold, true);
        if (next < 0)
            return std::max(from, rowCount());
        for (int i = next * blockSize; i < blockEnd(next); ++i) {
            if (m_ends[std::size_t(i)] <= threshold)
                return i;
        }
        return rowCount(); // not reached: the block's least end matched
    }

    // −1 when every row from `from` on is free.
    int firstTaken(int from, qint64 threshold) const
    {
        if (from >= rowCount())
            return -1;
        if (m_blockCapacity == 0) {
            for (int i = from; i < rowCount(); ++i) {
                if (m_ends[std::size_t(i)] > threshold)
                    return i;
            }
            return -1;
        }
        const int block = from / blockSize;
        for (int i = from; i < blockEnd(block); ++i) {
            if (m_ends[std::size_t(i)] > threshold)
                return i;
        }
        const int next = findBlock(block + 1, threshold, false);
        if (next < 0)
            return -1;
        for (int i = next * blockSize; i < blockEnd(next); ++i) {
            if (m_ends[std::size_t(i)] > threshold)
                return i;
        }
        return -1; // not reached: the block's greatest end matched
    }

    int findBlock(int from, qint64 threshold, bool wantFree) const
    {
        if (m_blockCapacity == 0)
            return -1;
        return findBlock(1, 0, m_blockCapacity - 1, from, threshold, wantFree);
    }

    int findBlock(int node, int lo, int hi, int from, qint64 threshold, bool wantFree) const
    {
        if (hi < from)
            return -1;
        const Node &n = m_nodes[std::size_t(node)];
        if (wantFree ? n.min > threshold : n.max <= threshold)
            return -1;
        if (lo == hi)
            return lo;
        const int mid = lo + (hi - lo) / 2;
        const int left = findBlock(2 * node, lo, mid, from, threshold, wantFree);
        if (left >= 0)
            return left;
        return findBlock(2 * node + 1, mid + 1, hi, from, threshold, wantFree);
    }

    void grow(int blocks)
    {
        int capacity = std::max(m_blockCapacity, 4);
        while (capacity < blocks)
            capacity *= 2;
        m_blockCapacity = capacity;
        m_nodes.assign(std::size_t(2 * capacity), Node {});
        for (int block = 0; block < blocks; ++block)
            m_nodes[std::size_t(capacity + block)] = scan(block);
        for (int node = capacity - 1; node >= 1; --node)
            pull(node);
    }

    Node scan(int block) const
    {
        Node n;
        for (int i = block * blockSize; i < blockEnd(block); ++i) {
            n.min = std::min(n.min, m_ends[std::size_t(i)]);
            n.max = std::max(n.max, m_ends[std::size_t(i)]);
        }
        return n;
    }

    void update(int block)
    {
        int node = m_blockCapacity + block;
        m_nodes[std::size_t(node)] = scan(block);
        // A node that comes out as it was leaves everything above it as it was.
        for (node /= 2; node >= 1; node /= 2) {
            const Node before = m_nodes[std::size_t(node)];
            pull(node);
            if (m_nodes[std::size_t(node)] == before)
                break;
        }
    }

    void pull(int node)
    {
        const Node &left = m_nodes[std::size_t(2 * node)];
        const Node &right = m_nodes[std::size_t(2 * node + 1)];
        m_nodes[std::size_t(node)] = { std::min(left.min, right.min), std::max(left.max, right.max) };
    }

    std::vector<qint64> m_ends;
    int m_blockCapacity = 0;
    std::vector<Node> m_nodes;
};

// First fit of single-row things taken in order of rising threshold, which
// is how lanes are packed at every zoom: a row whose end is at or before
// one threshold stays free for every later one until something is placed in
// it. So rows that came free wait in a bit set, the lowest bit being the row
// a first fit takes, and taken rows in a list sorted by their end, released
// from its front into the set as the threshold passes them. A new end is
// mostly among the latest (its start is the latest), so it goes in near the
// back: each placement costs a few steps instead of a scan of the rows,
// which in a dense lane are many.
class RisingFirstFit
{
public:
    int rowCount() const { return m_rowCount; }

    // Places a thing that needs a row ending at or before threshold, and
    // ends at end; thresholds must not fall from one call to the next.
    int place(qint64 threshold, qint64 end)
    {
        while (m_head < m_taken.size() && m_taken[m_head].end <= threshold)
            setFree(m_taken[m_head++].row);
        if (m_head == m_taken.size()) {
            m_taken.clear();
            m_head = 0;
        } else if (m_head >= 64 && 2 * m_head >= m_taken.size()) {
            m_taken.erase(m_taken.begin(), m_taken.begin() + std::ptrdiff_t(m_head));
            m_head = 0;
        }
        int row = -1;
        for (std::size_t w = m_firstFreeWord; w < m_free.size(); ++w) {
            if (m_free[w] != 0) {
                row = int(w * 64 + std::size_t(std::countr_zero(m_free[w])));
                m_free[w] &= m_free[w] - 1;
                break;
            }
            m_firstFreeWord = w + 1;
        }
        if (row < 0)
            row = m_rowCount++;
        // One step of an insertion sort from the back.
        std::size_t at = m_taken.size();
        m_taken.emplace_back();
        for (; at > m_head && m_taken[at - 1].end > end; --at)
            m_taken[at] = m_taken[at - 1];
        m_taken[at] = { end, row };
        return row;
    }

private:
    struct Taken
    {
        qint64 end = 0;
        int row = 0;
    };

    void setFree(int row)
    {
        const std::size_t w = std::size_t(row) / 64;
        if (w >= m_free.size())
            m_free.resize(w + 1, 0);
        m_free[w] |= std::uint64_t(1) << (std::size_t(row) % 64);
        m_firstFreeWord = std::min(m_firstFreeWord, w);
    }

    std::vector<std::uint64_t> m_free;
    // Every word before this one is empty.
    std::size_t m_firstFreeWord = 0;
    // Sorted by end from m_head on; the entries before it are released.
    std::vector<Taken> m_taken;
    std::size_t m_head = 0;
    int m_rowCount = 0;
};

int boxWidth(const LaneItem &item, const TimelineLayoutMetrics &metrics)
{
    return std::max(metrics.minBoxWidth, item.width);
}

int boxSpan(const LaneItem &item)
{
    return std::max(item.rowSpan, 1);
}

// The input order of n things sorted by key, ties kept in input order.
template <typename Key> std::vector<std::size_t> stableOrder(std::size_t n, Key key)
{
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    return order;
}

} // namespace

std::vector<int> defaultLaneSides(const std::vector<int> &sides)
{
    std::vector<int> result;
    result.reserve(sides.size());
    bool anyBelow = false;
    for (const int side : sides) {
        result.push_back(side != 0 ? 1 : 0);
        anyBelow = anyBelow || side != 0;
    }
    if (!anyBelow && result.size() >= 2) {
        for (std::size_t i = (result.size() + 1) / 2; i < result.size(); ++i)
            result[i] = 1;
    }
    return result;
}

namespace {

// The rows of packRows, into a buffer the caller keeps.
void packRowsInto(const std::vector<LaneItem> &sortedItems, const TimelineLayoutMetrics &metrics,
    std::vector<int> &rows, int &rowCount)
{
    rows.clear();
    rows.reserve(sortedItems.size());
    const bool risingSingleRows
        = std::all_of(sortedItems.begin(), sortedItems.end(), [](const LaneItem &item) { return item.rowSpan <= 1; })
        && std::is_sorted(
            sortedItems.begin(), sortedItems.end(), [](const LaneItem &a, const LaneItem &b) { return a.x1 < b.x1; });
    if (risingSingleRows) {
        RisingFirstFit packer;
        for (const LaneItem &item : sortedItems)
            rows.push_back(packer.place(qint64(item.x1) - metrics.spacing, qint64(item.x1) + boxWidth(item, metrics)));
        rowCount = packer.rowCount();
        return;
    }
    FirstFitRows packer;
    for (const LaneItem &item : sortedItems) {
        // In 64 bits: a box near the int edge must not wrap its right end.
        const qint64 right = qint64(item.x1) + boxWidth(item, metrics);
        const int span = boxSpan(item);
        const int row = packer.findRun(qint64(item.x1) - metrics.spacing, span);
        packer.place(row, span, right);
        rows.push_back(row);
    }
    rowCount = packer.rowCount();
}

int laneHeight(int rowCount, const TimelineLayoutMetrics &metrics)
{
    const int r = std::max(rowCount, 1);
    return (r + 1) * metrics.spacing + r * metrics.rowHeight;
}

} // namespace

bool startsBefore(const LaneItem &a, const LaneItem &b)
{
    if (a.x1 != b.x1)
        return a.x1 < b.x1;
    return a.id < b.id;
}

std::vector<int> packRows(const std::vector<LaneItem> &sortedItems, const TimelineLayoutMetrics &metrics, int &rowCount)
{
    std::vector<int> rows;
    packRowsInto(sortedItems, metrics, rows, rowCount);
    return rows;
}

LaneLayout layoutLane(const LaneSpec &lane, const TimelineLayoutMetrics &metrics)
{
    LaneLayout layout;
    layout.side = lane.side;
    layout.showBars = lane.showBars;
    layout.items = lane.items;
    // Callers that keep their items in time order hand them over sorted,
    // at every zoom: checking spares sorting them again.
    if (!std::is_sorted(layout.items.begin(), layout.items.end(), startsBefore))
        std::sort(layout.items.begin(), layout.items.end(), startsBefore);
    packRowsInto(layout.items, metrics, layout.rows, layout.rowCount);
    layout.height = laneHeight(layout.rowCount, metrics);
    return layout;
}

TimelineLayout layoutTimeline(const std::vector<LaneSpec> &lanes, const TimelineLayoutMetrics &metrics)
{
    TimelineLayout result;
    layoutTimeline(lanes, metrics, result);
    return result;
}

void layoutTimeline(const std::vector<LaneSpec> &lanes, const TimelineLayoutMetrics &metrics, TimelineLayout &result)
{
    const QRect &area = metrics.area;
    result.axisY = area.top() + area.height() / 2;
    result.lanes.clear();
    result.boxes.clear();
    int upperCursor = result.axisY - metrics.axisGap;
    int lowerCursor = result.axisY + metrics.axisGap;
    const int pitch = metrics.rowHeight + metrics.spacing;

    std::size_t boxCount = 0;
    for (const LaneSpec &spec : lanes)
        boxCount += spec.items.size();
    result.boxes.reserve(boxCount);
    result.lanes.reserve(lanes.size());

    // Lanes handed over sorted, as they come at every zoom, are packed
    // where they are; only others are copied to be sorted.
    std::vector<LaneItem> sorted;
    std::vector<int> rows;
    std::vector<SpanBarRequest> barRequests;
    for (const LaneSpec &spec : lanes) {
        const std::vector<LaneItem> *items = &spec.items;
        if (!std::is_sorted(spec.items.begin(), spec.items.end(), startsBefore)) {
            sorted = spec.items;
            std::sort(sorted.begin(), sorted.end(), startsBefore);
            items = &sorted;
        }
        int rowCount = 0;
        packRowsInto(*items, metrics, rows, rowCount);
        const int height = laneHeight(rowCount, metrics);
        const bool above = spec.side == 0;
        QRect band;
        if (above) {
            band = QRect(area.left(), upperCursor - height, area.width(), height);
            upperCursor = band.top() - metrics.laneGap;
        } else {
            band = QRect(area.left(), lowerCursor, area.width(), height);
            lowerCursor = band.bottom() + metrics.laneGap;
        }
        result.lanes.push_back({ band, spec.side, rowCount });

        const int bandBottom = band.bottom();
        const int bandTop = band.top();
        for (std::size_t i = 0; i < items->size(); ++i) {
            const LaneItem &item = (*items)[i];
            const int row = rows[i];
            const int span = boxSpan(item);
            const int boxHeight = span * metrics.rowHeight + (span - 1) * metrics.spacing;
            // Row 0 is the row nearest to the axis on both sides.
            const int top = above ? bandBottom - (row + span) * pitch : bandTop + row * pitch + metrics.spacing;
            EventBoxLayout &box = result.boxes.emplace_back();
            box.id = item.id;
            box.rect = QRect(item.x1, top, boxWidth(item, metrics), boxHeight);
            // The stem leaves the box edge facing the axis: its bottom
            // above, its top below.
            box.stem = QLine(item.x1, above ? top + boxHeight - 1 : top, item.x1, result.axisY);
            box.row = row;
            if (spec.showBars && item.x2 > item.x1)
                barRequests.push_back({ int(result.boxes.size() - 1), item.x1, item.x2, spec.side });
        }
    }
    placeSpanBars(result, std::move(barRequests), metrics);
}

void placeSpanBars(TimelineLayout &layout, std::vector<SpanBarRequest> requests, const TimelineLayoutMetrics &metrics)
{
    std::stable_sort(requests.begin(), requests.end(), [](const SpanBarRequest &a, const SpanBarRequest &b) {
        if (a.x1 != b.x1)
            return a.x1 < b.x1;
        return a.x2 < b.x2;
    });
    // Bars stack a few tracks deep, which a plain scan serves best.
    FirstFitRows tracksAbove;
    FirstFitRows tracksBelow;
    for (const SpanBarRequest &request : requests) {
        if (request.boxIndex < 0 || std::size_t(request.boxIndex) >= layout.boxes.size())
            continue;
        const bool above = request.side == 0;
        FirstFitRows &tracks = above ? tracksAbove : tracksBelow;
        const int t = tracks.findRun(qint64(request.x1) - metrics.barGap, 1);
        tracks.place(t, 1, request.x2);
        // Track 0 lies 4 pixels from the axis line; further tracks stack outward.
        const int dy = above ? -(t + 1) * metrics.barThickness - t * metrics.barGap - 4
                             : t * (metrics.barThickness + metrics.barGap) + 4;
        layout.boxes[std::size_t(request.boxIndex)].bar
            = QRect(request.x1, layout.axisY + dy, request.x2 - request.x1, metrics.barThickness);
    }
}

std::vector<int> rowsByTime(const std::vector<MinuteRange> &records)
{
    std::vector<int> rows(records.size(), 0);
    FirstFitRows packer;
    for (const std::size_t i : stableOrder(records.size(), [&](std::size_t k) { return records[k].start; })) {
        const MinuteRange &record = records[i];
        const int row = packer.findRun(record.start, 1);
        packer.place(row, 1, std::max(record.start, record.end));
        rows[i] = row;
    }
    return rows;
}

std::vector<int> labelRows(const std::vector<int> &xs, const std::vector<int> &widths)
{
    const std::size_t n = std::min(xs.size(), widths.size());
    std::vector<int> rows(n, 0);
    FirstFitRows packer;
    for (const std::size_t i : stableOrder(n, [&](std::size_t k) { return xs[k]; })) {
        const int row = packer.findRun(xs[i], 1);
        packer.place(row, 1, qint64(xs[i]) + std::max(widths[i], 0));
        rows[i] = row;
    }
    return rows;
}

std::vector<LifespanBar> lifespanBars(const std::vector<LifespanRecord> &records)
{
    std::vector<LifespanBar> bars;
    for (const LifespanRecord &record : records) {
        if (!record.birth)
            continue;
        const qint64 start = *record.birth;
        const bool closed = record.death && *record.death >= start;
        bars.push_back({ record.id, record.name, start, closed ? *record.death : start, !closed });
    }
    std::stable_sort(
        bars.begin(), bars.end(), [](const LifespanBar &a, const LifespanBar &b) { return a.start < b.start; });
    return bars;
}

DistinctNames distinctNames(const QStringList &names)
{
    DistinctNames result;
    for (const QString &name : names) {
        if (name.isEmpty())
            result.hadEmpty = true;
        else
            result.names.append(name);
    }
    std::sort(result.names.begin(), result.names.end());
    result.names.erase(std::unique(result.names.begin(), result.names.end()), result.names.end());
    return result;
}

} // namespace iw::app::timeline
