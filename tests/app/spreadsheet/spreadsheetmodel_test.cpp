/*
 * Exercises SpreadsheetModel, which presents one sheet of a workspace to Qt views. Most tests take
 * a SheetFixture, fill the sheet directly or through setData, and read the cells back through the
 * model's roles. Together they pin down that values are computed on demand and kept per sheet
 * revision, that setData goes through the workspace's undo stack, and that the emitted signals
 * satisfy Qt's model tester. The last test changes the workspace behind the model's back, with
 * commands, an undo and a reload from disk, and checks how the model follows.
 */
#include "app/spreadsheet/spreadsheetmodel.h"

#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/spreadsheet/formula.h"
#include "core/spreadsheet/spreadsheetcommands.h"
#include "support/appfixture.h"
#include "support/modelsignals.h"
#include "support/savedworkspace.h"

#include <QtCore/QStringList>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace iw::app::spreadsheet;
using iw::app::workspace::Workspace;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::spreadsheet::CellAlignment;
using iw::core::spreadsheet::CellFormat;
using iw::core::spreadsheet::CellNumberFormat;
using iw::core::spreadsheet::Spreadsheet;

namespace {

// Expected answers of the alignment role, which combines the horizontal choice with vertical
// centring in one int.
constexpr int left = int(Qt::AlignLeft | Qt::AlignVCenter);
constexpr int center = int(Qt::AlignHCenter | Qt::AlignVCenter);
constexpr int right = int(Qt::AlignRight | Qt::AlignVCenter);

// A blank workspace holding one sheet.
struct SheetFixture
{
    // Declared before the model, so that the model, which is given a pointer to it, is destroyed
    // first.
    Workspace workspace;
    // Not owned here: the project owns the sheet once it has been added, and the model is given
    // its id rather than this pointer.
    Spreadsheet *sheet = nullptr;
    SpreadsheetModel model;

    SheetFixture()
    {
        iw::test::ensureApplication();
        auto owned = std::make_unique<Spreadsheet>(ContentId::create(), QStringLiteral("Cast"));
        // The cast back is valid because the object handed over was created as a Spreadsheet on
        // the line above.
        sheet = static_cast<Spreadsheet *>(workspace.project().addObject(std::move(owned)));
        model.setSpreadsheet(&workspace, sheet->id());
    }

    QVariant data(int row, int column, int role) const { return model.data(model.index(row, column), role); }
};

// The default of two decimals is what makes the cases that give no count expect 6.00 and $-5.00.
CellFormat formatOf(
    CellAlignment alignment, CellNumberFormat numberFormat = CellNumberFormat::general, int decimals = 2)
{
    CellFormat format;
    format.alignment = alignment;
    format.numberFormat = numberFormat;
    format.decimalPlaces = decimals;
    return format;
}

// Makes indexes the way a view that kept an old one would hold them.
struct IndexMaker : SpreadsheetModel
{
    using SpreadsheetModel::createIndex;
};

// Collects the model tester's complaints instead of printing them.
QStringList g_modelWarnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Drops debug and info output. The tester runs in Warning mode, so its complaints pass this
    // filter.
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_modelWarnings.append(message);
}

} // namespace

TEST(SpreadsheetModel, WithoutASheetShowsNothing)
{
    iw::test::ensureApplication();
    Workspace workspace;
    const ContentId entityId = ContentId::create();
    // An object of another type under a known id, so that finding the id is not enough: the model
    // has to check the type too.
    workspace.project().addObject(std::make_unique<iw::core::entity::Entity>(entityId, CategoryId(), "Aster"));

    struct Case
    {
        const char *name;
        Workspace *workspace;
        ContentId id;
    };
    const Case cases[] = {
        { "no workspace", nullptr, ContentId() },
        { "no object with the id", &workspace, ContentId::create() },
        { "an object of another kind", &workspace, entityId },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IndexMaker model;
        model.setSpreadsheet(c.workspace, c.id);
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_EQ(model.columnCount(), 0);
        // The model has no rows, so index(0, 0) would only return an invalid index. This one looks
        // valid, as if a view had kept it from earlier, and the model itself has to notice that
        // there is no sheet behind it.
        const QModelIndex index = model.createIndex(0, 0);
        for (const int role : { int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::TextAlignmentRole),
                 int(SpreadsheetModel::CellFormatRole) })
            EXPECT_FALSE(model.data(index, role).isValid()) << role;
        EXPECT_FALSE(model.setData(index, QStringLiteral("x"), Qt::EditRole));
        // A refused edit must not leave an empty step on the undo stack.
        EXPECT_EQ(workspace.undoStack().undoCount(), 0);
    }
}

