/*
 * Drives a shown SpreadsheetPanel by keys, mouse and commands, then compares the Spreadsheet, the
 * undo stack and the panel's own widgets with what the step should have left. Most tests start
 * with addSheet, which puts a sheet into the manuscript's project and makes the panel show it; the
 * empty-state test sets only the workspace. Tests that loop over commands swap in a fresh
 * workspace for each case, so that undo counts start at zero. An answer to a dialog has to be
 * arranged before the call that opens it.
 */
#include "desktop/spreadsheet/spreadsheetpanel.h"

#include "app/spreadsheet/spreadsheetmodel.h"
#include "core/spreadsheet/formula.h"
#include "core/spreadsheet/gridoperations.h"
#include "core/undo/undostack.h"
#include "desktop/theme/emptystatewidget.h"
#include "support/inputanswers.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace iw::desktop::spreadsheet {
namespace {

using core::spreadsheet::CellEntry;
using core::spreadsheet::CellFormat;
using core::spreadsheet::CellNumberFormat;
using core::spreadsheet::Spreadsheet;

// Holds one project and one visible panel for each test. Rows and columns are zero-based
// throughout, row first, so cell(1, 0) is A2.
class SpreadsheetPanelTest : public ::testing::Test
{
public:
    // Key clicks and focus changes need an active window, so the constructor waits for it. EXPECT
    // is used because the ASSERT macros return from the function, which a constructor does not
    // allow.
    SpreadsheetPanelTest()
    {
        panel.resize(900, 600);
        panel.show();
        panel.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
    }
    // Runs even when a failed ASSERT left the test early, and before the panel and the manuscript
    // are destroyed.
    ~SpreadsheetPanelTest() override { test::stopModalAnswers(); }

    // Adds the sheet straight to the project and not through a command, so the undo stack stays
    // empty and a test's first edit counts as step one. The returned pointer is borrowed: the
    // project owns the sheet.
    Spreadsheet *addSheet(const QString &title, const std::vector<CellEntry> &cells = {})
    {
        auto sheet = std::make_unique<Spreadsheet>(core::foundation::ContentId::create(), title);
        sheet->setCells(cells);
        // The local sheet pointer is empty after the move, so the rest of the method works with
        // the object that addObject returns.
        auto *added = static_cast<Spreadsheet *>(manuscript.project().addObject(std::move(sheet)));
        panel.setWorkspace(manuscript.workspace.get());
        panel.selectSpreadsheet(added->id());
        return added;
    }

    // Makes a new index on each call; ask again after rows or columns change and do not keep one.
    QModelIndex cell(int row, int column) const { return panel.model()->index(row, column); }

    // Types into the grid's own cell editor and presses Enter, as the writer does.
    void typeIntoCell(int row, int column, const QString &text)
    {
        QTableView *grid = panel.grid();
        grid->setCurrentIndex(cell(row, column));
        // Opens the editor directly, so the result does not depend on which keys or clicks start
        // an edit.
        grid->edit(cell(row, column));
        QLineEdit *editor = nullptr;
        // Qt deletes a closed editor later and not at once, so one from an earlier call may still
        // be a child of the viewport. Only the visible one is the editor just opened.
        for (QLineEdit *candidate : grid->viewport()->findChildren<QLineEdit *>()) {
            if (candidate->isVisible())
                editor = candidate;
        }
        // A failure here returns from this helper only; the calling test goes on and reports its
        // own mismatches.
        ASSERT_NE(editor, nullptr);
        // The editor opens with the cell's present text, which the typed text must replace and not
        // extend.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's item delegates queue the commit on Enter, so events have to run before the caller
        // reads the sheet.
        QCoreApplication::processEvents();
    }

