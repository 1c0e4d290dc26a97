#pragma once

#include <QtWidgets/QWidget>

class QLineEdit;
class QListView;

namespace iw::app::planning {
class TaskListModel;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::planning {

// The "Tasks" dock: every task of the project in one flat list with a check
// box per row, and a line that adds a task by its title. Each change is one
// command on the workspace's undo stack followed by tasksChanged (ticking a
// row is the model's own step and emits nothing). The workspace is not
// owned; null shows an empty list. GUI thread only.
class TaskListPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TaskListPanel(QWidget *parent = nullptr);
    ~TaskListPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();

    void addTask();
    void editCurrentTask();
    void deleteCurrentTask();

    QLineEdit *taskInput() const { return m_taskInput; }
    QListView *taskList() const { return m_taskList; }
    app::planning::TaskListModel *model() const { return m_model; }

Q_SIGNALS:
    void tasksChanged();

private:
    void showContextMenu(const QPoint &position);

    app::workspace::Workspace *m_workspace = nullptr;
    app::planning::TaskListModel *m_model = nullptr;
    QLineEdit *m_taskInput = nullptr;
    QListView *m_taskList = nullptr;
};

} // namespace iw::desktop::planning
