#pragma once

#include <QtWidgets/QStyledItemDelegate>

namespace iw::desktop::spreadsheet {

// Paints a cell in its stored format: font style, family and size, text
// colour and fill. The display text and alignment come from the model.
class SpreadsheetItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SpreadsheetItemDelegate(QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace iw::desktop::spreadsheet
