// delete_object, merge_entities, split_entity, set_visibility and
// set_ai_exclusion through the registry: what they leave behind, what they
// say about it, and the objects they must not touch.

#include "app/mcp/world/worldcategories.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"
#include "support/mcpworld.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::document::Document;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::test::entityNamed;
using iw::test::McpProject;

namespace {

// The edit codex, the two tool documents, a category hung from Birch, and
// a library mounted as Old Lore holding the entity Elder.
void addObjectEditWorld(iw::core::project::Project &project)
{
    // The order matters: Kin is hung from Birch below, so Birch has to exist first, and
    // entityNamed's result is dereferenced without a null check.
    iw::test::addEditCodex(project);
    iw::test::addToolDocuments(project);
    const CategoryId kin = iw::test::addCategory(project, u"Kin"_qs);
    project.taxonomy().category(kin)->setParentEntityId(entityNamed(project, u"Birch"_qs)->id());
    // The inherited key is there for the undo half of the deletion test, which expects it back
    // together with the parent link.
    project.taxonomy().category(kin)->setInheritedKeys({ u"rank"_qs });
}

void mountObjectEditLibrary(McpProject &p)
{
    // The library is a complete project of its own, filled before it is moved into the mount
    // because the local pointer is empty afterwards. Elder is the only object put into it, which
    // the last check of the refusal test relies on.
    auto library = std::make_unique<iw::core::project::Project>();
    const CategoryId elders = iw::test::addCategory(*library, u"Elders"_qs);
    iw::test::addEntity(*library, elders, u"Elder"_qs);
    iw::test::mountLibrary(p.workspace(), std::move(library), u"Old Lore"_qs, true);
}

} // namespace

