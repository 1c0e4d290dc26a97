/*
 * Runs scripts against a ScriptWorld bound to the global world and checks the project and the undo
 * stack behind it. Reads go from script to world to project and come back as text, with an empty
 * string where nothing fits. Changes go through undo commands, so the tests compare the undo count
 * and label as well as the data. The last tests free the world while scripts still hold it or one
 * of its methods, and expect a script error with the project unchanged.
 */
#include "app/scripting/scriptapp.h"
#include "app/scripting/scriptengine.h"
#include "app/scripting/scriptworld.h"

#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "support/appfixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using iw::app::scripting::exposeObject;
using iw::app::scripting::ScriptApp;
using iw::app::scripting::ScriptEngine;
using iw::app::scripting::ScriptRunResult;
using iw::app::scripting::ScriptWorld;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::taxonomy::Category;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;

QString worldTestUuid(int n)
{
    // Pads the number with zeros to 12 decimal digits, so 10 ends in 000000000010 and the text
    // sorts in the same order as the numbers.
    return QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// People (Status fixed to "Canon", Home pointing at Places) and Places; two
// entities named Ann in People (ids 1 and 3), one Bo uncategorised (id 2),
// a note document with a body (id 4).
class ScriptWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iw::test::ensureApplication();
        Category people(CategoryId::fromString(worldTestUuid(10)), QStringLiteral("People"));
        Field status(QStringLiteral("Status"), QStringLiteral("Status"), FieldType::text);
        status.setFixed(true);
        status.setFixedValue(QStringLiteral("Canon"));
        people.setField(status);
        Field home(QStringLiteral("Home"), QStringLiteral("Home town"), FieldType::reference);
        home.setReferenceCategory(CategoryId::fromString(worldTestUuid(11)));
        // Both fields are in place before people goes to the taxonomy; afterwards just its id is
        // used, to file the two entities named Ann.
        people.setField(home);
        ASSERT_TRUE(project.taxonomy().addCategory(people));
        ASSERT_TRUE(project.taxonomy().addCategory(
            Category(CategoryId::fromString(worldTestUuid(11)), QStringLiteral("Places"))));
        auto first
            = std::make_unique<Entity>(ContentId::fromString(worldTestUuid(1)), people.id(), QStringLiteral("Ann"));
        // This value lies beneath the fixed one. Reads must give "Canon", so "stored" turning up
        // in a result would show that the fixed value was passed over.
        first->setValue(QStringLiteral("Status"), QStringLiteral("stored"));
        first->setValue(QStringLiteral("Home"), QStringLiteral("Dale"));
        // Objects are added to the project directly and not through a command, so the undo stack
        // is still empty when a test begins.
        project.addObject(std::move(first));
        project.addObject(
            std::make_unique<Entity>(ContentId::fromString(worldTestUuid(2)), CategoryId(), QStringLiteral("Bo")));
        project.addObject(
            std::make_unique<Entity>(ContentId::fromString(worldTestUuid(3)), people.id(), QStringLiteral("Ann")));
        auto notes = std::make_unique<Document>(
            ContentId::fromString(worldTestUuid(4)), DocumentKind::note, QStringLiteral("Notes"));
        notes->setBody(QStringLiteral("Draft text"));
        project.addObject(std::move(notes));
        world = std::make_unique<ScriptWorld>(&project, &undo);
        exposeObject(host, QStringLiteral("world"), world.get());
    }

    QString eval(const QString &source)
    {
        const ScriptRunResult result = host.run(source);
        // A failed expectation does not end the test, so the caller goes on with whatever value
        // came back; the script and its error are in the message.
        EXPECT_TRUE(result.ok) << source.toStdString() << ": " << result.error.toStdString();
        return result.value;
    }

    iw::core::project::Project project;
    iw::core::undo::UndoStack undo;
    ScriptEngine host;
    // Members are destroyed in reverse order, so the world goes first, while the project, the undo
    // stack it points to and the engine that exposes it still exist. Tests that reset it early
    // leave the global world bound to a freed object until it is exposed again.
    std::unique_ptr<ScriptWorld> world;
};

