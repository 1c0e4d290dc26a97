/*
 * Shows two instants as editable calendar dates and turns the edits back into instants. The
 * constructor builds a row of widgets for each date from the calendar it is given, setInstants
 * fills the rows, and bornInstant and diedInstant read them back. A row keeps the instant it was
 * loaded with beside its widgets, since those hold no time of day. A change of month goes through
 * updateDayLimits, which bounds the day.
 */
#include "desktop/codex/entitylifespandialog.h"

#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QSpinBox>

#include <algorithm>

namespace iw::desktop::codex {

namespace {

QHBoxLayout *rowLayout(const EntityLifespanDialog::DateRow &row)
{
    auto *layout = new QHBoxLayout;
    layout->addWidget(row.knownBox);
    layout->addWidget(row.yearSpin);
    layout->addWidget(row.monthCombo);
    layout->addWidget(row.daySpin);
    layout->addStretch(1);
    return layout;
}

} // namespace

EntityLifespanDialog::EntityLifespanDialog(core::calendar::Calendar calendar, QWidget *parent)
    : QDialog(parent), m_calendar(std::move(calendar))
{
    setWindowTitle(tr("Lifespan"));
    auto *layout = new QVBoxLayout(this);
    theme::applyDialogMargins(layout);
    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    // The calendar must already be in its member here: buildRow takes the month names from it.
    m_bornRow = buildRow();
    m_diedRow = buildRow();
    form->addRow(tr("Born"), rowLayout(m_bornRow));
    form->addRow(tr("Died"), rowLayout(m_diedRow));
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

EntityLifespanDialog::~EntityLifespanDialog() = default;

EntityLifespanDialog::DateRow EntityLifespanDialog::buildRow()
{
    DateRow row;
    row.knownBox = new QCheckBox(tr("Known"), this);
    row.yearSpin = new QSpinBox(this);
    row.yearSpin->setRange(-1'000'000, 1'000'000);
    row.yearSpin->setValue(1);
    row.yearSpin->setAccessibleName(tr("Year"));
    row.monthCombo = new QComboBox(this);
    row.monthCombo->setAccessibleName(tr("Month"));
    for (const core::calendar::CalendarMonth &month : m_calendar.months())
        row.monthCombo->addItem(month.name);
    row.daySpin = new QSpinBox(this);
    row.daySpin->setRange(1, 31);
    row.daySpin->setAccessibleName(tr("Day"));
    for (QWidget *part : std::initializer_list<QWidget *> { row.yearSpin, row.monthCombo, row.daySpin })
        part->setEnabled(false);
    // The handler outlives this call, so it holds a copy of the widget pointers; a reference to
    // the local row would dangle.
    const DateRow parts = row;
    connect(row.knownBox, &QCheckBox::toggled, this, [parts](bool known) {
        parts.yearSpin->setEnabled(known);
        parts.monthCombo->setEnabled(known);
        parts.daySpin->setEnabled(known);
    });
    connect(row.monthCombo, &QComboBox::currentIndexChanged, this, &EntityLifespanDialog::updateDayLimits);
    return row;
}

// Bounds the day in both rows, whichever month changed. The cut is lasting: day 31 moved to a
// month of 28 days becomes 28 and stays 28 when the first month is chosen again. A month of 0 days
// still allows day 1.
void EntityLifespanDialog::updateDayLimits()
{
    const auto &months = m_calendar.months();
    for (const DateRow *row : { &m_bornRow, &m_diedRow }) {
        if (!row->monthCombo)
            continue;
        const int index = row->monthCombo->currentIndex();
        if (index < 0 || index >= int(months.size()))
            continue;
        // setMaximum keeps the value within the new range.
        row->daySpin->setMaximum(std::max(months[std::size_t(index)].days, 1));
    }
}

void EntityLifespanDialog::loadRow(DateRow &row, std::optional<qint64> instant)
{
    row.loaded = instant;
    row.knownBox->setChecked(instant.has_value());
    // The check box signals only a change of state, so the inputs are switched here as well.
    row.yearSpin->setEnabled(instant.has_value());
    row.monthCombo->setEnabled(instant.has_value());
    row.daySpin->setEnabled(instant.has_value());
    if (!instant)
        return;
    const core::calendar::CalendarDate date = m_calendar.fromInstant(*instant);
    row.yearSpin->setValue(int(std::clamp<std::int64_t>(date.year, -1'000'000, 1'000'000)));
    // Months count from 1 and the combo box from 0: month 3 is index 2, and readRow adds the 1
    // back.
    row.monthCombo->setCurrentIndex(date.month - 1);
    // The limit comes before the day: under a previous month of 28 days, day 30 would be cut to
    // 28. The combo box signals nothing when its index stays the same, hence the direct call.
    updateDayLimits();
    row.daySpin->setValue(date.day);
}

void EntityLifespanDialog::setInstants(std::optional<qint64> born, std::optional<qint64> died)
{
    loadRow(m_bornRow, born);
    loadRow(m_diedRow, died);
}

std::optional<qint64> EntityLifespanDialog::readRow(const DateRow &row) const
{
    // Unticking leaves row.loaded alone, so ticking the box again can still give back the loaded
    // instant.
    if (!row.knownBox->isChecked())
        return std::nullopt;
    core::calendar::CalendarDate date;
    date.year = row.yearSpin->value();
    date.month = row.monthCombo->currentIndex() + 1;
    date.day = row.daySpin->value();
    // Only the date is edited here: a date left as loaded keeps the loaded
    // moment, so confirming the dialog never shifts a stored time of day.
    if (row.loaded) {
        core::calendar::CalendarDate loaded = m_calendar.fromInstant(*row.loaded);
        if (loaded.year == date.year && loaded.month == date.month && loaded.day == date.day)
            return row.loaded;
    }
    return m_calendar.toInstant(date);
}

std::optional<qint64> EntityLifespanDialog::bornInstant() const
{
    return readRow(m_bornRow);
}

std::optional<qint64> EntityLifespanDialog::diedInstant() const
{
    return readRow(m_diedRow);
}

} // namespace iw::desktop::codex
