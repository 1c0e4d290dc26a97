// Importing a generated 150,000-word manuscript, next to pandoc 2.17 reading
// the same files:
// - a DOCX written by pandoc: importDocx next to pandoc -f docx -t plain;
// - the same manuscript as HTML: reading and htmlToMarkdown next to
//   pandoc -f html -t markdown;
// - the same manuscript as RTF: reading and rtfToPlainText next to
//   pandoc -f rtf -t plain;
// - an Obsidian vault of 5,000 notes with 20,000 wiki links: importObsidian
//   next to GNU grep listing every wiki link of the vault (reading every
//   note once, the least any import must do).
// The input files are written once, before the first benchmark. Every side
// is timed in CPU time: ours as this process's, a peer's as its child's.

#include "app/import/docximport.h"
#include "app/import/htmltomarkdown.h"
#include "app/import/obsidianimport.h"
#include "app/import/rtftext.h"
#include "generatedprose.h"
#include "peertiming.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <random>

using namespace iw::app::import;
using namespace iw::bench;

namespace {

constexpr int kManuscriptWords = 150'000;
constexpr int kVaultNotes = 5'000;
constexpr int kVaultLinks = 20'000;

const char *const kImportVocabulary[] = { "the", "and", "of", "to", "a", "in", "she", "he", "was", "that", "it", "her",
    "his", "with", "as", "had", "on", "at", "for", "but", "not", "they", "from", "by", "were", "said", "river",
    "kingdom", "whispered", "beneath", "silver", "moon", "ancient", "map", "shadow", "tower", "ran", "towards", "gate",
    "while", "storm", "gathered", "over", "harbour", "lantern", "stone", "winter", "crossed" };

struct ImportInputs
{
    QTemporaryDir dir;
    QString docx;
    QString html;
    QString rtf;
    QString vault;
    bool ready = false;
};

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The manuscript as Markdown: 30 chapters of scenes with some emphasis.
QString generateManuscriptMarkdown()
{
    std::mt19937 rng(2024);
    const QStringList names = { QStringLiteral("Ada"), QStringLiteral("Brannoc"), QStringLiteral("Celia"),
        QStringLiteral("Dunmore"), QStringLiteral("Esk") };
    QString text;
    const int chapters = 30;
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        text += QStringLiteral("# Chapter %1\n\n").arg(chapter);
        for (int scene = 1; scene <= 5; ++scene) {
            text += QStringLiteral("## Scene %1\n\n").arg(scene);
            QString prose = generateProse(rng, kImportVocabulary, names, kManuscriptWords / chapters / 5);
            prose.replace(QStringLiteral(" storm "), QStringLiteral(" *storm* "));
            text += prose + QStringLiteral("\n\n");
        }
    }
    return text;
}