TEST(SpreadsheetModel, ShowsValuesByFormatAndAlignment)
{
    struct Case
    {
        const char *name;
        QString text;
        CellFormat format;
        QString display;
        int alignment;
    };
    // Unless the format sets an alignment, numbers go right while text, errors and empty cells go
    // left. Number formats apply to numbers only, typed or computed: 0.125 as percent with one
    // decimal is 12.5%, but abc under currency stays abc. The general format shows a typed number
    // as it was typed, so 0.1250 keeps its final zero.
    const Case cases[] = {
        { "division by zero", "=1/0", {}, "#DIV/0!", left },
        { "a number under the default alignment", "42", {}, "42", right },
        { "a number aligned left", "42", formatOf(CellAlignment::left), "42", left },
        { "a number centred", "42", formatOf(CellAlignment::center), "42", center },
        { "text aligned right", "word", formatOf(CellAlignment::right), "word", right },
        { "text under the default alignment", "word", {}, "word", left },
        { "a formula's number", "=2*3", formatOf(CellAlignment::default_, CellNumberFormat::number), "6.00", right },
        { "percent", "0.125", formatOf(CellAlignment::default_, CellNumberFormat::percent, 1), "12.5%", right },
        { "scientific", "1234.5", formatOf(CellAlignment::default_, CellNumberFormat::scientific, 2), "1.23e+03",
            right },
        { "currency before the sign", "-5", formatOf(CellAlignment::default_, CellNumberFormat::currency), "$-5.00",
            right },
        { "decimals above 15 act as 15", "3.14159", formatOf(CellAlignment::default_, CellNumberFormat::number, 20),
            "3.141590000000000", right },
        { "negative decimals act as 0", "2.25", formatOf(CellAlignment::default_, CellNumberFormat::number, -3), "2",
            right },
        { "text under a number format", "abc", formatOf(CellAlignment::default_, CellNumberFormat::currency), "abc",
            left },
        { "an error under a number format", "=1/0", formatOf(CellAlignment::default_, CellNumberFormat::number),
            "#DIV/0!", left },
        { "general keeps the digits", "0.1250", {}, "0.1250", right },
        { "an empty cell", "", {}, "", left },
    };
    SheetFixture f;
    // Case i sits in row i of column A. None of the formulas refers to another cell, so the cases
    // cannot influence each other.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        f.sheet->setCellText(i, 0, cases[i].text);
        f.sheet->setCellFormat(i, 0, cases[i].format);
    }
    // Reading starts only when every row is filled, so the sheet's revision no longer changes and
    // one evaluation can serve all cases.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.data(i, 0, Qt::DisplayRole).toString(), c.display);
        EXPECT_EQ(f.data(i, 0, Qt::TextAlignmentRole), QVariant(c.alignment));
        // The edit role returns what was typed, so a formula and not its result. The format role
        // likewise returns 20 and -3 decimals unchanged: they are limited to the range 0 to 15 for
        // display only.
        EXPECT_EQ(f.data(i, 0, Qt::EditRole).toString(), c.text);
        EXPECT_EQ(f.data(i, 0, SpreadsheetModel::CellFormatRole).value<CellFormat>(), c.format);
        EXPECT_FALSE(f.data(i, 0, Qt::ToolTipRole).isValid());
    }
}

