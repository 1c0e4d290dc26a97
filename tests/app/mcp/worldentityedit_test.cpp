// create_entity, update_entity and entity_property through the registry:
// the argument groups they read, the refusals (checked before anything is
// pushed, or rolled back with what was), and what each call leaves.

#include "app/mcp/world/worldcategories.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include "support/mcpproject.h"
#include "support/mcpworld.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::test::entityNamed;
using iw::test::McpProject;

namespace {

// Ash's category People gains a choice field Mood (calm, angry) and a
// reference field Liege restricted to Nobles; Places gets a number field
// Rank, so moving Ash there changes what "Rank" is.
void addEntityEditCodex(iw::core::project::Project &project)
{
    // The base codex goes in first: the lookups below find People, Nobles and Places by name, and
    // the new fields are set on categories that must already exist.
    iw::test::addEditCodex(project);
    auto &taxonomy = project.taxonomy();
    auto *people = taxonomy.category(iw::app::mcp::findCategoryByName(taxonomy, u"People"_qs));
    Field mood(u"mood"_qs, u"Mood"_qs, FieldType::choice);
    // The refusal for Mood quotes these two: "sad" is neither of them, and the answer lists "calm,
    // angry" in the order given here.
    mood.setOptions({ u"calm"_qs, u"angry"_qs });
    people->setField(mood);
    Field liege(u"liege"_qs, u"Liege"_qs, FieldType::reference);
    // The restriction is held as the id of Nobles, not as its name. Birch lies outside Nobles,
    // which is what the Liege refusal relies on.
    liege.setReferenceCategory(iw::app::mcp::findCategoryByName(taxonomy, u"Nobles"_qs));
    people->setField(liege);
    // People has the same key, rank, as text. Because it is a number here, the same typed entry
    // can fit before a move and clash after it, and the refusal for Ash moving to Places depends
    // on that difference.
    taxonomy.category(iw::app::mcp::findCategoryByName(taxonomy, u"Places"_qs))
        ->setField(Field(u"rank"_qs, u"Rank"_qs, FieldType::number));
}

} // namespace

