#include "desktop/codex/codexpickerdialog.h"

#include <QtCore/QCache>
#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtGui/QStaticText>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>

namespace iw::desktop::codex {

namespace {

constexpr int kValueRole = Qt::UserRole + 1;

// The text with every code point replaced by its simple case folding, the
// comparison QString::contains makes with Qt::CaseInsensitive: a folded label
// holds a folded needle exactly when the label holds the needle in any letter
// case, and the search no longer folds every character it passes.
QString folded(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar unit = out.at(i);
        if (unit.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            // Simple folding keeps a code point in its plane.
            const char32_t codePoint = QChar::toCaseFolded(QChar::surrogateToUcs4(unit, out.at(i + 1)));
            out[i] = QChar(QChar::highSurrogate(codePoint));
            out[i + 1] = QChar(QChar::lowSurrogate(codePoint));
            ++i;
        } else {
            out[i] = QChar(QChar::toCaseFolded(unit.unicode()));
        }
    }
    return out;
}

// Paints a plain row from text laid out once: the stock painting lays each
// row's text out twice on every paint, and a keystroke repaints every row in
// sight, which made laying out text most of a keystroke's cost. Rows drawn
// selected, hovered, focused or right to left go the stock way.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        constexpr auto kStockStates = QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus;
        if ((option.state & kStockStates) || option.direction != Qt::LeftToRight) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        if (option.font != m_font) {
            m_texts.clear();
            m_font = option.font;
        }
        // The width changes as the scroll bar comes and goes with the number
        // of rows shown; a row's text that fitted whole still does in any
        // width at least as wide as it.
        RowText *text = m_texts.object(index.row());
        const int width = textRect.width();
        if (!text || !(text->width == width || (!text->elided && text->wholeWidth <= width))) {
            const QString label = index.data(Qt::DisplayRole).toString();
            const QString shown = option.fontMetrics.elidedText(label, option.textElideMode, width);
            text = new RowText { QStaticText(shown), width, shown != label, 0 };
            text->glyphs.setTextFormat(Qt::PlainText);
            text->glyphs.prepare(painter->transform(), option.font);
            text->wholeWidth = qCeil(text->glyphs.size().width());
            m_texts.insert(index.row(), text);
        }
        QPalette::ColorGroup group = QPalette::Normal;
        if (!(option.state & QStyle::State_Enabled))
            group = QPalette::Disabled;
        else if (!(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(group, QPalette::Text));
        const qreal top = textRect.top() + (textRect.height() - text->glyphs.size().height()) / 2;
        painter->drawStaticText(QPointF(textRect.left(), top), text->glyphs);
        painter->restore();
    }

private:
    struct RowText
    {
        QStaticText glyphs;
        // The width it was fitted to, whether it had to be cut short, and
        // the width of the whole text.
        int width;
        bool elided;
        int wholeWidth;
    };

    // The rows painted lately, by row: the texts never change while the
    // dialog is open. Typing and erasing brings the same rows back into
    // sight; a few thousand rows keep a few megabytes.
    mutable QCache<int, RowText> m_texts { 4096 };
    mutable QFont m_font;
};

} // namespace

CodexPickerDialog::CodexPickerDialog(const QString &title, const QString &prompt,
    const std::vector<std::pair<QString, QString>> &choices, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setMinimumWidth(440);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    auto *promptLabel = new QLabel(prompt);
    promptLabel->setWordWrap(true);
    layout->addWidget(promptLabel);
    m_filterEdit = new QLineEdit;
    m_filterEdit->setPlaceholderText(tr("Type to narrow the list"));
    m_filterEdit->setClearButtonEnabled(true);
    layout->addWidget(m_filterEdit);
    m_choiceList = new QListWidget;
    m_choiceList->setFixedHeight(320);
    m_choiceList->setAccessibleName(prompt);
    // Every row is one line of text: laying out thousands of rows then needs
    // no size of each.
    m_choiceList->setUniformItemSizes(true);
    m_choiceList->setItemDelegate(new ChoiceDelegate(m_choiceList));
    for (const auto &[label, value] : choices) {
        auto *item = new QListWidgetItem(label, m_choiceList);
        item->setData(kValueRole, value);
        m_shownRows.push_back(m_choiceList->count() - 1);
        m_labels.push_back(folded(label));
    }
    layout->addWidget(m_choiceList, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    if (m_choiceList->count() > 0)
        m_choiceList->setCurrentRow(0);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_choiceList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_filterEdit, &QLineEdit::textChanged, this, &CodexPickerDialog::applyFilter);
    connect(m_choiceList, &QListWidget::currentRowChanged, this, &CodexPickerDialog::applyFilter);
    applyFilter();
}

void CodexPickerDialog::setCurrentValue(const QString &value)
{
    for (int row = 0; row < m_choiceList->count(); ++row) {
        QListWidgetItem *item = m_choiceList->item(row);
        if (item->data(kValueRole).toString() == value) {
            m_choiceList->setCurrentItem(item);
            m_choiceList->scrollToItem(item);
            return;
        }
    }
}

QString CodexPickerDialog::selectedValue() const
{
    const QListWidgetItem *item = m_choiceList->currentItem();
    return item && !item->isHidden() ? item->data(kValueRole).toString() : QString();
}

void CodexPickerDialog::applyFilter()
{
    const QString needle = m_filterEdit->text().trimmed();
    if (needle != m_needle) {
        // A needle holding the old one can only hide rows, and one the old
        // one holds can only show rows: only the rows that may change are
        // compared.
        const bool narrowing = needle.contains(m_needle, Qt::CaseInsensitive);
        const bool widening = m_needle.contains(needle, Qt::CaseInsensitive);
        const QString foldedNeedle = folded(needle);
        // Each row shown or hidden asks for a repaint of the whole list; held
        // back until the last one, a keystroke that changes thousands of rows
        // repaints it once.
        const bool updatesWere = m_choiceList->updatesEnabled();
        m_choiceList->setUpdatesEnabled(false);
        std::vector<int> shown;
        shown.reserve(narrowing ? m_shownRows.size() : std::size_t(m_choiceList->count()));
        auto wasShown = m_shownRows.cbegin();
        const int rows = static_cast<int>(m_labels.size());
        for (int row = 0; row < rows; ++row) {
            const bool before = wasShown != m_shownRows.cend() && *wasShown == row;
            if (before)
                ++wasShown;
            else if (narrowing)
                continue;
            bool visible = before;
            if (!(widening && before)) {
                visible = needle.isEmpty() || m_labels[std::size_t(row)].contains(foldedNeedle);
                // By row: through its item the list would look the row up again.
                if (visible != before)
                    m_choiceList->setRowHidden(row, !visible);
            }
            if (visible)
                shown.push_back(row);
        }
        m_choiceList->setUpdatesEnabled(updatesWere);
        m_shownRows = std::move(shown);
        m_needle = needle;
    }
    QListWidgetItem *firstVisible = m_shownRows.empty() ? nullptr : m_choiceList->item(m_shownRows.front());
    QListWidgetItem *current = m_choiceList->currentItem();
    if (!current || current->isHidden()) {
        // Setting the current row runs this again; it finds a shown item.
        const QSignalBlocker blocker(m_choiceList);
        m_choiceList->setCurrentItem(firstVisible);
        if (!firstVisible)
            m_choiceList->setCurrentRow(-1);
        current = m_choiceList->currentItem();
    }
    m_okButton->setEnabled(firstVisible && current && !current->isHidden());
}

} // namespace iw::desktop::codex
