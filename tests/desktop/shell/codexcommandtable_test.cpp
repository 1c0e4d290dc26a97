// The codex's category, entity and property commands by their ids, as the
// Codex pane's menus, keys and context menu run them: each is one undo step
// with its label, changes the project as it says, and one undo gives back
// the very files a save would have written before. A command that needs a
// selection is disabled without one and changes nothing when run anyway.

#include "desktop/shell/mainwindow.h"

#include "app/entity/codextree.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/entity/entitytemplate.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "desktop/codex/codexmodule.h"
#include "desktop/codex/codexpickerdialog.h"
#include "desktop/codex/objectsetdialogs.h"
#include "desktop/codex/propertycleanupwizard.h"
#include "desktop/codex/propertydialog.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"

#include "support/mcpworld.h"
#include "support/modalanswers.h"
#include "support/windowfixture.h"

#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Named as well, so that its helpers cannot meet those of the tests it
// shares a unity source with.
namespace codexcommandtable {
namespace {

using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::desktop::shell::MainWindow;

// Types the text into the next input dialog (or picks the item of that
// text) and presses OK.
void answerInput(const QString &text, std::function<void()> next = {})
{
    // The text and the follow-up are captured by value because the callback runs after this
    // function has returned.
    iw::test::whenModalOpens<QInputDialog>([text, next](QInputDialog *dialog) {
        // A follow-up answer is armed before the dialog is accepted, since the command may open
        // its next dialog as soon as this one closes.
        if (next)
            next();
        dialog->setTextValue(text);
        dialog->accept();
    });
}

// Picks the entry with this value in the next codex picker and accepts it. The value is an id as
// text; an empty one stands for the choice of no category.
void answerPicker(const QString &value)
{
    iw::test::whenModalOpens<iw::desktop::codex::CodexPickerDialog>(
        [value](iw::desktop::codex::CodexPickerDialog *picker) {
            picker->setCurrentValue(value);
            picker->accept();
        });
}

// People (Aria, Bram) with a "Summary" property and a subcategory Heroes
// ordered by hand;
// Places, and Harbour Row nested under Aria; a template "Sailor".
struct World
{
    // The ids fill() hands out. Tests compare by them because names change in the renaming rows
    // while ids stay.
    CategoryId people;
    CategoryId heroes;
    CategoryId places;
    CategoryId nested;
    ContentId aria;
    ContentId bram;
};

// Builds the world straight in the model, without undo steps, so a window that takes it over
// begins with an empty stack.
World fill(Project &project)
{
    World world;
    world.people = iw::test::addCategory(project, QStringLiteral("People"));
    project.taxonomy()
        .category(world.people)
        ->setField(iw::core::taxonomy::Field(
            QStringLiteral("summary"), QStringLiteral("Summary"), iw::core::taxonomy::FieldType::text));
    // Heroes is a child of People and holds no entities. That makes it the row for nesting, for
    // the sort check and for the drop that would put People inside its own child.
    world.heroes = iw::test::addCategory(project, QStringLiteral("Heroes"), world.people);
    // Dragged to a place of its own among People's children.
    project.taxonomy().category(world.heroes)->setSortIndex(3);
    world.places = iw::test::addCategory(project, QStringLiteral("Places"));
    world.aria = iw::test::addEntity(project, world.people, QStringLiteral("Aria"))->id();
    world.bram = iw::test::addEntity(project, world.people, QStringLiteral("Bram"))->id();
    project.objectAs<iw::core::entity::Entity>(world.aria)->setValue(QStringLiteral("summary"), QStringLiteral("Bold"));
    // This category hangs from an entity and not from another category, so it is built by hand
    // with a parent entity id before it joins the taxonomy.
    iw::core::taxonomy::Category nested(CategoryId::create(), QStringLiteral("Harbour Row"));
    nested.setParentEntityId(world.aria);
    // The id is taken before the next line moves the category away.
    world.nested = nested.id();
    project.taxonomy().addCategory(std::move(nested));
    // The template carries its own category and a value for "rank", so an entity made from it can
    // be checked for both, whatever is selected at the time.
    project.setEntityTemplates(
        { { QStringLiteral("Sailor"), world.places, { { QStringLiteral("rank"), QStringLiteral("Mate") } } } });
    return world;
}

// Finds entities a command has just made, whose ids the test cannot know. The match is exact,
// blanks included, and null means none was found.
iw::core::entity::Entity *entityNamed(const Project &project, const QString &name)
{
    for (const auto &[id, object] : project.objects()) {
        auto *entity = dynamic_cast<iw::core::entity::Entity *>(object.get());
        if (entity && entity->name() == name)
            return entity;
    }
    return nullptr;
}

// The counterpart for categories: an exact name, null when there is none.
const iw::core::taxonomy::Category *categoryNamed(const Project &project, const QString &name)
{
    for (const CategoryId id : project.taxonomy().categoryIds()) {
        if (project.taxonomy().category(id)->name() == name)
            return project.taxonomy().category(id);
    }
    return nullptr;
}

// What is current in the codex when a command runs. Both subcategory and nested are categories,
// one under a category and the other under an entity.
enum class Selection { nothing, category, subcategory, nested, entity };

// Each test makes its own window and passes it to open(), which fills the world and binds it;
// select() relies on the ids that open() has stored.
class CodexCommandTableTest : public iw::test::WindowTest
{
protected:
    void TearDown() override { iw::test::stopModalAnswers(); }

