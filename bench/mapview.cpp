// The map view's frames on a large map: 10,000 labelled pins and 500
// regions (6 to 12 corners, labelled, some on layers, some unrevealed) on an
// 8,000 x 8,000 map.
//
// The view holds the background image as the panel reads it: at most 4,096
// pixels on a side (mapimage.h), so the 8,000-pixel image arrives as
// 4,096 x 4,096. Each frame is a full repaint of the view into an image of
// its size, at three sizes of the shown map (image rectangles of 800, 1,400
// and 2,000 pixels: the zoom levels a dock reaches on a laptop, a desktop
// and a 4K screen). Next to each, its peer: the same view painting the image
// alone (the same map without pins or regions). Frames report p50 and p99 in
// milliseconds (goal: under 16 ms p50 for the full map). The first frame at
// a size scales the image once to the rectangle and is left out of the
// figures, as the view keeps that scaled copy until the size changes. The
// view also keeps its grid, regions, routes and pins as one drawn layer
// until something they show changes; repaintAfterChange times the frames
// that draw that layer anew (after an edit, a selection or a highlight).
//
// A change of one pin in the real map panel: pinMoveRepaint moves a pin
// through the app's operation, refreshes the panel as the window does after
// a change, and paints the frame that follows, timed from the operation to
// the painted frame (goal: under 16 ms p50). The panel reads the image from
// the project's folder as it does in the program.
//
// Hit testing: what a click asks of the view (the token, pin and region
// under it), at seeded random positions (goal: under 1 ms a click).

#include "desktop/map/mapview.h"
#include "app/map/mapobjectoperations.h"
#include "app/workspace/workspace.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "desktop/map/mapimage.h"
#include "desktop/map/mappanel.h"

#include "desktopbench.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>

using namespace iw;
using core::map::MapPoint;

namespace {

constexpr int kPins = 10'000;
constexpr int kRegions = 500;

QImage mapImage()
{
    // A textured image, so that scaling does real work: what the panel holds
    // after reading an 8,000 x 8,000 file.
    QImage image(desktop::map::kMapImageMaxSide, desktop::map::kMapImageMaxSide, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (y * 3) & 0xff, ((x ^ y) * 5) & 0xff);
    }
    return image;
}

std::unique_ptr<core::map::Map> largeMap()
{
    auto map = std::make_unique<core::map::Map>(core::foundation::ContentId::create(), QStringLiteral("World"));
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<core::map::MapPin> pins;
    for (int i = 0; i < kPins; ++i)
        pins.push_back({ unit(random), unit(random), QStringLiteral("Pin %1").arg(i + 1), QString() });
    map->setPins(std::move(pins));
    std::vector<core::map::MapRegion> regions;
    for (int i = 0; i < kRegions; ++i) {
        core::map::MapRegion region;
        region.label = QStringLiteral("Region %1").arg(i + 1);
        const double cx = unit(random), cy = unit(random), radius = 0.005 + 0.03 * unit(random);
        const int corners = 6 + int(random() % 7);
        for (int k = 0; k < corners; ++k) {
            const double angle = 2.0 * std::numbers::pi * k / corners;
            const double r = radius * (0.6 + 0.4 * unit(random));
            region.points.push_back(
                { std::clamp(cx + r * std::cos(angle), 0.0, 1.0), std::clamp(cy + r * std::sin(angle), 0.0, 1.0) });
        }
        if (i % 5 == 0)
            region.layer = QStringLiteral("Roads");
        region.revealed = i % 7 != 0;
        regions.push_back(std::move(region));
    }
    map->setRegions(std::move(regions));
    return map;
}

struct Views
{
    QImage image = mapImage();
    std::unique_ptr<core::map::Map> full = largeMap();
    core::map::Map bare { core::foundation::ContentId::create(), QStringLiteral("Bare") };
    desktop::map::MapView fullView;
    desktop::map::MapView imageView;

    Views()
    {
        fullView.setMap(full.get(), image);
        imageView.setMap(&bare, image);
    }
};

// Made once and never destroyed: a widget must not outlive the application.
Views &views()
{
    static Views *made = new Views;
    return *made;
}

// The large map in a project of its own, its image a file in the project's
// folder, shown by the map panel once the image has been read.
struct PanelWorld
{
    QTemporaryDir dir;
    std::unique_ptr<app::workspace::Workspace> workspace;
    std::unique_ptr<desktop::map::MapPanel> panel;
    core::foundation::ContentId mapId;

