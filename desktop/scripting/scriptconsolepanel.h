#pragma once

#include "app/scripting/scriptmacros.h"
#include "desktop/theme/deferredwidgets.h"

#include <memory>
#include <vector>

class QComboBox;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace iw::app::scripting {
class ScriptApp;
class ScriptEngine;
class ScriptWorld;
} // namespace iw::app::scripting
namespace iw::app::settings {
class Settings;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::scripting {

// The "Script Console" dock: a JavaScript editor whose scripts reach the
// project through the globals `world` (the bound workspace) and `app`
// (commands a script registers), a list of named macros kept in the
// settings, and the output of every run. A run or a command is one undo
// step. Scripts run on the GUI thread under the engine's time and memory
// limits, which stop a script that never ends or would take the machine's
// memory. Workspace and settings are not owned.
class ScriptConsolePanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit ScriptConsolePanel(QWidget *parent = nullptr);
    ~ScriptConsolePanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void setSettings(app::settings::Settings *settings);

    void run();
    void runCommand(const QString &name);
    void saveMacro();
    void saveMacroAs();
    void deleteMacro();

    const std::vector<app::scripting::ScriptMacro> &macros() const
    {
        ensureBuilt();
        return m_macros;
    }
    QComboBox *macroCombo() const
    {
        ensureBuilt();
        return m_macroCombo;
    }
    QPlainTextEdit *editor() const
    {
        ensureBuilt();
        return m_editor;
    }
    QPlainTextEdit *output() const
    {
        ensureBuilt();
        return m_output;
    }
    QMenu *commandsMenu() const
    {
        ensureBuilt();
        return m_commandsMenu;
    }
    // The engine, made on first use (a JavaScript engine costs megabytes a
    // writer who never opens the console should not pay).
    app::scripting::ScriptEngine &engine();
    // Whether the engine has been made yet.
    bool hasEngine() const { return m_engine != nullptr; }

Q_SIGNALS:
    // Before every run of a script (a macro is run as the editor's script)
    // or a command, so that the window can first take in edits still being
    // typed and put the writer's unsaved work somewhere safe: a run that
    // needs killing must not take that work with it.
    void aboutToRunScript();
    // After every run of a script or a command, whatever its outcome.
    void worldMutated();

private:
    void build() override;
    void loadMacros();
    void rebuildCommandsMenu();
    void exposeWorld();
    void reloadMacroCombo(int index);
    void loadMacroIntoEditor(int index);
    void storeMacros();
    void append(const QString &text);

    app::workspace::Workspace *m_workspace = nullptr;
    app::settings::Settings *m_settings = nullptr;
    std::vector<app::scripting::ScriptMacro> m_macros;
    std::unique_ptr<app::scripting::ScriptEngine> m_engine;
    std::unique_ptr<app::scripting::ScriptWorld> m_world;
    std::unique_ptr<app::scripting::ScriptApp> m_app;

    QComboBox *m_macroCombo = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QPlainTextEdit *m_output = nullptr;
    QToolButton *m_commandsButton = nullptr;
    QMenu *m_commandsMenu = nullptr;
};

} // namespace iw::desktop::scripting
