// Runs over every registered tool, so each family is covered as it
// registers: input schemas in the strict shape clients compile, no exception
// and no half step for empty or wrongly typed arguments, and every changing
// tool as one undo step and one save that writes only what changed.

#include "app/mcp/framework/mcpserver.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"

#include "support/mcpproject.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <set>

using iw::app::mcp::McpToolResult;
using iw::test::McpProject;

namespace {

// Declared ahead because the two checks call each other: the members of an object are property
// schemas, and a property schema may itself be an object.
QString propertySchemaFault(const QJsonObject &property, bool isItems);

// Why the members of a nested object schema are not in shape, or empty: a
// tool may spell out the members an object argument (or each object of an
// array) takes, each member a described property schema itself.
QString nestedObjectFault(const QJsonObject &object)
{
    // toObject() turns a missing or mistyped value into an empty object, so the next check looks
    // at the raw value to tell a key that was left out, which is allowed here, from one that holds
    // something else.
    const QJsonObject properties = object.value(u"properties"_qs).toObject();
    if (object.contains(u"properties"_qs) && !object.value(u"properties"_qs).isObject())
        return u"\"properties\" is not an object"_qs;
    if (object.contains(u"required"_qs)) {
        if (!object.contains(u"properties"_qs))
            return u"\"required\" without properties"_qs;
        const QJsonValue required = object.value(u"required"_qs);
        // An empty list is a fault as well, so an object with no required members has to leave the
        // key out.
        if (!required.isArray() || required.toArray().isEmpty())
            return u"nested \"required\" must be a non-empty array"_qs;
        for (const QJsonValue &name : required.toArray()) {
            if (!properties.contains(name.toString()))
                return u"nested required '%1' is no property"_qs.arg(name.toString());
        }
    }
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        // A member that is no object arrives as an empty schema and comes back as unknown type ''.
        // Each object level puts its own name in front of the fault, while array levels add
        // nothing: "property 'foes': member 'xp': no description".
        const QString fault = propertySchemaFault(it.value().toObject(), false);
        if (!fault.isEmpty())
            return u"member '%1': %2"_qs.arg(it.key(), fault);
    }
    return {};
}

// Why a schema is not in the shape every tool must use, or empty.
QString propertySchemaFault(const QJsonObject &property, bool isItems)
{
    static const std::set<QString> types
        = { u"string"_qs, u"integer"_qs, u"number"_qs, u"boolean"_qs, u"object"_qs, u"array"_qs };
    const QString type = property.value(u"type"_qs).toString();
    // A missing type, or a list such as ["string", "null"], reads as an empty string and is
    // refused here.
    if (!types.count(type))
        return u"unknown type '%1'"_qs.arg(type);
    for (auto it = property.begin(); it != property.end(); ++it) {
        const QString key = it.key();
        // Keywords are tied to their type: "properties" and "required" to objects, "items" to
        // arrays. A property of type "integer" with a "minimum" therefore fails with "keyword
        // 'minimum' is not used by the tools".
        const bool objectKeyword = type == u"object" && (key == u"properties" || key == u"required");
        if (key != u"type" && key != u"description" && !(key == u"items" && type == u"array") && !objectKeyword)
            return u"keyword '%1' is not used by the tools"_qs.arg(key);
    }
    if (!isItems && !property.value(u"description"_qs).isString())
        return u"no description"_qs;
    if (type == u"array") {
        if (!property.value(u"items"_qs).isObject())
            return u"an array without items"_qs;
        // The element schema is held to the same rules, except that it may go without a
        // description of its own.
        return propertySchemaFault(property.value(u"items"_qs).toObject(), true);
    }
    if (type == u"object")
        return nestedObjectFault(property);
    return {};
}

// Returns the first fault in a tool's whole input schema, or an empty string. Unlike in a nested
// object, "properties" has to be present here, so a tool without arguments still declares an empty
// one.
QString inputSchemaFault(const QJsonObject &schema)
{
    if (schema.value(u"type"_qs).toString() != u"object")
        return u"the top is not \"type\": \"object\""_qs;
    if (!schema.value(u"properties"_qs).isObject())
        return u"no properties object"_qs;
    const QJsonObject properties = schema.value(u"properties"_qs).toObject();
    for (auto it = schema.begin(); it != schema.end(); ++it) {
        if (it.key() != u"type" && it.key() != u"properties" && it.key() != u"required")
            return u"top-level keyword '%1'"_qs.arg(it.key());
    }
    if (schema.contains(u"required"_qs)) {
        const QJsonValue required = schema.value(u"required"_qs);
        if (!required.isArray() || required.toArray().isEmpty())
            return u"\"required\" must be a non-empty array"_qs;
        for (const QJsonValue &name : required.toArray()) {
            if (!properties.contains(name.toString()))
                return u"required '%1' is no property"_qs.arg(name.toString());
        }
    }
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (!it.value().isObject())
            return u"property '%1' is not a schema"_qs.arg(it.key());
        const QString fault = propertySchemaFault(it.value().toObject(), false);
        if (!fault.isEmpty())
            return u"property '%1': %2"_qs.arg(it.key(), fault);
    }
    return {};
}