    PanelWorld()
    {
        const QString folder = dir.filePath(QStringLiteral("World"));
        if (!QDir().mkpath(folder + QStringLiteral("/assets"))
            || !mapImage().save(folder + QStringLiteral("/assets/world.png"), "PNG", 100))
            qFatal("could not write the map image");
        std::unique_ptr<core::map::Map> map = largeMap();
        map->setImageAssetPath(QStringLiteral("assets/world.png"));
        mapId = map->id();
        auto project = std::make_unique<core::project::Project>();
        project->addObject(std::move(map));
        workspace = std::make_unique<app::workspace::Workspace>(std::move(project), folder);
        panel = std::make_unique<desktop::map::MapPanel>();
        panel->setWorkspace(workspace.get());
        panel->refresh();
        while (panel->isLoadingImage())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (panel->view()->image().isNull())
            qFatal("the panel did not read the map image");
    }
};

PanelWorld &panelWorld()
{
    static PanelWorld *made = new PanelWorld;
    return *made;
}

void timeFrames(benchmark::State &state, desktop::map::MapView &view, const std::function<void()> &change = {})
{
    const int side = int(state.range(0)) + 16;
    view.resize(side, side);
    QImage target(side, side, QImage::Format_ARGB32_Premultiplied);
    view.render(&target); // scales the image once for this size
    std::vector<double> times;
    for (auto _ : state) {
        if (change)
            change();
        QElapsedTimer timer;
        timer.start();
        view.render(&target);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) { return times[std::min(times.size() - 1, std::size_t(q * double(times.size())))]; };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
}

void fullRepaint(benchmark::State &state)
{
    timeFrames(state, views().fullView);
}

// The first frame after a change of what the layer shows (here the
// highlight, switched on and off): the layer is drawn anew.
void repaintAfterChange(benchmark::State &state)
{
    desktop::map::MapView &view = views().fullView;
    bool on = false;
    timeFrames(state, view, [&view, &on] {
        on = !on;
        view.setHighlightedRegions(on ? QSet<int> { 1 } : QSet<int> {});
    });
}

void pinMoveRepaint(benchmark::State &state)
{
    PanelWorld &world = panelWorld();
    desktop::map::MapView &view = *world.panel->view();
    // The panel's layout sizes the view once, on the first frame after the
    // panel was built; the view then takes the row's size.
    const int side = int(state.range(0)) + 16;
    QImage target(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 2; ++i) {
        view.resize(side, side);
        view.render(&target);
    }
    // Each row moves other pins to other places: a pin moved where it is
    // already would push no change.
    std::mt19937_64 random { std::uint64_t(side) };
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The whole, and its parts: the operation, the panel's refresh, the frame.
    std::vector<double> times, operation, refresh, frame;
    for (auto _ : state) {
        const std::size_t index = std::size_t(random() % kPins);
        const MapPoint to { unit(random), unit(random) };
        QElapsedTimer timer;
        timer.start();
        if (!app::map::moveMapPin(world.workspace->project(), world.workspace->undoStack(), world.mapId, index, to)
                 .ok())
            state.SkipWithError("the pin did not move");
        const qint64 moved = timer.nsecsElapsed();
        world.panel->refresh();
        const qint64 refreshed = timer.nsecsElapsed();
        view.render(&target);
        const qint64 painted = timer.nsecsElapsed();
        times.push_back(double(painted) / 1e6);
        operation.push_back(double(moved) / 1e6);
        refresh.push_back(double(refreshed - moved) / 1e6);
        frame.push_back(double(painted - refreshed) / 1e6);
    }
    const auto at = [](std::vector<double> &samples, double q) {
        std::sort(samples.begin(), samples.end());
        return samples[std::min(samples.size() - 1, std::size_t(q * double(samples.size())))];
    };
    state.counters["p50_ms"] = at(times, 0.5);
    state.counters["p99_ms"] = at(times, 0.99);
    state.counters["operation_p50_ms"] = at(operation, 0.5);
    state.counters["refresh_p50_ms"] = at(refresh, 0.5);
    state.counters["frame_p50_ms"] = at(frame, 0.5);
    if (view.width() != side)
        state.SkipWithError("the view did not keep the row's size");
}

void imageAlone(benchmark::State &state)
{
    timeFrames(state, views().imageView);
}

void clickHitTest(benchmark::State &state)
{
    desktop::map::MapView &view = views().fullView;
    view.resize(1416, 1416);
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> times;
    for (auto _ : state) {
        const QPointF at = view.toWidgetPoint(unit(random), unit(random));
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(view.tokenAt(at));
        benchmark::DoNotOptimize(view.pinAt(at));
        benchmark::DoNotOptimize(view.regionAt(at));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
}

} // namespace

BENCHMARK(fullRepaint)->Arg(800)->Arg(1400)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(repaintAfterChange)->Arg(800)->Arg(1400)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(pinMoveRepaint)->Arg(800)->Arg(1400)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(imageAlone)->Arg(800)->Arg(1400)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(clickHitTest)->Unit(benchmark::kMicrosecond)->Iterations(2000);

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
