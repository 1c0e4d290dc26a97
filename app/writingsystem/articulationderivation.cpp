/*
 * Turns an articulation diagram into a glyph stroke in four stages: each channel path gets its
 * marks applied, the resulting lines are intersected pairwise, the crossings are ordered into a
 * route, and the route becomes the stroke's points. deriveArticulation runs the stages in that
 * order, because each one reads the result of the one before. Nodes refer to lines by index, so
 * line order must match channel order throughout. Discovery order of the nodes matters too, since
 * the routing strategies fall back on it for ties. The segment grid only speeds up the pairwise
 * intersection.
 */
#include "app/writingsystem/articulationderivation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace iw::app::writingsystem {

using core::conlang::Articulation;
using core::conlang::ArticulationChannel;
using core::conlang::ArticulationMark;
using core::conlang::ArticulationMarkKind;
using core::conlang::ArticulationStrategy;
using core::conlang::Stroke;
using core::conlang::StrokePoint;
using core::conlang::StrokeSmoothing;

namespace {

using ArticulationLine = std::vector<StrokePoint>;

// An axis-aligned box, used both for single segments and for the extent of a whole line. Code that
// tests it relies on min not exceeding max on each axis.
struct ArticulationBox
{
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
};

ArticulationBox articulationSegmentBox(const StrokePoint &a, const StrokePoint &b)
{
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) };
}

// A uniform grid over one line's segment boxes. It only narrows the segments
// tested; every candidate still goes through the same exact test, so the
// nodes and their order equal those of testing every pair.
class ArticulationSegmentGrid
{
public:
    // Needs a line of at least two points, since the segment count is size minus one. The steps
    // depend on each other: extent first, then margin and cell size, then the buckets, because
    // widened and forCells read those members.
    explicit ArticulationSegmentGrid(const ArticulationLine &line)
    {
        const std::size_t segments = line.size() - 1;
        // Starts inverted, so the first point sets all four sides.
        m_box = { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
        for (const StrokePoint &point : line) {
            m_box.minX = std::min(m_box.minX, point.x);
            m_box.minY = std::min(m_box.minY, point.y);
            m_box.maxX = std::max(m_box.maxX, point.x);
            m_box.maxY = std::max(m_box.maxY, point.y);
        }
        const double span = std::max(m_box.maxX - m_box.minX, m_box.maxY - m_box.minY);
        // Boxes are widened by a hair so rounding in the exact test can never
        // find a crossing the grid left out.
        m_margin = (span + 1.0) * 1e-9;
        // About the square root of the segment count per axis, so the number of cells stays near
        // the number of segments: 100 segments give 10 by 10 cells. The cap of 256 bounds the
        // memory for very long lines.
        m_cells = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(segments))), 1, 256);
        // A straight horizontal or vertical line has no extent on one axis; the tiny floor keeps
        // cellIndex from dividing by zero there.
        m_cellWidth = std::max((m_box.maxX - m_box.minX) / m_cells, 1e-300);
        m_cellHeight = std::max((m_box.maxY - m_box.minY) / m_cells, 1e-300);
        m_buckets.resize(static_cast<std::size_t>(m_cells) * static_cast<std::size_t>(m_cells));
        m_boxes.reserve(segments);
        for (std::size_t j = 1; j < line.size(); ++j) {
            const ArticulationBox box = widened(articulationSegmentBox(line[j - 1], line[j]));
            m_boxes.push_back(box);
            // A segment is entered in every cell its box touches, so one query can meet it several
            // times; the stamps in candidates filter the repeats.
            forCells(box, [&](std::size_t cell) { m_buckets[cell].push_back(static_cast<std::uint32_t>(j)); });
        }
        // Indexed by segment end j, which starts at 1, so slot 0 stays unused.
        m_stamp.assign(line.size(), 0);
    }

    // The segment ends j (segment j - 1 to j) whose boxes meet the box, ascending.
    const std::vector<std::uint32_t> &candidates(const ArticulationBox &query)
    {
        m_found.clear();
        const ArticulationBox box = widened(query);
        // A query far from the line must leave here, because cellIndex would otherwise clamp it
        // into the border cells and scan them for nothing.
        if (box.maxX < m_box.minX - m_margin || box.minX > m_box.maxX + m_margin || box.maxY < m_box.minY - m_margin
            || box.minY > m_box.maxY + m_margin)
            return m_found;
        // Raising the generation marks all stamps as stale at once, which avoids clearing the
        // whole array for each query.
        ++m_generation;
        forCells(box, [&](std::size_t cell) {
            for (const std::uint32_t j : m_buckets[cell]) {
                if (m_stamp[j] == m_generation)
                    continue;
                m_stamp[j] = m_generation;
                const ArticulationBox &other = m_boxes[j - 1];
                // Sharing a cell does not mean the boxes meet, so the boxes themselves are
                // compared, with touching edges counted as meeting.
                if (other.maxX >= box.minX && other.minX <= box.maxX && other.maxY >= box.minY
                    && other.minY <= box.maxY)
                    m_found.push_back(j);
            }
        });
        // Cells are visited row by row, which scrambles the segment order. Sorting restores it,
        // and with it the node order that later ties depend on.
        std::sort(m_found.begin(), m_found.end());
        return m_found;
    }

