// Every change the Spreadsheet panel makes: one undo step named for the
// action and its sheet however many cells it touches, undo giving back the
// very files a save would have written before, redo the files of the change,
// and where a tool does the same thing, the same stored sheets as the tool's.

#include "core/entity/entity.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "desktop/spreadsheet/spreadsheetpanel.h"

#include "support/inputanswers.h"
#include "support/panelcommandtable.h"
#include "support/storedkind.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

namespace spreadsheetcommandtable {
namespace {

using iw::app::workspace::Workspace;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::spreadsheet::Spreadsheet;
using iw::desktop::spreadsheet::SpreadsheetPanel;

// Fixed ids let each row of the table open its sheet directly, in whatever project addBudget has
// filled.
const ContentId kBudget = ContentId::fromString(u"{5b000000-0000-0000-0000-000000000001}"_qs);
const ContentId kPlacesSheet = ContentId::fromString(u"{5b000000-0000-0000-0000-000000000002}"_qs);
const CategoryId kPlaces = CategoryId::fromString(u"{5c000000-0000-0000-0000-000000000001}"_qs);

// The sheet "Budget" (Item/Cost over Rent 500 and Food 200, a total in B4,
// its header bold), the category "Places" with the entity "Rivendell", and
// the sheet "Places sheet" bound to it and still empty.
void addBudget(iw::core::project::Project &project)
{
    auto sheet = std::make_unique<Spreadsheet>(kBudget, u"Budget"_qs);
    // Entries are row, column and text, counted from 0, so { 3, 1 } is cell B4. Its formula adds
    // B2 and B3, which is 500 + 200 = 700.
    sheet->setCells({ { 0, 0, u"Item"_qs }, { 0, 1, u"Cost"_qs }, { 1, 0, u"Rent"_qs }, { 1, 1, u"500"_qs },
        { 2, 0, u"Food"_qs }, { 2, 1, u"200"_qs }, { 3, 1, u"=SUM(B2:B3)"_qs } });
    iw::core::spreadsheet::CellFormat bold;
    bold.bold = true;
    sheet->setFormats({ { 0, 0, bold }, { 0, 1, bold } });
    project.addObject(std::move(sheet));
    project.taxonomy().addCategory(iw::core::taxonomy::Category(kPlaces, u"Places"_qs));
    // The entity gets a new id each time, which is harmless because no row refers to it by id. It
    // is the content that building or refreshing a sheet from "Places" finds.
    project.addObject(std::make_unique<iw::core::entity::Entity>(ContentId::create(), kPlaces, u"Rivendell"_qs));
    auto bound = std::make_unique<Spreadsheet>(kPlacesSheet, u"Places sheet"_qs);
    // Bound before it enters the project, so the refresh row starts from a linked sheet and its
    // one step is the refresh itself.
    bound->setLinkedCategoryId(kPlaces);
    project.addObject(std::move(bound));
}

// The panel on the workspace showing the sheet, the cells from (top, left)
// to (bottom, right) selected and the first of them current.
auto onSheet(ContentId sheet, QRect cells, const std::function<void(SpreadsheetPanel &)> &act)
{
    // The captures are copies because the returned function runs later, when the function object
    // passed as act may be gone.
    return [sheet, cells, act](Workspace &w) {
        // The panel lives only as long as this call. Whatever an action sets off with a delay must
        // therefore be waited for inside act.
        SpreadsheetPanel panel;
        panel.setWorkspace(&w);
        panel.selectSpreadsheet(sheet);
        // A failed assertion returns from this lambda only: the action is skipped, but the
        // function that called the lambda goes on.
        ASSERT_EQ(panel.currentSheetId(), sheet);
        QAbstractItemModel *model = panel.grid()->model();
        // The current cell is set first because that can change the selection by itself. The
        // select call then replaces the selection with the wanted range and leaves the current
        // cell where it is.
        panel.grid()->setCurrentIndex(model->index(cells.top(), cells.left()));
        panel.grid()->selectionModel()->select(
            QItemSelection(model->index(cells.top(), cells.left()), model->index(cells.bottom(), cells.right())),
            QItemSelectionModel::ClearAndSelect);
        act(panel);
    };
}

auto onBudget(QRect cells, const std::function<void(SpreadsheetPanel &)> &act)
{
    // Rows that work on "Budget" give only the cells. QRect(0, 1, 2, 2) starts at column 0 and row
    // 1 and is two wide and two high, so bottom() is 2, right() is 1 and the range is A2:B3.
    return onSheet(kBudget, cells, act);
}

// One cell as a selection rectangle (x is the column).
QRect at(int row, int column)
{
    // The arguments swap places here: at(2, 1) becomes x 1 and y 2, which is cell B3. With a width
    // and height of 1, right() equals left() and bottom() equals top().
    return QRect(column, row, 1, 1);
}

TEST(SpreadsheetCommandTable, EveryChangeIsOneNamedStepThatUndoGivesBackToTheByte)
{
    // Each row holds a label, the action and the exact name of its undo step. Where a tool does
    // the same, its name and arguments follow; rows that end after the step name have no tool to
    // be compared with. New rows can count on the content of addBudget, which is passed after the
    // table.
    iw::test::runPanelCommandTable(
        {
            { "new spreadsheet",
                [](Workspace &w) {
                    // Creating a sheet needs no open sheet or selection, so this row sets up its
                    // own panel instead of using onBudget.
                    SpreadsheetPanel panel;
                    panel.setWorkspace(&w);
                    // The answer has to be arranged before the next call, which opens the prompt
                    // for the title.
                    iw::test::answerTextInput(u"Travel"_qs);
                    panel.newSpreadsheet();
                },
                u"New Spreadsheet “Travel”"_qs, u"create_spreadsheet"_qs,
                QJsonObject { { u"title"_qs, u"Travel"_qs } } },
            { "rename",
                onBudget(at(0, 0),
                    [](SpreadsheetPanel &panel) {
                        // The step is named for the title before the change, so the expected text
                        // says "Budget" and not "Costs".
                        iw::test::answerTextInput(u"Costs"_qs);
                        panel.renameSpreadsheet();
                    }),
                u"Rename Spreadsheet “Budget”"_qs, u"update_spreadsheet"_qs,
                QJsonObject { { u"spreadsheet"_qs, u"Budget"_qs }, { u"new_title"_qs, u"Costs"_qs } } },
            { "delete",
                onBudget(at(0, 0),
                    [](SpreadsheetPanel &panel) {
                        // Deleting asks first, and the step is made only after a Yes.
                        iw::test::answerMessageBox(QMessageBox::Yes);
                        panel.deleteSpreadsheet();
                    }),
                u"Delete Spreadsheet “Budget”"_qs, u"delete_object"_qs, QJsonObject { { u"name"_qs, u"Budget"_qs } } },
            { "enter a value in the formula bar",
                onBudget(at(2, 1),
                    [](SpreadsheetPanel &panel) {
                        // Setting the text only fills the bar; the commit writes it to the current
                        // cell. That is at(2, 1), the same B3 the tool's arguments name, where 250
                        // replaces 200.
                        panel.formulaBar()->setText(u"250"_qs);
                        panel.commitFormulaBar();
                    }),
                u"Edit Cell B3 in “Budget”"_qs, u"update_spreadsheet"_qs,
                QJsonObject {
                    { u"spreadsheet"_qs, u"Budget"_qs }, { u"cells"_qs, QJsonObject { { u"B3"_qs, u"250"_qs } } } } },
            { "clear a range", onBudget(QRect(0, 1, 2, 2), [](SpreadsheetPanel &panel) { panel.clearSelectedCells(); }),
                u"Clear Cells in “Budget”"_qs },
            { "cut a range", onBudget(QRect(0, 1, 2, 1), [](SpreadsheetPanel &panel) { panel.cutSelection(); }),
                u"Cut Cells in “Budget”"_qs },
            { "paste a block",
                onBudget(at(4, 0),
                    [](SpreadsheetPanel &panel) {
                        // Tabs part the columns and line ends the rows. Pasted at A5, just below
                        // the total, this puts Fuel and 90 in A5:B5 and Tolls and 15 in A6:B6.
                        QGuiApplication::clipboard()->setText(u"Fuel\t90\nTolls\t15\n"_qs);
                        panel.pasteClipboard();
                    }),
                u"Paste into “Budget”"_qs },
            { "insert a row above", onBudget(at(1, 0), [](SpreadsheetPanel &panel) { panel.insertRowAbove(); }),
                u"Insert Row in “Budget”"_qs },
            { "insert a column right", onBudget(at(0, 0), [](SpreadsheetPanel &panel) { panel.insertColumnRight(); }),
                u"Insert Column in “Budget”"_qs },
            { "delete two rows",
                onBudget(QRect(0, 1, 1, 2), [](SpreadsheetPanel &panel) { panel.deleteSelectedRows(); }),
                u"Delete Rows in “Budget”"_qs },
            { "delete a column", onBudget(at(0, 0), [](SpreadsheetPanel &panel) { panel.deleteSelectedColumns(); }),
                u"Delete Columns in “Budget”"_qs },
            { "sort the rows below the header",
                onBudget(at(0, 0),
                    [](SpreadsheetPanel &panel) {
                        iw::test::whenModalOpens<QDialog>([](QDialog *dialog) {
                            // findChild gives a single check box, the one that keeps the header
                            // row out of the sort. A second check box in the dialog would make
                            // this lookup ambiguous.
                            dialog->findChild<QCheckBox *>()->setChecked(true);
                            dialog->accept();
                        });
                        panel.promptSortRows();
                    }),
                u"Sort Rows in “Budget”"_qs },
            { "make a range bold", onBudget(QRect(0, 1, 2, 2), [](SpreadsheetPanel &panel) { panel.toggleBold(); }),
                u"Format Cells in “Budget”"_qs },
            { "clear the header's formatting",
                onBudget(QRect(0, 0, 2, 1), [](SpreadsheetPanel &panel) { panel.clearFormatting(); }),
                u"Clear Formatting in “Budget”"_qs },
            { "widen a column",
                onBudget(at(0, 0),
                    [](SpreadsheetPanel &panel) {
                        // The width is changed on the grid itself, as dragging a header would do.
                        // Adding to the present width makes it a real change whatever the default
                        // is.
                        panel.grid()->setColumnWidth(1, panel.grid()->columnWidth(1) + 40);
                        // The widths are saved once the dragging has rested.
                        QTest::qWait(600);
                    }),
                u"Resize Columns and Rows in “Budget”"_qs },
            { "build a sheet from a category",
                [](Workspace &w) {
                    SpreadsheetPanel panel;
                    panel.setWorkspace(&w);
                    // Entry 0 is "Places", as the name of the new sheet in the step shows.
                    iw::test::answerItemInput(0);
                    panel.createFromEntities();
                },
                u"New Spreadsheet “Places table”"_qs },
            { "bind to a category",
                onBudget(at(0, 0),
                    [](SpreadsheetPanel &panel) {
                        iw::test::answerItemInput(0);
                        panel.bindToCategory();
                    }),
                u"Bind “Budget” to “Places”"_qs },
            { "refresh from the codex",
                onSheet(kPlacesSheet, at(0, 0), [](SpreadsheetPanel &panel) { panel.refreshFromCodex(); }),
                u"Refresh “Places sheet” from the Codex"_qs },
            { "save the rows to the codex",
                onBudget(at(0, 0),
                    [](SpreadsheetPanel &panel) {
                        // "Budget" has no linked category, so the save has to ask for one. The
                        // empty list stands for the whole table, so the selected A1 doesn't limit
                        // what is saved.
                        iw::test::answerItemInput(0);
                        panel.saveRowsToCodex({});
                    }),
                u"Save Rows of “Budget” to the Codex"_qs },
        },
        addBudget, &iw::test::storedWithoutIds<Spreadsheet>);
}

} // namespace
} // namespace spreadsheetcommandtable