    void open(MainWindow &window)
    {
        auto workspace = std::make_unique<iw::app::workspace::Workspace>();
        // The ids are kept in the fixture before the workspace moves into the window, and they
        // stay valid because the project itself does not change.
        world = fill(workspace->project());
        window.setWorkspace(std::move(workspace));
    }

    void select(MainWindow &window, Selection selection) const
    {
        switch (selection) {
        case Selection::nothing:
            // An invalid index is how the tree is told that no row is current.
            window.codexTree()->setCurrentIndex(QModelIndex());
            break;
        case Selection::category:
            // A null entity id together with a category id selects the category's row.
            window.navigation().selectInCodex(ContentId(), world.people);
            break;
        case Selection::subcategory:
            window.navigation().selectInCodex(ContentId(), world.heroes);
            break;
        case Selection::nested:
            window.navigation().selectInCodex(ContentId(), world.nested);
            break;
        case Selection::entity:
            // A failed assertion leaves only this helper and not the calling test, which then goes
            // on with the wrong selection; the failure is reported all the same.
            ASSERT_TRUE(window.navigateToEntity(world.aria));
            break;
        }
    }

    World world;
};

// One command with what it needs and what it must leave behind. The loop at the end of the test
// treats each row the same way, so a new command needs a row and no code of its own.
struct Row
{
    const char *name;
    const char *id;
    // Set before the command is run; the row's command must be enabled with this selection.
    Selection selection;
    // Arms the answers to the dialogs the command opens.
    std::function<void(const World &)> answer;
    // The undo text in full, with the names as they were before the command: renaming People to
    // Folk is still labelled with “People”.
    const char *label;
    // Looks at the project after the command and before the undo.
    std::function<void(const Project &, const World &)> check;
};

TEST_F(CodexCommandTableTest, EveryCommandIsOneStepThatUndoRestoresToTheByte)
{
    // The answer shared by the rows whose command asks before it deletes.
    const auto yes = [](const World &) { iw::test::answerMessageBox(QMessageBox::Yes); };
    const Row rows[] = {
        { "new category", "codex.newCategory", Selection::nothing,
            [](const World &) { answerInput(QStringLiteral("Ships")); }, "New Category “Ships”",
            [](const Project &p, const World &) {
                const auto *ships = categoryNamed(p, QStringLiteral("Ships"));
                ASSERT_NE(ships, nullptr);
                EXPECT_TRUE(ships->isTopLevel());
            } },
        { "new subcategory of a category", "codex.newSubcategory", Selection::category,
            [](const World &) { answerInput(QStringLiteral("Villains")); }, "New Category “Villains”",
            [](const Project &p, const World &w) {
                // The new category hangs from the selected one.
                EXPECT_EQ(categoryNamed(p, QStringLiteral("Villains"))->parentId(), w.people);
            } },
        { "new subcategory of an entity hangs under the entity", "codex.newSubcategory", Selection::entity,
            [](const World &) { answerInput(QStringLiteral("Belongings")); }, "New Category “Belongings”",
            [](const Project &p, const World &w) {
                const auto *made = categoryNamed(p, QStringLiteral("Belongings"));
                // With an entity selected the parent is the entity, and the parent category stays
                // null: a category has the one kind of parent or the other.
                EXPECT_EQ(made->parentEntityId(), w.aria);
                EXPECT_TRUE(made->parentId().isNull());
            } },
        { "rename category", "codex.renameCategory", Selection::category,
            [](const World &) { answerInput(QStringLiteral("Folk")); }, "Rename Category “People”",
            [](const Project &p, const World &w) {
                EXPECT_EQ(p.taxonomy().category(w.people)->name(), QStringLiteral("Folk"));
            } },
        { "delete category moves its entities and subcategories up", "codex.deleteCategory", Selection::category, yes,
            "Delete Category “People”",
            [](const Project &p, const World &w) {
                // Deleting People does not delete what it held: Aria is left without a category
                // and Heroes rises to the top level.
                EXPECT_FALSE(p.taxonomy().contains(w.people));
                EXPECT_TRUE(p.objectAs<iw::core::entity::Entity>(w.aria)->categoryId().isNull());
                EXPECT_TRUE(p.taxonomy().category(w.heroes)->isTopLevel());
            } },
        { "nest under entity", "codex.nestCategoryUnderEntity", Selection::subcategory,
            [](const World &w) {
                // Two answers are armed together: the picker gets Bram's id and a message box gets
                // OK.
                answerPicker(w.bram.toString());
                iw::test::answerMessageBox(QMessageBox::Ok);
            },
            "Move Category “Heroes”",
            [](const Project &p, const World &w) {
                EXPECT_EQ(p.taxonomy().category(w.heroes)->parentEntityId(), w.bram);
            } },
        { "move to top level", "codex.moveCategoryToTopLevel", Selection::nested, {}, "Move Category “Harbour Row”",
            [](const Project &p, const World &w) { EXPECT_TRUE(p.taxonomy().category(w.nested)->isTopLevel()); } },
        { "sort children", "codex.sortChildren", Selection::category, {}, "Sort “People” A–Z",
            [](const Project &p, const World &w) { EXPECT_EQ(p.taxonomy().category(w.heroes)->sortIndex(), 0); } },
        { "new entity", "codex.newEntity", Selection::category,
            [](const World &) { answerInput(QStringLiteral("  Cole ")); }, "New Entity “  Cole ”",
            [](const Project &p, const World &w) {
                // Typed names are kept exactly, blanks and all.
                const auto *cole = entityNamed(p, QStringLiteral("  Cole "));
                // The blanks typed around the name are part of the entity's name and of the label.
                ASSERT_NE(cole, nullptr);
                EXPECT_EQ(cole->categoryId(), w.people);
            } },
        { "new entity from template", "codex.newEntityFromTemplate", Selection::nothing,
            [](const World &) { answerInput(QStringLiteral("Sailor"), [] { answerInput(QStringLiteral(" Dara ")); }); },
            "New Entity “Dara”",
            [](const Project &p, const World &w) {
                // Two dialogs follow each other: the first answer picks the template and arms the
                // second, which types the name. Here the blanks are cut, so “ Dara ” becomes
                // “Dara”, unlike the plain new entity above.
                const auto *dara = entityNamed(p, QStringLiteral("Dara"));
                ASSERT_NE(dara, nullptr);
                // The category comes from the template, since nothing was selected that could
                // supply one.
                EXPECT_EQ(dara->categoryId(), w.places);
                EXPECT_EQ(dara->value(QStringLiteral("rank")), QStringLiteral("Mate"));
            } },
        { "rename entity", "codex.renameEntity", Selection::entity,
            [](const World &) { answerInput(QStringLiteral("Arya")); }, "Rename Entity “Aria”",
            [](const Project &p, const World &w) {
                EXPECT_EQ(p.objectAs<iw::core::entity::Entity>(w.aria)->name(), QStringLiteral("Arya"));
            } },
        { "delete entity lifts the categories hung from it", "codex.deleteEntity", Selection::entity, yes,
            "Delete Entity “Aria”",
            [](const Project &p, const World &w) {
                // Harbour Row hung from Aria. It survives her deletion and loses its parent
                // entity, so no category is left pointing at an object that is gone.
                EXPECT_EQ(p.object(w.aria), nullptr);
                EXPECT_TRUE(p.taxonomy().category(w.nested)->isTopLevel());
                EXPECT_TRUE(p.taxonomy().category(w.nested)->parentEntityId().isNull());
            } },
        { "duplicate entity", "codex.duplicateEntity", Selection::entity, {}, "Duplicate Entity “Aria”",
            [](const Project &p, const World &w) {
                // The copy stays in the original's category and takes its property values along;
                // its name is the original's with “ (copy)” added.
                const auto *copy = entityNamed(p, QStringLiteral("Aria (copy)"));
                ASSERT_NE(copy, nullptr);
                EXPECT_EQ(copy->categoryId(), w.people);
                EXPECT_EQ(copy->value(QStringLiteral("summary")), QStringLiteral("Bold"));
            } },
        { "move entity to no category", "codex.moveEntityToCategory", Selection::entity,
            [](const World &) { answerPicker(QString()); }, "Move Entity “Aria”",
            [](const Project &p, const World &w) {
                // The empty picker value takes Aria out of People without putting her anywhere
                // else.
                EXPECT_TRUE(p.objectAs<iw::core::entity::Entity>(w.aria)->categoryId().isNull());
            } },
        { "save as template", "codex.saveEntityAsTemplate", Selection::entity,
            [](const World &) { answerInput(QStringLiteral(" Captain ")); }, "Save Entity “Aria” as Template",
            [](const Project &p, const World &w) {
                // The world starts with the Sailor template, so the new one is the second and
                // stands at index 1. It takes its category and values from Aria.
                ASSERT_EQ(p.entityTemplates().size(), 2u);
                EXPECT_EQ(p.entityTemplates()[1].name, QStringLiteral("Captain"));
                EXPECT_EQ(p.entityTemplates()[1].categoryId, w.people);
                EXPECT_EQ(p.entityTemplates()[1].fieldValues.at(QStringLiteral("summary")), QStringLiteral("Bold"));
            } },
        { "new task for the entity", "codex.newTaskForEntity", Selection::entity,
            [](const World &) { answerInput(QStringLiteral(" Find her ship ")); }, "Add Task “Find her ship”",
            [](const Project &p, const World &w) {
                // The new task's id is unknown, so it is found by its title, in which the typed
                // blanks have been cut.
                const iw::core::task::Task *made = nullptr;
                for (const auto &[id, object] : p.objects()) {
                    const auto *task = dynamic_cast<const iw::core::task::Task *>(object.get());
                    if (task && task->title() == QStringLiteral("Find her ship"))
                        made = task;
                }
                ASSERT_NE(made, nullptr);
                EXPECT_EQ(made->targetId(), w.aria);
            } },
        { "toggle pin", "codex.togglePin", Selection::entity, {}, "Pin “Aria”",
            [](const Project &p, const World &w) { EXPECT_TRUE(p.isPinned(w.aria)); } },
        { "visibility", "codex.editVisibility", Selection::entity,
            [](const World &) {
                iw::test::whenModalOpens<iw::desktop::codex::ObjectVisibilityDialog>(
                    [](iw::desktop::codex::ObjectVisibilityDialog *dialog) {
                        // The entity is restricted by taking away “everyone” and ticking one
                        // audience. The boxes exist because the loop below gives the project the
                        // audience “Readers”.
                        dialog->everyoneBox()->setChecked(false);
                        ASSERT_FALSE(dialog->audienceBoxes().empty());
                        dialog->audienceBoxes().front()->setChecked(true);
                        dialog->accept();
                    });
            },
            "Set Visibility of “Aria”",
            [](const Project &p, const World &w) { EXPECT_FALSE(p.object(w.aria)->audiences().empty()); } },
        { "new category property", "codex.newField", Selection::category,
            [](const World &) {
                iw::test::whenModalOpens<iw::desktop::codex::PropertyDialog>(
                    [](iw::desktop::codex::PropertyDialog *dialog) {
                        // The name field is recognised by its placeholder text, as the dialog has
                        // other line edits too.
                        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
                            if (edit->placeholderText() == QStringLiteral("e.g. Eye Colour"))
                                edit->setText(QStringLiteral(" Home Port "));
                        }
                        dialog->accept();
                    });
            },
            "Add Property “Home Port” to Category “People”",
            [](const Project &p, const World &w) {
                // The typed “ Home Port ” gives two texts: the label is cut to “Home Port”, and
                // the key the field is looked up by is “home port”, in lower case.
                const auto *field = p.taxonomy().category(w.people)->field(QStringLiteral("home port"));
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(field->label(), QStringLiteral("Home Port"));
            } },
    };

