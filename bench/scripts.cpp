// Script rendering:
// - renderTextSvg of a 10,000-glyph passage (40 glyphs of 3 to 6 catmull
//   strokes, tremor and taper on), next to QPainterPathStroker stroking the
//   same sampled centre lines at the nib width;
// - scriptSpecimenSvg of 500 glyphs;
// - sampleTextSvg of a 200-character sample.

#include "app/conlang/samplepreview.h"
#include "app/writingsystem/glyphsvg.h"
#include "app/writingsystem/strokeoutline.h"

#include <benchmark/benchmark.h>

#include <QtGui/QPainterPath>
#include <QtGui/QPainterPathStroker>

#include <random>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;

namespace {

// Both the passage length and the per_glyph counters use this number, so the cost per glyph stays
// right when it changes.
constexpr int kPassageGlyphs = 10'000;

// count glyphs of 3 to 6 catmull strokes of 4 points, graphemes from U+E000 on.
WritingSystem benchScript(int count)
{
    // The fixed seed gives the same glyphs for the same count on each call, so BM_RenderTextSvg
    // and BM_QPainterPathStroker work on identical strokes.
    std::mt19937 random(7);
    // Coordinates are fractions of the glyph's size, kept off the edges; at size 64 they fall
    // between 9.6 and 54.4.
    std::uniform_real_distribution<double> coordinate(0.15, 0.85);
    std::uniform_int_distribution<int> strokes(3, 6);
    WritingSystem w;
    w.pen.tremor = 0.02;
    w.pen.taper = 0.6;
    for (int i = 0; i < count; ++i) {
        Glyph glyph;
        // The name carries the glyph's index, which BM_QPainterPathStroker reads back to find its
        // centre lines. Renaming the glyphs breaks that look-up.
        glyph.name = QStringLiteral("g%1").arg(i);
        // One private-use character per glyph: 500 glyphs end at U+E1F3. The private-use block
        // ends at U+F8FF, which leaves room for 6,400.
        glyph.grapheme = QString(QChar(0xE000 + i));
        glyph.svgPath = QStringLiteral("M20 20 L80 20 L80 80 Z");
        const int n = strokes(random);
        for (int s = 0; s < n; ++s) {
            Stroke stroke;
            for (int p = 0; p < 4; ++p)
                stroke.points.push_back({ coordinate(random), coordinate(random), 1.0, false });
            glyph.strokes.push_back(stroke);
        }
        w.glyphs.push_back(glyph);
    }
    return w;
}

// 10,000 glyphs in words of 5.
QString benchPassage(const WritingSystem &w)
{
    QString text;
    for (int i = 0; i < kPassageGlyphs; ++i) {
        // The glyphs repeat in order: with 40 of them, i = 39 takes g39 and i = 40 takes g0 again.
        // The script must have at least one glyph, or the remainder divides by zero.
        text += w.glyphs[static_cast<std::size_t>(i % static_cast<int>(w.glyphs.size()))].grapheme;
        // A space follows i = 4, 9, 14 and so on, so the text holds 2,000 spaces besides the
        // 10,000 glyphs, the last one at its end. The counters leave the spaces out.
        if (i % 5 == 4)
            text += u' ';
    }
    return text;
}

void BM_RenderTextSvg(benchmark::State &state)
{
    const WritingSystem w = benchScript(40);
    const QString text = benchPassage(w);
    TextLayoutOptions options;
    options.size = 64.0;
    options.maxWidth = 64.0 * 40;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderTextSvg(w, text, options));
    state.counters["glyphs"] = kPassageGlyphs;
    // The rate flag gives glyphs per second over all iterations and the invert flag turns it into
    // seconds per glyph: a pass of 50 ms gives 200,000 glyphs per second, shown as 5 microseconds.
    state.counters["per_glyph"] = benchmark::Counter(
        kPassageGlyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderTextSvg)->Unit(benchmark::kMillisecond);

// The peer: Qt's stroker on the same sampled centre lines of every placed glyph.
void BM_QPainterPathStroker(benchmark::State &state)
{
    const WritingSystem w = benchScript(40);
    const QString text = benchPassage(w);
    TextLayoutOptions options;
    options.size = 64.0;
    options.maxWidth = 64.0 * 40;
    // Layout and sampling are done before the loop, so the peer's time covers only moving and
    // stroking the paths. The options must match those of BM_RenderTextSvg for the figures to be
    // comparable.
    const GlyphLayout layout = layoutText(w, text, options);
    std::vector<std::vector<QPainterPath>> centreLines;
    for (const auto &glyph : w.glyphs) {
        std::vector<QPainterPath> paths;
        for (const Stroke &stroke : glyph.strokes) {
            const auto samples = sampleStroke(stroke, 12);
            QPainterPath path;
            // The factor 64 is options.size, applied here by hand to bring the unit coordinates to
            // the scale of the placements. Reading samples[0] needs a stroke that yields at least
            // one sample.
            path.moveTo(samples[0].x * 64.0, samples[0].y * 64.0);
            for (std::size_t i = 1; i < samples.size(); ++i)
                path.lineTo(samples[i].x * 64.0, samples[i].y * 64.0);
            paths.push_back(path);
        }
        centreLines.push_back(paths);
    }
    QPainterPathStroker stroker;
    stroker.setWidth(w.pen.nibWidth * 64.0);
    for (auto _ : state) {
        for (const auto &placement : layout.placements) {
            // Dropping the leading "g" leaves the index: "g17" gives 17, the position in both
            // w.glyphs and centreLines.
            const auto index = placement.glyphName.mid(1).toInt();
            for (const QPainterPath &path : centreLines[static_cast<std::size_t>(index)])
                benchmark::DoNotOptimize(stroker.createStroke(path.translated(placement.x, placement.y)));
        }
    }
    state.counters["per_glyph"] = benchmark::Counter(
        kPassageGlyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QPainterPathStroker)->Unit(benchmark::kMillisecond);

void BM_ScriptSpecimenSvg500(benchmark::State &state)
{
    const WritingSystem w = benchScript(500);
    TextLayoutOptions options;
    options.size = 64.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(scriptSpecimenSvg(w, options, 8));
}
BENCHMARK(BM_ScriptSpecimenSvg500)->Unit(benchmark::kMillisecond);

void BM_SampleTextSvg200(benchmark::State &state)
{
    const WritingSystem w = benchScript(40);
    QString text;
    // Positions 6, 13, 20 and so on hold a question mark, 28 of the 200, which no glyph of
    // benchScript has as its grapheme. The sample thus mixes characters with and without a glyph.
    for (int i = 0; i < 200; ++i)
        text += i % 7 == 6 ? QStringLiteral("?") : w.glyphs[static_cast<std::size_t>(i % 40)].grapheme;
    for (auto _ : state)
        benchmark::DoNotOptimize(iw::app::conlang::sampleTextSvg(w, text, 100));
}
BENCHMARK(BM_SampleTextSvg200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
