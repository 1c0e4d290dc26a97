// The manuscript health report and the text statistics on one generated
// project: 5,000 documents holding 150,000 words of Markdown (emphasis,
// headings, dialogue, entity names), six points of view, and 20,000 entities
// with aliases and property values.
// - The report is printed next to one markdownToHtml pass over the same
//   document bodies (the yardstick: the report renders every document at
//   least once). The report's counter "x_markdown" is its time divided by the
//   pass's, both measured in this run.
// - proseStatistics, readabilityStatistics, mentionCoverage and
//   pointOfViewBalance each.
// Every side is timed in this process's CPU time (user and system), so a busy
// machine does not skew the ratio.

#include "app/document/healthreport.h"
#include "app/document/textstatistics.h"
#include "app/markup/markdownhtml.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include "generatedprose.h"
#include "peertiming.h"

#include <benchmark/benchmark.h>

#include <QtCore/QStringList>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using namespace iw::app::document;
using iw::app::markup::markdownToHtml;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;

namespace {

// With 150,000 words over 5,000 documents the even share is 30 words each. The length shuffle in
// fixture() takes up to 20 of them away, so a share of 20 or less could leave documents with no
// words at all.
constexpr int kDocuments = 5'000;
constexpr int kManuscriptWords = 150'000;
constexpr int kEntities = 20'000;

// The empty last entry leaves about one document in six without a point of view.
const char *const kPointsOfView[] = { "Aldric", "Bryn", "Corwen", "Dara", "Eluned", "" };

struct Fixture
{
    Project project;
    std::vector<const Document *> documents;
};

// Built on the first call and shared by all the benchmarks, so each calls it before its timing
// loop to keep the building out of the figures. The names, lengths, words and points of view come
// from one generator with a fixed seed: adding, removing or reordering a draw changes everything
// drawn after it, and figures from before and after such an edit no longer describe the same text.
const Fixture &fixture()
{
    static const Fixture *built = [] {
        auto *f = new Fixture;
        std::mt19937 rng(5000);
        // The modulo gives 0 to n - 1, so n must not be zero.
        const auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };

        iw::bench::NameMaker maker(rng);
        QStringList names;
        while (names.size() < kEntities)
            names.append(maker.next());
        for (int i = 0; i < kEntities; ++i) {
            auto entity = std::make_unique<Entity>(ContentId::create(), CategoryId(), names[i]);
            // One entity in four gets an alias made of its name's first four characters: Aldric
            // would become "Aldr the Elder".
            if (pick(4) == 0)
                entity->setAliases({ names[i].left(4) + QStringLiteral(" the Elder") });
            if (pick(3) != 0) {
                // Two entities in three get a description naming a randomly picked entity,
                // possibly themselves, so property values hold names as well as the documents do.
                // About half of these get an empty "eyes" value.
                entity->setValue(QStringLiteral("description"),
                    QStringLiteral("Sworn to ") + names[pick(names.size())] + QStringLiteral(" of old."));
                entity->setValue(QStringLiteral("eyes"), pick(2) ? QStringLiteral("grey") : QString());
            }
            f->project.addObject(std::move(entity));
        }

        // Word counts of 10 to 50 per document, adding up to the manuscript.
        std::vector<int> lengths(kDocuments, kManuscriptWords / kDocuments);
        // Words move only within a pair, which keeps the total exact: a shift of 20 turns 30 and
        // 30 into 50 and 10, still 60.
        for (int i = 0; i + 1 < kDocuments; i += 2) {
            const int shift = static_cast<int>(pick(21));
            lengths[i] += shift;
            lengths[i + 1] -= shift;
        }
        for (int d = 0; d < kDocuments; ++d) {
            QString body;
            // Documents 0, 10, 20 and so on open with the headings Scene 1, Scene 2, Scene 3;
            // heading words come on top of the drawn length.
            if (d % 10 == 0)
                body += QStringLiteral("## Scene ") + QString::number(d / 10 + 1) + QStringLiteral("\n\n");
            bool quoted = false;
            for (int w = 0; w < lengths[d]; ++w) {
                // One roll settles both the word's form and what follows it: 0 to 7 an entity
                // name, 8 to 11 emphasis, 90 to 92 a quotation mark, 93 a comma and line break, 94
                // to 99 a full stop. The ranges do not overlap, so a name is never emphasised by
                // this code.
                const size_t roll = pick(100);
                QString word = roll < 8
                    ? names[pick(names.size())]
                    : QLatin1String(iw::bench::kHealthVocabulary[pick(iw::bench::kHealthVocabulary.size())]);
                if (roll >= 8 && roll < 12)
                    word = u'*' + word + u'*';
                // Must come before the quotation mark is added, or the first character would be
                // the mark and the letter would stay small.
                if (w == 0 || roll == 99)
                    word[0] = word[0].toUpper();
                if (roll >= 90 && roll < 93) {
                    // The flag alternates the marks: the first such roll puts one before its word,
                    // the next puts one after its word.
                    word = quoted ? QString(word + u'"') : QString(u'"' + word);
                    quoted = !quoted;
                }
                body += word;
                body
                    += (roll >= 94) ? QStringLiteral(". ") : (roll == 93 ? QStringLiteral(",\n") : QStringLiteral(" "));
            }
            // Closes dialogue still open after the last word, so that no quotation runs on to the
            // end of the body unclosed.
            if (quoted)
                body += u'"';
            body += QStringLiteral(".\n");
            auto document = std::make_unique<Document>(
                ContentId::create(), DocumentKind::prose, QStringLiteral("Scene %1").arg(d + 1));
            document->setBody(body);
            document->setPointOfView(QLatin1String(kPointsOfView[pick(std::size(kPointsOfView))]));
            // The project takes ownership and the list keeps plain pointers to the stored
            // documents, so they are valid only while the project holds them. The cast fits
            // because the object just added is a Document.
            f->documents.push_back(static_cast<const Document *>(f->project.addObject(std::move(document))));
        }
        return f;
    }();
    return *built;
}

