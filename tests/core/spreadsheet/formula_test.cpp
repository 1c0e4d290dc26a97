/*
 * Checks how a sheet's formulas are parsed, calculated and shown as text. The first tests put one
 * formula at a time into a small prepared table; the next call the evaluator directly with
 * hand-made maps of values and errors. The remaining ones work on whole sheets: orderDependencies
 * lists the cells a formula needs ahead of the formula itself, evaluateFormula reads their results
 * from the maps, and valueText turns a result into display text. The last test compares
 * evaluateSheet and evaluateCell with a plain step-by-step evaluation on generated sheets.
 */
#include "core/spreadsheet/formula.h"
#include "core/spreadsheet/formulafunctions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace iw::core::spreadsheet;
using iw::core::foundation::ContentId;

namespace {

struct FormulaCase
{
    const char *name;
    const char *formula;
    const char *expected;
};

// A1:A3 stay unset. The formula under test goes into Z1.
class FormulaTable : public ::testing::Test
{
protected:
    // The cells cover different ways of reading text: B2 converts to 5.5, B3 fails because of the
    // comma, B4 converts despite its spaces, and B5 supplies an error to pass on. B6 stays empty
    // as well, and a range case relies on that.
    FormulaTable() : m_sheet(ContentId::create(), QString())
    {
        const std::pair<const char *, const char *> cells[] = {
            { "B1", "hello" },
            { "B2", "5.50" },
            { "B3", "1,000" },
            { "B4", " 7 " },
            { "B5", "=1/0" },
            { "C1", "1" },
            { "C2", "2" },
            { "C3", "3" },
            { "C4", "text" },
            { "D1", "10" },
        };
        for (const auto &[ref, text] : cells) {
            const QString name = QString::fromLatin1(ref);
            m_sheet.setCellText(name.mid(1).toInt() - 1, name[0].unicode() - u'A', QString::fromUtf8(text));
        }
    }

    void check(const std::vector<FormulaCase> &cases)
    {
        for (const FormulaCase &c : cases) {
            // Row 0, column 25 is Z1. Each case overwrites the previous formula, so cases do not
            // affect one another, but a case that referred to Z1 would make a cycle.
            m_sheet.setCellText(0, 25, QString::fromUtf8(c.formula));
            EXPECT_EQ(evaluateCell(m_sheet, 0, 25), QString::fromUtf8(c.expected)) << c.name << ": " << c.formula;
        }
    }

    Spreadsheet m_sheet;
};

} // namespace

TEST_F(FormulaTable, SyntaxAndPrecedence)
{
    // Unary signs bind tightest, then products, sums and comparisons, with equal operators grouped
    // from the left: 8/2/2 is 4/2 = 2. Comparisons yield 1 or 0, so 1<2<3 compares 1 with 3 and
    // gives 1. Powers, joining with &, percent and exponents are no part of the syntax and end in
    // #ERR!. So does a bare range of three cells, which leaves more than one value.
    check({
        { "empty formula", "=", "#ERR!" },
        { "unary plus", "=+5", "5" },
        { "double minus", "=--5", "5" },
        { "trailing operator", "=5-", "#ERR!" },
        { "unclosed group", "=(5", "#ERR!" },
        { "unopened group", "=5)", "#ERR!" },
        { "unclosed call", "=SUM(1,2", "#ERR!" },
        { "comma in group", "=(1,2)", "#ERR!" },
        { "comma outside call", "=1,2", "#ERR!" },
        { "empty call", "=SUM()", "#ERR!" },
        { "empty argument", "=SUM(1,,2)", "#ERR!" },
        { "unary binds tighter", "=2*-3+1", "-5" },
        { "leading unary", "=-2*3", "-6" },
        { "left associative division", "=8/2/2", "2" },
        { "left associative subtraction", "=10-4-3", "3" },
        { "product before sum", "=2+3*4", "14" },
        { "grouping", "=(2+3)*4", "20" },
        { "comparison last", "=1+2=3", "1" },
        { "chained comparison", "=1<2<3", "1" },
        { "not equal", "=1<>2", "1" },
        { "less or equal", "=2<=2", "1" },
        { "greater or equal", "=3>=4", "0" },
        { "greater", "=3>2", "1" },
        { "comparison needs left operand", "=<2", "#ERR!" },
        { "star without left operand", "=*2", "#ERR!" },
        { "two operands in a row", "=1 2", "#ERR!" },
        { "operator after operator", "=1+*2", "#ERR!" },
        { "power operator", "=10^2", "#ERR!" },
        { "ampersand", "=\"a\"&\"b\"", "#ERR!" },
        { "percent", "=5%", "#ERR!" },
        { "exponent notation", "=1e3", "#ERR!" },
        { "leading point", "=.5", "0.5" },
        { "two points", "=1.2.3", "#ERR!" },
        { "lone point", "=.", "#ERR!" },
        { "white space", "= 1 +\t2 ", "3" },
        { "string literal", "=\"say \"\"hi\"\"\"", "say \"hi\"" },
        { "empty string", "=\"\"", "" },
        { "unterminated string", "=\"abc", "#ERR!" },
        { "dollar after operand", "=1$", "#ERR!" },
        { "reference after operand", "=1 A1", "#ERR!" },
        { "bare range leaves several values", "=C1:C3", "#ERR!" },
    });
}

