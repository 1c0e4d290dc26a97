/*
 * Checks the conversion between delimited text and spreadsheet cells in both directions. Parsing
 * tests feed literal strings to parseDelimited and compare the grid edit it returns; writing tests
 * build a Spreadsheet with delimitedSheetOf and compare the string from toDelimited with the bytes
 * that writeDelimited sends to a device. Large inputs then probe the grid limits, the in-memory
 * length limit and the reporting of failed writes, for which CappedDevice plays the disk. The last
 * test passes files back and forth with Python's csv module and is skipped where no interpreter is
 * found.
 */
#include "app/spreadsheet/delimitedtext.h"

#include "core/spreadsheet/formula.h"
#include "persistence/ziptools.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace iw::app::spreadsheet;
using iw::core::foundation::ContentId;
using iw::core::spreadsheet::CellEntry;
using iw::core::spreadsheet::maxColumnCount;
using iw::core::spreadsheet::maxRowCount;
using iw::core::spreadsheet::Spreadsheet;
using iw::core::spreadsheet::SpreadsheetGridEdit;

namespace {

const QChar comma(u',');
const QChar tab(u'\t');

// The grid is 100 by 26 unless told otherwise. A caller whose cells lie further out has to pass
// larger counts, because cells beyond the grid are left out of the written text.
std::unique_ptr<Spreadsheet> delimitedSheetOf(const std::vector<CellEntry> &cells, int rows = 100, int columns = 26)
{
    auto sheet = std::make_unique<Spreadsheet>(ContentId::create(), QStringLiteral("Sheet"));
    sheet->setRowCount(rows);
    sheet->setColumnCount(columns);
    sheet->setCells(cells);
    return sheet;
}

// The grid as rows of fields, each row padded to columnCount.
std::vector<std::vector<QString>> rowsOf(const SpreadsheetGridEdit &edit)
{
    // Fields start as null strings, which Qt compares equal to empty ones, so a position without a
    // cell matches a literal "". Every cell must lie inside rowCount and columnCount, as the
    // indexing below is unchecked. The order of the cells does not affect the result as long as no
    // position occurs twice.
    std::vector<std::vector<QString>> rows(size_t(edit.rowCount), std::vector<QString>(size_t(edit.columnCount)));
    for (const CellEntry &cell : edit.cells)
        rows[size_t(cell.row)][size_t(cell.column)] = cell.text;
    return rows;
}

// Accepts a fixed number of bytes, then fails every write like a full disk.
class CappedDevice : public QIODevice
{
public:
    // Opens itself on construction, because writeDelimited refuses a device that is not open for
    // writing.
    explicit CappedDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }
    qint64 written() const { return m_written; }
    const QByteArray &tail() const { return m_tail; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // A block that would cross the limit is refused whole, so the count never passes the
        // capacity. With a capacity of 10 and 8 bytes written, a block of 3 fails and the count
        // stays at 8.
        if (m_written + size > m_capacity) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_written += size;
        m_tail.append(data, size);
        // Keeps the last 64 bytes only, so a test can look at the end of a very large output
        // without holding all of it in memory.
        m_tail = m_tail.right(64);
        return size;
    }

private:
    qint64 m_capacity;
    qint64 m_written = 0;
    QByteArray m_tail;
};

// The fixed path wins if it exists, otherwise the tool search decides. An empty result makes the
// calling test skip itself.
std::optional<QString> python()
{
    // The system interpreter, whose csv module is the reference here.
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return iw::test::findTool(QStringLiteral("python3"));
}

} // namespace

