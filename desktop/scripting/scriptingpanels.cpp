#include "desktop/scripting/scriptingpanels.h"

#include "app/events/projectevents.h"
#include "app/workspace/workspace.h"
#include "desktop/scripting/scriptconsolepanel.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::scripting {

namespace {

const char *const kScriptConsole = "Script Console";
const char *const kAssistant = "&Assistant";

} // namespace

void ScriptingPanels::contribute(frame::ModuleContributions &into)
{
    into.docks.push_back({ kScriptConsole, kAssistant, {}, {}, frame::DockPlace::bottom, false, false, false, [this] {
                              m_console = new ScriptConsolePanel;
                              // A script that hangs may cost the window: what
                              // the writer typed reaches the project, and the
                              // unsaved changes the disk, first.
                              QObject::connect(m_console, &ScriptConsolePanel::aboutToRunScript, m_console,
                                  [this] { context().secureUnsavedWork(); });
                              // What a script changed behind the undo stack's
                              // back is told now.
                              QObject::connect(
                                  m_console, &ScriptConsolePanel::worldMutated, m_console,
                                  [this] {
                                      if (app::workspace::Workspace *workspace = context().workspace())
                                          workspace->events().catchUp();
                                  },
                                  Qt::QueuedConnection);
                              m_console->setWorkspace(context().workspace());
                              m_console->setSettings(context().settings());
                              return m_console.data();
                          } });
}

void ScriptingPanels::bindWorkspace(app::workspace::Workspace *workspace)
{
    if (m_console)
        m_console->setWorkspace(workspace);
}

} // namespace iw::desktop::scripting

// The library's entry point: the module that does the work for the one
// the window declared.
extern "C" Q_DECL_EXPORT iw::desktop::frame::WindowModule *iw_create_scripting_module(
    iw::desktop::frame::ModuleContext &context)
{
    return new iw::desktop::scripting::ScriptingPanels(context);
}