TEST_F(FormulaTable, NumbersAndDisplay)
{
    // Results are shown with up to 15 significant digits, which hides that 0.1+0.2 is slightly
    // above 0.3 in binary. The product of 1e300 and 1e300 is too large for a double and gives
    // #ERR!, whereas a zero divisor, an empty cell included, has its own #DIV/0!.
    check({
        { "one third", "=1/3", "0.333333333333333" },
        { "binary fraction", "=0.1+0.2", "0.3" },
        { "large", "=1000000*1000000000000000", "1e+21" },
        { "division by zero", "=1/0", "#DIV/0!" },
        { "division by unset", "=1/A1", "#DIV/0!" },
        { "overflow", "=POWER(10,300)*POWER(10,300)", "#ERR!" },
        { "negative", "=0-2.5", "-2.5" },
    });
}

TEST_F(FormulaTable, ReferencesAndCoercion)
{
    // An empty cell counts as 0 in arithmetic. Text has to convert when used there directly, but
    // is skipped inside a range: B1+1 fails, while SUM(B1:B2) is 5.5. A word that is neither a
    // call nor a valid reference gives #REF!; that includes TRUE, and SUM when a space separates
    // it from its parenthesis. A literal #REF! in the formula, as written by
    // shiftFormulaReferences, does not parse and shows #ERR!.
    check({
        { "unset cell", "=A1", "0" },
        { "unset equals zero", "=A1=0", "1" },
        { "text cell", "=B1", "hello" },
        { "text in arithmetic", "=B1+1", "#ERR!" },
        { "range skips text", "=SUM(B1:B2)", "5.5" },
        { "numeric text", "=B2", "5.5" },
        { "no grouping separators", "=B3+1", "#ERR!" },
        { "surrounding spaces convert", "=B4+1", "8" },
        { "numeric string literal", "=\"5\"+1", "6" },
        { "lower case and dollars", "=$C$1+c2", "3" },
        { "empty from IF shows 0", "=IF(1,A1,2)", "0" },
        { "text comparison is case-sensitive", "=\"a\"=\"A\"", "0" },
        { "text and number both convert", "=\"10\"=10", "1" },
        { "text order by code units", "=\"B\"<\"a\"", "1" },
        { "text against number", "=B1>1", "1" },
        { "error propagates", "=B5", "#DIV/0!" },
        { "error propagates through range", "=SUM(B5:B6)", "#DIV/0!" },
        { "space before parenthesis", "=SUM (1,2)", "#REF!" },
        { "no boolean literals", "=TRUE", "#REF!" },
        { "row 0", "=A0", "#REF!" },
        { "past XFD", "=XFE1", "#REF!" },
        { "bad second corner", "=SUM(A1:XFE1)", "#REF!" },
        { "range over the limit", "=SUM(A1:D1000001)", "#REF!" },
        { "removed reference", "=SUM(#REF!:A2)", "#ERR!" },
        { "lower-case function", "=sum(1,2)", "3" },
    });
}

