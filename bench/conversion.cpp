// The folder conversion's local work, on generated input:
// - scanSourceFolder of a notes folder of 10,000 files in 100 folders (prose,
//   timeline and tabletop notes, to-do lists, tables, screenplays, pictures
//   and maps, PDFs, unclassifiable files), which lists, reads the first 4096
//   bytes of and classifies every file (goal: at most twice the peer), next
//   to the peer of a plain directory walk (std::filesystem and POSIX reads)
//   that opens every file of the same folder and reads the same first bytes,
//   the floor of any scan that looks at content;
// - applyConversionProposal of 5,000 entities (five categories, aliases and
//   three facts each) and 2,000 prose files, and the push of its step (goal:
//   under 2 s, one undo step), with the undo of that step apart.
// The input files are written once, before the first benchmark; every side
// is timed in this process's CPU time. Each apply starts from a new, empty
// project.

#include "app/conversion/conversionapply.h"
#include "app/conversion/sourcescan.h"
#include "core/project/project.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"
#include "generatedprose.h"
#include "peertiming.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <filesystem>
#include <random>

#include <fcntl.h>
#include <unistd.h>

using namespace iw::app::conversion;
using namespace iw::bench;

namespace {

constexpr int kScanFiles = 10'000;
constexpr int kScanFolders = 100;
constexpr int kEntities = 5'000;
constexpr int kDocuments = 2'000;
constexpr int kWordsPerDocument = 400;

const char *const kNotesVocabulary[] = { "the", "and", "of", "to", "a", "in", "she", "he", "was", "that", "it", "her",
    "his", "with", "as", "had", "on", "at", "for", "but", "harbour", "tide", "guild", "smuggler", "lantern", "reef",
    "captain", "salt", "rope", "storm", "river", "city", "gate", "oath", "map", "ledger" };

// One kind of generated file: its name pattern (%1 the number) and how many
// bytes of content it gets.
struct GeneratedKind
{
    const char *name;
    int bytes;
};

// Roughly the mix of a writer's notes folder; most files are prose.
const GeneratedKind kKinds[] = {
    { "Chapter %1.md", 6000 },
    { "Scene notes %1.txt", 3000 },
    { "Draft %1.md", 5000 },
    { "Timeline of year %1.md", 2000 },
    { "Old Tongue lexicon %1.md", 1500 },
    { "Bestiary %1.md", 1500 },
    { "Random table %1.md", 800 },
    { "todo %1.md", 600 },
    { "Inventory %1.csv", 1200 },
    { "Scene %1.fountain", 3000 },
    { "Portrait %1.png", 9000 },
    { "Region map %1.jpg", 12000 },
    { "Almanac %1.pdf", 20000 },
    { "recipe %1.odt", 2000 },
    { "Checklist-free notes %1.md", 2500 },
};

struct ConversionInputs
{
    QTemporaryDir dir;
    QString scanFolder;
    QString documentFolder;
    ConversionProposal proposal;
    bool ready = false;
};

ConversionInputs &conversionInputs()
{
    static ConversionInputs inputs;
    if (inputs.ready)
        return inputs;
    std::mt19937 rng(62);
    const QStringList names = { QStringLiteral("Mara"), QStringLiteral("Coriander"), QStringLiteral("Evermere") };

    inputs.scanFolder = inputs.dir.filePath(QStringLiteral("notes"));
    for (int i = 0; i < kScanFiles; ++i) {
        const GeneratedKind &kind = kKinds[std::size_t(i) % std::size(kKinds)];
        const QString folder = inputs.scanFolder + QStringLiteral("/Folder %1").arg(i % kScanFolders);
        if (i < kScanFolders)
            QDir().mkpath(folder);
        QByteArray content = generateProse(rng, kNotesVocabulary, names, kind.bytes / 5).toUtf8();
        content.truncate(kind.bytes);
        writeAll(folder + u'/' + QString::fromLatin1(kind.name).arg(i), content);
    }

    // The proposal: entities over five categories, each with two aliases and
    // three facts; prose files of one scene each, imported as documents.
    inputs.documentFolder = inputs.dir.filePath(QStringLiteral("documents"));
    QDir().mkpath(inputs.documentFolder);
    const QString categories[] = { QStringLiteral("Characters"), QStringLiteral("Locations"), QStringLiteral("Items"),
        QStringLiteral("Organizations"), QStringLiteral("Events") };
    for (int i = 0; i < kEntities; ++i) {
        ProposedEntity entity;
        entity.name = QStringLiteral("Entity %1").arg(i);
        entity.category = categories[i % 5];
        entity.summary = QStringLiteral("Entity %1 keeps the harbour's ledger.").arg(i);
        entity.aliases = { QStringLiteral("Alias %1").arg(i), QStringLiteral("The %1th").arg(i) };
        entity.fields = { { QStringLiteral("Role"), QStringLiteral("Smuggler") },
            { QStringLiteral("Home"), QStringLiteral("Evermere") },
            { QStringLiteral("Rank %1").arg(i % 20), QStringLiteral("Captain") } };
        inputs.proposal.entities.push_back(std::move(entity));
    }
    for (int i = 0; i < kDocuments; ++i) {
        const QString name = QStringLiteral("Chapter %1.md").arg(i);
        writeAll(inputs.documentFolder + u'/' + name,
            generateProse(rng, kNotesVocabulary, names, kWordsPerDocument).toUtf8());
        inputs.proposal.documentFiles.append(name);
    }
    inputs.ready = true;
    return inputs;
}

void BM_ScanNotesFolder_Ours(benchmark::State &state)
{
    ConversionInputs &inputs = conversionInputs();
    std::size_t files = 0;
    for (auto _ : state)
        timeOurs(state, [&] { files = scanSourceFolder(inputs.scanFolder).files.size(); });
    state.counters["files"] = double(files);
}

void BM_ScanNotesFolder_PlainWalk(benchmark::State &state)
{
    ConversionInputs &inputs = conversionInputs();
    std::size_t files = 0;
    std::size_t bytes = 0;
    const std::filesystem::path root = inputs.scanFolder.toStdString();
    for (auto _ : state) {
        timeOurs(state, [&] {
            files = 0;
            bytes = 0;
            char head[sourceHeadBytes];
            for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
                if (!entry.is_regular_file())
                    continue;
                const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    continue;
                const ssize_t got = ::read(fd, head, sizeof head);
                ::close(fd);
                bytes += got > 0 ? std::size_t(got) : 0;
                ++files;
            }
        });
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["files"] = double(files);
}

// A new, empty project with its undo stack; the stack's commands refer to the
// project, so the stack is declared after it and goes first.
struct AppliedProject
{
    iw::core::project::Project project;
    iw::core::undo::UndoStack undoStack;
    ConversionApplyReport report;