private:
    ArticulationBox widened(ArticulationBox box) const
    {
        return { box.minX - m_margin, box.minY - m_margin, box.maxX + m_margin, box.maxY + m_margin };
    }

    int cellIndex(double value, double origin, double size) const
    {
        const double cell = std::floor((value - origin) / size);
        // Clamped while still a double, as converting an out-of-range double to int is undefined.
        // Values outside the extent land in the nearest border cell.
        return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(m_cells - 1)));
    }

    template <typename Visit> void forCells(const ArticulationBox &box, Visit visit) const
    {
        const int x0 = cellIndex(box.minX, m_box.minX, m_cellWidth);
        const int x1 = cellIndex(box.maxX, m_box.minX, m_cellWidth);
        const int y0 = cellIndex(box.minY, m_box.minY, m_cellHeight);
        const int y1 = cellIndex(box.maxY, m_box.minY, m_cellHeight);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x)
                visit(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_cells) + static_cast<std::size_t>(x));
        }
    }

    ArticulationBox m_box;
    double m_margin = 0.0;
    int m_cells = 1;
    double m_cellWidth = 1.0;
    double m_cellHeight = 1.0;
    std::vector<std::vector<std::uint32_t>> m_buckets;
    std::vector<ArticulationBox> m_boxes;
    // Holds, for each segment, the last query that saw it. Zero means not yet seen, since the
    // first query already runs as generation 1.
    std::vector<std::uint32_t> m_stamp;
    std::uint32_t m_generation = 0;
    std::vector<std::uint32_t> m_found;
};

} // namespace