    // A new window and world for each row, so the stack begins at 0 and no row sees what another
    // has changed.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        open(window);
        Project &project = window.workspace().project();
        // Set before the snapshot is taken and without an undo step, so it belongs to the state
        // that the undo has to bring back.
        project.setAudiences({ QStringLiteral("Readers") });
        iw::core::undo::UndoStack &stack = window.workspace().undoStack();
        const QString id = QString::fromLatin1(row.id);
        select(window, row.selection);
        // Checked before running, because a disabled command does nothing when run and the row
        // would then fail further down with a less clear message.
        ASSERT_TRUE(window.commands().isEnabled(id));
        // The project as the files a save would write. Comparing these catches any stored
        // difference, also one the row's own check does not look at.
        const auto before = iw::app::persistence::projectFiles(project);

        // Rows without a dialog leave the answer empty, and calling an empty std::function would
        // throw.
        if (row.answer)
            row.answer(world);
        window.commands().run(id);
        // An answer the command did not use is dropped here, so it cannot reply to a dialog of the
        // next row.
        iw::test::stopModalAnswers();
        ASSERT_EQ(stack.undoCount(), 1);
        // The labels hold curly quotes and dashes and are read as UTF-8; the command ids are plain
        // ASCII, for which Latin-1 is enough.
        EXPECT_EQ(stack.undoText(), QString::fromUtf8(row.label));
        row.check(project, world);
        // Without this the comparison after the undo would also hold for a command that had
        // changed nothing in the files.
        EXPECT_NE(iw::app::persistence::projectFiles(project), before);