ImportInputs &importInputs(benchmark::State &state)
{
    static ImportInputs inputs;
    if (inputs.ready)
        return inputs;
    const QString pandoc = peer(state, "pandoc");
    if (pandoc.isEmpty())
        return inputs;
    const QString markdown = inputs.dir.filePath(QStringLiteral("manuscript.md"));
    writeAll(markdown, generateManuscriptMarkdown().toUtf8());
    inputs.docx = inputs.dir.filePath(QStringLiteral("manuscript.docx"));
    inputs.html = inputs.dir.filePath(QStringLiteral("manuscript.html"));
    inputs.rtf = inputs.dir.filePath(QStringLiteral("manuscript.rtf"));
    for (const QString &out : { inputs.docx, inputs.html, inputs.rtf }) {
        QProcess process;
        process.start(pandoc, { QStringLiteral("-s"), markdown, QStringLiteral("-o"), out });
        if (!process.waitForFinished(600'000) || process.exitCode() != 0)
            qFatal("pandoc could not write %s", qPrintable(out));
    }

    // The vault: notes in 50 folders, four wiki links each (some with an
    // alias or a heading), front matter on every tenth note.
    inputs.vault = inputs.dir.filePath(QStringLiteral("vault"));
    std::mt19937 rng(7);
    const QStringList names = { QStringLiteral("Ada") };
    for (int note = 0; note < kVaultNotes; ++note) {
        const QString folder = inputs.vault + QStringLiteral("/Folder %1").arg(note % 50);
        QDir().mkpath(folder);
        QString body = note % 10 == 0 ? QStringLiteral("---\ntags: [generated]\n---\n") : QString();
        for (int link = 0; link < kVaultLinks / kVaultNotes; ++link) {
            const int target = int(rng() % kVaultNotes);
            body += generateProse(rng, kImportVocabulary, names, 30);
            body += link % 2 ? QStringLiteral(" [[Note %1|the note]] ").arg(target)
                             : QStringLiteral(" [[Note %1#Heading]] ").arg(target);
        }
        writeAll(folder + QStringLiteral("/Note %1.md").arg(note), body.toUtf8());
    }
    inputs.ready = true;
    return inputs;
}

// pandoc reading one of the generated files into the given format.
void benchmarkPandocReading(benchmark::State &state, const QString &from, const QString &to, const QString &path)
{
    const QString pandoc = peer(state, "pandoc");
    if (pandoc.isEmpty())
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            runPeer(state, pandoc, { QStringLiteral("-f"), from, QStringLiteral("-t"), to, path }));
}

void BM_Docx_Ours(benchmark::State &state)
{
    ImportInputs &inputs = importInputs(state);
    if (!inputs.ready)
        return;
    std::size_t documents = 0;
    for (auto _ : state)
        timeOurs(state, [&] { documents = importDocx(inputs.docx).documents.size(); });
    state.counters["documents"] = double(documents);
}

void BM_Docx_Pandoc(benchmark::State &state)
{
    ImportInputs &inputs = importInputs(state);
    if (inputs.ready)
        benchmarkPandocReading(state, QStringLiteral("docx"), QStringLiteral("plain"), inputs.docx);
}

void BM_HtmlToMarkdown_Ours(benchmark::State &state)
{
    ImportInputs &inputs = importInputs(state);
    if (!inputs.ready)
        return;
    for (auto _ : state)
        timeOurs(
            state, [&] { benchmark::DoNotOptimize(htmlToMarkdown(QString::fromUtf8(readWhole(inputs.html))).size()); });
}

void BM_HtmlToMarkdown_Pandoc(benchmark::State &state)
{
    ImportInputs &inputs = importInputs(state);
    if (inputs.ready)
        benchmarkPandocReading(state, QStringLiteral("html"), QStringLiteral("markdown"), inputs.html);
}

void BM_RtfToText_Ours(benchmark::State &state)
{
    ImportInputs &inputs = importInputs(state);
    if (!inputs.ready)
        return;
    for (auto _ : state)
        timeOurs(
            state, [&] { benchmark::DoNotOptimize(rtfToPlainText(QString::fromUtf8(readWhole(inputs.rtf))).size()); });
}

void BM_RtfToText_Pandoc(benchmark::State &state)
{
    ImportInputs &inputs = importInputs(state);
    if (inputs.ready)
        benchmarkPandocReading(state, QStringLiteral("rtf"), QStringLiteral("plain"), inputs.rtf);
}

void BM_ObsidianVault_Ours(benchmark::State &state)
{
    ImportInputs &inputs = importInputs(state);
    if (!inputs.ready)
        return;
    std::size_t documents = 0;
    for (auto _ : state)
        timeOurs(state, [&] { documents = importObsidian(inputs.vault).documents.size(); });
    state.counters["documents"] = double(documents);
}

void BM_ObsidianVault_GrepLinks(benchmark::State &state)
{
    ImportInputs &inputs = importInputs(state);
    const QString grep = peer(state, "grep");
    if (!inputs.ready || grep.isEmpty())
        return;
    qsizetype links = 0;
    for (auto _ : state) {
        const QByteArray out = runPeer(state, grep,
            { QStringLiteral("-r"), QStringLiteral("-o"), QStringLiteral("-h"), QStringLiteral("-E"),
                QStringLiteral("!?\\[\\[[^]]+\\]\\]"), QStringLiteral("--include=*.md"), inputs.vault });
        links = out.count('\n');
    }
    state.counters["links"] = double(links);
}

} // namespace

BENCHMARK(BM_Docx_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Docx_Pandoc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_HtmlToMarkdown_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_HtmlToMarkdown_Pandoc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_RtfToText_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_RtfToText_Pandoc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ObsidianVault_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ObsidianVault_GrepLinks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_MAIN();
