#pragma once

#include "desktop/theme/emptystatewidget.h"

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::shell {

// The stand-in of a panel whose own widget is not there yet: it shows an
// empty state and follows the workspace like every panel, so the dock, its
// place in the layout and the window's wiring exist already. The workspace
// is not owned. GUI thread only.
class PendingPanel : public theme::EmptyStateWidget
{
    Q_OBJECT

public:
    explicit PendingPanel(app::workspace::Workspace *workspace, QWidget *parent = nullptr);

    void setWorkspace(app::workspace::Workspace *workspace) { m_workspace = workspace; }
    app::workspace::Workspace *workspace() const { return m_workspace; }

private:
    app::workspace::Workspace *m_workspace;
};

} // namespace iw::desktop::shell