        window.undo();
        EXPECT_EQ(iw::app::persistence::projectFiles(project), before) << "undo did not give back the files";
    }
}

// A window command and the tool for the same action leave the same stored
// files: both call the one operation, and neither does more than it.
TEST_F(CodexCommandTableTest, TheWindowAndTheToolsChangeTheProjectAlike)
{
    // Pairs a window command with the tool call that should have the same effect. The window takes
    // its target from the selection, the tool from the names in its arguments.
    struct ToolRow
    {
        const char *name;
        const char *id;
        Selection selection;
        std::function<void()> answer;
        const char *tool;
        QJsonObject arguments;
    };
    // Takes no argument, unlike the one in the test above, because these answers do not need the
    // world's ids.
    const auto yes = [] { iw::test::answerMessageBox(QMessageBox::Yes); };
    const ToolRow rows[] = {
        { "delete entity", "codex.deleteEntity", Selection::entity, yes, "delete_object",
            { { QStringLiteral("name"), QStringLiteral("Aria") } } },
        { "delete category", "codex.deleteCategory", Selection::category, yes, "update_category",
            { { QStringLiteral("category"), QStringLiteral("People") }, { QStringLiteral("delete"), true } } },
        { "rename category", "codex.renameCategory", Selection::category, [] { answerInput(QStringLiteral("Folk")); },
            "update_category",
            { { QStringLiteral("category"), QStringLiteral("People") },
                { QStringLiteral("new_name"), QStringLiteral("Folk") } } },
        { "rename entity", "codex.renameEntity", Selection::entity, [] { answerInput(QStringLiteral("Arya")); },
            "update_entity",
            { { QStringLiteral("entity"), QStringLiteral("Aria") },
                { QStringLiteral("new_name"), QStringLiteral("Arya") } } },
    };
    for (const ToolRow &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow window;
        open(window);
        // The tools change only a project they can save.
        QTemporaryDir folder;
        ASSERT_TRUE(window.workspace().saveAsFolder(folder.filePath(QStringLiteral("Saga"))).ok());
        Project &project = window.workspace().project();
        // Taken after the save, so both runs are measured from the same saved state.
        const auto before = iw::app::persistence::projectFiles(project);
        select(window, row.selection);
        row.answer();
        window.commands().run(QString::fromLatin1(row.id));
        iw::test::stopModalAnswers();
        const auto byWindow = iw::app::persistence::projectFiles(project);
        // Makes sure the window's command did something; otherwise a tool that did nothing would
        // count as its equal.
        ASSERT_NE(byWindow, before);
        window.undo();
        // The tool has to start from the state the window's command started from, in the same
        // project with the same ids, or the two results could not be compared byte for byte.
        ASSERT_EQ(iw::app::persistence::projectFiles(project), before);

        // The result's text is printed on a failure, since it is the tool's own account of why it
        // refused.
        const auto result = window.toolRegistry()->callTool(QString::fromLatin1(row.tool), row.arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(iw::app::persistence::projectFiles(project), byWindow);
    }
}

// Without a selection the commands that need one are disabled, also in the
// pane's menus, and running one anyway asks nothing and changes nothing.
TEST_F(CodexCommandTableTest, SelectionCommandsAreDisabledWithNothingSelected)
{
    MainWindow window;
    open(window);
    // Both the current entity and the current category must be null afterwards, as either of them
    // would enable some of the commands below.
    select(window, Selection::nothing);
    ASSERT_TRUE(window.currentEntity().isNull());
    ASSERT_TRUE(window.currentCategory().isNull());
    // The commands that act on the current entity or category. A new command that needs a
    // selection belongs in this list as well.
    const char *needSelection[]
        = { "codex.deleteCategory", "codex.deleteEntity", "codex.duplicateEntity", "codex.editEntityStates",
              "codex.editTags", "codex.editVisibility", "codex.mergeEntities", "codex.moveCategoryToTopLevel",
              "codex.moveEntityToCategory", "codex.nestCategoryUnderEntity", "codex.newEntity", "codex.newField",
              "codex.newSubcategory", "codex.newTaskForEntity", "codex.renameCategory", "codex.renameEntity",
              "codex.saveEntityAsTemplate", "codex.showInRelationshipGraph", "codex.splitEntity", "codex.togglePin" };
    const auto before = iw::app::persistence::projectFiles(window.workspace().project());
    for (const char *command : needSelection) {
        SCOPED_TRACE(command);
        const QString id = QString::fromLatin1(command);
        // Tells a disabled command from an unknown one: a misspelt id must not pass as disabled.
        EXPECT_TRUE(window.commands().isDefined(id));
        EXPECT_FALSE(window.commands().isEnabled(id));
        // No answer is armed here, so the command has to return without opening a dialog.
        window.commands().run(id);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);
    EXPECT_EQ(iw::app::persistence::projectFiles(window.workspace().project()), before);
    // These work without a selection; sorting then applies to the top level of the tree.
    for (const char *command : { "codex.newCategory", "codex.newEntityFromTemplate", "codex.sortChildren",
             "codex.tidyUpProperties", "codex.manageEntityTemplates" })
        EXPECT_TRUE(window.commands().isEnabled(QString::fromLatin1(command))) << command;

    // The pane's "More ▾" entry follows the selection.
    QAction *renameEntry = nullptr;
    // The entry is looked for by its text in the menus that belong to the window, because the test
    // has no other handle on it.
    for (QMenu *menu : window.findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("Rename Entity…"))
                renameEntry = action;
        }
    }
    ASSERT_NE(renameEntry, nullptr);
    EXPECT_FALSE(renameEntry->isEnabled());
    // The entry is the same action throughout. It is enabled for an entity and disabled again for
    // a category, without the test asking for an update in between.
    select(window, Selection::entity);
    EXPECT_TRUE(renameEntry->isEnabled());
    select(window, Selection::category);
    EXPECT_FALSE(renameEntry->isEnabled());
}

