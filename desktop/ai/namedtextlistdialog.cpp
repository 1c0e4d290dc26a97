/*
 * Edits the dialog's own copy of (name, text) records behind a plain list of names. Each button
 * changes m_records first and then has refreshList() rebuild the whole list from it, so list row i
 * stands for record i. Adding and editing share inputRecord(), which fills the record it is given
 * only when both prompts were accepted.
 */
#include "desktop/ai/namedtextlistdialog.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::ai {

NamedTextListDialog::NamedTextListDialog(Records records, Texts texts, QWidget *parent)
    : QDialog(parent), m_records(std::move(records)), m_texts(std::move(texts))
{
    setWindowTitle(m_texts.windowTitle);
    m_list = new QListWidget(this);
    m_list->setAccessibleName(m_texts.windowTitle);
    m_add = new QPushButton(tr("Add…"), this);
    m_edit = new QPushButton(tr("Edit…"), this);
    m_remove = new QPushButton(tr("Remove"), this);
    auto *column = new QVBoxLayout;
    column->addWidget(m_add);
    column->addWidget(m_edit);
    column->addWidget(m_remove);
    column->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addLayout(column);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    resize(460, 320);
    connect(m_add, &QPushButton::clicked, this, &NamedTextListDialog::addRecord);
    connect(m_edit, &QPushButton::clicked, this, &NamedTextListDialog::editRecord);
    connect(m_remove, &QPushButton::clicked, this, &NamedTextListDialog::removeRecord);
    refreshList();
}

void NamedTextListDialog::addRecord()
{
    std::pair<QString, QString> record;
    // A refused prompt leaves here before anything is stored, so no half-filled record reaches the
    // list.
    if (!inputRecord(record))
        return;
    m_records.push_back(std::move(record));
    refreshList();
    // refreshList() puts the earlier selection back, so the new last row has to be selected after
    // it.
    m_list->setCurrentRow(m_list->count() - 1);
}

void NamedTextListDialog::editRecord()
{
    const int row = m_list->currentRow();
    // currentRow() is -1 while nothing is selected; Edit… then does nothing.
    if (row < 0 || row >= int(m_records.size()))
        return;
    // The prompts work on a copy, so a cancel at either one leaves the stored record as it was.
    std::pair<QString, QString> record = m_records[size_t(row)];
    if (!inputRecord(record))
        return;
    m_records[size_t(row)] = std::move(record);
    refreshList();
}

void NamedTextListDialog::removeRecord()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= int(m_records.size()))
        return;
    m_records.erase(m_records.begin() + row);
    refreshList();
}

bool NamedTextListDialog::inputRecord(std::pair<QString, QString> &record)
{
    bool ok = false;
    const QString name
        = QInputDialog::getText(this, m_texts.inputTitle, m_texts.nameLabel, QLineEdit::Normal, record.first, &ok);
    // A name of blanks alone counts as empty. The text has no such check: an empty one is
    // accepted.
    if (!ok || name.trimmed().isEmpty())
        return false;
    const QString text
        = QInputDialog::getMultiLineText(this, m_texts.inputTitle, m_texts.textLabel, record.second, &ok);
    if (!ok)
        return false;
    // The name is stored trimmed, the text exactly as typed.
    record.first = name.trimmed();
    record.second = text;
    return true;
}

void NamedTextListDialog::refreshList()
{
    // Read before clear(), which drops the selection. After a removal the same row number selects
    // the record that followed: removing row 1 of 3 leaves row 1 selected, removing row 2 of 3
    // leaves nothing selected.
    const int row = m_list->currentRow();
    m_list->clear();
    for (const auto &[name, text] : m_records)
        m_list->addItem(name);
    m_list->setCurrentRow(row >= 0 && row < m_list->count() ? row : -1);
}

} // namespace iw::desktop::ai
