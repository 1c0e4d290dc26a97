#include "desktop/conlang/lexiconrowindex.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using iw::desktop::conlang::LexiconRowIndex;

// The search must find exactly what a case-insensitive QString::contains on
// each cell finds.
bool anyCellContains(const QTableWidget &table, int row, const QString &needle)
{
    for (int column = 0; column < table.columnCount(); ++column) {
        const QTableWidgetItem *item = table.item(row, column);
        if (item != nullptr && item->text().contains(needle, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void fillRow(QTableWidget &table, int row, const QStringList &cells)
{
    for (int column = 0; column < static_cast<int>(cells.size()); ++column)
        table.setItem(row, column, new QTableWidgetItem(cells[column]));
}

struct LexiconNeedleCase
{
    const char *name;
    const char16_t *needle;
    bool matches; // against the row { "Éclair", "still WATER", "", "ΟΔΟΣ 𐐀" }
};

TEST(LexiconRowIndex, MatchesWhatACaseInsensitiveCellSearchMatches)
{
    const LexiconNeedleCase cases[] = {
        { "InOneCell", u"still", true },
        { "CaseOfAsciiIgnored", u"water", true },
        { "AccentedCaseIgnored", u"éCL", true },
        { "GreekFinalSigmaFolds", u"οδος", true },
        { "OutsideTheBasicPlaneFolds", u"𐐨", true }, // U+10428 folds like U+10400
        { "NeverAcrossTwoCells", u"clairstill", false },
        { "NewlineAcrossTwoCells", u"air\nstill", false },
        { "Absent", u"river", false },
    };
    QTableWidget table(1, 4);
    fillRow(table, 0, { QStringLiteral("Éclair"), QStringLiteral("still WATER"), QString(), QStringLiteral("ΟΔΟΣ 𐐀") });
    LexiconRowIndex index(&table);
    for (const LexiconNeedleCase &row : cases) {
        SCOPED_TRACE(row.name);
        const QString needle = QString::fromUtf16(row.needle);
        EXPECT_EQ(anyCellContains(table, 0, needle), row.matches);
        EXPECT_EQ(index.rowContains(0, LexiconRowIndex::needle(needle)), row.matches);
        EXPECT_EQ(index.rowsContaining(LexiconRowIndex::needle(needle)), std::vector<bool> { row.matches });
    }
}

// The index is read once and must follow every later change of the table,
// also those made while the table's own signals are blocked.
TEST(LexiconRowIndex, FollowsEditsInsertsAndRemovals)
{
    QTableWidget table(3, 2);
    fillRow(table, 0, { QStringLiteral("mere"), QStringLiteral("lake") });
    fillRow(table, 1, { QStringLiteral("kartha"), QStringLiteral("stone") });
    fillRow(table, 2, { QStringLiteral("silvan"), QStringLiteral("wood") });
    auto *index = new LexiconRowIndex(&table);
    const auto shown = [&](const QString &needle) {
        QStringList words;
        for (int row = 0; row < table.rowCount(); ++row) {
            const bool found = index->rowContains(row, LexiconRowIndex::needle(needle));
            EXPECT_EQ(found, anyCellContains(table, row, needle)) << row;
            if (found)
                words.append(table.item(row, 0)->text());
        }
        return words;
    };
    EXPECT_EQ(shown(QStringLiteral("o")), (QStringList { QStringLiteral("kartha"), QStringLiteral("silvan") }));

    table.item(0, 1)->setText(QStringLiteral("pond"));
    EXPECT_EQ(shown(QStringLiteral("o")).size(), 3);
    {
        const QSignalBlocker quiet(&table);
        table.item(2, 1)->setText(QStringLiteral("glade"));
        table.insertRow(1);
        fillRow(table, 1, { QStringLiteral("toron"), QString() });
    }
    EXPECT_EQ(shown(QStringLiteral("o")),
        (QStringList { QStringLiteral("mere"), QStringLiteral("toron"), QStringLiteral("kartha") }));
    table.removeRow(0);
    EXPECT_EQ(shown(QStringLiteral("o")), (QStringList { QStringLiteral("toron"), QStringLiteral("kartha") }));
    table.setItem(2, 1, nullptr);
    table.setItem(2, 1, new QTableWidgetItem(QStringLiteral("oak")));
    EXPECT_EQ(shown(QStringLiteral("OA")), (QStringList { QStringLiteral("silvan") }));
    table.setRowCount(0);
    EXPECT_TRUE(shown(QStringLiteral("o")).isEmpty());
}

// Edits that make a row's text longer or shorter move where every later
// row's text lies: after each edit every row must still answer exactly what
// a fresh cell-by-cell search answers.
TEST(LexiconRowIndex, EditsOfAnyLengthKeepEveryRowInPlace)
{
    struct Edit
    {
        const char *name;
        int row;
        int column;
        const char *text;
    };
    const Edit edits[] = {
        { "FirstRowLonger", 0, 1, "a long and winding lake shore" },
        { "MiddleRowShorter", 1, 0, "k" },
        { "MiddleRowEmptied", 1, 1, "" },
        { "LastRowLonger", 2, 1, "an old wood of WILLOWS" },
        { "FirstRowShorter", 0, 1, "" },
    };
    // The last four run from the end of one row's text into the next one's.
    const QStringList needles = { QStringLiteral("o"), QStringLiteral("lake"), QStringLiteral("k"),
        QStringLiteral("willow"), QStringLiteral("silvan"), QStringLiteral("mere"), QStringLiteral("stone"),
        QStringLiteral("ekar"), QStringLiteral("rek"), QStringLiteral("ek"), QStringLiteral("es") };
    QTableWidget table(3, 2);
    fillRow(table, 0, { QStringLiteral("mere"), QStringLiteral("lake") });
    fillRow(table, 1, { QStringLiteral("kartha"), QStringLiteral("stone") });
    fillRow(table, 2, { QStringLiteral("silvan"), QStringLiteral("wood") });
    LexiconRowIndex index(&table);
    EXPECT_FALSE(index.rowContains(0, LexiconRowIndex::needle(QStringLiteral("x")))); // read before the edits
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.name);
        table.item(edit.row, edit.column)->setText(QString::fromUtf8(edit.text));
        for (const QString &needle : needles) {
            const std::vector<bool> inOnePass = index.rowsContaining(LexiconRowIndex::needle(needle));
            ASSERT_EQ(inOnePass.size(), static_cast<std::size_t>(table.rowCount()));
            for (int row = 0; row < table.rowCount(); ++row) {
                const bool expected = anyCellContains(table, row, needle);
                EXPECT_EQ(index.rowContains(row, LexiconRowIndex::needle(needle)), expected)
                    << needle.toStdString() << " in row " << row;
                EXPECT_EQ(inOnePass[static_cast<std::size_t>(row)], expected)
                    << needle.toStdString() << " in one pass, row " << row;
            }
        }
    }
}

} // namespace
