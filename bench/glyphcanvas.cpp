// The glyph canvas with 500 strokes while a point is dragged: each pointer
// move (the point moved, then the whole canvas painted, ink and all) must stay
// under 16 ms at p99. Next to it, the nib-pen outlines of the same 500 strokes
// computed by the outline engine alone, the part of each repaint that is not
// painting.

#include "desktop/writingsystem/glyphcanvas.h"
#include "app/writingsystem/strokeoutline.h"
#include "bench/toolcalltiming.h"
#include "desktopbench.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using namespace iw;
using core::conlang::Stroke;
using core::conlang::StrokePoint;

// dragRepaint grabs point 5 of stroke 250, so there must be more than 250 strokes and more than 5
// points in a stroke.
constexpr int kStrokes = 500;
constexpr int kPointsPerStroke = 12;

// Short wavy strokes spread over the box, as a dense glyph sheet would hold.
std::vector<Stroke> benchStrokes()
{
    std::vector<Stroke> strokes;
    for (int s = 0; s < kStrokes; ++s) {
        Stroke stroke;
        // 37 and 61 share no factor with 100, so a hundred strokes in a row start at a hundred
        // different x and y values from 0.05 to 0.941: stroke 3 gives 111 % 100 = 11 and x0 =
        // 0.149. Strokes a hundred apart start at the same place but differ in angle by 2π/7, as
        // 100 % 14 = 2.
        const double x0 = 0.05 + 0.9 * ((s * 37) % 100) / 100.0;
        const double y0 = 0.05 + 0.9 * ((s * 61) % 100) / 100.0;
        const double angle = s * std::numbers::pi / 7.0;
        for (int k = 0; k < kPointsPerStroke; ++k) {
            const double t = k / double(kPointsPerStroke - 1);
            stroke.points.push_back({ x0 + 0.08 * t * std::cos(angle) + 0.01 * std::sin(6 * t),
                y0 + 0.08 * t * std::sin(angle), 0.6 + 0.4 * t, false });
        }
        strokes.push_back(std::move(stroke));
    }
    return strokes;
}

struct CanvasFixture
{
    desktop::writingsystem::GlyphCanvas canvas;
    QImage image { 800, 800, QImage::Format_ARGB32_Premultiplied };

    CanvasFixture()
    {
        canvas.resize(800, 800);
        core::conlang::WritingSystem system;
        system.pen.tremor = 0.2;
        canvas.setWritingSystem(system);
        core::conlang::Glyph glyph;
        glyph.name = QStringLiteral("bench");
        glyph.strokes = benchStrokes();
        canvas.setGlyph(glyph);
        canvas.setTool(app::writingsystem::CanvasTool::editPoints);
        canvas.show();
    }

    QPoint pixelOf(const StrokePoint &point) const { return canvas.mapFromGlyph(point.x, point.y).toPoint(); }

    void send(QEvent::Type type, const QPoint &pos, Qt::MouseButton button)
    {
        QMouseEvent event(type, QPointF(pos), canvas.mapToGlobal(QPointF(pos)), button, Qt::LeftButton, Qt::NoModifier);
        // sendEvent runs the canvas's handler before it returns, so the handling falls inside the
        // caller's measurement.
        QCoreApplication::sendEvent(&canvas, &event);
    }
    // A move has no button of its own; the left button that send reports as held makes it a drag.
    void moveTo(const QPoint &pos) { send(QEvent::MouseMove, pos, Qt::NoButton); }
};

// Built on first use and not at program start, since a widget can only be made once the
// application object exists. It is never deleted, so its widget is not destroyed during program
// exit.
CanvasFixture &fixture()
{
    static auto *made = new CanvasFixture;
    return *made;
}

void dragRepaint(benchmark::State &state)
{
    CanvasFixture &f = fixture();
    const QPoint grab = f.pixelOf(f.canvas.glyph().strokes[250].points[5]);
    f.send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    std::vector<double> times;
    std::int64_t step = 0;
    for (auto _ : state) {
        // Back and forth over 40 pixels, so the point keeps moving.
        const std::int64_t phase = step++ % 40;
        // Rises from 0 to 20 and falls back to 1, so two moves in a row differ by one pixel in x:
        // phase 19 gives 19, phase 20 gives 20, phase 39 gives 1.
        const int offset = int(phase < 20 ? phase : 40 - phase);
        times.push_back(bench::millisecondsOf([&f, &grab, offset] {
            f.moveTo(grab + QPoint(offset, offset / 2));
            // render paints straight into the image, with no wait for the event loop to deliver a
            // paint event.
            f.canvas.render(&f.image);
        }));
    }
    f.send(QEvent::MouseButtonRelease, grab, Qt::LeftButton);
    const bench::Percentiles p = bench::percentilesOf(times);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
}
BENCHMARK(dragRepaint)->Unit(benchmark::kMillisecond)->Iterations(300);

void outlineEngineAlone(benchmark::State &state)
{
    const std::vector<Stroke> strokes = benchStrokes();
    app::writingsystem::GlyphRenderStyle style;
    style.pen.tremor = 0.2;
    // The tremor is the fixture's, and the seed comes from the same text as the fixture's glyph
    // name.
    style.seed = app::writingsystem::fnv1aHash(QStringLiteral("bench"));
    style.taperStart = style.taperEnd = true;
    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(bench::millisecondsOf([&strokes, &style] {
            std::size_t total = 0;
            for (const Stroke &stroke : strokes)
                total += app::writingsystem::strokeOutline(stroke, style).size();
            // Keeps the sum in use, so the compiler can't drop the outline calls.
            benchmark::DoNotOptimize(total);
        }));
    }
    const bench::Percentiles p = bench::percentilesOf(times);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
}
BENCHMARK(outlineEngineAlone)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
