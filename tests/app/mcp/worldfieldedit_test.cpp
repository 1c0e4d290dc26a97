// add_field, remove_field, move_field and convert_field through the
// registry: the schema each leaves, the values they keep, and what they do
// with entities that are locked or hidden from AI.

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
using iw::core::foundation::CategoryId;
using iw::core::taxonomy::Category;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::test::entityNamed;
using iw::test::McpProject;

namespace {

// Finds People again at each call, so a check made after a tool has run sees the schema as that
// tool left it. The project must contain People, and p must outlive the reference returned.
const Category &fieldEditPeople(McpProject &p)
{
    const auto &taxonomy = p.project().taxonomy();
    return *taxonomy.category(iw::app::mcp::findCategoryByName(taxonomy, u"People"_qs));
}

// Keeps the order of the list, so the result serves both for checks on order and for checks on
// whether a key is there. It takes a category's fields and an entity's own properties alike.
QStringList fieldEditKeys(const std::vector<Field> &fields)
{
    QStringList keys;
    for (const Field &field : fields)
        keys << field.key();
    return keys;
}

// One call and the answer expected of it. Successes and refusals share the table, so each row has
// to say which it is.
struct FieldEditCase
{
    const char *name;
    const char *tool;
    QJsonObject arguments;
    // Stays true for a call that was accepted but had nothing to do; the loop tells that from a
    // real change by the text.
    bool ok;
    QString text;
};

} // namespace

