/*
 * Loads the project's calendar into editable tables and a list, lets the user change the rows
 * there, and turns them back into a calendar when OK is pressed. The constructor builds the
 * widgets and fills them through the same add-row methods the Add buttons use, so loaded and new
 * rows are made alike. Until OK the project is not touched: applyChanges() reads the rows, leaves
 * at the first one it refuses, and hands a complete calendar to setCalendar() with the undo stack.
 * Cancel merely closes, since the edits live in the widgets alone.
 */
#include "desktop/timeline/calendardialog.h"

#include "app/timeline/calendaroperations.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/project/project.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <memory>
#include <optional>

namespace iw::desktop::timeline {

using core::calendar::Calendar;
using core::calendar::CalendarEra;
using core::calendar::CalendarMonth;

namespace {

void styleTable(QTableWidget *table)
{
    // The call without a section index sets every column, so it has to come before the one for
    // column 0; the other way round the name column would lose its stretch. The name takes the
    // width the other columns leave.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
}

// A table or list with its column of buttons to the right.
QHBoxLayout *withButtons(QWidget *view, const std::vector<QPushButton *> &buttons)
{
    // Neither the layout nor the widgets have a parent yet; they get one when the caller adds the
    // row to the dialog's layout. The stretch below the buttons keeps them at the top of a tall
    // row.
    auto *row = new QHBoxLayout;
    row->addWidget(view, 1);
    auto *column = new QVBoxLayout;
    for (QPushButton *button : buttons)
        column->addWidget(button);
    column->addStretch();
    row->addLayout(column);
    return row;
}

// Text of a cell, or an empty string where the table holds no item. The present flag tells the two
// apart: an absent item gives false, an item with blank text gives true.
QString cellText(const QTableWidget *table, int row, int column, bool *present = nullptr)
{
    const QTableWidgetItem *item = table->item(row, column);
    if (present)
        *present = item != nullptr;
    return item ? item->text() : QString();
}

// A note that wraps to the dialog's width instead of setting it.
QLabel *wrappedLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

CalendarDialog::CalendarDialog(app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_workspace(workspace)
{
    setWindowTitle(tr("Edit Calendar"));
    resize(460, 560);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(tr("Define this world's calendar: its era, its months (each with a length), and "
                                      "its weekday cycle. Dates on the timeline use these.")));

    // Used only while the constructor runs, to fill the widgets; the connections below capture
    // this alone and do not keep the reference.
    const Calendar &calendar = workspace->project().calendar();
    m_eraName = new QLineEdit(calendar.eraName());
    m_eraName->setObjectName(QStringLiteral("eraName"));
    m_eraName->setAccessibleName(tr("Era name"));
    m_eraName->setPlaceholderText(tr("e.g. CE, or Third Age (optional)"));
    auto *eraRow = new QHBoxLayout;
    eraRow->addWidget(new QLabel(tr("Era name:")));
    eraRow->addWidget(m_eraName, 1);
    layout->addLayout(eraRow);

    layout->addWidget(new QLabel(tr("Months:")));
    m_months = new QTableWidget(0, 2);
    m_months->setObjectName(QStringLiteral("months"));
    m_months->setAccessibleName(tr("Months"));
    m_months->setHorizontalHeaderLabels({ tr("Month"), tr("Days") });
    styleTable(m_months);
    auto *addMonth = new QPushButton(tr("Add"));
    auto *removeMonth = new QPushButton(tr("Remove"));
    auto *monthUp = new QPushButton(tr("Move Up"));
    auto *monthDown = new QPushButton(tr("Move Down"));
    layout->addLayout(withButtons(m_months, { addMonth, removeMonth, monthUp, monthDown }), 1);

    layout->addWidget(new QLabel(tr("Weekdays (the first is the epoch day's weekday):")));
    m_weekdays = new QListWidget;
    m_weekdays->setObjectName(QStringLiteral("weekdays"));
    m_weekdays->setAccessibleName(tr("Weekdays"));
    auto *addWeekday = new QPushButton(tr("Add"));
    auto *removeWeekday = new QPushButton(tr("Remove"));
    auto *weekdayUp = new QPushButton(tr("Move Up"));
    auto *weekdayDown = new QPushButton(tr("Move Down"));
    layout->addLayout(withButtons(m_weekdays, { addWeekday, removeWeekday, weekdayUp, weekdayDown }), 1);

    layout->addWidget(wrappedLabel(
        tr("Named eras (optional): a multi-reckoning epoch like Before/After Fall. Each era begins at an absolute "
           "year (year 1 is the epoch); tick “Counts down” for a before-epoch era that counts backward toward the "
           "next era. When set, these render years instead of the single era label above.")));
    m_eras = new QTableWidget(0, 3);
    m_eras->setObjectName(QStringLiteral("eras"));
    m_eras->setAccessibleName(tr("Named eras"));
    m_eras->setHorizontalHeaderLabels({ tr("Era name"), tr("Start year"), tr("Counts down") });
    styleTable(m_eras);
    auto *addEra = new QPushButton(tr("Add"));
    auto *removeEra = new QPushButton(tr("Remove"));
    layout->addLayout(withButtons(m_eras, { addEra, removeEra }), 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    // The buttons are told apart by their names in the tests and the
    // accessibility tree; the texts repeat across the three lists.
    for (auto [button, name] : { std::pair { addMonth, "addMonth" }, { removeMonth, "removeMonth" },
             { monthUp, "monthUp" }, { monthDown, "monthDown" }, { addWeekday, "addWeekday" },
             { removeWeekday, "removeWeekday" }, { weekdayUp, "weekdayUp" }, { weekdayDown, "weekdayDown" },
             { addEra, "addEra" }, { removeEra, "removeEra" } })
        button->setObjectName(QString::fromLatin1(name));

    for (const CalendarMonth &month : calendar.months())
        addMonthRow(month.name, month.days);
    for (const QString &weekday : calendar.weekdays())
        addWeekdayRow(weekday);
    for (const CalendarEra &era : calendar.eras())
        addEraRow(era.name, era.startYear, era.countsDown);

    // Thirty days passes the length check in applyChanges(), but two rows left as New Month would
    // be refused there as duplicates until one is renamed.
    connect(addMonth, &QPushButton::clicked, this, [this] { addMonthRow(tr("New Month"), 30); });
    connect(removeMonth, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when nothing is current. The last remaining month stays, because
        // applyChanges() refuses a calendar with none.
        if (m_months->rowCount() > 1 && m_months->currentRow() >= 0)
            m_months->removeRow(m_months->currentRow());
    });
    connect(monthUp, &QPushButton::clicked, this, [this] { moveMonth(-1); });
    connect(monthDown, &QPushButton::clicked, this, [this] { moveMonth(1); });
    connect(addWeekday, &QPushButton::clicked, this, [this] { addWeekdayRow(tr("New Day")); });
    connect(removeWeekday, &QPushButton::clicked, this, [this] {
        // takeItem() hands the item over to the caller, so it must be deleted here; the count
        // check keeps one weekday in the list.
        if (m_weekdays->count() >= 2 && m_weekdays->currentItem())
            delete m_weekdays->takeItem(m_weekdays->currentRow());
    });
    connect(weekdayUp, &QPushButton::clicked, this, [this] { moveWeekday(-1); });
    connect(weekdayDown, &QPushButton::clicked, this, [this] { moveWeekday(1); });
    connect(addEra, &QPushButton::clicked, this, [this] { addEraRow(tr("New Era"), 1, false); });
    connect(removeEra, &QPushButton::clicked, this, [this] {
        if (m_eras->currentRow() >= 0)
            m_eras->removeRow(m_eras->currentRow());
    });
    // OK leads to applyChanges() and not straight to accept(), so a refused row leaves the dialog
    // open with the edits in place.
    connect(buttons, &QDialogButtonBox::accepted, this, &CalendarDialog::applyChanges);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CalendarDialog::~CalendarDialog() = default;

void CalendarDialog::addMonthRow(const QString &name, int days)
{
    const int row = m_months->rowCount();
    m_months->insertRow(row);
    m_months->setItem(row, 0, new QTableWidgetItem(name));
    m_months->setItem(row, 1, new QTableWidgetItem(QString::number(days)));
    m_months->setCurrentCell(row, 0);
}

void CalendarDialog::addWeekdayRow(const QString &name)
{
    // Giving the list as parent appends the item. List items are not editable by default, unlike
    // table items, so the flag is added for renaming in place.
    auto *item = new QListWidgetItem(name, m_weekdays);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_weekdays->setCurrentItem(item);
}

void CalendarDialog::addEraRow(const QString &name, qint64 startYear, bool countsDown)
{
    const int row = m_eras->rowCount();
    m_eras->insertRow(row);
    m_eras->setItem(row, 0, new QTableWidgetItem(name));
    m_eras->setItem(row, 1, new QTableWidgetItem(QString::number(startYear)));
    auto *tick = new QTableWidgetItem;
    // The third cell carries a tick and no text: taking away the editable flag keeps a double
    // click from opening a text editor in it.
    tick->setFlags((tick->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    tick->setCheckState(countsDown ? Qt::Checked : Qt::Unchecked);
    m_eras->setItem(row, 2, tick);
    m_eras->setCurrentCell(row, 0);
}

// Swaps the current month with its neighbour; step is -1 for up and 1 for down. With three rows,
// row 2 and step 1 give target 3, which is past the end, so nothing moves. The same check covers a
// table without a current row, where row is -1.
void CalendarDialog::moveMonth(int step)
{
    const int row = m_months->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_months->rowCount())
        return;
    for (int column = 0; column < m_months->columnCount(); ++column) {
        // Both items are taken out before either is put back, because setItem() deletes the item
        // it replaces. Going through every column moves the length along with the name.
        QTableWidgetItem *from = m_months->takeItem(row, column);
        QTableWidgetItem *to = m_months->takeItem(target, column);
        m_months->setItem(row, column, to);
        m_months->setItem(target, column, from);
    }
    m_months->setCurrentCell(target, 0);
}

void CalendarDialog::moveWeekday(int step)
{
    const int row = m_weekdays->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_weekdays->count())
        return;
    // The target index applies after the removal, which is right for a step of one either way:
    // from A, B, C, moving A down leaves B, C and inserts at 1, giving B, A, C.
    QListWidgetItem *item = m_weekdays->takeItem(row);
    m_weekdays->insertItem(target, item);
    m_weekdays->setCurrentItem(item);
}

void CalendarDialog::applyChanges()
{
    // The lambda returns nothing, so each return through it below shows the warning and leaves
    // this method before anything is stored.
    const auto refuse
        = [this](const QString &message) { QMessageBox::warning(this, tr("Edit Calendar"), message, QMessageBox::Ok); };
    std::vector<CalendarMonth> months;
    for (int row = 0; row < m_months->rowCount(); ++row) {
        const QString name = cellText(m_months, row, 0).trimmed();
        if (name.isEmpty())
            return refuse(tr("Every month needs a name."));
        bool present = false;
        bool number = false;
        // Blank text, 30.5 and thirty all fail the conversion; 0 and -5 convert but fall to the
        // check for at least one day.
        const int days = cellText(m_months, row, 1, &present).toInt(&number, 10);
        if (!present || !number || days < 1)
            return refuse(tr("Every month needs a length of at least one day."));
        // Dates are typed and read by month name, ignoring letter case: a
        // second month of the same name could never be typed.
        for (const CalendarMonth &earlier : months) {
            if (earlier.name.compare(name, Qt::CaseInsensitive) == 0)
                return refuse(tr("Every month needs a name of its own."));
        }
        months.push_back(CalendarMonth { name, days });
    }
    if (months.empty())
        return refuse(tr("A calendar needs at least one month."));

    std::vector<QString> weekdays;
    for (int row = 0; row < m_weekdays->count(); ++row) {
        // A weekday with a blank name is dropped without a warning, so the cycle becomes shorter
        // by that row; only a list with no names left is refused.
        const QString name = m_weekdays->item(row)->text().trimmed();
        if (!name.isEmpty())
            weekdays.push_back(name);
    }
    if (weekdays.empty())
        return refuse(tr("A calendar needs at least one weekday."));

    std::vector<CalendarEra> eras;
    for (int row = 0; row < m_eras->rowCount(); ++row) {
        const QString name = cellText(m_eras, row, 0).trimmed();
        if (name.isEmpty())
            return refuse(tr("Every era needs a name."));
        bool present = false;
        bool number = false;
        // Zero and negative years are accepted, as an era may begin before year 1; text outside
        // the 64-bit range fails the conversion.
        const qint64 startYear = cellText(m_eras, row, 1, &present).toLongLong(&number, 10);
        if (!present || !number)
            return refuse(tr("Every era needs a whole-number start year."));
        // Years are labelled by the era they fall in: two eras of one name,
        // or two starting in the same year, would read the same years twice
        // or hide one era altogether.
        for (const CalendarEra &earlier : eras) {
            if (earlier.name.compare(name, Qt::CaseInsensitive) == 0)
                return refuse(tr("Every era needs a name of its own."));
            if (earlier.startYear == startYear)
                return refuse(tr("Two eras cannot begin in the same year."));
        }
        // A missing tick item counts as not counting down.
        const QTableWidgetItem *tick = m_eras->item(row, 2);
        eras.push_back(CalendarEra { name, startYear, tick && tick->checkState() == Qt::Checked });
    }

    // A new calendar is put together instead of changing the project's in place, so the project
    // keeps its old one until setCalendar() is called with the undo stack.
    Calendar calendar;
    calendar.setMonths(std::move(months));
    calendar.setWeekdays(std::move(weekdays));
    calendar.setEraName(m_eraName->text().trimmed());
    calendar.setEras(std::move(eras));
    const core::foundation::Result<bool> set
        = app::timeline::setCalendar(m_workspace->project(), m_workspace->undoStack(), calendar);
    // Only failure keeps the dialog open. The bool inside the result is not looked at: whichever
    // value it has, the dialog closes.
    if (!set)
        return refuse(set.message());
    accept();
}

} // namespace iw::desktop::timeline
