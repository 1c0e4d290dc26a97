#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::spreadsheet {

class SpreadsheetPanel;

// The spreadsheet dock: it lists every sheet and builds the current one.
class SpreadsheetModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;
    // Text typed into the formula bar, not yet entered, goes to its cell.
    void commitEdits() override;

private:
    QPointer<SpreadsheetPanel> m_panel;
};

} // namespace iw::desktop::spreadsheet
