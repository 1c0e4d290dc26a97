// The timeline view's frames on a large project: 20,000 events on 50
// timelines (one lane each), the view 1920 x 1080.
//
// Rows: a full repaint of the view into a 1920 x 1080 image, a zoom frame
// (one wheel notch in or out, then the repaint), a pan frame (the view
// scrolled by 40 pixels, then the repaint), and next to them the layout the
// paint starts from on its own, computed afresh. The view keeps its layout,
// and the image of its stems and span bars, until the model, the view, the
// hover or the selection changes, so the repaint of an unchanged view paints
// from the kept ones. Every zoom frame lays out and composites anew; a pan
// frame moves the kept layout and image by whole pixels and composites only
// the columns it brings in (it lays out anew when boxes enter or leave the
// laid-out window, which moves in steps). Each reports the milliseconds of
// its frames as p50 and p99 counters (goal: under 16 ms p50 and 33 ms p99
// for every frame row), and next to them the p50 of the layout on its own
// (layout_p50_ms), computed afresh for the view as the frames leave it, a
// block of times after each block of frames: the machine's speed drifts over
// a run, and so both sides are measured at the same moments.
//
// Each frame row runs twice. With threads:1 the view paints on one thread,
// as the layout alone runs, and the row also reports its p50 as a multiple
// of the layout's (p50_vs_layout). With threads:2 it runs as in a writer's
// window, where the stem layer hands part of a large frame to a free thread
// of Qt's global pool.

#include "desktop/timeline/timelinepanel.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include "bench/toolcalltiming.h"
#include "desktopbench.h"

#include <benchmark/benchmark.h>

#include <QtCore/QThreadPool>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <memory>
#include <random>

using namespace iw;

namespace {

constexpr int kTimelines = 50;
constexpr int kEvents = 20'000;

// Events over ten years, a quarter of them spans of up to a month.
std::unique_ptr<app::workspace::Workspace> largeTimelineWorkspace()
{
    auto workspace = std::make_unique<app::workspace::Workspace>();
    core::project::Project &project = workspace->project();
    std::mt19937_64 random(7);
    std::vector<core::foundation::ContentId> timelines;
    for (int t = 0; t < kTimelines; ++t) {
        auto timeline = std::make_unique<core::timeline::Timeline>(
            core::foundation::ContentId::create(), QStringLiteral("Timeline %1").arg(t + 1));
        timeline->setSortIndex(t);
        timelines.push_back(timeline->id());
        project.addObject(std::move(timeline));
    }
    const qint64 tenYears = qint64(10) * 365 * 1440;
    for (int i = 0; i < kEvents; ++i) {
        auto event = std::make_unique<core::timeline::TimelineEvent>(core::foundation::ContentId::create(),
            timelines[std::size_t(i % kTimelines)], QStringLiteral("Event %1").arg(i + 1));
        event->setStartMinute(qint64(random() % quint64(tenYears)));
        if (i % 4 == 0)
            event->setDurationMinutes(qint64(random() % (30 * 1440)));
        project.addObject(std::move(event));
    }
    return workspace;
}

struct ViewFixture
{
    std::unique_ptr<app::workspace::Workspace> workspace = largeTimelineWorkspace();
    desktop::timeline::TimelinePanel panel;
    QImage image { 1920, 1080, QImage::Format_ARGB32_Premultiplied };

    ViewFixture()
    {
        panel.resize(1920, 1080);
        panel.setWorkspace(workspace.get());
        panel.show();
        QCoreApplication::processEvents();
        panel.zoomToFit();
    }

