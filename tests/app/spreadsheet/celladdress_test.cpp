/*
 * Checks how typed text such as B7 becomes a zero-based row and column, in a sheet of 100 rows and
 * 800 columns. Each row of the parameter list runs as its own test and expects a cell or one of
 * two errors: the text does not have the shape of an address, or it has the shape but falls
 * outside the sheet.
 */
#include "app/spreadsheet/celladdress.h"

#include "core/spreadsheet/spreadsheet.h"

#include <gtest/gtest.h>

#include <optional>

// A typed cell address: its shape, and the grid it must fall in.

using iw::core::foundation::ContentId;
using iw::core::spreadsheet::CellRef;
using iw::core::spreadsheet::Spreadsheet;

namespace {

enum class Answer { cell, notAnAddress, outsideGrid };

// The cell is compared only when the answer is Answer::cell; the error rows leave it empty.
struct AddressCase
{
    const char *name;
    QString text;
    Answer answer;
    CellRef cell = {};
};

class CellAddress : public testing::TestWithParam<AddressCase>
{ };

TEST_P(CellAddress, ReadsTheAddressInTheSheet)
{
    const AddressCase &row = GetParam();
    Spreadsheet sheet(ContentId::create(), u"Ledger"_qs);
    // The size decides the rows near the edge and appears in the error text, so change them
    // together.
    sheet.setRowCount(100);
    sheet.setColumnCount(800);
    const auto found = iw::app::spreadsheet::cellAtAddress(row.text, sheet);
    switch (row.answer) {
    case Answer::cell:
        ASSERT_TRUE(found.ok()) << found.message().toStdString();
        EXPECT_EQ(*found, row.cell);
        break;
    case Answer::notAnAddress:
        ASSERT_FALSE(found.ok());
        EXPECT_EQ(found.message(), u"'%1' is not an A1-style cell address (e.g. \"B7\")."_qs.arg(row.text));
        break;
    case Answer::outsideGrid:
        ASSERT_FALSE(found.ok());
        EXPECT_EQ(found.message(), u"'%1' is outside the sheet's 100-row x 800-column grid."_qs.arg(row.text));
        break;
    }
}

// Letters count in base 26 with A as 1: ACD is 1*676 + 3*26 + 4 = 758, so column 757, and ADU is
// 801, one past the last column. The shape allows three letters and seven digits, which is why
// ZZZ9999999 is outside the grid while A12345678 is no address.
INSTANTIATE_TEST_SUITE_P(Addresses, CellAddress,
    testing::Values(AddressCase { "Plain", u"B7"_qs, Answer::cell, { 6, 1 } },
        AddressCase { "MarkedLowerCaseAndPadded", u" $b$7 "_qs, Answer::cell, { 6, 1 } },
        AddressCase { "ThreeLetters", u"ACD1"_qs, Answer::cell, { 0, 757 } },
        AddressCase { "LeadingZeros", u"A007"_qs, Answer::cell, { 6, 0 } },
        AddressCase { "RowZero", u"A0"_qs, Answer::notAnAddress, {} },
        AddressCase { "FourLetters", u"ABCD1"_qs, Answer::notAnAddress, {} },
        AddressCase { "EightDigits", u"A12345678"_qs, Answer::notAnAddress, {} },
        AddressCase { "TrailingText", u"B7x"_qs, Answer::notAnAddress, {} },
        AddressCase { "Range", u"B7:C8"_qs, Answer::notAnAddress, {} },
        AddressCase { "NoLetters", u"17"_qs, Answer::notAnAddress, {} },
        AddressCase { "NonAsciiDigits", u"B\u0667"_qs, Answer::notAnAddress, {} },
        AddressCase { "BelowTheRows", u"A101"_qs, Answer::outsideGrid, {} },
        AddressCase { "PastTheColumns", u"ADU1"_qs, Answer::outsideGrid, {} },
        AddressCase { "PastTheLargestGrid", u"ZZZ9999999"_qs, Answer::outsideGrid, {} }),
    [](const testing::TestParamInfo<AddressCase> &row) { return std::string(row.param.name); });

} // namespace
