/*
 * Edits a working copy of the reckonings through a list and one shared form. m_currentIndex names
 * the entry the form belongs to, which may differ for a moment from the list's current row.
 * storeForm() writes the form into that entry, loadForm() moves the form to the current row, and
 * refreshTo() rebuilds the list after an entry is added or removed. m_loading mutes the signals
 * these steps set off themselves.
 */
#include "desktop/timeline/reckoningsdialog.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <algorithm>

namespace iw::desktop::timeline {

using core::calendar::Reckoning;

namespace {

// Bounds both the spin box and the clamp in loadForm(), so a loaded year always fits the box's
// range.
constexpr int kYearLimit = 1000000;

} // namespace

ManageReckoningsDialog::ManageReckoningsDialog(
    const core::calendar::Calendar &primaryCalendar, std::vector<Reckoning> reckonings, QWidget *parent)
    : QDialog(parent), m_primaryCalendar(primaryCalendar), m_reckonings(std::move(reckonings))
{
    setWindowTitle(tr("Manage Reckonings"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("A reckoning dates the same instants from a different epoch and era, so the timeline "
                                "can show \"Year 12 of the Republic\" where the primary calendar shows \"1270\"."));
    label->setWordWrap(true);
    layout->addWidget(label);
    m_list = new QListWidget;
    m_list->setAccessibleName(tr("Reckonings"));
    layout->addWidget(m_list);
    auto *add = new QPushButton(tr("Add"));
    auto *remove = new QPushButton(tr("Remove"));
    auto *row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    auto *form = new QFormLayout;
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("name"));
    m_era = new QLineEdit;
    m_era->setObjectName(QStringLiteral("era"));
    m_epoch = new QSpinBox;
    m_epoch->setObjectName(QStringLiteral("epoch"));
    m_epoch->setRange(-kYearLimit, kYearLimit);
    m_epoch->setToolTip(tr("The year in the primary calendar at which this reckoning's own year 1 begins."));
    form->addRow(tr("Name"), m_name);
    form->addRow(tr("Era"), m_era);
    form->addRow(tr("Epoch (primary year)"), m_epoch);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        // Rebuilding the list moves its current row too; that is no choice
        // of the writer's.
        if (m_loading)
            return;
        // The list has already moved on, but m_currentIndex still names the row being left, so the
        // form is stored there first. Loading first would overwrite the form and set the index to
        // the new row.
        storeForm();
        loadForm();
    });
    connect(m_name, &QLineEdit::textEdited, this, &ManageReckoningsDialog::storeForm);
    connect(m_era, &QLineEdit::textEdited, this, &ManageReckoningsDialog::storeForm);
    // Unlike textEdited, which setText() does not emit, valueChanged also fires when loadForm()
    // sets the value; m_loading keeps that from storing.
    connect(m_epoch, &QSpinBox::valueChanged, this, &ManageReckoningsDialog::storeForm);
    connect(add, &QPushButton::clicked, this, [this] {
        storeForm();
        // The new entry starts as a copy of the primary calendar, era name included, with its
        // epoch at instant 0.
        m_reckonings.push_back(Reckoning { tr("New reckoning"), m_primaryCalendar, 0 });
        refreshTo(static_cast<int>(m_reckonings.size()) - 1);
        m_name->setFocus();
        m_name->selectAll();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int current = m_list->currentRow();
        if (current < 0 || current >= static_cast<int>(m_reckonings.size()))
            return;
        // The form must not be stored into the entry that is going.
        m_currentIndex = -1;
        m_reckonings.erase(m_reckonings.begin() + current);
        // Selects the entry that moved up into the gap, or the new last one. Of three entries,
        // removing row 2 gives min(1, 2) = 1 and removing row 0 gives min(1, 0) = 0; removing the
        // only entry gives -1, which disables the form.
        refreshTo(std::min(static_cast<int>(m_reckonings.size()) - 1, current));
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        storeForm();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    refreshTo(m_reckonings.empty() ? -1 : 0);
}

ManageReckoningsDialog::~ManageReckoningsDialog() = default;

void ManageReckoningsDialog::storeForm()
{
    if (m_loading || m_currentIndex < 0 || m_currentIndex >= static_cast<int>(m_reckonings.size()))
        return;
    Reckoning &entry = m_reckonings[static_cast<size_t>(m_currentIndex)];
    entry.name = m_name->text();
    entry.calendar.setEraName(m_era->text());
    // The form holds only a year, so the epoch is the instant at which that primary year starts.
    entry.epochOffsetMinutes
        = m_primaryCalendar.toInstant(core::calendar::CalendarDate { m_epoch->value(), 1, 1, 0, 0 });
    if (QListWidgetItem *item = m_list->item(m_currentIndex))
        item->setText(entry.name.isEmpty() ? tr("(unnamed reckoning)") : entry.name);
}

void ManageReckoningsDialog::loadForm()
{
    // Must be set before the first field changes and reset after the last, or storeForm() would
    // run on a half-filled form.
    m_loading = true;
    m_currentIndex = m_list->currentRow();
    const bool valid = m_currentIndex >= 0 && m_currentIndex < static_cast<int>(m_reckonings.size());
    m_name->setEnabled(valid);
    m_era->setEnabled(valid);
    m_epoch->setEnabled(valid);
    if (valid) {
        const Reckoning &entry = m_reckonings[static_cast<size_t>(m_currentIndex)];
        m_name->setText(entry.name);
        m_era->setText(entry.calendar.eraName());
        const std::int64_t year = m_primaryCalendar.fromInstant(entry.epochOffsetMinutes).year;
        // Clamped while still 64 bits wide, so the cast to int cannot overflow: a year of 1500000
        // shows as 1000000.
        m_epoch->setValue(static_cast<int>(std::clamp<std::int64_t>(year, -kYearLimit, kYearLimit)));
    } else {
        m_name->clear();
        m_era->clear();
        m_epoch->setValue(1);
    }
    m_loading = false;
}

void ManageReckoningsDialog::refreshTo(int row)
{
    // Covers the rebuild only. It is off again before setCurrentRow(), whose signal has to get
    // through to load the form.
    m_loading = true;
    m_list->clear();
    for (const Reckoning &entry : m_reckonings)
        m_list->addItem(entry.name.isEmpty() ? tr("(unnamed reckoning)") : entry.name);
    m_loading = false;
    if (row >= 0 && row < static_cast<int>(m_reckonings.size())) {
        m_list->setCurrentRow(row);
        // A rebuilt list may already hold that row as current, which
        // emits no change: load the form in every case.
        if (m_currentIndex != row)
            loadForm();
    } else {
        m_currentIndex = -1;
        loadForm();
    }
}

} // namespace iw::desktop::timeline
