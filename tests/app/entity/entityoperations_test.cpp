// The codex operations every front end calls: each accepted call is one undo
// step named for the action and its object, whose undo gives back the very
// files a save would have written before and whose redo repeats it; each
// refused call says why and pushes nothing.

#include "app/entity/categoryoperations.h"
#include "app/entity/entityoperations.h"
#include "app/entity/propertyoperations.h"
#include "app/persistence/projectfolder.h"
#include "core/entity/entity.h"
#include "core/entity/entitytemplate.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include "support/mcpproject.h"
#include "support/mcpworld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::foundation::ErrorCode;
using iw::core::foundation::Result;
using iw::core::project::Project;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::core::undo::UndoStack;
namespace entity = iw::app::entity;

// People (a "Summary" text property; Aria with a summary, Bram locked) with
// the subcategory Heroes; Places; Harbour Row hung from Aria.
struct OperationsCodex
{
    // Declared ahead of the ids below, which the constructor fills from it. Each codex owns its
    // project, so a table row can change its own without touching the next row's.
    Project project;
    CategoryId people;
    CategoryId heroes;
    CategoryId places;
    CategoryId harbourRow;
    ContentId aria;
    ContentId bram;

    // The order follows the dependencies: People exists before Heroes names it as parent, and Aria
    // exists before Harbour Row can hang from her. The edits go straight to the project and not
    // through an UndoStack, so a test's stack starts at zero steps with this world already in
    // place.
    OperationsCodex()
    {
        people = iw::test::addCategory(project, QStringLiteral("People"));
        // Only People defines "summary" itself. Rows that remove or demote the property name
        // People, and the refused row that names Heroes relies on the subcategory having no
        // definition of its own.
        project.taxonomy().category(people)->setField(
            Field(QStringLiteral("summary"), QStringLiteral("Summary"), FieldType::text));
        heroes = iw::test::addCategory(project, QStringLiteral("Heroes"), people);
        places = iw::test::addCategory(project, QStringLiteral("Places"));
        auto *ariaEntity = iw::test::addEntity(project, people, QStringLiteral("Aria"));
        // The stored "Bold" is what later rows measure against: setting "Wary" is a change,
        // setting "Bold" again is none, and removing or demoting the property has to leave it
        // readable.
        ariaEntity->setValue(QStringLiteral("summary"), QStringLiteral("Bold"));
        aria = ariaEntity->id();
        auto *bramEntity = iw::test::addEntity(project, people, QStringLiteral("Bram"));
        // Bram is locked directly and given no summary. The lock is what the refused rows on him
        // rely on, and the missing value keeps him out of the list of entities using the property.
        bramEntity->setLocked(true);
        bram = bramEntity->id();
        // Built by hand because its parent is an entity, while the helper calls above take a
        // category as parent.
        iw::core::taxonomy::Category nested(CategoryId::create(), QStringLiteral("Harbour Row"));
        nested.setParentEntityId(aria);
        // The id has to be read before the next line moves the category into the taxonomy;
        // afterwards the local object is no longer a dependable source for it.
        harbourRow = nested.id();
        project.taxonomy().addCategory(std::move(nested));
    }

    // Looks the object up by id at each call, so a check reads the project as the operation left
    // it and not through a pointer taken earlier.
    iw::core::entity::Entity *entity(ContentId id) const { return project.objectAs<iw::core::entity::Entity>(id); }
    const iw::core::taxonomy::Category *category(CategoryId id) const { return project.taxonomy().category(id); }
};

// Finds a category that a row has just created, since the new id is not handed from the row's run
// to its check. The match is exact, case and spaces included; the first hit wins, and null means
// that no category bears the name.
const iw::core::taxonomy::Category *operationsCategoryNamed(const Project &project, const QString &name)
{
    for (const CategoryId id : project.taxonomy().categoryIds()) {
        if (project.taxonomy().category(id)->name() == name)
            return project.taxonomy().category(id);
    }
    return nullptr;
}

