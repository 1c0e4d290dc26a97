/*
 * Exercises the codex commands that open a dialog or the relationship graph, on a small project
 * built in memory. A test hands that project to a main window, selects an entity, arms a callback
 * for the next modal dialog and runs a command by its id. It then compares the undo stack, the
 * project and the panels with what the command should have done. The callback has to be armed
 * before the command runs, because the dialog holds up the call until it is closed.
 */
#include "desktop/shell/mainwindow.h"

#include "app/entity/codextree.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "desktop/codex/codexcards.h"
#include "desktop/codex/codexmodule.h"
#include "desktop/codex/entitymergesplitdialogs.h"
#include "desktop/codex/entitystatetimelinedialog.h"
#include "desktop/codex/objectsetdialogs.h"
#include "desktop/codex/propertydialog.h"
#include "desktop/codex/relationshipgraphpanel.h"
#include "desktop/codex/relationshipgraphview.h"

#include <DockWidget.h>

#include "support/mcpworld.h"
#include "support/modalanswers.h"
#include "support/windowfixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::desktop::codex::RelationshipGraphPanel;
using iw::desktop::shell::MainWindow;

class CodexCommandsTest : public iw::test::WindowTest
{
protected:
    // Drops answers that were armed and not used, so one left by a failed test cannot reply to a
    // dialog of the next.
    void TearDown() override { iw::test::stopModalAnswers(); }

    // People with a reference "Mentor": Aria's mentor is Bram; Cole stands
    // alone. The window takes the workspace.
    void bindPeople(MainWindow &window)
    {
        // The project is filled before the window gets it, straight through the model, so the undo
        // stack starts empty and the counts in the tests can be absolute.
        auto workspace = std::make_unique<iw::app::workspace::Workspace>();
        iw::core::project::Project &project = workspace->project();
        people = iw::test::addCategory(project, QStringLiteral("People"));
        project.taxonomy().category(people)->setField(iw::core::taxonomy::Field(
            QStringLiteral("mentor"), QStringLiteral("Mentor"), iw::core::taxonomy::FieldType::reference));
        project.taxonomy().category(people)->setField(iw::core::taxonomy::Field(
            QStringLiteral("notes"), QStringLiteral("Notes"), iw::core::taxonomy::FieldType::text));
        aria = iw::test::addEntity(project, people, QStringLiteral("Aria"))->id();
        bram = iw::test::addEntity(project, people, QStringLiteral("Bram"))->id();
        cole = iw::test::addEntity(project, people, QStringLiteral("Cole"))->id();
        // A reference property holds the target's id as text. This one value is the single edge
        // the graph draws at first, from Aria to Bram.
        entity(project, aria)->setValue(QStringLiteral("mentor"), bram.toString());
        // Ownership passes to the window here, so the tests reach the project through
        // window.workspace() from now on.
        window.setWorkspace(std::move(workspace));
    }

    // The Relationships dock's panel, built now if it was not.
    static RelationshipGraphPanel *graphOf(const MainWindow &window)
    {
        return qobject_cast<RelationshipGraphPanel *>(window.panel(QStringLiteral("Relationships")));
    }

    // Gives null both for an id the project does not hold and for an object of another type, since
    // the cast of a null pointer is null.
    static iw::core::entity::Entity *entity(iw::core::project::Project &project, ContentId id)
    {
        return dynamic_cast<iw::core::entity::Entity *>(project.object(id));
    }

    // Filled by bindPeople; until it has run the ids name nothing in the project.
    CategoryId people;
    ContentId aria;
    ContentId bram;
    ContentId cole;
};

TEST_F(CodexCommandsTest, RelationshipsDockDrawsTheBoundProjectAndFollowsItsChanges)
{
    MainWindow window;
    bindPeople(window);
    auto *graph = graphOf(window);
    ASSERT_NE(graph, nullptr);
    // Built once: asked again, the dock gives the same panel.
    EXPECT_EQ(graph, window.panel(QStringLiteral("Relationships")));
    EXPECT_EQ(graph->workspace(), &window.workspace());
    // Aria, Bram and Cole are the three nodes. Cole has no mentor and is drawn all the same, so
    // the one edge is Aria's.
    EXPECT_EQ(graph->nodeItems().size(), 3u);
    EXPECT_EQ(graph->edgeItems().size(), 1u);

    // "Open in Inspector" shows the entity in the codex.
    Q_EMIT graph->objectActivated(bram);
    EXPECT_EQ(window.currentEntity(), bram);

    // A change made elsewhere reaches the graph with the next refresh.
    iw::core::project::Project &project = window.workspace().project();
    // Set on the entity directly, without an undo step, which is why the stack is still at 0 at
    // the end although the graph has gained an edge.
    entity(project, cole)->setValue(QStringLiteral("mentor"), aria.toString());
    window.catchUpPanels();
    EXPECT_EQ(graph->edgeItems().size(), 2u);
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);
}

