/*
 * Checks how a name or an id is resolved to one world object, and the exact refusal text when it
 * is not. ResolveFixture builds a workspace full of clashing names, and the rows of kResolveCases
 * pair a query with either the object found or the error. Rows hold functions of the fixture
 * instead of plain values, because the ids exist only once a fixture is built; WorldResolveTable
 * builds one per row and runs it. The remaining tests cover what a reference says about its owner
 * and library, the entity argument of changing tools, and two text helpers.
 */
#include "app/mcp/world/worldresolve.h"

#include "app/content/displayname.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"

#include "support/mcpdocuments.h"
#include "support/mcpworld.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

using iw::app::mcp::WorldObjectQuery;
using iw::app::mcp::WorldObjectRef;
using iw::core::content::ContentObject;
using iw::core::entity::Entity;
using iw::test::addCategory;
using iw::test::addDocument;
using iw::test::addEntity;

namespace {

// A codex with every kind of clash the resolver must tell apart.
struct ResolveFixture
{
    iw::app::workspace::Workspace workspace;
    // Plain pointers that the fixture never deletes. They point into the project of the workspace
    // or into the mounted library, so a test must keep its fixture alive while it uses them.
    Entity *ash = nullptr;
    Entity *marda = nullptr;
    Entity *libraryMarda = nullptr;
    Entity *vessel = nullptr;
    Entity *ghost = nullptr;
    Entity *anvil = nullptr;
    Entity *drifter = nullptr;
    Entity *twinEntity = nullptr;
    ContentObject *twinDocument = nullptr;
    ContentObject *harbour = nullptr;

    ResolveFixture()
    {
        auto &project = workspace.project();
        const auto places = addCategory(project, u"Places"_qs);
        const auto people = addCategory(project, u"People"_qs);
        ash = addEntity(project, people, u"Ash"_qs);
        ash->setAliases({ u"The Grey"_qs });
        marda = addEntity(project, people, u"Marda"_qs);
        vessel = addEntity(project, places, u"Vessel"_qs);
        // Lower case and a trailing blank still clash with "Vessel". Being excluded, this document
        // must not make a lookup over all kinds ambiguous: the visible entity wins.
        addDocument(project, { u"vessel "_qs })->setAiExcluded(true);
        ghost = addEntity(project, people, u"Ghost"_qs);
        ghost->setAiExcluded(true);
        // Both objects called Ghost are excluded, so a lookup over all kinds has no visible
        // candidate left and must report the exclusion, not an ambiguity.
        addDocument(project, { u"GHOST"_qs })->setAiExcluded(true);
        anvil = addEntity(project, places, u"Anvil"_qs);
        anvil->setLocked(true);
        // The category id is freshly created and belongs to no category added here, which is what
        // makes the entity "uncategorized" in its description.
        drifter = addEntity(project, iw::core::foundation::CategoryId::create(), u"Drifter"_qs);
        twinEntity = addEntity(project, places, u"Gate"_qs);
        // The clash is between an alias and a document title that differ in case, so it shows up
        // only when the lookup covers more than entities.
        twinEntity->setAliases({ u"Twin"_qs });
        twinDocument = addDocument(project, { u"twin"_qs });
        harbour = addDocument(project, { u"Harbour"_qs });

        // The library is a project of its own with a second Marda. Moving the unique_ptr hands
        // over ownership without relocating the project, so libraryMarda, taken before the move,
        // still points at the same entity.
        auto lore = std::make_unique<iw::core::project::Project>();
        libraryMarda = addEntity(*lore, addCategory(*lore, u"Places"_qs), u"Marda"_qs);
        iw::test::mountLibrary(workspace, std::move(lore), u"Old Lore"_qs);
    }

