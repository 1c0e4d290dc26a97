/*
 * Checks the text side of cell references: parsing one, expanding a range, listing what a formula
 * refers to and rewriting references when rows or columns move. Rows and columns count from 0 in
 * CellRef, row first, while the text counts rows from 1. Most tests are tables of input and
 * expected result, and two small helpers convert the plain strings to QString.
 */
#include "core/spreadsheet/cellreference.h"

#include <gtest/gtest.h>

using namespace iw::core::spreadsheet;

namespace {

// Starts at the beginning of the text and passes on where parsing stopped, which parseCellRef
// reports through its position argument even when it finds no valid reference.
std::optional<CellRef> parse(const char *text, qsizetype *end = nullptr)
{
    const QString s = QString::fromUtf8(text);
    qsizetype position = 0;
    std::optional<CellRef> ref = parseCellRef(s, position);
    if (end)
        *end = position;
    return ref;
}

QString shift(const char *formula, ReferenceAxis axis, int index, ShiftDirection direction)
{
    return shiftFormulaReferences(QString::fromUtf8(formula), axis, index, direction);
}

} // namespace

TEST(CellReference, Parse)
{
    // The stop position counts UTF-16 units and moves past the letters and digits also when the
    // result is empty. XFD is 24 * 676 + 6 * 26 + 4 = 16384, so column index 16383 is the last one
    // and XFE fails. Leading zeros are accepted, row 0 is not, and overlong letters or digits fail
    // instead of wrapping around.
    const struct
    {
        const char *text;
        std::optional<CellRef> expected;
        qsizetype end;
    } cases[] = {
        { "A1", CellRef { 0, 0 }, 2 },
        { "a1", CellRef { 0, 0 }, 2 },
        { "$a$1", CellRef { 0, 0 }, 4 },
        { "B3+1", CellRef { 2, 1 }, 2 },
        { "AA10", CellRef { 9, 26 }, 4 },
        { "XFD1048576", CellRef { 1048575, 16383 }, 10 },
        { "A001", CellRef { 0, 0 }, 4 },
        { "XFE1", std::nullopt, 4 },
        { "A1048577", std::nullopt, 8 },
        { "A0", std::nullopt, 2 },
        { "SUM(", std::nullopt, 3 },
        { "$", std::nullopt, 1 },
        { "12", std::nullopt, 2 },
        { "é1", std::nullopt, 2 },
        { "AAAAAAAAAAAA1", std::nullopt, 13 },
        { "A99999999999", std::nullopt, 12 },
    };
    for (const auto &c : cases) {
        qsizetype end = -1;
        EXPECT_EQ(parse(c.text, &end), c.expected) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
}

TEST(CellReference, ExpandRange)
{
    const std::vector<CellRef> square { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 1 }, { 1, 2 }, { 2, 0 }, { 2, 1 },
        { 2, 2 } };
    EXPECT_EQ(expandRange({ 0, 0 }, { 2, 2 }), square);
    EXPECT_EQ(expandRange({ 2, 2 }, { 0, 0 }), square);
    EXPECT_EQ(expandRange({ 0, 2 }, { 2, 0 }), square);
    EXPECT_EQ(expandRange({ 4, 4 }, { 4, 4 }), (std::vector<CellRef> { { 4, 4 } }));

    // The limit is 4,000,000 cells: 1,000,000 rows * 4 columns just fit, one more row makes
    // 4,000,004 and gives an empty list. The full sheet below has 2^34 cells, so the count must
    // not be done in 32 bits, where it would come out as 0.
    EXPECT_EQ(expandRange({ 0, 0 }, { 999999, 3 }).size(), 4000000u); // A1:D1000000
    EXPECT_TRUE(expandRange({ 0, 0 }, { 1000000, 3 }).empty()); // A1:D1000001
    EXPECT_TRUE(expandRange({ 0, 0 }, { 1048575, 16383 }).empty());
}