// Walks the path point by point and replaces each point under a mark with zero, one, two or
// seventeen points, so the line's length can differ from the path's. Points without a mark are
// copied with their pressure and corner; generated ones get pressure 1 and no corner.
ArticulationLine markedChannelLine(const ArticulationChannel &channel)
{
    const std::vector<StrokePoint> &path = channel.path;
    const std::size_t n = path.size();
    ArticulationLine line;
    line.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Position by point index, not by distance: five points sit at 0, 0.25, 0.5, 0.75 and 1. A
        // mark from 0.5 to 0.25 therefore covers the second and third point, as its ends may come
        // in either order.
        const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        const ArticulationMark *mark = nullptr;
        for (const ArticulationMark &candidate : channel.marks) {
            if (t >= std::min(candidate.from, candidate.to) && t <= std::max(candidate.from, candidate.to)) {
                // Where marks overlap, the first in the channel's list wins.
                mark = &candidate;
                break;
            }
        }
        const StrokePoint &point = path[i];
        if (!mark) {
            line.push_back(point);
            continue;
        }
        // The direction at a point runs from its previous to its next neighbour; at either end the
        // point itself stands in for the missing one.
        const StrokePoint &after = path[std::min(i + 1, n - 1)];
        const StrokePoint &before = path[i == 0 ? 0 : i - 1];
        const double dx = after.x - before.x;
        const double dy = after.y - before.y;
        const double length = std::hypot(dx, dy);
        // The unit normal is the direction turned by a quarter. If the neighbours coincide there
        // is no direction, and (0, 1) is used instead of dividing by zero.
        const double nx = length > 0.0 ? -dy / length : 0.0;
        const double ny = length > 0.0 ? dx / length : 1.0;
        const auto along = [&](double amount) {
            return StrokePoint { point.x + nx * amount, point.y + ny * amount, 1.0, false };
        };
        switch (mark->kind) {
        case ArticulationMarkKind::ripple:
            // The half step keeps the sine away from zero, so successive points move by about
            // 0.71, 0.71, -0.71 and -0.71 times the amount.
            line.push_back(along(mark->amount * std::sin((static_cast<double>(i) + 0.5) * std::numbers::pi / 2.0)));
            break;
        case ArticulationMarkKind::jagged:
            line.push_back(along(i % 2 == 0 ? mark->amount : -mark->amount));
            break;
        case ArticulationMarkKind::split:
            // Both offsets go into the same line, so the line zigzags across the path rather than
            // dividing in two.
            line.push_back(along(mark->amount));
            line.push_back(along(-mark->amount));
            break;
        case ArticulationMarkKind::breakMark:
            // Adds no point. The points on either side become neighbours in the line, so a segment
            // still joins them.
            break;
        case ArticulationMarkKind::circle:
            // Seventeen points for sixteen steps: the last returns to the starting angle and
            // closes the circle.
            for (int k = 0; k <= 16; ++k) {
                const double angle = 2.0 * std::numbers::pi * k / 16.0;
                line.push_back(
                    { point.x + mark->amount * std::cos(angle), point.y + mark->amount * std::sin(angle), 1.0, false });
            }
            break;
        }
    }
    // Closing comes after the marks, so the line returns to its first marked point. Breaks may
    // have removed every point, hence the empty check.
    if (channel.closed && !line.empty())
        line.push_back(line.front());
    return line;
}

// Solves p + s * d1 = q + u * d2 for each candidate pair of segments. Lines with fewer than two
// points have no segments and are skipped, which also keeps the grid's precondition and a nonzero
// timeSpan.
std::vector<ArticulationNode> channelCrossings(const std::vector<ArticulationLine> &lines)
{
    std::vector<ArticulationNode> nodes;
    std::vector<std::unique_ptr<ArticulationSegmentGrid>> grids(lines.size());
    for (std::size_t a = 0; a < lines.size(); ++a) {
        const ArticulationLine &first = lines[a];
        if (first.size() < 2)
            continue;
        const double timeSpan = static_cast<double>(first.size() - 1);
        for (std::size_t b = a + 1; b < lines.size(); ++b) {
            const ArticulationLine &second = lines[b];
            if (second.size() < 2)
                continue;
            // Built on first use and then kept for every earlier line that is tested against this
            // one.
            if (!grids[b])
                grids[b] = std::make_unique<ArticulationSegmentGrid>(second);
            for (std::size_t i = 1; i < first.size(); ++i) {
                const StrokePoint &p = first[i - 1];
                const double d1x = first[i].x - p.x;
                const double d1y = first[i].y - p.y;
                for (const std::uint32_t j : grids[b]->candidates(articulationSegmentBox(p, first[i]))) {
                    const StrokePoint &q = second[j - 1];
                    const double d2x = second[j].x - q.x;
                    const double d2y = second[j].y - q.y;
                    const double det = d1x * d2y - d1y * d2x;
                    // Parallel segments have no single crossing point, so overlapping collinear
                    // ones yield no node.
                    if (std::abs(det) < 1e-12)
                        continue;
                    const double deltaX = q.x - p.x;
                    const double deltaY = q.y - p.y;
                    // For p (0, 0) with d1 (2, 0) and q (1, -1) with d2 (0, 2), det is 4 and both
                    // s and u are 0.5, so the node lies at (1, 0).
                    const double s = (d2y * deltaX - d2x * deltaY) / det;
                    const double u = (d1y * deltaX - d1x * deltaY) / det;
                    // Both ends count as part of a segment, so a crossing exactly on a shared
                    // vertex can yield a node for each segment that meets there.
                    if (s < 0.0 || s > 1.0 || u < 0.0 || u > 1.0)
                        continue;
                    // Time counts segments, not length: halfway along the second of four segments
                    // gives (1 + 0.5) / 4 = 0.375.
                    nodes.push_back({ p.x + s * d1x, p.y + s * d1y, static_cast<std::uint32_t>(a),
                        static_cast<std::uint32_t>(b), (static_cast<double>(i - 1) + s) / timeSpan });
                }
            }
        }
    }
    return nodes;
}

