#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::scripting {

class ScriptConsolePanel;

// The work behind ScriptingModule, in the script console's library: the
// console's dock.
class ScriptingPanels final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

private:
    QPointer<ScriptConsolePanel> m_console;
};

} // namespace iw::desktop::scripting
