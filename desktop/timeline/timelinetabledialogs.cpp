/*
 * Lets the user edit the project's timeline eras and markers as table rows. Each dialog fills its
 * table from the project through addRow(), the user changes cells and rows, and accepted() turns
 * the rows back into a fresh list, which it hands to the record operations together with the
 * project and its undo stack. Until OK is pressed the project is left alone, so Cancel has nothing
 * to undo. Instants appear as plain years: yearBox() makes the cell editor and yearStart() reads
 * it back, both through the project's calendar.
 */
#include "desktop/timeline/timelinetabledialogs.h"

#include "app/timeline/timelinerecordoperations.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/project/project.h"
#include "core/timeline/timelinerecords.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <memory>

namespace iw::desktop::timeline {

using core::timeline::TimelineEra;
using core::timeline::TimelineMarker;

namespace {

constexpr int kYearLimit = 1000000;

// Makes the year editor for one table cell. It holds the year alone, so the month, day and time of
// the instant are not carried by the cell.
QSpinBox *yearBox(const core::calendar::Calendar &calendar, qint64 instant)
{
    auto *box = new QSpinBox;
    // The range must be set before the value, because a new spin box spans 0 to 99 and would cut a
    // year such as 1805 down to 99.
    box->setRange(-kYearLimit, kYearLimit);
    // Clamping happens in 64 bits before the cast, so a huge year cannot wrap when narrowed to
    // int. Year 2500000 shows as 1000000.
    box->setValue(
        static_cast<int>(std::clamp<std::int64_t>(calendar.fromInstant(instant).year, -kYearLimit, kYearLimit)));
    return box;
}

// Reads a yearBox() cell back as the instant at which its year begins: 1805 becomes the date 1805,
// 1, 1, 0, 0. A null cell, or one that is not a spin box, counts as year 1.
qint64 yearStart(const core::calendar::Calendar &calendar, const QWidget *cell)
{
    const auto *box = qobject_cast<const QSpinBox *>(cell);
    return calendar.toInstant(core::calendar::CalendarDate { box ? box->value() : 1, 1, 1, 0, 0 });
}

QString trimmedText(const QTableWidget *table, int row, int column)
{
    // item() returns null for a cell that holds no item, which reads here as empty text.
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

// The label, the table, the add and remove buttons below it, and OK/Cancel.
QTableWidget *buildTable(QDialog *dialog, const QString &explanation, const QStringList &headers,
    QPushButton *addButton, QPushButton *removeButton, QDialogButtonBox *buttons)
{
    // The widgets come in without a parent; adding them to the dialog's layout makes the dialog
    // their owner.
    auto *layout = new QVBoxLayout(dialog);
    auto *label = new QLabel(explanation);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *table = new QTableWidget(0, static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    layout->addWidget(table, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(addButton);
    row->addWidget(removeButton);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Only Remove and Cancel are wired here. Add and OK are left to the calling constructor, since
    // they depend on the columns of its table.
    QObject::connect(removeButton, &QPushButton::clicked, table, [table] { removeCurrentRow(table); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return table;
}

} // namespace

void removeCurrentRow(QTableWidget *table)
{
    // currentRow() is -1 when no cell is current, and then nothing is removed.
    if (table->currentRow() >= 0)
        table->removeRow(table->currentRow());
}

// --- Eras -------------------------------------------------------------------

ManageTimelineErasDialog::ManageTimelineErasDialog(app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_workspace(workspace)
{
    setWindowTitle(tr("Manage Eras"));
    resize(560, 360);
    auto *add = new QPushButton(tr("Add Era"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // m_table has to be set before the loop below, because addRow() writes into it.
    m_table = buildTable(this,
        tr("Eras are named background bands for stretches of story time — the Age of Sail, the Long Winter."),
        { tr("Name"), tr("Start year"), tr("End year"), tr("Colour (#RRGGBB)") }, add,
        new QPushButton(tr("Remove Selected")), buttons);
    m_table->setAccessibleName(tr("Eras"));
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (const TimelineEra &era : workspace->project().timelineEras())
        addRow(era.name, era.startMinute, era.endMinute, era.color);
    // A new row starts with both years at the calendar's year for instant 0 and with no colour
    // text.
    connect(add, &QPushButton::clicked, this, [this] { addRow(tr("New Era"), 0, 0, QString()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &ManageTimelineErasDialog::accepted);
}

ManageTimelineErasDialog::~ManageTimelineErasDialog() = default;

// Appends one row: the old row count is the index of the new last row, so with three rows present
// the new one is row 3. Name and colour are editable text items, the years are spin boxes, and the
// table owns all four. accepted() reads the same column numbers, so a changed column order must be
// changed in both.
void ManageTimelineErasDialog::addRow(const QString &name, qint64 startMinute, qint64 endMinute, const QString &colour)
{
    const core::calendar::Calendar &calendar = m_workspace->project().calendar();
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(name));
    m_table->setCellWidget(row, 1, yearBox(calendar, startMinute));
    m_table->setCellWidget(row, 2, yearBox(calendar, endMinute));
    m_table->setItem(row, 3, new QTableWidgetItem(colour));
}

// Handler of the OK button, not the QDialog signal of the same name. It closes the dialog through
// accept() only once the eras have been stored.
void ManageTimelineErasDialog::accepted()
{
    core::project::Project &project = m_workspace->project();
    const core::calendar::Calendar &calendar = project.calendar();
    std::vector<TimelineEra> eras;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString name = trimmedText(m_table, row, 0);
        // The name is already trimmed, so one of blanks alone also drops its row.
        if (name.isEmpty())
            continue;
        // Both ends are year beginnings, so an era from 100 to 200 ends as year 200 starts. The
        // colour goes on as typed, apart from the trimming.
        eras.push_back(TimelineEra { name, yearStart(calendar, m_table->cellWidget(row, 1)),
            yearStart(calendar, m_table->cellWidget(row, 2)), trimmedText(m_table, row, 3) });
    }
    const core::foundation::Result<bool> set = app::timeline::setTimelineEras(project, m_workspace->undoStack(), eras);
    if (!set) {
        QMessageBox::warning(this, windowTitle(), set.message());
        // Returning without accept() keeps the dialog open with its rows intact, so the user can
        // correct them and press OK again.
        return;
    }
    accept();
}

// --- Markers ----------------------------------------------------------------

ManageTimelineMarkersDialog::ManageTimelineMarkersDialog(app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_workspace(workspace)
{
    setWindowTitle(tr("Manage Markers"));
    resize(520, 340);
    auto *add = new QPushButton(tr("Add Marker"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_table = buildTable(this,
        tr("Labelled vertical lines for pinned instants — the story's present, a deadline, an event."),
        { tr("Name"), tr("Year"), tr("Now") }, add, new QPushButton(tr("Remove Selected")), buttons);
    m_table->setAccessibleName(tr("Markers"));
    // With the last column not stretched, the spare width goes to the Name column, which
    // buildTable() set to stretch.
    m_table->horizontalHeader()->setStretchLastSection(false);
    for (const TimelineMarker &marker : workspace->project().timelineMarkers())
        addRow(marker.name, marker.instant, marker.isNow);
    connect(add, &QPushButton::clicked, this, [this] { addRow(tr("New Marker"), 0, false); });
    connect(buttons, &QDialogButtonBox::accepted, this, &ManageTimelineMarkersDialog::accepted);
}

ManageTimelineMarkersDialog::~ManageTimelineMarkersDialog() = default;

// Appends a marker row in the column order that accepted() reads: name item, year box, check box.
// The Now boxes are independent of each other; ticking one does not clear another.
void ManageTimelineMarkersDialog::addRow(const QString &name, qint64 instant, bool isNow)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(name));
    m_table->setCellWidget(row, 1, yearBox(m_workspace->project().calendar(), instant));
    auto *now = new QCheckBox;
    now->setChecked(isNow);
    now->setAccessibleName(tr("Now"));
    m_table->setCellWidget(row, 2, now);
}

// Collects the named rows in table order and closes the dialog only if storing them succeeds.
void ManageTimelineMarkersDialog::accepted()
{
    core::project::Project &project = m_workspace->project();
    std::vector<TimelineMarker> markers;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString name = trimmedText(m_table, row, 0);
        if (name.isEmpty())
            continue;
        // The cast gives null if the cell holds no check box, and the marker then counts as not
        // being now.
        const auto *now = qobject_cast<const QCheckBox *>(m_table->cellWidget(row, 2));
        markers.push_back(TimelineMarker {
            name, yearStart(project.calendar(), m_table->cellWidget(row, 1)), now && now->isChecked() });
    }
    const core::foundation::Result<bool> set
        = app::timeline::setTimelineMarkers(project, m_workspace->undoStack(), markers);
    if (!set) {
        QMessageBox::warning(this, windowTitle(), set.message());
        return;
    }
    accept();
}

} // namespace iw::desktop::timeline