    void apply(const ConversionProposal &proposal, const QString &sourceFolder)
    {
        undoStack.push(applyConversionProposal(project, proposal,
            { sourceFolder, QString(), QStringLiteral("GM"), QStringLiteral("Convert folder with AI") }, report));
    }
};

void BM_ApplyProposal(benchmark::State &state)
{
    ConversionInputs &inputs = conversionInputs();
    std::size_t objects = 0;
    int steps = 0;
    for (auto _ : state) {
        auto applied = std::make_unique<AppliedProject>();
        timeOurs(state, [&] { applied->apply(inputs.proposal, inputs.documentFolder); });
        objects = applied->project.objects().size();
        steps = applied->undoStack.undoCount();
        if (applied->report.entities != std::size_t(kEntities) || applied->report.documents != std::size_t(kDocuments))
            state.SkipWithError("the proposal was not applied whole");
    }
    state.counters["objects"] = double(objects);
    state.counters["undo steps"] = double(steps);
}

void BM_UndoAppliedProposal(benchmark::State &state)
{
    ConversionInputs &inputs = conversionInputs();
    std::size_t left = 0;
    for (auto _ : state) {
        auto applied = std::make_unique<AppliedProject>();
        applied->apply(inputs.proposal, inputs.documentFolder);
        timeOurs(state, [&] { applied->undoStack.undo(); });
        left = applied->project.objects().size();
    }
    state.counters["objects left"] = double(left);
}

} // namespace

BENCHMARK(BM_ScanNotesFolder_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ScanNotesFolder_PlainWalk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ApplyProposal)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_UndoAppliedProposal)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_MAIN();
