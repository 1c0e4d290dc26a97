/*
 * Runs JavaScript from an editor against the bound workspace and keeps named macros. The editor's
 * text goes through run(), a registered command through runCommand(); both announce the run, open
 * an undo macro, call the script host, append the outcome and announce possible changes. The
 * engine and the `app` object are made together on first use, while the `world` object follows the
 * workspace. Indices into m_macros are also positions in the combo box, so adding or removing a
 * macro must be followed by reloadMacroCombo().
 */
#include "desktop/scripting/scriptconsolepanel.h"

#include "app/scripting/scriptapp.h"
#include "app/scripting/scriptengine.h"
#include "app/scripting/scriptworld.h"
#include "app/workspace/workspace.h"
#include "core/undo/undostack.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace iw::desktop::scripting {

using app::scripting::ScriptMacro;

namespace {

// Closes the undo macro a run opened, however the run ends.
class ConsoleMacroScope
{
public:
    // A null stack, as when no workspace is bound, makes both ends do nothing.
    ConsoleMacroScope(core::undo::UndoStack *stack, const QString &label) : m_stack(stack)
    {
        if (m_stack)
            m_stack->beginMacro(label);
    }
    ~ConsoleMacroScope()
    {
        if (m_stack)
            m_stack->endMacro();
    }
    ConsoleMacroScope(const ConsoleMacroScope &) = delete;
    ConsoleMacroScope &operator=(const ConsoleMacroScope &) = delete;

private:
    // Not owned. Kept from construction, so beginMacro and endMacro reach the same stack even if
    // the panel's workspace changes in between.
    core::undo::UndoStack *m_stack;
};

} // namespace

ScriptConsolePanel::ScriptConsolePanel(QWidget *parent) : LazyPanel(parent)
{ }

void ScriptConsolePanel::build()
{
    m_macroCombo = new QComboBox;
    m_macroCombo->setToolTip(tr("Load a saved macro into the editor"));
    m_macroCombo->setAccessibleName(tr("Macro"));
    auto *save = new QPushButton(tr("Save"));
    save->setToolTip(tr("Save the editor's script into the selected macro"));
    auto *saveAs = new QPushButton(tr("Save As…"));
    saveAs->setToolTip(tr("Save the editor's script as a new named macro"));
    auto *remove = new QPushButton(tr("Delete"));
    remove->setToolTip(tr("Delete the selected macro"));
    auto *macroRow = new QHBoxLayout;
    macroRow->addWidget(new QLabel(tr("Macro:")));
    macroRow->addWidget(m_macroCombo, 1);
    macroRow->addWidget(save);
    macroRow->addWidget(saveAs);
    macroRow->addWidget(remove);

    m_editor = new QPlainTextEdit;
    m_editor->setAccessibleName(tr("Script"));
    m_editor->setPlaceholderText(
        tr("Write a JavaScript macro that reads and edits the codex through 'world', e.g.\n  var ids = "
           "world.entityIds();\n  for (var i = 0; i < ids.length; i++) world.setField(ids[i], 'Status', 'Draft');"));

    // The menu needs the panel as its parent, because QToolButton::setMenu does not take
    // ownership.
    m_commandsMenu = new QMenu(this);
    m_commandsButton = new QToolButton;
    m_commandsButton->setText(tr("Commands"));
    m_commandsButton->setToolTip(tr("Run a workflow a script registered with app.registerCommand(name, fn)"));
    m_commandsButton->setPopupMode(QToolButton::InstantPopup);
    m_commandsButton->setMenu(m_commandsMenu);
    auto *runButton = new QPushButton(tr("Run"));
    runButton->setToolTip(tr("Run the script (Ctrl+Return)"));
    auto *runRow = new QHBoxLayout;
    runRow->addWidget(m_commandsButton);
    runRow->addStretch();
    runRow->addWidget(runButton);

    m_output = new QPlainTextEdit;
    m_output->setReadOnly(true);
    m_output->setAccessibleName(tr("Output"));
    m_output->setPlaceholderText(tr("Results and errors appear here."));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(macroRow);
    layout->addWidget(m_editor, 2);
    layout->addLayout(runRow);
    layout->addWidget(new QLabel(tr("Output")));
    layout->addWidget(m_output, 1);

    connect(m_macroCombo, &QComboBox::currentIndexChanged, this, &ScriptConsolePanel::loadMacroIntoEditor);
    connect(save, &QPushButton::clicked, this, &ScriptConsolePanel::saveMacro);
    connect(saveAs, &QPushButton::clicked, this, &ScriptConsolePanel::saveMacroAs);
    connect(remove, &QPushButton::clicked, this, &ScriptConsolePanel::deleteMacro);
    connect(runButton, &QPushButton::clicked, this, &ScriptConsolePanel::run);
    auto *runShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), m_editor);
    runShortcut->setContext(Qt::WidgetShortcut);
    connect(runShortcut, &QShortcut::activated, this, &ScriptConsolePanel::run);

    // Both calls fill widgets made above, so they come last.
    rebuildCommandsMenu();
    loadMacros();
}

