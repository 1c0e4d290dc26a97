#include "desktop/spreadsheet/spreadsheetitemdelegate.h"

#include "app/spreadsheet/spreadsheetmodel.h"
#include "core/spreadsheet/spreadsheet.h"

namespace iw::desktop::spreadsheet {

using core::spreadsheet::CellFormat;

SpreadsheetItemDelegate::SpreadsheetItemDelegate(QObject *parent) : QStyledItemDelegate(parent)
{ }

void SpreadsheetItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant data = index.model() ? index.data(app::spreadsheet::SpreadsheetModel::CellFormatRole) : QVariant();
    if (!data.canConvert<CellFormat>())
        return;
    const CellFormat format = data.value<CellFormat>();
    if (format.bold || format.italic || format.underline || format.strikeOut || !format.fontFamily.isEmpty()
        || format.fontPointSize >= 1) {
        QFont font = option->font;
        font.setWeight(format.bold ? QFont::Bold : QFont::Normal);
        font.setStyle(format.italic ? QFont::StyleItalic : QFont::StyleNormal);
        font.setUnderline(format.underline);
        font.setStrikeOut(format.strikeOut);
        if (!format.fontFamily.isEmpty())
            font.setFamily(format.fontFamily);
        if (format.fontPointSize > 0)
            font.setPointSize(format.fontPointSize);
        option->font = font;
    }
    if (!format.textColor.isEmpty())
        option->palette.setBrush(QPalette::All, QPalette::Text, QBrush(QColor::fromString(format.textColor)));
    if (!format.backgroundColor.isEmpty())
        option->backgroundBrush = QBrush(QColor::fromString(format.backgroundColor));
}

} // namespace iw::desktop::spreadsheet
