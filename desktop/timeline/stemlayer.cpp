#include "desktop/timeline/stemlayer.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QRgba64>

#include <algorithm>
#include <cmath>
#include <cstring>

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

void StemLayer::begin(const QRect &area)
{
    m_area = area.normalized();
    m_spans.clear();
    if (m_image.width() < m_area.width() || m_image.height() < m_area.height()) {
        m_image
            = QImage(std::max(m_area.width(), 1), std::max(m_area.height(), 1), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
    }
}

void StemLayer::addSpan(int column, int top, int bottom, quint32 colour, int coverage)
{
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
    const QRect r = rect.normalized();
    if (r.isEmpty() || r.height() > 4096)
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

    uchar *bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    std::vector<int> byTop;
    for (int c = minColumn - m_area.left(); c <= maxColumn - m_area.left(); ++c) {
        const int begin = m_columnStart[std::size_t(c)];
        const int end = m_columnStart[std::size_t(c) + 1];
        if (begin == end)
            continue;
        // Cut the column where any span starts or ends; between two cuts
        // the same spans cover every row, composited once.
        m_bounds.clear();
        byTop.assign(m_order.begin() + begin, m_order.begin() + end);
        for (const int i : byTop) {
            m_bounds.push_back(m_spans[std::size_t(i)].top);
            m_bounds.push_back(m_spans[std::size_t(i)].bottom);
        }
        std::sort(m_bounds.begin(), m_bounds.end());
        m_bounds.erase(std::unique(m_bounds.begin(), m_bounds.end()), m_bounds.end());
        std::stable_sort(byTop.begin(), byTop.end(),
            [this](int a, int b) { return m_spans[std::size_t(a)].top < m_spans[std::size_t(b)].top; });
        m_active.clear();
        std::size_t nextSpan = 0;
        for (std::size_t k = 0; k + 1 < m_bounds.size(); ++k) {
            const int y = m_bounds[k];
            std::erase_if(m_active, [this, y](int i) { return m_spans[std::size_t(i)].bottom <= y; });
            while (nextSpan < byTop.size() && m_spans[std::size_t(byTop[nextSpan])].top <= y) {
                const int i = byTop[nextSpan++];
                // Kept in the order of adding, which is the order of painting.
                m_active.insert(std::upper_bound(m_active.begin(), m_active.end(), i), i);
            }
            if (m_active.empty())
                continue;
            quint32 colour = 0;
            for (const int i : m_active) {
                const quint32 source = m_spans[std::size_t(i)].colour;
                colour = source + byteMul(colour, 255 - qAlpha(source));
            }
            if (colour == 0)
                continue;
            const int x = c;
            for (int row = y; row < m_bounds[k + 1]; ++row)
                reinterpret_cast<quint32 *>(bits + qsizetype(row - m_area.top()) * stride)[x] = colour;
        }
    }

    const QRect used(minColumn - m_area.left(), minTop - m_area.top(), maxColumn - minColumn + 1, maxBottom - minTop);
    painter.drawImage(m_area.topLeft() + used.topLeft(), m_image, used);
    // Leave the image clear for the next run.
    for (int row = used.top(); row <= used.bottom(); ++row)
        std::memset(bits + qsizetype(row) * stride + qsizetype(used.left()) * 4, 0, std::size_t(used.width()) * 4);
    m_spans.clear();
}

} // namespace iw::desktop::timeline
