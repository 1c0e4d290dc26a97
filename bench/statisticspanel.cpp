// The statistics panel's refresh on a 150,000-word manuscript of 5,000
// documents next to the statistics services it shows, called alone on the
// same project: the panel may cost at most 1.2 times the services. A refresh
// with nothing changed must not read the project at all.

#include "desktop/analytics/statisticspanel.h"
#include "app/document/textstatistics.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/writing/writinglog.h"
#include "desktopbench.h"
#include "generatedmanuscript.h"

#include <memory>
#include <random>

namespace {

using iw::core::document::Document;

constexpr int kDocuments = 5'000;
constexpr int kChapters = 50;
constexpr int kWordsPerScene = 150'000 / (kDocuments - kChapters);

struct Corpus
{
    std::unique_ptr<iw::app::workspace::Workspace> workspace;
    Document *touched = nullptr;
    QString bodies[2];
};

// 50 chapters of 99 scenes of about 30 words; the chapters are empty.
Corpus &corpus()
{
    static Corpus *const built = [] {
        auto *c = new Corpus;
        auto project = std::make_unique<iw::core::project::Project>();
        std::mt19937 rng(50150);
        iw::bench::NameMaker maker(rng);
        QStringList names;
        while (names.size() < 200)
            names.append(maker.next());
        int id = 1;
        const int scenesPerChapter = (kDocuments - kChapters) / kChapters;
        for (int chapter = 0; chapter < kChapters; ++chapter) {
            const auto chapterId = iw::bench::manuscriptBenchId(id++);
            auto document = std::make_unique<Document>(
                chapterId, iw::core::document::DocumentKind::prose, QStringLiteral("Chapter %1").arg(chapter + 1));
            document->setSortOrder(chapter);
            project->addObject(std::move(document));
            for (int scene = 0; scene < scenesPerChapter; ++scene) {
                auto sceneDocument = std::make_unique<Document>(iw::bench::manuscriptBenchId(id++),
                    iw::core::document::DocumentKind::prose, QStringLiteral("Scene %1").arg(scene + 1));
                sceneDocument->setParentId(chapterId);
                sceneDocument->setSortOrder(scene);
                sceneDocument->setBody(
                    iw::bench::generateProse(rng, iw::bench::kExportVocabulary, names, kWordsPerScene));
                project->addObject(std::move(sceneDocument));
            }
        }
        for (int day = 0; day < 365; ++day)
            iw::core::writing::recordWrittenWords(
                project->writingLog(), QDate::currentDate().addDays(-day), int(rng() % 2000));
        c->workspace = std::make_unique<iw::app::workspace::Workspace>(std::move(project), QString());
        c->touched = static_cast<Document *>(c->workspace->project().object(iw::bench::manuscriptBenchId(2)));
        c->bodies[0] = c->touched->body();
        c->bodies[1] = c->bodies[0] + QStringLiteral(" Again.");
        return c;
    }();
    return *built;
}

// One edit per run on both sides, so the panel has something to read again.
void touchOneScene(Corpus &c, std::int64_t run)
{
    c.touched->setBody(c.bodies[run % 2]);
}

// The peer: the statistics services the panel shows, on the same project.
void BM_StatisticsServicesAlone(benchmark::State &state)
{
    Corpus &c = corpus();
    const iw::core::project::Project &project = c.workspace->project();
    std::int64_t run = 0;
    for (auto _ : state) {
        touchOneScene(c, run++);
        const auto rendered = iw::app::document::renderDocuments(project);
        benchmark::DoNotOptimize(iw::app::document::proseStatistics(rendered));
        benchmark::DoNotOptimize(iw::app::document::readabilityStatistics(rendered));
        benchmark::DoNotOptimize(iw::app::document::worldCoverage(project));
        const QDate today = QDate::currentDate();
        benchmark::DoNotOptimize(iw::core::writing::wordsWrittenOn(project.writingLog(), today));
        benchmark::DoNotOptimize(iw::core::writing::currentStreak(project.writingLog(), today));
    }
}
BENCHMARK(BM_StatisticsServicesAlone)->Unit(benchmark::kMillisecond);

void BM_StatisticsPanelRefresh(benchmark::State &state)
{
    Corpus &c = corpus();
    iw::desktop::analytics::StatisticsPanel panel;
    panel.setWorkspace(c.workspace.get());
    std::int64_t run = 0;
    for (auto _ : state) {
        touchOneScene(c, run++);
        panel.refresh();
    }
    panel.setWorkspace(nullptr);
}
BENCHMARK(BM_StatisticsPanelRefresh)->Unit(benchmark::kMillisecond);

// Nothing changed: the panel must not read the project; "recomputes" counts
// the refreshes that did.
void BM_StatisticsPanelRefreshUnchanged(benchmark::State &state)
{
    Corpus &c = corpus();
    iw::desktop::analytics::StatisticsPanel panel;
    panel.setWorkspace(c.workspace.get());
    const int before = panel.recomputeCount();
    for (auto _ : state)
        panel.refresh();
    state.counters["recomputes"] = panel.recomputeCount() - before;
    panel.setWorkspace(nullptr);
}
BENCHMARK(BM_StatisticsPanelRefreshUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
