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
// Hit testing: what a click asks of the view (the token, pin and region
// under it), at seeded random positions (goal: under 1 ms a click).

#include "desktop/map/mapview.h"
#include "core/map/map.h"
#include "desktop/map/mapimage.h"

#include "desktopbench.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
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
BENCHMARK(imageAlone)->Arg(800)->Arg(1400)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(clickHitTest)->Unit(benchmark::kMicrosecond)->Iterations(2000);

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