// One project serves the whole table, so the cases lean on one another: a refused call that left a
// category, a field or a new name behind would change what the later ones run against. The
// Newcomers case is the sharpest, since that category has to be made before the bad field name is
// met, and must then be gone again.
TEST(EntityEditTools, RefuseBeforeAnythingStays)
{
    McpProject p([](iw::core::project::Project &project) {
        addEntityEditCodex(project);
        // Category names are matched without regard to case, so these two share a name and "Lore"
        // alone can't pick between them. The refusal then has to offer the ids, which are the one
        // thing that tells them apart.
        iw::test::addCategory(project, u"Lore"_qs);
        iw::test::addCategory(project, u"lore"_qs);
        // Retinue hangs from Ash; a fixed Species field sits on People.
        auto &taxonomy = project.taxonomy();
        const CategoryId retinue = iw::test::addCategory(project, u"Retinue"_qs);
        // Retinue takes Ash as its parent, so whatever sits in it inherits from him. Moving Ash
        // there would close a loop, which is the move refused near the end of the table.
        taxonomy.category(retinue)->setParentEntityId(entityNamed(project, u"Ash"_qs)->id());
        Field species(u"species"_qs, u"Species"_qs, FieldType::text);
        // A fixed field gets its value from the category for everything beneath it. Without the
        // flag Species would be an ordinary category field, and an own property with that label
        // would be accepted, as Rank is in the entity_property test below.
        species.setFixed(true);
        taxonomy.category(iw::app::mcp::findCategoryByName(taxonomy, u"People"_qs))->setField(species);
    });
    const QJsonObject ash { { u"entity"_qs, u"Ash"_qs } };
    // Works on a copy of ash, so a case gets the entity plus one argument and can't see another's.
    // Inserting a key that is already there replaces its value, so cases about a different entity,
    // or with more than one further argument, write their object out in full.
    const auto with = [&ash](const QString &key, const QJsonValue &value) {
        QJsonObject arguments = ash;
        arguments.insert(key, value);
        return arguments;
    };
    // The refusal quotes both ids, and they aren't known until the project is built, so they are
    // read back here. The lookup by "lore" has to find the capitalised one too, since lore[1] is
    // used below, and the text expects the ids in the order this call returns them.
    const std::vector<CategoryId> lore = iw::app::mcp::categoriesNamed(p.project().taxonomy(), u"lore"_qs);
    // Several answers show how input is cleaned before it is judged. " the GREY " loses its outer
    // spaces, keeps its case and still collides with Ash's alias; " Demote " comes back trimmed
    // and in lower case. "Height" and "height" are one field, so the plain "3" (text) and the
    // typed 4 (number) clash; QJsonObject keeps its keys sorted, capitals first, which is why the
    // answer says text before number. An empty "fields" object counts as nothing to change.
    const iw::test::ToolRefusal cases[] = {
        { "a name taken as an alias", "create_entity",
            { { u"name"_qs, u" the GREY "_qs }, { u"category"_qs, u"People"_qs } },
            u"An entity named 'the GREY' already exists."_qs },
        { "a built-in name inside fields, after creating the category", "create_entity",
            { { u"name"_qs, u"Eve"_qs }, { u"category"_qs, u"Newcomers"_qs },
                { u"fields"_qs, QJsonObject { { u" NAME"_qs, u"x"_qs } } } },
            u"'NAME' is a built-in entity property, not a custom field; set it with update_entity's own argument (e.g. "
            u"\"new_name\" to rename, \"category\" to move), not inside \"fields\"."_qs },
        { "a category two share", "create_entity", { { u"name"_qs, u"Eve"_qs }, { u"category"_qs, u"Lore"_qs } },
            u"The name 'Lore' matches 2 categories (ids: %1, %2). Pass the id of the one you mean instead."_qs.arg(
                lore[0].toString(), lore[1].toString()) },
        { "nothing to change", "update_entity", with(u"fields"_qs, QJsonObject()),
            u"update_entity received nothing to change; pass \"fields\", \"aliases\", \"born\", \"died\", \"tags\", or "
            u"\"references\"."_qs },
        { "a locked entity", "update_entity", { { u"entity"_qs, u"Sealed"_qs }, { u"tags"_qs, QJsonArray() } },
            u"'Sealed' is locked. Only the person writing it can unlock it, from the app -- there is no tool for that."_qs },
        { "a hidden entity", "update_entity", { { u"entity"_qs, u"Vault"_qs }, { u"tags"_qs, QJsonArray() } },
            u"'Vault' is excluded from AI and cannot be changed."_qs },
        { "another entity's name", "update_entity", with(u"new_name"_qs, u"birch"_qs),
            u"An entity named 'birch' already exists."_qs },
        { "a choice value not offered", "update_entity", with(u"fields"_qs, QJsonObject { { u"Mood"_qs, u"sad"_qs } }),
            u"'sad' is not one of Mood's options: calm, angry."_qs },
        { "a typed entry against the existing type", "update_entity",
            with(u"fields"_qs, QJsonObject { { u"Rank"_qs, QJsonObject { { u"type"_qs, u"number"_qs } } } }),
            u"Field 'Rank' already exists as text; change its type with convert_field(category, field, type) rather "
            u"than \"fields\"."_qs },
        { "one field twice with two types", "update_entity",
            with(u"fields"_qs,
                QJsonObject { { u"Height"_qs, u"3"_qs },
                    { u"height"_qs, QJsonObject { { u"type"_qs, u"number"_qs }, { u"value"_qs, 4 } } } }),
            u"\"fields\" names 'height' twice with different types (text and number); they are the same field, so pick "
            u"one type."_qs },
        // The value would have been dropped after the move: Rank is a number in Places.
        { "a value whose field has another type where the entity moves", "update_entity",
            QJsonObject { { u"entity"_qs, u"Ash"_qs }, { u"category"_qs, u"Places"_qs },
                { u"fields"_qs, QJsonObject { { u"Rank"_qs, QJsonObject { { u"type"_qs, u"text"_qs } } } } } },
            u"Field 'Rank' already exists as number; change its type with convert_field(category, field, type) rather "
            u"than \"fields\"."_qs },
        { "a reference outside its restriction", "update_entity",
            with(u"references"_qs, QJsonObject { { u"Liege"_qs, u"Birch"_qs } }),
            u"'Liege' points at 'Nobles' and anything beneath it, and 'Birch' is not in it. Pick a target there, or "
            u"lift the restriction with add_field(category, label, type=reference) and no \"reference_category\"."_qs },
        { "a reference to a hidden entity", "update_entity",
            with(u"references"_qs, QJsonObject { { u"Mentor"_qs, u"vault"_qs } }), u"'vault' is excluded from AI."_qs },
        { "a text field given as a reference", "update_entity",
            with(u"references"_qs, QJsonObject { { u"Father"_qs, u"Birch"_qs } }),
            u"Field 'Father' exists but is not a Reference field. Change its type with convert_field(category, field, "
            u"type=reference) -- existing values that name an entity are resolved to it -- or set it as text via "
            u"\"fields\"."_qs },
        { "a date the calendar cannot read", "update_entity", with(u"born"_qs, u"the day after"_qs),
            u"The date 'the day after' was not understood; use the project calendar (e.g. \"25 Harvestmoon 1250\" or "
            u"\"1250\")."_qs },
        { "aliases as a plain string", "update_entity", with(u"aliases"_qs, u"Ashen"_qs),
            u"\"aliases\" must be an array of strings."_qs },
        { "a timed value without when", "update_entity",
            with(u"timed_values"_qs, QJsonArray { QJsonObject { { u"field"_qs, u"Rank"_qs } } }),
            u"Every timed value needs a non-empty \"field\" and \"when\"."_qs },
        { "a move beneath the entity itself", "update_entity",
            QJsonObject { { u"entity"_qs, u"Ash"_qs }, { u"category"_qs, u"Retinue"_qs } },
            u"Can't move 'Ash' into 'Retinue': that category hangs beneath 'Ash' itself, so the entity would inherit "
            u"from itself."_qs },
        { "an unknown action", "entity_property", with(u"action"_qs, u" Demote "_qs),
            u"Unknown \"action\" 'demote'; use add (default), remove, or promote."_qs },
        { "shadowing a fixed property", "entity_property", with(u"label"_qs, u"Species"_qs),
            u"'Species' is a FIXED property of the category 'People', which supplies its value for everything beneath. "
            u"An entity cannot hold its own -- change it on the category, or give this one a differently-named "
            u"property."_qs },
        { "removing a category's property", "entity_property",
            QJsonObject { { u"entity"_qs, u"Ash"_qs }, { u"action"_qs, u"remove"_qs }, { u"field"_qs, u"rank"_qs } },
            u"'Rank' is not 'Ash's own property -- it comes from the category 'People'. Remove it there with "
            u"remove_field, drop it for one branch with update_category's \"excluded\", or move it down with "
            u"remove_field's \"demote\"."_qs },
        { "promoting a category's property", "entity_property",
            QJsonObject { { u"entity"_qs, u"Ash"_qs }, { u"action"_qs, u"promote"_qs }, { u"field"_qs, u"Rank"_qs } },
            u"'Ash' has no property of its OWN called 'Rank'; only a property an entity holds itself can be "
            u"promoted."_qs },
    };
    for (const iw::test::ToolRefusal &c : cases) {
        // A failure inside the helper is reported at the helper's own line, the same for the whole
        // table; the trace adds the case's name, so the failing row can be found.
        SCOPED_TRACE(c.name);
        iw::test::expectRefusalLeavesNoTrace(p, QString::fromLatin1(c.tool), c.arguments, c.text);
    }
}