TEST(FieldTools, AnswerAndRefuse)
{
    // Types are trimmed but must be in lower case: " number " is taken, "Choice" is refused.
    // Category names ignore case, and add_field answers with the spelling it was given ("people",
    // "rank"), where convert_field gives the stored label ("Rank"). With both a bad type and an
    // unknown category, the type is refused first. A position of 2.5 is answered as if none had
    // been given, while -1 is read and then turned down.
    const FieldEditCase cases[] = {
        { "add a fixed field", "add_field",
            { { u"category"_qs, u"people"_qs }, { u"label"_qs, u"Species"_qs }, { u"fixed"_qs, true },
                { u"fixed_value"_qs, u"Human"_qs } },
            true, u"Added the fixed text field 'Species' on category 'people'."_qs },
        { "redefine an own field", "add_field",
            { { u"category"_qs, u"People"_qs }, { u"label"_qs, u"rank"_qs }, { u"type"_qs, u" number "_qs } }, true,
            u"Updated the number field 'rank' on category 'People'."_qs },
        { "a restricted reference", "add_field",
            { { u"category"_qs, u"People"_qs }, { u"label"_qs, u"Home"_qs }, { u"type"_qs, u"reference"_qs },
                { u"reference_category"_qs, u"places"_qs } },
            true,
            u"Added the reference field 'Home' on category 'People', pointing at 'places' and anything beneath it."_qs },
        { "a capitalised type", "add_field",
            { { u"category"_qs, u"People"_qs }, { u"label"_qs, u"Mood"_qs }, { u"type"_qs, u"Choice"_qs } }, false,
            u"Unknown field type 'Choice'; use one of: text, number, boolean, date, reference, choice, url."_qs },
        { "fixed and required", "add_field",
            { { u"category"_qs, u"People"_qs }, { u"label"_qs, u"Mood"_qs }, { u"fixed"_qs, true },
                { u"required"_qs, true } },
            false,
            u"A field cannot be both \"fixed\" and \"required\": a fixed field's value is supplied once by the "
            u"category, so there is nothing for an entity to be required to fill in."_qs },
        { "a restriction on a text field", "add_field",
            { { u"category"_qs, u"People"_qs }, { u"label"_qs, u"Home"_qs },
                { u"reference_category"_qs, u"Places"_qs } },
            false, u"\"reference_category\" only means anything on a reference field; 'Home' is text."_qs },
        { "remove an inherited field", "remove_field",
            { { u"category"_qs, u"Nobles"_qs }, { u"field"_qs, u"Rank"_qs } }, false,
            u"'Rank' is inherited from a parent category, not defined on 'Nobles'; remove it from the parent that "
            u"defines it."_qs },
        { "convert an inherited field", "convert_field",
            { { u"category"_qs, u"Nobles"_qs }, { u"field"_qs, u"Rank"_qs }, { u"type"_qs, u"number"_qs } }, false,
            u"'Rank' is inherited from a parent category, not defined on 'Nobles'; convert it on the parent that "
            u"defines it."_qs },
        { "convert a field no category defines", "convert_field",
            { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"Mood"_qs }, { u"type"_qs, u"number"_qs } }, false,
            u"Category 'People' has no field 'Mood'."_qs },
        { "a dry run without demote", "remove_field",
            { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"Rank"_qs }, { u"dry_run"_qs, true } }, false,
            u"\"dry_run\" only means something with \"demote\": true, which is the removal that has consequences "
            u"worth previewing."_qs },
        { "an unreadable dry run", "remove_field",
            { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"Rank"_qs }, { u"demote"_qs, true },
                { u"dry_run"_qs, u"perhaps"_qs } },
            false,
            u"\"dry_run\" must be true or false. Refusing rather than guessing: the wrong direction here changes the "
            u"project when a preview was asked for."_qs },
        { "a demotion reaching a locked holder", "remove_field",
            { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"Father"_qs }, { u"demote"_qs, true } }, false,
            u"'Father' can't be demoted: 1 of the entities holding a value for it are locked, and a demotion would "
            u"change them. Only the person writing them can unlock them, from the app; or remove the field without "
            u"\"demote\"."_qs },
        { "move a field of a parent", "move_field",
            { { u"category"_qs, u"Nobles"_qs }, { u"field"_qs, u"Rank"_qs }, { u"position"_qs, 0 } }, false,
            u"Category 'Nobles' has no own field 'Rank' to reorder."_qs },
        { "a negative position", "move_field",
            { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"Rank"_qs }, { u"position"_qs, -1 } }, false,
            u"\"position\" must be a non-negative index."_qs },
        { "a fractional position", "move_field",
            { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"Rank"_qs }, { u"position"_qs, 2.5 } }, false,
            u"move_field needs \"position\" (a 0-based whole-number index)."_qs },
        { "an entity's inherited property", "move_field",
            { { u"entity"_qs, u"Ash"_qs }, { u"category"_qs, u"People"_qs }, { u"field"_qs, u"Rank"_qs },
                { u"position"_qs, 0 } },
            false,
            u"'Ash' has no property of its OWN called 'Rank'; only a property an entity holds itself is ordered on the "
            u"entity."_qs },
        { "a locked entity's properties", "move_field",
            { { u"entity"_qs, u"Sealed"_qs }, { u"field"_qs, u"Rank"_qs }, { u"position"_qs, 0 } }, false,
            u"'Sealed' is locked. Only the person writing it can unlock it, from the app -- there is no tool for "
            u"that."_qs },
        { "an invalid type before an unknown category", "convert_field",
            { { u"category"_qs, u"Nowhere"_qs }, { u"field"_qs, u"Rank"_qs }, { u"type"_qs, u"colour"_qs } }, false,
            u"Unknown field type 'colour'; use one of: text, number, boolean, date, reference, choice, url."_qs },
        { "the type it has", "convert_field",
            { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"rank"_qs }, { u"type"_qs, u"text"_qs } }, true,
            u"Field 'Rank' on 'People' is already a text field; nothing changed."_qs },
        { "a choice without options", "convert_field",
            { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"Rank"_qs }, { u"type"_qs, u"choice"_qs } }, false,
            u"Converting to a choice field needs a non-empty \"options\" array."_qs },
    };
    for (const FieldEditCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each case, because some rows change it: one turns Rank into a number
        // field, and a later one expects convert_field to find it still text.
        McpProject p(iw::test::addEditCodex);
        // Read after the project is built and before the call, so the files written for the codex
        // itself don't count as a change.
        const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
        const McpToolResult result = p.call(QString::fromLatin1(c.tool), c.arguments);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.text);
        const bool changed = !iw::test::changedPaths(before, iw::test::readFolder(p.folder())).isEmpty();
        // A row that succeeds must have changed the folder by the time the call returns, so this
        // also checks that the change is saved. Refusals must leave the bytes alone, and so must
        // converting Rank to the text type it already has, which is ok but says "nothing changed".
        EXPECT_EQ(changed, c.ok && !c.text.contains(u"nothing changed"_qs));
    }
}