// The rows share one project, so a refused call that changed something could upset the rows after
// it. That is why each row goes through a helper that checks for traces as well as for the
// wording.
TEST(ObjectEditTools, RefuseWhatTheyMayNotChange)
{
    McpProject p(addObjectEditWorld);
    mountObjectEditLibrary(p);
    // Deletion, merging and exclusion must all answer with this same sentence, so it is written
    // once. For a merge it is the target, not the source, that lies in the library.
    const QString mounted
        = u"'Elder' lives in the mounted library 'Old Lore'; this server edits only the open project. "
          u"Open the library as its own project to change it."_qs;
    // Several rows pin down which check speaks first. Excluding Vault with false gets the rule
    // about excluding only, not the remark that Vault is hidden, so the flag is judged before the
    // object. The text "yes" passes as true and reaches the hidden check, while "maybe" stops at
    // the flag. The Grey is another name for Ash, so a merge into itself is recognised by the
    // entity found and not by the text. A lookup of 'sealed' is answered with the stored spelling
    // 'Sealed', but the split quotes 'ASH' as it was typed.
    const iw::test::ToolRefusal cases[] = {
        { "delete without a name", "delete_object", {}, u"delete_object needs \"name\" (or \"id\")."_qs },
        { "delete a hidden entity", "delete_object", { { u"name"_qs, u"Vault"_qs } },
            u"'Vault' is excluded from AI and cannot be changed."_qs },
        { "delete a locked entity", "delete_object", { { u"name"_qs, u"sealed"_qs } },
            u"'Sealed' is locked. Only the person writing it can unlock it, from the app -- there is no tool for that."_qs },
        { "delete a library entity", "delete_object", { { u"name"_qs, u"Elder"_qs } }, mounted },
        { "merge into itself", "merge_entities", { { u"source"_qs, u"Ash"_qs }, { u"target"_qs, u"The Grey"_qs } },
            u"An entity cannot be merged into itself."_qs },
        { "merge into a library entity", "merge_entities",
            { { u"source"_qs, u"Ash"_qs }, { u"target"_qs, u"Elder"_qs } }, mounted },
        { "merge a document", "merge_entities", { { u"source"_qs, u"Arrival"_qs }, { u"target"_qs, u"Ash"_qs } },
            u"No entity named 'Arrival' exists."_qs },
        { "split onto the source's own name", "split_entity",
            { { u"source"_qs, u"Ash"_qs }, { u"new_name"_qs, u"ASH"_qs } },
            u"An entity named 'ASH' already exists; choose a distinct name."_qs },
        { "split an unknown field", "split_entity",
            { { u"source"_qs, u"Ash"_qs }, { u"new_name"_qs, u"Rowan"_qs },
                { u"fields"_qs, QJsonArray { u"Wings"_qs } } },
            u"'Wings' is not a field of 'Ash's category."_qs },
        { "visibility without audiences", "set_visibility", { { u"name"_qs, u"Ash"_qs } },
            u"set_visibility needs \"audiences\" (an array of audience names; empty means visible to everyone)."_qs },
        { "visibility of a hidden object", "set_visibility",
            { { u"name"_qs, u"Vault"_qs }, { u"audiences"_qs, QJsonArray() } },
            u"'Vault' is excluded from AI and cannot be changed."_qs },
        { "include a hidden object again", "set_ai_exclusion",
            { { u"name"_qs, u"Vault"_qs }, { u"excluded"_qs, false } },
            u"set_ai_exclusion can only exclude: pass \"excluded\": true. Only the person writing the project can "
            u"include an object in AI features again, from the app -- there is no tool for that."_qs },
        { "exclude what is hidden already", "set_ai_exclusion",
            { { u"name"_qs, u"Vault"_qs }, { u"excluded"_qs, u"yes"_qs } },
            u"'Vault' is excluded from AI and cannot be changed."_qs },
        { "an unreadable exclusion", "set_ai_exclusion", { { u"name"_qs, u"Ash"_qs }, { u"excluded"_qs, u"maybe"_qs } },
            u"set_ai_exclusion needs \"excluded\" (true to hide the object from AI, false to include it again)."_qs },
        { "exclude a library object", "set_ai_exclusion", { { u"name"_qs, u"Elder"_qs }, { u"excluded"_qs, true } },
            mounted },
    };
    for (const iw::test::ToolRefusal &c : cases) {
        SCOPED_TRACE(c.name);
        iw::test::expectRefusalLeavesNoTrace(p, QString::fromLatin1(c.tool), c.arguments, c.text);
    }
    // The library is a separate project, so it is looked at on its own. Had the refused deletion
    // gone through, Elder would be gone and nothing would be left here.
    EXPECT_FALSE(p.workspace().libraries().libraries().front().project->objects().empty());
}

