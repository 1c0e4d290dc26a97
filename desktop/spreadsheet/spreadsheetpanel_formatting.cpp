/*
 * Builds the controls for cell formatting, a bar and a matching set of context menu entries, and
 * turns each use of them into a change of the sheet. A command takes its cells from
 * formatTargets() and passes them with the workspace's undo stack to an app::spreadsheet call;
 * apart from clearing, that goes through applyFormat() with a small function that edits one
 * CellFormat. What the controls show comes back from the current cell alone, read by
 * syncFormatControls() for the bar and by addFormatActions() for the menu, however many cells are
 * selected. The commands call ensureBuilt() first, because the helpers use the grid and the bar's
 * widgets unchecked.
 */
#include "desktop/spreadsheet/spreadsheetpanel.h"

#include "app/spreadsheet/spreadsheetmodel.h"
#include "app/spreadsheet/spreadsheetoperations.h"
#include "app/workspace/workspace.h"
#include "core/undo/undostack.h"
#include "desktop/theme/themedicons.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeySequence>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace iw::desktop::spreadsheet {

using core::spreadsheet::CellAlignment;
using core::spreadsheet::CellFormat;
using core::spreadsheet::CellNumberFormat;
using core::spreadsheet::FormatEntry;
using core::spreadsheet::Spreadsheet;

namespace {

// The line is returned without a parent; the layout it is added to gives it one, and with it an
// owner.
QFrame *formatBarLine()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Holds the untranslated text, marked for translation only, so the table can be constexpr; the
// lookup waits until a menu is filled.
struct NumberFormatEntry
{
    const char *text;
    CellNumberFormat format;
};

// The bar's menu and the context menu name the formats alike.
constexpr NumberFormatEntry numberFormatEntries[] = {
    { QT_TRANSLATE_NOOP("SpreadsheetPanelFormatting", "General"), CellNumberFormat::general },
    { QT_TRANSLATE_NOOP("SpreadsheetPanelFormatting", "Number"), CellNumberFormat::number },
    { QT_TRANSLATE_NOOP("SpreadsheetPanelFormatting", "Currency"), CellNumberFormat::currency },
    { QT_TRANSLATE_NOOP("SpreadsheetPanelFormatting", "Percent"), CellNumberFormat::percent },
    { QT_TRANSLATE_NOOP("SpreadsheetPanelFormatting", "Scientific"), CellNumberFormat::scientific },
};

// The context string has to equal the one in the table's QT_TRANSLATE_NOOP marks, or no
// translation is found and the English text comes back.
QString numberFormatText(const NumberFormatEntry &entry)
{
    return QCoreApplication::translate("SpreadsheetPanelFormatting", entry.text);
}

} // namespace