    QString ref(const ContentObject *object, const QString &description) const
    {
        // Gives one candidate line of an ambiguity message, such as "- Marda (entity in People, id
        // ...)". The three-argument form of arg() substitutes in one pass, so a percent sign in a
        // name is not taken for a placeholder.
        return u"- %1 (%2, id %3)"_qs.arg(iw::app::content::displayName(object), description, object->id().toString());
    }
};

// A row sets either found or error and leaves the other as empty braces. That makes an empty
// std::function, which tests as false, and the test picks its branch by it.
struct ResolveCase
{
    // Also becomes part of the test's name, so it must stay unique after its punctuation and
    // blanks are replaced.
    const char *name;
    std::function<WorldObjectQuery(const ResolveFixture &)> query;
    // The object found, or null with the refusal.
    std::function<const ContentObject *(const ResolveFixture &)> found;
    // Called when found is empty, so a refusal row must set it: calling an empty std::function
    // throws.
    std::function<QString(const ResolveFixture &)> error;
};

WorldObjectQuery named(const QString &name, bool entitiesOnly = true, bool forChange = false)
{
    WorldObjectQuery query;
    query.name = name;
    query.entitiesOnly = entitiesOnly;
    query.forChange = forChange;
    return query;
}

// Leaves forChange false, so rows built with it are reads. Passing a name as well shows which of
// the two arguments decides.
WorldObjectQuery withId(const QString &id, const QString &name = {}, bool entitiesOnly = true)
{
    WorldObjectQuery query = named(name, entitiesOnly);
    query.id = id;
    return query;
}

// An exclusion or ambiguity found by name quotes the text as typed, without outer blanks: "ghost"
// gives 'ghost' and " Marda" gives 'Marda'. An exclusion found by id quotes the object's own name,
// 'Ghost'.
const ResolveCase kResolveCases[] = {
    { "the id wins over a name naming another object",
        [](const ResolveFixture &f) { return withId(f.ash->id().toString(), u"Marda"_qs); },
        [](const ResolveFixture &f) { return f.ash; }, {} },
    { "an id with braces", [](const ResolveFixture &f) { return withId(f.ash->id().uuid().toString()); },
        [](const ResolveFixture &f) { return f.ash; }, {} },
    { "an alias", [](const ResolveFixture &) { return named(u"the grey"_qs); },
        [](const ResolveFixture &f) { return f.ash; }, {} },
    { "case and blanks", [](const ResolveFixture &) { return named(u" aSH "_qs); },
        [](const ResolveFixture &f) { return f.ash; }, {} },
    { "a locked object is read", [](const ResolveFixture &) { return named(u"anvil"_qs); },
        [](const ResolveFixture &f) { return f.anvil; }, {} },
    { "a visible object beside an excluded twin", [](const ResolveFixture &) { return named(u"Vessel"_qs, false); },
        [](const ResolveFixture &f) { return f.vessel; }, {} },
    { "a library entity by id", [](const ResolveFixture &f) { return withId(f.libraryMarda->id().toString()); },
        [](const ResolveFixture &f) { return f.libraryMarda; }, {} },
    { "project and library twins", [](const ResolveFixture &) { return named(u" Marda"_qs); }, {},
        [](const ResolveFixture &f) {
            // Candidates come in id order.
            const bool projectFirst = f.marda->id() < f.libraryMarda->id();
            const QString own = f.ref(f.marda, u"entity in People"_qs);
            // Two entities of the same name can be told apart by the library suffix, which the
            // project's own entity does not carry.
            const QString library = f.ref(f.libraryMarda, u"entity in Places, library 'Old Lore'"_qs);
            return u"The name 'Marda' matches 2 entities:\n%1\n%2\nPass \"id\" with the one you mean."_qs.arg(
                projectFirst ? own : library, projectFirst ? library : own);
        } },
    { "an alias and a title across kinds", [](const ResolveFixture &) { return named(u"TWIN"_qs, false); }, {},
        [](const ResolveFixture &f) {
            // The order follows the ids and ignores the kind, so either the entity or the document
            // may come first from one run to the next.
            const bool entityFirst = f.twinEntity->id() < f.twinDocument->id();
            const QString entity = f.ref(f.twinEntity, u"entity in Places"_qs);
            const QString document = f.ref(f.twinDocument, u"document"_qs);
            // The wording follows the query: this lookup spans all kinds and says "objects", while
            // the entity lookup above says "entities".
            return u"The name 'TWIN' matches 2 objects:\n%1\n%2\nPass \"id\" with the one you mean."_qs.arg(
                entityFirst ? entity : document, entityFirst ? document : entity);
        } },
    { "only excluded objects, to read", [](const ResolveFixture &) { return named(u"ghost"_qs, false); }, {},
        [](const ResolveFixture &) { return u"'ghost' is excluded from AI."_qs; } },
    { "only excluded objects, to change", [](const ResolveFixture &) { return named(u"Ghost"_qs, false, true); }, {},
        [](const ResolveFixture &) { return u"'Ghost' is excluded from AI and cannot be changed."_qs; } },
    { "an excluded object by id", [](const ResolveFixture &f) { return withId(f.ghost->id().toString()); }, {},
        [](const ResolveFixture &) { return u"'Ghost' is excluded from AI."_qs; } },
    { "a locked object for a change", [](const ResolveFixture &) { return named(u"Anvil"_qs, true, true); }, {},
        [](const ResolveFixture &) {
            return u"'Anvil' is locked. Only the person writing it can unlock it, from the app -- there is no tool for that."_qs;
        } },
    { "an invalid id", [](const ResolveFixture &) { return withId(u"abc"_qs, u"Ash"_qs); }, {},
        [](const ResolveFixture &) { return u"'abc' is not a valid id."_qs; } },
    { "an id with trailing text", [](const ResolveFixture &f) { return withId(f.ash->id().toString() + u"x"_qs); }, {},
        [](const ResolveFixture &f) { return u"'%1x' is not a valid id."_qs.arg(f.ash->id().toString()); } },
    { "the zero id", [](const ResolveFixture &) { return withId(u"00000000-0000-0000-0000-000000000000"_qs); }, {},
        [](const ResolveFixture &) { return u"'00000000-0000-0000-0000-000000000000' is not a valid id."_qs; } },
    { "an id naming nothing",
        [](const ResolveFixture &) { return withId(u"12345678-1234-1234-1234-123456789abc"_qs, {}, false); }, {},
        [](const ResolveFixture &) { return u"No object with id '12345678-1234-1234-1234-123456789abc' exists."_qs; } },
    { "a non-entity id", [](const ResolveFixture &f) { return withId(f.harbour->id().toString()); }, {},
        [](const ResolveFixture &f) { return u"The id '%1' is not an entity."_qs.arg(f.harbour->id().toString()); } },
    { "a document name in an entity lookup", [](const ResolveFixture &) { return named(u"Harbour"_qs); }, {},
        [](const ResolveFixture &) { return u"No entity named 'Harbour' exists."_qs; } },
    { "a blank name", [](const ResolveFixture &) { return named(u"  "_qs); }, {},
        [](const ResolveFixture &) { return u"A non-empty name is required."_qs; } },
};

class WorldResolveTable : public testing::TestWithParam<ResolveCase>
{ };

TEST_P(WorldResolveTable, FindsTheObjectOrRefuses)
{
    ResolveFixture f;
    const ResolveCase &row = GetParam();
    const WorldObjectQuery query = row.query(f);
    // One call serves reading and changing rows alike. The difference lies in query.forChange:
    // Anvil is found without it and refused with it.
    const auto ref = iw::app::mcp::resolveWorldObjectForChange(f.workspace, query);
    if (row.found) {
        // A fatal check, because the next line reaches through the result and needs it to hold a
        // reference.
        ASSERT_TRUE(ref.ok()) << ref.message().toStdString();
        EXPECT_EQ(ref->object, row.found(f));
    } else {
        ASSERT_FALSE(ref.ok());
        EXPECT_EQ(ref.message(), row.error(f));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorldResolveTable, testing::ValuesIn(kResolveCases), [](const testing::TestParamInfo<ResolveCase> &row) {
        // GoogleTest accepts only letters, digits and underscores here, so "only excluded objects,
        // to read" becomes "only_excluded_objects__to_read". The cast matters because isalnum is
        // undefined for negative char values.
        std::string name;
        for (const char c : std::string(row.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(WorldResolve, ReferencesNameTheirOwnerAndLibrary)
{
    ResolveFixture f;
    // Looked up by id because the name Marda alone matches two entities and would be refused.
    const WorldObjectRef library
        = iw::app::mcp::resolveWorldObject(f.workspace, withId(f.libraryMarda->id().toString())).value();
    EXPECT_EQ(library.library, u"Old Lore"_qs);
    // The owner is the project that holds the object, here the library's own and not the open one.
    EXPECT_NE(library.owner, &f.workspace.project());
    EXPECT_EQ(iw::app::mcp::describeWorldObject(library), u"entity in Places, library 'Old Lore'"_qs);

    const WorldObjectRef drifter = iw::app::mcp::resolveWorldObject(f.workspace, named(u"drifter"_qs)).value();
    EXPECT_EQ(drifter.owner, &f.workspace.project());
    EXPECT_TRUE(drifter.library.isEmpty());
    EXPECT_EQ(iw::app::mcp::describeWorldObject(drifter), u"entity in uncategorized"_qs);
}

TEST(WorldResolve, EntityArgumentRefusesWhatAToolMayNotChange)
{
    struct Row
    {
        const char *name;
        std::function<QJsonObject(const ResolveFixture &)> arguments;
        std::function<QString(const ResolveFixture &)> error; // empty: found
    };
    const Row rows[] = {
        { "neither argument", [](const ResolveFixture &) { return QJsonObject(); },
            [](const ResolveFixture &) { return u"This tool needs \"entity\" (its name) or \"id\"."_qs; } },
        { "an entity of the open project",
            [](const ResolveFixture &) {
                return QJsonObject { { u"entity"_qs, u"the grey"_qs } };
            },
            {} },
        { "a library entity by name",
            [](const ResolveFixture &f) {
                // The id picks the entity and the name is merely quoted back: no entity is called
                // Old Marda, yet the refusal uses that name. With the id alone, as in the next
                // row, it uses the entity's own name.
                return QJsonObject { { u"id"_qs, f.libraryMarda->id().toString() }, { u"entity"_qs, u"Old Marda"_qs } };
            },
            [](const ResolveFixture &) {
                return u"'Old Marda' lives in the mounted library 'Old Lore', which this server cannot change."_qs;
            } },
        { "a library entity by id alone",
            [](const ResolveFixture &f) {
                return QJsonObject { { u"id"_qs, f.libraryMarda->id().toString() } };
            },
            [](const ResolveFixture &) {
                return u"'Marda' lives in the mounted library 'Old Lore', which this server cannot change."_qs;
            } },
        { "a locked entity",
            [](const ResolveFixture &) {
                return QJsonObject { { u"entity"_qs, u"Anvil"_qs } };
            },
            [](const ResolveFixture &) {
                return u"'Anvil' is locked. Only the person writing it can unlock it, from the app -- there is no tool for that."_qs;
            } },
        { "an excluded entity",
            [](const ResolveFixture &) {
                return QJsonObject { { u"entity"_qs, u"Ghost"_qs } };
            },
            [](const ResolveFixture &) { return u"'Ghost' is excluded from AI and cannot be changed."_qs; } },
    };
    // Runs the rows against both mount modes, since a writable library must be refused with the
    // same words as a read-only one.
    for (const bool writable : { false, true }) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (writable ? " (writable mount)" : ""));
            // Built anew for each row, so neither the writable flag nor any change carries over.
            // The fixture mounts a single library, which is therefore the front one.
            ResolveFixture f;
            f.workspace.libraries().libraries().front().writable = writable;
            const auto entity = iw::app::mcp::resolveEntityArgument(f.workspace, row.arguments(f));
            if (row.error) {
                ASSERT_FALSE(entity.ok());
                EXPECT_EQ(entity.message(), row.error(f));
            } else {
                ASSERT_TRUE(entity.ok()) << entity.message().toStdString();
                EXPECT_EQ(*entity, f.ash);
            }
        }
    }
}

TEST(WorldResolve, ElideTextCutsAtTheLimitAfterSimplifying)
{
    struct Row
    {
        const char *name;
        QString text;
        int limit;
        QString expected;
    };
    // 299 letters, a space and one more letter make 301 characters, one over the limit of 300. A
    // plain cut would end in the space; the expected text drops it before the dots.
    const QString spaceAt300 = QString(299, u'a') + u' ' + u'b';
    // The dots come on top of the limit: 11 letters cut at 10 give 13 characters. The white space
    // row is 12 characters raw but 5 once simplified, so measuring before simplifying would
    // wrongly cut it.
    const Row rows[] = {
        { "exactly the limit", QString(10, u'x'), 10, QString(10, u'x') },
        { "one over", QString(11, u'x'), 10, QString(10, u'x') + u"..."_qs },
        { "runs of white space", u"  a\n\n b\t c  "_qs, 10, u"a b c"_qs },
        { "a space at the cut", spaceAt300, 300, QString(299, u'a') + u"..."_qs },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(iw::app::mcp::elideText(row.text, row.limit), row.expected);
    }
    // Sorting goes by character code, so capital B comes before a and b. Texts that differ only in
    // case are both kept.
    EXPECT_EQ(iw::app::mcp::joinTextSet({ u"b"_qs, u"B"_qs, u"a"_qs }), u"B, a, b"_qs);
}

} // namespace