TEST_F(FormulaTable, Functions)
{
    // Functions over many values skip empty cells, and text inside ranges. With nothing left, SUM
    // and COUNT give 0, PRODUCT and AND 1 and OR 0, while AVERAGE, MIN and MAX fail. MID counts
    // from 1, and fractional positions or counts are cut off, so 1.9 means 1. INT rounds down, and
    // MOD takes the sign of the divisor: -1 by 3 gives 2, 1 by -3 gives -2. ROUND(1250,-2) rounds
    // 12.5 to 13 and scales back to 1300. IF evaluates both branches, so an error in the unused
    // one still wins.
    check({
        { "CONCAT", "=CONCAT(\"a\",1.5,A1)", "a1.5" },
        { "CONCAT over range", "=CONCAT(C1:C4)", "123" },
        { "CONCAT number text", "=CONCAT(1/3)", "0.333333333333333" },
        { "LEFT", "=LEFT(\"hello\",2)", "he" },
        { "LEFT truncates", "=LEFT(\"hello\",2.9)", "he" },
        { "LEFT past end", "=LEFT(\"hello\",10)", "hello" },
        { "LEFT negative", "=LEFT(\"hello\",-1)", "#ERR!" },
        { "LEFT one argument", "=LEFT(\"hello\")", "#ERR!" },
        { "LEFT of a number", "=LEFT(12345,2)", "12" },
        { "LEFT count not a number", "=LEFT(\"hello\",\"x\")", "#ERR!" },
        { "LEFT empty count", "=LEFT(\"hello\",A1)", "" },
        { "RIGHT", "=RIGHT(\"hello\",3)", "llo" },
        { "RIGHT zero", "=RIGHT(\"hello\",0)", "" },
        { "RIGHT negative", "=RIGHT(\"hello\",-1)", "#ERR!" },
        { "MID", "=MID(\"hello\",2,3)", "ell" },
        { "MID start 0", "=MID(\"hello\",0,2)", "#ERR!" },
        { "MID past end", "=MID(\"hello\",9,2)", "" },
        { "MID negative count", "=MID(\"hello\",2,-1)", "#ERR!" },
        { "MID two arguments", "=MID(\"hello\",2)", "#ERR!" },
        { "MID fractional start", "=MID(\"hello\",1.9,2)", "he" },
        { "LEN unset", "=LEN(A1)", "0" },
        { "LEN two arguments", "=LEN(\"a\",\"b\")", "#ERR!" },
        { "LEN of a number", "=LEN(12.5)", "4" },
        { "LEN code units", "=LEN(\"h\u00e9llo\")", "5" },
        { "UPPER", "=UPPER(\"abc\u00e9\")", "ABC\u00c9" },
        { "UPPER two arguments", "=UPPER(\"a\",\"b\")", "#ERR!" },
        { "LOWER", "=LOWER(\"\u00c0B\")", "\u00e0b" },
        { "TRIM", "=TRIM(\"  a \t  b  \")", "a b" },
        { "IF true", "=IF(1,\"yes\",\"no\")", "yes" },
        { "IF false", "=IF(0,1,\"no\")", "no" },
        { "IF evaluates both branches", "=IF(1,\"yes\",1/0)", "#DIV/0!" },
        { "IF text condition", "=IF(\"x\",1,2)", "#ERR!" },
        { "IF numeric text condition", "=IF(\"1\",\"a\",\"b\")", "a" },
        { "IF unset condition", "=IF(A1,1,2)", "2" },
        { "IF two arguments", "=IF(1,2)", "#ERR!" },
        { "SUM of unset", "=SUM(A1:A3)", "0" },
        { "SUM mixed", "=SUM(C1:C3,10)", "16" },
        { "SUM numeric text", "=SUM(\"2\",3)", "5" },
        { "SUM bad text", "=SUM(\"two\",3)", "#ERR!" },
        { "SUM empty argument skipped", "=SUM(A1)", "0" },
        { "SUM argument error", "=SUM(1/0)", "#DIV/0!" },
        { "PRODUCT", "=PRODUCT(C1:C3)", "6" },
        { "PRODUCT empty", "=PRODUCT(A1:A3)", "1" },
        { "COUNT unset", "=COUNT(A1:A3)", "0" },
        { "COUNT text cell", "=COUNT(B1)", "#ERR!" },
        { "COUNT skips range text", "=COUNT(B1:B2)", "1" },
        { "COUNT mixed", "=COUNT(A1,1,\"2\")", "2" },
        { "AND empty", "=AND(A1:A3)", "1" },
        { "AND with zero", "=AND(1,0)", "0" },
        { "AND bad text", "=AND(1,\"x\")", "#ERR!" },
        { "OR empty", "=OR(A1:A3)", "0" },
        { "OR", "=OR(0,2)", "1" },
        { "AVERAGE", "=AVERAGE(C1:C3)", "2" },
        { "AVERAGE empty", "=AVERAGE(A1:A3)", "#ERR!" },
        { "MIN", "=MIN(C1:C3,-1)", "-1" },
        { "MIN empty", "=MIN(A1)", "#ERR!" },
        { "MAX", "=MAX(C1:C3)", "3" },
        { "MAX empty", "=MAX(A1:A3)", "#ERR!" },
        { "ABS unset", "=ABS(A1)", "0" },
        { "ABS", "=ABS(-2.5)", "2.5" },
        { "ABS two", "=ABS(1,2)", "#ERR!" },
        { "ABS bad text", "=ABS(\"x\")", "#ERR!" },
        { "INT negative", "=INT(-1.5)", "-2" },
        { "INT", "=INT(2.7)", "2" },
        { "SQRT", "=SQRT(16)", "4" },
        { "SQRT negative", "=SQRT(-4)", "#ERR!" },
        { "POWER", "=POWER(2,10)", "1024" },
        { "POWER overflow", "=POWER(10,400)", "#ERR!" },
        { "POWER not a number", "=POWER(-8,1/3)", "#ERR!" },
        { "POWER one argument", "=POWER(2)", "#ERR!" },
        { "MOD", "=MOD(7,3)", "1" },
        { "MOD negative a", "=MOD(-1,3)", "2" },
        { "MOD negative b", "=MOD(1,-3)", "-2" },
        { "MOD by zero", "=MOD(5,0)", "#ERR!" },
        { "ROUND half up", "=ROUND(2.5)", "3" },
        { "ROUND half away from zero", "=ROUND(-2.5)", "-3" },
        { "ROUND double arithmetic", "=ROUND(1.005,2)", "1" },
        { "ROUND negative digits", "=ROUND(1250,-2)", "1300" },
        { "ROUND digits", "=ROUND(3.14159,2)", "3.14" },
        { "ROUND three", "=ROUND(1,2,3)", "#ERR!" },
        { "NOT zero", "=NOT(0)", "1" },
        { "NOT", "=NOT(5)", "0" },
        { "NOT unset", "=NOT(A1)", "1" },
        { "unknown function", "=VLOOKUP(1,2)", "#ERR!" },
        { "names upper-cased", "=sum(1, 2)", "3" },
    });
}

