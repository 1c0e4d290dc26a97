#include "desktop/timeline/stemlayer.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QRgba64>

#include <algorithm>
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

quint32 premultiplied(const QColor &colour)
{
    return qPremultiply(colour.rgba64()).toArgb32();
}

bool isWhole(double value)
{
    return std::floor(value) == value;
}

} // namespace

bool StemLayer::suits(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    const QPaintEngine *engine = painter.paintEngine();
    if (!device || !engine || engine->type() != QPaintEngine::Raster)
        return false;
    const QTransform transform = painter.deviceTransform();
    return painter.testRenderHint(QPainter::Antialiasing) && device->devicePixelRatioF() == 1.0
        && transform.type() <= QTransform::TxTranslate && isWhole(transform.dx()) && isWhole(transform.dy())
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0;
}

void StemLayer::begin(const QRect &area, bool sameAsLast)
{
    const QRect normalized = area.normalized();
    m_replaying = sameAsLast && m_complete && normalized == m_area;
    m_area = normalized;
    m_spans.clear();
    m_added = false;
    m_complete = false;
    m_chunk = 0;
    if (!m_replaying)
        m_chunkCount = 0;
}

void StemLayer::end()
{
    m_complete = m_chunk == m_chunkCount && !m_added;
}

void StemLayer::addSpan(int column, int top, int bottom, quint32 colour, int coverage)
{
    m_added = true;
    if (m_replaying)
        return;
    if (column < m_area.left() || column > m_area.right())
        return;
    top = std::max(top, m_area.top());
    bottom = std::min(bottom, m_area.bottom() + 1);
    if (top >= bottom || coverage <= 0)
        return;
    const quint32 scaled = coverage >= 255 ? colour : byteMul(colour, quint32(coverage));
    if (scaled != 0)
        m_spans.push_back({ column, top, bottom, scaled });
}

void StemLayer::addStem(int x, int y1, int y2, const QColor &colour)
{
    m_added = true;
    if (m_replaying)
        return;
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    const quint32 c = premultiplied(colour);
    // The pen's centre runs on the boundary between columns x - 1 and x and
    // half a pixel past either end; a zero-length line is a dot QPainter
    // draws otherwise, so the caller draws it.
    if (top == bottom)
        return;
    const int coverage[2] = { 127, 128 };
    for (int side = 0; side < 2; ++side) {
        const int column = x - 1 + side;
        addSpan(column, top - 1, top, c, coverage[side] / 2);
        addSpan(column, top, bottom, c, coverage[side]);
        addSpan(column, bottom, bottom + 1, c, coverage[side] / 2);
    }
}