// Adds the controls in the order they appear along the row. The row has to be a QBoxLayout, as the
// cast at the end takes that for granted.
void SpreadsheetPanel::buildFormattingBar(QLayout *row)
{
    m_fontChooser = new QFontComboBox;
    m_fontChooser->setToolTip(tr("Font"));
    m_fontChooser->setAccessibleName(tr("Font"));
    m_fontChooser->setMaximumWidth(150);
    // This signal also comes when code changes the font, not just the user, which
    // syncFormatControls() has to allow for.
    connect(m_fontChooser, &QFontComboBox::currentFontChanged, this,
        [this](const QFont &font) { setFontFamily(font.family()); });
    row->addWidget(m_fontChooser);

    m_sizeBox = new QComboBox;
    m_sizeBox->setEditable(true);
    // A typed size sets the cells' size; it does not become an entry.
    m_sizeBox->setInsertPolicy(QComboBox::NoInsert);
    m_sizeBox->setToolTip(tr("Font size"));
    m_sizeBox->setAccessibleName(tr("Font size"));
    m_sizeBox->setMaximumWidth(56);
    for (const int size : { 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72 })
        m_sizeBox->addItem(QString::number(size));
    // A pick from the list arrives through activated, which code setting the box does not emit,
    // and a typed size through returnPressed. The slot takes no argument: it reads the box's text
    // in both cases.
    connect(m_sizeBox, &QComboBox::activated, this, &SpreadsheetPanel::setFontPointSize);
    connect(m_sizeBox->lineEdit(), &QLineEdit::returnPressed, this, &SpreadsheetPanel::setFontPointSize);
    row->addWidget(m_sizeBox);
    row->addWidget(formatBarLine());

    // A click flips a checkable button's mark by itself; the mark that counts is the one
    // syncFormatControls() sets from the cell.
    const auto checkable = [this, row](unsigned icon, const QString &toolTip, void (SpreadsheetPanel::*slot)()) {
        QToolButton *button = addToolButton(row, icon, toolTip, slot);
        button->setCheckable(true);
        return button;
    };
    m_bold = checkable(theme::Bold, tr("Bold"), &SpreadsheetPanel::toggleBold);
    m_italic = checkable(theme::Italic, tr("Italic"), &SpreadsheetPanel::toggleItalic);
    m_underline = checkable(theme::Underline, tr("Underline"), &SpreadsheetPanel::toggleUnderline);
    m_strikeOut = checkable(theme::Strikethrough, tr("Strikethrough"), &SpreadsheetPanel::toggleStrikeOut);
    row->addWidget(formatBarLine());
    addToolButton(row, theme::TextColour, tr("Text colour"), &SpreadsheetPanel::chooseTextColor);
    addToolButton(row, theme::Highlight, tr("Fill colour"), &SpreadsheetPanel::chooseFillColor);
    row->addWidget(formatBarLine());
    // No slot is passed for these three, since setCellAlignment() needs an argument that the
    // lambdas below supply. No button group ties them together; syncFormatControls() sets their
    // marks from a single alignment value.
    m_alignLeft = checkable(theme::AlignLeft, tr("Align left"), nullptr);
    m_alignCentre = checkable(theme::AlignCentre, tr("Align centre"), nullptr);
    m_alignRight = checkable(theme::AlignRight, tr("Align right"), nullptr);
    connect(m_alignLeft, &QToolButton::clicked, this, [this] { setCellAlignment(CellAlignment::left); });
    connect(m_alignCentre, &QToolButton::clicked, this, [this] { setCellAlignment(CellAlignment::center); });
    connect(m_alignRight, &QToolButton::clicked, this, [this] { setCellAlignment(CellAlignment::right); });
    row->addWidget(formatBarLine());

    auto *numbers = new QToolButton;
    numbers->setText(tr("123"));
    numbers->setToolTip(tr("Number format"));
    numbers->setAccessibleName(tr("Number format"));
    numbers->setAutoRaise(true);
    // The button does nothing but hold the menu, so a click opens it at once.
    numbers->setPopupMode(QToolButton::InstantPopup);
    auto *numberMenu = new QMenu(numbers);
    for (const NumberFormatEntry &entry : numberFormatEntries) {
        const CellNumberFormat format = entry.format;
        numberMenu->addAction(numberFormatText(entry), this, [this, format] { setNumberFormat(format); });
    }
    numberMenu->addSeparator();
    numberMenu->addAction(tr("Increase decimals"), this, [this] { adjustDecimals(1); });
    numberMenu->addAction(tr("Decrease decimals"), this, [this] { adjustDecimals(-1); });
    numbers->setMenu(numberMenu);
    row->addWidget(numbers);
    addToolButton(row, theme::ClearFormatting, tr("Clear formatting"), &SpreadsheetPanel::clearFormatting);
    // The stretch takes up the spare width, which keeps the controls together at the start of the
    // row.
    static_cast<QBoxLayout *>(row)->addStretch();
}

// Gives a default CellFormat when there is no sheet or no current cell, so callers can read its
// fields without a check. Whether there is anything to change is for applyFormat() to find out.
CellFormat SpreadsheetPanel::currentCellFormat() const
{
    const Spreadsheet *sheet = currentSpreadsheet();
    const QModelIndex current = m_grid->currentIndex();
    if (!sheet || !current.isValid())
        return CellFormat();
    return sheet->cellFormat(current.row(), current.column());
}

// The selected cells, or the current cell when none are selected. The result is empty only if
// there is no valid current cell either, and callers have to test for that.
std::vector<core::spreadsheet::CellRef> SpreadsheetPanel::formatTargets() const
{
    std::vector<core::spreadsheet::CellRef> targets = selectedCells();
    if (targets.empty() && m_grid->currentIndex().isValid())
        targets.push_back({ m_grid->currentIndex().row(), m_grid->currentIndex().column() });
    return targets;
}

// The path from the single commands to the sheet. The change edits the CellFormat it is given in
// place and should set only the fields it is about, leaving the others as they came. Without a
// sheet or a target cell nothing happens; a failure is reported to the user with the result's own
// message.
void SpreadsheetPanel::applyFormat(const std::function<void(CellFormat &)> &change)
{
    const Spreadsheet *sheet = currentSpreadsheet();
    const std::vector<core::spreadsheet::CellRef> targets = formatTargets();
    if (!sheet || targets.empty())
        return;
    // The model follows the change itself (a data change of the sheet, which
    // also brings the bars up to date); a reset would lose the selection.
    const core::foundation::Result<void> formatted
        = app::spreadsheet::formatCells(m_workspace->undoStack(), m_workspace->project(), sheet->id(), targets, change);
    if (!formatted)
        QMessageBox::warning(this, tr("Format Cells"), formatted.message());
}

