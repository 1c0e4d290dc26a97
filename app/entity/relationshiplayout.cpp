/*
 * Computes drawing positions for a relationship graph by force simulation, in layers or on rings.
 * The force layout starts from a spiral and repeats three steps: push nodes apart, pull linked
 * ones together, then move each by a limited distance; ForceState carries the positions from one
 * round to the next. The layered layout derives rows from the edge directions, while the radial
 * one takes finished hop distances. Nothing is random, so equal input gives equal positions.
 */
#include "app/entity/relationshiplayout.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

namespace iw::app::entity {

namespace {

// In radians, about 137.5 degrees; turning by it from node to node spreads the starting points
// without lining them up in spokes.
constexpr double forceGoldenAngle = 2.399963229728653;
// Keeps the divisions by a length finite when two nodes coincide or a displacement is zero.
constexpr double forceDistanceFloor = 0.01;

// All four vectors share the index of graph.nodes. Positions last through the whole run, while
// displacements are reset in each iteration.
struct ForceState
{
    std::vector<double> x, y; // positions, by node order
    std::vector<double> dx, dy; // displacements of the current iteration
};

// Pushes i and j apart by k^2 / dist along the line joining them.
inline void forceRepel(ForceState &s, size_t i, size_t j, double k2)
{
    const double ddx = s.x[i] - s.x[j];
    const double ddy = s.y[i] - s.y[j];
    const double dist = std::max(std::hypot(ddx, ddy), forceDistanceFloor);
    const double f = k2 / dist;
    const double ux = ddx / dist * f;
    const double uy = ddy / dist * f;
    // Both nodes are changed at once, equally and in opposite directions, so a caller must visit
    // each pair only once.
    s.dx[i] += ux;
    s.dy[i] += uy;
    s.dx[j] -= ux;
    s.dy[j] -= uy;
}

void forceRepelAllPairs(ForceState &s, double k2)
{
    const size_t n = s.x.size();
    for (size_t i = 0; i < n; ++i) {
        // Starting after i visits each pair once and never pairs a node with itself.
        for (size_t j = i + 1; j < n; ++j)
            forceRepel(s, i, j, k2);
    }
}

// Repulsion only between nodes closer than `cutoff`, found through a grid of
// cells as wide as the cut-off. Pairs are visited in a fixed order so the
// result stays deterministic.
void forceRepelNearPairs(ForceState &s, double k2, double cutoff, double width, double height,
    std::vector<size_t> &cellStart, std::vector<size_t> &cellNodes)
{
    const size_t n = s.x.size();
    // Rounded up so that the grid covers the whole area: width 1000 and cut-off 300 give 4
    // columns.
    const int columns = std::max(1, static_cast<int>(std::ceil(width / cutoff)));
    const int rows = std::max(1, static_cast<int>(std::ceil(height / cutoff)));
    const auto cellOf = [&](size_t i, int &cx, int &cy) {
        // A node on the far edge would fall outside the grid: at x 900 with width 900 and cut-off
        // 300 the column is 3, clamped to 2.
        cx = std::clamp(static_cast<int>(std::floor(s.x[i] / cutoff)), 0, columns - 1);
        cy = std::clamp(static_cast<int>(std::floor(s.y[i] / cutoff)), 0, rows - 1);
    };
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    cellStart.assign(cells + 1, 0);
    std::vector<size_t> cellIndex(n);
    for (size_t i = 0; i < n; ++i) {
        int cx = 0, cy = 0;
        cellOf(i, cx, cy);
        cellIndex[i] = static_cast<size_t>(cy) * static_cast<size_t>(columns) + static_cast<size_t>(cx);
        // Counts are kept one slot further on, so that the running sum below turns them into start
        // offsets. Cells holding 2, 0 and 1 nodes give 0, 2, 2, 3, and cell c spans cellStart[c]
        // up to cellStart[c + 1].
        ++cellStart[cellIndex[i] + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        cellStart[c + 1] += cellStart[c];
    cellNodes.resize(n);
    // A copy serves as the write position for each cell, because cellStart is still needed for the
    // search.
    std::vector<size_t> fill(cellStart.begin(), cellStart.end() - 1);
    for (size_t i = 0; i < n; ++i)
        cellNodes[fill[cellIndex[i]]++] = i;

    const double cutoff2 = cutoff * cutoff;
    for (size_t i = 0; i < n; ++i) {
        const int cx = static_cast<int>(cellIndex[i] % static_cast<size_t>(columns));
        const int cy = static_cast<int>(cellIndex[i] / static_cast<size_t>(columns));
        // Cells are as wide as the cut-off, so any node near enough lies in the same cell or one
        // of the eight around it.
        for (int ny = std::max(0, cy - 1); ny <= std::min(rows - 1, cy + 1); ++ny) {
            for (int nx = std::max(0, cx - 1); nx <= std::min(columns - 1, cx + 1); ++nx) {
                const size_t c = static_cast<size_t>(ny) * static_cast<size_t>(columns) + static_cast<size_t>(nx);
                for (size_t at = cellStart[c]; at < cellStart[c + 1]; ++at) {
                    const size_t j = cellNodes[at];
                    // The pair is handled from its lower index only, otherwise it would be pushed
                    // twice.
                    if (j <= i)
                        continue;
                    const double ddx = s.x[i] - s.x[j];
                    const double ddy = s.y[i] - s.y[j];
                    if (ddx * ddx + ddy * ddy < cutoff2)
                        forceRepel(s, i, j, k2);
                }
            }
        }
    }
}

} // namespace

RelationshipPositions forceDirectedLayout(const RelationshipGraph &graph, const ForceLayoutParams &params)
{
    RelationshipPositions positions;
    const size_t n = graph.nodes.size();
    const double width = params.width;
    const double height = params.height;
    // An empty or inverted area has no inside to clamp into (and would give a
    // NaN edge length): there is nothing sensible to draw.
    if (n == 0 || !(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
        return positions;
    if (n == 1) {
        positions.emplace(graph.nodes.front().id, QPointF(width * 0.5, height * 0.5));
        return positions;
    }

    ForceState s;
    s.x.resize(n);
    s.y.resize(n);
    const double radius = 0.42 * std::min(width, height);
    for (size_t i = 0; i < n; ++i) {
        // The square root gives each node about the same area of the disc; without it the nodes
        // would crowd at the centre. The half keeps the first node off the exact centre.
        const double r = radius * std::sqrt((static_cast<double>(i) + 0.5) / static_cast<double>(n));
        const double theta = static_cast<double>(i) * forceGoldenAngle;
        s.x[i] = width * 0.5 + r * std::cos(theta);
        s.y[i] = height * 0.5 + r * std::sin(theta);
    }
    // The side of the square each node would get if the area were shared out: 1000 by 1000 with
    // 100 nodes gives 100. At this distance the pull of one edge, dist^2 / k, equals the push, k^2
    // / dist.
    const double k = std::sqrt(width * height / static_cast<double>(n));
    const double k2 = k * k;

    std::unordered_map<ContentId, size_t> index;
    index.reserve(n);
    for (size_t i = 0; i < n; ++i)
        index.try_emplace(graph.nodes[i].id, i);
    // Edges resolved once: the id lookups would otherwise repeat every iteration.
    std::vector<std::pair<size_t, size_t>> springs;
    springs.reserve(graph.edges.size());
    for (const RelationshipEdge &edge : graph.edges) {
        const auto from = index.find(edge.from);
        const auto to = index.find(edge.to);
        // Self-loops and edges with an end outside the graph exert no pull. Parallel edges each
        // add a spring, so such pairs are drawn closer.
        if (from != index.end() && to != index.end() && from->second != to->second)
            springs.emplace_back(from->second, to->second);
    }

    int iterations = params.iterations;
    // Fewer rounds for large graphs, by the square of the share: 600 nodes turn 200 iterations
    // into 50. The minimum of 40 applies here even if fewer were asked for.
    if (n > 300) {
        const double share = 300.0 / static_cast<double>(n);
        iterations = std::max(static_cast<int>(std::trunc(params.iterations * share * share)), 40);
    }
    const bool exact = n <= static_cast<size_t>(forceLayoutExactNodeLimit);
    std::vector<size_t> cellStart, cellNodes;
    for (int t = 0; t < iterations; ++t) {
        s.dx.assign(n, 0.0);
        s.dy.assign(n, 0.0);
        if (exact)
            forceRepelAllPairs(s, k2);
        else
            forceRepelNearPairs(s, k2, 2.0 * k, width, height, cellStart, cellNodes);
        for (const auto &[u, v] : springs) {
            const double ddx = s.x[u] - s.x[v];
            const double ddy = s.y[u] - s.y[v];
            const double dist = std::max(std::hypot(ddx, ddy), forceDistanceFloor);
            const double f = dist * dist / k;
            const double ux = ddx / dist * f;
            const double uy = ddy / dist * f;
            s.dx[u] -= ux;
            s.dy[u] -= uy;
            s.dx[v] += ux;
            s.dy[v] += uy;
        }
        // The longest step allowed, falling evenly so that the layout settles: with width 1000 and
        // 100 iterations it goes from 100 in the first round to 1 in the last.
        const double temperature = (1.0 - static_cast<double>(t) / static_cast<double>(iterations)) * (width / 10.0);
        for (size_t i = 0; i < n; ++i) {
            const double len = std::max(std::hypot(s.dx[i], s.dy[i]), forceDistanceFloor);
            const double step = std::min(temperature, len);
            // The displacement gives the direction and the capped step the distance. Clamping
            // keeps nodes inside the area, which the grid relies on as well.
            s.x[i] = std::clamp(s.x[i] + s.dx[i] / len * step, 0.0, width);
            s.y[i] = std::clamp(s.y[i] + s.dy[i] / len * step, 0.0, height);
        }
    }

    for (size_t i = 0; i < n; ++i)
        positions.try_emplace(graph.nodes[i].id, QPointF(s.x[i], s.y[i]));
    return positions;
}

RelationshipPositions layeredLayout(const RelationshipGraph &graph)
{
    std::unordered_map<ContentId, int> inDegree;
    std::unordered_map<ContentId, std::vector<ContentId>> successors;
    for (const RelationshipNode &node : graph.nodes)
        inDegree.try_emplace(node.id, 0);
    for (const RelationshipEdge &edge : graph.edges) {
        successors[edge.from].push_back(edge.to);
        // Parallel edges are counted and listed once each, so the count drops back to zero
        // correctly.
        ++inDegree[edge.to];
    }
    std::unordered_map<ContentId, int> level;
    std::deque<ContentId> queue;
    for (const RelationshipNode &node : graph.nodes) {
        // A repeated id must enter the queue once, or its successors would
        // lose their in-degree twice.
        if (inDegree[node.id] == 0 && level.try_emplace(node.id, 0).second)
            queue.push_back(node.id);
    }
    while (!queue.empty()) {
        const ContentId u = queue.front();
        queue.pop_front();
        const auto found = successors.find(u);
        if (found == successors.end())
            continue;
        const int next = level[u] + 1;
        for (const ContentId &v : found->second) {
            int &lv = level[v];
            // The longest path decides. With A to B, B to C and A to C, node C first gets level 1
            // from A, then 2 from B, and is queued only after both.
            lv = std::max(lv, next);
            if (--inDegree[v] == 0)
                queue.push_back(v);
        }
    }

    std::map<int, std::vector<ContentId>> byLevel;
    for (const RelationshipNode &node : graph.nodes) {
        const auto found = level.find(node.id);
        // Nodes on a cycle never reach in-degree zero. One that was reached from outside keeps the
        // level it got; one without any level goes into row 0.
        byLevel[found == level.end() ? 0 : found->second].push_back(node.id);
    }
    RelationshipPositions positions;
    for (const auto &[lv, ids] : byLevel) {
        const double count = static_cast<double>(ids.size());
        // Each row is centred on x 0, so coordinates can be negative: three nodes lie at -190, 0
        // and 190. Level 2 lies at y 192.
        for (size_t i = 0; i < ids.size(); ++i)
            positions.try_emplace(ids[i], QPointF((static_cast<double>(i) - (count - 1.0) * 0.5) * 190.0, lv * 96.0));
    }
    return positions;
}

RelationshipPositions radialLayout(const std::vector<RelationshipNode> &nodes, ContentId centre,
    const RelationshipHops &hopDistances, const RadialLayoutParams &params)
{
    std::map<int, std::vector<ContentId>> rings;
    bool centreIsNode = false;
    for (const RelationshipNode &node : nodes) {
        centreIsNode = centreIsNode || node.id == centre;
        const auto found = hopDistances.find(node.id);
        // Nodes without a hop distance get no position.
        if (found != hopDistances.end())
            rings[found->second].push_back(node.id);
    }
    RelationshipPositions positions;
    for (const auto &[d, ids] : rings) {
        const double count = static_cast<double>(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            QPointF at(params.centreX, params.centreY);
            if (d > 0) {
                // The ring is divided evenly from angle 0: four nodes stand a quarter turn apart.
                // With ring spacing 100, those at distance 2 lie 200 from the centre.
                const double a = static_cast<double>(i) * 6.283185307179586 / count;
                at = QPointF(params.centreX + std::cos(a) * d * params.ringSpacing,
                    params.centreY + std::sin(a) * d * params.ringSpacing);
            }
            positions.try_emplace(ids[i], at);
        }
    }
    // Assigned last and by overwriting, so the centre node sits in the middle whatever its hop
    // distance says, even if it has none.
    if (centreIsNode)
        positions[centre] = QPointF(params.centreX, params.centreY);
    return positions;
}

} // namespace iw::app::entity
