#include "desktop/timeline/stemlayer.h"
#include "desktop/timeline/spritecache.h"

#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QRgba64>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace iw::desktop::timeline {

namespace {

// x with each channel times a / 255, rounded as the raster engine rounds.
quint32 byteMul(quint32 x, quint32 a)
{
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return quint32(t) | quint32(t >> 24);
}

// The channels of an ARGB value spread to 16 bits each, 0x00AA00RR00GG00BB,
// the form byteMul works in; blending in this form spares packing and
// unpacking at each step of a pile of shapes.
constexpr quint64 kChannels = 0x00ff00ff00ff00ffULL;

quint64 unpacked(quint32 x)
{
    return (quint64(x) | (quint64(x) << 24)) & kChannels;
}

quint32 packed(quint64 t)
{
    return quint32(t) | quint32(t >> 24);
}

// byteMul on unpacked channels: the same rounding, the same result.
quint64 byteMulUnpacked(quint64 x, quint32 a)
{
    const quint64 t = x * a;
    return ((t + ((t >> 8) & kChannels) + 0x0080008000800080ULL) >> 8) & kChannels;
}

quint32 premultiplied(const QColor &colour)
{
    return qPremultiply(colour.rgba64()).toArgb32();
}

} // namespace

bool StemLayer::suits(const QPainter &painter)
{
    // A picture blended in one go looks like its shapes drawn in place
    // where kept pictures do, and then only as this painter draws them.
    const QPaintEngine *engine = painter.paintEngine();
    return SpriteCache::suits(painter) && engine && engine->type() == QPaintEngine::Raster
        && painter.testRenderHint(QPainter::Antialiasing) && painter.device()->devicePixelRatioF() == 1.0;
}

void StemLayer::begin(const QRect &area, bool sameAsLast)
{
    const QRect normalized = area.normalized();
    m_replaying = sameAsLast && m_complete && normalized == m_area;
    dropSpans();
    dropCovers();
    m_area = normalized;
    if (m_columns.size() < std::size_t(std::max(m_area.width(), 0)))
        m_columns.resize(std::size_t(m_area.width()));
    m_added = false;
    m_complete = false;
    m_chunk = 0;
    m_moving = false;
    m_shift = 0;
    if (!m_replaying)
        m_chunkCount = 0;
}

void StemLayer::beginMoved(const QRect &area, int dx)
{
    const QRect normalized = area.normalized();
    const bool reusable = m_complete && m_chunkCount == 1 && normalized == m_area && std::abs(dx) < normalized.width();
    begin(area, false);
    // The last run's one chunk stays in m_chunks[0] until this run's flush
    // takes what it can from it.
    m_moving = reusable;
    m_shift = reusable ? dx : 0;
}

void StemLayer::dropSpans()
{
    for (int c = m_minColumn; c <= m_maxColumn; ++c)
        m_columns[std::size_t(c)].clear();
    m_shapes.clear();
    m_spanCount = 0;
    m_minColumn = std::numeric_limits<int>::max();
    m_maxColumn = std::numeric_limits<int>::min();
    m_minTop = std::numeric_limits<int>::max();
    m_maxBottom = std::numeric_limits<int>::min();
}

void StemLayer::dropCovers()
{
    if (m_covered)
        std::fill_n(m_cover.begin(), std::size_t(m_coverColumns) * std::size_t(m_coverWords), quint64(0));
    m_covered = false;
    m_coverColumns = 0;
}