    // Selects the rectangle between two corners, both included: select(0, 0, 1, 1) covers A1:B2.
    // The top left cell becomes current first, because formatting commands take their cue from the
    // current cell; ClearAndSelect then replaces whatever selection that step made.
    void select(int top, int left, int bottom, int right)
    {
        panel.grid()->setCurrentIndex(cell(top, left));
        panel.grid()->selectionModel()->select(
            QItemSelection(cell(top, left), cell(bottom, right)), QItemSelectionModel::ClearAndSelect);
    }

    // Reads what the grid displays, evaluated and formatted, whereas Spreadsheet::cellText gives
    // the text as it was typed.
    QString shown(int row, int column) const { return cell(row, column).data(Qt::DisplayRole).toString(); }

    // Declared before the panel, so the panel is destroyed first, while the workspace it points to
    // still exists.
    test::ManuscriptProject manuscript;
    SpreadsheetPanel panel;
};

TEST_F(SpreadsheetPanelTest, EmptyStateCreatesASheetWithTheTitleAsTyped)
{
    panel.setWorkspace(manuscript.workspace.get());
    // Page 1 is the empty state and page 0 the sheet.
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    EXPECT_FALSE(panel.formulaBar()->isEnabled());

    test::answerTextInput(QStringLiteral(""));
    panel.emptyState()->findChild<QPushButton *>()->click();
    EXPECT_EQ(manuscript.stack().undoCount(), 0);

    // Two spaces are a title like any other: they are not trimmed, and they reappear between the
    // quotes of the undo text. The answer is arranged before the click because the modal dialog
    // holds click() until it closes.
    test::answerTextInput(QStringLiteral("  "));
    panel.emptyState()->findChild<QPushButton *>()->click();
    const Spreadsheet *sheet = panel.currentSpreadsheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), QStringLiteral("  "));
    EXPECT_EQ(panel.pages()->currentIndex(), 0);
    // A new sheet has rows 1 to 100 and columns A to Z; the name box and paste tests below rely on
    // these limits.
    EXPECT_EQ(panel.model()->rowCount(), 100);
    EXPECT_EQ(panel.model()->columnCount(), 26);
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("New Spreadsheet “  ”"));

    // Renaming to the same title pushes nothing; deleting falls back to the empty state.
    test::answerTextInput(QStringLiteral("  "));
    panel.renameSpreadsheet();
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    test::answerMessageBox(QMessageBox::Yes);
    panel.deleteSpreadsheet();
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    manuscript.stack().undo();
    // Has the panel read the project again, after which the sheet brought back by undo is the
    // chooser's one entry.
    panel.refresh();
    EXPECT_EQ(panel.sheetChooser()->count(), 1);
    EXPECT_EQ(panel.pages()->currentIndex(), 0);
}

