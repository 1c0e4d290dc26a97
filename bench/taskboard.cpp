// The task board with 5,000 tasks on one board: the time from binding the
// project to the board's first paint (columns built and the board rendered
// once into an image of a 1600 x 900 panel), and one frame of a drag across
// a column (a drag-move event over its viewport and the viewport painted
// again), reported as the 99th percentile of the frames. Goal: both under
// 16 ms.

#include "app/planning/taskcolumnmodel.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "desktop/planning/kanbanboard.h"

#include "desktopbench.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>

#include <algorithm>
#include <memory>
#include <vector>

using namespace iw;

namespace {

constexpr int kTasks = 5000;

// Spread over the three columns, every third with a due date and every
// other with details, so that the cards differ in height.
void fillBoard(core::project::Project &project)
{
    const QString statuses[] = { QStringLiteral("To Do"), QStringLiteral("Doing"), QStringLiteral("Done") };
    for (int index = 0; index < kTasks; ++index) {
        auto task = std::make_unique<core::task::Task>(
            core::foundation::ContentId::create(), QStringLiteral("Task %1: revise the harbour scene").arg(index + 1));
        task->setStatus(statuses[index % 3]);
        task->setSortIndex(index / 3);
        if (index % 2 == 0)
            task->setDescription(
                QStringLiteral("Kara crosses the harbour at night and finds the keeper's lantern lit."));
        if (index % 3 == 0)
            task->setDueDate(QDate(2026, 1, 1).addDays(index % 90));
        project.addObject(std::move(task));
    }
}

double percentile99(std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(samples.size() * 0.99))];
}

void BM_TaskBoardFirstPaint(benchmark::State &state)
{
    app::workspace::Workspace workspace;
    fillBoard(workspace.project());
    QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    for (auto _ : state) {
        auto board = std::make_unique<desktop::planning::KanbanBoard>();
        board->resize(1600, 900);
        board->show();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        board->setWorkspace(&workspace);
        QPainter painter(&image);
        board->render(&painter);
        painter.end();
        const double elapsed = clock.nsecsElapsed() / 1e9;
        frames.push_back(elapsed * 1000.0);
        state.SetIterationTime(elapsed);
        if (board->columnViews().size() != 3)
            state.SkipWithError("the board did not show its three columns");
        board.reset();
        QCoreApplication::processEvents();
    }
    state.counters["p99_ms"] = percentile99(frames);
}
BENCHMARK(BM_TaskBoardFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TaskBoardDragFrame(benchmark::State &state)
{
    app::workspace::Workspace workspace;
    fillBoard(workspace.project());
    desktop::planning::KanbanBoard board;
    board.resize(1600, 900);
    board.setWorkspace(&workspace);
    board.show();
    QCoreApplication::processEvents();
    QListView *target = board.columnViews().value(1);
    if (!target) {
        state.SkipWithError("no second column");
        return;
    }
    QWidget *viewport = target->viewport();
    QMimeData payload;
    payload.setData(app::planning::TaskColumnModel::mimeType(),
        target->model()->index(0, 0).data(app::planning::TaskColumnModel::IdRole).toString().toUtf8());
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    int step = 0;
    for (auto _ : state) {
        const QPoint at(20, 10 + (step++ * 7) % std::max(1, viewport->height() - 20));
        QElapsedTimer clock;
        clock.start();
        QDragMoveEvent move(at, Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QPainter painter(&image);
        viewport->render(&painter);
        painter.end();
        const double elapsed = clock.nsecsElapsed() / 1e9;
        frames.push_back(elapsed * 1000.0);
        state.SetIterationTime(elapsed);
    }
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    state.counters["p99_ms"] = percentile99(frames);
}
BENCHMARK(BM_TaskBoardDragFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