void StemLayer::addCover(const QRect &rect, int radius)
{
    if (m_replaying || m_area.isEmpty())
        return;
    const QRect r = rect.normalized();
    if (r.isEmpty())
        return;
    if (!m_covered) {
        m_coverWords = (m_area.height() + 63) / 64;
        const std::size_t size = std::size_t(m_area.width()) * std::size_t(m_coverWords);
        if (m_cover.size() < size)
            m_cover.resize(size, 0);
        m_covered = true;
    }
    // Antialiased, a rounded rectangle on whole pixels covers every pixel
    // fully but those within the radius of two sides at once, the corners;
    // a smaller radius, as the painter takes for a small rectangle, only
    // covers more.
    radius = std::max(radius, 0);
    const auto cover = [this](int left, int right, int top, int bottom) {
        left = std::max(left, m_area.left());
        right = std::min(right, m_area.right());
        top = std::max(top, m_area.top()) - m_area.top();
        bottom = std::min(bottom, m_area.bottom()) - m_area.top();
        if (left > right || top > bottom)
            return;
        const int firstWord = top / 64;
        const int lastWord = bottom / 64;
        for (int x = left; x <= right; ++x) {
            quint64 *words = m_cover.data() + std::size_t(x - m_area.left()) * std::size_t(m_coverWords);
            for (int w = firstWord; w <= lastWord; ++w) {
                const int from = w == firstWord ? top % 64 : 0;
                const int to = w == lastWord ? bottom % 64 : 63;
                words[w] |= (~quint64(0) >> (63 - to)) & (~quint64(0) << from);
            }
        }
        m_coverColumns = std::max(m_coverColumns, right - m_area.left() + 1);
    };
    cover(r.left() + radius, r.right() - radius, r.top(), r.bottom());
    cover(r.left(), r.left() + radius - 1, r.top() + radius, r.bottom() - radius);
    cover(r.right() - radius + 1, r.right(), r.top() + radius, r.bottom() - radius);
}

__attribute__((always_inline)) inline bool StemLayer::coveredWhole(int column, int top, int bottom) const
{
    const quint64 *words = m_cover.data() + std::size_t(column) * std::size_t(m_coverWords);
    const int first = top - m_area.top();
    const int last = bottom - 1 - m_area.top();
    const int firstWord = first / 64;
    const int lastWord = last / 64;
    const quint64 fromFirst = ~quint64(0) << (first % 64);
    const quint64 toLast = ~quint64(0) >> (63 - last % 64);
    if (firstWord == lastWord)
        return (words[firstWord] & fromFirst & toLast) == (fromFirst & toLast);
    if ((words[firstWord] & fromFirst) != fromFirst)
        return false;
    for (int w = firstWord + 1; w < lastWord; ++w) {
        if (words[w] != ~quint64(0))
            return false;
    }
    return (words[lastWord] & toLast) == toLast;
}

int StemLayer::firstUncovered(int column, int row) const
{
    const quint64 *words = m_cover.data() + std::size_t(column) * std::size_t(m_coverWords);
    int w = row / 64;
    quint64 open = ~words[w] & (~quint64(0) << (row % 64));
    while (!open) {
        if (++w >= m_coverWords)
            return m_area.height();
        open = ~words[w];
    }
    return std::min(w * 64 + std::countr_zero(open), m_area.height());
}

void StemLayer::end()
{
    m_complete = m_chunk == m_chunkCount && !m_added;
}

__attribute__((always_inline)) inline void StemLayer::addScaledSpan(
    int column, int top, int bottom, quint32 scaled, Extent &extent)
{
    if (scaled != 0)
        addStemSpan(column, top, bottom, scaled, bottom, bottom, 0, extent);
}

__attribute__((always_inline)) inline void StemLayer::addStemSpan(
    int column, int top, int bottom, quint32 scaled, int bodyTop, int bodyBottom, quint32 bodyScaled, Extent &extent)
{
    // A column the moved image brings along needs nothing new.
    if (m_moving && column - m_shift >= m_area.left() && column - m_shift <= m_area.right())
        return;
    top = std::max(top, m_area.top());
    bottom = std::min(bottom, m_area.bottom() + 1);
    if (top >= bottom)
        return;
    bodyTop = std::max(bodyTop, top);
    bodyBottom = std::min(bodyBottom, bottom);
    if (bodyTop >= bodyBottom) {
        // No body left: the span is of one colour, which may be none.
        bodyTop = bodyBottom = bottom;
        if (scaled == 0)
            return;
    }
    // Kept by column as they come, each column's in the order of painting,
    // so that compositing reads each column's spans in one piece.
    const int c = column - m_area.left();
    if (m_covered && c < m_coverColumns && coveredWhole(c, top, bottom))
        return;
    m_columns[std::size_t(c)].push_back({ top, bottom, scaled, bodyTop, bodyBottom, bodyScaled });
    ++extent.spans;
    extent.minColumn = std::min(extent.minColumn, c);
    extent.maxColumn = std::max(extent.maxColumn, c);
    extent.minTop = std::min(extent.minTop, top);
    extent.maxBottom = std::max(extent.maxBottom, bottom);
}

