#pragma once

#include <QtWidgets/QDialog>

class QTableWidget;

namespace iw::app::workspace {
class Workspace;
}

// The table editors of the project's timeline records. The table rows are
// the working data; OK reads them, drops rows without a name (or, for rules,
// without an entity or field) and stores a changed list as one undo step.
// The workspace must outlive the dialog. GUI thread only.
namespace iw::desktop::timeline {

// Removes the table's current row, when there is one: "Remove Selected" of
// the eras and markers and "Remove" of the continuity rules.
void removeCurrentRow(QTableWidget *table);

// The era bands: name, start and end year, colour.
class ManageTimelineErasDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageTimelineErasDialog(app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~ManageTimelineErasDialog() override;

    QTableWidget *table() const { return m_table; }

private:
    void addRow(const QString &name, qint64 startMinute, qint64 endMinute, const QString &colour);
    void accepted();

    app::workspace::Workspace *m_workspace = nullptr;
    QTableWidget *m_table = nullptr;
};

// The marker lines: name, year and whether it is the story's present.
class ManageTimelineMarkersDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageTimelineMarkersDialog(app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~ManageTimelineMarkersDialog() override;

    QTableWidget *table() const { return m_table; }

private:
    void addRow(const QString &name, qint64 instant, bool isNow);
    void accepted();

    app::workspace::Workspace *m_workspace = nullptr;
    QTableWidget *m_table = nullptr;
};

} // namespace iw::desktop::timeline
