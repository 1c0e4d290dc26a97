#include "desktop/scripting/scriptingmodule.h"

#include "app/events/projectevents.h"
#include "app/workspace/workspace.h"
#include "desktop/scripting/scriptconsolepanel.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::scripting {

namespace {

const char *const kScriptConsole = QT_TRANSLATE_NOOP("ScriptingModule", "Script Console");
const char *const kAssistant = QT_TRANSLATE_NOOP("ScriptingModule", "&Assistant");

QString text(const char *source)
{
    return QCoreApplication::translate("ScriptingModule", source);
}

} // namespace

void ScriptingModule::contribute(frame::ModuleContributions &into)
{
    into.docks.push_back({ kScriptConsole, kAssistant, text(kScriptConsole), text(kAssistant), frame::DockPlace::bottom,
        false, false, false, [this] {
            m_console = new ScriptConsolePanel;
            // A script that hangs may cost the window: what
            // the writer typed reaches the project, and the
            // unsaved changes the disk, first.
            QObject::connect(
                m_console, &ScriptConsolePanel::aboutToRunScript, m_console, [this] { context().secureUnsavedWork(); });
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

void ScriptingModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    if (m_console)
        m_console->setWorkspace(workspace);
}

} // namespace iw::desktop::scripting
