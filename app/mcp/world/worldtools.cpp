/*
 * Registers the world tools on an MCP server, each with the name, text and argument schema that a
 * client sees. registerMcpWorldTools builds a spec through worldToolSpec, which has
 * schemaFromParams turn a parameter table into a JSON Schema, and hands spec and handler to one of
 * three routes. Reading tools go through registerWorkspaceReadingTool, changing tools through
 * registerWorkspaceChangingTool with the change log and a translated label, and two tools with a
 * dry run go to the server directly. Handlers read arguments by key, so a parameter name here and
 * the key read there must agree.
 */
#include "app/mcp/world/worldtools.h"

#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/framework/toolregistration.h"
#include "app/mcp/world/worldhandlers.h"
#include "app/workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>

namespace iw::app::mcp {

namespace {

// Keeps the parameter table and the required names side by side at each registration. Nothing here
// checks one against the other: a name in required that is missing from params still ends up in
// the schema, so the two must be edited together.
McpToolSpec worldToolSpec(
    const QString &name, const QString &description, const std::vector<ToolParam> &params, const QStringList &required)
{
    return { name, description, schemaFromParams(params, required) };
}

} // namespace

// Builds the schema in two levels: one property per parameter, then the enclosing object that
// holds them. For search, the single parameter gives type object, properties with a query entry of
// type string, and required holding query. Only type, description and list items are written for a
// parameter, so defaults, allowed words and rules between parameters exist solely in the
// description text, and enforcing them is up to the handlers. The function stands outside the
// unnamed namespace, so other code can build schemas the same way.
QJsonObject schemaFromParams(const std::vector<ToolParam> &params, const QStringList &required)
{
    QJsonObject properties;
    for (const ToolParam &param : params) {
        // The type is copied as given, so apart from the shorthand "objects" it must already be a
        // JSON Schema type name.
        QJsonObject property { { QStringLiteral("type"), param.type },
            { QStringLiteral("description"), param.description } };
        // JSON Schema describes list elements under "items"; "array" in a parameter table means a
        // list of strings, as for tags or options.
        if (param.type == u"array") {
            property.insert(
                QStringLiteral("items"), QJsonObject { { QStringLiteral("type"), QStringLiteral("string") } });
        } else if (param.type == u"objects") {
            // "objects" is a local shorthand and no JSON Schema type. insert replaces the value
            // already stored under "type", so the client sees "array", with items of type object.
            property.insert(QStringLiteral("type"), QStringLiteral("array"));
            property.insert(
                QStringLiteral("items"), QJsonObject { { QStringLiteral("type"), QStringLiteral("object") } });
        }
        // Keyed by name, so a second parameter with the same name would replace the first.
        // QJsonObject keeps its keys sorted, so the order of the table does not show in the
        // output.
        properties.insert(param.name, property);
    }
    QJsonObject schema { { QStringLiteral("type"), QStringLiteral("object") },
        { QStringLiteral("properties"), properties } };
    // Left out when nothing is required, so a tool such as get_project_overview gets a schema
    // without the key instead of one with an empty list.
    if (!required.isEmpty())
        schema.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));
    return schema;
}

