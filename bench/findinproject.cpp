// Find in Project over a 150,000-word manuscript of 5,000 documents.
//
// Rows: every match of a plain word (the find handler's whole run: the
// scope's ids, each document's search text, the matches with their lines),
// and next to it the peer, a plain scan of the same bodies with the same
// expression that only counts matches (goal: find at most 1.5 times the
// scan); the reading order of the scope alone, the find's fixed share; and
// replace-all planned and pushed as one undo step, then undone.

#include "app/document/projectfind.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include "generatedprose.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace iw;

namespace {

constexpr int kDocuments = 5'000;
constexpr int kWordsPerDocument = 30; // 150,000 words in all

const QStringList kNames = { QStringLiteral("Kara"), QStringLiteral("Ben"), QStringLiteral("Odile") };

core::project::Project &largeManuscript()
{
    static core::project::Project *project = [] {
        auto *built = new core::project::Project;
        std::mt19937 rng(69);
        for (int index = 0; index < kDocuments; ++index) {
            auto document = std::make_unique<core::document::Document>(core::foundation::ContentId::create(),
                core::document::DocumentKind::prose, QStringLiteral("Scene %1").arg(index + 1));
            document->setBody(bench::generateProse(rng, bench::kManuscriptVocabulary, kNames, kWordsPerDocument));
            document->setSortOrder(index);
            built->addObject(std::move(document));
        }
        return built;
    }();
    return *project;
}

QRegularExpression benchPattern()
{
    app::markup::FindOptions options;
    options.pattern = QStringLiteral("kara");
    return app::markup::findPattern(options);
}

void BM_FindInProject(benchmark::State &state)
{
    const core::project::Project &project = largeManuscript();
    const QRegularExpression pattern = benchPattern();
    std::size_t matches = 0;
    for (auto _ : state) {
        const std::vector<core::foundation::ContentId> ids = app::document::scopeDocumentIds(
            project, app::document::SearchScope::wholeProject, core::foundation::ContentId());
        matches = 0;
        for (const app::document::DocumentMatches &entry : app::document::findInDocuments(project, ids, pattern))
            matches += entry.matches.size();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_FindInProject)->Unit(benchmark::kMillisecond);

// The peer: the same expression over the same bodies, counting only.
void BM_PlainScanOfBodies(benchmark::State &state)
{
    const core::project::Project &project = largeManuscript();
    const QRegularExpression pattern = benchPattern();
    std::size_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const auto &[id, object] : project.objects()) {
            const auto *document = dynamic_cast<const core::document::Document *>(object.get());
            QRegularExpressionMatchIterator it = pattern.globalMatch(document->body());
            while (it.hasNext()) {
                it.next();
                ++matches;
            }
        }
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_PlainScanOfBodies)->Unit(benchmark::kMillisecond);

// The part of the find that orders the scope's documents.
void BM_ScopeInReadingOrder(benchmark::State &state)
{
    const core::project::Project &project = largeManuscript();
    for (auto _ : state) {
        benchmark::DoNotOptimize(app::document::scopeDocumentIds(
            project, app::document::SearchScope::wholeProject, core::foundation::ContentId()));
    }
}
BENCHMARK(BM_ScopeInReadingOrder)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllAsOneStep(benchmark::State &state)
{
    core::project::Project &project = largeManuscript();
    const QRegularExpression pattern = benchPattern();
    core::undo::UndoStack stack;
    int occurrences = 0;
    for (auto _ : state) {
        const std::vector<core::foundation::ContentId> ids = app::document::scopeDocumentIds(
            project, app::document::SearchScope::wholeProject, core::foundation::ContentId());
        app::document::ProjectReplacement plan
            = app::document::planReplaceInDocuments(project, ids, pattern, QStringLiteral("Mira"));
        occurrences = plan.occurrences;
        stack.push(std::move(plan.command));
        state.PauseTiming();
        if (stack.undoCount() != 1)
            state.SkipWithError("replace-all was not one step");
        stack.undo();
        stack.clear();
        state.ResumeTiming();
    }
    state.counters["occurrences"] = occurrences;
}
BENCHMARK(BM_ReplaceAllAsOneStep)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