TEST(Formula, UnaryMinusOfEmptyIsNegativeZero)
{
    Spreadsheet sheet(ContentId::create(), QString());
    const CellValues values { { CellRef { 0, 0 }, std::monostate() } };
    const CellErrors errors;
    QString error;
    // The formula is passed without its equals sign. An empty operand counts as 0.0, and negating
    // that gives -0.0, which equals 0.0 in a comparison; only the sign bit tells them apart.
    const std::optional<CellValue> value
        = evaluateFormula(QStringLiteral("-A1"), FormulaContext { sheet, values, errors }, error);
    ASSERT_TRUE(value);
    ASSERT_TRUE(std::holds_alternative<double>(*value));
    EXPECT_EQ(std::get<double>(*value), 0.0);
    EXPECT_TRUE(std::signbit(std::get<double>(*value)));
}

TEST(Formula, EvaluateFormulaReportsErrorText)
{
    Spreadsheet sheet(ContentId::create(), QString());
    const CellValues values;
    // evaluateFormula looks referenced cells up in the two maps and does not work them out itself.
    // A1 passes on its stored error, and B1, which is in neither map, gives #REF!. So the cells a
    // formula refers to have to be evaluated before it.
    const CellErrors errors { { CellRef { 0, 0 }, QStringLiteral("#DIV/0!") } };
    const FormulaContext context { sheet, values, errors };
    const struct
    {
        const char *formula;
        const char *error;
    } cases[] = { { "A1+1", "#DIV/0!" }, { "B1", "#REF!" }, { "1+", "#ERR!" }, { "2/0", "#DIV/0!" } };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(evaluateFormula(QString::fromLatin1(c.formula), context, error)) << c.formula;
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.formula;
    }
}

TEST(Formula, ValueText)
{
    const CellValues values { { CellRef { 0, 0 }, 2.5 }, { CellRef { 0, 1 }, QStringLiteral("t") },
        { CellRef { 0, 2 }, std::monostate() } };
    const CellErrors errors { { CellRef { 1, 0 }, QStringLiteral("#REF!") } };
    EXPECT_EQ(valueText(values, errors, { 0, 0 }), QStringLiteral("2.5"));
    EXPECT_EQ(valueText(values, errors, { 0, 1 }), QStringLiteral("t"));
    EXPECT_EQ(valueText(values, errors, { 0, 2 }), QStringLiteral("0"));
    EXPECT_EQ(valueText(values, errors, { 1, 0 }), QStringLiteral("#REF!"));
    EXPECT_EQ(valueText(values, errors, { 9, 9 }), QStringLiteral("#ERR!"));
}

