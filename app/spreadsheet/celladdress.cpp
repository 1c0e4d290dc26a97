#include "app/spreadsheet/celladdress.h"

#include "core/spreadsheet/cellreference.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>

#include <optional>

namespace iw::app::spreadsheet {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::spreadsheet::CellRef;

Result<CellRef> cellAtAddress(const QString &text, const core::spreadsheet::Spreadsheet &sheet)
{
    // The shape first: formulas' reference reader would stop early at what
    // follows a reference, and a cell past the largest grid is still an
    // address, only of no cell this sheet can have.
    static const QRegularExpression shape(QStringLiteral("^\\$?[A-Z]{1,3}\\$?([0-9]{1,7})$"));
    const QString address = text.trimmed().toUpper();
    const QRegularExpressionMatch match = shape.match(address);
    if (!match.hasMatch() || match.capturedView(1).toInt() < 1) {
        return Error(QCoreApplication::translate("CellAddress", "'%1' is not an A1-style cell address (e.g. \"B7\").")
                         .arg(text));
    }
    qsizetype position = 0;
    const std::optional<CellRef> cell = core::spreadsheet::parseCellRef(address, position);
    if (!cell || cell->row >= sheet.rowCount() || cell->column >= sheet.columnCount()) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("CellAddress", "'%1' is outside the sheet's %2-row x %3-column grid.")
                .arg(text, QString::number(sheet.rowCount()), QString::number(sheet.columnCount())));
    }
    return *cell;
}

} // namespace iw::app::spreadsheet
