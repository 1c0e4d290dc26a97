/*
 * Runs delimited text through the panel's import and export commands and compares the resulting
 * cells or bytes. An import returns while a worker still reads, so the tests keep the event loop
 * running until isImporting() turns false and only then look at the sheet. An export is read back
 * as soon as its call returns. The file dialog is answered by an arrangement made before each
 * command, and each import adds one undo step to the shared project.
 */
#include "desktop/spreadsheet/spreadsheetpanel.h"

#include "core/undo/undostack.h"
#include "support/appfixture.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QProgressDialog>

#include <gtest/gtest.h>

namespace iw::desktop::spreadsheet {
namespace {

using core::spreadsheet::CellEntry;
using core::spreadsheet::Spreadsheet;

class SpreadsheetFilesTest : public ::testing::Test
{
protected:
    SpreadsheetFilesTest()
    {
        panel.setWorkspace(manuscript.workspace.get());
        panel.show();
    }
    ~SpreadsheetFilesTest() override { test::stopModalAnswers(); }

    // Imports the file through the real menu command and file dialog, and
    // waits for the worker; the window's event loop runs all the while.
    const Spreadsheet *importFile(const QString &name, const QByteArray &bytes, QChar separator)
    {
        const QString path = dir.filePath(name);
        test::writeFile(path, bytes);
        // Both the file and the answer must be in place before the import starts, since the
        // command opens the dialog itself.
        test::chooseInFileDialog(path);
        panel.importDelimited(separator);
        QElapsedTimer clock;
        clock.start();
        while (panel.isImporting() && clock.elapsed() < 60000)
            QTest::qWait(5);
        // After a timeout this is whatever sheet is current, which can be null or the sheet of an
        // earlier import.
        return panel.currentSpreadsheet();
    }

    // Declared first and so destroyed last: the files outlive the panel that reads them.
    QTemporaryDir dir;
    test::ManuscriptProject manuscript;
    SpreadsheetPanel panel;
};

TEST_F(SpreadsheetFilesTest, ImportReadsTheDelimitedFormatAsTheServiceDefines)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QChar separator;
        // The expected size of the grid, not of the data: small files still give 100 rows and 26
        // columns.
        int rows;
        int columns;
        // Only cells with text are listed, row by row and counted from 0. An empty field or a
        // blank line has no entry but still takes up its place.
        std::vector<CellEntry> cells;
    };
    const QString replacement(QChar::ReplacementCharacter);
    // A quote opens a quoted field only at the field's start: a"b keeps its quote, while "c"d
    // loses both and reads cd. In the tab file the two tabs in a row put z in column 2, and 29
    // commas make 30 fields, the last at index 29.
    const std::vector<Case> cases = {
        { "quoted comma and doubled quote", "name,said\n\"Ada, Countess\",\"She said \"\"hi\"\"\"\n", u',', 100, 26,
            { { 0, 0, QStringLiteral("name") }, { 0, 1, QStringLiteral("said") },
                { 1, 0, QStringLiteral("Ada, Countess") }, { 1, 1, QStringLiteral("She said \"hi\"") } } },
        { "quoted field over two lines", "a,\"line one\nline two\"\r\nb,c", u',', 100, 26,
            { { 0, 0, QStringLiteral("a") }, { 0, 1, QStringLiteral("line one\nline two") },
                { 1, 0, QStringLiteral("b") }, { 1, 1, QStringLiteral("c") } } },
        { "blank line inside, line end at the end", "a\n\nb\n", u',', 100, 26,
            { { 0, 0, QStringLiteral("a") }, { 2, 0, QStringLiteral("b") } } },
        { "tab file read as comma file", "a\tb,c\n", u',', 100, 26,
            { { 0, 0, QStringLiteral("a\tb") }, { 0, 1, QStringLiteral("c") } } },
        { "tab file", "a\tb,c\n=1+1\t\tz", u'\t', 100, 26,
            { { 0, 0, QStringLiteral("a") }, { 0, 1, QStringLiteral("b,c") }, { 1, 0, QStringLiteral("=1+1") },
                { 1, 2, QStringLiteral("z") } } },
        { "invalid UTF-8 becomes replacement characters", QByteArray("ok,caf\xC3\xA9,\xFF\xFE x\n"), u',', 100, 26,
            { { 0, 0, QStringLiteral("ok") }, { 0, 1, QStringLiteral("café") },
                { 0, 2, replacement + replacement + QStringLiteral(" x") } } },
        { "thirty columns", QByteArray(29, ',') + "last", u',', 100, 30, { { 0, 29, QStringLiteral("last") } } },
        { "quote inside a field is a character", "a\"b,\"c\"d\n", u',', 100, 26,
            { { 0, 0, QStringLiteral("a\"b") }, { 0, 1, QStringLiteral("cd") } } },
    };
    // All cases import into the same project, so the undo count grows by one with each.
    int steps = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The title drops only the last suffix, giving "people.data". The tab file carries the
        // same .csv name, so the separator comes from the command and not from the file.
        const Spreadsheet *sheet = importFile(QStringLiteral("people.data.csv"), c.bytes, c.separator);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), QStringLiteral("people.data"));
        EXPECT_EQ(sheet->rowCount(), c.rows);
        EXPECT_EQ(sheet->columnCount(), c.columns);
        EXPECT_EQ(sheet->cells(), c.cells);
        EXPECT_EQ(manuscript.stack().undoCount(), ++steps);
        EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("New Spreadsheet “people.data”"));
    }
}

