#pragma once

#include <QtWidgets/QDialog>

class QLineEdit;
class QListWidget;
class QTableWidget;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::timeline {

// Edits the project calendar: era name, months, weekday cycle and named
// eras. The widgets are the working state; OK validates every row, stops at
// the first fault with a warning (the dialog stays open; months and eras
// need names of their own, eras start years of their own), and pushes one
// "Set calendar" step when the calendar changed. Stored instants never
// change, only how they read. The workspace must outlive the dialog.
class CalendarDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CalendarDialog(app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~CalendarDialog() override;

private:
    void addMonthRow(const QString &name, int days);
    void addWeekdayRow(const QString &name);
    void addEraRow(const QString &name, qint64 startYear, bool countsDown);
    void moveMonth(int step);
    void moveWeekday(int step);
    void applyChanges();

    app::workspace::Workspace *m_workspace = nullptr;
    QLineEdit *m_eraName = nullptr;
    QTableWidget *m_months = nullptr;
    QListWidget *m_weekdays = nullptr;
    QTableWidget *m_eras = nullptr;
};

} // namespace iw::desktop::timeline
