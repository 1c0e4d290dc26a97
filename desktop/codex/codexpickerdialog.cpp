#include "desktop/codex/codexpickerdialog.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace iw::desktop::codex {

namespace {

constexpr int kValueRole = Qt::UserRole + 1;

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
    for (const auto &[label, value] : choices) {
        auto *item = new QListWidgetItem(label, m_choiceList);
        item->setData(kValueRole, value);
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
    QListWidgetItem *firstVisible = nullptr;
    for (int row = 0; row < m_choiceList->count(); ++row) {
        QListWidgetItem *item = m_choiceList->item(row);
        const bool visible = needle.isEmpty() || item->text().contains(needle, Qt::CaseInsensitive);
        item->setHidden(!visible);
        if (visible && !firstVisible)
            firstVisible = item;
    }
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