quint32 StemLayer::premultipliedArgb(const QColor &colour)
{
    return premultiplied(colour);
}

bool StemLayer::replay(QPainter &painter)
{
    if (!m_replaying || m_chunkCount != 1 || m_chunk != 0)
        return false;
    const Chunk &chunk = m_chunks[0];
    if (!chunk.source.isEmpty())
        painter.drawImage(chunk.at, chunk.image, chunk.source);
    m_chunk = 1;
    m_added = false;
    end();
    return true;
}

void StemLayer::addStem(int x, int y1, int y2, const QColor &colour)
{
    addStem(x, y1, y2, premultiplied(colour));
}

void StemLayer::addStem(int x, int y1, int y2, quint32 c)
{
    m_added = true;
    // The pen's centre runs on the boundary between columns x - 1 and x and
    // half a pixel past either end; a zero-length line is a dot QPainter
    // draws otherwise, so the caller draws it.
    if (m_replaying || y1 == y2 || x <= m_area.left() - 1 || x - 1 > m_area.right())
        return;
    m_shapes.push_back({ x - 1, x, std::min(y1, y2), std::max(y1, y2), c, nullptr });
}

const StemLayer::BarShape &StemLayer::barShape(int width, int height)
{
    const auto key = std::make_pair(width, height);
    auto found = m_barShapes.find(key);
    if (found != m_barShapes.end())
        return found->second;
    QImage probe(width + 4, height + 4, QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    {
        QPainter painter(&probe);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0));
        painter.drawRoundedRect(QRect(2, 2, width, height), 2.0, 2.0);
    }
    // Each column's rows of equal coverage, as one span each.
    BarShape shape;
    for (int column = 0; column < width; ++column) {
        shape.firstRun.push_back(int(shape.runs.size()));
        int row = 0;
        while (row < height) {
            const int value = qAlpha(probe.pixel(column + 2, row + 2));
            int end = row + 1;
            while (end < height && qAlpha(probe.pixel(column + 2, end + 2)) == value)
                ++end;
            if (value > 0)
                shape.runs.push_back({ row, end, value });
            row = end;
        }
    }
    shape.firstRun.push_back(int(shape.runs.size()));
    return m_barShapes.emplace(key, std::move(shape)).first->second;
}

void StemLayer::addBar(const QRect &rect, const QColor &colour)
{
    addBar(rect, premultiplied(colour));
}

void StemLayer::addBar(const QRect &rect, quint32 c)
{
    m_added = true;
    const QRect r = rect.normalized();
    if (m_replaying || r.isEmpty() || r.height() > 4096 || r.right() < m_area.left() || r.left() > m_area.right())
        return;
    // Corners are two pixels wide; every column between them is alike.
    const BarShape &shape = barShape(std::min(r.width(), 5), r.height());
    m_shapes.push_back({ r.left(), r.right(), r.top(), r.bottom() + 1, c, &shape });
}

