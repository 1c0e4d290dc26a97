// The corkboard of a 500-scene part: the time from selecting the part to
// its first paint (the cards built and the board rendered once into an
// image of a 1600 x 900 panel). Goal: under 100 ms.

#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "desktop/manuscript/corkboardpanel.h"

#include "desktopbench.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <memory>

using namespace iw;

namespace {

constexpr int kScenes = 500;

// The project is filled once and shared by all passes, while each pass gets a new panel, so that
// every paint measured is a first one.
void BM_CorkboardFirstPaint(benchmark::State &state)
{
    app::workspace::Workspace workspace;
    core::project::Project &project = workspace.project();
    auto part = std::make_unique<core::document::Document>(
        core::foundation::ContentId::create(), core::document::DocumentKind::prose, QStringLiteral("Part One"));
    // Read before the move below, which leaves part empty.
    const core::foundation::ContentId partId = part->id();
    project.addObject(std::move(part));
    for (int index = 0; index < kScenes; ++index) {
        auto scene = std::make_unique<core::document::Document>(core::foundation::ContentId::create(),
            core::document::DocumentKind::prose, QStringLiteral("Scene %1").arg(index + 1));
        // Ties the scene to the part; the check on the card count expects all 500 under it.
        scene->setParentId(partId);
        scene->setSortOrder(index);
        scene->setStatus(QStringLiteral("Draft"));
        scene->setSynopsis(QStringLiteral("Kara crosses the harbour at night and finds the keeper's lantern lit."));
        project.addObject(std::move(scene));
    }
    QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Creating and showing the panel and handling its pending events stay untimed, leaving
        // only the selection and the paint.
        state.PauseTiming();
        auto board = std::make_unique<desktop::manuscript::CorkboardPanel>();
        board->resize(1600, 900);
        board->setWorkspace(&workspace);
        board->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        board->setCurrentDocument(partId);
        QPainter painter(&image);
        board->render(&painter);
        painter.end();
        state.PauseTiming();
        // Guards against a fast figure from a board that built too few cards.
        if (board->cards().size() != kScenes)
            state.SkipWithError("the board did not show every scene");
        // The panel goes while the workspace it points to still exists, and its leftover events
        // are handled outside the timing.
        board.reset();
        QCoreApplication::processEvents();
        // The timer must be running again when the pass ends, since the next one starts by pausing
        // it.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CorkboardFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Creates the QApplication before any benchmark runs; widgets can't be made without one.
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
