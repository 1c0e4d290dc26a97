/*
 * Tests the searches over a relationship graph: hop distances, neighbourhoods and shortest paths.
 * Small tables worked out by hand come first, then a comparison with networkx on seeded random
 * graphs, which also covers the rows of layeredLayout. For that comparison the same edges go into
 * a RelationshipGraph and, as JSON, to a Python script in a process of its own, whose answers
 * return as JSON. Nodes carry the same integers on both sides, and queryId turns them into ids
 * that sort in the same order. Without Python or networkx the comparison is skipped, while the
 * tables still run.
 */
#include "app/entity/relationshipqueries.h"

#include "app/entity/relationshiplayout.h"
#include "app/persistence/ziptools.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace iw::app::entity;
using iw::core::foundation::ContentId;

namespace {

// The zero padding makes id order equal to number order, so a list of ids can be compared with the
// sorted node numbers from Python.
ContentId queryId(int n)
{
    return ContentId::fromString(QStringLiteral("20000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

RelationshipGraph queryGraph(int nodes, const std::vector<std::pair<int, int>> &edges)
{
    RelationshipGraph graph;
    for (int i = 0; i < nodes; ++i)
        graph.nodes.push_back({ queryId(i), QString::number(i), {}, {} });
    for (const auto &[from, to] : edges)
        graph.edges.push_back({ queryId(from), queryId(to), QStringLiteral("r") });
    return graph;
}

std::vector<ContentId> queryIds(std::initializer_list<int> ns)
{
    std::vector<ContentId> ids;
    for (int n : ns)
        ids.push_back(queryId(n));
    return ids;
}

// Keeps the graph's own order instead of sorting, so a search that returned its nodes in the order
// of discovery would fail the comparisons.
std::vector<ContentId> queryNodeIds(const RelationshipGraph &graph)
{
    std::vector<ContentId> ids;
    for (const RelationshipNode &node : graph.nodes)
        ids.push_back(node.id);
    return ids;
}

} // namespace

TEST(RelationshipQueries, NeighbourhoodsFollowTheDirection)
{
    constexpr int X = 0, Y = 1, Z = 2, W = 3;
    const auto out = RelationshipDirection::outgoing;
    const auto in = RelationshipDirection::incoming;
    const auto both = RelationshipDirection::both;
    struct QueryNeighbourCase
    {
        const char *name;
        RelationshipGraph graph;
        int centre;
        int depth;
        RelationshipDirection direction;
        std::vector<ContentId> nodes;
        size_t edgeCount;
    };
    const RelationshipGraph star = queryGraph(4, { { X, Y }, { Z, X }, { W, Z } });
    // A negative depth means no limit, whether -1 or -7. At depth 1 both ways from X, Y and Z are
    // kept but W is two hops off, so W->Z falls away and two edges remain. In the triangle the
    // edge Y->Z is not needed to reach anything, yet counts because both its ends are kept. A
    // centre that is no node gives an empty graph, not a graph of the centre alone.
    const std::vector<QueryNeighbourCase> cases {
        { "outgoing depth 1", star, X, 1, out, queryIds({ X, Y }), 1 },
        { "incoming depth 1 keeps Z->X", star, X, 1, in, queryIds({ X, Z }), 1 },
        { "both depth 1", star, X, 1, both, queryIds({ X, Y, Z }), 2 },
        { "incoming unlimited", star, X, -1, in, queryIds({ X, Z, W }), 2 },
        { "both unlimited", star, X, -7, both, queryIds({ X, Y, Z, W }), 3 },
        { "outgoing unlimited from a sink", star, Y, -1, out, queryIds({ Y }), 0 },
        { "triangle joins kept entities", queryGraph(3, { { X, Y }, { Y, Z }, { X, Z } }), X, 1, out,
            queryIds({ X, Y, Z }), 3 },
        { "depth 0 keeps the self-loop", queryGraph(2, { { X, X }, { X, Y } }), X, 0, both, queryIds({ X }), 1 },
        { "centre not a node", star, 9, 0, both, {}, 0 },
    };
    for (const QueryNeighbourCase &test : cases) {
        SCOPED_TRACE(test.name);
        const RelationshipGraph result
            = relationshipNeighbourhood(test.graph, queryId(test.centre), test.depth, test.direction);
        EXPECT_EQ(queryNodeIds(result), test.nodes);
        EXPECT_EQ(result.edges.size(), test.edgeCount);
    }
}

TEST(RelationshipQueries, PathsIgnoreDirectionAndPreferEdgeOrder)
{
    constexpr int X = 0, Y = 1, Z = 2, U = 3, V = 4;
    struct QueryPathCase
    {
        const char *name;
        RelationshipGraph graph;
        int start;
        int goal;
        std::vector<ContentId> path;
    };
    // An empty path means there is none, while a path from a node to itself holds that one node.
    // In "first discovered of two" X->U is listed before X->Y, so U is reached and expanded first,
    // although Y->Z stands before U->Z. In "shortest over first found" the way through Y and U
    // takes three steps and the way through V two, the first of them against the arrow V->X.
    const std::vector<QueryPathCase> cases {
        { "against the arrows", queryGraph(3, { { X, Y }, { Z, Y } }), X, Z, queryIds({ X, Y, Z }) },
        { "other component", queryGraph(4, { { X, Y }, { Z, U } }), X, Z, {} },
        { "to itself without edges", queryGraph(1, {}), X, X, queryIds({ X }) },
        { "first discovered of two", queryGraph(5, { { X, U }, { X, Y }, { Y, Z }, { U, Z } }), X, Z,
            queryIds({ X, U, Z }) },
        { "shortest over first found", queryGraph(5, { { X, Y }, { Y, U }, { U, Z }, { V, X }, { V, Z } }), X, Z,
            queryIds({ X, V, Z }) },
        { "goal not a node", queryGraph(2, { { X, Y } }), X, 7, {} },
    };
    for (const QueryPathCase &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(findRelationshipPath(test.graph, queryId(test.start), queryId(test.goal)), test.path);
    }
}

namespace {

// A seeded random graph with self-loops and repeated edges; acyclic graphs
// only point from a lower to a higher position of a shuffled order.
std::vector<std::pair<int, int>> queryRandomEdges(std::mt19937_64 &random, int nodes, int edges, bool acyclic)
{
    // Maps a position to a node. Comparing positions rather than node numbers keeps the acyclic
    // graph from simply running from low to high numbers.
    std::vector<int> order(static_cast<size_t>(nodes));
    for (int i = 0; i < nodes; ++i)
        order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::uniform_int_distribution<int> pick(0, nodes - 1);
    std::vector<std::pair<int, int>> result;
    // An acyclic graph needs at least two nodes: with one, each draw is a self-loop that is thrown
    // away, and the loop would never end.
    while (static_cast<int>(result.size()) < edges) {
        int from = pick(random), to = pick(random);
        if (acyclic) {
            if (from == to)
                continue;
            // Each edge then leads to a higher position, which rules out a cycle: positions 5 and
            // 2 become an edge from order[2] to order[5].
            if (from > to)
                std::swap(from, to);
            result.emplace_back(order[static_cast<size_t>(from)], order[static_cast<size_t>(to)]);
            continue;
        }
        result.emplace_back(from, to);
        // The self-loop is added without looking at the limit, so the result can end one above the
        // request: asking for 600 gives 601, since the 600th edge brings a loop with it.
        if (result.size() % 50 == 0)
            result.emplace_back(from, from);
        // The same pair once more makes a parallel edge; here the limit is respected.
        if (result.size() % 40 == 0 && static_cast<int>(result.size()) < edges)
            result.emplace_back(from, to);
    }
    return result;
}

// Runs the Python script on a graph handed over as JSON; nullopt when
// python3 or networkx is missing.
std::optional<QJsonObject> queryNetworkx(const QString &script, const QJsonObject &input, QString *skip)
{
    // There are three outcomes. With Python or networkx missing, *skip gets the reason and nullopt
    // is returned, so skip must point to a string. A failure after that comes back as an object
    // with an "error" entry, and otherwise the object is the script's answer.
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python)) {
        *skip = QStringLiteral("/usr/bin/python3 is not installed");
        return std::nullopt;
    }
    // Importing the module on its own first tells a missing networkx, which skips the test, from a
    // failing script, which must fail it.
    const auto probe = iw::test::runTool(python, { QStringLiteral("-c"), QStringLiteral("import networkx") });
    if (probe.exitCode != 0) {
        *skip = QStringLiteral("python3-networkx is not installed");
        return std::nullopt;
    }
    QTemporaryDir dir;
    const QString inputPath = dir.filePath(QStringLiteral("graph.json"));
    const QString scriptPath = dir.filePath(QStringLiteral("check.py"));
    QFile in(inputPath);
    if (!in.open(QIODevice::WriteOnly) || in.write(QJsonDocument(input).toJson()) < 0)
        return QJsonObject { { QStringLiteral("error"), QStringLiteral("cannot write input") } };
    // Closing writes out what QFile still buffers; the other process could otherwise read a
    // cut-off file.
    in.close();
    QFile code(scriptPath);
    if (!code.open(QIODevice::WriteOnly) || code.write(script.toUtf8()) < 0)
        return QJsonObject { { QStringLiteral("error"), QStringLiteral("cannot write script") } };
    code.close();
    const auto run = iw::test::runTool(python, { scriptPath, inputPath });
    if (run.exitCode != 0)
        return QJsonObject { { QStringLiteral("error"), QString::fromUtf8(run.err) } };
    // Output that is no JSON object gives an empty object rather than an error; the caller then
    // stops at the count of paths.
    return QJsonDocument::fromJson(run.out).object();
}

// JSON keys are text, so node numbers are written as strings, and the answers are filed under keys
// such as "17/both" and "17/both/-1". A negative radius becomes None, which is no limit in
// networkx, and a pair without a path is reported as -1. A node's level is one more than the
// highest level among its predecessors, or 0 without any, which is the longest path from a root.
const char *const queryNetworkxScript = R"PY(
import json, sys
import networkx as nx
data = json.load(open(sys.argv[1]))
g = nx.MultiDiGraph()
g.add_nodes_from(range(data["nodes"]))
g.add_edges_from((a, b) for a, b in data["edges"])
views = {"both": g.to_undirected(as_view=True), "outgoing": g, "incoming": g.reverse(copy=False)}
out = {"hops": {}, "ego": {}, "paths": [], "levels": {}}
for c in data["centres"]:
    for name, view in views.items():
        lengths = nx.single_source_shortest_path_length(view, c)
        out["hops"]["%d/%s" % (c, name)] = {str(k): v for k, v in lengths.items()}
        for r in data["radii"]:
            ego = nx.ego_graph(view, c, radius=None if r < 0 else r)
            out["ego"]["%d/%s/%d" % (c, name, r)] = sorted(ego.nodes())
for s, t in data["pairs"]:
    try:
        out["paths"].append(nx.shortest_path_length(views["both"], s, t))
    except nx.NetworkXNoPath:
        out["paths"].append(-1)
if data.get("dag"):
    dag = nx.DiGraph()
    dag.add_nodes_from(range(data["nodes"]))
    dag.add_edges_from((a, b) for a, b in data["dag"])
    level = {}
    for v in nx.topological_sort(dag):
        level[v] = max((level[u] + 1 for u in dag.predecessors(v)), default=0)
    out["levels"] = {str(k): v for k, v in level.items()}
print(json.dumps(out))
)PY";

QJsonArray queryJsonEdges(const std::vector<std::pair<int, int>> &edges)
{
    QJsonArray array;
    for (const auto &[a, b] : edges)
        array.append(QJsonArray { a, b });
    return array;
}

} // namespace

