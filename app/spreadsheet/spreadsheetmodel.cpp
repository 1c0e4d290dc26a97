#include "app/spreadsheet/spreadsheetmodel.h"

#include "app/spreadsheet/spreadsheetoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/spreadsheet/formula.h"
#include "core/undo/undostack.h"

#include <algorithm>
#include <memory>

namespace iw::app::spreadsheet {

using core::spreadsheet::CellAlignment;
using core::spreadsheet::CellFormat;
using core::spreadsheet::CellNumberFormat;
using core::spreadsheet::CellRef;
using core::spreadsheet::Spreadsheet;

namespace {

// Unchanged for the general format and for text that is no number.
QString formatCellValue(const QString &text, const CellFormat &format)
{
    if (format.numberFormat == CellNumberFormat::general)
        return text;
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    if (!isNumber)
        return text;
    const int decimals = std::clamp(format.decimalPlaces, 0, 15);
    switch (format.numberFormat) {
    case CellNumberFormat::number:
        return QString::number(value, 'f', decimals);
    case CellNumberFormat::currency:
        return QStringLiteral("$") + QString::number(value, 'f', decimals);
    case CellNumberFormat::percent:
        return QString::number(value * 100, 'f', decimals) + QStringLiteral("%");
    case CellNumberFormat::scientific:
        return QString::number(value, 'e', decimals);
    case CellNumberFormat::general:
        break;
    }
    return text;
}

} // namespace

SpreadsheetModel::SpreadsheetModel(QObject *parent) : FollowingModel(parent)
{ }

SpreadsheetModel::~SpreadsheetModel() = default;

void SpreadsheetModel::setSpreadsheet(workspace::Workspace *workspace, core::foundation::ContentId spreadsheetId)
{
    follow(workspace ? &workspace->events() : nullptr);
    beginResetModel();
    m_workspace = workspace;
    m_spreadsheetId = spreadsheetId;
    noteSize();
    endResetModel();
}

void SpreadsheetModel::noteSize()
{
    m_rows = rowCount();
    m_columns = columnCount();
}

void SpreadsheetModel::followObjects(const events::ObjectChanges &changes)
{
    const auto names = [this](const std::vector<core::foundation::ContentId> &ids) {
        return std::binary_search(ids.begin(), ids.end(), m_spreadsheetId);
    };
    if (!names(changes.changed) && !names(changes.added) && !names(changes.removed))
        return;
    // The counts are read from the sheet, which has already changed: a new
    // size can only be told by a reset.
    if (rowCount() != m_rows || columnCount() != m_columns) {
        beginResetModel();
        noteSize();
        endResetModel();
        return;
    }
    if (m_rows > 0 && m_columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1), {});
}

Spreadsheet *SpreadsheetModel::sheet() const
{
    if (!m_workspace)
        return nullptr;
    return m_workspace->project().objectAs<Spreadsheet>(m_spreadsheetId);
}

const QString &SpreadsheetModel::displayText(const Spreadsheet &sheet, int row, int column) const
{
    if (sheet.revision() != m_cachedRevision) {
        m_displayCache = core::spreadsheet::evaluateSheet(sheet);
        m_cachedRevision = sheet.revision();
        ++m_evaluationCount;
    }
    static const QString none;
    const auto it = m_displayCache.find(CellRef { row, column });
    return it == m_displayCache.end() ? none : it->second;
}

int SpreadsheetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const Spreadsheet *current = sheet();
    return current ? std::max(current->rowCount(), 0) : 0;
}

int SpreadsheetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const Spreadsheet *current = sheet();
    return current ? std::max(current->columnCount(), 0) : 0;
}

QVariant SpreadsheetModel::data(const QModelIndex &index, int role) const
{
    const Spreadsheet *current = sheet();
    if (!current || !index.isValid())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    if (role == Qt::EditRole)
        return current->cellText(row, column);
    if (role != CellFormatRole && role != Qt::DisplayRole && role != Qt::TextAlignmentRole)
        return QVariant();
    const CellFormat format = current->cellFormat(row, column);
    if (role == CellFormatRole)
        return QVariant::fromValue(format);

    const QString &text = displayText(*current, row, column);
    if (role == Qt::DisplayRole)
        return formatCellValue(text, format);

    switch (format.alignment) {
    case CellAlignment::left:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case CellAlignment::center:
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    case CellAlignment::right:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case CellAlignment::default_:
        break;
    }
    bool isNumber = false;
    text.toDouble(&isNumber);
    return isNumber ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
}

bool SpreadsheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_workspace || !index.isValid())
        return false;
    Spreadsheet *current = sheet();
    if (!current)
        return false;
    const QString newText = value.toString();
    if (newText == current->cellText(index.row(), index.column()))
        return false;
    return bool(setCellText(
        m_workspace->undoStack(), m_workspace->project(), current->id(), index.row(), index.column(), newText));
}

QVariant SpreadsheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return core::spreadsheet::columnLetters(section);
    return section + 1;
}

Qt::ItemFlags SpreadsheetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

} // namespace iw::app::spreadsheet
