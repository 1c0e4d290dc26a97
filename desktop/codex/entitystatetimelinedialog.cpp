/*
 * Shows an entity's dated value changes as table rows and turns the rows back into a list on
 * request. setEntries fills the table through addRow, which splits each stored instant into year,
 * month and day by the calendar; entries walks the rows and joins those parts into an instant
 * again. The table is the only store in between, so an edit reaches the caller only through
 * entries, and OK or Cancel merely closes the dialog with its result code.
 */
#include "desktop/codex/entitystatetimelinedialog.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <algorithm>

namespace iw::desktop::codex {

namespace {

// The values double as table column indexes, so their order must match the header labels set in
// the constructor.
enum StateColumn { fieldColumn, yearColumn, monthColumn, dayColumn, valueColumn };

// The loaded instant of a row, kept with its Year item.
constexpr int kLoadedRole = Qt::UserRole + 1;

// Parses the whole trimmed text: " 12 " gives 12, while a missing item, an empty cell, "12th" or a
// number too big for 64 bits gives the fallback.
qint64 numberIn(const QTableWidgetItem *item, qint64 fallback)
{
    if (!item)
        return fallback;
    bool ok = false;
    const qint64 number = item->text().trimmed().toLongLong(&ok);
    return ok ? number : fallback;
}

} // namespace

EntityStateTimelineDialog::EntityStateTimelineDialog(
    core::calendar::Calendar calendar, QStringList fieldKeys, QWidget *parent)
    : QDialog(parent), m_calendar(std::move(calendar)), m_fieldKeys(std::move(fieldKeys))
{
    setWindowTitle(tr("State Over Time"));
    resize(560, 360);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("Record how this entity's field values change over the story timeline. Each row "
                                "sets a field to a value from the given date onward; before the first change the "
                                "field keeps its base value."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_table = new QTableWidget(0, 5);
    m_table->setHorizontalHeaderLabels({ tr("Field"), tr("Year"), tr("Month"), tr("Day"), tr("Value") });
    m_table->horizontalHeader()->setSectionResizeMode(fieldColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(valueColumn, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_table, 1);
    auto *row = new QHBoxLayout;
    auto *add = new QPushButton(tr("Add Change"));
    auto *remove = new QPushButton(tr("Remove"));
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // A new row starts at instant 0 and shows the date the calendar gives for it. It has no field
    // yet, so entries skips it until one is entered.
    connect(add, &QPushButton::clicked, this, [this] { addRow({ QString(), 0, QString() }); });
    connect(remove, &QPushButton::clicked, this, [this] {
        // The current row is -1 when no cell is current.
        if (m_table->currentRow() >= 0)
            m_table->removeRow(m_table->currentRow());
    });
}

EntityStateTimelineDialog::~EntityStateTimelineDialog() = default;

void EntityStateTimelineDialog::setEntries(const std::vector<core::entity::TimedValue> &entries)
{
    // Dropping the old rows first makes a second call replace the list instead of adding to it.
    m_table->setRowCount(0);
    for (const core::entity::TimedValue &entry : entries)
        addRow(entry);
}

void EntityStateTimelineDialog::addRow(const core::entity::TimedValue &entry)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto *field = new QComboBox;
    // Must be editable before setCurrentText, so that a key outside m_fieldKeys is still shown and
    // survives the round trip.
    field->setEditable(true);
    field->addItems(m_fieldKeys);
    field->setCurrentText(entry.key);
    m_table->setCellWidget(row, fieldColumn, field);
    const core::calendar::CalendarDate date = m_calendar.fromInstant(entry.instant);
    auto *year = new QTableWidgetItem(QString::number(date.year));
    // Stored in an item rather than a separate list, the instant stays with its row when rows
    // above it are removed.
    year->setData(kLoadedRole, QVariant::fromValue(qint64(entry.instant)));
    m_table->setItem(row, yearColumn, year);
    auto *month = new QComboBox;
    for (const core::calendar::CalendarMonth &named : m_calendar.months())
        month->addItem(named.name);
    // Calendar months count from 1 and combo indexes from 0, so month 3 selects index 2; a month
    // past the list is held to the last entry. entries adds the 1 back.
    if (month->count() > 0)
        month->setCurrentIndex(std::clamp(date.month - 1, 0, month->count() - 1));
    m_table->setCellWidget(row, monthColumn, month);
    m_table->setItem(row, dayColumn, new QTableWidgetItem(QString::number(date.day)));
    m_table->setItem(row, valueColumn, new QTableWidgetItem(entry.value));
}

std::vector<core::entity::TimedValue> EntityStateTimelineDialog::entries() const
{
    std::vector<core::entity::TimedValue> result;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const auto *field = qobject_cast<QComboBox *>(m_table->cellWidget(row, fieldColumn));
        const QString key = field ? field->currentText().trimmed() : QString();
        if (key.isEmpty())
            continue;
        core::calendar::CalendarDate date;
        const QTableWidgetItem *year = m_table->item(row, yearColumn);
        // A year or day that can't be read counts as 1; the row is not dropped for it.
        date.year = numberIn(year, 1);
        const auto *month = qobject_cast<QComboBox *>(m_table->cellWidget(row, monthColumn));
        date.month = month ? month->currentIndex() + 1 : 1;
        date.day = int(numberIn(m_table->item(row, dayColumn), 1));
        qint64 instant = m_calendar.toInstant(date);
        // Only the date is edited here: an untouched date keeps the stored
        // moment, so confirming never shifts a time of day.
        if (year && year->data(kLoadedRole).isValid()) {
            // Numbers are compared, not text, so retyping 5 as "05" is no change. A change stored
            // at noon on day 5 comes back as that noon while the date still reads day 5; with day
            // 6 typed, the result of toInstant stands.
            const qint64 loaded = year->data(kLoadedRole).toLongLong();
            const core::calendar::CalendarDate was = m_calendar.fromInstant(loaded);
            if (was.year == date.year && was.month == date.month && was.day == date.day)
                instant = loaded;
        }
        const QTableWidgetItem *value = m_table->item(row, valueColumn);
        result.push_back({ key, instant, value ? value->text() : QString() });
    }
    return result;
}

} // namespace iw::desktop::codex