TEST(Formula, CallFunctionResultsMustBeFinite)
{
    // The inputs are finite but the results, 2e308 and 1e400, lie above the largest double of
    // about 1.8e308, so no value is returned. An empty argument list is accepted and gives the
    // neutral result, 0 for SUM and 1 for AND.
    EXPECT_FALSE(callFunction(QStringLiteral("SUM"), { 1e308, 1e308 }));
    EXPECT_FALSE(callFunction(QStringLiteral("PRODUCT"), { 1e200, 1e200 }));
    EXPECT_EQ(callFunction(QStringLiteral("SUM"), {}), CellValue(0.0));
    EXPECT_EQ(callFunction(QStringLiteral("AND"), {}), CellValue(1.0));
    EXPECT_FALSE(callFunction(QStringLiteral("sum"), { 1.0 })); // names arrive upper-cased
}

namespace {

// The caller owns the sheet. A call such as evaluateSheet(*sheetOf(cells)) works because the
// temporary lives until the whole expression has ended.
std::unique_ptr<Spreadsheet> sheetOf(const std::vector<CellEntry> &cells)
{
    auto sheet = std::make_unique<Spreadsheet>(ContentId::create(), QString());
    sheet->setCells(cells);
    return sheet;
}

} // namespace

TEST(SheetEvaluation, DisplayTextOfEveryStoredCell)
{
    const std::unique_ptr<Spreadsheet> sheetPtr
        = sheetOf({ { 0, 0, "007" }, { 0, 1, "5.50" }, { 0, 2, "=A1+B1" }, { 0, 3, "=1/0" }, { 0, 4, "=D1" } });
    const Spreadsheet &sheet = *sheetPtr;
    // Plain cells show their text as typed, 007 and 5.50, yet count as 7 and 5.5 in a formula, so
    // C1 shows 12.5. E1 takes over the error of D1. Only stored cells are listed; asking
    // evaluateCell for an empty one gives an empty string.
    const std::map<CellRef, QString> expected { { { 0, 0 }, "007" }, { { 0, 1 }, "5.50" }, { { 0, 2 }, "12.5" },
        { { 0, 3 }, "#DIV/0!" }, { { 0, 4 }, "#DIV/0!" } };
    EXPECT_EQ(evaluateSheet(sheet), expected);
    EXPECT_EQ(evaluateCell(sheet, 0, 0), QStringLiteral("007"));
    EXPECT_EQ(evaluateCell(sheet, 0, 2), QStringLiteral("12.5"));
    EXPECT_EQ(evaluateCell(sheet, 7, 7), QString());
}

TEST(SheetEvaluation, Cycles)
{
    // #CIRC! goes to cells on a cycle and to cells that lead into one. In the case with the failed
    // search, A1 needs both B1 and the self-referring Z1: A1 fails, but B1 is still 2 * 3 = 6 and
    // must not be marked just because A1 refers to it. In the diamond, D1 is reached twice, which
    // is no cycle, and A1 is 2 + 2 = 4.
    const struct
    {
        const char *name;
        std::vector<CellEntry> cells;
        std::map<CellRef, QString> expected;
    } cases[] = {
        { "self reference", { { 0, 0, "=A1" }, { 0, 1, "=A1+1" } },
            { { { 0, 0 }, "#CIRC!" }, { { 0, 1 }, "#CIRC!" } } },
        { "cycle reached through a chain", { { 0, 0, "=B1" }, { 0, 1, "=C1" }, { 0, 2, "=B1" } },
            { { { 0, 0 }, "#CIRC!" }, { { 0, 1 }, "#CIRC!" }, { { 0, 2 }, "#CIRC!" } } },
        { "range containing its own cell", { { 0, 0, "1" }, { 1, 0, "=SUM(A1:A2)" } },
            { { { 0, 0 }, "1" }, { { 1, 0 }, "#CIRC!" } } },
        { "acyclic part of a failed search still evaluates",
            { { 0, 0, "=B1+Z1" }, { 0, 1, "=2*C1" }, { 0, 2, "3" }, { 0, 25, "=Z1" }, { 1, 0, "=B1" },
                { 1, 1, "=C1+1" } },
            { { { 0, 0 }, "#CIRC!" }, { { 0, 1 }, "6" }, { { 0, 2 }, "3" }, { { 0, 25 }, "#CIRC!" }, { { 1, 0 }, "6" },
                { { 1, 1 }, "4" } } },
        { "diamond is no cycle", { { 0, 0, "=B1+C1" }, { 0, 1, "=D1" }, { 0, 2, "=D1" }, { 0, 3, "2" } },
            { { { 0, 0 }, "4" }, { { 0, 1 }, "2" }, { { 0, 2 }, "2" }, { { 0, 3 }, "2" } } },
    };
    for (const auto &c : cases) {
        const std::unique_ptr<Spreadsheet> sheetPtr = sheetOf(c.cells);
        const Spreadsheet &sheet = *sheetPtr;
        EXPECT_EQ(evaluateSheet(sheet), c.expected) << c.name;
        for (const auto &[cell, text] : c.expected)
            EXPECT_EQ(evaluateCell(sheet, cell.row, cell.column), text) << c.name;
    }
}

