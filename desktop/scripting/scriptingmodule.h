#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::scripting {

class ScriptConsolePanel;

// The script console's dock.
class ScriptingModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

private:
    QPointer<ScriptConsolePanel> m_console;
};

} // namespace iw::desktop::scripting