TEST_F(ScriptWorldTest, ReadsFollowIdOrderAndFindNothingQuietly)
{
    const QString ann = worldTestUuid(1);
    const QString note = worldTestUuid(4);
    const QString braced = QLatin1Char('{') + ann + QLatin1Char('}');
    struct Case
    {
        const char *name;
        QString script;
        QString expected;
    };
    // Wrong kinds, unknown names and malformed ids give an empty string and no exception, which is
    // why some rows join two calls: the second adds nothing. "Ann" fits ids 1 and 3, and the lower
    // one wins. Records list their keys in alphabetical order, so their JSON can be compared as
    // text. Index 3 of objects() is the note, as id 4 comes last.
    const Case cases[] = {
        { "entity ids", QStringLiteral("world.entityIds().join()"),
            QStringList { worldTestUuid(1), worldTestUuid(2), worldTestUuid(3) }.join(QLatin1Char(',')) },
        { "entity records", QStringLiteral("JSON.stringify(world.entities()[0])"),
            QStringLiteral("{\"category\":\"People\",\"id\":\"%1\",\"name\":\"Ann\"}").arg(ann) },
        { "uncategorised entity", QStringLiteral("world.entities()[1].category"), QString() },
        { "braces accepted", QStringLiteral("world.entityName('%1')").arg(braced), QStringLiteral("Ann") },
        { "entity name of a document", QStringLiteral("world.entityName('%1')").arg(note), QString() },
        { "document title of an entity", QStringLiteral("world.documentTitle('%1')").arg(ann), QString() },
        { "malformed id", QStringLiteral("world.entityName('nope') + world.objectType('')"), QString() },
        { "first of two names", QStringLiteral("world.findEntity('Ann')"), ann },
        { "name is case-sensitive", QStringLiteral("world.findEntity('ann')"), QString() },
        { "fixed value wins", QStringLiteral("world.field('%1', 'Status')").arg(ann), QStringLiteral("Canon") },
        { "stored value", QStringLiteral("world.field('%1', 'Home')").arg(ann), QStringLiteral("Dale") },
        { "documents", QStringLiteral("JSON.stringify(world.documents())"),
            QStringLiteral("[{\"id\":\"%1\",\"kind\":\"note\",\"title\":\"Notes\"}]").arg(note) },
        { "categories", QStringLiteral("world.categories().map(function (c) { return c.name; }).join()"),
            QStringLiteral("People,Places") },
        { "find category", QStringLiteral("world.findCategory('Places')"), worldTestUuid(11) },
        { "category name", QStringLiteral("world.categoryName('%1')").arg(worldTestUuid(10)),
            QStringLiteral("People") },
        { "all object ids", QStringLiteral("world.objectIds('').length"), QStringLiteral("4") },
        { "ids of one kind", QStringLiteral("world.objectIds('entity').length"), QStringLiteral("3") },
        { "kind in other case", QStringLiteral("world.objectIds('Entity').length"), QStringLiteral("0") },
        { "object record", QStringLiteral("JSON.stringify(world.objects()[3])"),
            QStringLiteral("{\"id\":\"%1\",\"title\":\"Notes\",\"type\":\"document\"}").arg(note) },
        { "category ids", QStringLiteral("world.categoryIds().join()"),
            worldTestUuid(10) + QLatin1Char(',') + worldTestUuid(11) },
        { "object title", QStringLiteral("world.objectTitle('%1') + '|' + world.objectTitle('%2')").arg(note, ann),
            QStringLiteral("Notes|Ann") },
        { "document body", QStringLiteral("world.documentBody('%1') + world.documentBody('%2')").arg(note, ann),
            QStringLiteral("Draft text") },
        { "object type", QStringLiteral("world.objectType('%1')").arg(ann), QStringLiteral("entity") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eval(c.script), c.expected);
    }
}

TEST_F(ScriptWorldTest, PropertiesDescribeEachEffectiveField)
{
    const QString json = eval(QStringLiteral("JSON.stringify(world.properties('%1'))").arg(worldTestUuid(1)));
    // The fields follow the order in which the category got them, not the alphabet. pointsAt and
    // source hold category names and not ids, and label may differ from key, as with "Home town".
    // own is false because both fields come from the category People.
    EXPECT_EQ(json,
        QStringLiteral(
            "[{\"fixed\":true,\"key\":\"Status\",\"label\":\"Status\",\"own\":false,\"pointsAt\":\"\","
            "\"source\":\"People\",\"type\":\"text\",\"value\":\"Canon\"},"
            "{\"fixed\":false,\"key\":\"Home\",\"label\":\"Home town\",\"own\":false,\"pointsAt\":\"Places\","
            "\"source\":\"People\",\"type\":\"reference\",\"value\":\"Dale\"}]"));
    // A document has no such fields, and asking for them gives an empty list.
    EXPECT_EQ(eval(QStringLiteral("world.properties('%1').length").arg(worldTestUuid(4))), QStringLiteral("0"));
}