TEST(DelimitedText, ParsesFieldsRowsAndQuotes)
{
    struct Case
    {
        const char *name;
        QString text;
        QChar separator;
        int rowCount;
        int columnCount;
        // Lists only the fields that hold text; empty ones show up in the two counts alone. The
        // comparison is ordered: row by row, and left to right within a row.
        std::vector<CellEntry> cells;
    };
    // A quote opens a quoted field only as the field's first character: a"b",c keeps its quotes as
    // text, while "ab"c,d drops them and yields abc. Inside quotes the separator and line breaks
    // are plain characters and a doubled quote stands for one. At the end of the text, a\n has one
    // row, a\r\n\r\n has two, and a lone "" has none, just like empty text.
    const Case cases[] = {
        { "CR LF ends a row", "a,b\r\nc", comma, 2, 2, { { 0, 0, "a" }, { 0, 1, "b" }, { 1, 0, "c" } } },
        { "quoted separator, line break and doubled quote", "\"x,\r\ny\"\"z\",w", comma, 1, 2,
            { { 0, 0, "x,\r\ny\"z" }, { 0, 1, "w" } } },
        { "final line break adds no row", "a\n", comma, 1, 1, { { 0, 0, "a" } } },
        { "two final line breaks add an empty row", "a\r\n\r\n", comma, 2, 1, { { 0, 0, "a" } } },
        { "empty line inside is a row", "a\n\nb", comma, 3, 1, { { 0, 0, "a" }, { 2, 0, "b" } } },
        { "lone CR ends a row", "a\rb", comma, 2, 1, { { 0, 0, "a" }, { 1, 0, "b" } } },
        { "only separators", ",,", comma, 1, 3, {} },
        { "trailing separator", "a,", comma, 1, 2, { { 0, 0, "a" } } },
        { "empty text", "", comma, 0, 0, {} },
        { "ragged rows", "a\nb,c,d", comma, 2, 3, { { 0, 0, "a" }, { 1, 0, "b" }, { 1, 1, "c" }, { 1, 2, "d" } } },
        { "spaces are kept", " a , b ", comma, 1, 2, { { 0, 0, " a " }, { 0, 1, " b " } } },
        { "quote inside a plain field is a character", "a\"b\",c", comma, 1, 2, { { 0, 0, "a\"b\"" }, { 0, 1, "c" } } },
        { "text after a closed quote joins the field", "\"ab\"c,d", comma, 1, 2, { { 0, 0, "abc" }, { 0, 1, "d" } } },
        { "quoted empty field", "\"\",x", comma, 1, 2, { { 0, 1, "x" } } },
        { "only a quoted empty field", "\"\"", comma, 0, 0, {} },
        { "unterminated quote runs to the end", "\"ab,c\nd", comma, 1, 1, { { 0, 0, "ab,c\nd" } } },
        { "tab separator leaves commas alone", "a,b\tc\r\n\"d\te\"", tab, 2, 2,
            { { 0, 0, "a,b" }, { 0, 1, "c" }, { 1, 0, "d\te" } } },
        { "characters outside the BMP", QString::fromUtf8("\xc3\xa9,\xf0\x9f\x98\x80"), comma, 1, 2,
            { { 0, 0, QString::fromUtf8("\xc3\xa9") }, { 0, 1, QString::fromUtf8("\xf0\x9f\x98\x80") } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SpreadsheetGridEdit edit = parseDelimited(c.text, c.separator);
        EXPECT_EQ(edit.rowCount, c.rowCount);
        EXPECT_EQ(edit.columnCount, c.columnCount);
        EXPECT_EQ(edit.cells, c.cells);
        // None of these texts reaches a grid limit, and delimited text carries no formats or
        // sizes, so the remaining parts of the edit stay at their defaults.
        EXPECT_FALSE(edit.truncated);
        EXPECT_TRUE(edit.formats.empty());
        EXPECT_TRUE(edit.columnWidths.empty());
        EXPECT_TRUE(edit.rowHeights.empty());
    }
}

TEST(DelimitedText, CutsTextAtTheGridLimits)
{
    struct Case
    {
        const char *name;
        QString text;
        int rowCount;
        int columnCount;
        size_t cellCount;
        bool truncated;
    };
    // Exactly maxRowCount rows, since the final line break adds none.
    const QString fullColumn = QStringLiteral("x\n").repeated(maxRowCount);
    // The last field is added without a separator, because a trailing comma would already count as
    // one more, empty field.
    const QString fullRow = QStringLiteral("1,").repeated(maxColumnCount - 1) + QStringLiteral("1");
    // The extra empty line and the extra empty field lose no cell, yet both must set truncated:
    // the flag reports that the grid was cut, not that text was lost.
    const Case cases[] = {
        { "as many rows as the grid holds", fullColumn, maxRowCount, 1, size_t(maxRowCount), false },
        { "one row more", fullColumn + QStringLiteral("x\n"), maxRowCount, 1, size_t(maxRowCount), true },
        { "one empty line more", fullColumn + QStringLiteral("\n"), maxRowCount, 1, size_t(maxRowCount), true },
        { "as many fields as the grid holds", fullRow, 1, maxColumnCount, size_t(maxColumnCount), false },
        { "one field more", fullRow + QStringLiteral(",1"), 1, maxColumnCount, size_t(maxColumnCount), true },
        { "one empty field more", fullRow + QStringLiteral(","), 1, maxColumnCount, size_t(maxColumnCount), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SpreadsheetGridEdit edit = parseDelimited(c.text, comma);
        EXPECT_EQ(edit.rowCount, c.rowCount);
        EXPECT_EQ(edit.columnCount, c.columnCount);
        EXPECT_EQ(edit.cells.size(), c.cellCount);
        EXPECT_EQ(edit.truncated, c.truncated);
    }
}

TEST(DelimitedText, QuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(quoteDelimitedField(QStringLiteral("plain text"), comma), QStringLiteral("plain text"));
    EXPECT_EQ(quoteDelimitedField(QStringLiteral("a,b"), comma), QStringLiteral("\"a,b\""));
    // The same text needs quotes under one separator and none under the other, so the separator
    // has to be passed in.
    EXPECT_EQ(quoteDelimitedField(QStringLiteral("a,b"), tab), QStringLiteral("a,b"));
    EXPECT_EQ(quoteDelimitedField(QStringLiteral("a\tb"), tab), QStringLiteral("\"a\tb\""));
    // Each inner quote is doubled and the whole is wrapped: say "hi" becomes "say ""hi""".
    EXPECT_EQ(quoteDelimitedField(QStringLiteral("say \"hi\""), comma), QStringLiteral("\"say \"\"hi\"\"\""));
    // Either line break character alone forces quotes, because parseDelimited ends a row at a lone
    // CR as well as at a lone LF.
    EXPECT_EQ(quoteDelimitedField(QStringLiteral("a\rb"), comma), QStringLiteral("\"a\rb\""));
    EXPECT_EQ(quoteDelimitedField(QStringLiteral("a\nb"), comma), QStringLiteral("\"a\nb\""));
    EXPECT_EQ(quoteDelimitedField(QString(), comma), QString());
}

TEST(DelimitedText, WritesTheUsedRectangleOfValues)
{
    struct Case
    {
        const char *name;
        std::vector<CellEntry> cells;
        QChar separator;
        QString expected;
        int rows = 100;
        int columns = 26;
    };
    // The rectangle always starts at A1, so a lone value in C2 gives two rows of three fields.
    // Rows are joined by a single LF, with none after the last. In the two by two grid the outside
    // cells are dropped but still stretch the rectangle to the grid's edge, which is why the
    // result has two rows of two fields and not just "in".
    const Case cases[] = {
        { "only C2", { { 1, 2, "v" } }, comma, ",,\n,,v" },
        { "comma in a value, comma separator", { { 0, 0, "a,b" }, { 0, 1, "c" } }, comma, "\"a,b\",c" },
        { "comma in a value, tab separator", { { 0, 0, "a,b" }, { 0, 1, "c" } }, tab, "a,b\tc" },
        { "quotes and line breaks", { { 0, 0, "say \"hi\"" }, { 1, 0, "two\nlines" } }, comma,
            "\"say \"\"hi\"\"\"\n\"two\nlines\"" },
        { "formulas as their values", { { 0, 0, "2" }, { 0, 1, "=A1*3" }, { 1, 0, "=1/0" } }, comma, "2,6\n#DIV/0!," },
        { "gaps are empty fields", { { 0, 0, "a" }, { 2, 3, "b" }, { 1, 1, "c" } }, comma, "a,,,\n,c,,\n,,,b" },
        { "cells outside the grid are left out", { { 0, 0, "in" }, { 5, 0, "below" }, { 0, 5, "right" } }, comma,
            "in,\n,", 2, 2 },
        { "the used area inside a larger grid", { { 0, 0, "in" }, { 5, 0, "below" } }, comma, "in\n\n\n\n\nbelow", 1000,
            1000 },
        { "no cells", {}, comma, "" },
        { "no rows", { { 0, 0, "x" } }, comma, "", 0, 26 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto sheet = delimitedSheetOf(c.cells, c.rows, c.columns);
        const auto text = toDelimited(*sheet, c.separator);
        // Stops the test on failure, since the result is dereferenced on the next line.
        ASSERT_TRUE(text.ok()) << text.message().toStdString();
        EXPECT_EQ(*text, c.expected);

        // The device form must produce the UTF-8 bytes of the very same string.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const auto written = writeDelimited(*sheet, c.separator, buffer);
        ASSERT_TRUE(written.ok()) << written.message().toStdString();
        EXPECT_EQ(buffer.data(), c.expected.toUtf8());
    }
}

TEST(DelimitedText, StreamsLargeTextAsUtf8)
{
    // Characters outside the BMP in cells long and short, so that the
    // device's pieces end at many different places in the text.
    std::vector<CellEntry> cells;
    // One character here is two UTF-16 units and four UTF-8 bytes, so a piece that ended between
    // the two units and was converted on its own would give wrong bytes.
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    // Lengths cycle through one to five characters and columns through 0 to 2. The comma and quote
    // at the end of each text force quoting and a doubled quote.
    for (int row = 0; row < 30000; ++row)
        cells.push_back({ row, row % 3, emoji.repeated(1 + row % 5) + QStringLiteral(",\"") });
    // A single field of 280,000 UTF-8 bytes. It also widens the used area to five columns, with
    // column 3 left empty.
    cells.push_back({ 5, 4, emoji.repeated(70000) });
    const auto sheet = delimitedSheetOf(cells, 40000, 26);

    const auto text = toDelimited(*sheet, comma);
    ASSERT_TRUE(text.ok());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeDelimited(*sheet, comma, buffer).ok());
    EXPECT_EQ(buffer.data(), text->toUtf8());
    // The expected grid is 30000 by 5 although the sheet is larger, as only the used area is
    // written. The long cell was appended last and so is out of row order; rowsOf compares by
    // position instead.
    EXPECT_EQ(rowsOf(parseDelimited(*text, comma)), rowsOf(SpreadsheetGridEdit { 30000, 5, cells, {}, {}, {}, false }));
}

TEST(DelimitedText, RefusesTextTooLargeForMemoryAndStreamsItInstead)
{
    // The only cell in the grid's last position: the frame alone would be
    // about 17 GB of separators.
    const auto farOut
        = delimitedSheetOf({ { maxRowCount - 1, maxColumnCount - 1, "end" } }, maxRowCount, maxColumnCount);
    const auto refused = toDelimited(*farOut, comma);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.message().contains(QStringLiteral("256 MiB"))) << refused.message().toStdString();

    // The device form writes as it goes and reports the first failed write.
    CappedDevice full(1 << 20);
    const auto failed = writeDelimited(*farOut, comma, full);
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.message().contains(QStringLiteral("No space left on device"))) << failed.message().toStdString();
    EXPECT_LE(full.written(), 1 << 20);

    // Just past the in-memory limit: refused as a string, written whole to a
    // device.
    const int lastRow = int(maxDelimitedTextLength / maxColumnCount);
    const auto justOver = delimitedSheetOf({ { lastRow, maxColumnCount - 1, "end" } }, maxRowCount, maxColumnCount);
    EXPECT_FALSE(toDelimited(*justOver, comma).ok());
    // A capacity of 1 TiB. The shift has to be done in qint64 because it would overflow an int.
    CappedDevice roomy(qint64(1) << 40);
    ASSERT_TRUE(writeDelimited(*justOver, comma, roomy).ok());
    // Separators of all rows plus the line breaks between them, one fewer than there are rows. The
    // 3 added further down is the length of "end", the sheet's only text.
    const qint64 frame = (qint64(lastRow) + 1) * (maxColumnCount - 1) + lastRow;
    EXPECT_GT(frame, maxDelimitedTextLength);
    EXPECT_EQ(roomy.written(), frame + 3);
    EXPECT_TRUE(roomy.tail().endsWith(",,end"));
}

TEST(DelimitedText, RefusesADeviceNotOpenForWriting)
{
    const auto sheet = delimitedSheetOf({ { 0, 0, "a" } });
    QBuffer closed;
    EXPECT_FALSE(writeDelimited(*sheet, comma, closed).ok());
}

TEST(DelimitedText, ChoosesTheSeparatorByFileName)
{
    // The ending is matched without regard to case, and the other endings tried here get the
    // comma.
    EXPECT_EQ(delimitedSeparatorForFile(QStringLiteral("/tmp/cast.tsv")), tab);
    EXPECT_EQ(delimitedSeparatorForFile(QStringLiteral("/tmp/CAST.TSV")), tab);
    EXPECT_EQ(delimitedSeparatorForFile(QStringLiteral("/tmp/cast.csv")), comma);
    EXPECT_EQ(delimitedSeparatorForFile(QStringLiteral("/tmp/cast.txt")), comma);
}

// Python's csv module on both sides: what its writer makes we read back to the
// same fields, and what we write its reader reads as the sheet's values.
TEST(DelimitedText, AgreesWithPythonsCsvModule)
{
    const auto interpreter = python();
    if (!interpreter)
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // All rows have three fields because the sheet is written as a full rectangle, so ragged rows
    // would not come back equal. The field with a tab needs its quotes in the tab pass, the one
    // with a comma in the comma pass.
    const std::vector<std::vector<QString>> rows = {
        { "Name", "Notes", "Quote" },
        { "Aster, the elder", "line one\r\nline two", "she said \"no\"" },
        { "", "tab\there", "  padded  " },
        { "\"", ",", QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x98\x80") },
        { "lone\rreturn", "lone\nfeed", "" },
    };
    QJsonArray rowsJson;
    for (const auto &row : rows) {
        QJsonArray fields;
        for (const QString &field : row)
            fields.append(field);
        rowsJson.append(fields);
    }
    const QString rowsPath = dir.filePath(QStringLiteral("rows.json"));
    {
        // The inner scope closes the file, and so flushes it, before Python opens it.
        QFile file(rowsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write(QJsonDocument(rowsJson).toJson()), 0);
    }

    // With newline='' Python leaves line breaks untranslated, so those inside fields and the
    // writer's CR LF row ends reach the file as they are.
    const char *writer = R"(
import csv, json, sys
rows = json.load(open(sys.argv[1], encoding='utf-8'))
with open(sys.argv[2], 'w', encoding='utf-8', newline='') as f:
    csv.writer(f, delimiter=sys.argv[3]).writerows(rows)
)";
    // json.dumps escapes non-ASCII characters by default, so the encoding of standard output
    // cannot distort the fields.
    const char *reader = R"(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))
)";

    for (const QChar separator : { comma, tab }) {
        SCOPED_TRACE(separator == tab ? "tab" : "comma");
        const QString written = dir.filePath(QStringLiteral("python.csv"));
        const auto run = iw::test::runTool(
            *interpreter, { QStringLiteral("-c"), QString::fromUtf8(writer), rowsPath, written, QString(separator) });
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const SpreadsheetGridEdit read = parseDelimited(QString::fromUtf8(file.readAll()), separator);
        EXPECT_EQ(rowsOf(read), rows);

        // Back out through our writer, with formulas among the cells.
        auto sheet = delimitedSheetOf(read.cells);
        // Row 5 lies directly below the five rows read. Its formulas evaluate to 5 and a,"b, so a
        // computed value has to be quoted like typed text, and the untouched column between them
        // must come back as an empty field.
        sheet->setCellText(5, 0, QStringLiteral("=2+3"));
        sheet->setCellText(5, 2, QStringLiteral("=CONCAT(\"a,\",\"\"\"b\")"));
        const QString ours = dir.filePath(QStringLiteral("ours.csv"));
        QFile out(ours);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(writeDelimited(*sheet, separator, out).ok());
        // Flushes the buffered output, without which Python could read an incomplete file.
        out.close();
        const auto back = iw::test::runTool(
            *interpreter, { QStringLiteral("-c"), QString::fromUtf8(reader), ours, QString(separator) });
        ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
        std::vector<std::vector<QString>> expected = rows;
        expected.push_back({ "5", "", "a,\"b" });
        std::vector<std::vector<QString>> got;
        for (const QJsonValue &row : QJsonDocument::fromJson(back.out).array()) {
            got.emplace_back();
            for (const QJsonValue &field : row.toArray())
                got.back().push_back(field.toString());
        }
        EXPECT_EQ(got, expected);
    }
}