// Runs the work once and returns the CPU time the process spent meanwhile. Work spread over
// several threads would be summed, not shortened.
template <typename F> double cpuSeconds(F &&work)
{
    const double start = iw::bench::processCpuSeconds();
    work();
    return iw::bench::processCpuSeconds() - start;
}

// The yardstick: every document body through the Markdown renderer once.
qsizetype markdownPass(const Fixture &f)
{
    // The summed HTML length gives callers a result to hand to DoNotOptimize, so the rendering
    // cannot be optimised away.
    qsizetype size = 0;
    for (const Document *document : f.documents)
        size += markdownToHtml(document->body()).size();
    return size;
}

void BM_MarkdownPass(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state)
        state.SetIterationTime(cpuSeconds([&] { benchmark::DoNotOptimize(markdownPass(f)); }));
    // The nominal size, without headings; BM_ProseStatistics reports the count that
    // proseStatistics itself finds.
    state.counters["words"] = kManuscriptWords;
}

void BM_HealthReport(benchmark::State &state)
{
    const Fixture &f = fixture();
    double reportSeconds = 0;
    double passSeconds = 0;
    qsizetype length = 0;
    // Each round times the report and then the pass, so both sides meet similar conditions, but
    // only the report goes to SetIterationTime. The ratio is taken over the sums: 1.5 s of reports
    // against 1.0 s of passes gives 1.5.
    for (auto _ : state) {
        const double seconds = cpuSeconds([&] { length = manuscriptHealthReport(f.project).size(); });
        state.SetIterationTime(seconds);
        reportSeconds += seconds;
        passSeconds += cpuSeconds([&] { benchmark::DoNotOptimize(markdownPass(f)); });
    }
    // A pass too short for the CPU clock to register would make the divisor zero; the counter then
    // shows 0.
    state.counters["x_markdown"] = passSeconds > 0 ? reportSeconds / passSeconds : 0.0;
    state.counters["chars"] = static_cast<double>(length);
}

void BM_ProseStatistics(benchmark::State &state)
{
    const Fixture &f = fixture();
    int words = 0;
    // Storing one field of the result outside the loop uses the call's outcome, and the counter
    // shows what was found in the text.
    for (auto _ : state)
        state.SetIterationTime(cpuSeconds([&] { words = proseStatistics(f.project).words; }));
    state.counters["words"] = words;
}

void BM_ReadabilityStatistics(benchmark::State &state)
{
    const Fixture &f = fixture();
    int sentences = 0;
    for (auto _ : state)
        state.SetIterationTime(cpuSeconds([&] { sentences = readabilityStatistics(f.project).sentences; }));
    state.counters["sentences"] = sentences;
}

void BM_MentionCoverage(benchmark::State &state)
{
    const Fixture &f = fixture();
    int mentions = 0;
    for (auto _ : state)
        state.SetIterationTime(cpuSeconds([&] { mentions = mentionCoverage(f.project).mentions; }));
    state.counters["mentions"] = mentions;
}

void BM_PointOfViewBalance(benchmark::State &state)
{
    const Fixture &f = fixture();
    size_t rows = 0;
    for (auto _ : state)
        state.SetIterationTime(cpuSeconds([&] { rows = pointOfViewBalance(f.project).size(); }));
    state.counters["rows"] = static_cast<double>(rows);
}

} // namespace

// UseManualTime makes the library report the values given to SetIterationTime; without it the CPU
// seconds measured here would be ignored.
BENCHMARK(BM_MarkdownPass)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_HealthReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ProseStatistics)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ReadabilityStatistics)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_MentionCoverage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PointOfViewBalance)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_MAIN();