TEST(RelationshipQueries, AgreeWithNetworkxOnRandomGraphs)
{
    constexpr int nodeCount = 200;
    // The JSON input below spells out the same radii. One added only here would find no key in the
    // answer and be compared with an empty list.
    const std::vector<int> radii { 0, 1, 2, 3, -1 };
    for (std::uint64_t seed : { 7u, 1234u }) {
        SCOPED_TRACE(seed);
        // One generator feeds both graphs, the centres and the pairs in turn, so an extra draw
        // anywhere changes everything drawn after it.
        std::mt19937_64 random(seed);
        // Sparse enough to leave some entities unreachable and some pairs apart.
        const auto edges = queryRandomEdges(random, nodeCount, seed == 7u ? 600 : 180, false);
        const auto dagEdges = queryRandomEdges(random, nodeCount, 600, true);
        const RelationshipGraph graph = queryGraph(nodeCount, edges);
        std::uniform_int_distribution<int> pick(0, nodeCount - 1);
        QJsonArray centres, pairs;
        // Holds the same pairs as the JSON array, in the same order, because the answers are
        // matched to them by index.
        std::vector<std::pair<int, int>> pairList;
        for (int i = 0; i < 8; ++i)
            centres.append(pick(random));
        for (int i = 0; i < 40; ++i) {
            pairList.emplace_back(pick(random), pick(random));
            pairs.append(QJsonArray { pairList.back().first, pairList.back().second });
        }
        const QJsonObject input { { QStringLiteral("nodes"), nodeCount },
            { QStringLiteral("edges"), queryJsonEdges(edges) }, { QStringLiteral("dag"), queryJsonEdges(dagEdges) },
            { QStringLiteral("centres"), centres }, { QStringLiteral("pairs"), pairs },
            { QStringLiteral("radii"), QJsonArray { 0, 1, 2, 3, -1 } } };
        QString skip;
        const auto reference = queryNetworkx(QString::fromUtf8(queryNetworkxScript), input, &skip);
        // Skipping leaves the whole test, so the second seed is not tried either.
        if (!reference)
            GTEST_SKIP() << skip.toStdString();
        ASSERT_FALSE(reference->contains(QStringLiteral("error")))
            << reference->value(QStringLiteral("error")).toString().toStdString();

        // These names have to match the keys of the script's views, as they become part of the
        // lookup key.
        const std::vector<std::pair<const char *, RelationshipDirection>> directions {
            { "both", RelationshipDirection::both },
            { "outgoing", RelationshipDirection::outgoing },
            { "incoming", RelationshipDirection::incoming },
        };
        const QJsonObject hops = reference->value(QStringLiteral("hops")).toObject();
        const QJsonObject egos = reference->value(QStringLiteral("ego")).toObject();
        for (const QJsonValue &centreValue : centres) {
            const int centre = centreValue.toInt();
            for (const auto &[name, direction] : directions) {
                const QString key = QStringLiteral("%1/%2").arg(centre).arg(QLatin1String(name));
                SCOPED_TRACE(key.toStdString());
                // Holds only the nodes that networkx reached, so the equality also demands that
                // hopDistances leaves out unreachable ones.
                RelationshipHops expected;
                const QJsonObject lengths = hops.value(key).toObject();
                for (auto it = lengths.begin(); it != lengths.end(); ++it)
                    expected[queryId(it.key().toInt())] = it.value().toInt();
                EXPECT_EQ(hopDistances(graph, queryId(centre), direction), expected);
                for (int radius : radii) {
                    std::vector<ContentId> egoIds;
                    for (const QJsonValue &node : egos.value(key + u'/' + QString::number(radius)).toArray())
                        egoIds.push_back(queryId(node.toInt()));
                    EXPECT_EQ(
                        queryNodeIds(relationshipNeighbourhood(graph, queryId(centre), radius, direction)), egoIds)
                        << "radius " << radius;
                }
            }
        }

        const QJsonArray lengths = reference->value(QStringLiteral("paths")).toArray();
        ASSERT_EQ(lengths.size(), static_cast<qsizetype>(pairList.size()));
        // Holds each edge both ways round, since a path may run against the arrows.
        std::set<std::pair<ContentId, ContentId>> joined;
        for (const RelationshipEdge &edge : graph.edges) {
            joined.emplace(edge.from, edge.to);
            joined.emplace(edge.to, edge.from);
        }
        int found = 0;
        for (size_t i = 0; i < pairList.size(); ++i) {
            const auto [s, t] = pairList[i];
            const RelationshipPath path = findRelationshipPath(graph, queryId(s), queryId(t));
            const int length = lengths.at(static_cast<qsizetype>(i)).toInt();
            if (length < 0) {
                EXPECT_TRUE(path.empty()) << s << " to " << t;
                continue;
            }
            ++found;
            // A path lists nodes, one more than its steps. Stopping here on a mismatch also keeps
            // front() and back() from being called on an empty path.
            ASSERT_EQ(static_cast<int>(path.size()), length + 1) << s << " to " << t;
            EXPECT_EQ(path.front(), queryId(s));
            EXPECT_EQ(path.back(), queryId(t));
            // Several shortest paths may exist and networkx may prefer another, so only the length
            // is compared with its answer, and each step merely has to follow some edge.
            for (size_t step = 1; step < path.size(); ++step)
                EXPECT_TRUE(joined.contains({ path[step - 1], path[step] })) << s << " to " << t << " step " << step;
        }
        // Without this the loop would also pass if every pair happened to lie in separate
        // components.
        EXPECT_GT(found, 0);

        // Only y is compared, as networkx gives levels but no places within a row. Level 3, for
        // instance, must lie at 288.
        const RelationshipPositions layered = layeredLayout(queryGraph(nodeCount, dagEdges));
        const QJsonObject levels = reference->value(QStringLiteral("levels")).toObject();
        ASSERT_EQ(levels.size(), nodeCount);
        for (auto it = levels.begin(); it != levels.end(); ++it)
            EXPECT_EQ(layered.at(queryId(it.key().toInt())).y(), it.value().toInt() * 96.0)
                << "node " << it.key().toStdString();
    }
}