TEST(SpreadsheetModel, HeadersAndFlags)
{
    SheetFixture f;
    // The size of a new Spreadsheet, as the fixture sets none.
    EXPECT_EQ(f.model.rowCount(), 100);
    EXPECT_EQ(f.model.columnCount(), 26);
    // Cells have no children, so a valid parent must report no rows; otherwise Qt would take the
    // table for a tree.
    EXPECT_EQ(f.model.rowCount(f.model.index(0, 0)), 0);
    EXPECT_EQ(f.model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("A"));
    // Columns count from 0, so 25 is Z, 26 is AA and 27 is AB. This one lies beyond the sheet's 26
    // columns and still gets its letters.
    EXPECT_EQ(f.model.headerData(27, Qt::Horizontal).toString(), QStringLiteral("AB"));
    EXPECT_EQ(f.model.headerData(0, Qt::Vertical), QVariant(1));
    EXPECT_EQ(f.model.headerData(41, Qt::Vertical), QVariant(42));
    EXPECT_FALSE(f.model.headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
    EXPECT_FALSE(f.model.headerData(0, Qt::Vertical, Qt::TextAlignmentRole).isValid());
    // Selectable (1), editable (2) and enabled (32) add up to 35.
    EXPECT_EQ(int(f.model.flags(f.model.index(3, 4))), 35);
    EXPECT_EQ(int(f.model.flags(QModelIndex())), 0);
}

TEST(SpreadsheetModel, EditsGoThroughTheUndoStack)
{
    SheetFixture f;
    // These two cells are set on the sheet directly, so the undo stack is still empty when the
    // model's own edits begin.
    f.sheet->setCellText(0, 0, QStringLiteral("2"));
    f.sheet->setCellText(0, 1, QStringLiteral("=A1*10"));
    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    auto &stack = f.workspace.undoStack();

    // The same text, a display-role edit and an invalid index push nothing.
    EXPECT_FALSE(f.model.setData(f.model.index(0, 1), QStringLiteral("=A1*10"), Qt::EditRole));
    EXPECT_FALSE(f.model.setData(f.model.index(0, 0), QStringLiteral("3"), Qt::DisplayRole));
    EXPECT_FALSE(f.model.setData(QModelIndex(), QStringLiteral("3"), Qt::EditRole));
    EXPECT_EQ(stack.undoCount(), 0);
    EXPECT_EQ(changed.count(), 0);

    // Reading B1 first makes the model compute and keep values that the following edit has to make
    // stale.
    EXPECT_EQ(f.data(0, 1, Qt::DisplayRole).toString(), QStringLiteral("20"));
    ASSERT_TRUE(f.model.setData(f.model.index(0, 0), QStringLiteral("3"), Qt::EditRole));
    EXPECT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Edit Cell A1 in “Cast”"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), f.model.index(0, 0));
    // One signal covers the whole 100 by 26 grid, because a formula anywhere may depend on the
    // edited cell, as B1 does here. The empty role list checked next is Qt's way of saying that
    // all roles may have changed.
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), f.model.index(99, 25));
    EXPECT_TRUE(changed[0][2].value<QList<int>>().isEmpty());
    EXPECT_EQ(f.data(0, 1, Qt::DisplayRole).toString(), QStringLiteral("30"));

    // Undone elsewhere: the model notices on its next request.
    stack.undo();
    EXPECT_EQ(f.sheet->cellText(0, 0), QStringLiteral("2"));
    EXPECT_EQ(f.data(0, 1, Qt::DisplayRole).toString(), QStringLiteral("20"));

    // An empty text clears the cell.
    ASSERT_TRUE(f.model.setData(f.model.index(0, 0), QString(), Qt::EditRole));
    // The cell is removed rather than kept with an empty text. B1 then multiplies a missing cell,
    // which counts as 0.
    EXPECT_FALSE(f.sheet->hasCell(0, 0));
    EXPECT_EQ(f.data(0, 1, Qt::DisplayRole).toString(), QStringLiteral("0"));
}