void StemLayer::expand(int firstColumn, int lastColumn, Scratch &s, Extent &result)
{
    // Counted here and handed over at the end: the two threads' results
    // lie side by side, and updating them span by span would have the
    // threads fight over that memory.
    Extent extent;
    const int first = m_area.left() + firstColumn;
    const int last = m_area.left() + lastColumn;
    for (const Shape &shape : m_shapes) {
        if (shape.right < first || shape.left > last)
            continue;
        const quint32 c = shape.colour;
        if (!shape.bar) {
            // Coverage 127 and 128 on the two columns, half that past the ends.
            const quint32 body[2] = { byteMul(c, 127), byteMul(c, 128) };
            const quint32 ends[2] = { byteMul(c, 63), byteMul(c, 64) };
            for (int side = 0; side < 2; ++side) {
                const int column = shape.left + side;
                if (column < first || column > last)
                    continue;
                // One span with its ends: a stem's rows change colour twice
                // but it is one place in the pile.
                addStemSpan(
                    column, shape.top - 1, shape.bottom + 1, ends[side], shape.top, shape.bottom, body[side], extent);
            }
            continue;
        }
        const BarShape &bar = *shape.bar;
        const int width = shape.right - shape.left + 1;
        int from = std::max(shape.left, first);
        int to = std::min(shape.right, last);
        if (m_moving) {
            // Only the columns the move brings in are composited.
            if (m_shift > 0)
                to = std::min(to, m_area.left() + m_shift - 1);
            else
                from = std::max(from, m_area.right() + m_shift + 1);
        }
        if (from > to)
            continue;
        // The colour scaled by each run's coverage, once for the whole bar.
        s.barColours.resize(bar.runs.size());
        for (std::size_t k = 0; k < bar.runs.size(); ++k) {
            const int coverage = bar.runs[k].coverage;
            s.barColours[k] = coverage >= 255 ? c : byteMul(c, quint32(coverage));
        }
        for (int x = from; x <= to; ++x) {
            const int i = x - shape.left;
            int probeColumn = i;
            if (width > 5)
                probeColumn = i < 2 ? i : (i >= width - 2 ? 5 - (width - i) : 2);
            const int end = bar.firstRun[std::size_t(probeColumn) + 1];
            for (int k = bar.firstRun[std::size_t(probeColumn)]; k < end; ++k) {
                const BarRun &run = bar.runs[std::size_t(k)];
                addScaledSpan(x, shape.top + run.top, shape.top + run.bottom, s.barColours[std::size_t(k)], extent);
            }
        }
    }
    result = extent;
}

bool StemLayer::startBeside(std::function<void()> work)
{
    // A pool of one thread is left to the background work it is there for;
    // otherwise a free thread takes the work, and none free leaves it all
    // to this thread.
    QThreadPool *pool = QThreadPool::globalInstance();
    return pool->maxThreadCount() > 1 && pool->tryStart(std::move(work));
}

void StemLayer::makeSpans()
{
    const int width = m_area.width();
    // The columns are shared out between two threads by where the shapes
    // start, so that each has about half of them to make.
    int split = width - 1;
    if (m_shapes.size() >= kShapesWorthAThread) {
        constexpr int kBuckets = 64;
        std::array<std::size_t, kBuckets> starts {};
        for (const Shape &shape : m_shapes)
            ++starts[std::size_t(std::clamp(shape.left - m_area.left(), 0, width - 1)) * kBuckets / std::size_t(width)];
        std::size_t seen = 0;
        for (int b = 0; b < kBuckets; ++b) {
            seen += starts[std::size_t(b)];
            if (seen * 2 >= m_shapes.size()) {
                split = std::min((b + 1) * width / kBuckets, width - 1);
                break;
            }
        }
    }
    Extent left;
    Extent right;
    QSemaphore done;
    const bool shared = split < width - 1 && startBeside([this, split, &right, &done] {
        expand(split + 1, m_area.width() - 1, m_scratch[1], right);
        done.release();
    });
    expand(0, shared ? split : width - 1, m_scratch[0], left);
    if (shared)
        done.acquire();
    m_shapes.clear();
    m_spanCount = left.spans + right.spans;
    m_minColumn = std::min(left.minColumn, right.minColumn);
    m_maxColumn = std::max(left.maxColumn, right.maxColumn);
    m_minTop = std::min(left.minTop, right.minTop);
    m_maxBottom = std::max(left.maxBottom, right.maxBottom);
}

void StemLayer::flush(QPainter &painter)
{
    if (!m_added)
        return;
    m_added = false;
    if (m_replaying) {
        if (m_chunk < m_chunkCount) {
            const Chunk &chunk = m_chunks[m_chunk++];
            if (!chunk.source.isEmpty())
                painter.drawImage(chunk.at, chunk.image, chunk.source);
        }
        return;
    }
    if (m_chunks.size() <= m_chunkCount)
        m_chunks.resize(m_chunkCount + 1);
    Chunk &chunk = m_chunks[m_chunkCount++];
    ++m_chunk;
    makeSpans();
    const bool moving = m_moving;
    m_moving = false;
    const QRect used = m_spanCount == 0 ? QRect() : composite();
    if (moving) {
        fillMovedChunk(chunk, used);
    } else {
        chunk.source = QRect();
        if (!used.isEmpty())
            fillChunk(chunk, used, m_chunkCount == 1);
    }
    if (!chunk.source.isEmpty())
        painter.drawImage(chunk.at, chunk.image, chunk.source);
    dropSpans();
}