TEST_F(CodexCommandsTest, AGraphInAHiddenTabOfTheShownWindowIsDrawnWhenItsTabIsShown)
{
    MainWindow window;
    // The window is shown before the project is bound, so the panel is built while its tab is
    // really hidden behind another.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bindPeople(window);
    auto *graph = graphOf(window);
    ASSERT_NE(graph, nullptr);
    ASSERT_FALSE(graph->isVisible()) << "the Relationships tab is not the current one at start";
    // Refreshes while the tab is hidden draw nothing.
    window.catchUpPanels();
    EXPECT_TRUE(graph->nodeItems().empty());
    // Bringing the tab forward draws the project as it is then.
    entity(window.workspace().project(), cole)->setValue(QStringLiteral("mentor"), aria.toString());
    // The dock is opened first and then made the current tab; the wait that follows lets the event
    // loop make the panel visible before its items are counted.
    window.dock(QStringLiteral("Relationships"))->toggleView(true);
    window.dock(QStringLiteral("Relationships"))->setAsCurrentTab();
    ASSERT_TRUE(QTest::qWaitFor([graph] { return graph->isVisible(); }));
    EXPECT_EQ(graph->nodeItems().size(), 3u);
    // Cole's mentor was set while the tab was hidden. Two edges, Aria to Bram and Cole to Aria,
    // show that the drawing uses the present state and not the one at binding.
    EXPECT_EQ(graph->edgeItems().size(), 2u);
}

// The codex module's dock holds a stand-in until the panel is needed; the
// command that shows an entity there builds it on the bound project and
// centres the picture on the codex tree's current entity.
TEST_F(CodexCommandsTest, ShowInRelationshipGraphBuildsTheGraphOnFirstUseAndFocusesTheCurrentEntity)
{
    MainWindow window;
    bindPeople(window);
    ads::CDockWidget *dock = window.dock(QStringLiteral("Relationships"));
    ASSERT_NE(dock, nullptr);
    // Asks the dock for its widget and not the window for its panel, because window.panel() would
    // build the graph and spoil the check.
    EXPECT_EQ(qobject_cast<RelationshipGraphPanel *>(dock->widget()), nullptr) << "built before it was needed";
    EXPECT_FALSE(window.commands().isEnabled(QStringLiteral("codex.showInRelationshipGraph")));

    ASSERT_TRUE(window.navigateToEntity(bram));
    // The enabled states are worked out again after the new selection before the command is asked
    // about.
    window.commands().updateEnabled();
    EXPECT_TRUE(window.commands().isEnabled(QStringLiteral("codex.showInRelationshipGraph")));
    window.commands().run(QStringLiteral("codex.showInRelationshipGraph"));
    auto *graph = qobject_cast<RelationshipGraphPanel *>(dock->widget());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->workspace(), &window.workspace());
    EXPECT_EQ(graph->focus(), bram);
    // Asking for the panel now gives the one the command built, not a second one.
    EXPECT_EQ(graphOf(window), graph);
}

// A property added by the codex module's command, on the entity the
// codex tree shows, is in the inspector as the command returns.
TEST_F(CodexCommandsTest, APropertyAddedFromTheCodexShowsInTheInspectorAtOnce)
{
    MainWindow window;
    bindPeople(window);
    ASSERT_TRUE(window.navigateToEntity(aria));
    // Searches the labels afresh at each call, since the new property's label does not exist until
    // the command has run. A part of the text is enough, so decoration around the name does not
    // matter.
    const auto shows = [&window](const QString &text) {
        const QList<QLabel *> labels
            = window.module<iw::desktop::codex::CodexModule>()->inspector()->findChildren<QLabel *>();
        return std::any_of(
            labels.begin(), labels.end(), [&text](const QLabel *label) { return label->text().contains(text); });
    };
    ASSERT_TRUE(shows(QStringLiteral("Mentor")));
    ASSERT_FALSE(shows(QStringLiteral("Home Port")));
    iw::test::whenModalOpens<iw::desktop::codex::PropertyDialog>([](iw::desktop::codex::PropertyDialog *dialog) {
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
            // The dialog's name field is told from its other line edits by the placeholder text;
            // if that text changes, this test and the command table's row for the same dialog have
            // to change with it.
            if (edit->placeholderText() == QStringLiteral("e.g. Eye Colour"))
                edit->setText(QStringLiteral("Home Port"));
        }
        dialog->accept();
    });
    window.commands().run(QStringLiteral("codex.newField"));
    // One step on the stack shows that the property really was added, so the label found next is
    // not a leftover of the dialog.
    ASSERT_EQ(window.workspace().undoStack().undoCount(), 1);
    EXPECT_TRUE(shows(QStringLiteral("Home Port")));
}