TEST(CreateEntityTool, FillsTheEntityInOneStep)
{
    McpProject p(addEntityEditCodex);
    // No category has the name yet, so this call has to make guilds, without the outer spaces,
    // before it can define fields there. Rank arrives as a bare JSON number, while Mood arrives as
    // an object because its type and options have to travel with the value.
    const McpToolResult result = p.call(u"create_entity"_qs,
        { { u"name"_qs, u"Dara"_qs }, { u"category"_qs, u" guilds "_qs }, { u"summary"_qs, u"A clerk."_qs },
            { u"fields"_qs,
                QJsonObject { { u"Rank"_qs, 3 },
                    { u"Mood"_qs,
                        QJsonObject { { u"type"_qs, u"choice"_qs },
                            { u"options"_qs, QJsonArray { u"calm"_qs, u"sly"_qs } }, { u"value"_qs, u"sly"_qs } } } } },
            { u"references"_qs, QJsonObject { { u"Mentor"_qs, u"the grey"_qs } } },
            { u"aliases"_qs, QJsonArray { u"Dee"_qs, u" Dee "_qs, u""_qs } },
            { u"tags"_qs, QJsonArray { u"clerk"_qs } }, { u"born"_qs, u"1250"_qs },
            { u"timed_values"_qs,
                QJsonArray { QJsonObject {
                    { u"field"_qs, u"Rank"_qs }, { u"when"_qs, u"1260"_qs }, { u"value"_qs, u" Chief "_qs } } } } });
    // The counts are of what was kept, not of what was passed: "Dee", " Dee " and "" make 1 alias,
    // since the first two are equal once trimmed and the blank is dropped.
    EXPECT_EQ(result.text,
        u"Created entity 'Dara' (guilds) with 2 field(s), 1 reference(s), 1 alias(es), 1 tag(s), lifespan, 1 timed "
        u"value(s)."_qs);
    const Entity *dara = entityNamed(p.project(), u"Dara"_qs);
    // Ends the test on failure, because the checks below read through dara.
    ASSERT_NE(dara, nullptr);
    const auto &taxonomy = p.project().taxonomy();
    const CategoryId guilds = iw::app::mcp::findCategoryByName(taxonomy, u"guilds"_qs);
    EXPECT_EQ(dara->categoryId(), guilds);
    EXPECT_TRUE(taxonomy.category(guilds)->isTopLevel());
    EXPECT_EQ(dara->value(u"summary"), u"A clerk."_qs);
    // Values are read back as strings, so the JSON number 3 is compared as "3".
    EXPECT_EQ(dara->value(u"rank"), u"3"_qs);
    EXPECT_EQ(dara->value(u"mood"), u"sly"_qs);
    // guilds gets a Mood of its own with the options from the call. People's Mood offers calm and
    // angry, so finding "angry" here would mean the definition had been borrowed from there.
    EXPECT_EQ(taxonomy.category(guilds)->field(u"mood")->options(), (QStringList { u"calm"_qs, u"sly"_qs }));
    // A reference holds the target's id, not the words typed: the alias "the grey" is resolved to
    // Ash first, and the id doesn't depend on what Ash is called.
    EXPECT_EQ(dara->value(u"mentor"), entityNamed(p.project(), u"Ash"_qs)->id().toString());
    EXPECT_EQ(taxonomy.category(guilds)->field(u"mentor")->type(), FieldType::reference);
    EXPECT_EQ(dara->aliases(), (std::set<QString> { u"Dee"_qs }));
    EXPECT_TRUE(dara->birthInstant().has_value());
    // A plain EXPECT would carry on to front(), which must not be called on an empty container.
    ASSERT_EQ(dara->timedValues().size(), 1u);
    EXPECT_EQ(dara->timedValues().front().key, u"rank"_qs);
    // Aliases are trimmed but a timed value keeps its outer spaces. Its field is still matched by
    // label, so "Rank" in the call has become the key "rank".
    EXPECT_EQ(dara->timedValues().front().value, u" Chief "_qs);
    // The category, its fields and the entity have to share one step; with more than one, the
    // single undo below could take Dara away and leave guilds behind.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);

    p.workspace().undoStack().undo();
    EXPECT_EQ(entityNamed(p.project(), u"Dara"_qs), nullptr);
    // A null id is how the lookup says that no category has the name.
    EXPECT_TRUE(iw::app::mcp::findCategoryByName(p.project().taxonomy(), u"guilds"_qs).isNull());
}