QRect StemLayer::composite()
{
    const int minTop = m_minTop;
    const int maxBottom = m_maxBottom;
    const int minColumn = m_area.left() + m_minColumn;
    const int maxColumn = m_area.left() + m_maxColumn;

    // Each column is cut where any span starts or ends; between two cuts the
    // same spans cover every row and are composited once. What comes out is
    // a list of the rows where a column's colour changes, which then fills
    // the image row by row.
    //
    // A column's cuts are found in row order without sorting: each row that
    // has one is marked in a bitmap of the rows and keeps a list of the
    // places that start or end there; the marked rows are then read in order.
    //
    // The spans covering a stretch are kept as a set of their places, each
    // with the composite of itself over all kept spans below it. A cut
    // changes some places; the composites from the lowest of them up are
    // blended again. Stopping where one comes out as it was would be exact
    // too, but translucent stems a level or so apart seldom come out so
    // before the top, and testing for it cost more than it saved.
    //
    // The columns are independent: with many spans the right ones are
    // composited on a pool thread while this one does the left ones.
    int split = m_maxColumn;
    if (m_spanCount >= kSpansWorthAThread) {
        std::size_t seen = 0;
        for (split = m_minColumn; split < m_maxColumn; ++split) {
            seen += m_columns[std::size_t(split)].size();
            if (seen * 2 >= m_spanCount)
                break;
        }
    }
    m_scratch[1].changes.clear();
    QSemaphore done;
    const bool shared = split < m_maxColumn && startBeside([this, split, &done] {
        compositeColumns(split + 1, m_maxColumn, m_scratch[1]);
        done.release();
    });
    compositeColumns(m_minColumn, shared ? split : m_maxColumn, m_scratch[0]);
    if (shared)
        done.acquire();
    m_changes.swap(m_scratch[0].changes);
    m_changes.insert(m_changes.end(), m_scratch[1].changes.begin(), m_scratch[1].changes.end());

    const QRect used(minColumn - m_area.left(), minTop - m_area.top(), maxColumn - minColumn + 1, maxBottom - minTop);
    m_rowStart.assign(std::size_t(used.height()) + 1, 0);
    for (const Span &change : m_changes)
        ++m_rowStart[std::size_t(change.top - minTop) + 1];
    for (int r = 0; r < used.height(); ++r)
        m_rowStart[std::size_t(r) + 1] += m_rowStart[std::size_t(r)];
    m_order.resize(m_changes.size());
    {
        std::vector<int> next(m_rowStart.begin(), m_rowStart.end() - 1);
        for (std::size_t i = 0; i < m_changes.size(); ++i)
            m_order[std::size_t(next[std::size_t(m_changes[i].top - minTop)]++)] = int(i);
    }
    return used;
}