// A value of a type the property does not ask for.
QJsonValue wrongValueFor(const QJsonObject &property)
{
    // Each value is one that Qt's toString(), toObject(), toArray() or toInt() answers with an
    // empty or default result. A tool that converts without looking at the type would thus go on
    // as if it had been given nothing.
    const QString type = property.value(u"type"_qs).toString();
    if (type == u"string")
        return QJsonArray { 1, 2 };
    if (type == u"object")
        return u"not an object"_qs;
    if (type == u"array")
        return QJsonObject { { u"x"_qs, 1 } };
    return QJsonObject { { u"nested"_qs, true } }; // numbers and booleans
}

// One way to fill in a tool's arguments. The function gets the tool's declared properties, so the
// arguments it builds can carry the names the tool looks for.
struct ArgumentShape
{
    const char *name;
    std::function<QJsonObject(const QJsonObject &properties)> make;
};

const ArgumentShape kArgumentShapes[] = {
    { "empty", [](const QJsonObject &) { return QJsonObject(); } },
    { "wrongly typed",
        [](const QJsonObject &properties) {
            QJsonObject arguments;
            for (auto it = properties.begin(); it != properties.end(); ++it)
                arguments.insert(it.key(), wrongValueFor(it.value().toObject()));
            return arguments;
        } },
    { "all null",
        [](const QJsonObject &properties) {
            QJsonObject arguments;
            // A null differs from a missing key: contains() is true for it, though there is no
            // value to read.
            for (auto it = properties.begin(); it != properties.end(); ++it)
                arguments.insert(it.key(), QJsonValue::Null);
            return arguments;
        } },
};

// Takes paths relative to the project folder, with forward slashes. "project.json" has to match as
// a whole, so a file of that name in a subfolder does not count.
bool isProjectDataPath(const QString &path)
{
    return path == u"project.json" || path.startsWith(u"objects/"_qs) || path.startsWith(u"taxonomy/"_qs);
}

// Runs the first preparation found among the rows and stops. Once rows need different content this
// no longer serves every tool, and the sweep would meet tools whose objects are not there.
void prepareAll(iw::core::project::Project &project)
{
    for (const iw::test::ChangingToolCall &call : iw::test::changingToolCalls()) {
        if (call.prepare) {
            call.prepare(project);
            return; // the rows share one codex so far
        }
    }
}

} // namespace

TEST(ToolSweep, EveryInputSchemaIsStrict)
{
    McpProject p;
    // Without this an empty tool list would pass, as the loop would check nothing.
    ASSERT_FALSE(p.server().tools().empty());
    for (const auto &spec : p.server().tools()) {
        SCOPED_TRACE(spec.name.toStdString());
        // Comparing with an empty string, rather than testing for emptiness, makes a failure print
        // the fault itself.
        EXPECT_EQ(inputSchemaFault(spec.inputSchema), QString());
        EXPECT_FALSE(spec.description.trimmed().isEmpty());
    }
}