TEST_F(ScriptWorldTest, EachChangeIsOneUndoCommandAndRefusalsPushNothing)
{
    const QString ann = worldTestUuid(1);
    const QString note = worldTestUuid(4);
    struct Case
    {
        const char *name;
        QString script;
        QString result;
        QString label; // empty: nothing pushed
    };
    // The rows run in sequence on one project, so each sees the changes before it. A rename label
    // carries the old name, "Ann", as the label is about the object before the change. Empty text
    // is a valid field value and a valid body, but not a valid name or title. A refused change
    // returns false, a refused creation an empty id.
    const Case cases[] = {
        { "set a free key", QStringLiteral("world.setField('%1', 'Mood', 'calm')").arg(ann), QStringLiteral("true"),
            QStringLiteral("Set “Mood” of Entity “Ann”") },
        { "set an empty value", QStringLiteral("world.setField('%1', 'Blank', '')").arg(ann), QStringLiteral("true"),
            QStringLiteral("Set “Blank” of Entity “Ann”") },
        { "set a fixed key", QStringLiteral("world.setField('%1', 'Status', 'x')").arg(ann), QStringLiteral("false"),
            QString() },
        { "set on a document", QStringLiteral("world.setField('%1', 'Mood', 'x')").arg(note), QStringLiteral("false"),
            QString() },
        { "rename", QStringLiteral("world.renameEntity('%1', 'Anna')").arg(ann), QStringLiteral("true"),
            QStringLiteral("Rename Entity “Ann”") },
        { "rename to empty", QStringLiteral("world.renameEntity('%1', '')").arg(ann), QStringLiteral("false"),
            QString() },
        { "empty body", QStringLiteral("world.setDocumentBody('%1', '')").arg(note), QStringLiteral("true"),
            u"Edit Text of Document “Notes”"_qs },
        { "retitle", QStringLiteral("world.setDocumentTitle('%1', 'Plan')").arg(note), QStringLiteral("true"),
            u"Rename Document “Notes”"_qs },
        { "empty title", QStringLiteral("world.setDocumentTitle('%1', '')").arg(note), QStringLiteral("false"),
            QString() },
        { "create unnamed entity", QStringLiteral("world.createEntity('')"), QString(), QString() },
        { "create unnamed category", QStringLiteral("world.createCategory('')"), QString(), QString() },
        { "create untitled document", QStringLiteral("world.createDocument('')"), QString(), QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each row, since commands of earlier rows stay on the stack.
        const int before = undo.undoCount();
        EXPECT_EQ(eval(c.script), c.result);
        EXPECT_EQ(undo.undoCount(), before + (c.label.isEmpty() ? 0 : 1));
        if (!c.label.isEmpty()) {
            EXPECT_EQ(undo.undoText(), c.label);
        }
    }
    EXPECT_EQ(world->field(ann, QStringLiteral("Mood")), QStringLiteral("calm"));
    EXPECT_EQ(world->entityName(ann), QStringLiteral("Anna"));
    EXPECT_EQ(world->documentTitle(note), QStringLiteral("Plan"));
    EXPECT_EQ(world->documentBody(note), QString());
    EXPECT_EQ(project.objectAs<Entity>(ContentId::fromString(ann))->value(QStringLiteral("Blank")), QString());
}

TEST_F(ScriptWorldTest, CreationsAddObjectsThatLaterCallsSee)
{
    // c stays a global of the engine, so the scripts below can use the new id without having it
    // pasted in.
    const QString category = eval(QStringLiteral("var c = world.createCategory('Ships'); c"));
    EXPECT_EQ(undo.undoText(), QStringLiteral("New Category “Ships”"));
    EXPECT_EQ(eval(QStringLiteral("world.findCategory('Ships') === c")), QStringLiteral("true"));
    // The id is wrapped in braces here, and the entity must still land in the category.
    const QString filed = eval(QStringLiteral("world.createEntityInCategory('Wave', '{' + c + '}')"));
    EXPECT_EQ(project.objectAs<Entity>(ContentId::fromString(filed))->categoryId(), CategoryId::fromString(category));
    // One id is malformed, the other well formed but unknown. Neither refuses the creation: the
    // entity is made without a category. The spaces around the name must survive.
    for (const char *missing : { "world.createEntityInCategory(' Gull ', 'broken')",
             "world.createEntityInCategory(' Gull ', '00000000-0000-0000-0000-000000000099')" }) {
        SCOPED_TRACE(missing);
        const QString id = eval(QString::fromLatin1(missing));
        const Entity *entity = project.objectAs<Entity>(ContentId::fromString(id));
        // Ends the test on a missing object, as the lines below read through the pointer.
        ASSERT_NE(entity, nullptr);
        EXPECT_TRUE(entity->categoryId().isNull());
        EXPECT_EQ(entity->name(), QStringLiteral(" Gull "));
        EXPECT_EQ(undo.undoText(), QStringLiteral("New Entity “ Gull ”"));
    }
    const QString document = eval(QStringLiteral("world.createDocument('Chapter')"));
    EXPECT_FALSE(document.contains(QLatin1Char('{')));
    // The new id has no braces, so it can be compared with d.id as plain text. A document made by
    // a script is prose, unlike the fixture's note.
    EXPECT_EQ(
        eval(QStringLiteral("world.documents().filter(function (d) { return d.id === '%1'; })[0].kind").arg(document)),
        QStringLiteral("prose"));
}

TEST_F(ScriptWorldTest, RunBracketedInAMacroUndoesAsOneStep)
{
    undo.beginMacro(QStringLiteral("Run script"));
    // Three setField calls and one creation would be four undo steps; the macro opened by the
    // caller makes them one. The object count goes from 4 to 5, and a single undo brings it back
    // to 4 and clears "Mood" again.
    eval(QStringLiteral("world.entityIds().forEach(function (id) { world.setField(id, 'Mood', 'x'); });"
                        "world.createEntity('New');"));
    undo.endMacro();
    EXPECT_EQ(undo.undoCount(), 1);
    EXPECT_EQ(project.objectIds().size(), 5u);
    undo.undo();
    EXPECT_EQ(project.objectIds().size(), 4u);
    EXPECT_EQ(world->field(worldTestUuid(2), QStringLiteral("Mood")), QString());
}

TEST_F(ScriptWorldTest, CommandHoldingADestroyedWorldEndsInAScriptError)
{
    ScriptApp app(&host);
    exposeObject(host, QStringLiteral("app"), &app);
    eval(QStringLiteral(
        "var old = world; app.registerCommand('count', function () { return old.entityIds().length; });"));
    world.reset();
    // The command's function holds the old world through the variable old, not through the global.
    // runCommand hands the failure back as text, so the text must not be empty.
    EXPECT_FALSE(app.runCommand(QStringLiteral("count")).isEmpty());
    // The global was not bound again after the reset, so this call goes to the freed world as well
    // and must fail in the same way.
    EXPECT_FALSE(host.run(QStringLiteral("world.createEntity('x')")).ok);
    EXPECT_EQ(project.objectIds().size(), 4u);
}

// The console builds a new world on every rebinding and frees the old one: a
// method a script took from the old world ends in a script error, and the
// new world works.
TEST_F(ScriptWorldTest, MethodTakenFromAnEarlierWorldEndsInAScriptError)
{
    eval(QStringLiteral("var make = world.createEntity;"));
    // The old world is freed before the new one is built on the same project and undo stack, so
    // make is left with a method whose object is gone.
    world.reset();
    world = std::make_unique<ScriptWorld>(&project, &undo);
    exposeObject(host, QStringLiteral("world"), world.get());
    const ScriptRunResult stale = host.run(QStringLiteral("make('Stale')"));
    EXPECT_FALSE(stale.ok);
    EXPECT_TRUE(stale.error.startsWith(QStringLiteral("TypeError: "))) << stale.error.toStdString();
    // The stale call must not slip through to the new world either, although that one could have
    // carried it out.
    EXPECT_EQ(project.objectIds().size(), 4u);
    EXPECT_FALSE(eval(QStringLiteral("world.createEntity('Fresh')")).isEmpty());
    EXPECT_EQ(project.objectIds().size(), 5u);
}

} // namespace