// A file of more rows than a sheet holds is read on a worker behind a
// progress dialog, imported up to the grid's limit and then reported.
TEST_F(SpreadsheetFilesTest, HugeFileImportsOnAWorkerUpToTheLimit)
{
    // One row more than fits: 1048576 + 1 = 1048577.
    const int rows = core::spreadsheet::maxRowCount + 1;
    QByteArray bytes;
    // Only a starting size: a row such as "7,x" takes 4 bytes with its line end, but "42,x" takes
    // 5, so the array still grows.
    bytes.reserve(qsizetype(rows) * 4);
    for (int row = 0; row < rows; ++row)
        bytes += QByteArray::number(row % 100) + ",x\n";
    const QString path = dir.filePath(QStringLiteral("huge.csv"));
    test::writeFile(path, bytes);
    test::Told told;
    // The report follows the whole read, which can outlast the usual wait
    // on a busy machine: the answer waits as long as the loop below.
    test::answerMessageBox(QMessageBox::Ok, &told, {}, {}, 120000);
    test::chooseInFileDialog(path);
    // importFile isn't used here because it waits for the end, and the next checks need the import
    // still running.
    panel.importDelimited(u',');
    // The command returned while the worker still reads: the window is not held up.
    EXPECT_TRUE(panel.isImporting());
    EXPECT_NE(panel.findChild<QProgressDialog *>(), nullptr);
    QElapsedTimer clock;
    clock.start();
    // Both conditions are needed, since the end of the import and the closing of the report are
    // seen separately.
    while ((panel.isImporting() || !told.shown) && clock.elapsed() < 120000)
        QTest::qWait(10);
    const Spreadsheet *sheet = panel.currentSpreadsheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rowCount(), core::spreadsheet::maxRowCount);
    // The last row that fits has index 1048575 and is filled, so only the one row too many was
    // dropped.
    EXPECT_EQ(sheet->cellText(core::spreadsheet::maxRowCount - 1, 1), QStringLiteral("x"));
    EXPECT_EQ(told.title, QStringLiteral("Import Data"));
    EXPECT_EQ(told.text,
        QStringLiteral("The file is larger than a spreadsheet can hold, so it was imported up to 1048576 rows and "
                       "16384 columns. The rest was not imported."));
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
}

TEST_F(SpreadsheetFilesTest, ExportWritesTheValuesQuotedForTheSeparator)
{
    struct Case
    {
        const char *name;
        std::vector<CellEntry> cells;
        QChar separator;
        QByteArray expected;
    };
    // The export runs from A1 to the last filled row and column, so a lone C3 gives two rows of
    // bare commas before ",,x", with no line end after the last row. Formulas are written as their
    // values: 2 * 21 gives 42 and 1/0 gives its error text. A comma calls for quotes only where it
    // is the separator.
    const std::vector<Case> cases = {
        { "only C3", { { 2, 2, QStringLiteral("x") } }, u',', ",,\n,,\n,,x" },
        { "formula value and comma in CSV",
            { { 0, 0, QStringLiteral("2") }, { 0, 1, QStringLiteral("=A1*21") }, { 1, 0, QStringLiteral("a,b") },
                { 1, 1, QStringLiteral("say \"hi\"") } },
            u',', "2,42\n\"a,b\",\"say \"\"hi\"\"\"" },
        { "comma unquoted in TSV", { { 0, 0, QStringLiteral("a,b") }, { 0, 1, QStringLiteral("=1/0") } }, u'\t',
            "a,b\t#DIV/0!" },
        { "no cells", {}, u',', "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = std::make_unique<Spreadsheet>(core::foundation::ContentId::create(), QStringLiteral("Out"));
        sheet->setCells(c.cells);
        // The id is read while the pointer still owns the sheet; the next line gives it away.
        const core::foundation::ContentId id = sheet->id();
        manuscript.project().addObject(std::move(sheet));
        panel.refresh();
        panel.selectSpreadsheet(id);
        // The case's name is part of the path, so each case writes a file of its own and can't
        // read back an earlier one.
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".txt"));
        test::chooseInFileDialog(path);
        panel.exportDelimited(c.separator);
        EXPECT_EQ(test::readFile(path), c.expected);
    }
}

} // namespace
} // namespace iw::desktop::spreadsheet