TEST(ToolSweep, BadArgumentsNeverLeaveAHalfStep)
{
    std::set<QString> changedTheProject;
    // Serves just to list the tools. Every call below gets a project of its own, so no change
    // carries over from one tool or shape to the next.
    McpProject names;
    for (const auto &spec : names.server().tools()) {
        const QJsonObject properties = spec.inputSchema.value(u"properties"_qs).toObject();
        for (const ArgumentShape &shape : kArgumentShapes) {
            SCOPED_TRACE(spec.name.toStdString() + " with " + shape.name + " arguments");
            McpProject p(prepareAll);
            // Read after the project is prepared, so that the setup does not count as something
            // the tool wrote.
            const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
            const McpToolResult result = p.call(spec.name, shape.make(properties));
            // This matches the wording of a message, so rewording it in the server means changing
            // it here too.
            EXPECT_FALSE(result.text.contains(u"failed unexpectedly"_qs)) << result.text.toStdString();
            EXPECT_FALSE(result.text.isEmpty());
            const auto &stack = p.workspace().undoStack();
            // An open macro would swallow the steps that follow, and a redo entry would mean that
            // a step was made and then taken back.
            EXPECT_FALSE(stack.isMacroOpen());
            EXPECT_EQ(stack.redoCount(), 0);
            EXPECT_LE(stack.undoCount(), 1);
            const QStringList written = iw::test::changedPaths(before, iw::test::readFolder(p.folder()));
            // Bad arguments may still succeed, as when a tool needs none. Then there is either one
            // saved step from a successful call, or no step and no written file.
            if (stack.undoCount() == 1) {
                changedTheProject.insert(spec.name);
                EXPECT_TRUE(result.ok) << "a failed call left a step: " << result.text.toStdString();
                EXPECT_FALSE(p.workspace().isModified()) << "a step that was not saved";
            } else {
                EXPECT_TRUE(written.isEmpty())
                    << "files written without a step: " << written.join(u", "_qs).toStdString();
            }
            for (const QString &path : written)
                EXPECT_TRUE(isProjectDataPath(path)) << path.toStdString();
        }
    }
    // Every tool that changed the project has a row of its own below.
    std::set<QString> withRows;
    // Several rows may use the same tool, hence a set. Only tools that made a step under one of
    // the shapes above are looked up in it.
    for (const iw::test::ChangingToolCall &call : iw::test::changingToolCalls())
        withRows.insert(call.tool);
    for (const QString &tool : changedTheProject)
        EXPECT_TRUE(withRows.count(tool)) << tool.toStdString() << " changes the project but has no row";
}

TEST(ToolSweep, EveryChangingToolIsOneStepAndOneExactSave)
{
    for (const iw::test::ChangingToolCall &call : iw::test::changingToolCalls()) {
        SCOPED_TRACE(call.name);
        McpProject p(call.prepare, call.files);
        ASSERT_TRUE(p.server().hasTool(call.tool));
        const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
        const McpToolResult result = p.call(call.tool, call.arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        const auto &stack = p.workspace().undoStack();
        // The count covers the whole stack, so a row's preparation must not leave steps of its
        // own.
        EXPECT_EQ(stack.undoCount(), 1);
        EXPECT_TRUE(stack.undoText().startsWith(u"MCP: "_qs)) << stack.undoText().toStdString();
        EXPECT_FALSE(p.workspace().isModified());
        // The log holds exactly one entry, the same text the caller got.
        EXPECT_EQ(p.log().entries, QStringList { result.text });
        const QStringList written = iw::test::changedPaths(before, iw::test::readFolder(p.folder()));
        EXPECT_FALSE(written.isEmpty());
        // Files the call imports are listed in leftBehind. They must have been written, and they
        // are the only paths outside the project data that may be.
        for (const QString &path : call.leftBehind)
            EXPECT_TRUE(written.contains(path)) << path.toStdString();
        for (const QString &path : written)
            EXPECT_TRUE(isProjectDataPath(path) || call.leftBehind.contains(path)) << path.toStdString();

        // Undoing the call brings every file back byte for byte, but for the
        // copies it imported.
        ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
        // The folder on disk is compared, so the undo has to save too. Both lists must also agree
        // in order, and for a row that imports nothing both are empty.
        EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(p.folder())), call.leftBehind);
    }
}

TEST(ToolSweep, LateRefusalsLeaveNoTrace)
{
    for (const iw::test::ChangingToolCall &call : iw::test::lateRefusedToolCalls()) {
        SCOPED_TRACE(call.name);
        McpProject p(call.prepare);
        const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
        // Counted in memory, because a category added without a step and without a save would show
        // neither on the undo stack nor on disk.
        const int categories = static_cast<int>(p.project().taxonomy().categoryIds().size());
        const McpToolResult result = p.call(call.tool, call.arguments);
        EXPECT_FALSE(result.ok) << result.text.toStdString();
        const auto &stack = p.workspace().undoStack();
        EXPECT_EQ(stack.undoCount(), 0);
        // A refusal that made its change first and then undid it would show up here as a redo
        // entry.
        EXPECT_EQ(stack.redoCount(), 0);
        EXPECT_FALSE(p.workspace().isModified());
        EXPECT_TRUE(p.log().entries.isEmpty());
        EXPECT_EQ(static_cast<int>(p.project().taxonomy().categoryIds().size()), categories);
        EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(p.folder())), QStringList());
    }
}
