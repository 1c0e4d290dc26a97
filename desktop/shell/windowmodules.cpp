/*
 * Creates the feature modules for a window's context and, separately, works out which docks they
 * contribute when no window exists. Both paths go through makeBuiltInModules(), so the dock list
 * follows the same module set and order as a real window. For the list, the modules are built on a
 * DetachedContext, asked for their contributions and destroyed again, and what is kept is their
 * dock descriptions with the factories cleared. A module added here must therefore be able to
 * construct itself and contribute without a workspace.
 */
#include "desktop/shell/windowmodules.h"

#include "desktop/ai/aimodule.h"
#include "desktop/analytics/analyticsmodule.h"
#include "desktop/canvas/canvasmodule.h"
#include "desktop/chart/chartmodule.h"
#include "desktop/codex/codexmodule.h"
#include "desktop/conlang/conlangmodule.h"
#include "desktop/editor/documentsmodule.h"
#include "desktop/editor/editormodule.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/manuscript/manuscriptmodule.h"
#include "desktop/map/mapmodule.h"
#include "desktop/media/mediamodule.h"
#include "desktop/planning/planningmodule.h"
#include "desktop/project/importexportmodule.h"
#include "desktop/project/projectmodule.h"
#include "desktop/research/researchmodule.h"
#include "desktop/spreadsheet/spreadsheetmodule.h"
#include "desktop/timeline/timelinemodule.h"
#ifdef IW_HAVE_SCRIPT_CONSOLE
#include "desktop/scripting/scriptingmodule.h"
#endif
#include "desktop/frame/windowcommands.h"
#include "desktop/shell/distractionfreemodule.h"
#include "desktop/shell/helpmodule.h"
#include "desktop/shell/pluginmodule.h"
#include "desktop/shell/quickopenmodule.h"
#include "desktop/ttrpg/ttrpgmodule.h"
#include "desktop/writingsystem/writingsystemmodule.h"

namespace iw::desktop::shell {

namespace {

// A context with no window behind it: the modules are asked what they
// contribute, and nothing they contribute is run.
class DetachedContext final : public frame::ModuleContext
{
public:
    // The three pointers are null here, so a module's constructor and its contribute() must not
    // dereference them. Code that needs a workspace, settings or a parent widget belongs in the
    // callbacks a module contributes, which are not run on this context.
    app::workspace::Workspace *workspace() const override { return nullptr; }
    app::settings::Settings *settings() const override { return nullptr; }
    QWidget *dialogParent() const override { return nullptr; }
    frame::WindowCommands &commands() override { return m_commands; }
    frame::NavigationService &navigation() override { return m_navigation; }
    void raiseDock(const QString &) override { }
    void showStatus(const QString &, int) override { }
    void bindWhenShown(
        const QString &, app::workspace::Workspace *, const std::function<void(app::workspace::Workspace *)> &) override
    { }
    void secureUnsavedWork() override { }

private:
    // The interface returns these two by reference, so there is no null to give back and real
    // objects have to stand behind them.
    frame::WindowCommands m_commands;
    frame::NavigationService m_navigation;
};

// Gives each module type the same construction and return type; a module that needs more than the
// context is built by hand instead, as DocumentsModule is below.
template <typename Module> std::unique_ptr<frame::WindowModule> make(frame::ModuleContext &context)
{
    return std::make_unique<Module>(context);
}

} // namespace

std::vector<std::unique_ptr<frame::WindowModule>> makeBuiltInModules(frame::ModuleContext &context)
{
    std::vector<std::unique_ptr<frame::WindowModule>> modules;
    // The manuscript's trees first: a dock the saved layout does not know
    // goes beside the first dock of its place. Their commands work on the
    // editor module's editor and side panels.
    auto editing = std::make_unique<editor::EditorModule>(context);
    // DocumentsModule takes a plain pointer to the editor module, so that module is created first
    // although it is listed later. Moving the unique_ptr into the vector afterwards changes the
    // owner, not the object's address, so the pointer stays good. The move must come after this
    // line, as editing.get() would be null once it was moved from.
    modules.push_back(std::make_unique<editor::DocumentsModule>(context, editing.get()));
    modules.push_back(make<manuscript::ManuscriptModule>(context));
    modules.push_back(std::move(editing));
    modules.push_back(make<timeline::TimelineModule>(context));
    modules.push_back(make<map::MapModule>(context));
    modules.push_back(make<planning::PlanningModule>(context));
    modules.push_back(make<research::ResearchModule>(context));
    modules.push_back(make<media::MediaModule>(context));
    modules.push_back(make<ttrpg::TabletopModule>(context));
    modules.push_back(make<analytics::AnalyticsModule>(context));
    modules.push_back(make<spreadsheet::SpreadsheetModule>(context));
    modules.push_back(make<chart::ChartModule>(context));
    modules.push_back(make<canvas::CanvasModule>(context));
#ifdef IW_HAVE_SCRIPT_CONSOLE
    modules.push_back(make<scripting::ScriptingModule>(context));
#endif
    modules.push_back(make<conlang::ConlangModule>(context));
    modules.push_back(make<writingsystem::WritingSystemModule>(context));
    modules.push_back(make<project::ImportExportModule>(context));
    modules.push_back(make<project::ProjectModule>(context));
    modules.push_back(make<codex::CodexModule>(context));
    modules.push_back(make<ai::AiModule>(context));
    modules.push_back(make<QuickOpenModule>(context));
    modules.push_back(make<HelpModule>(context));
    modules.push_back(make<DistractionFreeModule>(context));
    modules.push_back(make<PluginModule>(context));
    return modules;
}

const std::vector<frame::DockContribution> &builtInModuleDocks()
{
    // Built on the first call and kept for the rest of the program, so later calls get the same
    // vector and construct no modules. The context is declared before the loop and so outlives the
    // modules, which are destroyed when the loop ends.
    static const std::vector<frame::DockContribution> docks = [] {
        DetachedContext context;
        frame::ModuleContributions contributions;
        for (const std::unique_ptr<frame::WindowModule> &module : makeBuiltInModules(context))
            module->contribute(contributions);
        // The factories point into the modules made here.
        for (frame::DockContribution &dock : contributions.docks)
            dock.create = nullptr;
        // Only the docks are handed on; whatever else the modules contributed is dropped with the
        // local object.
        return contributions.docks;
    }();
    return docks;
}

} // namespace iw::desktop::shell
