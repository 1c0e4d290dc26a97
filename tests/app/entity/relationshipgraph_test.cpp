/*
 * Checks how buildRelationshipGraph turns a host project and a mounted library into nodes and
 * edges, and how the filters cut such a graph down. One fixture fills both projects and also
 * holds, written by hand, the graph they should give. The build test compares the built graph with
 * that one item by item, while the filter test starts from the hand-written graph, so a change in
 * building cannot disturb it. The order of nodes and edges counts in both, and the node order
 * rests on the numbered ids.
 */
#include "app/entity/relationshipgraph.h"

#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"

#include <gtest/gtest.h>

using namespace iw::app::entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;

namespace {

// Pads n with zeros to twelve digits, so ids sort as their numbers do: 4 ends in 000000000004 and
// comes before 5.
ContentId graphFixtureId(int n)
{
    return ContentId::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

CategoryId graphFixtureCategory(int n)
{
    return CategoryId::fromString(QStringLiteral("10000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// A host project of people and one document, and a mounted library holding a
// castle whose field points back into the host. Ids are chosen so their order
// is A, B, C, castle, document.
struct GraphFixture
{
    iw::core::project::Project host;
    iw::app::library::MountedLibraries libraries;
    const ContentId a = graphFixtureId(1);
    const ContentId b = graphFixtureId(2);
    const ContentId c = graphFixtureId(3);
    const ContentId castle = graphFixtureId(4);
    const ContentId document = graphFixtureId(5);
    const CategoryId person = graphFixtureCategory(1);
    const CategoryId place = graphFixtureCategory(2);
    // Neither taxonomy gets this category, so an entity filed in it must still become a node, with
    // an empty category name.
    const CategoryId missing = graphFixtureCategory(3);

    GraphFixture()
    {
        using iw::core::taxonomy::Category;
        using iw::core::taxonomy::Field;
        using iw::core::taxonomy::FieldType;
        Category people(person, QStringLiteral("Person"));
        // Ada's expected edges follow the order in which these fields are set; key order would put
        // home before rival. The label of an edge is the field's second argument, not its key.
        people.setField(Field(QStringLiteral("ally"), QStringLiteral("Ally"), FieldType::reference));
        people.setField(Field(QStringLiteral("notes"), QStringLiteral("Notes"), FieldType::text));
        people.setField(Field(QStringLiteral("rival"), QStringLiteral("Rival"), FieldType::reference));
        people.setField(Field(QStringLiteral("home"), QStringLiteral("Home"), FieldType::reference));
        host.taxonomy().addCategory(people);

        // Braces and no braces both name B; the home is in the library; a
        // text field holding an id is no relationship.
        addEntity(host, a, person, QStringLiteral("Ada"),
            { { QStringLiteral("ally"), u'{' + b.toString() + u'}' }, { QStringLiteral("rival"), b.toString() },
                { QStringLiteral("home"), castle.toString() }, { QStringLiteral("notes"), c.toString() } });
        // A document, an id found nowhere, two ids in one value and text.
        addEntity(host, b, person, QStringLiteral("Bram"),
            { { QStringLiteral("ally"), document.toString() },
                { QStringLiteral("rival"), graphFixtureId(99).toString() },
                { QStringLiteral("home"), a.toString() + u',' + c.toString() } });
        // Nothing ends up linked to C: its own value is no id, Ada names it only in a text field
        // and Bram only beside a second id. The filter for unconnected nodes depends on that.
        addEntity(host, c, missing, QString(), { { QStringLiteral("ally"), QStringLiteral("nobody") } });
        // The document is a project object but no entity, so Bram's link to it gives neither a
        // node nor an edge.
        host.addObject(std::make_unique<iw::core::document::Document>(
            document, iw::core::document::DocumentKind {}, QStringLiteral("Notes")));

        iw::app::library::MountedLibrary library;
        library.project = std::make_unique<iw::core::project::Project>();
        library.name = QStringLiteral("Lands");
        Category places(place, QStringLiteral("Place"));
        // The label differs from the host's "Ally" only in case, which lets the filter test show
        // that hiding one keeps the other.
        places.setField(Field(QStringLiteral("ruler"), QStringLiteral("ally"), FieldType::reference));
        library.project->taxonomy().addCategory(places);
        addEntity(
            *library.project, castle, place, QStringLiteral("Castle"), { { QStringLiteral("ruler"), b.toString() } });
        // The library is filled completely before it is moved into the list; the local variable
        // must not be used afterwards.
        libraries.libraries().push_back(std::move(library));
    }

    // Static, so a test can fill a project of its own without building the fixture. The values are
    // set while the pointer is still held here, because the project takes the entity over in the
    // last step.
    static void addEntity(iw::core::project::Project &project, ContentId id, CategoryId category, const QString &name,
        const std::vector<std::pair<QString, QString>> &values)
    {
        auto entity = std::make_unique<iw::core::entity::Entity>(id, category, name);
        for (const auto &[key, value] : values)
            entity->setValue(key, value);
        project.addObject(std::move(entity));
    }

    // Bram has no outgoing edge, as none of his three values names exactly one known entity. The
    // filter cases refer to these edges by index, 0 to 3, so a new or moved edge means renumbering
    // them there.
    RelationshipGraph expected() const
    {
        return { { { a, QStringLiteral("Ada"), person, QStringLiteral("Person") },
                     { b, QStringLiteral("Bram"), person, QStringLiteral("Person") },
                     { c, QString(), missing, QString() },
                     { castle, QStringLiteral("Castle"), place, QStringLiteral("Place") } },
            { { a, b, QStringLiteral("Ally") }, { a, b, QStringLiteral("Rival") },
                { a, castle, QStringLiteral("Home") }, { castle, b, QStringLiteral("ally") } } };
    }
};

std::vector<ContentId> graphNodeIds(const RelationshipGraph &graph)
{
    std::vector<ContentId> ids;
    for (const RelationshipNode &node : graph.nodes)
        ids.push_back(node.id);
    return ids;
}

} // namespace

TEST(RelationshipGraph, BuildsNodesAndEdgesAcrossProjectAndLibrary)
{
    GraphFixture fixture;
    const RelationshipGraph graph = buildRelationshipGraph(fixture.host, fixture.libraries);
    const RelationshipGraph expected = fixture.expected();
    // An assertion rather than an expectation: the loop indexes the built graph by the expected
    // size and would read past its end if nodes were lacking.
    ASSERT_EQ(graph.nodes.size(), expected.nodes.size());
    for (size_t i = 0; i < expected.nodes.size(); ++i) {
        EXPECT_EQ(graph.nodes[i].id, expected.nodes[i].id) << i;
        EXPECT_EQ(graph.nodes[i].name, expected.nodes[i].name) << i;
        EXPECT_EQ(graph.nodes[i].categoryId, expected.nodes[i].categoryId) << i;
        EXPECT_EQ(graph.nodes[i].categoryName, expected.nodes[i].categoryName) << i;
    }
    ASSERT_EQ(graph.edges.size(), expected.edges.size());
    for (size_t i = 0; i < expected.edges.size(); ++i) {
        EXPECT_EQ(graph.edges[i].from, expected.edges[i].from) << i;
        EXPECT_EQ(graph.edges[i].to, expected.edges[i].to) << i;
        EXPECT_EQ(graph.edges[i].label, expected.edges[i].label) << i;
    }
}

TEST(RelationshipGraph, EmptyProjectsGiveEmptyGraphs)
{
    iw::core::project::Project empty;
    iw::app::library::MountedLibraries none;
    EXPECT_EQ(buildRelationshipGraph(empty, none), RelationshipGraph {});

    iw::core::project::Project unlinked;
    // The category id is in no taxonomy here and the entity has no values, yet it still has to
    // appear as a node.
    GraphFixture::addEntity(unlinked, graphFixtureId(1), graphFixtureCategory(1), QStringLiteral("Lone"), {});
    const RelationshipGraph graph = buildRelationshipGraph(unlinked, none);
    EXPECT_EQ(graph.nodes.size(), 1u);
    EXPECT_TRUE(graph.edges.empty());
}

TEST(RelationshipGraph, FiltersKeepOrderAndCompareLabelsExactly)
{
    GraphFixture fixture;
    const RelationshipGraph graph = fixture.expected();
    const ContentId a = fixture.a, b = fixture.b, c = fixture.c, castle = fixture.castle;
    struct GraphFilterCase
    {
        const char *name;
        RelationshipGraph result;
        std::vector<ContentId> nodes;
        std::vector<size_t> edges; // indices into the full graph's edges
    };
    // A category filter keeps an edge only if both of its ends stay: castle's edges lead to A and
    // B, so keeping places and the missing category leaves two nodes and no edge. In the last case
    // edges 2 and 3 go, castle loses its last link, and only A and B remain.
    const std::vector<GraphFilterCase> cases {
        { "unconnected dropped", withoutUnconnected(graph), { a, b, castle }, { 0, 1, 2, 3 } },
        { "people only", filterByCategories(graph, { fixture.person }), { a, b }, { 0, 1 } },
        { "places and the missing category", filterByCategories(graph, { fixture.place, fixture.missing }),
            { c, castle }, {} },
        { "no categories", filterByCategories(graph, {}), {}, {} },
        { "hide Ally keeps ally", withoutRelationshipTypes(graph, { QStringLiteral("Ally") }), { a, b, c, castle },
            { 1, 2, 3 } },
        { "hide nothing", withoutRelationshipTypes(graph, {}), { a, b, c, castle }, { 0, 1, 2, 3 } },
        { "hide Home then drop unconnected",
            withoutUnconnected(withoutRelationshipTypes(graph, { QStringLiteral("Home"), QStringLiteral("ally") })),
            { a, b }, { 0, 1 } },
    };
    for (const GraphFilterCase &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(graphNodeIds(test.result), test.nodes);
        // The indices are turned back into whole edges, so ends, label and order are all compared.
        std::vector<RelationshipEdge> edges;
        for (size_t index : test.edges)
            edges.push_back(graph.edges[index]);
        EXPECT_EQ(test.result.edges, edges);
    }
}
