/*
 * Checks how an articulation, a set of channel lines with marks, becomes one glyph stroke. The
 * tests follow the data in stages: marks reshape a channel's line, lines of different channels are
 * intersected into nodes, a strategy orders the nodes, and the ordered nodes with optional anchors
 * become the stroke's points. The last test runs the stages through one call. A slow crossing
 * search written here is the reference for the indexed one, so both must agree on the nodes and
 * their order.
 */
#include "app/writingsystem/articulationderivation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;

namespace {

// Pressure 1.0 and no corner are part of what the tests expect: the node points of a derived
// stroke are compared with points built here.
StrokePoint articulationPoint(double x, double y)
{
    return { x, y, 1.0, false };
}

ArticulationChannel articulationChannel(std::vector<StrokePoint> path, std::vector<ArticulationMark> marks = {})
{
    ArticulationChannel channel;
    channel.path = std::move(path);
    channel.marks = std::move(marks);
    return channel;
}

// Every segment pair tested, the plain way; the derivation must find the same nodes in the same order.
std::vector<ArticulationNode> articulationPlainCrossings(const std::vector<std::vector<StrokePoint>> &lines)
{
    std::vector<ArticulationNode> nodes;
    // The loops fix the node order: by pair of lines with a below b, then by segment of a, then by
    // segment of b. Starting b at a + 1 keeps a line from being tested against itself.
    for (std::size_t a = 0; a < lines.size(); ++a) {
        for (std::size_t b = a + 1; b < lines.size(); ++b) {
            if (lines[a].size() < 2 || lines[b].size() < 2)
                continue;
            for (std::size_t i = 1; i < lines[a].size(); ++i) {
                for (std::size_t j = 1; j < lines[b].size(); ++j) {
                    const StrokePoint p = lines[a][i - 1];
                    const StrokePoint q = lines[b][j - 1];
                    const double d1x = lines[a][i].x - p.x, d1y = lines[a][i].y - p.y;
                    const double d2x = lines[b][j].x - q.x, d2y = lines[b][j].y - q.y;
                    const double det = d1x * d2y - d1y * d2x;
                    // A near-zero determinant means parallel segments or one without length.
                    // Skipping it avoids the division below, and overlapping segments on one
                    // straight line therefore give no node.
                    if (std::abs(det) < 1e-12)
                        continue;
                    // Solves p + s * d1 = q + u * d2 for the fractions along both segments. For
                    // (0, 0) to (1, 1) against (0, 0.25) to (1, 0.25), det is -1 and both s and u
                    // are 0.25.
                    const double s = (d2y * (q.x - p.x) - d2x * (q.y - p.y)) / det;
                    const double u = (d1y * (q.x - p.x) - d1x * (q.y - p.y)) / det;
                    // Both ends belong to a segment, so a hit on a shared vertex counts twice. The
                    // last value stored is the position along line a in segments, not length: s =
                    // 0.25 on the first of three segments gives 0.25 / 3.
                    if (s >= 0 && s <= 1 && u >= 0 && u <= 1)
                        nodes.push_back({ p.x + s * d1x, p.y + s * d1y, static_cast<std::uint32_t>(a),
                            static_cast<std::uint32_t>(b), (i - 1 + s) / static_cast<double>(lines[a].size() - 1) });
                }
            }
        }
    }
    return nodes;
}

} // namespace

