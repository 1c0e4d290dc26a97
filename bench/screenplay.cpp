// The screenplay preview pipeline on a generated feature-length script of
// about 300 pages (some 6,000 elements): reading the Fountain text,
// paginating at 55 lines and rendering the pages as HTML, which the preview
// re-runs while the writer types (goal: the three together under 50 ms); and
// revision marking against a baseline with one scene changed and against one
// whose whole middle changed, beyond the table bound (goal: each under 100 ms).
// No other program does this on our element model, so there is no peer: each
// figure is printed with its goal.

#include "app/document/screenplay.h"
#include "app/document/screenplaypages.h"

#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <random>
#include <vector>

namespace {

using iw::app::document::ScreenplayElement;
using iw::app::document::ScreenplayElementKind;

const char *const Words[] = {
    "the",
    "door",
    "opens",
    "slowly",
    "she",
    "turns",
    "toward",
    "window",
    "rain",
    "falls",
    "on",
    "glass",
    "he",
    "says",
    "never",
    "again",
    "we",
    "have",
    "to",
    "go",
    "now",
    "where",
    "is",
    "money",
    "a",
    "car",
    "waits",
    "below",
    "light",
    "flickers",
    "in",
    "hall",
    "quiet",
    "steps",
    "behind",
    "them",
};
const char *const Names[] = { "JOHN", "MARY", "BRICK", "STEEL", "MCCOY", "DETECTIVE HALE", "ANNA", "THE DRIVER" };
const char *const Places[]
    = { "KITCHEN", "BANK VAULT", "ROOFTOP", "POLICE STATION", "CAR", "DINER", "ALLEY", "HARBOUR" };

QString sentence(std::mt19937 &random, int words)
{
    QString text;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += u' ';
        text += QString::fromLatin1(Words[random() % std::size(Words)]);
    }
    text[0] = text[0].toUpper();
    return text + u'.';
}

// Scenes of a heading, action and speeches, now and then a transition: about
// 20 elements a page, as in a typical feature script.
QString generateScript(int scenes, unsigned seed)
{
    std::mt19937 random(seed);
    QString text = QStringLiteral("Title: The Long Night\nAuthor: A. Writer\nRevision: Blue\n\n");
    for (int scene = 0; scene < scenes; ++scene) {
        text += (random() % 3 == 0 ? u"EXT. " : u"INT. ") + QString::fromLatin1(Places[random() % std::size(Places)])
            + (random() % 2 ? u" - DAY" : u" - NIGHT") + u"\n\n";
        text += sentence(random, 40 + int(random() % 70)) + u"\n\n";
        const int speeches = 3 + int(random() % 5);
        for (int s = 0; s < speeches; ++s) {
            text += QString::fromLatin1(Names[random() % std::size(Names)]) + (random() % 10 == 0 ? u" (V.O.)" : u"")
                + u'\n';
            if (random() % 4 == 0)
                text += u"(beat)\n";
            const int lines = 1 + int(random() % 2);
            for (int l = 0; l < lines; ++l)
                text += sentence(random, 4 + int(random() % 14)) + u'\n';
            text += u'\n';
            if (random() % 3 == 0)
                text += sentence(random, 12 + int(random() % 30)) + u"\n\n";
        }
        if (random() % 5 == 0)
            text += u"CUT TO:\n\n";
    }
    return text;
}

constexpr int Scenes = 380;

const QString &script()
{
    static const QString text = generateScript(Scenes, 20261213);
    return text;
}

const std::vector<ScreenplayElement> &elements()
{
    static const std::vector<ScreenplayElement> parsed = iw::app::document::parseFountain(script());
    return parsed;
}

void describe(benchmark::State &state)
{
    state.counters["elements"] = double(elements().size());
    state.counters["pages"] = double(iw::app::document::screenplayPageCount(elements()));
}

void BM_ParseFountain(benchmark::State &state)
{
    for (auto _ : state) {
        auto parsed = iw::app::document::parseFountain(script());
        benchmark::DoNotOptimize(parsed);
    }
    describe(state);
}
BENCHMARK(BM_ParseFountain)->Unit(benchmark::kMillisecond);

void BM_PaginateScreenplay(benchmark::State &state)
{
    for (auto _ : state) {
        auto pages = iw::app::document::paginateScreenplay(elements(), 55, {});
        benchmark::DoNotOptimize(pages);
    }
    describe(state);
}
BENCHMARK(BM_PaginateScreenplay)->Unit(benchmark::kMillisecond);

void BM_RenderScreenplayHtml(benchmark::State &state)
{
    const auto pages = iw::app::document::paginateScreenplay(elements(), 55, {});
    const iw::app::document::ScreenplayPageHeader header { QStringLiteral("Rev. Blue"),
        iw::app::document::revisionColor(QStringLiteral("Blue")) };
    for (auto _ : state) {
        QString html = iw::app::document::renderScreenplayHtml(pages, header, false);
        benchmark::DoNotOptimize(html);
    }
    describe(state);
}
BENCHMARK(BM_RenderScreenplayHtml)->Unit(benchmark::kMillisecond);

// What the preview does on each refresh; goal under 50 ms.
void BM_PreviewAllThree(benchmark::State &state)
{
    const iw::app::document::ScreenplayPageHeader header { QStringLiteral("Rev. Blue"),
        iw::app::document::revisionColor(QStringLiteral("Blue")) };
    for (auto _ : state) {
        const auto parsed = iw::app::document::parseFountain(script());
        const auto pages = iw::app::document::paginateScreenplay(parsed, 55, {});
        QString html = iw::app::document::renderScreenplayHtml(pages, header, false);
        benchmark::DoNotOptimize(html);
    }
    describe(state);
    state.SetLabel("goal < 50 ms");
}
BENCHMARK(BM_PreviewAllThree)->Unit(benchmark::kMillisecond);

// The baseline differs from the script in the dialogue of one scene near the middle.
void BM_MarkRevisions_OneScene(benchmark::State &state)
{
    std::vector<ScreenplayElement> baseline = elements();
    int headings = 0;
    for (ScreenplayElement &element : baseline) {
        if (element.kind == ScreenplayElementKind::SceneHeading)
            ++headings;
        if (headings == Scenes / 2 && element.kind == ScreenplayElementKind::Dialogue)
            element.text += QStringLiteral(" Older words.");
    }
    for (auto _ : state) {
        auto flags = iw::app::document::markScreenplayRevisions(elements(), baseline);
        benchmark::DoNotOptimize(flags);
    }
    describe(state);
    state.SetLabel("goal < 100 ms");
}
BENCHMARK(BM_MarkRevisions_OneScene)->Unit(benchmark::kMillisecond);

// The baseline shares only the first and last tenth with the script; the
// changed middle is far beyond the 4,000,000-cell bound.
void BM_MarkRevisions_WholeMiddle(benchmark::State &state)
{
    std::vector<ScreenplayElement> baseline = elements();
    const size_t from = baseline.size() / 10;
    const size_t to = baseline.size() - from;
    for (size_t i = from; i < to; ++i)
        baseline[i].text += QStringLiteral(" (older draft)");
    for (auto _ : state) {
        auto flags = iw::app::document::markScreenplayRevisions(elements(), baseline);
        benchmark::DoNotOptimize(flags);
    }
    describe(state);
    state.counters["middle"] = double(to - from);
    state.SetLabel("goal < 100 ms");
}
BENCHMARK(BM_MarkRevisions_WholeMiddle)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
