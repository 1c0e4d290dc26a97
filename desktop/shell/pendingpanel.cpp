/*
 * Hands the base widget a fixed message and keeps the workspace pointer it is given.
 */
#include "desktop/shell/pendingpanel.h"

namespace iw::desktop::shell {

PendingPanel::PendingPanel(app::workspace::Workspace *workspace, QWidget *parent)
    : theme::EmptyStateWidget(tr("Nothing to show here yet."), QString(), parent), m_workspace(workspace)
{ }

} // namespace iw::desktop::shell