const std::vector<quint8> &StemLayer::barCoverage(int width, int height)
{
    const auto key = std::make_pair(width, height);
    auto found = m_barCoverage.find(key);
    if (found != m_barCoverage.end())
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
    std::vector<quint8> coverage(std::size_t(width) * std::size_t(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            coverage[std::size_t(row * width + column)] = quint8(qAlpha(probe.pixel(column + 2, row + 2)));
    }
    return m_barCoverage.emplace(key, std::move(coverage)).first->second;
}

void StemLayer::addBar(const QRect &rect, const QColor &colour)
{
    m_added = true;
    const QRect r = rect.normalized();
    if (m_replaying || r.isEmpty() || r.height() > 4096)
        return;
    // Corners are two pixels wide; every column between them is alike.
    const int probeWidth = std::min(r.width(), 5);
    const std::vector<quint8> &coverage = barCoverage(probeWidth, r.height());
    const quint32 c = premultiplied(colour);
    const int first = std::max(r.left(), m_area.left());
    const int last = std::min(r.right(), m_area.right());
    for (int x = first; x <= last; ++x) {
        const int i = x - r.left();
        int probeColumn = i;
        if (r.width() > 5)
            probeColumn = i < 2 ? i : (i >= r.width() - 2 ? 5 - (r.width() - i) : 2);
        int row = 0;
        while (row < r.height()) {
            const quint8 value = coverage[std::size_t(row * probeWidth + probeColumn)];
            int end = row + 1;
            while (end < r.height() && coverage[std::size_t(end * probeWidth + probeColumn)] == value)
                ++end;
            addSpan(x, r.top() + row, r.top() + end, c, value);
            row = end;
        }
    }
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
    chunk.source = QRect();
    if (m_spans.empty())
        return;
    // Spans by column, each column's in the order they were added.
    const int columns = m_area.width();
    m_columnStart.assign(std::size_t(columns) + 1, 0);
    int minTop = m_area.bottom() + 1;
    int maxBottom = m_area.top();
    int minColumn = m_area.right() + 1;
    int maxColumn = m_area.left();
    for (const Span &span : m_spans) {
        ++m_columnStart[std::size_t(span.column - m_area.left()) + 1];
        minTop = std::min(minTop, span.top);
        maxBottom = std::max(maxBottom, span.bottom);
        minColumn = std::min(minColumn, span.column);
        maxColumn = std::max(maxColumn, span.column);
    }
    for (int c = 0; c < columns; ++c)
        m_columnStart[std::size_t(c) + 1] += m_columnStart[std::size_t(c)];
    m_order.resize(m_spans.size());
    {
        std::vector<int> next(m_columnStart.begin(), m_columnStart.end() - 1);
        for (std::size_t i = 0; i < m_spans.size(); ++i)
            m_order[std::size_t(next[std::size_t(m_spans[i].column - m_area.left())]++)] = int(i);
    }

    // Each column is cut where any span starts or ends; between two cuts the
    // same spans cover every row and are composited once. What comes out is
    // a list of the rows where a column's colour changes, which then fills
    // the image row by row.
    m_changes.clear();
    for (int c = minColumn - m_area.left(); c <= maxColumn - m_area.left(); ++c) {
        const int begin = m_columnStart[std::size_t(c)];
        const int end = m_columnStart[std::size_t(c) + 1];
        if (begin == end)
            continue;
        m_bounds.clear();
        m_byTop.clear();
        for (int k = begin; k < end; ++k) {
            const Span &span = m_spans[std::size_t(m_order[std::size_t(k)])];
            m_bounds.push_back(span.bottom);
            m_byTop.push_back((quint64(quint32(span.top - m_area.top())) << 32) | quint32(m_order[std::size_t(k)]));
        }
        // The cuts are the tops and the bottoms, each list in row order.
        std::sort(m_bounds.begin(), m_bounds.end());
        std::sort(m_byTop.begin(), m_byTop.end());
        m_active.clear();
        m_prefix.clear();
        std::size_t nextTop = 0;
        std::size_t nextBottom = 0;
        quint32 previous = 0;
        while (nextTop < m_byTop.size() || nextBottom < m_bounds.size()) {
            int y = std::numeric_limits<int>::max();
            if (nextTop < m_byTop.size())
                y = m_spans[std::size_t(quint32(m_byTop[nextTop]))].top;
            if (nextBottom < m_bounds.size())
                y = std::min(y, m_bounds[nextBottom]);
            while (nextBottom < m_bounds.size() && m_bounds[nextBottom] <= y)
                ++nextBottom;
            // The composite of the first k active spans is kept for each k,
            // so only those from the first one that changed are blended.
            std::size_t changed = m_active.size();
            std::size_t kept = 0;
            for (std::size_t r = 0; r < m_active.size(); ++r) {
                if (m_spans[std::size_t(m_active[r])].bottom <= y)
                    changed = std::min(changed, kept);
                else
                    m_active[kept++] = m_active[r];
            }
            m_active.resize(kept);
            while (nextTop < m_byTop.size() && m_spans[std::size_t(quint32(m_byTop[nextTop]))].top <= y) {
                const int i = int(quint32(m_byTop[nextTop++]));
                // Kept in the order of adding, which is the order of painting.
                const auto at = std::upper_bound(m_active.begin(), m_active.end(), i);
                changed = std::min(changed, std::size_t(at - m_active.begin()));
                m_active.insert(at, i);
            }
            m_prefix.resize(m_active.size());
            for (std::size_t j = changed; j < m_active.size(); ++j) {
                const quint32 source = m_spans[std::size_t(m_active[j])].colour;
                const quint32 below = j > 0 ? m_prefix[j - 1] : 0;
                m_prefix[j] = source + byteMul(below, 255 - qAlpha(source));
            }
            const quint32 colour = m_prefix.empty() ? 0 : m_prefix.back();
            // The last cut ends the column; no row lies below it.
            if (colour != previous && y < maxBottom)
                m_changes.push_back({ c - (minColumn - m_area.left()), y, 0, colour });
            previous = colour;
        }
    }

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
    m_row.assign(std::size_t(used.width()), 0);
    // Each run keeps its images, so that the same run again only draws them.
    if (chunk.image.width() < used.width() || chunk.image.height() < used.height())
        chunk.image = QImage(used.size(), QImage::Format_ARGB32_Premultiplied);
    chunk.source = QRect(QPoint(0, 0), used.size());
    chunk.at = m_area.topLeft() + used.topLeft();
    uchar *bits = chunk.image.bits();
    const qsizetype stride = chunk.image.bytesPerLine();
    for (int r = 0; r < used.height(); ++r) {
        for (int k = m_rowStart[std::size_t(r)]; k < m_rowStart[std::size_t(r) + 1]; ++k) {
            const Span &change = m_changes[std::size_t(m_order[std::size_t(k)])];
            m_row[std::size_t(change.column)] = change.colour;
        }
        std::memcpy(bits + qsizetype(r) * stride, m_row.data(), m_row.size() * 4);
    }
    painter.drawImage(chunk.at, chunk.image, chunk.source);
    m_spans.clear();
}

} // namespace iw::desktop::timeline
