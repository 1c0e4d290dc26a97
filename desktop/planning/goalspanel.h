#pragma once

#include "desktop/theme/deferredwidgets.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QSpinBox;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::planning {

// The "Goals" dock: the project's writing goal (daily and manuscript word
// targets, an optional deadline) and progress against it as of today. A
// confirmed change of the targets is one "Set writing goal" step on the
// workspace's undo stack; a refresh writes the controls without pushing.
// The workspace is not owned; null shows no targets. GUI thread only.
class GoalsPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit GoalsPanel(QWidget *parent = nullptr);
    ~GoalsPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();
    // Writes the target controls back when they differ from the goal.
    void commitGoal();

    QSpinBox *dailySpin() const
    {
        ensureBuilt();
        return m_dailySpin;
    }
    QSpinBox *manuscriptSpin() const
    {
        ensureBuilt();
        return m_manuscriptSpin;
    }
    QCheckBox *deadlineCheck() const
    {
        ensureBuilt();
        return m_deadlineCheck;
    }
    QDateEdit *deadlineEdit() const
    {
        ensureBuilt();
        return m_deadlineEdit;
    }
    QLabel *todayLabel() const
    {
        ensureBuilt();
        return m_todayLabel;
    }
    QProgressBar *todayBar() const
    {
        ensureBuilt();
        return m_todayBar;
    }
    QLabel *manuscriptLabel() const
    {
        ensureBuilt();
        return m_manuscriptLabel;
    }
    QProgressBar *manuscriptBar() const
    {
        ensureBuilt();
        return m_manuscriptBar;
    }
    QLabel *paceLabel() const
    {
        ensureBuilt();
        return m_paceLabel;
    }
    QLabel *projectionLabel() const
    {
        ensureBuilt();
        return m_projectionLabel;
    }
    QLabel *deadlineLabel() const
    {
        ensureBuilt();
        return m_deadlineLabel;
    }

private:
    void build() override;
    app::workspace::Workspace *m_workspace = nullptr;
    bool m_updating = false;
    QSpinBox *m_dailySpin = nullptr;
    QSpinBox *m_manuscriptSpin = nullptr;
    QCheckBox *m_deadlineCheck = nullptr;
    QDateEdit *m_deadlineEdit = nullptr;
    QLabel *m_todayLabel = nullptr;
    QProgressBar *m_todayBar = nullptr;
    QLabel *m_manuscriptLabel = nullptr;
    QProgressBar *m_manuscriptBar = nullptr;
    QLabel *m_paceLabel = nullptr;
    QLabel *m_projectionLabel = nullptr;
    QLabel *m_deadlineLabel = nullptr;
};

} // namespace iw::desktop::planning