// Refusals and prompts answered without a change: nothing is pushed.
TEST_F(CodexCommandTableTest, UnchangedAnswersPushNothing)
{
    MainWindow window;
    open(window);
    iw::core::undo::UndoStack &stack = window.workspace().undoStack();

    select(window, Selection::entity);
    // Three answers that leave things as they are: the name Aria already has, the category she is
    // already in, and No to the deletion. The stack is checked once for them all, further down.
    answerInput(QStringLiteral("Aria"));
    window.commands().run(QStringLiteral("codex.renameEntity"));
    answerPicker(world.people.toString());
    window.commands().run(QStringLiteral("codex.moveEntityToCategory"));
    iw::test::answerMessageBox(QMessageBox::No);
    window.commands().run(QStringLiteral("codex.deleteEntity"));

    // The top level is in name order already: sorting it is no step.
    select(window, Selection::nothing);
    // With nothing selected the command sorts the top level, where People stands before Places.
    window.commands().run(QStringLiteral("codex.sortChildren"));
    EXPECT_EQ(stack.undoCount(), 0);

    // Nesting Heroes under an entity filed in it would loop: only the
    // entities of People that do not inherit from Heroes are offered.
    select(window, Selection::subcategory);
    bool offeredLoop = false;
    iw::test::whenModalOpens<iw::desktop::codex::CodexPickerDialog>(
        [&offeredLoop](iw::desktop::codex::CodexPickerDialog *picker) {
            // The right number is two, Aria and Bram. Any other count means that an entity is
            // missing or that one too many is offered.
            offeredLoop = picker->choiceList()->count() != 2;
            // The picker is cancelled, so opening it must not leave a step either.
            picker->reject();
        });
    window.commands().run(QStringLiteral("codex.nestCategoryUnderEntity"));
    EXPECT_FALSE(offeredLoop);
    EXPECT_EQ(stack.undoCount(), 0);
}

