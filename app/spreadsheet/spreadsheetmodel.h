#pragma once

#include "app/events/followingmodel.h"
#include "core/foundation/id.h"
#include "core/spreadsheet/spreadsheet.h"

#include <QtCore/QAbstractTableModel>

#include <cstdint>
#include <map>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::spreadsheet {

// One spreadsheet of the open workspace as a flat table for Qt's item views:
// a row and a column per row and column of the sheet. The display role gives
// the evaluated value, formatted by the cell's number format; the edit role
// the raw text (a formula with its "="); the alignment role the cell's
// alignment (numbers to the right under the default); CellFormatRole the
// cell's CellFormat.
//
// The sheet is looked up in the workspace's project on every call, so a
// removed sheet simply shows nothing. Edits become SetSpreadsheetCellCommands
// on the workspace's undo stack; the model never changes the sheet itself.
// It follows the workspace's project events: a change of the sheet is a data
// change of the whole sheet (formulas anywhere may depend on a cell), and a
// reset when the sheet's size changed, the sheet came or went, or the project
// was replaced. The whole sheet is evaluated at most once per revision, on
// the first display or alignment request after a change. GUI thread only; the
// workspace is not owned and must outlive the model or be replaced first.
class SpreadsheetModel : public events::FollowingModel<QAbstractTableModel>
{
    Q_OBJECT

public:
    enum Role { CellFormatRole = Qt::UserRole + 1 };

    explicit SpreadsheetModel(QObject *parent = nullptr);
    ~SpreadsheetModel() override;

    // Shows the sheet (a model reset). A null workspace or an id that names no
    // spreadsheet shows nothing.
    void setSpreadsheet(workspace::Workspace *workspace, core::foundation::ContentId spreadsheetId);
    core::foundation::ContentId spreadsheetId() const { return m_spreadsheetId; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Pushes one "Edit cell" command, whose step the project events report.
    // Refuses, pushing nothing,
    // any role but the edit role, an invalid index, a missing sheet and a
    // text equal to the cell's current raw text.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Display role only: column letters across, row numbers (from 1) down.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The revision the cached values belong to (0 before the first
    // evaluation) and how often the sheet was evaluated: for diagnostics.
    std::uint64_t cachedRevision() const { return m_cachedRevision; }
    int evaluationCount() const { return m_evaluationCount; }

private:
    core::spreadsheet::Spreadsheet *sheet() const;
    void followObjects(const events::ObjectChanges &changes) override;
    void takeProject() override { noteSize(); }
    // The size last told to the views.
    void noteSize();
    const QString &displayText(const core::spreadsheet::Spreadsheet &sheet, int row, int column) const;

    workspace::Workspace *m_workspace = nullptr;
    core::foundation::ContentId m_spreadsheetId;
    int m_rows = 0;
    int m_columns = 0;
    mutable std::map<core::spreadsheet::CellRef, QString> m_displayCache;
    mutable std::uint64_t m_cachedRevision = 0;
    mutable int m_evaluationCount = 0;
};

} // namespace iw::app::spreadsheet