TEST(ArticulationDerivation, MarksDecorateTheirStretch)
{
    const std::vector<StrokePoint> path { articulationPoint(0, 0.5), articulationPoint(0.25, 0.5),
        articulationPoint(0.5, 0.5), articulationPoint(0.75, 0.5), articulationPoint(1, 0.5) };
    using Kind = ArticulationMarkKind;
    const double amount = 0.1;
    // This is sin(225 degrees) * 0.1, about -0.0707, so the rippled point lands near y = 0.4293.
    const double wave = std::sin(2.5 * std::numbers::pi / 2.0) * amount; // point 2 of a ripple
    // Point k sits at k / 4 along the channel and a mark acts on the points within its range.
    // Jagged goes by the index in the path: even points gain the amount, odd ones lose it. Where
    // ranges overlap, the earlier mark takes the point: a break up to 0.3 removes points 0 and 1,
    // and jagged only gets points 2 to 4.
    const struct
    {
        const char *name;
        std::vector<ArticulationMark> marks;
        std::vector<std::pair<double, double>> expected;
    } rows[] = {
        { "no marks", {}, { { 0, 0.5 }, { 0.25, 0.5 }, { 0.5, 0.5 }, { 0.75, 0.5 }, { 1, 0.5 } } },
        { "jagged, reversed range", { { Kind::jagged, 0.8, 0.2, amount } },
            { { 0, 0.5 }, { 0.25, 0.4 }, { 0.5, 0.6 }, { 0.75, 0.4 }, { 1, 0.5 } } },
        { "ripple on one point", { { Kind::ripple, 0.5, 0.5, amount } },
            { { 0, 0.5 }, { 0.25, 0.5 }, { 0.5, 0.5 + wave }, { 0.75, 0.5 }, { 1, 0.5 } } },
        { "split doubles", { { Kind::split, 0.5, 0.5, amount } },
            { { 0, 0.5 }, { 0.25, 0.5 }, { 0.5, 0.6 }, { 0.5, 0.4 }, { 0.75, 0.5 }, { 1, 0.5 } } },
        { "break leaves a gap", { { Kind::breakMark, 0.25, 0.5, amount } }, { { 0, 0.5 }, { 0.75, 0.5 }, { 1, 0.5 } } },
        { "first mark wins", { { Kind::breakMark, 0.0, 0.3, 0 }, { Kind::jagged, 0.0, 1.0, amount } },
            { { 0.5, 0.6 }, { 0.75, 0.4 }, { 1, 0.6 } } },
        { "whole break", { { Kind::breakMark, 0.0, 1.0, 0 } }, {} },
    };
    for (const auto &row : rows) {
        const auto line = markedChannelLine(articulationChannel(path, row.marks));
        ASSERT_EQ(line.size(), row.expected.size()) << row.name;
        for (std::size_t k = 0; k < line.size(); ++k) {
            EXPECT_NEAR(line[k].x, row.expected[k].first, 1e-12) << row.name << " " << k;
            EXPECT_NEAR(line[k].y, row.expected[k].second, 1e-12) << row.name << " " << k;
        }
    }

    const auto ring = markedChannelLine(articulationChannel(path, { { Kind::circle, 0.5, 0.5, 0.05 } }));
    // Seventeen ring points replace the circled one and the other four stay. Two points come
    // before the ring, so it fills indices 2 to 18.
    ASSERT_EQ(ring.size(), 4u + 17u);
    EXPECT_NEAR(ring[2].x, 0.55, 1e-12);
    EXPECT_NEAR(ring[18].x, 0.55, 1e-12) << "the ring closes";

    ArticulationChannel closed = articulationChannel(path);
    closed.closed = true;
    const auto loop = markedChannelLine(closed);
    EXPECT_EQ(loop.back(), loop.front());
    EXPECT_EQ(loop.size(), 6u);
    // With the whole path broken away there is no first point left to repeat, so closing must not
    // add one.
    closed.marks = { { Kind::breakMark, 0, 1, 0 } };
    EXPECT_TRUE(markedChannelLine(closed).empty());
}

TEST(ArticulationDerivation, CrossingsOfChannelPairsOnly)
{
    // A zig-zag crossing itself never makes a node; two channels crossing do.
    const std::vector<StrokePoint> self { articulationPoint(0, 0), articulationPoint(1, 1), articulationPoint(1, 0),
        articulationPoint(0, 1) };
    const std::vector<StrokePoint> bar { articulationPoint(0, 0.25), articulationPoint(1, 0.25) };
    const auto nodes = channelCrossings({ self, bar, {} });
    // The bar meets the legs at x = 0.25, 1 and 0.75, listed by leg and not by x. The empty third
    // line adds nothing.
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0], (ArticulationNode { 0.25, 0.25, 0, 1, 0.25 / 3.0 }));
    EXPECT_EQ(nodes[1].x, 1.0 - 0.0) << "the vertical leg at x = 1";
    EXPECT_NEAR(nodes[2].x, 0.75, 1e-12);
    EXPECT_TRUE(channelCrossings({ self }).empty());
    EXPECT_TRUE(channelCrossings({ bar, { articulationPoint(0, 0.5), articulationPoint(1, 0.5) } }).empty());

    // A crossing exactly on a shared vertex is found by both segments.
    const std::vector<StrokePoint> bent { articulationPoint(0, 0), articulationPoint(0.5, 0.5),
        articulationPoint(1, 0) };
    const std::vector<StrokePoint> stem { articulationPoint(0.5, 0), articulationPoint(0.5, 1) };
    EXPECT_EQ(channelCrossings({ bent, stem }).size(), 2u);

    // The indexed search finds what testing every pair finds, in the same order.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::vector<StrokePoint>> lines(4);
    for (auto &line : lines) {
        for (int k = 0; k < 60; ++k)
            line.push_back(articulationPoint(unit(random), unit(random)));
    }
    lines[2].push_back(lines[1][5]); // shared vertices
    lines[3].push_back(lines[0][0]);
    const auto indexed = channelCrossings(lines);
    // Guards the comparison below, which would also pass if both searches found nothing.
    EXPECT_GT(indexed.size(), 100u);
    EXPECT_EQ(indexed, articulationPlainCrossings(lines));
}

