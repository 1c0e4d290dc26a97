#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/spreadsheet/gridoperations.h"
#include "core/spreadsheet/spreadsheet.h"
#include "desktop/theme/deferredwidgets.h"

#include <QtCore/QPointer>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QMenu;
class QModelIndex;
class QProgressDialog;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolButton;

namespace iw::app::spreadsheet {
class SpreadsheetModel;
}
namespace iw::app::workspace {
class Workspace;
}
namespace iw::desktop::theme {
class EmptyStateWidget;
}

namespace iw::desktop::spreadsheet {

// The "Spreadsheet" dock: a chooser of the project's sheets, a formatting
// bar, a name box and formula bar, and the chosen sheet as an editable grid
// over the spreadsheet model (formula cells show their values). Every change
// is one command (or one composite command) on the workspace's undo stack;
// the sheet is looked up by id at every use and never kept across calls.
// The workspace is not owned; null shows the empty state. GUI thread only,
// except the reading and parsing of an imported file, which runs on a worker.
class SpreadsheetPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit SpreadsheetPanel(QWidget *parent = nullptr);
    ~SpreadsheetPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();
    // Nothing when no chooser entry holds that id.
    void selectSpreadsheet(core::foundation::ContentId id);
    // Writes text typed into the formula bar, not yet entered, to its cell.
    void commitPendingEdit();

    // The sheet shown, or null.
    core::spreadsheet::Spreadsheet *currentSpreadsheet() const;
    core::foundation::ContentId currentSheetId() const
    {
        ensureBuilt();
        return m_currentSheetId;
    }

    // Commands of the sheet row.
    void newSpreadsheet();
    void renameSpreadsheet();
    void deleteSpreadsheet();

    // Cell editing and structure.
    void commitFormulaBar();
    void jumpToReference();
    void copySelection();
    void cutSelection();
    void pasteClipboard();
    void clearSelectedCells();
    void insertRowAbove();
    void insertRowBelow();
    void insertColumnLeft();
    void insertColumnRight();
    void deleteSelectedRows();
    void deleteSelectedColumns();
    void promptSortRows();
    void showCellContextMenu(const QPoint &position);

    // Formatting.
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleStrikeOut();
    void setFontFamily(const QString &family);
    void setFontPointSize();
    void chooseTextColor();
    void chooseFillColor();
    void setCellAlignment(core::spreadsheet::CellAlignment alignment);
    void setNumberFormat(core::spreadsheet::CellNumberFormat format);
    void adjustDecimals(int step);
    void clearFormatting();
    void addFormatActions(QMenu *menu);

    // Delimited text files: a comma or a tab.
    void showDataMenu();
    void importDelimited(QChar separator);
    void exportDelimited(QChar separator);
    // The import still reading or parsing its file, if any.
    bool isImporting() const;

    // Codex data tables.
    void showCodexMenu();
    void createFromEntities();
    void bindToCategory();
    void refreshFromCodex();
    // An empty list: every row below the header.
    void saveRowsToCodex(const std::vector<int> &rows);
    std::vector<int> selectedDataRows() const;

    // "B7", "$b$7": 0-based row and column; no value for anything else.
    static std::optional<core::spreadsheet::CellRef> parseCellReference(const QString &text);

