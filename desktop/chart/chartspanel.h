#pragma once

#include "core/foundation/id.h"
#include "desktop/theme/deferredwidgets.h"

class QChartView;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QVBoxLayout;

namespace iw::app::workspace {
class Workspace;
}
namespace iw::core::chart {
class Chart;
}
namespace iw::desktop::theme {
class EmptyStateWidget;
}

namespace iw::desktop::chart {

// The "Charts" dock: the project's charts by title beside a live view of the
// current one, with commands to create, edit and delete charts. Each change is
// one command on the workspace's undo stack; charts are looked up by id at
// every use. The workspace is not owned; null lists nothing. GUI thread only.
class ChartsPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit ChartsPanel(QWidget *parent = nullptr);
    ~ChartsPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    // Reloads the list, keeping the current chart when it still exists.
    void refresh();
    void selectChart(core::foundation::ContentId id);

    void newChart();
    void editChart();
    void deleteChart();

    QListWidget *chartList() const
    {
        ensureBuilt();
        return m_list;
    }
    QStackedWidget *listPages() const
    {
        ensureBuilt();
        return m_leftPages;
    }
    QStackedWidget *viewPages() const
    {
        ensureBuilt();
        return m_rightPages;
    }
    QChartView *chartView() const
    {
        ensureBuilt();
        return m_chartView;
    }

private:
    void build() override;
    bool m_workspaceGiven = false;
    core::chart::Chart *chartForItem(const QListWidgetItem *item) const;
    void showCurrentChart();
    void showContextMenu(const QPoint &position);

    app::workspace::Workspace *m_workspace = nullptr;
    QListWidget *m_list = nullptr;
    QStackedWidget *m_leftPages = nullptr;
    QStackedWidget *m_rightPages = nullptr;
    QWidget *m_host = nullptr;
    QVBoxLayout *m_hostLayout = nullptr;
    QChartView *m_chartView = nullptr;
};

} // namespace iw::desktop::chart