TEST(RemoveFieldTool, DemotionNamesVisibleHoldersAndCountsHiddenOnes)
{
    McpProject p([](iw::core::project::Project &project) {
        iw::test::addEditCodex(project);
        // A locked holder makes a demotion fail, as the table above shows for this same field.
        // With Sealed unlocked the call can go through, while Vault stays hidden from AI.
        entityNamed(project, u"Sealed"_qs)->setLocked(false);
    });
    const QJsonObject demote { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"Father"_qs },
        { u"demote"_qs, true } };
    // Inserting into the copy leaves demote without "dry_run", so the real call below has the same
    // arguments as the preview apart from that one.
    QJsonObject preview = demote;
    preview.insert(u"dry_run"_qs, true);
    // The dry run goes around the change runner: nothing is pushed or saved.
    // Holders come in id order, so only the frame of the list is fixed here.
    const QString previewText = p.call(u"remove_field"_qs, preview).text;
    // The 4 holders are Ash, Sealed, Cedar and Vault. The hidden one is in the total, so three
    // names and "1 entit(ies) excluded from AI" have to add up to it.
    EXPECT_TRUE(
        previewText.startsWith(u"Demoting 'Father' would take it off 'People' and give it to 4 entit(ies): "_qs))
        << previewText.toStdString();
    EXPECT_TRUE(
        previewText.endsWith(u", 1 entit(ies) excluded from AI. Every other entity there loses the empty slot."_qs));
    for (const QString &name : { u"Ash"_qs, u"Sealed"_qs, u"Cedar"_qs })
        EXPECT_TRUE(previewText.contains(name)) << name.toStdString();
    // The count may tell that a hidden entity is affected, but the answer must not give its name
    // away.
    EXPECT_FALSE(previewText.contains(u"Vault"_qs));
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);

    // Sent after a preview that pushed no step, so the demotion starts from the state the preview
    // described.
    const McpToolResult result = p.call(u"remove_field"_qs, demote);
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_TRUE(result.text.startsWith(u"'Father' now belongs to 4 entit(ies) alone ("_qs))
        << result.text.toStdString();
    EXPECT_TRUE(result.text.contains(u"1 entit(ies) excluded from AI"_qs));
    EXPECT_FALSE(result.text.contains(u"Vault"_qs));
    EXPECT_FALSE(fieldEditKeys(fieldEditPeople(p).fields()).contains(u"father"_qs));
    // Hidden doesn't mean skipped: Vault loses the category's field like the others, so it needs a
    // property of its own, or its value would be left without a definition.
    for (const QString &holder : { u"Ash"_qs, u"Sealed"_qs, u"Cedar"_qs, u"Vault"_qs }) {
        const auto *entity = entityNamed(p.project(), holder);
        EXPECT_TRUE(fieldEditKeys(entity->ownFields()).contains(u"father"_qs)) << holder.toStdString();
        // The definition moves from the category to the entity under the same key, so the value
        // stays where it was and isn't rewritten.
        EXPECT_EQ(entity->value(u"father"), u"Birch"_qs);
    }
    // Birch has no value for Father, so the demotion gives nothing to it.
    EXPECT_TRUE(entityNamed(p.project(), u"Birch"_qs)->ownFields().empty());
}

TEST(MoveFieldTool, ReordersCategoryFieldsAndOwnProperties)
{
    McpProject p([](iw::core::project::Project &project) {
        iw::test::addEditCodex(project);
        auto *ash = entityNamed(project, u"Ash"_qs);
        // The list is copied, extended and set back as a whole. Ash starts with oath, so the order
        // before the moves is oath, motto, scar.
        std::vector<Field> own = ash->ownFields();
        own.emplace_back(u"motto"_qs, u"Motto"_qs, FieldType::text);
        own.emplace_back(u"scar"_qs, u"Scar"_qs, FieldType::text);
        ash->setOwnFields(own);
    });
    // The position may come as text holding a whole number. People has three fields, so 9 is past
    // the end, yet the answer repeats the 9 it was given, unlike the move on an entity further
    // down.
    EXPECT_EQ(p.call(u"move_field"_qs,
                   { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"father"_qs }, { u"position"_qs, u"9"_qs } })
                  .text,
        u"Moved the field 'father' to position 9 on category 'People'."_qs);
    // Past the end means last, which is index 2 here.
    EXPECT_EQ(fieldEditKeys(fieldEditPeople(p).fields()), (QStringList { u"summary"_qs, u"rank"_qs, u"father"_qs }));
    EXPECT_EQ(p.call(u"move_field"_qs,
                   { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"Father"_qs }, { u"position"_qs, 0 } })
                  .text,
        u"Moved the field 'Father' to position 0 on category 'People'."_qs);
    // Moving father from the end to 0 shifts summary and rank along by one and keeps their order.
    EXPECT_EQ(fieldEditKeys(fieldEditPeople(p).fields()), (QStringList { u"father"_qs, u"summary"_qs, u"rank"_qs }));

    // With an entity the category is not read, and the index is clamped in the answer.
    const auto *ash = entityNamed(p.project(), u"Ash"_qs);
    EXPECT_EQ(p.call(u"move_field"_qs,
                   { { u"id"_qs, ash->id().toString() }, { u"category"_qs, u"Nowhere"_qs }, { u"field"_qs, u"oath"_qs },
                       { u"position"_qs, 7 } })
                  .text,
        u"Moved 'Oath' to position 2 among 'Ash's own properties."_qs);
    // Three properties leave 2 as the last index, so 7 becomes 2. oath leaves the front, and motto
    // and scar each move up one place.
    EXPECT_EQ(fieldEditKeys(ash->ownFields()), (QStringList { u"motto"_qs, u"scar"_qs, u"oath"_qs }));
    // The first move left 'father' where it was, last: no step for it.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 2);
}