TEST(SpreadsheetModel, EvaluatesOncePerRevision)
{
    SheetFixture f;
    // Builds a chain in which each cell adds 1 to the one above. The zero-based row number equals
    // the one-based number of the row above it, so row 1 holds =A1+1, and row 49 comes to 50.
    for (int row = 0; row < 50; ++row)
        f.sheet->setCellText(row, 0, row == 0 ? QStringLiteral("1") : QStringLiteral("=A%1+1").arg(row));

    // Raw text and formats never need the values.
    for (int row = 0; row < 100; ++row) {
        for (int column = 0; column < 26; ++column) {
            f.data(row, column, Qt::EditRole);
            f.data(row, column, SpreadsheetModel::CellFormatRole);
        }
    }
    // Still no evaluation after 5200 requests, so the cached revision keeps its starting value of
    // 0.
    EXPECT_EQ(f.model.evaluationCount(), 0);
    EXPECT_EQ(f.model.cachedRevision(), 0u);

    // Requests the two roles that depend on computed values for every cell, since the default
    // alignment differs between numbers and text.
    auto paint = [&] {
        for (int row = 0; row < 100; ++row) {
            for (int column = 0; column < 26; ++column) {
                f.data(row, column, Qt::DisplayRole);
                f.data(row, column, Qt::TextAlignmentRole);
            }
        }
    };
    // The second pass leaves the sheet unchanged and has to be answered entirely from the values
    // of the first.
    paint();
    paint();
    EXPECT_EQ(f.model.evaluationCount(), 1);
    EXPECT_EQ(f.model.cachedRevision(), f.sheet->revision());
    EXPECT_EQ(f.data(49, 0, Qt::DisplayRole).toString(), QStringLiteral("50"));

    ASSERT_TRUE(f.model.setData(f.model.index(0, 0), QStringLiteral("101"), Qt::EditRole));
    // The edit alone computes nothing; the count moves only when a value is next requested. The
    // chain then ends at 101 + 49 = 150.
    EXPECT_EQ(f.model.evaluationCount(), 1);
    paint();
    EXPECT_EQ(f.model.evaluationCount(), 2);
    EXPECT_EQ(f.data(49, 0, Qt::DisplayRole).toString(), QStringLiteral("150"));

    // Another sheet has another revision, so switching needs no flag.
    auto other = std::make_unique<Spreadsheet>(ContentId::create(), QStringLiteral("Other"));
    other->setCellText(49, 0, QStringLiteral("x"));
    // Read before the move below, which leaves the pointer null.
    const ContentId otherId = other->id();
    f.workspace.project().addObject(std::move(other));
    f.model.setSpreadsheet(&f.workspace, otherId);
    EXPECT_EQ(f.data(49, 0, Qt::DisplayRole).toString(), QStringLiteral("x"));
    EXPECT_EQ(f.model.evaluationCount(), 3);
}

TEST(SpreadsheetModel, PassesQtsModelTester)
{
    SheetFixture f;
    f.sheet->setCellText(0, 0, QStringLiteral("1"));
    f.sheet->setCellText(1, 1, QStringLiteral("=A1+1"));
    // The grid is made small before the tester is attached, so this direct change of size is not
    // among the events it watches.
    f.sheet->setRowCount(12);
    f.sheet->setColumnCount(5);

    g_modelWarnings.clear();
    // Installed before the tester is built, because the tester already checks the model in its
    // constructor. No ASSERT may stand between here and the restoring call: its early return would
    // leave this handler in place for later tests.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    {
        QAbstractItemModelTester tester(&f.model, QAbstractItemModelTester::FailureReportingMode::Warning);
        f.model.setData(f.model.index(2, 2), QStringLiteral("=B2*2"), Qt::EditRole);
        f.model.setData(f.model.index(0, 0), QString(), Qt::EditRole);
        auto other = std::make_unique<Spreadsheet>(ContentId::create(), QStringLiteral("Other"));
        const ContentId otherId = other->id();
        f.workspace.project().addObject(std::move(other));
        // Three switches in a row: to another sheet, to no sheet at all, and back to the first,
        // each with a different size or content for the tester to follow.
        f.model.setSpreadsheet(&f.workspace, otherId);
        f.model.setSpreadsheet(nullptr, ContentId());
        f.model.setSpreadsheet(&f.workspace, f.sheet->id());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_modelWarnings.isEmpty()) << g_modelWarnings.join(u'\n').toStdString();
    // The results of setData were not checked above. This shows that the first edit reached the
    // sheet and is still there after the switches.
    EXPECT_EQ(f.sheet->cellText(2, 2), QStringLiteral("=B2*2"));
}

