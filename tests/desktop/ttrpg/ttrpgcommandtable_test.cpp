// Every change the tabletop panels make: one undo step named for the action
// and its object, undo giving back the very files a save would have written
// before, redo the files of the change, and where a tool does the same
// thing, the same stored objects as the tool's.

#include "core/entity/entity.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"
#include "desktop/ttrpg/genretoolspanel.h"
#include "desktop/ttrpg/randomtablespanel.h"
#include "desktop/ttrpg/statblockspanel.h"

#include "support/inputanswers.h"
#include "support/panelcommandtable.h"
#include "support/storedkind.h"

#include <QtCore/QJsonArray>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace ttrpgcommandtable {
namespace {

using iw::app::workspace::Workspace;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::ttrpg::RandomTable;
using iw::core::ttrpg::StatBlock;
using iw::desktop::ttrpg::GenreToolsPanel;
using iw::desktop::ttrpg::RandomTablesPanel;
using iw::desktop::ttrpg::StatBlocksPanel;

// A fixed id, unlike the fresh ones given to the table and the block below, makes the category the
// same in each project that addTabletop fills.
const CategoryId kPeople = CategoryId::fromString(u"{7a000000-0000-0000-0000-000000000001}"_qs);

// The table "Loot" (Gold ×2, Silver), the block "Orc" (AC 13, Axe) and the
// empty category "People".
void addTabletop(iw::core::project::Project &project)
{
    // Inserted directly, so the setup itself adds no step. The cases address outcomes by row: 0 is
    // "Gold" with weight 2, 1 is "Silver" with weight 1.
    auto table = std::make_unique<RandomTable>(ContentId::create(), u"Loot"_qs);
    table->setEntries({ { 2, u"Gold"_qs }, { 1, u"Silver"_qs } });
    project.addObject(std::move(table));
    auto block = std::make_unique<StatBlock>(ContentId::create(), u"Orc"_qs);
    // One stat and one action, so removing row 0 leaves an empty list, which the matching tool
    // calls express as an empty array.
    block->setStats({ { u"AC"_qs, u"13"_qs } });
    block->setActions({ { u"Axe"_qs, u"+5 to hit"_qs } });
    project.addObject(std::move(block));
    // Needed by the last case, which files an entity under it.
    project.taxonomy().addCategory(iw::core::taxonomy::Category(kPeople, u"People"_qs));
}

auto onLoot(const std::function<void(RandomTablesPanel &)> &act)
{
    // Captures the action by value, because the argument is a temporary that is gone by the time
    // the returned function runs.
    return [act](Workspace &w) {
        // The panel lives only for this one action, so whatever it changed has to be in the
        // workspace when the function returns.
        RandomTablesPanel panel;
        panel.setWorkspace(&w);
        // Leaves the function before the action if the table is not listed, so the action does not
        // run without a selection. ASSERT needs a function that returns void, which this one does.
        ASSERT_EQ(panel.tableList()->count(), 1);
        // Panel actions work on the selected table, and a new panel should not be relied on to
        // have chosen one.
        panel.tableList()->setCurrentRow(0);
        act(panel);
    };
}

auto onOrc(const std::function<void(StatBlocksPanel &)> &act)
{
    // The same wrapper for the stat block panel: copy the action, show the one block, select it,
    // act.
    return [act](Workspace &w) {
        StatBlocksPanel panel;
        panel.setWorkspace(&w);
        ASSERT_EQ(panel.blockList()->count(), 1);
        panel.blockList()->setCurrentRow(0);
        act(panel);
    };
}

QStringList storedTabletop(const iw::core::project::Project &project)
{
    // Ids are left out because two runs that create the same object give it different ids, and
    // equal results would then look different. Entities are included for the case that saves a
    // name as one.
    return iw::test::storedWithoutIds<RandomTable>(project) + iw::test::storedWithoutIds<StatBlock>(project)
        + iw::test::storedWithoutIds<iw::core::entity::Entity>(project);
}

// Each row gives a name, the action and the expected undo text. Where a tool can make the same
// change, the tool's name and its arguments follow; rows such as the duplicates and the added rows
// stop after the undo text.
TEST(TtrpgCommandTable, EveryChangeIsOneNamedStepThatUndoGivesBackToTheByte)
{
    iw::test::runPanelCommandTable(
        {
            { "new random table",
                [](Workspace &w) {
                    RandomTablesPanel panel;
                    panel.setWorkspace(&w);
                    // Armed first, since newTable blocks until its dialog has been answered.
                    iw::test::answerTextInput(u"Weather"_qs);
                    panel.newTable();
                },
                u"New Random Table “Weather”"_qs, u"create_random_table"_qs,
                QJsonObject { { u"title"_qs, u"Weather"_qs } } },
            { "rename a random table", onLoot([](RandomTablesPanel &panel) {
                 // The undo text expected below names the old title, and the tool likewise finds
                 // the table by its old title.
                 iw::test::answerTextInput(u"Treasure"_qs);
                 panel.renameSelected();
             }),
                u"Rename Random Table “Loot”"_qs, u"update_random_table"_qs,
                QJsonObject { { u"table"_qs, u"Loot"_qs }, { u"new_title"_qs, u"Treasure"_qs } } },
            { "duplicate a random table", onLoot([](RandomTablesPanel &panel) { panel.duplicateSelected(); }),
                u"Duplicate Random Table “Loot”"_qs },
            { "delete a random table", onLoot([](RandomTablesPanel &panel) {
                 iw::test::answerMessageBox(QMessageBox::Yes);
                 panel.deleteSelected();
             }),
                u"Delete Random Table “Loot”"_qs, u"delete_object"_qs, QJsonObject { { u"name"_qs, u"Loot"_qs } } },
            { "add an outcome", onLoot([](RandomTablesPanel &panel) { panel.addOutcome(); }),
                u"Add Outcome to “Loot”"_qs },
            { "remove an outcome", onLoot([](RandomTablesPanel &panel) {
                 // Row 0 is "Gold", so "Silver" remains. The tool's entry for it gives no weight,
                 // so the results agree only if a missing weight is stored as 1, the weight
                 // "Silver" has here.
                 panel.outcomeTable()->setCurrentCell(0, 1);
                 panel.removeOutcome();
             }),
                u"Remove Outcome from “Loot”"_qs, u"update_random_table"_qs,
                QJsonObject { { u"table"_qs, u"Loot"_qs },
                    { u"entries"_qs, QJsonArray { QJsonObject { { u"text"_qs, u"Silver"_qs } } } } } },
            { "edit an outcome in place",
                onLoot([](RandomTablesPanel &panel) { panel.outcomeTable()->item(1, 1)->setText(u"Copper"_qs); }),
                u"Edit Outcomes of “Loot”"_qs, u"update_random_table"_qs,
                QJsonObject { { u"table"_qs, u"Loot"_qs },
                    { u"entries"_qs,
                        QJsonArray { QJsonObject { { u"text"_qs, u"Gold"_qs }, { u"weight"_qs, 2 } },
                            QJsonObject { { u"text"_qs, u"Copper"_qs } } } } } },
            { "new stat block from a template",
                [](Workspace &w) {
                    StatBlocksPanel panel;
                    panel.setWorkspace(&w);
                    iw::test::whenModalOpens<QDialog>([](QDialog *dialog) {
                        dialog->findChild<QLineEdit *>()->setText(u"Goblin"_qs);
                        auto *templates = dialog->findChild<QComboBox *>();
                        // Chosen by key and not by row, so the dialog and the tool's "template"
                        // argument mean the same template wherever it stands in the list. An
                        // unknown key would give index -1 and clear the choice.
                        templates->setCurrentIndex(templates->findData(u"dnd5e"_qs));
                        dialog->accept();
                    });
                    panel.newStatBlock();
                },
                u"New Stat Block “Goblin”"_qs, u"create_statblock"_qs,
                QJsonObject { { u"title"_qs, u"Goblin"_qs }, { u"template"_qs, u"dnd5e"_qs } } },
            { "rename a stat block", onOrc([](StatBlocksPanel &panel) {
                 // In the tool's arguments "title" finds the block and "new_title" renames it.
                 iw::test::answerTextInput(u"Orc Chief"_qs);
                 panel.renameSelected();
             }),
                u"Rename Stat Block “Orc”"_qs, u"update_statblock"_qs,
                QJsonObject { { u"title"_qs, u"Orc"_qs }, { u"new_title"_qs, u"Orc Chief"_qs } } },
            { "duplicate a stat block", onOrc([](StatBlocksPanel &panel) { panel.duplicateSelected(); }),
                u"Duplicate Stat Block “Orc”"_qs },
            { "delete a stat block", onOrc([](StatBlocksPanel &panel) {
                 iw::test::answerMessageBox(QMessageBox::Yes);
                 panel.deleteSelected();
             }),
                u"Delete Stat Block “Orc”"_qs, u"delete_object"_qs, QJsonObject { { u"name"_qs, u"Orc"_qs } } },
            { "add a stat", onOrc([](StatBlocksPanel &panel) { panel.addStat(); }), u"Add Stat to “Orc”"_qs },
            { "remove a stat", onOrc([](StatBlocksPanel &panel) {
                 // Column 0 merely makes row 0 current. "AC" is the single stat, so the tool
                 // reaches the same state by replacing the stats with an empty array.
                 panel.statTable()->setCurrentCell(0, 0);
                 panel.removeStat();
             }),
                u"Remove Stat from “Orc”"_qs, u"update_statblock"_qs,
                QJsonObject { { u"title"_qs, u"Orc"_qs }, { u"stats"_qs, QJsonArray() } } },
            { "add an action", onOrc([](StatBlocksPanel &panel) { panel.addAction(); }), u"Add Action to “Orc”"_qs },
            { "remove an action", onOrc([](StatBlocksPanel &panel) {
                 // Works like the stat case: "Axe" is the single action, and the tool passes an
                 // empty array for the actions.
                 panel.actionTable()->setCurrentCell(0, 0);
                 panel.removeAction();
             }),
                u"Remove Action from “Orc”"_qs, u"update_statblock"_qs,
                QJsonObject { { u"title"_qs, u"Orc"_qs }, { u"actions"_qs, QJsonArray() } } },
            { "edit the system in place", onOrc([](StatBlocksPanel &panel) {
                 panel.systemEdit()->setText(u"5e"_qs);
                 // Setting the text from code does not emit editingFinished, so the signal is sent
                 // by hand to make the panel commit as it would after Return.
                 Q_EMIT panel.systemEdit()->editingFinished();
             }),
                u"Edit Stat Block “Orc”"_qs, u"update_statblock"_qs,
                QJsonObject { { u"title"_qs, u"Orc"_qs }, { u"system"_qs, u"5e"_qs } } },
            { "save a generated name as an entity",
                [](Workspace &w) {
                    GenreToolsPanel panel;
                    panel.setWorkspace(&w);
                    // Put into the list by hand instead of being generated, so that the undo text
                    // and the tool's argument can name it.
                    panel.nameList()->addItem(u"Vorn"_qs);
                    // The panel saves the current name, so one has to be current before the call.
                    panel.nameList()->setCurrentRow(0);
                    // Picks the first category offered, which has to be "People" for the stored
                    // entity to equal the one the tool creates.
                    iw::test::answerItemInput(0);
                    panel.saveNameAsEntity();
                },
                u"New Entity “Vorn”"_qs, u"create_entity"_qs,
                QJsonObject { { u"name"_qs, u"Vorn"_qs }, { u"category"_qs, u"People"_qs } } },
        },
        addTabletop, storedTabletop);
}

} // namespace
} // namespace ttrpgcommandtable
