#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::chart {

class ChartsPanel;

// The work behind ChartModule, in the charts library: the charts dock,
// charts drawn from the project's spreadsheets.
class ChartPanels final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

private:
    QPointer<ChartsPanel> m_panel;
};

} // namespace iw::desktop::chart