// Following the project events: a cell edit through the stack and its undo
// are data changes of the whole sheet, a new size and a reload are resets.
TEST(SpreadsheetModelEvents, FollowsStepsUndoAndReload)
{
    iw::test::ensureApplication();
    // Declared before the saved workspace so that it outlives it.
    iw::test::TemporaryUserData userData;
    // Created up front because the setup, the later lookups and the outside save all find the
    // sheet by this id.
    const ContentId id = ContentId::create();
    iw::test::SavedWorkspace saved([&](iw::core::project::Project &p) {
        auto sheet = std::make_unique<Spreadsheet>(id, QStringLiteral("Cast"));
        sheet->setRowCount(3);
        sheet->setColumnCount(2);
        sheet->setCellText(0, 0, QStringLiteral("2"));
        sheet->setCellText(0, 1, QStringLiteral("=A1*10"));
        p.addObject(std::move(sheet));
    });
    Workspace &workspace = *saved.workspace;
    iw::core::undo::UndoStack &stack = workspace.undoStack();
    SpreadsheetModel model;
    model.setSpreadsheet(&workspace, id);
    // In Fatal mode an inconsistent signal ends the run at once, at the step that caused it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Looks the sheet up again on each call, so no step keeps a pointer to it across the reload.
    const auto sheet = [&] { return workspace.project().objectAs<Spreadsheet>(id); };
    // Sums up the size and one computed value, such as 3x2 B1=20. B1 depends on A1, so a stale
    // cache would show in it.
    const auto shown = [&] {
        return QStringLiteral("%1x%2 B1=%3")
            .arg(model.rowCount())
            .arg(model.columnCount())
            .arg(model.data(model.index(0, 1)).toString());
    };

    // Steps build on one another, so their order matters. Starting from 2 in A1, the edit to 3
    // gives 30 in B1 and its undo gives 20 again. The resize leaves B1 alone but goes from 3 to 5
    // rows. The reload brings back 3 rows, because the resize was never saved, and 4 in A1 gives
    // 40. The last text of each step names the expected signals.
    iw::test::runFollowSteps(model,
        {
            { "a cell edit",
                [&] {
                    // Pushed on the stack directly and not through setData, so the model can learn
                    // of the change only from the project's events.
                    stack.push(std::make_unique<iw::core::spreadsheet::SetSpreadsheetCellCommand>(
                        sheet(), 0, 0, QStringLiteral("3")));
                },
                QStringLiteral("3x2 B1=30"), QStringLiteral("data") },
            { "its undo", [&] { stack.undo(); }, QStringLiteral("3x2 B1=20"), QStringLiteral("data") },
            { "a new size",
                [&] {
                    // The current cells and formats are passed along, so the row count is the only
                    // difference.
                    stack.push(std::make_unique<iw::core::spreadsheet::SetSpreadsheetGridCommand>(
                        sheet(), 5, 2, sheet()->cells(), sheet()->formats()));
                },
                QStringLiteral("5x2 B1=20"), QStringLiteral("reset 1") },
            { "a reload after another program's save",
                [&] {
                    // Changes the file on disk while the open workspace keeps its content until
                    // the reload below.
                    saved.saveFromOutside([&](iw::core::project::Project &other) {
                        other.objectAs<Spreadsheet>(id)->setCellText(0, 0, QStringLiteral("4"));
                    });
                    ASSERT_TRUE(workspace.reloadFromDisk().ok());
                },
                QStringLiteral("3x2 B1=40"), QStringLiteral("reset 1") },
        },
        shown);
}
