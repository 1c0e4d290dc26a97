#pragma once

#include "app/entity/relationshipqueries.h"

#include <QtCore/QPointF>

#include <map>
#include <vector>

namespace iw::app::entity {

// Positions for drawing a relationship graph, in the panel's scene units with
// y growing downward. Deterministic pure functions: no random numbers, nothing
// kept between calls. When an id occurs more than once among the nodes, its
// first occurrence decides its position.

using RelationshipPositions = std::map<ContentId, QPointF>;

struct ForceLayoutParams
{
    int iterations = 300;
    double width = 1200.0; // must be positive
    double height = 900.0; // must be positive
};

struct RadialLayoutParams
{
    double centreX = 600.0;
    double centreY = 450.0;
    double ringSpacing = 160.0;
};

// Graphs of more nodes than this are laid out with repulsion cut off at twice
// the ideal edge length (through a grid of cells) instead of between every
// pair: the all-pairs sum would cost hundreds of millions of distance
// computations per iteration for the largest codices.
inline constexpr int forceLayoutExactNodeLimit = 2000;

// A Fruchterman-Reingold spring embedder seeded on a golden-angle spiral
// around the area's centre. More than 300 nodes get proportionally fewer
// iterations, at least 40. After the first iteration every position lies
// inside [0, width] x [0, height]. No positions when width or height is not
// a positive finite number.
RelationshipPositions forceDirectedLayout(const RelationshipGraph &graph, const ForceLayoutParams &params);

// Longest-path levels from the entities nobody refers to: level L at y = 96 L,
// each level centred on x = 0 with entities 190 apart. Entities that no root
// reaches sit on level 0. Not fitted into any area.
RelationshipPositions layeredLayout(const RelationshipGraph &graph);

// Rings around (centreX, centreY), ring d at radius d * ringSpacing, each ring
// spaced evenly from the positive x axis toward positive y. The centre sits
// at the middle; nodes without a hop distance get no position.
RelationshipPositions radialLayout(const std::vector<RelationshipNode> &nodes, ContentId centre,
    const RelationshipHops &hopDistances, const RadialLayoutParams &params);

} // namespace iw::app::entity