// A greedy walk that scans all unvisited nodes at each step, so the cost grows with the square of
// the node count.
std::vector<ArticulationNode> nearestRoute(const std::vector<ArticulationNode> &nodes, const StrokePoint &start)
{
    std::vector<ArticulationNode> route;
    route.reserve(nodes.size());
    std::vector<bool> visited(nodes.size(), false);
    double x = start.x;
    double y = start.y;
    for (std::size_t step = 0; step < nodes.size(); ++step) {
        std::size_t best = nodes.size();
        double bestDistance = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            if (visited[k])
                continue;
            const double distance = std::hypot(nodes[k].x - x, nodes[k].y - y);
            // Taking the first unvisited node unconditionally keeps best a valid index even when
            // no distance compares below infinity. The strict comparison leaves ties with the
            // earlier node.
            if (best == nodes.size() || distance < bestDistance) {
                best = k;
                bestDistance = distance;
            }
        }
        visited[best] = true;
        route.push_back(nodes[best]);
        x = nodes[best].x;
        y = nodes[best].y;
    }
    return route;
}

std::vector<ArticulationNode> routeNodes(const std::vector<ArticulationNode> &nodes, const Articulation &articulation)
{
    // Also protects the division by the node count and the use of the front node below.
    if (nodes.empty())
        return {};
    std::vector<ArticulationNode> route = nodes;
    switch (articulation.strategy) {
    case ArticulationStrategy::time:
        // Each time runs along its node's own channel A, so nodes of different channels are
        // interleaved by relative position. Equal times keep discovery order.
        std::stable_sort(route.begin(), route.end(),
            [](const ArticulationNode &a, const ArticulationNode &b) { return a.time < b.time; });
        return route;
    // Orders all nodes by angle around their mean point, from -pi up to pi; none are dropped.
    // Around (0, 0) the order is (0, -1), (1, 0), (0, 1), (-1, 0).
    case ArticulationStrategy::convex: {
        double cx = 0.0;
        double cy = 0.0;
        for (const ArticulationNode &node : nodes) {
            cx += node.x;
            cy += node.y;
        }
        cx /= static_cast<double>(nodes.size());
        cy /= static_cast<double>(nodes.size());
        std::stable_sort(route.begin(), route.end(), [cx, cy](const ArticulationNode &a, const ArticulationNode &b) {
            return std::atan2(a.y - cy, a.x - cx) < std::atan2(b.y - cy, b.x - cx);
        });
        return route;
    }
    default: {
        // Without an anchor the walk starts on the first node itself, which is then visited first
        // at distance zero.
        const StrokePoint start = articulation.anchored ? articulation.startAnchor
                                                        : StrokePoint { nodes.front().x, nodes.front().y, 1.0, false };
        return nearestRoute(nodes, start);
    }
    }
}

ArticulationDerivation deriveArticulation(const Articulation &articulation)
{
    ArticulationDerivation derivation;
    derivation.channelLines.reserve(articulation.channels.size());
    // Even an empty line is added, because the channel indices stored in the nodes count on one
    // line per channel.
    for (const ArticulationChannel &channel : articulation.channels)
        derivation.channelLines.push_back(markedChannelLine(channel));
    derivation.nodes = channelCrossings(derivation.channelLines);
    derivation.route = routeNodes(derivation.nodes, articulation);
    Stroke &glyph = derivation.glyph;
    glyph.smoothing = StrokeSmoothing::catmull;
    // The anchors frame the route and keep their own pressure and corner. With no crossings an
    // anchored glyph is just these two points, and an unanchored one is empty.
    if (articulation.anchored)
        glyph.points.push_back(articulation.startAnchor);
    for (const ArticulationNode &node : derivation.route)
        glyph.points.push_back({ node.x, node.y, 1.0, false });
    if (articulation.anchored)
        glyph.points.push_back(articulation.endAnchor);
    return derivation;
}

} // namespace iw::app::writingsystem
