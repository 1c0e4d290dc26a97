/*
 * Gathers the entities of a project and its mounted libraries into a graph of nodes and reference
 * edges, and derives smaller graphs from it. Only buildRelationshipGraph reads the project; the
 * three filters work on plain values and can be chained. Their order matters: hiding labels first
 * can leave nodes without edges, which withoutUnconnected then removes.
 */
#include "app/entity/relationshipgraph.h"

#include "app/library/mountedlibraries.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QUuid>

#include <unordered_set>

namespace iw::app::entity {

namespace {

const core::entity::Entity *relationshipEntityAt(
    const core::project::Project &project, const library::MountedLibraries &libraries, ContentId id)
{
    // Null for an object that is not an entity, which serves both to skip such objects and to
    // reject them as targets.
    return dynamic_cast<const core::entity::Entity *>(libraries.findObject(project, id));
}

} // namespace

RelationshipGraph buildRelationshipGraph(
    const core::project::Project &project, const library::MountedLibraries &libraries)
{
    RelationshipGraph graph;
    for (const ContentId &id : libraries.allObjects(project)) {
        const core::entity::Entity *entity = relationshipEntityAt(project, libraries, id);
        if (!entity)
            continue;
        // Category name and fields are read through the project that holds the entity, which may
        // be a library with its own taxonomy.
        const core::project::Project *holder = libraries.owningProject(project, id);
        RelationshipNode node { id, entity->name(), entity->categoryId(), {} };
        if (holder) {
            if (const auto *category = holder->taxonomy().category(entity->categoryId()))
                node.categoryName = category->name();
        }
        graph.nodes.push_back(std::move(node));
        // Without a holder the fields cannot be worked out, but the node stays in the graph.
        if (!holder)
            continue;
        for (const core::taxonomy::Field &field : holder->effectiveFields(entity)) {
            if (field.type() != core::taxonomy::FieldType::reference)
                continue;
            const std::optional<QString> value = entity->value(field.key());
            if (!value || value->isEmpty())
                continue;
            // The whole value must be one id: a list of ids is not split. The
            // length is checked here because QUuid reads an id off the front of
            // longer text.
            const bool braced = value->size() == 38 && value->startsWith(u'{') && value->endsWith(u'}');
            if (value->size() != 36 && !braced)
                continue;
            const ContentId target(QUuid::fromString(*value));
            // Text of the right length that is no id parses to a null one and is dropped. The
            // target is sought in the libraries too, so an edge can cross from one project to
            // another.
            if (target.isNull() || !relationshipEntityAt(project, libraries, target))
                continue;
            graph.edges.push_back({ id, target, field.label() });
        }
    }
    return graph;
}

RelationshipGraph withoutUnconnected(const RelationshipGraph &graph)
{
    // Both ends are entered, so a node whose one edge is a self-loop counts as connected.
    std::unordered_set<ContentId> connected;
    for (const RelationshipEdge &edge : graph.edges) {
        connected.insert(edge.from);
        connected.insert(edge.to);
    }
    RelationshipGraph result;
    for (const RelationshipNode &node : graph.nodes) {
        if (connected.contains(node.id))
            result.nodes.push_back(node);
    }
    result.edges = graph.edges;
    return result;
}

RelationshipGraph filterByCategories(const RelationshipGraph &graph, const std::set<CategoryId> &categories)
{
    RelationshipGraph result;
    std::unordered_set<ContentId> kept;
    for (const RelationshipNode &node : graph.nodes) {
        // A node with a null category id is kept only if the set holds the null id.
        if (categories.contains(node.categoryId)) {
            result.nodes.push_back(node);
            kept.insert(node.id);
        }
    }
    // Runs after all nodes are sorted out, since an edge may point at a node that comes later in
    // the list.
    for (const RelationshipEdge &edge : graph.edges) {
        if (kept.contains(edge.from) && kept.contains(edge.to))
            result.edges.push_back(edge);
    }
    return result;
}

RelationshipGraph withoutRelationshipTypes(const RelationshipGraph &graph, const std::set<QString> &hiddenLabels)
{
    RelationshipGraph result;
    result.nodes = graph.nodes;
    for (const RelationshipEdge &edge : graph.edges) {
        // Labels are compared, not keys, so fields of different categories that share a label are
        // hidden together.
        if (!hiddenLabels.contains(edge.label))
            result.edges.push_back(edge);
    }
    return result;
}

} // namespace iw::app::entity
