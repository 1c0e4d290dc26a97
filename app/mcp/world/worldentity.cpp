/*
 * Renders entities and the links between them as plain text for two reading tools. getEntity
 * resolves one entity and gathers its fields, timed values and mentions into lines;
 * getRelationships builds a graph without AI-excluded nodes and either lists it whole or walks
 * outwards from one entity. Fields are read through the project that owns the entity, which may be
 * a mounted library, while references, mentions and graph nodes are looked up across the open
 * project and its libraries.
 */
#include "app/mcp/world/worldhandlers.h"

#include "app/content/displayname.h"
#include "app/document/backlinkindex.h"
#include "app/entity/relationshipgraph.h"
#include "app/index/projectindex.h"
#include "app/library/mountedlibraries.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/world/worldresolve.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/effectivefield.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QHash>
#include <QtCore/QJsonValue>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <set>

namespace iw::app::mcp {

using core::foundation::Result;

namespace {

using core::entity::Entity;
using core::foundation::ContentId;

constexpr int entityFieldLength = 300;
constexpr int entityTimedLength = 120;
constexpr int entityMentionsShown = 12;
// Link lines one answer lists; a larger graph is narrowed by a focus.
constexpr int relationshipMaxLinks = 300;

// Text that does not parse as an id is returned as it stands, so a reference field holding plain
// words still shows them.
QString entityReferenceText(const workspace::Workspace &workspace, const QString &value)
{
    const ContentId id = parseWorldId(value);
    if (id.isNull())
        return value;
    const core::content::ContentObject *object = workspace.libraries().findObject(workspace.project(), id);
    if (!object)
        return QStringLiteral("(missing reference)");
    // Tested before the name is read, so an excluded object's name never reaches the answer.
    if (object->isAiExcluded())
        return QStringLiteral("(excluded from AI)");
    const QString name = content::displayName(object);
    // An object without a display name is shown by its raw id text.
    return name.isEmpty() ? value : name;
}

// Tells where a field comes from: the entity itself, a category when `entityId` is null, or
// another entity. A fixed field inherited from a category called Person gives " [from Person,
// fixed]". The leading blank is part of the result, so the caller can append it directly to the
// value, and an unknown origin adds nothing.
QString entityOrigin(
    const core::project::Project &owner, const Entity &entity, const core::taxonomy::EffectiveField &field)
{
    QString origin;
    if (field.entityId == entity.id()) {
        origin = QStringLiteral("its own");
    } else if (field.entityId.isNull()) {
        // A category the taxonomy no longer finds leaves the origin empty, and a fixed field then
        // reads just "fixed".
        if (const core::taxonomy::Category *category = owner.taxonomy().category(field.categoryId))
            origin = QStringLiteral("from %1").arg(category->name());
    } else {
        origin = QStringLiteral("from %1").arg(content::displayName(owner.object(field.entityId)));
    }
    if (field.field.isFixed())
        origin = origin.isEmpty() ? QStringLiteral("fixed") : origin + QStringLiteral(", fixed");
    return origin.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(origin);
}

// The shortened text, and whether it was cut.
QString entityShortened(const QString &value, int limit, bool full, bool &cut)
{
    if (full)
        return value;
    const QString shown = elideText(value, limit);
    // The flag is only ever raised here, never cleared, so one variable can collect over many
    // values. Length is measured after simplified(), so 310 characters that shrink to 290 once
    // runs of blanks are collapsed do not count as cut at a limit of 300.
    if (value.simplified().size() > limit)
        cut = true;
    return shown;
}

QStringList entityFieldLines(
    const workspace::Workspace &workspace, const WorldObjectRef &ref, const Entity &entity, bool full, bool &cut)
{
    QStringList lines;
    // Holds the key of each effective field, blank ones included, so that the second loop lists
    // only stored values no effective field accounts for.
    std::set<QString> noted;
    for (const core::taxonomy::EffectiveField &effective : ref.owner->effectiveFieldsWithOrigin(&entity)) {
        const core::taxonomy::Field &field = effective.field;
        noted.insert(field.key());
        // A fixed field shows the value from its definition; whatever the entity stores under the
        // same key is ignored.
        const QString value = field.isFixed() ? field.fixedValue() : entity.value(field.key()).value_or(QString());
        if (value.trimmed().isEmpty())
            continue;
        // References are resolved to a name instead of shortened, so they never raise `cut`.
        const QString text = field.type() == core::taxonomy::FieldType::reference
            ? entityReferenceText(workspace, value)
            : entityShortened(value, entityFieldLength, full, cut);
        // All three texts go in through a single arg call, so a "%2" inside a user's value is not
        // taken for a placeholder.
        lines << QStringLiteral("- %1: %2%3").arg(field.label(), text, entityOrigin(*ref.owner, entity, effective));
    }
    // Values left under a key without an effective field are still shown, labelled by the raw key
    // and without an origin.
    for (const auto &[key, value] : entity.values()) {
        if (noted.count(key) || value.trimmed().isEmpty())
            continue;
        lines << QStringLiteral("- %1: %2").arg(key, entityShortened(value, entityFieldLength, full, cut));
    }
    return lines;
}

QStringList entityTimedLines(
    const core::project::Project &project, const WorldObjectRef &ref, const Entity &entity, bool full)
{
    QHash<QString, QString> labels;
    for (const core::taxonomy::Field &field : ref.owner->effectiveFields(&entity)) {
        // QHash::insert would replace an earlier entry, so this test lets the first field with a
        // key supply the label.
        if (!labels.contains(field.key()))
            labels.insert(field.key(), field.label());
    }
    // Sorted as a copy, which leaves the entity's own order untouched.
    std::vector<core::entity::TimedValue> timed = entity.timedValues();
    // Equal instants keep their stored order.
    std::stable_sort(timed.begin(), timed.end(),
        [](const core::entity::TimedValue &a, const core::entity::TimedValue &b) { return a.instant < b.instant; });
    QStringList lines;
    for (const core::entity::TimedValue &value : timed) {
        // A key without an effective field falls back to the key itself. Instants are formatted
        // with the open project's calendar, even for an entity from a mounted library.
        lines << QStringLiteral("- %1: \"%2\" from %3")
                     .arg(labels.value(value.key, value.key),
                         full ? value.value : elideText(value.value, entityTimedLength),
                         project.calendar().formatInstant(value.instant));
    }
    return lines;
}

QString entityMentionsLine(const workspace::Workspace &workspace, ContentId entity, bool full)
{
    QStringList names;
    std::set<ContentId> seen;
    for (const document::Backlink &mention : workspace.index().documentMentionsOf(entity)) {
        // A document that mentions the entity several times is named once, at its first place in
        // the index's list.
        if (!seen.insert(mention.sourceId).second)
            continue;
        const core::content::ContentObject *object
            = workspace.libraries().findObject(workspace.project(), mention.sourceId);
        // The cast gives null both for a source that was not found and for one that is no
        // document, so one test drops them.
        const auto *document = dynamic_cast<const core::document::Document *>(object);
        if (!document || document->isAiExcluded())
            continue;
        const QString name = content::displayName(document);
        if (!name.isEmpty())
            names << name;
    }
    if (names.isEmpty())
        return {};
    // With 15 names, the first 12 stay and "+3 more" follows; with exactly 12, nothing is added.
    if (!full && names.size() > entityMentionsShown) {
        const qsizetype left = names.size() - entityMentionsShown;
        names = names.mid(0, entityMentionsShown);
        names << QStringLiteral("+%1 more (full: true lists them)").arg(left);
    }
    return QStringLiteral("Mentioned in: %1.").arg(names.join(QStringLiteral(", ")));
}

// The relationship graph without anything hidden from AI.
entity::RelationshipGraph relationshipVisibleGraph(const workspace::Workspace &workspace)
{
    entity::RelationshipGraph graph = entity::buildRelationshipGraph(workspace.project(), workspace.libraries());
    const auto hidden = [&](ContentId id) {
        const core::content::ContentObject *object = workspace.libraries().findObject(workspace.project(), id);
        return object && object->isAiExcluded();
    };
    // A node whose object cannot be found is not counted as hidden and stays. Edges need their own
    // pass, or links would remain that point at removed nodes.
    std::erase_if(graph.nodes, [&](const entity::RelationshipNode &node) { return hidden(node.id); });
    std::erase_if(
        graph.edges, [&](const entity::RelationshipEdge &edge) { return hidden(edge.from) || hidden(edge.to); });
    return graph;
}

// The entities within depth hops of the centre (no limit below 1) along the
// links in the direction, and every link between two of them.
entity::RelationshipGraph relationshipNeighbourhood(
    const entity::RelationshipGraph &graph, ContentId centre, int depth, int direction)
{
    // Doubles as the visited set: an entity is within reach exactly when it has an entry here.
    QHash<ContentId, int> distance;
    distance.insert(centre, 0);
    std::deque<ContentId> queue { centre };
    QHash<ContentId, std::vector<ContentId>> next;
    // Builds the steps the walk may take. Direction 1 follows links from source to target, 2 from
    // target to source, and any other value both ways.
    for (const entity::RelationshipEdge &edge : graph.edges) {
        if (direction != 2)
            next[edge.from].push_back(edge.to);
        if (direction != 1)
            next[edge.to].push_back(edge.from);
    }
    while (!queue.empty()) {
        const ContentId at = queue.front();
        queue.pop_front();
        const int hops = distance.value(at);
        // Entities at the limit are kept but not expanded. With links A to B to C to D and depth 2
        // from A, C gets distance 2 and is skipped here, so D stays out.
        if (depth >= 1 && hops >= depth)
            continue;
        for (const ContentId &neighbour : next.value(at)) {
            // The queue runs in order of distance, so the first entry is the shortest one.
            // Skipping known entities also ends the walk on cycles.
            if (!distance.contains(neighbour)) {
                distance.insert(neighbour, hops + 1);
                queue.push_back(neighbour);
            }
        }
    }
    entity::RelationshipGraph part;
    for (const entity::RelationshipNode &node : graph.nodes) {
        if (distance.contains(node.id))
            part.nodes.push_back(node);
    }
    // Direction restricts the walk, not this list: if A and B link to each other, an outgoing walk
    // from A still reports both links.
    for (const entity::RelationshipEdge &edge : graph.edges) {
        if (distance.contains(edge.from) && distance.contains(edge.to))
            part.edges.push_back(edge);
    }
    return part;
}

// Missing, non-numeric, fractional or out-of-range depths all become 2. Zero and negative whole
// numbers pass through and mean no limit to relationshipNeighbourhood.
int relationshipDepthArg(const QJsonObject &arguments)
{
    const QString key = QStringLiteral("depth");
    if (!arguments.contains(key))
        return 2;
    const QJsonValue value = arguments.value(key);
    if (!value.isDouble())
        return 2;
    const double number = value.toDouble();
    // The range has to be tested before the cast, since converting a double that does not fit into
    // an int is undefined.
    if (number != std::floor(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 2;
    return int(number);
}

void relationshipLinkLines(const entity::RelationshipGraph &graph, const QHash<ContentId, QString> &names,
    const QString &narrow, QStringList &lines)
{
    // An edge end that has no entry among the names is shown as "?".
    const auto name = [&](ContentId id) { return names.value(id, QStringLiteral("?")); };
    int shown = 0;
    for (const entity::RelationshipEdge &edge : graph.edges) {
        if (shown == relationshipMaxLinks)
            break;
        lines << QStringLiteral("- %1 --[%2]--> %3")
                     .arg(name(edge.from), edge.label.isEmpty() ? QStringLiteral("linked") : edge.label, name(edge.to));
        ++shown;
    }
    // For 450 links, 300 lines are followed by "Showing 300 of 450 links;" and the caller's hint
    // in `narrow`. Exactly 300 links get no such line.
    if (graph.edges.size() > size_t(relationshipMaxLinks)) {
        lines << QStringLiteral("Showing %1 of %2 links; %3")
                     .arg(QString::number(relationshipMaxLinks), QString::number(graph.edges.size()), narrow);
    }
}

} // namespace

McpToolResult getEntity(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    WorldObjectQuery query;
    query.name = stringArg(arguments, QStringLiteral("name"));
    query.id = stringArg(arguments, QStringLiteral("id"));
    if (query.name.isEmpty() && query.id.isEmpty())
        return toolError(QStringLiteral("get_entity needs \"name\" (or \"id\")."));
    // The static_cast to Entity below is unchecked and relies on this restriction.
    query.entitiesOnly = true;
    const bool full = boolArg(arguments, QStringLiteral("full")).value_or(false);
    const Result<WorldObjectRef> refFound = resolveWorldObject(workspace, query);
    if (!refFound)
        return toolError(refFound.message());
    const WorldObjectRef ref = *refFound;
    const auto &entity = static_cast<const Entity &>(*ref.object);
    const core::project::Project &project = workspace.project();
    const core::calendar::Calendar &calendar = project.calendar();

    QStringList lines;
    lines << QStringLiteral("# %1 (%2)").arg(entity.name(), entityCategoryName(*ref.owner, entity));
    if (!ref.library.isEmpty())
        lines << QStringLiteral("From the mounted library '%1'.").arg(ref.library);
    if (!entity.aliases().empty())
        lines << QStringLiteral("Aliases: %1").arg(joinTextSet(entity.aliases()));
    if (!entity.tags().empty())
        lines << QStringLiteral("Tags: %1").arg(joinTextSet(entity.tags()));
    // One known end is enough for the line; the other then reads "unknown".
    if (entity.birthInstant() || entity.deathInstant()) {
        const auto when = [&](std::optional<qint64> instant) {
            return instant ? calendar.formatInstant(*instant) : QStringLiteral("unknown");
        };
        lines << QStringLiteral("Lifespan: %1 -- %2").arg(when(entity.birthInstant()), when(entity.deathInstant()));
    }
    if (!entity.gallery().empty())
        lines << QStringLiteral("Gallery: %1 image(s)").arg(entity.gallery().size());
    // Raised by entityFieldLines alone, and decides whether the closing note about shortened field
    // values is added.
    bool cut = false;
    const QStringList fields = entityFieldLines(workspace, ref, entity, full, cut);
    if (!fields.isEmpty())
        lines << QStringLiteral("Fields:") << fields;
    if (!entity.timedValues().empty())
        lines << QStringLiteral("State over time:") << entityTimedLines(project, ref, entity, full);
    const QString mentions = entityMentionsLine(workspace, entity.id(), full);
    if (!mentions.isEmpty())
        lines << mentions;
    if (cut) {
        lines << QStringLiteral(
            "NOTE: one or more field values above were shortened for brevity. Call get_entity again with \"full\": "
            "true before editing any of them, or the unseen tail will be lost when you write the field back.");
    }
    return toolOk(lines.join(u'\n'));
}

McpToolResult getRelationships(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const entity::RelationshipGraph graph = relationshipVisibleGraph(workspace);
    // Filled from the filtered graph, so the name of an excluded entity cannot appear in any link
    // line.
    QHash<ContentId, QString> names;
    for (const entity::RelationshipNode &node : graph.nodes)
        names.insert(node.id, node.name.isEmpty() ? QStringLiteral("(unnamed)") : node.name);

    WorldObjectQuery query;
    query.name = stringArg(arguments, QStringLiteral("entity"));
    query.id = stringArg(arguments, QStringLiteral("id"));
    QStringList lines;
    // Without a focus the whole graph is listed, and "depth" and "direction" are not read.
    if (query.name.isEmpty() && query.id.isEmpty()) {
        if (graph.edges.empty())
            return toolOk(QStringLiteral("No relationships yet. Link entities with Reference fields."));
        lines << QStringLiteral("Relationships (%1 entities, %2 links):")
                     .arg(QString::number(graph.nodes.size()), QString::number(graph.edges.size()));
        relationshipLinkLines(graph, names,
            QStringLiteral("pass \"entity\" to list one entity's neighbourhood, with \"depth\" and \"direction\" to "
                           "narrow it."),
            lines);
        return toolOk(lines.join(u'\n'));
    }

    query.entitiesOnly = true;
    const Result<WorldObjectRef> refFound = resolveWorldObject(workspace, query);
    if (!refFound)
        return toolError(refFound.message());
    const WorldObjectRef ref = *refFound;
    const QString directionText = stringArg(arguments, QStringLiteral("direction")).toLower();
    // Any text other than these two, including none, means both directions.
    const int direction = directionText == u"outgoing" ? 1 : directionText == u"incoming" ? 2 : 0;
    const int depth = relationshipDepthArg(arguments);
    const entity::RelationshipGraph part = relationshipNeighbourhood(graph, ref.object->id(), depth, direction);
    // A focus that has no node in the filtered graph is shown as "?" instead of by name.
    const QString focus = names.value(ref.object->id(), QStringLiteral("?"));
    // Tests edges, not nodes, because a focus without links still forms a neighbourhood of one
    // node.
    if (part.edges.empty())
        return toolOk(QStringLiteral("'%1' has no relationships within reach.").arg(focus));
    const QString directionWord = direction == 1 ? QStringLiteral("outgoing")
        : direction == 2                         ? QStringLiteral("incoming")
                                                 : QStringLiteral("both");
    // The counts cover the whole neighbourhood, even when fewer link lines follow because of the
    // limit.
    lines << QStringLiteral("Relationships within %1 hop(s) of '%2' [%3] (%4 entities, %5 links):")
                 .arg(depth >= 1 ? QString::number(depth) : QStringLiteral("all"), focus, directionWord,
                     QString::number(part.nodes.size()), QString::number(part.edges.size()));
    relationshipLinkLines(
        part, names, QStringLiteral("pass a smaller \"depth\" or one \"direction\" to narrow it."), lines);
    return toolOk(lines.join(u'\n'));
}

} // namespace iw::app::mcp
