/*
 * Feeds a cell's stored format to the delegate and reads back the text colour it puts into the
 * style option's palette. Each table row builds a one-cell model holding a CellFormat under
 * CellFormatRole, puts the theme's text colour into the option, and then calls initStyleOption.
 * Nothing is painted, so the palette's Text entry is the whole result under test.
 */
#include "desktop/spreadsheet/spreadsheetitemdelegate.h"

#include "app/spreadsheet/spreadsheetmodel.h"
#include "core/spreadsheet/spreadsheet.h"

#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

using iw::core::spreadsheet::CellFormat;

// The using-declaration makes the protected initStyleOption public, so the test can call it
// without a view.
class OpenDelegate : public iw::desktop::spreadsheet::SpreadsheetItemDelegate
{
public:
    using SpreadsheetItemDelegate::initStyleOption;
};

// A cell's fill picked under one theme is drawn under another: its text must
// stay readable, and a text colour the writer chose stays theirs.
TEST(SpreadsheetItemDelegate, TextOnAFilledCellStaysReadableInEveryTheme)
{
    struct Case
    {
        const char *name;
        QColor themeText;
        QString fill;
        // Null means the cell stores no text colour, which leaves the choice to the delegate.
        QString storedText;
        QColor expected;
    };
    const QColor darkThemeText(0xe6, 0xe6, 0xe6);
    const QColor lightThemeText(0x20, 0x20, 0x20);
    const Case cases[] = {
        { "light fill, dark theme", darkThemeText, QStringLiteral("#f3e9d2"), QString(), QColor(Qt::black) },
        { "dark fill, dark theme", darkThemeText, QStringLiteral("#203048"), QString(), darkThemeText },
        { "light fill, light theme", lightThemeText, QStringLiteral("#f3e9d2"), QString(), lightThemeText },
        { "dark fill, light theme", lightThemeText, QStringLiteral("#203048"), QString(), QColor(Qt::white) },
        { "no fill", darkThemeText, QString(), QString(), darkThemeText },
        { "the writer's text colour", darkThemeText, QStringLiteral("#f3e9d2"), QStringLiteral("#f0f0f0"),
            QColor(0xf0, 0xf0, 0xf0) },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QStandardItemModel model(1, 1);
        CellFormat format;
        format.backgroundColor = row.fill;
        format.textColor = row.storedText;
        model.setData(
            model.index(0, 0), QVariant::fromValue(format), iw::app::spreadsheet::SpreadsheetModel::CellFormatRole);
        OpenDelegate delegate;
        QStyleOptionViewItem option;
        // Must be set before initStyleOption, which takes the theme's colour from here and keeps
        // it where it suits the fill.
        option.palette.setColor(QPalette::Text, row.themeText);
        delegate.initStyleOption(&option, model.index(0, 0));
        EXPECT_EQ(option.palette.color(QPalette::Text), row.expected);
    }
}

} // namespace
