// The manuscript exports on a generated 150,000-word manuscript (60 chapters
// of 3 scenes, with emphasis, lists and footnotes): compile, then Markdown,
// DOCX, EPUB 3 and RTF, each next to pandoc converting the same Markdown (the
// compiled manuscript, written once to a file) to the same format. Ours is
// timed as this process's CPU time from the compiled sections to the bytes,
// pandoc as its child process's CPU time from the file to its output file,
// so a busy machine skews neither side.

#include "app/publishing/docxwriter.h"
#include "app/publishing/epubwriter.h"
#include "app/publishing/manuscriptcompile.h"
#include "app/publishing/rtfwriter.h"
#include "generatedmanuscript.h"
#include "peertiming.h"

#include <benchmark/benchmark.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <random>

using namespace iw::app::publishing;
using namespace iw::bench;

namespace {

// Input shared by the benchmarks here: compiling reads `project`, our writers read `sections`, and
// pandoc reads the file at `markdownPath`. That file lives in `dir`, and a QTemporaryDir removes
// its directory when destroyed, so the struct must outlive the last pandoc run.
struct ExportCorpus
{
    iw::core::project::Project project;
    std::vector<ManuscriptSection> sections;
    QString markdown;
    QTemporaryDir dir;
    QString markdownPath;
};

// Builds the corpus on the first call and returns the same object afterwards, through a
// function-local static. The object is never deleted, so references to it hold until the process
// ends. The benchmarks fetch it before their loops, which keeps the building out of the timed
// calls.
const ExportCorpus &exportCorpus()
{
    static const ExportCorpus *const built = [] {
        auto *c = new ExportCorpus;
        // With a fixed seed std::mt19937 gives the same sequence on each run, so timings can be
        // compared between runs. The names are made before the manuscript and passed to it, so
        // changing their number changes the manuscript's input too.
        std::mt19937 rng(60180);
        NameMaker maker(rng);
        QStringList names;
        while (names.size() < 200)
            names.append(maker.next());
        int id = 1;
        addGeneratedManuscript(c->project, rng, names, id);
        CompileOptions options;
        // Must match the option set in BM_Compile_Ours, or the sections exported by the other
        // benchmarks would not be the ones whose compiling is timed.
        options.expandEmbeds = true;
        c->sections = collectManuscriptSections(c->project, options);
        c->markdown = renderManuscriptMarkdown(c->sections);
        c->markdownPath = c->dir.filePath(QStringLiteral("manuscript.md"));
        writeAll(c->markdownPath, c->markdown.toUtf8());
        return c;
    }();
    return *built;
}

// Called after the timing loops, since encoding and splitting the whole text again is costly and
// must not count as export time.
void setManuscriptCounters(benchmark::State &state)
{
    state.counters["sections"] = double(exportCorpus().sections.size());
    state.counters["md_bytes"] = double(exportCorpus().markdown.toUtf8().size());
    // Counts runs of non-space characters, so Markdown markers that stand alone count as words: "-
    // one two" gives 3.
    state.counters["words"]
        = double(exportCorpus().markdown.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size());
}

void BM_Compile_Ours(benchmark::State &state)
{
    const ExportCorpus &c = exportCorpus();
    CompileOptions options;
    options.expandEmbeds = true;
    // DoNotOptimize gives the otherwise unused result a use, so the compiler cannot drop the work
    // being timed.
    for (auto _ : state)
        timeOurs(state, [&] { benchmark::DoNotOptimize(collectManuscriptSections(c.project, options)); });
    setManuscriptCounters(state);
}

void BM_Markdown_Ours(benchmark::State &state)
{
    const ExportCorpus &c = exportCorpus();
    // The UTF-8 conversion belongs inside the timed call, because pandoc's run also ends in
    // encoded bytes.
    for (auto _ : state)
        timeOurs(state, [&] { benchmark::DoNotOptimize(renderManuscriptMarkdown(c.sections).toUtf8()); });
    setManuscriptCounters(state);
}

void BM_Docx_Ours(benchmark::State &state)
{
    const ExportCorpus &c = exportCorpus();
    // Declared outside the loop so that the size from the last iteration is left for the counter.
    qsizetype size = 0;
    for (auto _ : state)
        timeOurs(state, [&] { size = buildDocx(c.sections).size(); });
    state.counters["out_bytes"] = double(size);
}

void BM_Epub_Ours(benchmark::State &state)
{
    const ExportCorpus &c = exportCorpus();
    qsizetype size = 0;
    for (auto _ : state)
        timeOurs(state, [&] { size = buildEpub(c.sections, QStringLiteral("Generated"), {}).size(); });
    state.counters["out_bytes"] = double(size);
}

void BM_Rtf_Ours(benchmark::State &state)
{
    const ExportCorpus &c = exportCorpus();
    RtfAuthorInfo info;
    info.title = QStringLiteral("Generated");
    info.author = QStringLiteral("Bench Mark");
    qsizetype size = 0;
    for (auto _ : state)
        timeOurs(state, [&] { size = buildRtf(c.sections, info).toUtf8().size(); });
    state.counters["out_bytes"] = double(size);
}

// pandoc from the compiled Markdown to the format, written to a file.
void benchmarkPandoc(benchmark::State &state, const char *format, const char *extension, bool standalone)
{
    const ExportCorpus &c = exportCorpus();
    // An empty path ends the benchmark here, before any process is started.
    const QString pandoc = peer(state, "pandoc");
    if (pandoc.isEmpty())
        return;
    // The name differs from manuscript.md even for the "md" extension, so pandoc never overwrites
    // its own input.
    const QString output = c.dir.filePath(QStringLiteral("pandoc.") + QLatin1String(extension));
    QStringList arguments = { c.markdownPath, QStringLiteral("-f"), QStringLiteral("markdown"), QStringLiteral("-t"),
        QLatin1String(format), QStringLiteral("-o"), output, QStringLiteral("--metadata"),
        QStringLiteral("title=Generated") };
    // Pandoc makes DOCX and EPUB whole documents without being asked, but RTF without -s is only a
    // fragment lacking the document header.
    if (standalone)
        arguments.append(QStringLiteral("-s"));
    for (auto _ : state)
        runPeer(state, pandoc, arguments);
}

void BM_Markdown_Pandoc(benchmark::State &state)
{
    benchmarkPandoc(state, "markdown", "md", false);
}
void BM_Docx_Pandoc(benchmark::State &state)
{
    benchmarkPandoc(state, "docx", "docx", false);
}
void BM_Epub_Pandoc(benchmark::State &state)
{
    benchmarkPandoc(state, "epub3", "epub", false);
}
void BM_Rtf_Pandoc(benchmark::State &state)
{
    benchmarkPandoc(state, "rtf", "rtf", true);
}

} // namespace

// UseManualTime reports the time handed over for each iteration instead of the wall clock, and
// Iterations fixes the count instead of letting the library search for one. Ours runs 5 times,
// pandoc once.
BENCHMARK(BM_Compile_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Markdown_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Markdown_Pandoc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Docx_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Docx_Pandoc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Epub_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Epub_Pandoc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Rtf_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Rtf_Pandoc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_MAIN();