// Six People values are in play on the way to reference: Ash's is migrated, those of Dara, Eli and
// Fen are kept as text, and those of Sealed and Vault are left alone. Cedar's comes under the
// Nobles definition and isn't counted.
TEST(ConvertFieldTool, MigratesOnlyWhatItMaySee)
{
    McpProject p([](iw::core::project::Project &project) {
        iw::test::addEditCodex(project);
        const CategoryId places = iw::app::mcp::findCategoryByName(project.taxonomy(), u"Places"_qs);
        iw::test::addEntity(project, places, u"Twin"_qs);
        // Two entities whose names differ by case alone make "  TWIN " ambiguous: it matches both,
        // so the conversion can't choose one and has to keep the text.
        iw::test::addEntity(project, places, u"twin"_qs);
        const CategoryId people = iw::app::mcp::findCategoryByName(project.taxonomy(), u"People"_qs);
        iw::test::addEntity(project, people, u"Dara"_qs)->setValue(u"father"_qs, u"  TWIN "_qs);
        // "The Grey" is Ash's alias, not his name. The conversion doesn't resolve it, although
        // update_entity's "references" accepts an alias.
        iw::test::addEntity(project, people, u"Eli"_qs)->setValue(u"father"_qs, u"The Grey"_qs);
        // Vault exists but is hidden from AI, so this value is listed with those that name no
        // entity.
        iw::test::addEntity(project, people, u"Fen"_qs)->setValue(u"father"_qs, u"Vault"_qs);
        // A subcategory defining the key itself keeps its own values.
        Category *nobles
            = project.taxonomy().category(iw::app::mcp::findCategoryByName(project.taxonomy(), u"Nobles"_qs));
        nobles->setField(Field(u"father"_qs, u"Sire"_qs, FieldType::text));
    });
    // Taken before the conversion, since it is what Ash's value should turn into, and again what
    // the undo at the end should bring back.
    const QString birch = entityNamed(p.project(), u"Birch"_qs)->id().toString();
    const McpToolResult result = p.call(u"convert_field"_qs,
        { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"Father"_qs }, { u"type"_qs, u"reference"_qs } });
    // Holders come in id order, so the kept values are checked one by one.
    EXPECT_TRUE(result.text.startsWith(u"Converted field 'Father' on 'People' from text to reference. Migrated 1 "
                                       u"value(s). Kept 3 value(s) that name no entity, as literal text: "_qs))
        << result.text.toStdString();
    // Kept values are quoted as stored, so the spaces around TWIN must appear in the answer too.
    for (const QString &kept : { u"  TWIN "_qs, u"The Grey"_qs, u"Vault"_qs })
        EXPECT_TRUE(result.text.contains(kept)) << kept.toStdString();
    // The two are Sealed, which is locked, and Vault, which is hidden. Their own values stay out
    // of the answer, which gives a count and no names.
    EXPECT_TRUE(result.text.endsWith(u". Left 2 value(s) as they were: they belong to, or point at, entities that are "
                                     u"locked or excluded from AI."_qs));
    EXPECT_EQ(entityNamed(p.project(), u"Ash"_qs)->value(u"father"), birch);
    // Nobles now defines father as text, so the conversion on People doesn't reach down to Cedar.
    EXPECT_EQ(entityNamed(p.project(), u"Cedar"_qs)->value(u"father"), u"Birch"_qs);
    // Vault and Sealed still hold the plain name under a field that is now a reference, so code
    // reading the field can meet text as well as ids.
    EXPECT_EQ(entityNamed(p.project(), u"Vault"_qs)->value(u"father"), u"Birch"_qs);
    EXPECT_EQ(entityNamed(p.project(), u"Sealed"_qs)->value(u"father"), u"Birch"_qs);
    EXPECT_EQ(fieldEditPeople(p).field(u"father")->type(), FieldType::reference);

    // Back to text: ids become names again; one step undoes definition and values together.
    EXPECT_EQ(p.call(u"convert_field"_qs,
                   { { u"category"_qs, u"People"_qs }, { u"field"_qs, u"father"_qs }, { u"type"_qs, u"text"_qs } })
                  .text,
        u"Converted field 'Father' on 'People' from reference to text. Migrated 1 value(s). Left 2 value(s) as they "
        u"were: they belong to, or point at, entities that are locked or excluded from AI."_qs);
    // Ash's was the one value turned into an id, so it is the one to turn back. The three kept
    // texts were never ids and go unmentioned in the second answer.
    EXPECT_EQ(entityNamed(p.project(), u"Ash"_qs)->value(u"father"), u"Birch"_qs);
    // Takes back the second conversion alone, so the state to expect is the one the first left: a
    // reference field, with Birch's id in Ash's value.
    p.workspace().undoStack().undo();
    EXPECT_EQ(entityNamed(p.project(), u"Ash"_qs)->value(u"father"), birch);
    EXPECT_EQ(fieldEditPeople(p).field(u"father")->type(), FieldType::reference);
}
