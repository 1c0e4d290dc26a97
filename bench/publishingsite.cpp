// The static web site of a generated 150,000-word manuscript (60 chapters of
// 3 scenes, with emphasis, lists and footnotes, the manuscript the other
// export benchmarks use) and a codex of 20,000 entities: building every page,
// next to pandoc making one standalone HTML5 page of the same manuscript (its
// compiled Markdown, written once to a file). Also the bibliography of 5,000
// sources in each citation style. Ours is timed as this process's CPU time,
// pandoc as its child process's CPU time, so a busy machine skews neither.

#include "app/publishing/bibliography.h"
#include "app/publishing/codexexport.h"
#include "app/publishing/manuscriptcompile.h"
#include "app/publishing/site.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/taxonomy/taxonomy.h"
#include "generatedmanuscript.h"
#include "peertiming.h"

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>

#include <memory>
#include <random>

using namespace iw::app::publishing;
using namespace iw::bench;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;

namespace {

// Entities are dealt to three categories by index, so 20,000 gives 6,667, 6,667 and 6,666.
constexpr int kSiteEntities = 20'000;
constexpr int kBibliographySources = 5'000;

// Input for both site benchmarks: ours builds from `sections` and `codex`, pandoc from the file at
// `markdownPath`. `dir` holds that file and must stay alive as long as pandoc may read it.
struct SiteCorpus
{
    iw::core::project::Project project;
    std::vector<ManuscriptSection> sections;
    std::vector<CodexEntry> codex;
    QTemporaryDir dir;
    QString markdownPath;
};

// Built once on the first call and never deleted, so the returned reference stays valid for the
// whole process. The bibliography benchmark does not call it and so does not pay for it.
const SiteCorpus &siteCorpus()
{
    static const SiteCorpus *const built = [] {
        auto *c = new SiteCorpus;
        std::mt19937 rng(60180);
        NameMaker maker(rng);
        QStringList names;
        while (names.size() < 200)
            names.append(maker.next());
        int id = 1;
        // Seed, name count, starting id and order of calls are the same as in the export
        // benchmarks, which is what keeps the manuscript the same. The entities draw from `rng`
        // only after this call; drawing earlier would change the text.
        addGeneratedManuscript(c->project, rng, names, id);
        // Created up front because the ids are needed twice: by the categories and by the entities
        // that belong to them.
        const CategoryId categories[] = { CategoryId::create(), CategoryId::create(), CategoryId::create() };
        const char *const categoryNames[] = { "Characters", "Places", "Things" };
        for (int i = 0; i < 3; ++i) {
            iw::core::taxonomy::Category category(categories[i], QString::fromLatin1(categoryNames[i]));
            category.setField(iw::core::taxonomy::Field(
                QStringLiteral("summary"), QStringLiteral("Summary"), iw::core::taxonomy::FieldType::text));
            c->project.taxonomy().addCategory(std::move(category));
        }
        for (int i = 0; i < kSiteEntities; ++i) {
            // Ids carry on from the counter that was passed to the manuscript generator. The index
            // at the end of the name keeps names distinct although the 200 base names repeat every
            // 200 entities.
            auto entity = std::make_unique<iw::core::entity::Entity>(
                manuscriptBenchId(id++), categories[i % 3], names[i % names.size()] + QStringLiteral(" %1").arg(i));
            entity->setValue(QStringLiteral("summary"), generateProse(rng, kExportVocabulary, names, 20));
            // A step of 7 shares no factor with 200, so the homes run through the whole name list,
            // usually away from the entity's own base name: entity 30 uses name 30 and has name 10
            // as its home (210 % 200).
            entity->setValue(QStringLiteral("home"), names[(i * 7) % names.size()]);
            c->project.addObject(std::move(entity));
        }
        c->sections = collectManuscriptSections(c->project, CompileOptions());
        c->codex = collectCodexEntries(c->project, QString());
        c->markdownPath = c->dir.filePath(QStringLiteral("manuscript.md"));
        writeAll(c->markdownPath, renderManuscriptMarkdown(c->sections).toUtf8());
        return c;
    }();
    return *built;
}

void BM_Site_Ours(benchmark::State &state)
{
    // Fetched before the loop, so the first call's corpus building stays out of the timing.
    const SiteCorpus &c = siteCorpus();
    std::vector<WebPage> pages;
    for (auto _ : state)
        timeOurs(state, [&] { pages = buildManuscriptSite(c.sections, c.codex, {}, QStringLiteral("Generated"), {}); });
    state.counters["pages"] = double(pages.size());
    // Size of the first page alone, not of the whole site; it relies on the site having at least
    // one page.
    state.counters["contents_bytes"] = double(pages.front().html.toUtf8().size());
    state.counters["entities"] = double(c.codex.size());
}

void BM_Site_Pandoc(benchmark::State &state)
{
    const SiteCorpus &c = siteCorpus();
    const QString pandoc = peer(state, "pandoc");
    if (pandoc.isEmpty())
        return;
    // Here -s asks for a complete HTML document with its head, rather than a bare body fragment.
    const QString output = c.dir.filePath(QStringLiteral("pandoc.html"));
    const QStringList arguments = { c.markdownPath, QStringLiteral("-f"), QStringLiteral("markdown"),
        QStringLiteral("-t"), QStringLiteral("html5"), QStringLiteral("-s"), QStringLiteral("-o"), output,
        QStringLiteral("--metadata"), QStringLiteral("title=Generated") };
    for (auto _ : state)
        runPeer(state, pandoc, arguments);
}

// The static vector owns the sources and is never freed, so raw pointers taken from it stay valid
// until the process ends.
const std::vector<std::unique_ptr<iw::core::research::Source>> &bibliographySources()
{
    static const auto *const built = [] {
        auto *sources = new std::vector<std::unique_ptr<iw::core::research::Source>>;
        // A generator of its own, so the sources do not depend on whether the site corpus was
        // built first.
        std::mt19937 rng(5000);
        NameMaker maker(rng);
        for (int i = 0; i < kBibliographySources; ++i) {
            // Every third source is an article, which makes 1,667 articles and 3,333 books. Both
            // kinds get the same set of fields below.
            const auto type
                = i % 3 == 0 ? iw::core::research::SourceType::articleJournal : iw::core::research::SourceType::book;
            auto source = std::make_unique<iw::core::research::Source>(
                manuscriptBenchId(i + 1), type, QStringLiteral("Study number %1").arg(i));
            QStringList authors;
            // The bound is inclusive, so a source has one to four authors: index 0 gets 1 and
            // index 7 gets 4. The formatter therefore meets single authors as well as longer
            // lists.
            for (int a = 0; a <= i % 4; ++a)
                authors << maker.next() + QStringLiteral(", ") + maker.next();
            // Authors are joined into one string with " and " between them. The remainder is taken
            // before the cast to int, so the year always falls between 1900 and 2019.
            source->setFields({ { QStringLiteral("author"), authors.join(QStringLiteral(" and ")) },
                { QStringLiteral("issued"), QString::number(1900 + int(rng() % 120)) },
                { QStringLiteral("publisher"), QStringLiteral("North Press") },
                { QStringLiteral("container-title"), QStringLiteral("Journal of Coastal Studies") },
                { QStringLiteral("volume"), QString::number(i % 40) },
                { QStringLiteral("page"), QStringLiteral("1-9") } });
            sources->push_back(std::move(source));
        }
        return sources;
    }();
    return *built;
}

void BM_Bibliography(benchmark::State &state)
{
    // Plain pointers to the shared sources, gathered once before the loop so that only the
    // formatting is timed.
    std::vector<const iw::core::research::Source *> sources;
    for (const auto &source : bibliographySources())
        sources.push_back(source.get());
    // The benchmark argument is cast straight to the enum, so each value registered with Arg must
    // be a valid CitationStyle. The label then shows the style's name beside its result.
    const auto style = static_cast<CitationStyle>(state.range(0));
    qsizetype size = 0;
    for (auto _ : state)
        timeOurs(state, [&] { size = formatBibliography(sources, style).size(); });
    state.SetLabel(citationStyleName(style).toStdString());
    state.counters["sources"] = double(sources.size());
    state.counters["chars"] = double(size);
}

} // namespace

// Fewer iterations than the bibliography, as each one builds the complete site.
BENCHMARK(BM_Site_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Site_Pandoc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
// Each Arg registers a separate run, one per style value 0, 1 and 2; a further style needs its own
// Arg here. The runs share the same sources, so their times differ by style and not by input.
BENCHMARK(BM_Bibliography)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_MAIN();