TEST_F(CodexCommandTableTest, CreateEntityFromSelectedTextAsksForTheCategory)
{
    MainWindow window;
    open(window);
    iw::core::undo::UndoStack &stack = window.workspace().undoStack();
    // The category is asked for in an input dialog, and the answer picks it by its name.
    answerInput(QStringLiteral("Places"));
    window.navigation().requestEntity(QStringLiteral("  Old Mill "));
    ASSERT_EQ(stack.undoCount(), 1);
    // The selected text came with blanks around it, and the entity's name is the text without
    // them.
    const auto *mill = entityNamed(window.workspace().project(), QStringLiteral("Old Mill"));
    ASSERT_NE(mill, nullptr);
    EXPECT_EQ(mill->categoryId(), world.places);
    // Text of blanks alone leaves no name, so the request ends without a step. No answer is armed,
    // as no dialog is expected.
    window.navigation().requestEntity(QStringLiteral("   "));
    EXPECT_EQ(stack.undoCount(), 1);
}

// The context menu is built from what the right click hit.
TEST_F(CodexCommandTableTest, ContextMenuFollowsTheClickedItem)
{
    MainWindow window;
    open(window);
    // Fills a menu of its own by the id of the item menu or of the empty-area menu and gives the
    // texts in order. Separators have no text worth comparing and are left out. The selection has
    // to be made before the call, as the entries depend on it.
    const auto texts = [&window](bool onItem) {
        QMenu menu;
        window.commands().fillMenu(
            QString::fromLatin1(onItem ? iw::desktop::codex::itemMenuId : iw::desktop::codex::emptyMenuId), menu);
        QStringList found;
        for (QAction *action : menu.actions()) {
            if (!action->isSeparator())
                found << action->text();
        }
        return found;
    };
    select(window, Selection::nothing);
    // The whole list is compared, so an extra entry or another order fails the test as well.
    EXPECT_EQ(texts(false),
        (QStringList { QStringLiteral("New Category…"), QStringLiteral("Tidy Up Properties…"),
            QStringLiteral("Sort Top Level A–Z") }));

    select(window, Selection::category);
    // The empty-area menu follows the selection too: with People current, sorting is offered for
    // its children and no longer for the top level, and the commands for a category are added.
    EXPECT_EQ(texts(false),
        (QStringList { QStringLiteral("New Category…"), QStringLiteral("Tidy Up Properties…"),
            QStringLiteral("Sort Children A–Z"), QStringLiteral("New Property…"), QStringLiteral("Nest Under Entity…"),
            QStringLiteral("Rename Category…"), QStringLiteral("Delete Category") }));
    select(window, Selection::nested);
    // Harbour Row hangs from an entity, so there is a top level for it to move to.
    EXPECT_TRUE(texts(true).contains(QStringLiteral("Move to Top Level")));

    select(window, Selection::entity);
    const QStringList entity = texts(true);
    // Here it is enough that the entries are present; others may stand between them. “New
    // Subcategory of Aria…” shows that the text is made for the selected entity.
    for (const char *text :
        { "Sort Children A–Z", "New Subcategory of Aria…", "New Entity…", "Visibility…", "Tidy Up Properties…",
            "Show in Relationship Graph", "Exclude from AI", "Merge Into…", "Split…", "Delete Entity" })
        EXPECT_TRUE(entity.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(entity.contains(QStringLiteral("Rename Category…")));
}

// A right click on an entity selects it before the menu is built, so the
// menu is the clicked entity's.
TEST_F(CodexCommandTableTest, RightClickSelectsTheClickedEntityFirst)
{
    MainWindow window;
    open(window);
    window.show();
    // Row positions are wanted below, so the window has to be on the screen with its layout done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    select(window, Selection::category);
    QTreeView *tree = window.codexTree();
    // Going to Bram and then to Aria makes both rows reachable and leaves Aria current, so the
    // click on Bram has a selection to change.
    ASSERT_TRUE(window.navigateToEntity(world.bram));
    ASSERT_TRUE(window.navigateToEntity(world.aria));
    // In name order Bram's row comes straight after Aria's under People.
    const QModelIndex bram = tree->currentIndex().siblingAtRow(tree->currentIndex().row() + 1);
    ASSERT_TRUE(bram.isValid());
    // Scrolling comes before the position is read, because visualRect gives viewport coordinates
    // that scrolling would shift.
    tree->scrollTo(bram);
    const QPoint at = tree->visualRect(bram).center();

    QStringList shown;
    // The open menu runs an event loop of its own inside the emit below, so a timer has to read
    // the menu and close it from within that loop.
    auto *poll = new QTimer(&window);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, &shown] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // No menu is open yet; the next tick looks again.
        if (!menu)
            return;
        poll->stop();
        for (QAction *action : menu->actions())
            shown << action->text();
        // Closing the menu lets the emit return, after the texts have been collected. Without it
        // the test would wait for a person.
        menu->close();
    });
    // Started before the signal is sent, since nothing after the emit runs while the menu is open.
    poll->start();
    Q_EMIT tree->customContextMenuRequested(at);
    EXPECT_EQ(window.currentEntity(), world.bram);
    EXPECT_TRUE(shown.contains(QStringLiteral("New Subcategory of Bram…"))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Delete Entity")));
}

