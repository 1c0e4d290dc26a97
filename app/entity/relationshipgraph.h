#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <set>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::app::library {
class MountedLibraries;
}

namespace iw::app::entity {

using core::foundation::CategoryId;
using core::foundation::ContentId;

// How the codex's entities point at each other through reference fields.
// Built fresh whenever a panel or tool needs it; never cached or stored.
// Plain values: every operation returns a new graph and keeps nothing.

struct RelationshipNode
{
    ContentId id;
    QString name; // as stored; may be empty
    CategoryId categoryId;
    // The category's name in the taxonomy of the project holding the entity;
    // empty when that project or the category in it is not found.
    QString categoryName;

    friend bool operator==(const RelationshipNode &, const RelationshipNode &) = default;
};

// Directed from the entity whose reference field names the other one. Several
// edges may join one pair (one per field), and an edge may be a self-loop.
struct RelationshipEdge
{
    ContentId from;
    ContentId to;
    QString label; // the reference field's label, not its key; may be empty

    friend bool operator==(const RelationshipEdge &, const RelationshipEdge &) = default;
};

struct RelationshipGraph
{
    std::vector<RelationshipNode> nodes;
    std::vector<RelationshipEdge> edges;

    friend bool operator==(const RelationshipGraph &, const RelationshipGraph &) = default;
};

// One node per entity of the project and its mounted libraries (project first,
// each id once, in id order); one edge per filled reference field whose whole
// value parses as an id (with or without braces) of an entity found in the
// project or a library. Dangling, malformed and non-entity references make no
// edge. Edges follow the node order and, within a node, the order of the
// fields as the holding project defines them.
RelationshipGraph buildRelationshipGraph(
    const core::project::Project &project, const library::MountedLibraries &libraries);

// Only the nodes that are an end of some edge; all edges.
RelationshipGraph withoutUnconnected(const RelationshipGraph &graph);

// Only the nodes whose category is in the set, and the edges whose both ends
// remain. An empty set gives an empty graph.
RelationshipGraph filterByCategories(const RelationshipGraph &graph, const std::set<CategoryId> &categories);

// All nodes; only the edges whose label is not in the set (exact,
// case-sensitive). Nodes left without edges stay.
RelationshipGraph withoutRelationshipTypes(const RelationshipGraph &graph, const std::set<QString> &hiddenLabels);

} // namespace iw::app::entity