// The new value is the opposite of the current cell's and goes to all targets alike: with a bold
// current cell and two plain ones selected, all three end up plain. It is worked out once, before
// applyFormat(), because a flip inside the change would turn each cell separately and keep a mixed
// selection mixed. The other three toggles work the same way.
void SpreadsheetPanel::toggleBold()
{
    ensureBuilt();
    const bool value = !currentCellFormat().bold;
    applyFormat([value](CellFormat &format) { format.bold = value; });
}

void SpreadsheetPanel::toggleItalic()
{
    ensureBuilt();
    const bool value = !currentCellFormat().italic;
    applyFormat([value](CellFormat &format) { format.italic = value; });
}

void SpreadsheetPanel::toggleUnderline()
{
    ensureBuilt();
    const bool value = !currentCellFormat().underline;
    applyFormat([value](CellFormat &format) { format.underline = value; });
}

void SpreadsheetPanel::toggleStrikeOut()
{
    ensureBuilt();
    const bool value = !currentCellFormat().strikeOut;
    applyFormat([value](CellFormat &format) { format.strikeOut = value; });
}

void SpreadsheetPanel::setFontFamily(const QString &family)
{
    ensureBuilt();
    applyFormat([family](CellFormat &format) { format.fontFamily = family; });
}

// Takes the size from the box's text, so picked and typed sizes share one path. Only a whole
// number of at least 1 is applied: "12" sets 12, while "0", "10.5" and an empty text change
// nothing.
void SpreadsheetPanel::setFontPointSize()
{
    ensureBuilt();
    bool ok = false;
    const int size = m_sizeBox->currentText().toInt(&ok, 10);
    if (!ok || size < 1)
        return;
    applyFormat([size](CellFormat &format) { format.fontPointSize = size; });
}

// Serves both colours; fill chooses the background, otherwise the text colour is meant. The dialog
// starts from the current cell's colour, but the result goes to all targets, which applyFormat()
// collects after the dialog has closed.
void SpreadsheetPanel::chooseColor(bool fill)
{
    if (!currentSpreadsheet())
        return;
    const CellFormat current = currentCellFormat();
    const QString stored = fill ? current.backgroundColor : current.textColor;
    // A missing colour and a stored text that names no colour both end as an invalid QColor, and
    // the dialog then opens on yellow for a fill or black for text.
    QColor initial = stored.isEmpty() ? QColor() : QColor::fromString(stored);
    if (!initial.isValid())
        initial = fill ? QColor(Qt::yellow) : QColor(Qt::black);
    const QColor chosen = QColorDialog::getColor(
        initial, this, fill ? tr("Fill Colour") : tr("Text Colour"), QColorDialog::ColorDialogOptions());
    // The dialog returns an invalid colour when it is cancelled, and the cells then stay as they
    // are.
    if (!chosen.isValid())
        return;
    // Stored as #rrggbb without alpha, so yellow becomes #ffff00, a form that QColor::fromString()
    // reads back the next time.
    const QString name = chosen.name(QColor::HexRgb);
    if (fill)
        applyFormat([name](CellFormat &format) { format.backgroundColor = name; });
    else
        applyFormat([name](CellFormat &format) { format.textColor = name; });
}

void SpreadsheetPanel::chooseTextColor()
{
    ensureBuilt();
    chooseColor(false);
}

void SpreadsheetPanel::chooseFillColor()
{
    ensureBuilt();
    chooseColor(true);
}

void SpreadsheetPanel::setCellAlignment(CellAlignment alignment)
{
    ensureBuilt();
    applyFormat([alignment](CellFormat &format) { format.alignment = alignment; });
}

// Changes the kind of format only; decimalPlaces is left alone, so going from number to percent
// keeps the chosen count.
void SpreadsheetPanel::setNumberFormat(CellNumberFormat numberFormat)
{
    ensureBuilt();
    applyFormat([numberFormat](CellFormat &format) { format.numberFormat = numberFormat; });
}

// Steps from the count in the format it is handed, not from one value taken from the current cell:
// formats with 1 and 3 places become 2 and 4 at a step of 1.
void SpreadsheetPanel::adjustDecimals(int step)
{
    ensureBuilt();
    applyFormat([step](CellFormat &format) {
        // A general format turns into a number format in the same change, whether the step goes up
        // or down, and the step then applies to the count it already had.
        if (format.numberFormat == CellNumberFormat::general)
            format.numberFormat = CellNumberFormat::number;
        // At the ends of the range a step has no effect: 15 + 1 stays 15 and 0 - 1 stays 0.
        format.decimalPlaces = std::clamp(format.decimalPlaces + step, 0, 15);
    });
}