TEST(ArticulationDerivation, RoutesByStrategy)
{
    const std::vector<ArticulationNode> nodes { { 0.9, 0.5, 0, 1, 0.7 }, { 0.1, 0.5, 0, 2, 0.2 },
        { 0.5, 0.1, 1, 2, 0.2 }, { 0.5, 0.9, 0, 1, 0.1 } };
    Articulation articulation;
    articulation.strategy = ArticulationStrategy::time;
    auto route = routeNodes(nodes, articulation);
    EXPECT_EQ(route, (std::vector<ArticulationNode> { nodes[3], nodes[1], nodes[2], nodes[0] }))
        << "stable on equal times";

    // The centroid is (0.5, 0.5) and the angles run from -90 up to 180 degrees. Moving a node
    // slightly could turn 180 into almost -180 and bring nodes[1] to the front.
    articulation.strategy = ArticulationStrategy::convex;
    route = routeNodes(nodes, articulation);
    EXPECT_EQ(route, (std::vector<ArticulationNode> { nodes[2], nodes[0], nodes[3], nodes[1] }))
        << "by angle about the centroid: up, right, down, then left (an angle of exactly 180 degrees)";

    articulation.strategy = ArticulationStrategy::nearest;
    route = routeNodes(nodes, articulation);
    EXPECT_EQ(route.front(), nodes[0]);
    articulation.anchored = true;
    articulation.startAnchor = articulationPoint(0.0, 0.0);
    // Each step goes to the closest node left: from (0.5, 0.1) that is (0.9, 0.5) at about 0.57,
    // not (0.5, 0.9) at 0.8.
    route = routeNodes(nodes, articulation);
    // (0.1, 0.5) and (0.5, 0.1) are equally near the anchor: the one found first goes first.
    EXPECT_EQ(route, (std::vector<ArticulationNode> { nodes[1], nodes[2], nodes[0], nodes[3] }));
    EXPECT_TRUE(routeNodes({}, articulation).empty());
    EXPECT_EQ(nearestRoute(nodes, articulationPoint(1, 1)).front(), nodes[0]);
}

TEST(ArticulationDerivation, DerivedStrokeRunsThroughTheRoute)
{
    // No strategy is set, so the anchored order expected further down also depends on the default
    // one.
    Articulation articulation;
    articulation.channels = { articulationChannel({ articulationPoint(0, 0.5), articulationPoint(1, 0.5) }),
        articulationChannel({ articulationPoint(0.5, 0), articulationPoint(0.5, 1) }),
        articulationChannel({ articulationPoint(0, 0.9), articulationPoint(1, 0.9) }) };
    ArticulationDerivation derivation = deriveArticulation(articulation);
    EXPECT_EQ(derivation.channelLines.size(), 3u);
    ASSERT_EQ(derivation.nodes.size(), 2u);
    EXPECT_EQ(derivation.glyph.points,
        (std::vector<StrokePoint> { articulationPoint(0.5, 0.5), articulationPoint(0.5, 0.9) }));
    EXPECT_EQ(derivation.glyph.smoothing, StrokeSmoothing::catmull);
    EXPECT_FALSE(derivation.glyph.closed);

    articulation.anchored = true;
    articulation.startAnchor = { 0, 1, 0.4, true };
    articulation.endAnchor = { 1, 1, 0.6, false };
    derivation = deriveArticulation(articulation);
    ASSERT_EQ(derivation.glyph.points.size(), 4u);
    EXPECT_EQ(derivation.glyph.points.front(), articulation.startAnchor) << "anchors as stored";
    EXPECT_EQ(derivation.glyph.points[1], articulationPoint(0.5, 0.9)) << "nearest to the start anchor first";

    // Channel 1 now ends at y = 0.4, short of channel 0 at 0.5. Nothing crosses, and the two
    // anchors alone still make a stroke.
    articulation.channels.pop_back();
    articulation.channels[1].path = { articulationPoint(0.2, 0), articulationPoint(0.2, 0.4) };
    derivation = deriveArticulation(articulation);
    EXPECT_TRUE(derivation.nodes.empty());
    EXPECT_EQ(derivation.glyph.points, (std::vector<StrokePoint> { articulation.startAnchor, articulation.endAnchor }));
}