TEST(CellReference, FormulaReferences)
{
    const struct
    {
        const char *name;
        const char *formula;
        std::vector<CellRef> expected;
    } cases[] = {
        { "range and single", "SUM(A1:B2)+D4", { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 3, 3 } } },
        { "literal holds no reference", "CONCAT(\"C3\",A1)", { { 0, 0 } } },
        { "doubled quote stays inside", "\"say \"\"B2\"\"\"&C1", { { 0, 2 } } },
        { "unterminated literal", "A1&\"B2", { { 0, 0 } } },
        { "duplicates kept", "A1+A1", { { 0, 0 }, { 0, 0 } } },
        { "bad second corner keeps first", "A1:XFE1+B1", { { 0, 0 }, { 0, 1 } } },
        { "range over the limit adds nothing", "SUM(A1:D1000001)+B1", { { 0, 1 } } },
        { "invalid reference skipped", "A0+TRUE+B2", { { 1, 1 } } },
        { "dollars", "$B$2*$c3", { { 1, 1 }, { 2, 2 } } },
        { "reversed range", "B2:A1", { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(formulaReferences(QString::fromUtf8(c.formula)), c.expected) << c.name;
}

// Ranges that are each within the limit may not add up past it: a short
// formula must not expand to hundreds of millions of cells.
TEST(CellReference, FormulaReferencesBoundTheWholeExpansion)
{
    QString forty = QStringLiteral("SUM(");
    for (int i = 0; i < 40; ++i)
        forty += (i ? QStringLiteral(",") : QString()) + QStringLiteral("A1:D1000000");
    forty += u')';
    // A range that no longer fits into what is left of the limit is dropped whole, and later ones
    // are still tried. In the last row 3,000,000 cells are listed, the next 4,000,000 do not fit,
    // and the final 4 do, giving 3,000,004.
    const struct
    {
        const char *name;
        QString formula;
        size_t count;
        std::vector<CellRef> tail; // the last references listed
    } cases[] = {
        { "forty ranges of four million cells", forty, 4000000u, { { 999999, 3 } } },
        { "a small range after a large one, singles kept", QStringLiteral("A1:C1000000+A1:B2+E5+F6"),
            3000000u + 4u + 2u, { { 1, 1 }, { 4, 4 }, { 5, 5 } } },
        { "a range that fits after one that does not", QStringLiteral("A1:C1000000+A1:D1000000+A1:B2"), 3000004u,
            { { 1, 0 }, { 1, 1 } } },
    };
    for (const auto &c : cases) {
        const std::vector<CellRef> cells = formulaReferences(c.formula);
        EXPECT_EQ(cells.size(), c.count) << c.name;
        // Must stop here on a short result, as the next line steps back that far from the end.
        ASSERT_GE(cells.size(), c.tail.size()) << c.name;
        EXPECT_EQ(std::vector<CellRef>(cells.end() - std::ptrdiff_t(c.tail.size()), cells.end()), c.tail) << c.name;
    }
}

TEST(CellReference, ShiftFormulaReferences)
{
    using enum ReferenceAxis;
    using enum ShiftDirection;
    // The index counts from 0. Inserting moves references at or behind it by one; removing turns a
    // reference to exactly that row or column into #REF! and pulls later ones back, so A1:A3
    // without row index 1 becomes A1:A2. Matching is purely textual outside string literals, so
    // SUM1 changes too.
    const struct
    {
        const char *name;
        const char *formula;
        ReferenceAxis axis;
        int index;
        ShiftDirection direction;
        const char *expected;
    } cases[] = {
        { "insert column at A keeps dollars", "$a$1", columns, 0, insert, "$B$1" },
        { "remove column A", "A1+B1", columns, 0, remove, "#REF!+A1" },
        { "remove first row of a range", "SUM(A1:A3)", rows, 0, remove, "SUM(#REF!:A2)" },
        { "remove middle row of a range", "SUM(A1:A3)", rows, 1, remove, "SUM(A1:A2)" },
        { "insert inside a range", "SUM(A1:A3)", rows, 1, insert, "SUM(A1:A4)" },
        { "insert above leaves row alone, normalises", "a01+B1", rows, 5, insert, "A1+B1" },
        { "insert moves only the given axis", "C5", rows, 4, insert, "C6" },
        { "column axis ignores rows", "C5", columns, 4, insert, "C5" },
        { "literal copied unchanged", "CONCAT(\"B2\",B2)", rows, 0, insert, "CONCAT(\"B2\",B3)" },
        { "doubled quotes stay in the literal", "\"x\"\"B2\"\"\"&B2", rows, 0, insert, "\"x\"\"B2\"\"\"&B3" },
        { "matches inside words", "SUM1(A1)", rows, 0, insert, "SUM2(A2)" },
        { "letters after digits", "1A1", rows, 0, insert, "1A2" },
        { "column past XFD still written", "XFD1", columns, 16383, insert, "XFE1" },
        { "oversized row left as written", "A99999999999+A1", rows, 0, insert, "A99999999999+A2" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(shift(c.formula, c.axis, c.index, c.direction), QString::fromUtf8(c.expected)) << c.name;
}

TEST(CellReference, RemapFormulaRows)
{
    const std::map<int, int> swapFirstTwo { { 0, 1 }, { 1, 0 } };
    // The map leads from old to new row index, so a2 becomes a1. Corners of a range are left
    // alone. Unlike shiftFormulaReferences, which writes upper case, this keeps the letters as
    // typed.
    const struct
    {
        const char *name;
        const char *formula;
        const char *expected;
    } cases[] = {
        { "single follows its row, range stays", "a2+A1:A2", "a1+A1:A2" },
        { "dollars and case kept", "$b$1*2", "$b$2*2" },
        { "unmapped rows kept, zeros dropped", "C005", "C5" },
        { "literal untouched", "\"A1\"&A1", "\"A1\"&A2" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(remapFormulaRows(QString::fromUtf8(c.formula), swapFirstTwo), QString::fromUtf8(c.expected))
            << c.name;
}