void StemLayer::compositeColumns(int firstColumn, int lastColumn, Scratch &s) const
{
    const int minTop = m_minTop;
    const int maxBottom = m_maxBottom;
    const int rowSpan = maxBottom - minTop + 1;
    const std::size_t rowWords = std::size_t(rowSpan + 63) / 64;
    s.rowBits.assign(rowWords, 0);
    // No row has a cut yet; each row's list is emptied again as it is read.
    s.rowHead.assign(std::size_t(rowSpan), -1);
    s.changes.clear();
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const std::vector<Placed> &spans = m_columns[std::size_t(c)];
        if (spans.empty())
            continue;
        const int count = int(spans.size());
        const Placed *placed = spans.data();
        // Cut lists: entry 4 * place + 1 where a place starts, 4 * place
        // where it ends, 4 * place + 2 where it takes its body's colour and
        // 4 * place + 3 where it takes its ends' again; s.cutNext links the
        // entries of one row.
        s.cutNext.resize(std::size_t(count) * 4);
        const auto mark = [&s](int row, int entry) {
            s.cutNext[std::size_t(entry)] = s.rowHead[std::size_t(row)];
            s.rowHead[std::size_t(row)] = entry;
            s.rowBits[std::size_t(row / 64)] |= quint64(1) << (row % 64);
        };
        // Each place's colour unpacked, with what it leaves of what lies
        // below, as the blending takes them.
        s.colours.resize(std::size_t(count));
        const auto colourOf = [](quint32 colour) {
            return Scratch::Colour { unpacked(colour), quint32(255 - qAlpha(colour)) };
        };
        int firstRow = rowSpan;
        for (int place = 0; place < count; ++place) {
            const Placed &span = placed[place];
            const int top = span.top - minTop;
            mark(top, 4 * place + 1);
            mark(span.bottom - minTop, 4 * place);
            firstRow = std::min(firstRow, top);
            const bool body = span.bodyTop < span.bodyBottom;
            if (body && span.bodyTop > span.top)
                mark(span.bodyTop - minTop, 4 * place + 2);
            if (body && span.bodyBottom < span.bottom)
                mark(span.bodyBottom - minTop, 4 * place + 3);
            s.colours[std::size_t(place)] = colourOf(body && span.bodyTop == span.top ? span.bodyColour : span.colour);
        }
        const Scratch::Colour *colours = s.colours.data();
        const std::size_t words = std::size_t(count + 63) / 64;
        s.activeBits.assign(words, 0);
        s.prefix.resize(std::size_t(count));
        // The highest kept place below `place`, or -1.
        const auto keptBelow = [&s](int place) {
            if (place <= 0)
                return -1;
            int word = (place - 1) / 64;
            quint64 bits = s.activeBits[std::size_t(word)] & (~quint64(0) >> (63 - (place - 1) % 64));
            while (true) {
                if (bits)
                    return word * 64 + 63 - std::countl_zero(bits);
                if (--word < 0)
                    return -1;
                bits = s.activeBits[std::size_t(word)];
            }
        };
        quint32 previous = 0;
        const bool covered = m_covered && c < m_coverColumns;
        // The places changed at cuts under a cover, not composited yet.
        int pendingLowest = count;
        // Rows are read from the column's first cut on; each word of the
        // bitmap is cleared as it is read, ready for the next column.
        for (std::size_t rowWord = std::size_t(firstRow / 64); rowWord < rowWords; ++rowWord) {
            quint64 rows = s.rowBits[rowWord];
            s.rowBits[rowWord] = 0;
            while (rows) {
                const int y = int(rowWord * 64) + std::countr_zero(rows);
                rows &= rows - 1;
                int lowest = pendingLowest;
                // A place starts where it is not kept and ends where it is:
                // either way its bit flips.
                for (int entry = s.rowHead[std::size_t(y)]; entry >= 0; entry = s.cutNext[std::size_t(entry)]) {
                    const int place = int(unsigned(entry) / 4);
                    const int kind = entry & 3;
                    if (kind < 2)
                        s.activeBits[std::size_t(place / 64)] ^= quint64(1) << (unsigned(place) % 64);
                    else
                        s.colours[std::size_t(place)]
                            = colourOf(kind == 2 ? placed[place].bodyColour : placed[place].colour);
                    lowest = std::min(lowest, place);
                }
                s.rowHead[std::size_t(y)] = -1;
                // A row under a cover may show anything: the changes wait
                // for the first row below that shows, composited there at
                // once, which becomes a cut of its own if it is none yet.
                const int areaRow = y + minTop - m_area.top();
                if (covered && areaRow < m_area.height()
                    && (m_cover[std::size_t(c) * std::size_t(m_coverWords) + std::size_t(areaRow / 64)]
                            >> (areaRow % 64)
                        & 1)) {
                    pendingLowest = lowest;
                    const int open = firstUncovered(c, areaRow) + m_area.top() - minTop;
                    if (open < rowSpan) {
                        const std::size_t word = std::size_t(open / 64);
                        const quint64 bit = quint64(1) << (open % 64);
                        if (word == rowWord)
                            rows |= bit;
                        else
                            s.rowBits[word] |= bit;
                    }
                    continue;
                }
                pendingLowest = count;
                if (lowest >= count)
                    continue;
                const int below = keptBelow(lowest);
                quint64 composite = below >= 0 ? s.prefix[std::size_t(below)] : 0;
                int top = below;
                for (std::size_t word = std::size_t(lowest / 64); word < words; ++word) {
                    quint64 bits = s.activeBits[word];
                    if (word == std::size_t(lowest / 64))
                        bits &= ~quint64(0) << (lowest % 64);
                    while (bits) {
                        const int place = int(word * 64) + std::countr_zero(bits);
                        bits &= bits - 1;
                        composite = colours[place].unpacked + byteMulUnpacked(composite, colours[place].remaining);
                        s.prefix[std::size_t(place)] = composite;
                        top = place;
                    }
                }
                const quint32 colour = top >= 0 ? packed(composite) : 0;
                // The last cut ends the column; no row lies below it.
                if (colour != previous && y + minTop < maxBottom)
                    s.changes.push_back({ c - m_minColumn, y + minTop, 0, colour });
                previous = colour;
            }
        }
    }
}