// Drops in the codex tree reach the window as the model's requests: a move
// onto a category and a reorder are one step each; a category dropped into
// its own subcategory, or a reorder that changes nothing, is none.
TEST_F(CodexCommandTableTest, TreeDropsBecomeOneStepEach)
{
    MainWindow window;
    open(window);
    Project &project = window.workspace().project();
    iw::core::undo::UndoStack &stack = window.workspace().undoStack();
    iw::app::entity::CodexTreeModel *model = window.codexModel();
    const auto before = iw::app::persistence::projectFiles(project);

    // The first two arguments name the moved row, an entity or a category with the other left
    // null; the third is the category it was dropped on.
    Q_EMIT model->moveRequested(world.bram, CategoryId(), world.places, ContentId());
    ASSERT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Move Entity “Bram”"));
    EXPECT_EQ(project.objectAs<iw::core::entity::Entity>(world.bram)->categoryId(), world.places);

    // People dropped into its own subcategory Heroes would make a loop, so it is refused.
    Q_EMIT model->moveRequested(ContentId(), world.people, world.heroes, ContentId());
    // Heroes already has the sort index 3 from fill(), so this order changes nothing and the count
    // stays at 1.
    Q_EMIT model->orderRequested({ { ContentId(), world.heroes, 3 } });
    EXPECT_EQ(stack.undoCount(), 1);

    // Two rows get a new place in one request, an entity and a category, and together they make
    // one step.
    Q_EMIT model->orderRequested({ { world.aria, world.people, 2 }, { ContentId(), world.heroes, 1 } });
    ASSERT_EQ(stack.undoCount(), 2);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Reorder Codex"));
    EXPECT_EQ(project.objectAs<iw::core::entity::Entity>(world.aria)->sortIndex(), 2);

    // One undo for the reorder and one for the move; the refused requests left nothing to take
    // back.
    window.undo();
    window.undo();
    EXPECT_EQ(iw::app::persistence::projectFiles(project), before);
}