// m_app was built with a pointer to the engine, and both objects are exposed to it, so the engine
// goes last.
ScriptConsolePanel::~ScriptConsolePanel()
{
    m_app.reset();
    m_world.reset();
    m_engine.reset();
}

// Builds the panel first, because commandsChanged leads to rebuildCommandsMenu(), which needs the
// menu. m_app is made along with the engine.
app::scripting::ScriptEngine &ScriptConsolePanel::engine()
{
    ensureBuilt();
    if (!m_engine) {
        m_engine = std::make_unique<app::scripting::ScriptEngine>();
        m_app = std::make_unique<app::scripting::ScriptApp>(m_engine.get());
        app::scripting::exposeObject(*m_engine, QStringLiteral("app"), m_app.get());
        connect(
            m_app.get(), &app::scripting::ScriptApp::commandsChanged, this, &ScriptConsolePanel::rebuildCommandsMenu);
        exposeWorld();
    }
    return *m_engine;
}

void ScriptConsolePanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    if (workspace) {
        auto world = std::make_unique<app::scripting::ScriptWorld>(&workspace->project(), &workspace->undoStack());
        // The previous world stays alive until the engine's global names the
        // new one.
        std::swap(m_world, world);
        exposeWorld();
    } else {
        m_world.reset();
    }
}

// Called from both setWorkspace() and engine(), so whichever of the world and the engine comes
// second completes the pair.
void ScriptConsolePanel::exposeWorld()
{
    if (m_engine && m_world)
        app::scripting::exposeObject(*m_engine, QStringLiteral("world"), m_world.get());
}

void ScriptConsolePanel::setSettings(app::settings::Settings *settings)
{
    m_settings = settings;
    // Building loads the macros of the settings given last.
    if (isBuilt())
        loadMacros();
}

// Without settings the example macros stand in. The first script is put in the editor directly,
// because reloadMacroCombo() blocks the signal that would load it; an empty list leaves the
// editor's text alone.
void ScriptConsolePanel::loadMacros()
{
    m_macros = m_settings ? app::scripting::loadMacros(*m_settings) : app::scripting::exampleMacros();
    reloadMacroCombo(0);
    if (!m_macros.empty())
        m_editor->setPlainText(m_macros.front().script);
}

void ScriptConsolePanel::append(const QString &text)
{
    m_output->appendPlainText(text);
}

// A blank script returns before either signal is sent or the engine is made.
void ScriptConsolePanel::run()
{
    ensureBuilt();
    const QString source = m_editor->toPlainText();
    if (source.trimmed().isEmpty())
        return;
    // Sent before the macro opens, so that edits a directly connected handler commits do not
    // become part of the script's undo step.
    Q_EMIT aboutToRunScript();
    app::scripting::ScriptRunResult result;
    {
        const ConsoleMacroScope macro(m_workspace ? &m_workspace->undoStack() : nullptr, tr("Run script"));
        result = engine().run(source);
        // Output comes before the result: output "a" and value "3" append "a", then "3". Success
        // without a value appends "(ok)".
        if (!result.output.isEmpty())
            append(result.output);
        if (result.ok)
            append(result.value.isEmpty() ? tr("(ok)") : result.value);
        else if (result.stop != app::scripting::ScriptStop::none)
            // The stop names its limit itself; it is no error of the script's.
            append(result.error);
        else
            append(tr("Error: %1").arg(result.error));
        // The macro is still open here: a directly connected handler runs before endMacro, while a
        // queued one, as ScriptingPanels uses, runs after it.
        Q_EMIT worldMutated();
    }
}