    void repaint() { panel.render(&image); }
};

// Made once and never destroyed: a widget must not outlive the application,
// which ends before static objects do.
ViewFixture &fixture()
{
    static ViewFixture *view = new ViewFixture;
    return *view;
}

void report(benchmark::State &state, const std::vector<double> &times)
{
    const bench::Percentiles p = bench::percentilesOf(times);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
}

template <typename Work> void timeFrames(benchmark::State &state, Work work)
{
    std::vector<double> times;
    for (auto _ : state)
        times.push_back(bench::millisecondsOf(work));
    report(state, times);
}

// Frames between which the layout alone is timed as many times.
constexpr int kBlock = 20;

// The frame row's frames, and after each block of them as many fresh
// layouts of the view as the frames leave it: the peer each frame row is
// put next to.
template <typename Work> void timeFramesNextToLayout(benchmark::State &state, Work work)
{
    ViewFixture &view = fixture();
    std::vector<double> times;
    std::vector<double> layouts;
    for (auto _ : state) {
        times.push_back(bench::millisecondsOf(work));
        if (times.size() % kBlock != 0)
            continue;
        state.PauseTiming();
        for (int i = 0; i < kBlock; ++i)
            layouts.push_back(bench::millisecondsOf([&view] { benchmark::DoNotOptimize(view.panel.freshLayout()); }));
        state.ResumeTiming();
    }
    report(state, times);
    const double layout = layouts.empty() ? 0 : bench::percentilesOf(layouts).p50;
    state.counters["layout_p50_ms"] = layout;
    // Only a frame painted on one thread compares with the layout's one.
    if (state.range(0) == 1)
        state.counters["p50_vs_layout"] = layout > 0 ? state.counters["p50_ms"] / layout : 0;
}

// Holds Qt's global pool to the row's thread count while the row runs: a
// pool of one thread is left to background work, and the view paints on
// its own thread.
class PaintThreads
{
public:
    explicit PaintThreads(const benchmark::State &state) : m_saved(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    }
    ~PaintThreads() { QThreadPool::globalInstance()->setMaxThreadCount(m_saved); }
    PaintThreads(const PaintThreads &) = delete;
    PaintThreads &operator=(const PaintThreads &) = delete;

private:
    int m_saved = 0;
};

void fullRepaint(benchmark::State &state)
{
    const PaintThreads threads(state);
    ViewFixture &view = fixture();
    view.panel.zoomToFit();
    timeFramesNextToLayout(state, [&view] { view.repaint(); });
}

void zoomFrame(benchmark::State &state)
{
    const PaintThreads threads(state);
    ViewFixture &view = fixture();
    view.panel.zoomToFit();
    bool in = true;
    timeFramesNextToLayout(state, [&view, &in] {
        // Alternate in and out so that the view stays near the fitted scale.
        if (in)
            view.panel.zoomIn();
        else
            view.panel.zoomOut();
        in = !in;
        view.repaint();
    });
}

void panFrame(benchmark::State &state)
{
    const PaintThreads threads(state);
    ViewFixture &view = fixture();
    view.panel.zoomToFit();
    view.panel.zoomIn();
    int direction = 1;
    int steps = 0;
    timeFramesNextToLayout(state, [&view, &direction, &steps] {
        if (++steps % 20 == 0)
            direction = -direction;
        // Forty pixels either side of the middle of the time axis, so that
        // the view moves back and forth over the same events.
        const QRect plot = view.panel.plotRect();
        view.panel.centerOn(view.panel.instantAtX(plot.left() + plot.width() / 2 + 40 * direction));
        view.repaint();
    });
}

void layoutAlone(benchmark::State &state)
{
    ViewFixture &view = fixture();
    view.panel.zoomToFit();
    std::size_t boxes = 0;
    timeFrames(state, [&view, &boxes] {
        // Computed afresh each time: the view keeps its layout between
        // frames, and this row is the cost of one.
        const auto layout = view.panel.freshLayout();
        boxes = layout.model.boxes.size();
        benchmark::DoNotOptimize(layout);
    });
    state.counters["boxes"] = double(boxes);
}

} // namespace

BENCHMARK(fullRepaint)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(zoomFrame)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(panFrame)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(layoutAlone)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