TEST(UpdateEntityTool, ChangesOnlyWhatIsNamed)
{
    McpProject p(addEntityEditCodex);
    // Taken once and read after the calls below, so the test also relies on an update changing
    // this same object in place.
    Entity *ash = entityNamed(p.project(), u"Ash"_qs);
    // A move comes first, so a field named in the same call is defined in the new category.
    McpToolResult result = p.call(u"update_entity"_qs,
        { { u"entity"_qs, u"the grey"_qs }, { u"category"_qs, u"Places"_qs }, { u"new_name"_qs, u"ASH"_qs },
            { u"fields"_qs, QJsonObject { { u"Rank"_qs, u"high"_qs }, { u"Tide"_qs, u"low"_qs } } },
            { u"aliases"_qs, QJsonArray() }, { u"died"_qs, u""_qs } });
    // An argument that is present but empty still counts: the empty array clears the aliases,
    // hence "0 alias(es)", and the empty "died" is reported as lifespan. "ASH" differs from "Ash"
    // by case alone and doesn't clash with the entity being renamed. The answer opens with the old
    // name and gives the new one at the end.
    EXPECT_EQ(
        result.text, u"Updated 'Ash': moved to 'Places', 2 field(s), 0 alias(es), lifespan, renamed to 'ASH'."_qs);
    const auto &taxonomy = p.project().taxonomy();
    const CategoryId places = iw::app::mcp::findCategoryByName(taxonomy, u"Places"_qs);
    EXPECT_EQ(ash->categoryId(), places);
    EXPECT_EQ(ash->name(), u"ASH"_qs);
    // The entry is a plain string that names no type, so there is none to clash with the number
    // field in Places, unlike the typed Rank entry in the refusal table.
    EXPECT_EQ(ash->value(u"rank"), u"high"_qs);
    EXPECT_EQ(taxonomy.category(places)->field(u"tide")->label(), u"Tide"_qs);
    EXPECT_TRUE(ash->aliases().empty());
    // Oath belongs to Ash himself and not to People, so it survives the move, and its value stays
    // because the call doesn't name it.
    EXPECT_EQ(ash->value(u"oath"), u"Silence"_qs);

    // "places" is the category Ash is already in once case is ignored, so the call succeeds
    // without pushing a step. The undo count stays at 1, the step of the first update.
    result = p.call(u"update_entity"_qs, { { u"id"_qs, ash->id().toString() }, { u"category"_qs, u"places"_qs } });
    EXPECT_EQ(result.text, u"'ASH' was already up to date; nothing changed."_qs);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
    result = p.call(u"update_entity"_qs,
        { { u"entity"_qs, u"ASH"_qs }, { u"timed_values"_qs, QJsonArray() }, { u"new_name"_qs, u"The Grey"_qs } });
    // The empty array is still listed, as 0. "The Grey" was Ash's alias until the first call
    // emptied the aliases, and it can now be taken as the name.
    EXPECT_EQ(result.text, u"Updated 'ASH': 0 timed value(s), renamed to 'The Grey'."_qs);
}