void ScriptConsolePanel::runCommand(const QString &name)
{
    ensureBuilt();
    Q_EMIT aboutToRunScript();
    {
        const ConsoleMacroScope macro(m_workspace ? &m_workspace->undoStack() : nullptr, tr("Run script command"));
        // Called for its side effect: it makes sure m_app exists before the next line uses it.
        engine();
        const QString error = m_app->runCommand(name);
        if (error.isEmpty())
            append(tr("Ran command: %1").arg(name));
        else
            append(tr("Command '%1' failed: %2").arg(name, error));
        Q_EMIT worldMutated();
    }
}

// Also runs from build(), before m_app exists; the list is then empty and the menu shows only a
// disabled hint.
void ScriptConsolePanel::rebuildCommandsMenu()
{
    m_commandsMenu->clear();
    const QStringList names = m_app ? m_app->commandNames() : QStringList();
    for (const QString &name : names)
        m_commandsMenu->addAction(name, this, [this, name] { runCommand(name); });
    if (names.isEmpty()) {
        m_commandsMenu->addAction(tr("No commands yet — a script can add one with app.registerCommand(name, fn)"))
            ->setEnabled(false);
    }
}

// Refilling the combo box changes its index, which without the blocker would load a macro over the
// editor's text. The index is clamped: 2 with two macros left selects 1. An empty list skips the
// clamp, whose upper bound would be -1, below its lower bound of 0.
void ScriptConsolePanel::reloadMacroCombo(int index)
{
    const QSignalBlocker blocker(m_macroCombo);
    m_macroCombo->clear();
    for (const ScriptMacro &macro : m_macros)
        m_macroCombo->addItem(macro.name);
    if (!m_macros.empty())
        m_macroCombo->setCurrentIndex(std::clamp(index, 0, int(m_macros.size()) - 1));
}

void ScriptConsolePanel::loadMacroIntoEditor(int index)
{
    if (index >= 0 && index < int(m_macros.size()))
        m_editor->setPlainText(m_macros[std::size_t(index)].script);
}

void ScriptConsolePanel::storeMacros()
{
    if (m_settings)
        app::scripting::saveMacros(*m_settings, m_macros);
}

// With nothing selected, as when the list is empty, there is no macro to overwrite, so this asks
// for a name instead.
void ScriptConsolePanel::saveMacro()
{
    ensureBuilt();
    const int index = m_macroCombo->currentIndex();
    if (index < 0 || index >= int(m_macros.size())) {
        saveMacroAs();
        return;
    }
    m_macros[std::size_t(index)].script = m_editor->toPlainText();
    storeMacros();
}

void ScriptConsolePanel::saveMacroAs()
{
    ensureBuilt();
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, tr("Save Macro"), tr("Macro name:"), QLineEdit::Normal, m_macroCombo->currentText(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    // Names match exactly, case included, and a match has its script replaced in place. With
    // macros A and B, saving as B selects 1; saving as C appends it and selects 2.
    const auto found = std::find_if(
        m_macros.begin(), m_macros.end(), [&name](const ScriptMacro &macro) { return macro.name == name; });
    int selected = 0;
    if (found != m_macros.end()) {
        found->script = m_editor->toPlainText();
        selected = int(found - m_macros.begin());
    } else {
        m_macros.push_back({ name, m_editor->toPlainText() });
        selected = int(m_macros.size()) - 1;
    }
    storeMacros();
    reloadMacroCombo(selected);
}

void ScriptConsolePanel::deleteMacro()
{
    ensureBuilt();
    const int index = m_macroCombo->currentIndex();
    if (index < 0 || index >= int(m_macros.size()))
        return;
    if (QMessageBox::question(this, tr("Delete Macro"),
            tr("Delete the macro \"%1\"?").arg(m_macros[std::size_t(index)].name), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::NoButton)
        != QMessageBox::Yes)
        return;
    m_macros.erase(m_macros.begin() + index);
    storeMacros();
    // The same index now names the macro that followed the deleted one, or is clamped: of three,
    // deleting 1 selects the former 2, and deleting 2 selects 1.
    reloadMacroCombo(index);
    // reloadMacroCombo() sent no signal, so the editor is filled here. After the last macro goes,
    // the index is -1 and the editor keeps the deleted script's text.
    loadMacroIntoEditor(m_macroCombo->currentIndex());
}

} // namespace iw::desktop::scripting
