/*
 * Pins down the geometry of the force-directed, layered and radial layouts. Small integers stand
 * for nodes and are turned into ids, and the positions come back keyed by id, so a node listed
 * twice has one position. Where the result can be worked out by hand the tests compare
 * coordinates; for the seeded random graphs they check only that each distinct id has a finite
 * position inside the area.
 */
#include "app/entity/relationshiplayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace iw::app::entity;
using iw::core::foundation::ContentId;

namespace {

ContentId layoutId(int n)
{
    return ContentId::fromString(QStringLiteral("30000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Names, categories and labels stay blank. Nodes and edges are taken over as given, repeats and
// self-loops included, which some cases rely on.
RelationshipGraph layoutGraph(const std::vector<int> &nodes, const std::vector<std::pair<int, int>> &edges)
{
    RelationshipGraph graph;
    for (int n : nodes)
        graph.nodes.push_back({ layoutId(n), {}, {}, {} });
    for (const auto &[from, to] : edges)
        graph.edges.push_back({ layoutId(from), layoutId(to), {} });
    return graph;
}

std::vector<int> layoutRange(int count)
{
    std::vector<int> nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back(i);
    return nodes;
}

// Needs at least one node, since the upper bound nodes - 1 must not fall below 0. Both ends are
// drawn independently, so self-loops and repeated edges can occur. The mapping of
// uniform_int_distribution is left to the standard library, so a seed need not give the same graph
// everywhere.
RelationshipGraph layoutRandomGraph(int nodes, int edges, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> pick(0, nodes - 1);
    std::vector<std::pair<int, int>> list;
    for (int i = 0; i < edges; ++i)
        list.emplace_back(pick(random), pick(random));
    return layoutGraph(layoutRange(nodes), list);
}

} // namespace

TEST(RelationshipLayout, EmptyGraphsHaveNoPositions)
{
    const RelationshipGraph empty;
    EXPECT_TRUE(forceDirectedLayout(empty, {}).empty());
    EXPECT_TRUE(layeredLayout(empty).empty());
    EXPECT_TRUE(radialLayout(empty.nodes, layoutId(0), {}, {}).empty());
}

TEST(RelationshipLayout, ForceLayoutSeedsOnTheGoldenSpiral)
{
    // A lone node is expected in the exact middle, (1200 / 2, 900 / 2), not at the spiral's first
    // point, which for n = 1 would lie 378 * sqrt(0.5), about 267, further right.
    const RelationshipPositions one = forceDirectedLayout(layoutGraph({ 0 }, {}), { 300, 1200.0, 900.0 });
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.at(layoutId(0)), QPointF(600.0, 450.0));

    // Iterations 0 return the seed: radius 0.42 * 900 = 378 scaled by
    // sqrt((i + 0.5) / n), turning by the golden angle.
    const int n = 7;
    // The two edges must make no difference, as links can only pull once an iteration runs.
    const RelationshipPositions seed
        = forceDirectedLayout(layoutGraph(layoutRange(n), { { 0, 1 }, { 2, 3 } }), { 0, 1200.0, 900.0 });
    ASSERT_EQ(seed.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double r = 378.0 * std::sqrt((i + 0.5) / n);
        const double angle = i * 2.399963229728653;
        EXPECT_NEAR(seed.at(layoutId(i)).x(), 600.0 + r * std::cos(angle), 1e-9) << i;
        EXPECT_NEAR(seed.at(layoutId(i)).y(), 450.0 + r * std::sin(angle), 1e-9) << i;
    }
    const RelationshipPositions two = forceDirectedLayout(layoutGraph({ 0, 1 }, {}), { 0, 1200.0, 900.0 });
    // For i = 0 and n = 2 the factor is sqrt(0.5 / 2) = 0.5, so the radius is 189; the angle is 0,
    // which leaves y at the middle.
    EXPECT_NEAR(two.at(layoutId(0)).x(), 600.0 + 189.0, 1e-9);
    EXPECT_NEAR(two.at(layoutId(0)).y(), 450.0, 1e-9);
    const QPointF second = two.at(layoutId(1)) - QPointF(600.0, 450.0);
    EXPECT_NEAR(std::hypot(second.x(), second.y()), 378.0 * std::sqrt(0.75), 1e-9);
    // The angle can be compared directly because it is below pi; atan2 would return the next turn,
    // about 4.8, as a negative angle.
    EXPECT_NEAR(std::atan2(second.y(), second.x()), 2.399963229728653, 1e-12);
}

TEST(RelationshipLayout, ForceLayoutStaysInsideTheArea)
{
    struct LayoutAreaCase
    {
        const char *name;
        RelationshipGraph graph;
        ForceLayoutParams params;
    };
    // Three entries but two distinct ids, with a self-loop and a repeated edge, so exactly two
    // positions are due.
    RelationshipGraph repeated = layoutGraph({ 0, 0, 1 }, { { 0, 1 }, { 0, 0 }, { 0, 1 } });
    const std::vector<LayoutAreaCase> cases {
        { "one iteration", layoutRandomGraph(60, 120, 3), { 1, 1200.0, 900.0 } },
        { "narrow area", layoutRandomGraph(60, 120, 4), { 50, 40.0, 900.0 } },
        { "over 300 nodes", layoutRandomGraph(400, 800, 5), { 300, 1200.0, 900.0 } },
        { "cut-off repulsion", layoutRandomGraph(forceLayoutExactNodeLimit + 500, 5000, 6), { 300, 1200.0, 900.0 } },
        { "repeated ids", repeated, { 20, 300.0, 200.0 } },
    };
    for (const LayoutAreaCase &test : cases) {
        SCOPED_TRACE(test.name);
        const RelationshipPositions positions = forceDirectedLayout(test.graph, test.params);
        std::set<ContentId> ids;
        for (const RelationshipNode &node : test.graph.nodes)
            ids.insert(node.id);
        ASSERT_EQ(positions.size(), ids.size());
        for (const auto &[id, at] : positions) {
            EXPECT_TRUE(std::isfinite(at.x()) && std::isfinite(at.y()));
            // The limits are inclusive: a node may lie on the border itself.
            EXPECT_GE(at.x(), 0.0);
            EXPECT_LE(at.x(), test.params.width);
            EXPECT_GE(at.y(), 0.0);
            EXPECT_LE(at.y(), test.params.height);
        }
    }
}

TEST(RelationshipLayout, ForceLayoutSettlesTwoLinkedNodesAtTheIdealLength)
{
    // Attraction d^2 / k balances repulsion k^2 / d at d = k = sqrt(area / n).
    const RelationshipPositions positions
        = forceDirectedLayout(layoutGraph({ 0, 1 }, { { 0, 1 } }), { 300, 100.0, 100.0 });
    const QPointF apart = positions.at(layoutId(0)) - positions.at(layoutId(1));
    // With a 100 by 100 area and two nodes, k is sqrt(10000 / 2), about 70.7, which fits inside
    // the sides. The seeds lie only about 54 apart, so the iterations have to push them outwards;
    // the tolerance allows for a balance that is merely approached.
    EXPECT_NEAR(std::hypot(apart.x(), apart.y()), std::sqrt(5000.0), 0.5);
}

TEST(RelationshipLayout, ForceLayoutRefusesAnAreaWithoutInside)
{
    // The graph has nodes, so an empty result can only come from the area.
    const RelationshipGraph graph = layoutGraph({ 0, 1, 2 }, { { 0, 1 } });
    EXPECT_TRUE(forceDirectedLayout(graph, { 10, 0.0, 900.0 }).empty());
    EXPECT_TRUE(forceDirectedLayout(graph, { 10, 1200.0, -5.0 }).empty());
    // NaN compares false with everything, so a plain "width <= 0" would let it through.
    EXPECT_TRUE(forceDirectedLayout(graph, { 10, std::nan(""), 900.0 }).empty());
}

TEST(RelationshipLayout, LayeredLayoutStacksByLongestPath)
{
    struct LayeredCase
    {
        const char *name;
        RelationshipGraph graph;
        std::vector<std::pair<int, QPointF>> positions;
    };
    // Rows are 96 apart, and neighbours in a row 190 apart, centred on x = 0. With 0->2 beside
    // 0->1->2, node 2 goes to 192 by the longer way. Without a root both nodes of a cycle share
    // the first row. Under a root, node 1 drops one row, while 2 and 3, reached only through the
    // cycle, stay at the top. A repeated root id takes two places, -95 and 95, and keeps the
    // first.
    const std::vector<LayeredCase> cases {
        { "chain", layoutGraph({ 0, 1, 2 }, { { 0, 1 }, { 1, 2 } }),
            { { 0, { 0, 0 } }, { 1, { 0, 96 } }, { 2, { 0, 192 } } } },
        { "two roots", layoutGraph({ 0, 1 }, {}), { { 0, { -95, 0 } }, { 1, { 95, 0 } } } },
        { "cycle without root", layoutGraph({ 0, 1 }, { { 0, 1 }, { 1, 0 } }),
            { { 0, { -95, 0 } }, { 1, { 95, 0 } } } },
        { "longest path wins", layoutGraph({ 0, 1, 2 }, { { 0, 2 }, { 0, 1 }, { 1, 2 } }),
            { { 0, { 0, 0 } }, { 1, { 0, 96 } }, { 2, { 0, 192 } } } },
        { "cycle under a root", layoutGraph({ 0, 1, 2, 3 }, { { 0, 1 }, { 1, 2 }, { 2, 1 }, { 2, 3 } }),
            { { 0, { -190, 0 } }, { 2, { 0, 0 } }, { 3, { 190, 0 } }, { 1, { 0, 96 } } } },
        { "repeated root id", layoutGraph({ 0, 0, 1 }, { { 0, 1 } }), { { 0, { -95, 0 } }, { 1, { 0, 96 } } } },
    };
    for (const LayeredCase &test : cases) {
        SCOPED_TRACE(test.name);
        const RelationshipPositions positions = layeredLayout(test.graph);
        for (const auto &[n, at] : test.positions)
            EXPECT_EQ(positions.at(layoutId(n)), at) << n;
    }
}

TEST(RelationshipLayout, RadialLayoutPutsRingsAroundTheCentre)
{
    const std::vector<RelationshipNode> nodes = layoutGraph({ 0, 1, 2, 3, 4, 5 }, {}).nodes;
    // Node 5 has no distance and so must get no position.
    const RelationshipHops hops { { layoutId(0), 0 }, { layoutId(1), 1 }, { layoutId(2), 1 }, { layoutId(3), 1 },
        { layoutId(4), 2 } };
    // The parameters are the centre and the distance between rings: ring 1 starts at 600 + 160 =
    // 760 and ring 2 at 600 + 320 = 920.
    const RelationshipPositions positions = radialLayout(nodes, layoutId(0), hops, { 600.0, 450.0, 160.0 });
    EXPECT_EQ(positions.size(), 5u);
    EXPECT_FALSE(positions.contains(layoutId(5)));
    EXPECT_EQ(positions.at(layoutId(0)), QPointF(600, 450));
    EXPECT_EQ(positions.at(layoutId(1)), QPointF(760, 450));
    for (int i = 0; i < 3; ++i) {
        const double a = i * 2.0 * M_PI / 3.0;
        EXPECT_NEAR(positions.at(layoutId(1 + i)).x(), 600 + 160 * std::cos(a), 1e-9) << i;
        EXPECT_NEAR(positions.at(layoutId(1 + i)).y(), 450 + 160 * std::sin(a), 1e-9) << i;
    }
    EXPECT_EQ(positions.at(layoutId(4)), QPointF(920, 450));

    // A centre without distance 0 still sits in the middle.
    const RelationshipHops shifted { { layoutId(1), 1 }, { layoutId(2), 1 } };
    // Node 1 sits in the middle yet still uses up the first of two places on ring 1, so node 2
    // lands half a turn round, at x = -10.
    const RelationshipPositions moved = radialLayout(nodes, layoutId(1), shifted, { 0.0, 0.0, 10.0 });
    EXPECT_EQ(moved.at(layoutId(1)), QPointF(0, 0));
    EXPECT_NEAR(moved.at(layoutId(2)).x(), -10.0, 1e-12);
}