// Values typed into the real grid are shown as the formula engine evaluates
// the sheet, each typed cell one "Edit Cell" step; a circular reference
// shows the engine's error instead of hanging.
TEST_F(SpreadsheetPanelTest, TypedCellsShowWhatTheEngineComputes)
{
    Spreadsheet *sheet = addSheet(QStringLiteral("Sums"));
    struct Typed
    {
        int row;
        int column;
        const char *text;
    };
    // Order matters. A1 to A3 become 2, 6 and 8. B1 refers to B2 while B2 is still empty, so the
    // circle closes only when B2 is typed. B3 divides by zero, and A4 joins a number to text.
    const Typed typed[] = {
        { 0, 0, "2" },
        { 1, 0, "=A1*3" },
        { 2, 0, "=SUM(A1:A2)" },
        { 0, 1, "=B2+1" },
        { 1, 1, "=B1" },
        { 2, 1, "=A3/0" },
        { 3, 0, "=A3&\" words\"" },
    };
    int steps = 0;
    for (const Typed &entry : typed) {
        SCOPED_TRACE(entry.text);
        typeIntoCell(entry.row, entry.column, QString::fromUtf8(entry.text));
        EXPECT_EQ(sheet->cellText(entry.row, entry.column), QString::fromUtf8(entry.text));
        // Checked after each entry, so a cell that pushes two steps or none fails at that entry
        // and not only in the total.
        EXPECT_EQ(manuscript.stack().undoCount(), ++steps);
        // Adding the column to 'A' gives the right letter for columns A to Z only; the row is
        // one-based in the label.
        EXPECT_EQ(manuscript.stack().undoText(),
            QStringLiteral("Edit Cell %1%2 in “Sums”").arg(QChar(u'A' + entry.column)).arg(entry.row + 1));
    }
    // Evaluated once all cells are in, because later entries change the results of earlier ones,
    // as B2 does for B1.
    const std::map<core::spreadsheet::CellRef, QString> engine = core::spreadsheet::evaluateSheet(*sheet);
    for (const Typed &entry : typed) {
        const auto found = engine.find({ entry.row, entry.column });
        // Cells in the circle must have an entry too; they are not left out of the engine's
        // results.
        ASSERT_NE(found, engine.end());
        EXPECT_EQ(shown(entry.row, entry.column), found->second) << entry.text;
    }
    // Fixed values stand beside the comparison with the engine, which would also pass if panel and
    // engine shared the same wrong result. Here 2 + 6 gives 8.
    EXPECT_EQ(shown(2, 0), QStringLiteral("8"));
    EXPECT_EQ(shown(0, 1), core::spreadsheet::circularText);
    EXPECT_EQ(shown(1, 1), core::spreadsheet::circularText);

    // Changing the input recalculates its dependants.
    typeIntoCell(0, 0, QStringLiteral("5"));
    // A1 is now 5, so A2 is 15 and A3 is 20; undo has to recalculate the same chain back to 8.
    EXPECT_EQ(shown(2, 0), QStringLiteral("20"));
    manuscript.stack().undo();
    EXPECT_EQ(shown(2, 0), QStringLiteral("8"));
}

