#pragma once

#include "app/entity/relationshipgraph.h"

#include <map>
#include <vector>

namespace iw::app::entity {

// Questions asked of a relationship graph: which entities lie within some hops
// of a focus entity, and which chain of entities joins two of them. Pure
// functions; every edge counts one hop and labels play no part.

enum class RelationshipDirection : int {
    both = 0,
    outgoing = 1, // from the referring entity to the referred one
    incoming = 2, // the reverse
};

// Neighbours in edge order; a neighbour stands once per edge, so repeated
// edges repeat it. Ids without an entry have no neighbours.
using RelationshipAdjacency = std::map<ContentId, std::vector<ContentId>>;
// Breadth-first hop counts, 0 for the centre; unreachable ids have no entry.
using RelationshipHops = std::map<ContentId, int>;
// First the start entity, last the goal; empty when there is none.
using RelationshipPath = std::vector<ContentId>;

RelationshipAdjacency relationshipAdjacency(const RelationshipGraph &graph, RelationshipDirection direction);

// Empty when the centre is not a node of the graph.
RelationshipHops hopDistances(const RelationshipGraph &graph, ContentId centre, RelationshipDirection direction);

// The nodes reached from the centre within `depth` hops (no limit when depth
// is negative), in graph order, and every edge joining two of them whichever
// way it points. Empty when the centre is not a node.
RelationshipGraph relationshipNeighbourhood(
    const RelationshipGraph &graph, ContentId centre, int depth, RelationshipDirection direction);

// A path with the fewest edges, ignoring edge direction; among equally short
// paths the one discovered first in edge order. [start] when start equals
// goal and is a node; empty when either is not a node or nothing joins them.
RelationshipPath findRelationshipPath(const RelationshipGraph &graph, ContentId start, ContentId goal);

} // namespace iw::app::entity
