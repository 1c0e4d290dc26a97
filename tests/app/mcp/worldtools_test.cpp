// The world tools as a family: their listing and schemas, and that nothing
// hidden from AI ever shows through any of them.

#include "app/mcp/world/worldtools.h"

#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/world/worldcategories.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/research/comment.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"
#include "support/mcpworld.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using iw::app::mcp::McpServer;
using iw::app::mcp::McpToolResult;
using iw::core::foundation::ContentId;
using iw::test::McpProject;

namespace {

// The order counts: the listing tests compare it with the registered tools one by one.
// HiddenMeansHidden also walks this list, so a tool added here is checked for leaks without
// further work.
const QStringList kWorldToolNames = { u"get_project_overview"_qs, u"search"_qs, u"get_entity"_qs, u"rename_object"_qs,
    u"check_name"_qs, u"list_category"_qs, u"get_relationships"_qs, u"get_category"_qs, u"create_category"_qs,
    u"update_category"_qs, u"add_field"_qs, u"remove_field"_qs, u"entity_property"_qs, u"move_field"_qs,
    u"convert_field"_qs, u"create_entity"_qs, u"update_entity"_qs, u"delete_object"_qs, u"merge_entities"_qs,
    u"split_entity"_qs, u"set_visibility"_qs, u"set_ai_exclusion"_qs, u"add_comment"_qs, u"list_comments"_qs,
    u"reply_comment"_qs, u"resolve_comment"_qs };

// Returns an empty object for an unknown name. Property checks on it then fail, but the leak test
// would merely call the tool without arguments, so the listing test has to guard the names.
QJsonObject worldToolSchema(const McpServer &server, const QString &name)
{
    for (const auto &spec : server.tools()) {
        if (spec.name == name)
            return spec.inputSchema;
    }
    return {};
}

TEST(WorldTools, TheTwentySixInOrderWithTheirSchemas)
{
    // The workspace and the log are declared before the server, so they outlive it and whatever
    // its registered tools refer to.
    iw::app::workspace::Workspace workspace;
    iw::app::mcp::McpChangeLog log;
    McpServer server(u"inkwarden"_qs, u"1"_qs, QString());
    iw::app::mcp::registerMcpWorldTools(server, workspace, log);
    // A second registration replaces each entry in place.
    iw::app::mcp::registerMcpWorldTools(server, workspace, log);
    QStringList names;
    for (const auto &spec : server.tools())
        names << spec.name;
    // Comparing whole lists also catches a duplicate or a moved entry left by the second
    // registration.
    EXPECT_EQ(names, kWorldToolNames);

    // A tool without arguments still carries an empty "properties" object and has no "required"
    // key at all.
    EXPECT_EQ(worldToolSchema(server, u"get_project_overview"_qs),
        (QJsonObject { { u"type"_qs, u"object"_qs }, { u"properties"_qs, QJsonObject() } }));
    // Every argument of these two is optional, so they can be called with nothing, as the leak
    // test does.
    for (const QString &tool : { u"get_relationships"_qs, u"list_comments"_qs }) {
        const QJsonObject schema = worldToolSchema(server, tool);
        EXPECT_FALSE(schema.contains(u"required"_qs)) << tool.toStdString();
        EXPECT_FALSE(schema.value(u"properties"_qs).toObject().isEmpty());
    }
    // JSON arrays compare in order, so name has to come before category.
    EXPECT_EQ(worldToolSchema(server, u"create_entity"_qs).value(u"required"_qs).toArray(),
        (QJsonArray { u"name"_qs, u"category"_qs }));

    struct Property
    {
        const char *tool;
        const char *name;
        const char *type;
        const char *items; // empty: no "items"
    };
    const Property properties[] = {
        { "create_entity", "timed_values", "array", "object" },
        { "update_entity", "timed_values", "array", "object" },
        { "create_entity", "aliases", "array", "string" },
        { "update_entity", "tags", "array", "string" },
        { "add_field", "options", "array", "string" },
        { "update_category", "inherited", "array", "string" },
        { "update_category", "excluded", "array", "string" },
        { "set_visibility", "audiences", "array", "string" },
        { "split_entity", "fields", "array", "string" },
        { "create_entity", "fields", "object", "" },
        { "update_entity", "references", "object", "" },
        { "get_relationships", "depth", "integer", "" },
        { "resolve_comment", "resolved", "boolean", "" },
    };
    for (const Property &row : properties) {
        SCOPED_TRACE(std::string(row.tool) + "." + row.name);
        const QJsonObject property = worldToolSchema(server, QString::fromLatin1(row.tool))
                                         .value(u"properties"_qs)
                                         .toObject()
                                         .value(QString::fromLatin1(row.name))
                                         .toObject();
        EXPECT_EQ(property.value(u"type"_qs).toString(), QString::fromLatin1(row.type));
        EXPECT_TRUE(property.value(u"description"_qs).isString());
        // Looks at the first character: an empty string starts with the terminator and so means
        // that no "items" is expected.
        if (*row.items) {
            EXPECT_EQ(property.value(u"items"_qs).toObject(),
                (QJsonObject { { u"type"_qs, QString::fromLatin1(row.items) } }));
        } else {
            EXPECT_FALSE(property.contains(u"items"_qs));
        }
    }
}

TEST(WorldTools, RegisteredSecondAfterTheCoreTools)
{
    McpProject p;
    QStringList names;
    for (const auto &spec : p.server().tools())
        names << spec.name;
    const qsizetype first = names.indexOf(u"get_project_overview"_qs);
    // Rules out both -1, when the tool is missing, and 0, when nothing comes before it. The lookup
    // at first - 1 below relies on that.
    ASSERT_GT(first, 0);
    EXPECT_EQ(names.mid(first, kWorldToolNames.size()), kWorldToolNames);
    EXPECT_EQ(names.at(first - 1), u"property_migration"_qs);
    // Past the end, value() returns an empty string where at() would assert, so a missing follower
    // shows up as an ordinary mismatch.
    EXPECT_EQ(names.value(first + kWorldToolNames.size()), u"get_manuscript_tree"_qs);
}

// The word only hidden objects hold; clients never type it whole.
const QString kMarker = u"glimmerwort"_qs;

struct HiddenIds
{
    ContentId entity;
    ContentId document;
    ContentId comment;
    ContentId visible;
};

// Carries the ids out of addHiddenCodex, which is handed to McpProject as a callback and receives
// only the project. Each build overwrites them, so they belong to the codex built last and must be
// read before another is made.
HiddenIds &hiddenIds()
{
    static HiddenIds ids;
    return ids;
}

// A visible codex beside an entity, a document and a comment that are hidden
// from AI and hold the marker in every text they have.
void addHiddenCodex(iw::core::project::Project &project)
{
    using iw::test::addCategory;
    using iw::test::addEntity;
    const auto places = addCategory(project, u"Places"_qs);
    auto *keep = addEntity(project, places, u"Keep"_qs);
    // An alias, a plain value and a timed value each hold the marker, so a leak through any of
    // them can be seen in a tool's text.
    keep->setAliases({ u"Old Keep"_qs, u"glimmerwort hall"_qs });
    keep->setValue(u"summary"_qs, u"A glimmerwort fortress"_qs);
    keep->setTimedValues({ { u"summary"_qs, 5, u"glimmerwort ruin"_qs } });
    keep->setAiExcluded(true);
    auto *tower = addEntity(project, places, u"Tower"_qs);
    // Tower stays visible but points at the hidden entity twice, by name in its text and by id in
    // a field. Following either must not bring out what Keep holds.
    tower->setValue(u"summary"_qs, u"Near the Keep"_qs);
    tower->setValue(u"ally"_qs, keep->id().toString());
    auto *notes = iw::test::addDocument(project, { u"Notes"_qs, {}, 0, u"The glimmerwort grows in Keep."_qs });
    notes->setSynopsis(u"glimmerwort"_qs);
    notes->setAiExcluded(true);
    // A visible text that mentions the hidden objects by name, and the target for the excluded
    // comment below.
    auto *chapter = iw::test::addDocument(project, { u"Chapter"_qs, {}, 1, u"Keep and Tower and Notes."_qs });
    auto comment = std::make_unique<iw::core::research::Comment>(
        ContentId::create(), chapter->id(), u"Ann"_qs, u"glimmerwort again"_qs, QDateTime::currentDateTimeUtc());
    comment->setAiExcluded(true);
    // The id is taken before the comment is moved into the project, because the local pointer is
    // empty afterwards.
    hiddenIds().comment = comment->id();
    project.addObject(std::move(comment));
    // Not excluded itself: it has to stay hidden because the entity it is attached to is.
    auto onHidden = std::make_unique<iw::core::research::Comment>(
        ContentId::create(), keep->id(), u"Ann"_qs, u"the glimmerwort keep"_qs, QDateTime::currentDateTimeUtc());
    project.addObject(std::move(onHidden));
    hiddenIds().entity = keep->id();
    hiddenIds().document = notes->id();
    hiddenIds().visible = tower->id();
}

// Argument objects that reach the hidden objects through every kind of
// property: their names, ids, a query, and the switches that widen a call.
std::vector<QJsonObject> hiddenReachingArguments(const QJsonObject &properties)
{
    // The search text is just the start of the marker. A tool that echoes its arguments therefore
    // cannot trip the check, while one that shows a matching hidden text does.
    const QStringList values = { u"Keep"_qs, u"Old Keep"_qs, u"Notes"_qs, u"glimmer"_qs, hiddenIds().entity.toString(),
        hiddenIds().document.toString(), hiddenIds().comment.toString(), u"Places"_qs };
    // Starts with a call without arguments. Eight values times two switch settings add 16 more,
    // and a tool with an "id" property gets each of those a second time without it, 33 in all.
    std::vector<QJsonObject> all { QJsonObject() };
    for (const QString &value : values) {
        for (const bool switches : { false, true }) {
            QJsonObject arguments;
            for (auto it = properties.begin(); it != properties.end(); ++it) {
                // The schema decides the shape of each argument: the same value goes in as a
                // string, a one-element array or an object keyed by itself. Flags set to true are
                // paired with the integer 0, false ones with 12. Properties of other types are
                // left out.
                const QString type = it.value().toObject().value(u"type"_qs).toString();
                if (type == u"string")
                    arguments.insert(it.key(), value);
                else if (type == u"boolean")
                    arguments.insert(it.key(), switches);
                else if (type == u"integer")
                    arguments.insert(it.key(), switches ? 0 : 12);
                else if (type == u"array")
                    arguments.insert(it.key(), QJsonArray { value });
                else if (type == u"object")
                    arguments.insert(it.key(), QJsonObject { { value, value } });
            }
            // The focus, target and subject by name where a tool also takes an id.
            all.push_back(arguments);
            // The full set has already been stored as a copy. Dropping the id makes the tool fall
            // back on the other arguments, which an id might otherwise override.
            if (arguments.contains(u"id"_qs)) {
                arguments.remove(u"id"_qs);
                all.push_back(arguments);
            }
        }
    }
    return all;
}

TEST(WorldTools, HiddenMeansHidden)
{
    for (const QString &tool : kWorldToolNames) {
        // One project serves all calls of a tool, so later calls also see what earlier ones
        // changed, while the next tool starts from a fresh codex.
        McpProject p(addHiddenCodex);
        const QJsonObject properties = worldToolSchema(p.server(), tool).value(u"properties"_qs).toObject();
        for (const QJsonObject &arguments : hiddenReachingArguments(properties)) {
            // The outcome is not checked, since many of these argument sets are bound to be
            // refused. Refusal texts must be free of the marker just like answers.
            const McpToolResult result = p.call(tool, arguments);
            EXPECT_FALSE(result.text.contains(kMarker, Qt::CaseInsensitive))
                << tool.toStdString() << " " << QJsonDocument(arguments).toJson().toStdString() << "\n"
                << result.text.toStdString();
        }
        // Whatever the calls changed, the hidden objects are as they were.
        const auto *keep = p.project().objectAs<iw::core::entity::Entity>(hiddenIds().entity);
        // Fatal, because the checks below dereference the pointer. It also proves that no call
        // deleted the entity.
        ASSERT_NE(keep, nullptr) << tool.toStdString();
        EXPECT_EQ(keep->name(), u"Keep"_qs);
        EXPECT_TRUE(keep->isAiExcluded());
        const auto *notes = p.project().objectAs<iw::core::document::Document>(hiddenIds().document);
        ASSERT_NE(notes, nullptr) << tool.toStdString();
        EXPECT_EQ(notes->body(), u"The glimmerwort grows in Keep."_qs);
        EXPECT_TRUE(notes->isAiExcluded());
    }
    // Editing calls that sweep over a category's entities: a hidden holder is
    // not named and keeps its value (a demotion still hands it the field, so
    // the value stays reachable in the app).
    const std::pair<QString, QJsonObject> sweeping[] = {
        { u"remove_field"_qs,
            { { u"category"_qs, u"Places"_qs }, { u"field"_qs, u"summary"_qs }, { u"demote"_qs, true },
                { u"dry_run"_qs, true } } },
        { u"convert_field"_qs,
            { { u"category"_qs, u"Places"_qs }, { u"field"_qs, u"Summary"_qs }, { u"type"_qs, u"reference"_qs } } },
        { u"remove_field"_qs,
            { { u"category"_qs, u"Places"_qs }, { u"field"_qs, u"summary"_qs }, { u"demote"_qs, true } } },
        { u"update_entity"_qs,
            { { u"entity"_qs, u"Tower"_qs }, { u"references"_qs, QJsonObject { { u"Ally"_qs, u"Keep"_qs } } } } },
        { u"delete_object"_qs, { { u"name"_qs, u"Chapter"_qs } } },
    };
    // A new project for each entry keeps the dry run, the real removal and the deletion from
    // affecting one another. Deleting Chapter also touches the document that carries the excluded
    // comment.
    for (const auto &[tool, arguments] : sweeping) {
        // The codex comes first because Places must exist before it can be looked up. Defining
        // summary as a text field there gives the field-editing calls a real field that the hidden
        // entity also holds.
        McpProject sweep([](iw::core::project::Project &project) {
            addHiddenCodex(project);
            project.taxonomy()
                .category(iw::app::mcp::findCategoryByName(project.taxonomy(), u"Places"_qs))
                ->setField({ u"summary"_qs, u"Summary"_qs, iw::core::taxonomy::FieldType::text });
        });
        const McpToolResult result = sweep.call(tool, arguments);
        EXPECT_FALSE(result.text.contains(kMarker, Qt::CaseInsensitive)) << tool.toStdString() << "\n"
                                                                         << result.text.toStdString();
        // Building this project has just refreshed hiddenIds(), so the id belongs to this codex
        // and not to the one from the loop above.
        const auto *keep = sweep.project().objectAs<iw::core::entity::Entity>(hiddenIds().entity);
        EXPECT_EQ(keep->value(u"summary"), u"A glimmerwort fortress"_qs) << tool.toStdString();
    }

    // The overview and the whole-project listings, with nothing typed.
    McpProject p(addHiddenCodex);
    // All three get the same argument, including the overview, whose schema declares none. Asking
    // for resolved comments widens the comment listing as far as it goes.
    for (const QString &tool : { u"get_project_overview"_qs, u"get_relationships"_qs, u"list_comments"_qs })
        EXPECT_FALSE(p.call(tool, { { u"include_resolved"_qs, true } }).text.contains(kMarker)) << tool.toStdString();
}

} // namespace