// Each structural command is one undo step whose content is the core's own
// result (references shifted or turned into #REF!), and undo restores all.
TEST_F(SpreadsheetPanelTest, RowAndColumnCommandsFollowTheCoreInOneStep)
{
    using Edit = core::spreadsheet::SpreadsheetGridEdit;
    // One command with its selection and the edit the core would make. The std::function for run
    // also accepts a pointer to a panel method, which is then called on the panel passed in.
    struct Case
    {
        const char *name;
        std::function<void(SpreadsheetPanelTest &)> select;
        std::function<void(SpreadsheetPanel &)> run;
        std::function<Edit(const Spreadsheet &)> expected;
        const char *label;
    };
    const auto one = [](int row, int column) {
        return [row, column](SpreadsheetPanelTest &t) { t.select(row, column, row, column); };
    };
    // With A2 selected, a row above goes in at index 1 and a row below at index 2. Left of B1 and
    // right of A1 are the same place, so both column cases expect an insert at index 1.
    const std::vector<Case> cases = {
        { "insert row above", one(1, 0), &SpreadsheetPanel::insertRowAbove,
            [](const Spreadsheet &s) { return *core::spreadsheet::insertRow(s, 1); }, "Insert Row in “Refs”" },
        { "insert row below", one(1, 0), &SpreadsheetPanel::insertRowBelow,
            [](const Spreadsheet &s) { return *core::spreadsheet::insertRow(s, 2); }, "Insert Row in “Refs”" },
        { "insert column left", one(0, 1), &SpreadsheetPanel::insertColumnLeft,
            [](const Spreadsheet &s) { return *core::spreadsheet::insertColumn(s, 1); }, "Insert Column in “Refs”" },
        { "insert column right", one(0, 0), &SpreadsheetPanel::insertColumnRight,
            [](const Spreadsheet &s) { return *core::spreadsheet::insertColumn(s, 1); }, "Insert Column in “Refs”" },
        { "delete rows 2 and 4",
            [](SpreadsheetPanelTest &t) {
                t.select(1, 0, 1, 0);
                // Adds A4 to the selection without dropping A2, which leaves two rows that do not
                // touch.
                t.panel.grid()->selectionModel()->select(t.cell(3, 0), QItemSelectionModel::Select);
            },
            &SpreadsheetPanel::deleteSelectedRows,
            [](const Spreadsheet &s) {
                // The lower row goes first: removing index 3 leaves index 1 still meaning row 2,
                // while the other order would shift row 4 up to index 2. Each removal works on a
                // Spreadsheet, so the first result is loaded into a scratch sheet for the second.
                Spreadsheet scratch(s.id(), s.title());
                const Edit first = core::spreadsheet::removeRow(s, 3);
                scratch.setRowCount(first.rowCount);
                scratch.setColumnCount(first.columnCount);
                scratch.setCells(first.cells);
                return core::spreadsheet::removeRow(scratch, 1);
            },
            "Delete Rows in “Refs”" },
        { "delete column A", one(2, 0), &SpreadsheetPanel::deleteSelectedColumns,
            [](const Spreadsheet &s) { return core::spreadsheet::removeColumn(s, 0); }, "Delete Columns in “Refs”" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ManuscriptProject fresh;
        // Gives this case its own project and undo stack while the fixture's panel stays in use.
        std::swap(manuscript.workspace, fresh.workspace);
        // The formulas refer across the edited rows and columns. Deleting rows 2 and 4, for
        // example, removes A2, which A3 uses, and A4, which C5 uses.
        Spreadsheet *sheet = addSheet(QStringLiteral("Refs"),
            { { 0, 0, QStringLiteral("1") }, { 1, 0, QStringLiteral("2") }, { 2, 0, QStringLiteral("=A1+A2") },
                { 3, 0, QStringLiteral("=A2*10") }, { 0, 1, QStringLiteral("=SUM(A1:A4)") },
                { 4, 2, QStringLiteral("=A4+B1") } });
        // Worked out before the command runs, since the command changes the same sheet.
        const Edit expected = c.expected(*sheet);
        // Undo is compared on the project's files, which covers more than the cells and sizes
        // checked above it.
        const QString before = manuscript.files();
        c.select(*this);
        c.run(panel);
        EXPECT_EQ(manuscript.stack().undoCount(), 1);
        EXPECT_EQ(manuscript.stack().undoText(), QString::fromUtf8(c.label));
        EXPECT_EQ(sheet->cells(), expected.cells);
        EXPECT_EQ(sheet->rowCount(), expected.rowCount);
        EXPECT_EQ(sheet->columnCount(), expected.columnCount);
        EXPECT_EQ(panel.model()->rowCount(), expected.rowCount);
        manuscript.stack().undo();
        EXPECT_EQ(manuscript.files(), before);
        // The panel must let go of the workspace before the swap back, because fresh then owns it
        // and destroys it at the end of the pass.
        panel.setWorkspace(nullptr);
        std::swap(manuscript.workspace, fresh.workspace);
    }
}

TEST_F(SpreadsheetPanelTest, NameBoxJumpsOnlyToCellsOfTheSheet)
{
    addSheet(QStringLiteral("Jump"));
    struct Case
    {
        const char *typed;
        int row; // -1: the current cell stays
        int column;
    };
    // Lower case, dollar signs and surrounding spaces are accepted. Z100 is the last cell of a 100
    // by 26 sheet, while A101 and AA1 each lie one step outside it. The others are not complete
    // cell addresses.
    const Case cases[] = {
        { "b7", 6, 1 },
        { " $B$7 ", 6, 1 },
        { "Z100", 99, 25 },
        { "B0", -1, -1 },
        { "7B", -1, -1 },
        { "B", -1, -1 },
        { "A101", -1, -1 },
        { "AA1", -1, -1 },
        { "B7x", -1, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts each case from C3, so a jump made by the case before cannot pass for this one's
        // result.
        panel.grid()->setCurrentIndex(cell(2, 2));
        panel.nameBox()->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(panel.nameBox(), Qt::Key_Return);
        const QModelIndex current = panel.grid()->currentIndex();
        if (c.row < 0) {
            EXPECT_EQ(current, cell(2, 2));
            // Rejected input does not stay in the box; the address of the current cell takes its
            // place.
            EXPECT_EQ(panel.nameBox()->text(), QStringLiteral("C3"));
        } else {
            EXPECT_EQ(current, cell(c.row, c.column));
        }
    }
}

TEST_F(SpreadsheetPanelTest, FormulaBarCommitsOnEnterOrSaveAndPointsAtCells)
{
    Spreadsheet *sheet = addSheet(QStringLiteral("Bar"));
    panel.grid()->setCurrentIndex(cell(0, 0));
    QLineEdit *bar = panel.formulaBar();
    bar->setFocus();
    // The open bracket leaves the formula waiting for an argument, which is when a click in the
    // grid gives a reference and does not move the current cell.
    QTest::keyClicks(bar, QStringLiteral("=SUM("));
    // Point mode: pressing on B2 and dragging to D5 inserts the range.
    QWidget *viewport = panel.grid()->viewport();
    // The positions come from the laid-out grid, so both cells must be in view at the panel's
    // size.
    const QPoint from = panel.grid()->visualRect(cell(1, 1)).center();
    const QPoint to = panel.grid()->visualRect(cell(4, 3)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // A move event has no button of its own; the left button among the held buttons is what makes
    // it a drag.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    EXPECT_EQ(bar->text(), QStringLiteral("=SUM(B2:D5"));
    // A1 must remain current, since it is the cell that Enter will write to.
    EXPECT_EQ(panel.grid()->currentIndex(), cell(0, 0));
    // Typing continues right behind the inserted range, so the bracket closes the formula.
    QTest::keyClicks(bar, QStringLiteral(")"));
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(sheet->cellText(0, 0), QStringLiteral("=SUM(B2:D5)"));
    EXPECT_EQ(manuscript.stack().undoCount(), 1);

    // Moving away drops typed text; a save writes it.
    bar->setFocus();
    bar->selectAll();
    QTest::keyClicks(bar, QStringLiteral("dropped"));
    // A2 is empty, so the bar shows nothing, and the unchanged undo count proves that the dropped
    // text never reached A1.
    panel.grid()->setCurrentIndex(cell(1, 0));
    EXPECT_EQ(bar->text(), QString());
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    bar->setFocus();
    QTest::keyClicks(bar, QStringLiteral("kept"));
    // Writes the bar's text to the current cell, A2, without Enter and without moving away.
    panel.commitPendingEdit();
    EXPECT_EQ(sheet->cellText(1, 0), QStringLiteral("kept"));
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
}

TEST_F(SpreadsheetPanelTest, ClipboardCopiesFormulasAndPasteGrowsTheSheetInOneStep)
{
    Spreadsheet *sheet = addSheet(QStringLiteral("Clip"),
        { { 0, 0, QStringLiteral("1") }, { 0, 1, QStringLiteral("=A1*2") }, { 1, 1, QStringLiteral("x") },
            { 0, 25, QStringLiteral("gone") } });
    // A2 is empty and still takes its place in the copy, which is why the second line begins with
    // a tab. B1 is copied as its formula and not as the value 2.
    select(0, 0, 1, 1);
    panel.grid()->setFocus();
    QTest::keyClick(panel.grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1\t=A1*2\n\tx"));

    // Two rows of three fields; the newline at the end closes the second row and starts no third.
    // Pasted at Z1, column index 25, the block reaches index 27, so the sheet grows to 28 columns
    // while its 100 rows suffice.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\t\tc\nd\te\tf\n"));
    select(0, 25, 0, 25);
    QTest::keyClick(panel.grid(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sheet->columnCount(), 28);
    EXPECT_EQ(sheet->rowCount(), 100);
    EXPECT_EQ(sheet->cellText(0, 25), QStringLiteral("a"));
    // The empty middle field still takes up a column, so "c" and "f" belong in AB and not in AA.
    EXPECT_EQ(sheet->cellText(0, 26), QString());
    EXPECT_EQ(sheet->cellText(1, 27), QStringLiteral("f"));
    EXPECT_EQ(sheet->cellText(2, 25), QString());
    // Growing the sheet, replacing the old text in Z1 and filling the other cells are undone
    // together.
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    EXPECT_EQ(panel.model()->columnCount(), 28);

    // Only A1 and B1 are selected, so B2 keeps its text.
    select(0, 0, 0, 1);
    QTest::keyClick(panel.grid(), Qt::Key_Delete);
    EXPECT_EQ(sheet->cellText(0, 0), QString());
    EXPECT_EQ(sheet->cellText(1, 1), QStringLiteral("x"));
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
}

TEST_F(SpreadsheetPanelTest, FormattingChangesTheSelectionInOneStep)
{
    // One command run with A1:B2 selected. Only A1 gets the start format, so a case can tell
    // whether the command follows the current cell or each cell's own state.
    struct Case
    {
        const char *name;
        CellFormat start; // of A1, the current cell; B2 starts plain
        std::function<void(SpreadsheetPanel &)> run;
        const char *label; // null: nothing is pushed
        std::function<void(const Spreadsheet &)> check;
    };
    CellFormat bold;
    bold.bold = true;
    CellFormat zeroDecimals;
    zeroDecimals.numberFormat = CellNumberFormat::number;
    zeroDecimals.decimalPlaces = 0;
    // Types into the combo box's own line edit and presses Enter, so the text takes the route of a
    // size entered by hand. The text is captured by value, as the function runs after typeSize has
    // returned.
    const auto typeSize = [](const char *text) {
        return [text](SpreadsheetPanel &p) {
            p.fontSizeBox()->lineEdit()->selectAll();
            QTest::keyClicks(p.fontSizeBox()->lineEdit(), QString::fromUtf8(text));
            QTest::keyClick(p.fontSizeBox()->lineEdit(), Qt::Key_Return);
        };
    };
    const std::vector<Case> cases = {
        { "bold current cell makes all plain", bold, &SpreadsheetPanel::toggleBold, "Format Cells in “Looks”",
            [](const Spreadsheet &s) {
                EXPECT_FALSE(s.cellFormat(0, 0).bold);
                EXPECT_FALSE(s.cellFormat(1, 1).bold);
                // A cell back at the default format leaves no entry behind, so the sheet's formats
                // are empty again.
                EXPECT_TRUE(s.formats().empty());
            } },
        { "plain current cell makes all bold", CellFormat(), &SpreadsheetPanel::toggleBold, "Format Cells in “Looks”",
            [](const Spreadsheet &s) {
                EXPECT_TRUE(s.cellFormat(0, 0).bold);
                EXPECT_TRUE(s.cellFormat(1, 1).bold);
                EXPECT_TRUE(s.cellFormat(0, 1).bold);
            } },
        { "increase decimals on general", CellFormat(), [](SpreadsheetPanel &p) { p.adjustDecimals(1); },
            "Format Cells in “Looks”",
            [](const Spreadsheet &s) {
                EXPECT_EQ(s.cellFormat(0, 0).numberFormat, CellNumberFormat::number);
                // The first increase on a general cell turns it into a number with three places.
                EXPECT_EQ(s.cellFormat(0, 0).decimalPlaces, 3);
            } },
        { "decrease decimals at zero", zeroDecimals,
            [](SpreadsheetPanel &p) {
                // Without a selection the command works on the current cell alone. A1 is already
                // at zero places, so nothing changes and no step is pushed; with A1:B2 selected,
                // B2 would be included.
                p.grid()->clearSelection();
                p.adjustDecimals(-1);
            },
            nullptr, [](const Spreadsheet &s) { EXPECT_EQ(s.cellFormat(0, 0).decimalPlaces, 0); } },
        { "clear formatting of plain cells", CellFormat(), &SpreadsheetPanel::clearFormatting, nullptr,
            [](const Spreadsheet &s) { EXPECT_TRUE(s.formats().empty()); } },
        { "clear formatting of bold", bold, &SpreadsheetPanel::clearFormatting, "Clear Formatting in “Looks”",
            [](const Spreadsheet &s) { EXPECT_TRUE(s.formats().empty()); } },
        { "size 200", CellFormat(), typeSize("200"), "Format Cells in “Looks”",
            [](const Spreadsheet &s) { EXPECT_EQ(s.cellFormat(1, 1).fontPointSize, 200); } },
        { "size 0", CellFormat(), typeSize("0"), nullptr, [](const Spreadsheet &) {} },
        { "size -3", CellFormat(), typeSize("-3"), nullptr, [](const Spreadsheet &) {} },
        { "size 10.5", CellFormat(), typeSize("10.5"), nullptr, [](const Spreadsheet &) {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ManuscriptProject fresh;
        std::swap(manuscript.workspace, fresh.workspace);
        Spreadsheet *sheet = addSheet(QStringLiteral("Looks"), { { 0, 0, QStringLiteral("1.5") } });
        // Set directly on the sheet, so the undo count is still zero when the command runs.
        sheet->setCellFormat(0, 0, c.start);
        select(0, 0, 1, 1);
        // The button shows the state of A1, the current cell, although B2 is plain in every case.
        EXPECT_EQ(panel.boldButton()->isChecked(), c.start.bold);
        c.run(panel);
        if (c.label) {
            EXPECT_EQ(manuscript.stack().undoCount(), 1);
            EXPECT_EQ(manuscript.stack().undoText(), QString::fromUtf8(c.label));
        } else {
            EXPECT_EQ(manuscript.stack().undoCount(), 0);
        }
        c.check(*sheet);
        // Released before the swap back, as in the row and column test, since the workspace ends
        // with this pass.
        panel.setWorkspace(nullptr);
        std::swap(manuscript.workspace, fresh.workspace);
    }
}

// Goes from a styled cell to a plain one: the controls must drop the first cell's state and not
// carry it over.
TEST_F(SpreadsheetPanelTest, CellsWithoutFormatReleaseTheBar)
{
    Spreadsheet *sheet = addSheet(QStringLiteral("Bar"), { { 0, 0, QStringLiteral("3.14159") } });
    CellFormat styled;
    styled.italic = true;
    styled.fontPointSize = 14;
    styled.alignment = core::spreadsheet::CellAlignment::center;
    styled.numberFormat = CellNumberFormat::currency;
    sheet->setCellFormat(0, 0, styled);
    // The format was set behind the panel's back, so the panel is told to read the sheet again.
    panel.refresh();
    panel.grid()->setCurrentIndex(cell(0, 0));
    EXPECT_TRUE(panel.italicButton()->isChecked());
    EXPECT_TRUE(panel.alignCentreButton()->isChecked());
    EXPECT_EQ(panel.fontSizeBox()->currentText(), QStringLiteral("14"));
    // Currency without a set number of places shows two, so 3.14159 is displayed as $3.14 while
    // the cell keeps its typed text.
    EXPECT_EQ(shown(0, 0), QStringLiteral("$3.14"));
    panel.grid()->setCurrentIndex(cell(1, 1));
    EXPECT_FALSE(panel.italicButton()->isChecked());
    EXPECT_FALSE(panel.alignCentreButton()->isChecked());
    // A cell without a size of its own leaves the box blank; no default number is shown.
    EXPECT_EQ(panel.fontSizeBox()->currentText(), QString());
    // Updating the controls for another cell must not count as the writer using them, so no format
    // command may be pushed.
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
}

} // namespace
} // namespace iw::desktop::spreadsheet
