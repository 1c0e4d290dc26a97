/*
 * Answers hop-count and shortest-path questions by breadth-first search over a relationship graph.
 * Both searches check their end ids against the node list, then turn the edge list into an
 * adjacency map, so edge order decides the order of discovery. The neighbourhood query filters the
 * hop counts by depth and copies matching nodes and edges in graph order.
 */
#include "app/entity/relationshipqueries.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace iw::app::entity {

namespace {

bool relationshipHasNode(const RelationshipGraph &graph, ContentId id)
{
    return std::any_of(
        graph.nodes.begin(), graph.nodes.end(), [&](const RelationshipNode &node) { return node.id == id; });
}

} // namespace

RelationshipAdjacency relationshipAdjacency(const RelationshipGraph &graph, RelationshipDirection direction)
{
    RelationshipAdjacency adjacency;
    // With both, each edge is entered twice: A to B gives A the neighbour B and B the neighbour A.
    const bool forward = direction != RelationshipDirection::incoming;
    const bool backward = direction != RelationshipDirection::outgoing;
    for (const RelationshipEdge &edge : graph.edges) {
        if (forward)
            adjacency[edge.from].push_back(edge.to);
        if (backward)
            adjacency[edge.to].push_back(edge.from);
    }
    return adjacency;
}

RelationshipHops hopDistances(const RelationshipGraph &graph, ContentId centre, RelationshipDirection direction)
{
    RelationshipHops distances;
    // Without this check an unknown centre would still get distance 0, and
    // relationshipNeighbourhood relies on an empty map to mean there is no such node.
    if (!relationshipHasNode(graph, centre))
        return distances;
    const RelationshipAdjacency adjacency = relationshipAdjacency(graph, direction);
    distances[centre] = 0;
    std::deque<ContentId> queue { centre };
    while (!queue.empty()) {
        const ContentId u = queue.front();
        queue.pop_front();
        const auto found = adjacency.find(u);
        if (found == adjacency.end())
            continue;
        const int next = distances[u] + 1;
        for (const ContentId &v : found->second) {
            // The queue yields ids by rising distance, so the first count stored is the smallest;
            // cycles and repeated edges are refused here. With edges A-B, A-C, B-C from A, C gets
            // 1 and the later 2 is dropped.
            if (distances.try_emplace(v, next).second)
                queue.push_back(v);
        }
    }
    return distances;
}

RelationshipGraph relationshipNeighbourhood(
    const RelationshipGraph &graph, ContentId centre, int depth, RelationshipDirection direction)
{
    RelationshipGraph result;
    const RelationshipHops distances = hopDistances(graph, centre, direction);
    if (distances.empty())
        return result;
    std::unordered_set<ContentId> kept;
    for (const auto &[id, distance] : distances) {
        // Depth 0 keeps the centre alone.
        if (depth < 0 || distance <= depth)
            kept.insert(id);
    }
    for (const RelationshipNode &node : graph.nodes) {
        if (kept.contains(node.id))
            result.nodes.push_back(node);
    }
    for (const RelationshipEdge &edge : graph.edges) {
        if (kept.contains(edge.from) && kept.contains(edge.to))
            result.edges.push_back(edge);
    }
    return result;
}

RelationshipPath findRelationshipPath(const RelationshipGraph &graph, ContentId start, ContentId goal)
{
    if (!relationshipHasNode(graph, start) || !relationshipHasNode(graph, goal))
        return {};
    if (start == goal)
        return { start };
    const RelationshipAdjacency adjacency = relationshipAdjacency(graph, RelationshipDirection::both);
    std::unordered_map<ContentId, ContentId> predecessor;
    std::unordered_set<ContentId> visited { start };
    std::deque<ContentId> queue { start };
    while (!queue.empty()) {
        const ContentId u = queue.front();
        queue.pop_front();
        if (u == goal)
            break;
        const auto found = adjacency.find(u);
        if (found == adjacency.end())
            continue;
        for (const ContentId &v : found->second) {
            // Marking on queueing, not on removal, gives each id one predecessor, a hop nearer the
            // start.
            if (visited.insert(v).second) {
                predecessor.emplace(v, u);
                queue.push_back(v);
            }
        }
    }
    if (!visited.contains(goal))
        return {};
    RelationshipPath path { goal };
    // Every visited id except the start has a predecessor, so at() finds one at each step. For
    // 1-2-3 this collects 3, 2, 1, hence the reversal.
    for (ContentId at = goal; at != start;) {
        at = predecessor.at(at);
        path.push_back(at);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace iw::app::entity
