/*
 * Turns the format stored with a cell into the style option used to paint it. The base class fills
 * the option from the model first, then font, text colour and fill are laid over it, so a cell
 * without a stored format keeps the look it had. The contrast helpers serve the fill step, which
 * may swap the text colour for black or white.
 */
#include "desktop/spreadsheet/spreadsheetitemdelegate.h"

#include "app/spreadsheet/spreadsheetmodel.h"
#include "core/spreadsheet/spreadsheet.h"

#include <algorithm>
#include <cmath>

namespace iw::desktop::spreadsheet {

using core::spreadsheet::CellFormat;

namespace {

// Relative luminance, as contrast ratios are reckoned.
double luminance(const QColor &colour)
{
    // Undoes the sRGB curve of a channel in 0 to 1, linear near black and a power above: 0.5
    // becomes about 0.214.
    const auto channel
        = [](double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter; black on
    // white gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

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
        // Once one font property is stored, all four styles are written, so an italic-only format
        // also turns an inherited bold back to normal.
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
    if (!format.backgroundColor.isEmpty()) {
        const QColor fill = QColor::fromString(format.backgroundColor);
        option->backgroundBrush = QBrush(fill);
        // A fill chosen under one theme can be as light, or as dark, as the
        // text of another: without a stored text colour, a fill the theme's
        // text cannot be read on takes black or white text instead.
        const QColor text = option->palette.color(QPalette::Text);
        if (format.textColor.isEmpty() && fill.isValid() && contrast(text, fill) < 3.0) {
            // White theme text on a pure yellow fill (luminance 0.928) gives 1.05 / 0.978, about
            // 1.07; black gives about 19.6 and is taken. A tie goes to black.
            const QColor readable = contrast(Qt::black, fill) >= contrast(Qt::white, fill) ? Qt::black : Qt::white;
            option->palette.setBrush(QPalette::All, QPalette::Text, QBrush(readable));
        }
    }
}

} // namespace iw::desktop::spreadsheet
