#pragma once

#include "core/conlang/articulation.h"

#include <cstdint>
#include <vector>

// Deriving a glyph's stroke from an articulation diagram: decorated channels,
// the nodes where two channels cross, and the route through them.
namespace iw::app::writingsystem {

struct ArticulationNode
{
    double x = 0.0;
    double y = 0.0;
    std::uint32_t channelA = 0; // channelA < channelB
    std::uint32_t channelB = 0;
    double time = 0.0; // along channel A, 0 at its first point and 1 at its last

    friend bool operator==(const ArticulationNode &, const ArticulationNode &) = default;
};

struct ArticulationDerivation
{
    std::vector<std::vector<core::conlang::StrokePoint>> channelLines; // one per channel, in channel order
    std::vector<ArticulationNode> nodes; // in discovery order
    std::vector<ArticulationNode> route; // in visiting order
    core::conlang::Stroke glyph;
};

ArticulationDerivation deriveArticulation(const core::conlang::Articulation &articulation);

// The channel's path with its marks applied.
std::vector<core::conlang::StrokePoint> markedChannelLine(const core::conlang::ArticulationChannel &channel);
// Every crossing of two different lines, pair by pair (a < b), segment by segment.
std::vector<ArticulationNode> channelCrossings(const std::vector<std::vector<core::conlang::StrokePoint>> &lines);
// The nodes in the order the articulation's strategy visits them.
std::vector<ArticulationNode> routeNodes(
    const std::vector<ArticulationNode> &nodes, const core::conlang::Articulation &articulation);
// Always on to the nearest unvisited node (the first in node order on a tie).
std::vector<ArticulationNode> nearestRoute(
    const std::vector<ArticulationNode> &nodes, const core::conlang::StrokePoint &start);

} // namespace iw::app::writingsystem