TEST(EntityPropertyTool, AddsRemovesAndPromotesOwnProperties)
{
    McpProject p(addEntityEditCodex);
    Entity *ash = entityNamed(p.project(), u"Ash"_qs);
    // Reads the list afresh at each call and keeps its stored order, which the checks below depend
    // on: an updated property stays in its place and a new one goes to the end.
    const auto ownKeys = [ash]() {
        QStringList keys;
        for (const Field &field : ash->ownFields())
            keys << field.key() + u':' + iw::core::taxonomy::fieldTypeName(field.type());
        return keys;
    };
    EXPECT_EQ(p.call(u"entity_property"_qs,
                   { { u"entity"_qs, u"Ash"_qs }, { u"label"_qs, u"Noble Houses"_qs }, { u"type"_qs, u"choice"_qs },
                       { u"options"_qs, QJsonArray { u"Vaer"_qs } } })
                  .text,
        u"Added the choice property 'Noble Houses' on 'Ash' ALONE. No other entity in its category sees it; \"action\": "
        u"\"promote\" if it turns out to be shared."_qs);
    // "OATH" gives the key oath, which Ash already holds, so the property is redefined and not
    // added a second time. Its label and type change while the key stays.
    EXPECT_EQ(p.call(u"entity_property"_qs,
                   { { u"entity"_qs, u"Ash"_qs }, { u"label"_qs, u"OATH"_qs }, { u"type"_qs, u"number"_qs } })
                  .text,
        u"Updated the number property 'OATH' on 'Ash' ALONE. No other entity in its category sees it; \"action\": "
        u"\"promote\" if it turns out to be shared."_qs);
    EXPECT_EQ(ownKeys(), (QStringList { u"oath:number"_qs, u"noble houses:choice"_qs }));
    // Changing the type to number leaves the stored text alone, even though "Silence" is no
    // number.
    EXPECT_EQ(ash->value(u"oath"), u"Silence"_qs);
    // A category field's label gives the own property that field's key.
    EXPECT_TRUE(p.call(u"entity_property"_qs, { { u"entity"_qs, u"Ash"_qs }, { u"label"_qs, u"Rank"_qs } }).ok);
    EXPECT_EQ(ownKeys().last(), u"rank:text"_qs);

    // The field is found whatever its case, and the answer uses the stored label, "Noble Houses",
    // not the spelling passed in.
    EXPECT_EQ(p.call(u"entity_property"_qs,
                   { { u"entity"_qs, u"Ash"_qs }, { u"action"_qs, u"remove"_qs }, { u"field"_qs, u"noble HOUSES"_qs } })
                  .text,
        u"Removed 'Noble Houses' from 'Ash'. Its value is kept, so undo restores the property with its data."_qs);
    // Promotion takes the definition off Ash's own list and gives it to People as it now stands,
    // with the label OATH and the type number from the update above.
    EXPECT_EQ(p.call(u"entity_property"_qs,
                   { { u"entity"_qs, u"Ash"_qs }, { u"action"_qs, u"promote"_qs }, { u"field"_qs, u"oath"_qs } })
                  .text,
        u"'OATH' is now a property of the category 'People', so every entity in it has the slot. Only 'Ash' has a "
        u"value for it; the others start empty."_qs);
    EXPECT_EQ(ownKeys(), (QStringList { u"rank:text"_qs }));
    const auto &taxonomy = p.project().taxonomy();
    EXPECT_EQ(taxonomy.category(ash->categoryId())->field(u"oath")->type(), FieldType::number);
    // Five calls changed something, one step apiece: add Noble Houses, update OATH, add Rank,
    // remove Noble Houses, promote oath.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 5);
}