// After a drop the tree shows where the row went: the moved row is current,
// its ancestors expanded; a reorder leaves the current row current.
TEST_F(CodexCommandTableTest, TreeDropsLeaveTheDroppedRowCurrent)
{
    // A drop and the row that should be current after it. One of the two ids is null, and that
    // decides whether an entity or a category is looked for.
    struct DropRow
    {
        const char *name;
        std::function<void(iw::app::entity::CodexTreeModel *, const World &)> drop;
        ContentId entity;
        CategoryId category;
    };
    MainWindow window;
    open(window);
    // Built after open(), because the rows copy ids that are not known before the world is filled.
    const std::vector<DropRow> rows = {
        { "entity onto a category",
            [](auto *model, const World &w) {
                Q_EMIT model->moveRequested(w.bram, CategoryId(), w.places, ContentId());
            },
            world.bram, CategoryId() },
        { "category under another",
            [](auto *model, const World &w) {
                Q_EMIT model->moveRequested(ContentId(), w.heroes, w.places, ContentId());
            },
            ContentId(), world.heroes },
        { "reorder among siblings",
            [](auto *model, const World &w) {
                Q_EMIT model->orderRequested({ { w.aria, w.people, 2 } });
            },
            world.aria, CategoryId() },
    };
    iw::app::entity::CodexTreeModel *model = window.codexModel();
    QTreeView *tree = window.codexTree();
    // The rows share one window and build on each other, so the second drop puts Heroes where the
    // first has put Bram. Steps are therefore counted from the number before each drop.
    for (const DropRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with Aria current and the tree collapsed, so a selection or an open
        // branch seen afterwards is the drop's doing.
        ASSERT_TRUE(window.navigateToEntity(world.aria));
        tree->collapseAll();
        const int steps = window.workspace().undoStack().undoCount();
        row.drop(model, world);
        EXPECT_EQ(window.workspace().undoStack().undoCount(), steps + 1);
        // The index is looked up after the drop, since the row may have moved to another parent.
        const QModelIndex expected
            = row.entity.isNull() ? model->indexForCategory(row.category) : model->indexForEntity(row.entity);
        ASSERT_TRUE(expected.isValid());
        EXPECT_EQ(tree->currentIndex(), expected);
        // For a category row the expected entity is null, which also shows that Aria is no longer
        // current.
        EXPECT_EQ(window.currentEntity(), row.entity);
        // Climbs from the dropped row to the root, which is the first invalid parent, and wants
        // each ancestor open; one closed level would hide the row.
        for (QModelIndex parent = expected.parent(); parent.isValid(); parent = parent.parent())
            EXPECT_TRUE(tree->isExpanded(parent)) << parent.data().toString().toStdString();
    }
}

// Tidy Up Properties never changes a project it could not back up first.
TEST_F(CodexCommandTableTest, TidyUpWithoutASaveLocationIsRefusedBeforeAnyChange)
{
    MainWindow window;
    open(window);
    Project &project = window.workspace().project();
    // The world is never saved in this test, so the project has no folder that could be backed up.
    const auto before = iw::app::persistence::projectFiles(project);
    bool wizardShown = false;
    iw::test::Told told;
    iw::test::whenModalOpens<iw::desktop::codex::PropertyCleanupWizard>(
        [&wizardShown, &told](iw::desktop::codex::PropertyCleanupWizard *wizard) {
            wizardShown = true;
            // Armed inside the wizard's callback and before accept(), because the refusal is shown
            // as a consequence of accepting. The box's title and text are kept for the checks
            // below.
            iw::test::answerMessageBox(QMessageBox::Ok, &told);
            wizard->accept();
        });
    window.commands().run(QStringLiteral("codex.tidyUpProperties"));
    EXPECT_TRUE(wizardShown) << "Summary is used by one entity only, so there is a question to ask";
    EXPECT_EQ(told.title, QStringLiteral("Back Up Project"));
    EXPECT_EQ(told.text, QStringLiteral("Save the project to a folder before backing it up."));
    // The refusal comes before the tidying: there is no step to undo, and the files to be saved
    // are the same as before.
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);
    EXPECT_EQ(iw::app::persistence::projectFiles(project), before);
}

} // namespace
} // namespace codexcommandtable