// One accepted operation. The run and the check share nothing but the codex, so whatever the check
// needs must be found there by a fixture id or by name.
struct OperationRow
{
    const char *name;
    std::function<bool(UndoStack &, OperationsCodex &)> run; // whether the operation accepted
    // The exact undo text, held as UTF-8 because it contains curly quotation marks.
    const char *label;
    // Called after the run and before the undo. It returns void so that ASSERT macros may be used
    // inside; a failing one leaves only the check, and the undo and redo comparisons still follow.
    std::function<void(const OperationsCodex &)> check;
};

// Works from three snapshots of the files a save would write: before the call, after it and after
// each replay. Comparing whole file sets also catches a leftover that a row's own check does not
// look for.
TEST(EntityOperationsTest, EachAcceptedCallIsOneLabelledStepThatUndoRestoresToTheByte)
{
    const OperationRow rows[] = {
        { "new entity keeps the typed name and its values",
            [](UndoStack &s, OperationsCodex &c) {
                entity::NewEntity made;
                // The spaces are deliberate: a name with other characters in it is accepted and
                // stored untrimmed, and the label repeats it with both spaces. Only a name made up
                // of blanks is refused, as the second table shows.
                made.name = QStringLiteral(" Cole ");
                // Filed in Heroes, yet given a value for "summary", which is defined on the parent
                // category People.
                made.category = c.heroes;
                made.values = { { QStringLiteral("summary"), QStringLiteral("Quiet") } };
                return entity::createEntity(s, c.project, made).ok();
            },
            "New Entity “ Cole ”",
            [](const OperationsCodex &c) {
                const auto *cole = iw::test::entityNamed(c.project, QStringLiteral(" Cole "));
                ASSERT_NE(cole, nullptr);
                EXPECT_EQ(cole->categoryId(), c.heroes);
                EXPECT_EQ(cole->value(QStringLiteral("summary")), QStringLiteral("Quiet"));
            } },
        { "rename entity",
            [](UndoStack &s, OperationsCodex &c) {
                return entity::renameEntity(s, c.project, c.aria, QStringLiteral("Arya")).ok();
            },
            "Rename Entity “Aria”",
            [](const OperationsCodex &c) { EXPECT_EQ(c.entity(c.aria)->name(), QStringLiteral("Arya")); } },
        { "move entity to another category",
            [](UndoStack &s, OperationsCodex &c) {
                return entity::moveEntityToCategory(s, c.project, c.aria, c.places).ok();
            },
            "Move Entity “Aria”",
            [](const OperationsCodex &c) { EXPECT_EQ(c.entity(c.aria)->categoryId(), c.places); } },
        { "set a value",
            [](UndoStack &s, OperationsCodex &c) {
                // The operation is addressed by the key "summary", but the label shows the field's
                // display label, "Summary".
                return entity::setEntityValue(s, c.project, c.aria, QStringLiteral("summary"), QStringLiteral("Wary"))
                    .ok();
            },
            "Set “Summary” of Entity “Aria”",
            [](const OperationsCodex &c) {
                EXPECT_EQ(c.entity(c.aria)->value(QStringLiteral("summary")), QStringLiteral("Wary"));
            } },
        { "aliases",
            [](UndoStack &s, OperationsCodex &c) {
                return entity::setEntityAliases(s, c.project, c.aria, { QStringLiteral("Ari") }).ok();
            },
            "Set Aliases of Entity “Aria”",
            [](const OperationsCodex &c) {
                EXPECT_EQ(c.entity(c.aria)->aliases(), std::set<QString> { QStringLiteral("Ari") });
            } },
        { "lifespan",
            [](UndoStack &s, OperationsCodex &c) {
                // Two different numbers, so that birth and death stored the wrong way round would
                // fail the check.
                return entity::setEntityLifespan(s, c.project, c.aria, 10, 90).ok();
            },
            "Set Lifespan of Entity “Aria”",
            [](const OperationsCodex &c) {
                EXPECT_EQ(c.entity(c.aria)->birthInstant(), 10);
                EXPECT_EQ(c.entity(c.aria)->deathInstant(), 90);
            } },
        { "save as template",
            [](UndoStack &s, OperationsCodex &c) {
                return entity::saveEntityAsTemplate(s, c.project, c.aria, QStringLiteral("Captain")).ok();
            },
            "Save Entity “Aria” as Template",
            [](const OperationsCodex &c) {
                // Must be an ASSERT: the next line indexes element 0, which does not exist if no
                // template was added.
                ASSERT_EQ(c.project.entityTemplates().size(), 1u);
                EXPECT_EQ(c.project.entityTemplates()[0].categoryId, c.people);
            } },
        { "edit several things at once is still one step",
            [](UndoStack &s, OperationsCodex &c) {
                // Category, aliases and name change together but must give an undo count of 1. The
                // label still says "Aria", the name before the edit, although the entity is called
                // "Arya" by the time the label is compared.
                entity::EntityChanges changes;
                changes.categoryId = c.places;
                changes.aliases = std::set<QString> { QStringLiteral("Ari") };
                changes.newName = QStringLiteral("Arya");
                return entity::editEntity(s, c.project, c.aria, changes).ok();
            },
            "Edit Entity “Aria”",
            [](const OperationsCodex &c) {
                EXPECT_EQ(c.entity(c.aria)->name(), QStringLiteral("Arya"));
                EXPECT_EQ(c.entity(c.aria)->categoryId(), c.places);
            } },
        { "new category under an entity with a summary",
            [](UndoStack &s, OperationsCodex &c) {
                entity::NewCategory made;
                made.name = QStringLiteral("Belongings");
                made.parentEntity = c.aria;
                // Asks for a text property along with the category; the check finds it under the
                // key "summary", while the label is supplied by the caller.
                made.withSummary = true;
                made.summaryLabel = QStringLiteral("Summary");
                return entity::createCategory(s, c.project, made).ok();
            },
            "New Category “Belongings”",
            [](const OperationsCodex &c) {
                const auto *made = operationsCategoryNamed(c.project, QStringLiteral("Belongings"));
                ASSERT_NE(made, nullptr);
                EXPECT_EQ(made->parentEntityId(), c.aria);
                EXPECT_NE(made->field(QStringLiteral("summary")), nullptr);
            } },
        { "rename category",
            [](UndoStack &s, OperationsCodex &c) {
                return entity::renameCategory(s, c.project, c.people, QStringLiteral("Folk")).ok();
            },
            "Rename Category “People”",
            [](const OperationsCodex &c) { EXPECT_EQ(c.category(c.people)->name(), QStringLiteral("Folk")); } },
        { "delete category moves its entities and subcategories up",
            [](UndoStack &s, OperationsCodex &c) { return entity::deleteCategory(s, c.project, c.people).ok(); },
            "Delete Category “People”",
            [](const OperationsCodex &c) {
                // People is at the top level, so moving its contents up leaves Aria with a null
                // category and makes Heroes top-level. Neither is deleted with it.
                EXPECT_FALSE(c.project.taxonomy().contains(c.people));
                EXPECT_TRUE(c.entity(c.aria)->categoryId().isNull());
                EXPECT_TRUE(c.category(c.heroes)->isTopLevel());
            } },
        { "hang a category from an entity",
            [](UndoStack &s, OperationsCodex &c) {
                // The destination is a pair, parent category first and parent entity second. Here
                // the category is null and the entity is Aria; the row after this one passes an
                // empty pair, which means the top level.
                return entity::moveCategory(s, c.project, c.places, { CategoryId(), c.aria }).ok();
            },
            "Move Category “Places”",
            [](const OperationsCodex &c) { EXPECT_EQ(c.category(c.places)->parentEntityId(), c.aria); } },
        { "move a category to the top level",
            [](UndoStack &s, OperationsCodex &c) { return entity::moveCategory(s, c.project, c.harbourRow, {}).ok(); },
            "Move Category “Harbour Row”",
            [](const OperationsCodex &c) { EXPECT_TRUE(c.category(c.harbourRow)->isTopLevel()); } },
        { "add a category property",
            [](UndoStack &s, OperationsCodex &c) {
                // Places has no "climate" field yet, which is why the label reads "Add Property".
                return entity::setCategoryProperty(s, c.project, c.places,
                    Field(QStringLiteral("climate"), QStringLiteral("Climate"), FieldType::text))
                    .ok();
            },
            "Add Property “Climate” to Category “Places”",
            [](const OperationsCodex &c) {
                EXPECT_NE(c.category(c.places)->field(QStringLiteral("climate")), nullptr);
            } },
        { "remove a category property keeps the values",
            [](UndoStack &s, OperationsCodex &c) {
                return entity::removeCategoryProperty(s, c.project, c.people, QStringLiteral("summary")).ok();
            },
            "Remove Property “Summary” from Category “People”",
            [](const OperationsCodex &c) {
                // The definition goes but Aria's stored "Bold" stays, so a value may exist under a
                // key for which the category no longer has a field.
                EXPECT_EQ(c.category(c.people)->field(QStringLiteral("summary")), nullptr);
                EXPECT_EQ(c.entity(c.aria)->value(QStringLiteral("summary")), QStringLiteral("Bold"));
            } },
        { "an own property on an entity",
            [](UndoStack &s, OperationsCodex &c) {
                return entity::setEntityOwnProperty(
                    s, c.project, c.aria, Field(QStringLiteral("rank"), QStringLiteral("Rank"), FieldType::text))
                    .ok();
            },
            "Add Property “Rank” to Entity “Aria”",
            [](const OperationsCodex &c) { ASSERT_EQ(c.entity(c.aria)->ownFields().size(), 1u); } },
        { "demote a category property to the entities using it",
            [](UndoStack &s, OperationsCodex &c) {
                // On success the call returns the ids of the entities that received the property.
                // That is Aria alone: Bram is in People too but holds no summary.
                const auto users = entity::demoteCategoryProperty(s, c.project, c.people, QStringLiteral("summary"));
                return users.ok() && *users == std::vector<ContentId> { c.aria };
            },
            "Give Property “Summary” to the Entities Using It",
            [](const OperationsCodex &c) {
                EXPECT_EQ(c.category(c.people)->field(QStringLiteral("summary")), nullptr);
                // The definition has moved from the category to Aria's own fields, and the value
                // under the same key is unchanged.
                ASSERT_EQ(c.entity(c.aria)->ownFields().size(), 1u);
                EXPECT_EQ(c.entity(c.aria)->value(QStringLiteral("summary")), QStringLiteral("Bold"));
            } },
    };

    for (const OperationRow &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh codex and stack for each row, so the expected count is always 1 and no row
        // depends on the order of the table.
        OperationsCodex codex;
        UndoStack stack;
        // Has to be taken after the fixture is built and before the run, since it is what the undo
        // must restore.
        const auto before = iw::app::persistence::projectFiles(codex.project);
        // A fatal failure here ends the whole test, not just this row, because the loop sits in
        // the test body. The remaining rows are then not tried.
        ASSERT_TRUE(row.run(stack, codex));
        ASSERT_EQ(stack.undoCount(), 1);
        EXPECT_EQ(stack.undoText(), QString::fromUtf8(row.label));
        row.check(codex);
        const auto done = iw::app::persistence::projectFiles(codex.project);
        // Without this, an operation that pushed a step but changed nothing would pass the undo
        // comparison trivially.
        EXPECT_NE(done, before);
        stack.undo();
        EXPECT_EQ(iw::app::persistence::projectFiles(codex.project), before) << "undo did not give back the files";
        // Depends on the undo just above: the redo starts from the restored state and must arrive
        // at the same files as the first run.
        stack.redo();
        EXPECT_EQ(iw::app::persistence::projectFiles(codex.project), done) << "redo did not repeat the change";
    }
}