// Deleting a parent must not strand what depended on it: child documents move up into the gap, and
// categories hung from an entity become top-level ones. Both halves then undo once and expect the
// old structure back.
TEST(DeleteObjectTool, LeavesNothingUnreachable)
{
    McpProject p([](iw::core::project::Project &project) {
        addObjectEditWorld(project);
        Document *chapter = iw::test::documentTitled(project, u"Chapter One"_qs);
        // Chapter One sits at 1 so that Prologue at 0 and Epilogue at 2 enclose it. Without
        // neighbours on both sides the test could not tell whether its children take its place or
        // are added at the end.
        chapter->setSortOrder(1);
        iw::test::addDocument(project, { u"Prologue"_qs, {}, 0 });
        iw::test::addDocument(project, { u"Epilogue"_qs, {}, 2 });
        iw::test::addDocument(project, { u"Aftermath"_qs, chapter->id(), 1 });
    });
    auto &project = p.project();
    McpToolResult result = p.call(u"delete_object"_qs, { { u"name"_qs, u"chapter one"_qs } });
    EXPECT_EQ(result.text,
        u"Deleted the document 'Chapter One'. 2 document(s) under it moved up to the top level of the manuscript."_qs);
    QStringList top;
    // A null id as the parent asks for the top level of the manuscript.
    for (const ContentId &id : iw::core::document::childDocuments(project, ContentId()))
        top << project.objectAs<Document>(id)->title();
    // Arrival and Aftermath, the two former children, stand where Chapter One stood and keep their
    // order between themselves.
    EXPECT_EQ(top, (QStringList { u"Prologue"_qs, u"Arrival"_qs, u"Aftermath"_qs, u"Epilogue"_qs }));
    // A single undo has to bring back both the chapter and the nesting: the count of 2 is Arrival
    // and Aftermath under it again. The chapter is looked up by title afresh, since it was deleted
    // in between.
    p.workspace().undoStack().undo();
    EXPECT_EQ(
        iw::core::document::countDescendants(project, iw::test::documentTitled(project, u"Chapter One"_qs)->id()), 2);

    // Birch is Father to no one by reference, but Kin hangs from it.
    const CategoryId kin = iw::app::mcp::findCategoryByName(project.taxonomy(), u"Kin"_qs);
    result = p.call(u"delete_object"_qs, { { u"name"_qs, u"Birch"_qs } });
    EXPECT_EQ(result.text, u"Deleted the entity 'Birch'. 1 categor(ies) that hung from it moved to the top level."_qs);
    // Kin itself must survive the deletion of the entity it hung from; only its place in the tree
    // changes.
    EXPECT_TRUE(project.taxonomy().category(kin)->isTopLevel());
    p.workspace().undoStack().undo();
    // One undo step covers the entity and the category, so the link has to match the id of the
    // restored Birch, and the inherited keys have to be back as well.
    EXPECT_EQ(project.taxonomy().category(kin)->parentEntityId(), entityNamed(project, u"Birch"_qs)->id());
    EXPECT_EQ(project.taxonomy().category(kin)->inheritedKeys(), (std::vector<QString> { u"rank"_qs }));
}

TEST(MergeAndSplitTools, ReportWhatTheyDid)
{
    McpProject p([](iw::core::project::Project &project) {
        addObjectEditWorld(project);
        const CategoryId people = iw::app::mcp::findCategoryByName(project.taxonomy(), u"People"_qs);
        iw::core::taxonomy::Field liege(u"liege"_qs, u"Liege"_qs, iw::core::taxonomy::FieldType::reference);
        project.taxonomy().category(people)->setField(liege);
        // A reference field stores the id of its target as text, so this string is what the merge
        // has to find and replace.
        const QString cedar = entityNamed(project, u"Cedar"_qs)->id().toString();
        entityNamed(project, u"Ash"_qs)->setValue(u"liege"_qs, cedar);
        entityNamed(project, u"Birch"_qs)->setValue(u"liege"_qs, cedar);
        entityNamed(project, u"Ash"_qs)->setBirthInstant(100);
    });
    const ContentId birch = entityNamed(p.project(), u"Birch"_qs)->id();
    // The 2 counts the liege of Ash and the liege of Birch, which pointed at Cedar too although
    // Birch is the target of the merge. The source is given by name and the target by id, so both
    // ways of addressing are used in one call.
    EXPECT_EQ(
        p.call(u"merge_entities"_qs, { { u"source"_qs, u"Cedar"_qs }, { u"target_id"_qs, birch.toString() } }).text,
        u"Merged 'Cedar' into 'Birch', re-pointing 2 reference(s)."_qs);
    EXPECT_EQ(entityNamed(p.project(), u"Cedar"_qs), nullptr);
    EXPECT_EQ(entityNamed(p.project(), u"Ash"_qs)->value(u"liege"), birch.toString());

    // The list has three entries but the reply counts 2 fields, because 'Rank' and 'rank' mean the
    // same field and are copied once. The source is found through its alias in lower case, and the
    // reply uses its real name, Ash.
    EXPECT_EQ(p.call(u"split_entity"_qs,
                   { { u"source"_qs, u"the grey"_qs }, { u"new_name"_qs, u"Rowan"_qs },
                       { u"fields"_qs, QJsonArray { u"Rank"_qs, u"rank"_qs, u"Summary"_qs } },
                       { u"copy_lifespan"_qs, true } })
                  .text,
        u"Split a new entity 'Rowan' off 'Ash' (copied 2 field(s) + lifespan). Divide the references between the two by "
        u"hand."_qs);
    const Entity *rowan = entityNamed(p.project(), u"Rowan"_qs);
    // This has to be an assertion that ends the test, as the next lines dereference the pointer.
    ASSERT_NE(rowan, nullptr);
    EXPECT_EQ(rowan->value(u"rank"), u"Captain"_qs);
    EXPECT_EQ(rowan->birthInstant(), std::optional<qint64>(100));
    // With neither fields nor copy_lifespan given, nothing is carried over: the count is 0 and the
    // reply leaves the lifespan out.
    EXPECT_EQ(p.call(u"split_entity"_qs, { { u"source"_qs, u"Ash"_qs }, { u"new_name"_qs, u"Wren"_qs } }).text,
        u"Split a new entity 'Wren' off 'Ash' (copied 0 field(s)). Divide the references between the two by hand."_qs);
}