TEST(SheetEvaluation, DependencyOrder)
{
    const std::unique_ptr<Spreadsheet> sheetPtr
        = sheetOf({ { 0, 0, "=B1+C1" }, { 0, 1, "=C1*2" }, { 0, 2, "4" }, { 1, 0, "=A2" } });
    const Spreadsheet &sheet = *sheetPtr;
    std::vector<CellRef> order;
    EXPECT_TRUE(orderDependencies(sheet, { 0, 0 }, {}, {}, order));
    // Needed cells come first and the requested one last: C1, then B1 which uses it, then A1. C1
    // is referred to by both others but listed once.
    EXPECT_EQ(order, (std::vector<CellRef> { { 0, 2 }, { 0, 1 }, { 0, 0 } }));

    order.clear();
    const CellValues cached { { CellRef { 0, 1 }, 8.0 } };
    EXPECT_TRUE(orderDependencies(sheet, { 0, 0 }, cached, {}, order));
    EXPECT_EQ(order, (std::vector<CellRef> { { 0, 2 }, { 0, 0 } })); // B1 is not descended into

    order.clear();
    EXPECT_FALSE(orderDependencies(sheet, { 1, 0 }, {}, {}, order));

    EXPECT_EQ(cellDependencies(sheet, { 0, 0 }), (std::vector<CellRef> { { 0, 1 }, { 0, 2 } }));
    EXPECT_TRUE(cellDependencies(sheet, { 0, 2 }).empty());
    EXPECT_TRUE(cellDependencies(sheet, { 5, 5 }).empty());
}

namespace {

constexpr int longChain = 100000;

// A1 holds 1 and A(i) holds =A(i-1)+1, stored last cell first so that the
// first search has to walk the whole chain. When closed, A1 refers back to
// the last cell instead.
std::unique_ptr<Spreadsheet> chainSheet(bool closed)
{
    std::vector<CellEntry> cells;
    cells.reserve(longChain);
    // The row index counts from 0, so using it unchanged in the text names the cell above: index 4
    // is A5 and holds =A4+1. In the open chain a cell's value therefore equals its row number, 501
    // at index 500.
    for (int row = longChain - 1; row >= 1; --row)
        cells.push_back({ row, 0, QStringLiteral("=A%1+1").arg(row) });
    cells.push_back({ 0, 0, closed ? QStringLiteral("=A%1").arg(longChain) : QStringLiteral("1") });
    return sheetOf(cells);
}

} // namespace

TEST(SheetEvaluation, LongChainNeedsNoRecursion)
{
    const std::unique_ptr<Spreadsheet> sheetPtr = chainSheet(false);
    const Spreadsheet &sheet = *sheetPtr;
    const std::map<CellRef, QString> display = evaluateSheet(sheet);
    ASSERT_EQ(display.size(), size_t(longChain));
    EXPECT_EQ(display.at(CellRef { longChain - 1, 0 }), QString::number(longChain));
    EXPECT_EQ(display.at(CellRef { 500, 0 }), QStringLiteral("501"));
    EXPECT_EQ(evaluateCell(sheet, longChain - 1, 0), QString::number(longChain));

    std::vector<CellRef> order;
    EXPECT_TRUE(orderDependencies(sheet, { longChain - 1, 0 }, {}, {}, order));
    EXPECT_EQ(order.size(), size_t(longChain));
    EXPECT_EQ(order.front(), (CellRef { 0, 0 }));
}