// The two lambdas below hold workspace and log by reference and run when a call arrives, after
// this function has returned, so both objects must outlive the registered tools. Step labels are
// translated here, once, with the language in force at that moment; names and descriptions are
// plain literals and are not translated. The descriptions are part of the contract: a client picks
// tools and arguments by them, so a change to a handler's limits or defaults needs the same change
// here.
void registerMcpWorldTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    // Empty parameter and required lists give a schema with empty properties, so a call needs no
    // arguments. The reading route receives neither the change log nor a step label, which is why
    // a handler that modifies the project does not belong on it.
    registerWorkspaceReadingTool(server, workspace,
        worldToolSpec(QStringLiteral("get_project_overview"),
            QStringLiteral(
                "The project at a glance: object counts per content type, the category tree with entity counts, the calendar, the audience registry, and the mounted libraries with their permissions."),
            {}, {}),
        getProjectOverview);
    // The 50 in the text repeats searchMaxLines in worldsearch.cpp and has to change with it.
    // Listing "query" as required only demands that the key is present; an empty string still fits
    // the schema, so searchTool refuses that case itself.
    registerWorkspaceReadingTool(server, workspace,
        worldToolSpec(QStringLiteral("search"),
            QStringLiteral(
                "Full-text search across the project and its mounted libraries. Covers names, titles and entity aliases; entity FIELD VALUES and state-over-time values (where the codex keeps its canon); document body, synopsis, point_of_view and status; task and timeline-event descriptions; comment text; and plot-thread descriptions. Each match names WHERE it was found -- e.g. 'Urlings (entity) > field \"Faith And Devotion\"' -- so a stale reference can be fixed without hunting for it. Returns up to 50 matches and says so honestly when capped."),
            { { QStringLiteral("query"), QStringLiteral("string"),
                QStringLiteral("What to find; matched case-insensitively.") } },
            { QStringLiteral("query") }),
        searchTool);
    // "name" is required and "id" is not, so the schema treats the id as an addition that settles
    // an ambiguous name, not as a replacement for it. "full" matters for a read followed by a
    // write: if a long value comes back shortened and the client sends that text to update_entity,
    // the shortened text becomes the whole value.
    registerWorkspaceReadingTool(server, workspace,
        worldToolSpec(QStringLiteral("get_entity"),
            QStringLiteral(
                "One entity: category, aliases, tags, lifespan in the project calendar, field values (references resolved to names), state over time, gallery size, and where it is mentioned. Long field values and the mention list are shortened unless \"full\" is true; ALWAYS pass full:true before rewriting a field, or the part you were not shown is lost when you write it back."),
            { { QStringLiteral("name"), QStringLiteral("string"), QStringLiteral("The entity's name or alias.") },
                { QStringLiteral("id"), QStringLiteral("string"),
                    QStringLiteral("The entity's id, when the name is ambiguous.") },
                { QStringLiteral("full"), QStringLiteral("boolean"),
                    QStringLiteral(
                        "Return complete field values, complete state-over-time values, and every mention, with nothing shortened.") } },
            { QStringLiteral("name") }),
        getEntity);
    // Goes to the server directly because renameObject takes the change log as an extra argument.
    // No step is opened here, so telling a survey from a real rename is left to renameObject.
    // "new_name" is not in the required list since a dry run may omit it; the schema cannot make
    // it depend on "dry_run", so the handler has to deal with a rename that lacks it.
    server.registerTool(
        worldToolSpec(QStringLiteral("rename_object"),
            QStringLiteral(
                "Renames every textual occurrence of a name across the whole project -- object names and aliases, document bodies, synopses, points of view and statuses, entity field values and state-over-time values, task and timeline-event descriptions, comment text, and plot-thread names and descriptions. Matching is whole-word and case-sensitive, so renaming 'Marda' never touches 'Mardana'. Pass \"dry_run\": true FIRST to see exactly what would change and where; the whole rename is one undo step."),
            { { QStringLiteral("name"), QStringLiteral("string"), QStringLiteral("The existing name to replace.") },
                { QStringLiteral("new_name"), QStringLiteral("string"),
                    QStringLiteral("What to replace it with (omit with dry_run to just survey).") },
                { QStringLiteral("dry_run"), QStringLiteral("boolean"),
                    QStringLiteral("Report what would change without changing anything.") } },
            { QStringLiteral("name") }),
        [&workspace, &log](const QJsonObject &arguments) { return renameObject(workspace, log, arguments); });
    // The default of 2 is just enough for the pair in the text: Marda becomes Martha by changing d
    // to t and inserting h, two edits, so a limit of 1 would miss it. The default is stated only
    // in the parameter text and must stay in step with checkName.
    registerWorkspaceReadingTool(server, workspace,
        worldToolSpec(QStringLiteral("check_name"),
            QStringLiteral(
                "Near-matches for a proposed name across every object title and entity alias, by edit distance. Catches the collision a text search cannot: 'Marda' and 'Martha' share no searchable substring, so without this the second gets coined while the first is already canon. Call it BEFORE using a new name."),
            { { QStringLiteral("name"), QStringLiteral("string"), QStringLiteral("The name you are about to use.") },
                { QStringLiteral("max_distance"), QStringLiteral("integer"),
                    QStringLiteral("How many edits still counts as confusable (default 2).") } },
            { QStringLiteral("name") }),
        checkName);
    // The category is given by name alone. There is no "id" parameter as on the entity tools, so
    // the name has to be enough to identify it.
    registerWorkspaceReadingTool(server, workspace,
        worldToolSpec(QStringLiteral("list_category"),
            QStringLiteral("Lists the entities of a named codex category with one-line summaries."),
            { { QStringLiteral("category"), QStringLiteral("string"), QStringLiteral("The category's name.") } },
            { QStringLiteral("category") }),
        listCategory);
    // Nothing is required, because leaving out "entity" is a valid request for the whole graph;
    // "id", "depth" and "direction" only matter once there is a focus. A depth of 0 means no
    // limit, not the focus alone. In an outgoing chain of four entities, focusing on the first
    // with depth 2 reaches the third, and depth 0 reaches the fourth. The direction words are not
    // listed as allowed values in the schema, so an unknown word can still arrive.
    registerWorkspaceReadingTool(server, workspace,
        worldToolSpec(QStringLiteral("get_relationships"),
            QStringLiteral(
                "The codex relationship graph as text: the Reference-field links between entities (spanning mounted libraries). With no \"entity\", lists every relationship; with an \"entity\", lists its neighborhood within \"depth\" hops (default 2, 0 = all) in \"direction\" both/outgoing/incoming (default both). Each line reads \"Source --[label]--> Target\"."),
            { { QStringLiteral("entity"), QStringLiteral("string"),
                  QStringLiteral("Optional focus entity (name or alias); omit for the whole graph.") },
                { QStringLiteral("id"), QStringLiteral("string"),
                    QStringLiteral("The focus entity's id, when its name is ambiguous.") },
                { QStringLiteral("depth"), QStringLiteral("integer"),
                    QStringLiteral("Hops from the focus to include (default 2; 0 = all).") },
                { QStringLiteral("direction"), QStringLiteral("string"),
                    QStringLiteral("both (default), outgoing, or incoming.") } },
            {}),
        getRelationships);
    // The distinction between own and inherited fields is what a client needs before an edit:
    // remove_field and convert_field work on a category's own fields, so an inherited one has to
    // be changed on the category that defines it.
    registerWorkspaceReadingTool(server, workspace,
        worldToolSpec(QStringLiteral("get_category"),
            QStringLiteral(
                "Shows a category's parent, subcategories, entity count, and its full field schema (each field's type, options, whether required, and own vs inherited) -- the read side of add_field / remove_field / move_field."),
            { { QStringLiteral("category"), QStringLiteral("string"), QStringLiteral("The category's name.") } },
            { QStringLiteral("category") }),
        getCategory);
    // "parent" and "parent_entity" exclude each other, but the schema shows both as plain optional
    // strings, so a call with both still fits it and the rule rests on the text and the handler.
    // The text also promises that creating an existing category is a no-op, which lets a client
    // repeat the call without checking first.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("create_category"),
            QStringLiteral(
                "Creates a codex category (with a standard Summary field). Pass \"parent\" to nest it under another category (the parent is created when absent), or \"parent_entity\" to hang it under one ENTITY -- the cities of one kingdom, say, rather than cities in general. The two are alternatives; a category has one parent. A category nested under an entity starts with NO inherited properties, because nothing crosses an entity boundary by default: name what it should take with update_category's \"inherited\". A category that already exists is a valid no-op."),
            { { QStringLiteral("name"), QStringLiteral("string"), QStringLiteral("The new category's name.") },
                { QStringLiteral("parent"), QStringLiteral("string"),
                    QStringLiteral("Optional parent category to nest it under (by name).") },
                { QStringLiteral("parent_entity"), QStringLiteral("string"),
                    QStringLiteral("Optional parent ENTITY to hang it under (by name or alias).") } },
            { QStringLiteral("name") }),
        QCoreApplication::translate("WorldTools", "MCP: create category"), createCategory);
    // Only "category" is required, since the other keys present decide the operation. Absent and
    // empty therefore mean different things: no "parent" key leaves the place alone, while an
    // empty "parent" moves the category to the top level. The lists replace what was there, so
    // sending one name where two were stored drops the other, and an empty "inherited" takes
    // nothing. A handler that tested only for emptiness would lose these cases.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("update_category"),
            QStringLiteral(
                "Renames, moves, or deletes a codex category. Provide \"category\" (the one to change) and one of: \"new_name\" to rename; \"parent\" to move it under another category (an empty string makes it top-level; the parent is created when absent); \"parent_entity\" to hang it under one ENTITY instead; \"inherited\" (or \"inherit_all\": true) to say which properties it TAKES through its parent entity -- nothing crosses an entity boundary until it asks; \"excluded\" to say which inherited properties it DROPS, which hides them and never deletes a value; or \"delete\": true to remove it, promoting its subcategories and entities to its parent. A move that would nest a category inside its own subcategory, or hang it from an entity already beneath it, is refused."),
            { { QStringLiteral("category"), QStringLiteral("string"),
                  QStringLiteral("The category to change (by name).") },
                { QStringLiteral("new_name"), QStringLiteral("string"),
                    QStringLiteral("A new name for the category.") },
                { QStringLiteral("parent"), QStringLiteral("string"),
                    QStringLiteral("Move it under this category (empty = top-level).") },
                { QStringLiteral("parent_entity"), QStringLiteral("string"),
                    QStringLiteral("Hang it under this entity (by name or alias).") },
                { QStringLiteral("inherited"), QStringLiteral("array"),
                    QStringLiteral(
                        "The properties it takes through its parent entity (replaces the whole list; empty takes nothing).") },
                { QStringLiteral("inherit_all"), QStringLiteral("boolean"),
                    QStringLiteral("Take everything reachable through the parent entity.") },
                { QStringLiteral("excluded"), QStringLiteral("array"),
                    QStringLiteral("The inherited properties it drops (replaces the whole list).") },
                { QStringLiteral("delete"), QStringLiteral("boolean"),
                    QStringLiteral("Delete the category (promotes its contents to its parent).") } },
            { QStringLiteral("category") }),
        QCoreApplication::translate("WorldTools", "MCP: update category"), updateCategory);
    // Parameters called "type", "required" and "description" sit inside "properties", so they do
    // not clash with the schema's own keys of the same names. "type" may be left out and then
    // means text. That a choice needs "options", and that fixed and required exclude each other,
    // is said only in prose. Adding a label that the category already has redefines that field, so
    // a repeated call is an edit and not a duplicate.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("add_field"),
            QStringLiteral(
                "Defines a typed field on a codex category's schema (or replaces the same-named field already on it). \"type\" is text (default), number, boolean, date, reference, choice, or url; a choice field needs an \"options\" list. The field then applies to every entity in the category and its subcategories. A FIXED field is different in kind: the category supplies one \"fixed_value\" that every entity beneath shows read-only and none can change or shadow -- the way to say \"every city here is in Vaertis\" once instead of storing a copy on each city. Fixed and required are mutually exclusive. A reference field takes \"reference_category\": the only category its values may point into, with everything beneath it -- without one it offers every entity in the project, which on a large codex is not a choice. To give a property to ONE entity, use entity_property instead."),
            { { QStringLiteral("category"), QStringLiteral("string"),
                  QStringLiteral("The category to add the field to (by name).") },
                { QStringLiteral("label"), QStringLiteral("string"),
                    QStringLiteral("The field's display label, e.g. \"Eye Color\".") },
                { QStringLiteral("type"), QStringLiteral("string"),
                    QStringLiteral("text | number | boolean | date | reference | choice | url.") },
                { QStringLiteral("options"), QStringLiteral("array"),
                    QStringLiteral("Allowed values (choice fields only).") },
                { QStringLiteral("reference_category"), QStringLiteral("string"),
                    QStringLiteral(
                        "Reference fields only: the category (by name) its values may point into, with everything beneath it. Anything, when omitted.") },
                { QStringLiteral("required"), QStringLiteral("boolean"),
                    QStringLiteral("Whether entities must supply a value.") },
                { QStringLiteral("fixed"), QStringLiteral("boolean"),
                    QStringLiteral("The category supplies the value; entities show it read-only.") },
                { QStringLiteral("fixed_value"), QStringLiteral("string"),
                    QStringLiteral("The value a fixed field supplies to everything beneath it.") },
                { QStringLiteral("description"), QStringLiteral("string"),
                    QStringLiteral("Optional help text for the field.") } },
            { QStringLiteral("category"), QStringLiteral("label") }),
        QCoreApplication::translate("WorldTools", "MCP: add field"), addField);
    // Registered by hand because the route depends on the arguments of each call: a survey must
    // stay out of the change machinery, while a removal has to go through it.
    // registerWorkspaceChangingTool is given one label and one handler at registration, with no
    // place for that choice. "dry_run" is described as a companion of "demote", a pairing that the
    // schema itself cannot express.
    server.registerTool(
        worldToolSpec(QStringLiteral("remove_field"),
            QStringLiteral(
                "Removes a field from a codex category's own schema. Existing entity values under the field are kept (so the removal is reversible) but stop being visible anywhere. Pass \"demote\": true when some entities are actually using it: the property comes off the category and lands on each entity that holds a value, so those values stay reachable while the rest of the category loses the empty slot -- the cleanup for a property that turned out to be about one or two things rather than the whole category. \"dry_run\": true with it names exactly who would receive it. An inherited field must be removed from the parent category that defines it."),
            { { QStringLiteral("category"), QStringLiteral("string"),
                  QStringLiteral("The category to edit (by name).") },
                { QStringLiteral("field"), QStringLiteral("string"), QStringLiteral("The field's label or key.") },
                { QStringLiteral("demote"), QStringLiteral("boolean"),
                    QStringLiteral("Give it to the entities that hold values instead of dropping it.") },
                { QStringLiteral("dry_run"), QStringLiteral("boolean"),
                    QStringLiteral("With demote: report who would receive it, changing nothing.") } },
            { QStringLiteral("category"), QStringLiteral("field") }),
        [&workspace, &log](const QJsonObject &arguments) {
            // A survey changes nothing, so it runs outside any step; anything
            // else, an unreadable "dry_run" included, runs as a change.
            if (boolArg(arguments, QStringLiteral("dry_run")).value_or(false))
                return removeField(workspace, arguments);
            // removeField gets the same arguments on both paths, so it must honour "dry_run" by
            // itself; the test above only decides whether a change step is wrapped round the call.
            // The inner lambda captures by reference, including the arguments of this call, so
            // runMutation has to run it before returning and must not keep it.
            return runMutation(workspace, log, QCoreApplication::translate("WorldTools", "MCP: remove field"),
                [&]() { return removeField(workspace, arguments); });
        });
    // One tool covers three actions, so only "entity" can be required for all of them. What else
    // is needed depends on "action": "label" when adding, "field" when removing or promoting. With
    // no action given the call means add, so a call that has only "field" still fits the schema
    // but lacks its label. The texts here and on remove_field describe promote and demote as
    // opposites, so a change to one affects what is said about the other.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("entity_property"),
            QStringLiteral(
                "A property that belongs to ONE entity -- Vaertis's noble houses, not every kingdom's. No sibling in its category ever sees it, which is what makes this the tool for a fact about a particular thing; add_field is for a property the whole category shares. \"action\": add (default) declares it, giving \"label\" and optionally \"type\" (text default, or number/boolean/date/reference/choice/url) with \"options\" for a choice -- re-adding the same label replaces it in place, and a property the entity inherits as FIXED cannot be shadowed; remove drops it, keeping the value so undo restores both; promote sends it UP to the category, where every sibling gains the slot and none gains a value, for when it turns out to be shared after all. The reverse of promote is remove_field with \"demote\": true."),
            { { QStringLiteral("entity"), QStringLiteral("string"), QStringLiteral("The entity's name or alias.") },
                { QStringLiteral("id"), QStringLiteral("string"),
                    QStringLiteral("The entity's id, when the name is ambiguous.") },
                { QStringLiteral("action"), QStringLiteral("string"),
                    QStringLiteral("add (default) | remove | promote.") },
                { QStringLiteral("label"), QStringLiteral("string"),
                    QStringLiteral("The property's display label when adding, e.g. \"Noble Houses\".") },
                { QStringLiteral("field"), QStringLiteral("string"),
                    QStringLiteral("The property's label or key when removing or promoting.") },
                { QStringLiteral("type"), QStringLiteral("string"),
                    QStringLiteral("text | number | boolean | date | reference | choice | url.") },
                { QStringLiteral("options"), QStringLiteral("array"),
                    QStringLiteral("Allowed values (choice properties only).") },
                { QStringLiteral("required"), QStringLiteral("boolean"),
                    QStringLiteral("Whether a value must be supplied.") },
                { QStringLiteral("description"), QStringLiteral("string"), QStringLiteral("Optional help text.") } },
            { QStringLiteral("entity") }),
        QCoreApplication::translate("WorldTools", "MCP: entity property"), entityProperty);
    // Neither "category" nor "entity" is required because either can name the list to reorder; a
    // call with neither still fits the schema and has to be caught by the handler. By the clamping
    // rule in the text, in a list of five fields a position of 9 means 4 and a position of -1
    // means 0, so an index out of range is not an error.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("move_field"),
            QStringLiteral(
                "Reorders a field within a codex category's own schema, changing the order fields are shown. \"position\" is a 0-based index (clamped to the valid range). Pass \"entity\" instead of \"category\" to reorder one entity's OWN properties among themselves -- the same list entity_property adds to."),
            { { QStringLiteral("category"), QStringLiteral("string"),
                  QStringLiteral("The category to edit (by name).") },
                { QStringLiteral("entity"), QStringLiteral("string"),
                    QStringLiteral("The entity whose own properties to reorder, instead of a category.") },
                { QStringLiteral("id"), QStringLiteral("string"),
                    QStringLiteral("The entity's id, when its name is ambiguous.") },
                { QStringLiteral("field"), QStringLiteral("string"), QStringLiteral("The field's label or key.") },
                { QStringLiteral("position"), QStringLiteral("integer"),
                    QStringLiteral("The 0-based index to move it to.") } },
            { QStringLiteral("field"), QStringLiteral("position") }),
        QCoreApplication::translate("WorldTools", "MCP: move field"), moveField);
    // "type" is required here, unlike on add_field, where it falls back to text: a conversion
    // without a target type has no meaning. The field's type and the values of its entities have
    // to change in the same step, or an undo would leave ids in a text field or names in a
    // reference field. A text value that names exactly one entity becomes its id, and one that
    // names none stays as it is and is reported.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("convert_field"),
            QStringLiteral(
                "Changes a category's OWN field to a new type (text/number/boolean/date/reference/choice/url) -- the way to make a field created as text (e.g. \"Father\") into a Reference. Entity values migrate where safe: text->reference resolves each value that names a unique entity to that entity (values naming no entity are kept as text and reported); reference->text replaces each id with its target's name. One undo step."),
            { { QStringLiteral("category"), QStringLiteral("string"),
                  QStringLiteral("The category whose field to convert (by name).") },
                { QStringLiteral("field"), QStringLiteral("string"),
                    QStringLiteral("The field's label or key (must be the category's own field).") },
                { QStringLiteral("type"), QStringLiteral("string"),
                    QStringLiteral("The new type: text, number, boolean, date, reference, choice, or url.") },
                { QStringLiteral("options"), QStringLiteral("array"),
                    QStringLiteral("Allowed values when converting to a choice field.") } },
            { QStringLiteral("category"), QStringLiteral("field"), QStringLiteral("type") }),
        QCoreApplication::translate("WorldTools", "MCP: convert field"), convertField);
    // "fields" and "references" have the type "object" with no properties listed, since their keys
    // are labels chosen by the project. "timed_values" uses the shorthand "objects" and reaches
    // the client as an array of objects, whose field, when and value keys are described only in
    // the text. Taking everything in one call keeps the creation to one undo step, where a
    // follow-up update would add a second.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("create_entity"),
            QStringLiteral(
                "Creates a codex entity, optionally with its aliases, tags, lifespan, and references in the SAME call (one undo step) -- no follow-up update_entity needed. The category is created when absent; \"fields\" values are created as text fields on it (a built-in property named there is refused -- use its own key). References target existing entities by name."),
            { { QStringLiteral("name"), QStringLiteral("string"),
                  QStringLiteral("The new entity's name (must not exist yet).") },
                { QStringLiteral("category"), QStringLiteral("string"),
                    QStringLiteral("The category to file it under.") },
                { QStringLiteral("summary"), QStringLiteral("string"), QStringLiteral("A one-paragraph summary.") },
                { QStringLiteral("fields"), QStringLiteral("object"),
                    QStringLiteral(
                        "CUSTOM field values as label -> value. A bare value sets a text field (or an existing field's own type). To create and set a typed field in one call, use an object {\"value\", \"type\", \"options\"} -- type is number/boolean/date/choice/url/text (a Reference field goes through \"references\"; a Choice needs \"options\").") },
                { QStringLiteral("aliases"), QStringLiteral("array"), QStringLiteral("Alternate names/nicknames.") },
                { QStringLiteral("tags"), QStringLiteral("array"), QStringLiteral("Cross-cutting tags.") },
                { QStringLiteral("born"), QStringLiteral("string"),
                    QStringLiteral("Birth date in the project calendar.") },
                { QStringLiteral("died"), QStringLiteral("string"),
                    QStringLiteral("Death date in the project calendar.") },
                { QStringLiteral("references"), QStringLiteral("object"),
                    QStringLiteral(
                        "Reference field values as label -> target entity name (the target must already exist).") },
                { QStringLiteral("timed_values"), QStringLiteral("objects"),
                    QStringLiteral(
                        "State-over-time: objects of {field, when, value}, dates in the project calendar.") } },
            { QStringLiteral("name"), QStringLiteral("category") }),
        QCoreApplication::translate("WorldTools", "MCP: create entity"), createEntity);
    // Absent keys mean no change, so presence has to be told apart from emptiness: no "born" keeps
    // the date, while an empty string clears it. "aliases", "tags" and "timed_values" replace the
    // whole set. Sending one tag for an entity that has three leaves it with one, so a client that
    // wants to add a tag has to read the present ones first and send them all.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("update_entity"),
            QStringLiteral(
                "Sparse update of one entity: only the provided keys change, absent keys leave the entity untouched. \"new_name\" renames it; \"category\" moves it to another category (created when absent). \"aliases\" and \"tags\" replace their whole set; an empty \"born\"/\"died\" string clears that date. \"fields\" is for CUSTOM fields only -- a built-in property named there is refused."),
            { { QStringLiteral("entity"), QStringLiteral("string"), QStringLiteral("The entity's name or alias.") },
                { QStringLiteral("id"), QStringLiteral("string"),
                    QStringLiteral("The entity's id, when the name is ambiguous.") },
                { QStringLiteral("new_name"), QStringLiteral("string"),
                    QStringLiteral("Rename the entity to this (must not collide with another entity).") },
                { QStringLiteral("category"), QStringLiteral("string"),
                    QStringLiteral("Move the entity into this category (created when absent).") },
                { QStringLiteral("fields"), QStringLiteral("object"),
                    QStringLiteral("CUSTOM text field values as label -> value.") },
                { QStringLiteral("aliases"), QStringLiteral("array"), QStringLiteral("The replacement alias set.") },
                { QStringLiteral("born"), QStringLiteral("string"),
                    QStringLiteral("Birth date in the project calendar; \"\" clears it.") },
                { QStringLiteral("died"), QStringLiteral("string"),
                    QStringLiteral("Death date in the project calendar; \"\" clears it.") },
                { QStringLiteral("tags"), QStringLiteral("array"), QStringLiteral("The replacement tag set.") },
                { QStringLiteral("references"), QStringLiteral("object"),
                    QStringLiteral("Reference field values as label -> target entity name.") },
                { QStringLiteral("timed_values"), QStringLiteral("objects"),
                    QStringLiteral(
                        "The replacement state-over-time set: objects of {field, when, value}, dates in the project calendar; [] clears it.") } },
            { QStringLiteral("entity") }),
        QCoreApplication::translate("WorldTools", "MCP: update entity"), updateEntity);
    // The name is looked up among titled objects of different types, so an entity and a document
    // may share it. That is why "id" is offered to settle the choice and why the reply states the
    // type: it lets the client notice that something else than intended was deleted, and undo it
    // as one step.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("delete_object"),
            QStringLiteral(
                "Deletes any titled object (entity, document, map, spreadsheet, timeline event, ...) by name and states what type it deleted. One undo step."),
            { { QStringLiteral("name"), QStringLiteral("string"), QStringLiteral("The object's title or name.") },
                { QStringLiteral("id"), QStringLiteral("string"),
                    QStringLiteral("The object's id, when the name is ambiguous.") } },
            { QStringLiteral("name") }),
        QCoreApplication::translate("WorldTools", "MCP: delete object"), deleteObject);
    // Two objects are named, so each has its own id key, "source_id" and "target_id", in place of
    // the plain "id" used elsewhere. The order in the text matters: references move to the target
    // before the source goes, or they would point at an entity that no longer exists. Filling gaps
    // means that a value the target already has wins over the source's.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("merge_entities"),
            QStringLiteral(
                "Merges the source entity into the target: fills gaps in the target, re-points every reference from the source, then removes the source. One undo step."),
            { { QStringLiteral("source"), QStringLiteral("string"), QStringLiteral("The entity to merge away.") },
                { QStringLiteral("target"), QStringLiteral("string"), QStringLiteral("The entity that survives.") },
                { QStringLiteral("source_id"), QStringLiteral("string"),
                    QStringLiteral("The source's id, when its name is ambiguous.") },
                { QStringLiteral("target_id"), QStringLiteral("string"),
                    QStringLiteral("The target's id, when its name is ambiguous.") } },
            { QStringLiteral("source"), QStringLiteral("target") }),
        QCoreApplication::translate("WorldTools", "MCP: merge entities"), mergeEntities);
    // The id key is "source_id", as on merge_entities, because the new entity has no id yet.
    // Leaving out "fields" copies none, so an empty result is not a failure. References to the
    // source stay with it, and therefore a split is not finished until the client has moved those
    // that belong to the new entity. The lifespan has its own switch, just as create_entity takes
    // "born" and "died" apart from "fields".
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("split_entity"),
            QStringLiteral(
                "Carves a new entity off an existing one (the inverse of merge_entities): the new entity is created in the source's category, copying the chosen fields (and optionally the lifespan). The source is left intact -- you then divide the references between the two by hand."),
            { { QStringLiteral("source"), QStringLiteral("string"),
                  QStringLiteral("The entity to split (name or alias).") },
                { QStringLiteral("source_id"), QStringLiteral("string"),
                    QStringLiteral("The source's id, when its name is ambiguous.") },
                { QStringLiteral("new_name"), QStringLiteral("string"),
                    QStringLiteral("The new entity's name (must not collide with an existing one).") },
                { QStringLiteral("fields"), QStringLiteral("array"),
                    QStringLiteral("Field labels/keys to copy into the new entity (omit to copy none).") },
                { QStringLiteral("copy_lifespan"), QStringLiteral("boolean"),
                    QStringLiteral("Also copy the source's birth/death instants.") } },
            { QStringLiteral("source"), QStringLiteral("new_name") }),
        QCoreApplication::translate("WorldTools", "MCP: split entity"), splitEntity);
    // "audiences" is required although an empty list is valid. Opening an object to everyone must
    // be asked for with an explicit empty array; if the key were optional, forgetting it could be
    // read as that request. Unknown audience names are registered, not refused, so a new spelling
    // counts as a new audience.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("set_visibility"),
            QStringLiteral(
                "Restricts an object to the named audiences (an empty array makes it visible to everyone). Audience names the project has not seen yet are added to its registry."),
            { { QStringLiteral("name"), QStringLiteral("string"), QStringLiteral("The object's title or name.") },
                { QStringLiteral("id"), QStringLiteral("string"),
                    QStringLiteral("The object's id, when the name is ambiguous.") },
                { QStringLiteral("audiences"), QStringLiteral("array"),
                    QStringLiteral("The audiences that may see the object; empty means everyone.") } },
            { QStringLiteral("name"), QStringLiteral("audiences") }),
        QCoreApplication::translate("WorldTools", "MCP: set visibility"), setVisibility);
    // Works in one direction only. The boolean type lets false through the schema, so refusing it
    // is the handler's task, and "excluded" is required so that hiding is always stated outright.
    // The flag reaches further than the object itself: searchTool skips an excluded object and
    // also the comments that target it.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("set_ai_exclusion"),
            QStringLiteral(
                "Excludes an object from AI features (per-object privacy): its content is withheld from the agent's world snapshot, the semantic/RAG index, and canon-consistency checks. Only the person writing the project can include it again, from the app; \"excluded\": false is refused."),
            { { QStringLiteral("name"), QStringLiteral("string"), QStringLiteral("The object's title or name.") },
                { QStringLiteral("id"), QStringLiteral("string"),
                    QStringLiteral("The object's id, when the name is ambiguous.") },
                { QStringLiteral("excluded"), QStringLiteral("boolean"),
                    QStringLiteral("true to hide it from AI (the only value a tool may set).") } },
            { QStringLiteral("name"), QStringLiteral("excluded") }),
        QCoreApplication::translate("WorldTools", "MCP: set AI exclusion"), setAiExclusion);
    // The commented object is identified by "target" with "target_id" as the tie-breaker, the same
    // pair that list_comments takes, so a client can reuse the arguments to read the thread back.
    // The default author is filled in by the handler, because the schema has no place for
    // defaults.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("add_comment"),
            QStringLiteral("Adds a review comment on a named object (Markdown body permitted)."),
            { { QStringLiteral("target"), QStringLiteral("string"),
                  QStringLiteral("The annotated object's title or name.") },
                { QStringLiteral("target_id"), QStringLiteral("string"),
                    QStringLiteral("The annotated object's id, when the name is ambiguous.") },
                { QStringLiteral("body"), QStringLiteral("string"), QStringLiteral("The comment text.") },
                { QStringLiteral("author"), QStringLiteral("string"),
                    QStringLiteral("The display author; defaults to \"Claude\".") },
                { QStringLiteral("anchor"), QStringLiteral("string"),
                    QStringLiteral("An optional locator within the target (e.g. a quoted snippet).") } },
            { QStringLiteral("target"), QStringLiteral("body") }),
        QCoreApplication::translate("WorldTools", "MCP: add comment"), addComment);
    // Comes before the two tools below in use: they address a comment by its id, and this listing
    // is where their texts send the client to find it. Nothing is required, as leaving out
    // "target" asks for the threads of the whole project. Resolved threads need the extra flag, so
    // an empty list does not prove that an object has no comments.
    registerWorkspaceReadingTool(server, workspace,
        worldToolSpec(QStringLiteral("list_comments"),
            QStringLiteral(
                "Lists comment threads: for one target, or grouped by target across the whole project. Only threads with open work unless include_resolved is true."),
            { { QStringLiteral("target"), QStringLiteral("string"),
                  QStringLiteral("Limit to one object's comments (title or name).") },
                { QStringLiteral("target_id"), QStringLiteral("string"),
                    QStringLiteral("The target's id, when the name is ambiguous.") },
                { QStringLiteral("include_resolved"), QStringLiteral("boolean"),
                    QStringLiteral("Include fully resolved threads too.") } },
            {}),
        listComments);
    // There is no "target" parameter, since a reply takes its target from the comment it answers;
    // a second source for it could contradict the first. "comment" expects an id and not a title,
    // so there is no name to be ambiguous and no tie-breaker key.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("reply_comment"),
            QStringLiteral(
                "Posts a threaded reply to an existing comment (address it by the id list_comments prints). The reply shares the original's target and joins its thread."),
            { { QStringLiteral("comment"), QStringLiteral("string"),
                  QStringLiteral("The id of the comment to reply to.") },
                { QStringLiteral("body"), QStringLiteral("string"), QStringLiteral("The reply text.") },
                { QStringLiteral("author"), QStringLiteral("string"),
                    QStringLiteral("The display author; defaults to \"Claude\".") } },
            { QStringLiteral("comment"), QStringLiteral("body") }),
        QCoreApplication::translate("WorldTools", "MCP: reply to comment"), replyComment);
    // "resolved" defaults to true, so a call with just the comment id resolves it and only an
    // explicit false reopens it. The handler must therefore tell a missing flag from false, the
    // opposite of "dry_run" in remove_field, where a missing flag counts as false.
    registerWorkspaceChangingTool(server, workspace, log,
        worldToolSpec(QStringLiteral("resolve_comment"),
            QStringLiteral(
                "Marks a comment resolved (or reopens it with resolved: false). Address it by the id list_comments prints."),
            { { QStringLiteral("comment"), QStringLiteral("string"),
                  QStringLiteral("The id of the comment to resolve.") },
                { QStringLiteral("resolved"), QStringLiteral("boolean"),
                    QStringLiteral("true (default) to resolve, false to reopen.") } },
            { QStringLiteral("comment") }),
        QCoreApplication::translate("WorldTools", "MCP: resolve comment"), resolveComment);
}

} // namespace iw::app::mcp