// One refused operation. The run hands back the whole result instead of a bool, because the loop
// also reads the error code and the message.
struct RefusedRow
{
    const char *name;
    std::function<Result<void>(UndoStack &, OperationsCodex &)> run;
    ErrorCode code;
};

// Drops the value of a result and keeps its error, so that operations returning something, such as
// createEntity, fit the Result<void> of the table. A success becomes an empty success.
template <typename T> Result<void> outcome(const Result<T> &result)
{
    if (!result)
        return result.error();
    return {};
}

TEST(EntityOperationsTest, RefusedCallsSayWhyAndPushNothing)
{
    const RefusedRow rows[] = {
        { "new entity with a blank name",
            [](UndoStack &s, OperationsCodex &c) {
                entity::NewEntity made;
                // Two spaces count as blank. The category is a valid one, so the name is the only
                // ground for refusal.
                made.name = QStringLiteral("  ");
                made.category = c.people;
                return outcome(entity::createEntity(s, c.project, made));
            },
            ErrorCode::refused },
        { "new entity in an unknown category",
            [](UndoStack &s, OperationsCodex &c) {
                entity::NewEntity made;
                made.name = QStringLiteral("Cole");
                // A newly created id that was never added to the taxonomy. The name is valid,
                // which singles out the unknown category as the cause and separates notFound from
                // refused.
                made.category = CategoryId::create();
                return outcome(entity::createEntity(s, c.project, made));
            },
            ErrorCode::notFound },
        { "rename an unknown entity",
            [](UndoStack &s, OperationsCodex &c) {
                return entity::renameEntity(s, c.project, ContentId::create(), QStringLiteral("X"));
            },
            ErrorCode::notFound },
        { "rename to a blank name",
            [](UndoStack &s, OperationsCodex &c) {
                return entity::renameEntity(s, c.project, c.aria, QStringLiteral(" "));
            },
            ErrorCode::refused },
        { "rename a locked entity",
            [](UndoStack &s, OperationsCodex &c) {
                // "Bran" would be an acceptable new name; only Bram's lock stands in the way.
                return entity::renameEntity(s, c.project, c.bram, QStringLiteral("Bran"));
            },
            ErrorCode::refused },
        { "file an entity under a category hung below it",
            [](UndoStack &s, OperationsCodex &c) {
                // Harbour Row hangs from Aria, so filing her in it would close a circle: Aria in
                // Harbour Row, Harbour Row under Aria.
                return entity::moveEntityToCategory(s, c.project, c.aria, c.harbourRow);
            },
            ErrorCode::refused },
        { "merge an entity into itself",
            [](UndoStack &s, OperationsCodex &c) { return entity::mergeEntities(s, c.project, c.aria, c.aria); },
            ErrorCode::refused },
        { "merge a locked entity",
            [](UndoStack &s, OperationsCodex &c) { return entity::mergeEntities(s, c.project, c.bram, c.aria); },
            ErrorCode::refused },
        { "split with a blank name",
            [](UndoStack &s, OperationsCodex &c) {
                return outcome(entity::splitEntity(s, c.project, c.aria, QStringLiteral(" "), {}, false));
            },
            ErrorCode::refused },
        { "template with a blank name",
            [](UndoStack &s, OperationsCodex &c) {
                return entity::saveEntityAsTemplate(s, c.project, c.aria, QStringLiteral(""));
            },
            ErrorCode::refused },
        { "new category with a blank name",
            [](UndoStack &s, OperationsCodex &c) { return outcome(entity::createCategory(s, c.project, {})); },
            ErrorCode::refused },
        { "new category under an unknown entity",
            [](UndoStack &s, OperationsCodex &c) {
                entity::NewCategory made;
                made.name = QStringLiteral("Belongings");
                // The parent is an id no entity of the project has, while the name is good, so the
                // answer is notFound and not the refusal given for a blank name.
                made.parentEntity = ContentId::create();
                return outcome(entity::createCategory(s, c.project, made));
            },
            ErrorCode::notFound },
        { "rename a category to another's name in other case",
            [](UndoStack &s, OperationsCodex &c) {
                // "places " differs from "Places" by its case and a trailing space, and still
                // counts as the same name. The clash is with another category, hence conflict and
                // not refused.
                return entity::renameCategory(s, c.project, c.people, QStringLiteral("places "));
            },
            ErrorCode::conflict },
        { "delete an unknown category",
            [](UndoStack &s, OperationsCodex &c) { return entity::deleteCategory(s, c.project, CategoryId::create()); },
            ErrorCode::notFound },
        { "move a category into its own subcategory",
            [](UndoStack &s, OperationsCodex &c) {
                // Heroes is a subcategory of People, so People would become its own ancestor.
                return entity::moveCategory(s, c.project, c.people, { c.heroes, {} });
            },
            ErrorCode::refused },
        { "hang a category from an entity filed beneath it",
            [](UndoStack &s, OperationsCodex &c) {
                // The same circle by way of an entity: Aria is filed in People, so People cannot
                // hang from her.
                return entity::moveCategory(s, c.project, c.people, { {}, c.aria });
            },
            ErrorCode::refused },
        { "a property with a blank label",
            [](UndoStack &s, OperationsCodex &c) {
                return entity::setCategoryProperty(
                    s, c.project, c.places, Field(QStringLiteral("climate"), QStringLiteral(" "), FieldType::text));
            },
            ErrorCode::refused },
        { "remove a property the category does not define itself",
            [](UndoStack &s, OperationsCodex &c) {
                // Heroes merely lies under People, which holds the definition. Removal looks at
                // the named category alone and does not reach up to the parent.
                return entity::removeCategoryProperty(s, c.project, c.heroes, QStringLiteral("summary"));
            },
            ErrorCode::notFound },
        { "an own property on a locked entity",
            [](UndoStack &s, OperationsCodex &c) {
                return entity::setEntityOwnProperty(
                    s, c.project, c.bram, Field(QStringLiteral("rank"), QStringLiteral("Rank"), FieldType::text));
            },
            ErrorCode::refused },
    };

    for (const RefusedRow &row : rows) {
        SCOPED_TRACE(row.name);
        OperationsCodex codex;
        UndoStack stack;
        const auto before = iw::app::persistence::projectFiles(codex.project);
        const Result<void> result = row.run(stack, codex);
        // Fatal because the two lines below read the error's code and message, which only a failed
        // result has.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.code(), row.code);
        EXPECT_FALSE(result.message().isEmpty());
        EXPECT_EQ(stack.undoCount(), 0);
        // Checked apart from the count: a refused call must not leave the project marked as having
        // unsaved changes either.
        EXPECT_FALSE(stack.isModified());
        EXPECT_EQ(iw::app::persistence::projectFiles(codex.project), before);
    }
}

// A call that would change nothing is no step: undo must not take back an
// unseen change.
TEST(EntityOperationsTest, CallsThatChangeNothingPushNothing)
{
    // One codex serves all the calls, since each of them must leave it as it was. The single count
    // at the end therefore covers them together.
    OperationsCodex codex;
    UndoStack stack;
    EXPECT_TRUE(entity::renameEntity(stack, codex.project, codex.aria, QStringLiteral("Aria")).ok());
    EXPECT_TRUE(entity::moveEntityToCategory(stack, codex.project, codex.aria, codex.people).ok());
    EXPECT_TRUE(
        entity::setEntityValue(stack, codex.project, codex.aria, QStringLiteral("summary"), QStringLiteral("Bold"))
            .ok());
    // A category's own current name is no conflict with itself; that error is for a name held by
    // another category.
    EXPECT_TRUE(entity::renameCategory(stack, codex.project, codex.people, QStringLiteral("People")).ok());
    EXPECT_EQ(stack.undoCount(), 0);
}

} // namespace