TEST(SheetEvaluation, LongCycleIsFoundOnceNotPerCell)
{
    // Every cell of a 100,000-cell ring is circular; a search per cell that
    // walked the whole ring again would take hours.
    const std::unique_ptr<Spreadsheet> ringPtr = chainSheet(true);
    const Spreadsheet &ring = *ringPtr;
    const std::map<CellRef, QString> display = evaluateSheet(ring);
    ASSERT_EQ(display.size(), size_t(longChain));
    for (const auto &[cell, text] : display)
        ASSERT_EQ(text, QStringLiteral("#CIRC!")) << cell.row;
    EXPECT_EQ(evaluateCell(ring, 0, 0), QStringLiteral("#CIRC!"));

    // A long chain that ends in a self-reference: every cell leads into it.
    std::vector<CellEntry> cells;
    // Index row is cell row + 1, so row + 2 names the cell below: B1 holds =B2, and so on down to
    // B100000, which refers to itself. These cells are listed from the top, so a search from the
    // first one runs the full length.
    for (int row = 0; row < longChain - 1; ++row)
        cells.push_back({ row, 1, QStringLiteral("=B%1").arg(row + 2) });
    cells.push_back({ longChain - 1, 1, QStringLiteral("=B%1").arg(longChain) });
    cells.push_back({ 0, 2, QStringLiteral("=5") });
    const std::map<CellRef, QString> tail = evaluateSheet(*sheetOf(cells));
    EXPECT_EQ(tail.at(CellRef { 0, 1 }), QStringLiteral("#CIRC!"));
    EXPECT_EQ(tail.at(CellRef { longChain / 2, 1 }), QStringLiteral("#CIRC!"));
    EXPECT_EQ(tail.at(CellRef { 0, 2 }), QStringLiteral("5"));
}

TEST(SheetEvaluation, SharedRangesAndErrorsInRanges)
{
    std::vector<CellEntry> cells;
    // The cell at index row holds twice that index, so A1:A1000 adds up to 2 * (999 * 1000 / 2) =
    // 999,000 and averages 999. Fifty cells sum this same range and differ only in the number
    // added, up to 999,049.
    for (int row = 0; row < 1000; ++row)
        cells.push_back({ row, 0, QStringLiteral("=%1*2").arg(row) });
    for (int row = 0; row < 50; ++row)
        cells.push_back({ row, 1, QStringLiteral("=SUM(A1:A1000)+%1").arg(row) });
    cells.push_back({ 0, 2, QStringLiteral("=AVERAGE(A1:A1000)") });
    cells.push_back({ 0, 3, QStringLiteral("=SUM(A1:A1001)") });
    // A1001 lies just outside A1:A1000 and inside A1:A1001, so its error must reach D1 and leave
    // the other formulas alone. It is listed after the formula that needs it.
    cells.push_back({ 1000, 0, QStringLiteral("=1/0") });
    const std::map<CellRef, QString> display = evaluateSheet(*sheetOf(cells));
    EXPECT_EQ(display.at(CellRef { 0, 1 }), QStringLiteral("999000"));
    EXPECT_EQ(display.at(CellRef { 49, 1 }), QStringLiteral("999049"));
    EXPECT_EQ(display.at(CellRef { 0, 2 }), QStringLiteral("999"));
    EXPECT_EQ(display.at(CellRef { 0, 3 }), QStringLiteral("#DIV/0!"));
}

TEST(SheetEvaluation, RangesFollowRowOrder)
{
    // Two-dimensional ranges contribute their cells row by row, and the
    // first failing cell in that order decides the error.
    const auto sheetPtr
        = sheetOf({ { 1, 2, "3" }, { 0, 3, "2" }, { 1, 3, "4" }, { 0, 2, "1" }, { 0, 5, "=CONCAT(C1:D2)" },
            { 1, 0, "=1/0" }, { 0, 1, "=XFE1" }, { 1, 5, "=SUM(A1:B2)" }, { 2, 5, "=SUM(B1:A2)" } });
    // The cells are listed in mixed order, so 1234 can only come from going through C1, D1, C2, D2
    // by position. B1 fails with #REF! and A2 with #DIV/0!; B1 is in the upper row and decides,
    // also when the range is written as B1:A2.
    const std::map<CellRef, QString> display = evaluateSheet(*sheetPtr);
    EXPECT_EQ(display.at(CellRef { 0, 5 }), QStringLiteral("1234"));
    EXPECT_EQ(display.at(CellRef { 1, 5 }), QStringLiteral("#REF!")); // B1 comes before A2
    EXPECT_EQ(display.at(CellRef { 2, 5 }), QStringLiteral("#REF!"));
}

TEST(SheetEvaluation, HugeSparseRange)
{
    const auto sheetPtr = sheetOf({ { 0, 0, "1" }, { 999999, 3, "2" }, { 500000, 1, "x" },
        { 5, 7, "=SUM(A1:D1000000)" }, { 6, 7, "=COUNT(A1:D1000000)" }, { 7, 7, "=SUM(A1:D1000001)" } });
    // The range spans 4,000,000 cells, of which three are filled: 1, 2 and a text that is skipped,
    // so the sum is 3 and the count 2. The formulas stand in column H, outside the range, as they
    // would otherwise form a cycle. One more row exceeds the limit and gives #REF!.
    const std::map<CellRef, QString> display = evaluateSheet(*sheetPtr);
    EXPECT_EQ(display.at(CellRef { 5, 7 }), QStringLiteral("3"));
    EXPECT_EQ(display.at(CellRef { 6, 7 }), QStringLiteral("2"));
    EXPECT_EQ(display.at(CellRef { 7, 7 }), QStringLiteral("#REF!"));
}