void StemLayer::writeRows(uchar *bits, qsizetype stride, const QRect &used)
{
    m_row.assign(std::size_t(used.width()), 0);
    for (int r = 0; r < used.height(); ++r) {
        for (int k = m_rowStart[std::size_t(r)]; k < m_rowStart[std::size_t(r) + 1]; ++k) {
            const Span &change = m_changes[std::size_t(m_order[std::size_t(k)])];
            m_row[std::size_t(change.column)] = change.colour;
        }
        std::memcpy(bits + qsizetype(r) * stride, m_row.data(), m_row.size() * 4);
    }
}

void StemLayer::fillChunk(Chunk &chunk, const QRect &used, bool first)
{
    // Each run keeps its images, so that the same run again only draws
    // them, and a new image is made only when one is too small: a fresh
    // image of a whole view costs more in first touches of its memory than
    // compositing it. The first image of a run spans the whole area, as a
    // moved run takes it over; any later ones are as large as they needed.
    if (first) {
        if (chunk.image.size() != m_area.size())
            chunk.image = QImage(m_area.size(), QImage::Format_ARGB32_Premultiplied);
        chunk.source = used;
    } else {
        if (chunk.image.width() < used.width() || chunk.image.height() < used.height())
            chunk.image = QImage(used.size(), QImage::Format_ARGB32_Premultiplied);
        chunk.source = QRect(QPoint(0, 0), used.size());
    }
    chunk.at = m_area.topLeft() + used.topLeft();
    const qsizetype stride = chunk.image.bytesPerLine();
    writeRows(
        chunk.image.bits() + qsizetype(chunk.source.top()) * stride + qsizetype(chunk.source.left()) * 4, stride, used);
}

void StemLayer::fillMovedChunk(Chunk &chunk, const QRect &used)
{
    // The last run's one image spans the area, which is this run's too: in
    // its coordinates, what the last run drew, the part of it that stays
    // in the area once moved, and what was composited now.
    if (chunk.image.size() != m_area.size()) {
        // The last run drew nothing, and made no image.
        chunk.image = QImage(m_area.size(), QImage::Format_ARGB32_Premultiplied);
        chunk.source = QRect();
    }
    const QRect last = chunk.source;
    const QRect copied = last.translated(m_shift, 0).intersected(QRect(QPoint(0, 0), m_area.size()));
    const QRect all = copied.united(used);
    if (all.isEmpty()) {
        chunk.source = QRect();
        return;
    }
    // Each row of the new rectangle: the part that stays moved along, the
    // rest cleared, then the fresh columns written over it.
    uchar *bits = chunk.image.bits();
    const qsizetype stride = chunk.image.bytesPerLine();
    for (int y = all.top(); y <= all.bottom(); ++y) {
        quint32 *line = reinterpret_cast<quint32 *>(bits + qsizetype(y) * stride);
        if (!copied.isEmpty() && y >= copied.top() && y <= copied.bottom()) {
            std::memmove(line + copied.left(), line + copied.left() - m_shift, std::size_t(copied.width()) * 4);
            std::fill(line + all.left(), line + copied.left(), 0u);
            std::fill(line + copied.right() + 1, line + all.right() + 1, 0u);
        } else {
            std::fill(line + all.left(), line + all.right() + 1, 0u);
        }
    }
    chunk.source = all;
    chunk.at = m_area.topLeft() + all.topLeft();
    if (!used.isEmpty())
        writeRows(bits + qsizetype(used.top()) * stride + qsizetype(used.left()) * 4, stride, used);
}

} // namespace iw::desktop::timeline