    QComboBox *sheetChooser() const
    {
        ensureBuilt();
        return m_chooser;
    }
    QTableView *grid() const
    {
        ensureBuilt();
        return m_grid;
    }
    QLineEdit *nameBox() const
    {
        ensureBuilt();
        return m_nameBox;
    }
    QLineEdit *formulaBar() const
    {
        ensureBuilt();
        return m_formulaBar;
    }
    QStackedWidget *pages() const
    {
        ensureBuilt();
        return m_pages;
    }
    theme::EmptyStateWidget *emptyState() const
    {
        ensureBuilt();
        return m_emptyState;
    }
    app::spreadsheet::SpreadsheetModel *model() const
    {
        ensureBuilt();
        return m_model;
    }
    QFontComboBox *fontChooser() const
    {
        ensureBuilt();
        return m_fontChooser;
    }
    QComboBox *fontSizeBox() const
    {
        ensureBuilt();
        return m_sizeBox;
    }
    QToolButton *boldButton() const
    {
        ensureBuilt();
        return m_bold;
    }
    QToolButton *italicButton() const
    {
        ensureBuilt();
        return m_italic;
    }
    QToolButton *underlineButton() const
    {
        ensureBuilt();
        return m_underline;
    }
    QToolButton *strikeOutButton() const
    {
        ensureBuilt();
        return m_strikeOut;
    }
    QToolButton *alignLeftButton() const
    {
        ensureBuilt();
        return m_alignLeft;
    }
    QToolButton *alignCentreButton() const
    {
        ensureBuilt();
        return m_alignCentre;
    }
    QToolButton *alignRightButton() const
    {
        ensureBuilt();
        return m_alignRight;
    }

Q_SIGNALS:
    // Rows of the sheet were saved to codex entities.
    void codexChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build() override;
    bool m_workspaceGiven = false;
    struct Bounds
    {
        int top = 0;
        int bottom = -1;
        int left = 0;
        int right = -1;
        bool valid = false;
    };

    QToolButton *addToolButton(QLayout *row, unsigned icon, const QString &toolTip, void (SpreadsheetPanel::*slot)());
    void buildFormattingBar(QLayout *row);
    void reloadSpreadsheetList();
    void loadCurrentSpreadsheet();
    void syncCellEditors();
    void syncFormatControls();
    void applySectionSizes();
    void saveSectionSizes();
    void updatePointMode();
    void insertReferenceInFormula(int row1, int column1, int row2, int column2);
    std::vector<core::spreadsheet::CellRef> selectedCells() const;
    // The selected cells, or the current one when none is selected.
    std::vector<core::spreadsheet::CellRef> formatTargets() const;
    // Shows a refused change's message, then the sheet as it now is.
    void showRefusal(const QString &title, const core::foundation::Result<void> &result);
    static Bounds selectionBounds(const QList<QModelIndex> &indexes);
    void insertAt(bool rows, int index);
    void applyFormat(const std::function<void(core::spreadsheet::CellFormat &)> &change);
    core::spreadsheet::CellFormat currentCellFormat() const;
    void chooseColor(bool fill);
    void addSheet(std::unique_ptr<core::spreadsheet::Spreadsheet> sheet);
    void finishImport();
    core::foundation::CategoryId chooseCategory(const QString &title, const QString &label);

    app::workspace::Workspace *m_workspace = nullptr;
    app::spreadsheet::SpreadsheetModel *m_model = nullptr;
    core::foundation::ContentId m_currentSheetId;

    QComboBox *m_chooser = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_nameBox = nullptr;
    QLineEdit *m_formulaBar = nullptr;
    QFontComboBox *m_fontChooser = nullptr;
    QComboBox *m_sizeBox = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
    QToolButton *m_strikeOut = nullptr;
    QToolButton *m_alignLeft = nullptr;
    QToolButton *m_alignCentre = nullptr;
    QToolButton *m_alignRight = nullptr;
    QStackedWidget *m_pages = nullptr;
    theme::EmptyStateWidget *m_emptyState = nullptr;
    QPushButton *m_codexButton = nullptr;
    QPushButton *m_dataButton = nullptr;

    bool m_formulaDirty = false;
    int m_pointAnchorRow = -1;
    int m_pointAnchorColumn = -1;
    int m_pointInsertPos = -1;
    int m_pointInsertLength = 0;
    bool m_applyingSizes = false;
    QTimer *m_sizeSaveTimer = nullptr;

    struct Import;
    std::shared_ptr<Import> m_import;
};

} // namespace iw::desktop::spreadsheet