namespace {

// The evaluation written out step by step from the public pieces, with no
// shortcuts: one fresh dependency search per formula cell in storage order,
// then the cells of the order evaluated through the shared caches.
std::map<CellRef, QString> referenceEvaluation(const Spreadsheet &sheet)
{
    // Shared by the whole run, so a cell worked out for one formula is reused by the next; the
    // searches get both maps and do not descend into cells found there.
    CellValues values;
    CellErrors errors;
    std::map<CellRef, QString> result;
    for (const CellEntry &entry : sheet.cells()) {
        const CellRef cell { entry.row, entry.column };
        if (!entry.text.startsWith(u'=')) {
            result[cell] = entry.text;
            continue;
        }
        std::vector<CellRef> order;
        // When the search meets a cycle, only this entry is marked and the partly filled order is
        // thrown away. Other formula cells on the cycle, or leading into it, get #CIRC! from their
        // own searches, and those that are free of it still get a value.
        if (!orderDependencies(sheet, cell, values, errors, order)) {
            result[cell] = QStringLiteral("#CIRC!");
            continue;
        }
        for (const CellRef &c : order) {
            if (values.contains(c) || errors.contains(c))
                continue;
            const QString text = sheet.cellText(c.row, c.column);
            if (!text.startsWith(u'=')) {
                values.emplace(c, plainCellValue(text));
                continue;
            }
            QString error;
            const std::optional<CellValue> value
                = evaluateFormula(text.mid(1), FormulaContext { sheet, values, errors }, error);
            if (value)
                values.emplace(c, *value);
            else
                errors.emplace(c, error);
        }
        result[cell] = valueText(values, errors, cell);
    }
    return result;
}

} // namespace

TEST(SheetEvaluation, AgreesWithStepByStepEvaluation)
{
    // Random small sheets full of ranges, errors and cycles.
    const char *templates[] = { "=%1+%2", "=SUM(%1:%2)", "=CONCAT(%1:%2)", "=IF(%1,%2,1/0)", "=%1/%2", "=MAX(%1:%2)*2",
        "=COUNT(%1:%2)", "=%1", "=AVERAGE(%1:%2)", "=LEN(%1)&%2", "=-%1<%2", "=MIN(%1,%2:%1)" };
    const char *plain[] = { "1", "2.5", "-3", "text", " 4 ", "0" };
    // A fixed seed makes the sheets the same in each run of a build, so a reported round can be
    // repeated.
    std::uint32_t seed = 12345;
    // Unsigned arithmetic wraps at 2^32, which this generator counts on. The low 8 bits are
    // dropped because they repeat after at most 256 steps. The result lies in 0 to bound - 1, so
    // bound must not be 0.
    const auto random = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    // References stay within A1 to D6, the same 4 by 6 area that cells are placed in, so many of
    // them can meet a filled cell or close a cycle.
    const auto randomRef = [&]() -> QString { return columnLetters(int(random(4))) + QString::number(random(6) + 1); };
    for (int round = 0; round < 400; ++round) {
        std::vector<CellEntry> cells;
        for (int i = 0; i < 18; ++i) {
            const int row = int(random(6));
            const int column = int(random(4));
            // A position drawn twice is skipped, so a sheet has at most 18 cells and a single
            // entry for each position, as the result maps are keyed by cell.
            if (std::any_of(
                    cells.begin(), cells.end(), [&](const CellEntry &c) { return c.row == row && c.column == column; }))
                continue;
            QString text;
            if (random(2) == 0)
                text = QString::fromLatin1(plain[random(std::size(plain))]);
            else
                text = QString::fromLatin1(templates[random(std::size(templates))]).arg(randomRef(), randomRef());
            cells.push_back({ row, column, text });
        }
        const auto sheetPtr = sheetOf(cells);
        ASSERT_EQ(evaluateSheet(*sheetPtr), referenceEvaluation(*sheetPtr)) << "round " << round;
        for (const CellEntry &cell : cells) {
            ASSERT_EQ(evaluateCell(*sheetPtr, cell.row, cell.column),
                referenceEvaluation(*sheetPtr).at(CellRef { cell.row, cell.column }))
                << "round " << round;
        }
    }
}