// Uses the same targets and the same early return as applyFormat(), but a separate operation,
// since there are no single fields to edit.
void SpreadsheetPanel::clearFormatting()
{
    ensureBuilt();
    const Spreadsheet *sheet = currentSpreadsheet();
    const std::vector<core::spreadsheet::CellRef> targets = formatTargets();
    if (!sheet || targets.empty())
        return;
    const core::foundation::Result<void> cleared
        = app::spreadsheet::clearCellFormatting(m_workspace->undoStack(), m_workspace->project(), sheet->id(), targets);
    if (!cleared)
        QMessageBox::warning(this, tr("Clear Formatting"), cleared.message());
}

// Brings the bar in line with the current cell. It does not call ensureBuilt() itself, so it must
// not run before buildFormattingBar() has made the widgets.
void SpreadsheetPanel::syncFormatControls()
{
    const CellFormat format = currentCellFormat();
    m_bold->setChecked(format.bold);
    m_italic->setChecked(format.italic);
    m_underline->setChecked(format.underline);
    m_strikeOut->setChecked(format.strikeOut);
    // One value decides all three marks, so at most one button is checked and any other alignment
    // leaves them all off. They act on clicked, which setChecked() does not emit, so they need no
    // blocker.
    m_alignLeft->setChecked(format.alignment == CellAlignment::left);
    m_alignCentre->setChecked(format.alignment == CellAlignment::center);
    m_alignRight->setChecked(format.alignment == CellAlignment::right);
    // Without the blockers, showing a cell's font would call setFontFamily() and write that font
    // into the selected cells. They hold until the function returns.
    const QSignalBlocker fontBlocker(m_fontChooser);
    const QSignalBlocker sizeBlocker(m_sizeBox);
    m_fontChooser->setCurrentFont(QFont(format.fontFamily));
    // A size below 1 is shown as an empty box. setFontPointSize() ignores an empty text in turn,
    // so pressing Return there does not alter the cells.
    m_sizeBox->setEditText(format.fontPointSize < 1 ? QString() : QString::number(format.fontPointSize));
}

// Appends the format commands to a menu the caller provides. The check marks are read once, here,
// so a menu that is kept and shown again later would carry old marks.
void SpreadsheetPanel::addFormatActions(QMenu *menu)
{
    ensureBuilt();
    const CellFormat format = currentCellFormat();
    const auto toggle
        = [this, menu](const QString &text, bool checked, const QKeySequence &keys, void (SpreadsheetPanel::*slot)()) {
              // Triggering the action flips its own mark, but the slot receives no state and
              // decides from the current cell instead.
              QAction *action = menu->addAction(text, this, slot);
              action->setCheckable(true);
              action->setChecked(checked);
              action->setShortcut(keys);
          };
    toggle(tr("Bold"), format.bold, QKeySequence::Bold, &SpreadsheetPanel::toggleBold);
    toggle(tr("Italic"), format.italic, QKeySequence::Italic, &SpreadsheetPanel::toggleItalic);
    toggle(tr("Underline"), format.underline, QKeySequence::Underline, &SpreadsheetPanel::toggleUnderline);
    // An empty key sequence means no shortcut is shown or set for this entry.
    toggle(tr("Strikethrough"), format.strikeOut, QKeySequence(), &SpreadsheetPanel::toggleStrikeOut);
    menu->addSeparator();
    menu->addAction(tr("Text Colour…"), this, &SpreadsheetPanel::chooseTextColor);
    menu->addAction(tr("Fill Colour…"), this, &SpreadsheetPanel::chooseFillColor);
    menu->addSeparator();
    QMenu *alignment = menu->addMenu(tr("Alignment"));
    alignment->addAction(tr("Left"), this, [this] { setCellAlignment(CellAlignment::left); });
    alignment->addAction(tr("Center"), this, [this] { setCellAlignment(CellAlignment::center); });
    alignment->addAction(tr("Right"), this, [this] { setCellAlignment(CellAlignment::right); });
    QMenu *numbers = menu->addMenu(tr("Number Format"));
    for (const NumberFormatEntry &entry : numberFormatEntries) {
        const CellNumberFormat numberFormat = entry.format;
        numbers->addAction(numberFormatText(entry), this, [this, numberFormat] { setNumberFormat(numberFormat); });
    }
    numbers->addSeparator();
    numbers->addAction(tr("Increase Decimals"), this, [this] { adjustDecimals(1); });
    numbers->addAction(tr("Decrease Decimals"), this, [this] { adjustDecimals(-1); });
    menu->addSeparator();
    menu->addAction(tr("Clear Formatting"), this, &SpreadsheetPanel::clearFormatting);
}

} // namespace iw::desktop::spreadsheet