TEST_F(CodexCommandsTest, MergeAndSplitFromTheCodexPaneAreOneStepEach)
{
    MainWindow window;
    bindPeople(window);
    iw::core::project::Project &project = window.workspace().project();
    iw::core::undo::UndoStack &stack = window.workspace().undoStack();
    ASSERT_TRUE(window.navigateToEntity(bram));
    EXPECT_TRUE(window.commands().isDefined(QStringLiteral("codex.mergeEntities")));
    // Built before the merge, so it has to follow it.
    RelationshipGraphPanel *graph = graphOf(window);
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->nodeItems().size(), 3u);

    // Bram merged into Cole: Aria's mentor follows, Cole becomes current.
    iw::test::whenModalOpens<iw::desktop::codex::MergeEntitiesDialog>(
        [](iw::desktop::codex::MergeEntitiesDialog *dialog) {
            // The target is chosen by its shown name. findText gives -1 when Cole is not offered,
            // which would leave the combo box without a choice.
            dialog->targetCombo()->setCurrentIndex(dialog->targetCombo()->findText(QStringLiteral("Cole")));
            dialog->accept();
        });
    window.commands().run(QStringLiteral("codex.mergeEntities"));
    EXPECT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Merge Entity “Bram” into “Cole”"));
    EXPECT_EQ(project.object(bram), nullptr);
    // The merge redirects references as well as removing Bram: Aria's stored mentor id changes
    // from Bram's to Cole's.
    EXPECT_EQ(entity(project, aria)->value(QStringLiteral("mentor")), cole.toString());
    EXPECT_EQ(window.currentEntity(), cole);
    // Three nodes less the merged one. The test makes no catchUpPanels call here, so the graph has
    // to be up to date when the command returns.
    EXPECT_EQ(graph->nodeItems().size(), 2u);

    // Cole split: a new entity in People, current, one more step.
    iw::test::whenModalOpens<iw::desktop::codex::SplitEntityDialog>([](iw::desktop::codex::SplitEntityDialog *dialog) {
        dialog->nameEdit()->setText(QStringLiteral("Cole the Younger"));
        dialog->accept();
    });
    window.commands().run(QStringLiteral("codex.splitEntity"));
    EXPECT_EQ(stack.undoCount(), 2);
    // The split makes the new entity current, so its id is taken from the window and not searched
    // for by name.
    const auto *split = entity(project, window.currentEntity());
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->name(), QStringLiteral("Cole the Younger"));
    EXPECT_EQ(split->categoryId(), people);
    EXPECT_EQ(graph->nodeItems().size(), 3u);

    // Cancelled dialogs push nothing.
    iw::test::whenModalOpens<iw::desktop::codex::MergeEntitiesDialog>(
        [](iw::desktop::codex::MergeEntitiesDialog *dialog) { dialog->reject(); });
    window.commands().run(QStringLiteral("codex.mergeEntities"));
    EXPECT_EQ(stack.undoCount(), 2);
    // The first undo takes back the split, the second the merge. The cancelled merge added no
    // step, so two are enough to bring Bram back with his old id and Aria's reference to him.
    window.undo();
    window.undo();
    EXPECT_NE(project.object(bram), nullptr);
    EXPECT_EQ(entity(project, aria)->value(QStringLiteral("mentor")), bram.toString());
}

TEST_F(CodexCommandsTest, StatesOverTimeAndTagsPushOnlyAChange)
{
    MainWindow window;
    bindPeople(window);
    iw::core::project::Project &project = window.workspace().project();
    iw::core::undo::UndoStack &stack = window.workspace().undoStack();
    ASSERT_TRUE(window.navigateToEntity(aria));

    // Accepting the dialog untouched must not count as a change, so the stack stays at 0 and the
    // next run can expect exactly 1.
    iw::test::whenModalOpens<iw::desktop::codex::EntityStateTimelineDialog>(
        [](iw::desktop::codex::EntityStateTimelineDialog *dialog) { dialog->accept(); });
    window.commands().run(QStringLiteral("codex.editEntityStates"));
    EXPECT_EQ(stack.undoCount(), 0);

    // The list outlives the run of the command, so the callback can hold it by reference, and the
    // same list is compared with the stored values afterwards.
    const std::vector<iw::core::entity::TimedValue> entries
        = { { QStringLiteral("notes"), 1440, QStringLiteral("Away") } };
    iw::test::whenModalOpens<iw::desktop::codex::EntityStateTimelineDialog>(
        [&entries](iw::desktop::codex::EntityStateTimelineDialog *dialog) {
            dialog->setEntries(entries);
            dialog->accept();
        });
    window.commands().run(QStringLiteral("codex.editEntityStates"));
    EXPECT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Set State Over Time of Entity “Aria”"));
    EXPECT_EQ(entity(project, aria)->timedValues(), entries);

    // Tags accepted as they were add nothing, so the count stays at the 1 left by the state
    // change.
    iw::test::whenModalOpens<iw::desktop::codex::ObjectTagsDialog>(
        [](iw::desktop::codex::ObjectTagsDialog *dialog) { dialog->accept(); });
    window.commands().run(QStringLiteral("codex.editTags"));
    EXPECT_EQ(stack.undoCount(), 1);
}

} // namespace