TEST(VisibilityTools, SetAudiencesAndExclusion)
{
    McpProject p(addObjectEditWorld);
    // Audience names are trimmed and then reduced to distinct ones, so 'Players' and ' Players '
    // become one entry. Names the project did not know are registered in the same call and
    // reported.
    McpToolResult result = p.call(u"set_visibility"_qs,
        { { u"name"_qs, u"Arrival"_qs },
            { u"audiences"_qs, QJsonArray { u"Players"_qs, u" Players "_qs, u"gm"_qs } } });
    EXPECT_EQ(
        result.text, u"'Arrival' is now visible only to: Players, gm. New audience(s) registered: Players, gm."_qs);
    EXPECT_EQ(p.project().audiences(), (std::vector<QString> { u"Players"_qs, u"gm"_qs }));
    // Unlike object names, audience names are case-sensitive: 'players' is a new audience beside
    // 'Players' and is registered as such.
    result = p.call(
        u"set_visibility"_qs, { { u"name"_qs, u"Arrival"_qs }, { u"audiences"_qs, QJsonArray { u"players"_qs } } });
    EXPECT_EQ(result.text, u"'Arrival' is now visible only to: players. New audience(s) registered: players."_qs);
    // An empty array is a valid request that lifts the restriction, whereas leaving audiences out
    // is refused.
    result = p.call(u"set_visibility"_qs, { { u"name"_qs, u"Arrival"_qs }, { u"audiences"_qs, QJsonArray() } });
    EXPECT_EQ(result.text, u"'Arrival' is now visible to everyone."_qs);
    // One step holds the registry change with the object's.
    p.workspace().undoStack().undo();
    // The first undo took back the change to everyone, and this one takes back the change to
    // 'players'. If registering were a step of its own, 'players' would still be in the list
    // checked below.
    p.workspace().undoStack().undo();
    EXPECT_EQ(p.project().audiences(), (std::vector<QString> { u"Players"_qs, u"gm"_qs }));

    // The number 1 is accepted as true here, as the text "yes" is in the refusal test.
    result = p.call(u"set_ai_exclusion"_qs, { { u"name"_qs, u"Ash"_qs }, { u"excluded"_qs, 1 } });
    EXPECT_EQ(result.text,
        u"'Ash' is now excluded from AI features (its content is withheld from the agent snapshot, the world index, and "
        u"consistency checks)."_qs);
    EXPECT_TRUE(entityNamed(p.project(), u"Ash"_qs)->isAiExcluded());
    // From then on the tools no longer find it, not even to include it again.
    EXPECT_EQ(p.call(u"set_ai_exclusion"_qs, { { u"name"_qs, u"Ash"_qs }, { u"excluded"_qs, true } }).text,
        u"'Ash' is excluded from AI and cannot be changed."_qs);
}
