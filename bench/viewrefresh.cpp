// The window's follow-up of one undo on the storage benchmark's
// 20,000-object project: Edit > Undo takes a rename of an entity back and
// the window is brought up to date and repainted (the queued catch-up of the
// panels and the paint events processed). Once with every panel open, once
// with no panel open; the goal is under 50 ms with every panel open and at
// most twice the figure with none. Next to them the model change alone: the
// same undo on the same project without a window. Wall time; the offscreen
// platform.

#include "app/workspace/workspace.h"
#include "bench/storageproject.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/shell/mainwindow.h"
#include "desktopbench.h"

#include <QtCore/QEvent>
#include <QtCore/QSettings>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>

#include <DockManager.h>
#include <DockWidget.h>

#include <benchmark/benchmark.h>

using namespace iw;

namespace {

bench::StorageProject &project()
{
    static bench::StorageProject made(20000);
    return made;
}

core::entity::Entity *firstEntity(core::project::Project &opened)
{
    for (const auto &[id, object] : opened.objects()) {
        if (auto *entity = dynamic_cast<core::entity::Entity *>(object.get()))
            return entity;
    }
    return nullptr;
}

enum class Panels { every, none };

// Counts the events that bring the window up to date: queued calls (the
// panels' catch-up), timers, layout requests and paints.
class CatchUpWatch : public QObject
{
public:
    int seen = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MetaCall:
        case QEvent::Timer:
        case QEvent::LayoutRequest:
        case QEvent::UpdateRequest:
        case QEvent::Paint:
            ++seen;
            break;
        default:
            break;
        }
        return false;
    }
};

// Turns the event loop until a turn delivers none of those events: the
// catch-up is queued, a layout it changed is requested, and the paints come
// after the layout, each a turn later than the one before.
void settle(CatchUpWatch &watch)
{
    for (int turn = 0; turn < 20; ++turn) {
        watch.seen = 0;
        QCoreApplication::processEvents();
        if (watch.seen == 0)
            return;
    }
}

void undoAndRepaint(benchmark::State &state, Panels panels)
{
    // The default layout, not one a former run left behind.
    QSettings().clear();
    desktop::shell::MainWindow window;
    if (!window.openProjectPath(project().folder).ok()) {
        state.SkipWithError("the project did not open");
        return;
    }
    window.show();
    if (panels == Panels::every)
        window.showAllPanels();
    QCoreApplication::processEvents();
    core::entity::Entity *entity = firstEntity(window.workspace().project());
    if (!entity || !window.navigateToEntity(entity->id())) {
        state.SkipWithError("the project has no entity to rename");
        return;
    }
    if (panels == Panels::none) {
        for (ads::CDockWidget *dock : window.dockManager()->dockWidgetsMap())
            dock->toggleView(false);
    }
    QCoreApplication::processEvents();
    // No text field has the focus: Edit > Undo goes to the project.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    QAction *undo = window.commandAction(QStringLiteral("edit.undo"));
    CatchUpWatch watch;
    qApp->installEventFilter(&watch);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.workspace().undoStack().push(
            std::make_unique<core::entity::SetEntityNameCommand>(entity, QStringLiteral("Renamed %1").arg(++round)));
        settle(watch);
        state.ResumeTiming();
        undo->trigger();
        // The panels' catch-up is queued; the repaint is posted by the
        // widgets that changed, after the layouts they asked for.
        settle(watch);
    }
    qApp->removeEventFilter(&watch);
}

void undoWithEveryPanelOpen(benchmark::State &state)
{
    undoAndRepaint(state, Panels::every);
}

void undoWithNoPanelOpen(benchmark::State &state)
{
    undoAndRepaint(state, Panels::none);
}

void modelChangeAlone(benchmark::State &state)
{
    auto opened = app::workspace::Workspace::open(project().folder);
    if (!opened.ok()) {
        state.SkipWithError("the project did not open");
        return;
    }
    core::entity::Entity *entity = firstEntity((*opened)->project());
    if (!entity) {
        state.SkipWithError("the project has no entity to rename");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        (*opened)->undoStack().push(
            std::make_unique<core::entity::SetEntityNameCommand>(entity, QStringLiteral("Renamed %1").arg(++round)));
        state.ResumeTiming();
        (*opened)->undoStack().undo();
    }
}

} // namespace

BENCHMARK(undoWithEveryPanelOpen)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(undoWithNoPanelOpen)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(modelChangeAlone)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
