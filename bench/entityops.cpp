// Codex-wide entity operations on a generated project of 5,000 documents of
// 1,000 words, 20,000 entities and 40,000 aliases:
// - findEntityReferences of an entity referenced 1,000 times (goal: under
//   0.3 s), next to the peer of only searching every body for its link, the
//   floor of any walk that finds prose links;
// - previewRename and buildRenameCommand of a name mentioned 10,000 times
//   (goal: each under 0.5 s), next to the peer of counting the same mention
//   pattern's matches in the same texts with QRegularExpression;
// - similarNames with maximum distance 2 (goal: under 100 ms), next to the
//   peer of the full edit distance (nameDistance) of every same name;
// - buildMergeEntitiesCommand for the entity referenced 1,000 times (goal:
//   under 0.5 s), next to the peer findEntityReferences of the same entity,
//   which visits the same places without building anything.
// Every side reads the one project built at start-up.

#include "app/entity/entitymerge.h"
#include "app/entity/entityreferences.h"
#include "app/entity/entityrename.h"
#include "app/entity/namecheck.h"
#include "app/library/mountedlibraries.h"
#include "core/content/objectlink.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/command.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace iw;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

// Each body holds the mentioned name twice, so 5,000 documents give the 10,000 mentions that the
// rename goals speak of. Changing this number changes that total too.
constexpr int kDocuments = 5'000;
constexpr int kWordsPerDocument = 1'000;
constexpr int kEntities = 20'000;
// Half of these need a document each and half an entity each beyond the first two, so the value
// must stay within 2 * kDocuments and 2 * (kEntities - 2).
constexpr int kReferences = 1'000; // half reference fields, half prose links
// Neither the word list nor any joining of the syllables below yields this name, so random text
// cannot add mentions to the planted ones.
const QString kMentionedName = QStringLiteral("Aldric");

// Thirty syllables give only 900 different two-syllable names, so generated names and aliases
// repeat across the project. Nothing here may rely on a name being unique.
const char *const kSyllables[]
    = { "al", "bri", "cor", "dun", "el", "fen", "gar", "hal", "is", "jor", "ka", "lin", "mor", "nae", "or", "pel",
          "qui", "ran", "sel", "tor", "ul", "vey", "wyn", "ath", "ber", "cyn", "dra", "eth", "fal", "gwe" };

const char *const kWords[] = { "the", "and", "of", "to", "a", "in", "she", "he", "was", "that", "it", "her", "his",
    "with", "as", "had", "on", "at", "for", "but", "river", "kingdom", "whispered", "beneath", "silver", "moon",
    "ancient", "map", "shadow", "tower", "ran", "towards", "gate", "storm", "hills", "letter", "captain", "harbour",
    "lantern", "quietly", "morning", "council", "oath", "sword", "winter", "sea" };

// The generator is taken by reference so that each call continues its sequence; a copy would give
// the same name every time. At least two syllables are joined, so the first character exists when
// it is put in upper case.
QString generatedName(std::mt19937_64 &random)
{
    // Both bounds of the distribution are inclusive, hence the - 1 to stay inside the array.
    std::uniform_int_distribution<int> syllable(0, int(std::size(kSyllables)) - 1);
    std::uniform_int_distribution<int> length(2, 4);
    QString name;
    // The length is drawn once, in the loop's initializer, and then counted down.
    for (int i = length(random); i > 0; --i)
        name += QLatin1String(kSyllables[syllable(random)]);
    name[0] = name[0].toUpper();
    return name;
}

struct EntityOpsProject
{
    core::project::Project project;
    // No library is mounted here, so the similar names searched for come from the project alone.
    app::library::MountedLibraries libraries;
    ContentId referenced; // referenced kReferences times
    // A second entity, distinct from the referenced one and given no ally, so the merge joins two
    // different entities.
    ContentId mergeTarget;

    EntityOpsProject()
    {
        // The fixed seed makes names and prose the same from run to run with the same standard
        // library, which keeps timings comparable.
        std::mt19937_64 random(20261213);
        const CategoryId person = CategoryId::create();
        core::taxonomy::Category people(person, QStringLiteral("Person"));
        // The field has the reference type because its value is an entity's id; the notes field
        // beside it is plain text.
        people.setField(core::taxonomy::Field(
            QStringLiteral("ally"), QStringLiteral("Ally"), core::taxonomy::FieldType::reference));
        people.setField(
            core::taxonomy::Field(QStringLiteral("notes"), QStringLiteral("Notes"), core::taxonomy::FieldType::text));
        project.taxonomy().addCategory(people);

        std::vector<core::entity::Entity *> entities;
        for (int i = 0; i < kEntities; ++i) {
            auto entity = std::make_unique<core::entity::Entity>(ContentId::create(), person, generatedName(random));
            // Two aliases per entity make the 40,000. The second carries a suffix, so it is well
            // over two edits longer than its bare name.
            entity->setAliases({ generatedName(random), generatedName(random) + QStringLiteral(" the Elder") });
            entity->setValue(QStringLiteral("notes"), QStringLiteral("Met at the harbour."));
            // The cast holds because the object just handed over is an Entity. The project owns it
            // from here on, and the pointers serve only this constructor.
            entities.push_back(static_cast<core::entity::Entity *>(project.addObject(std::move(entity))));
        }
        referenced = entities[0]->id();
        mergeTarget = entities[1]->id();
        // Entities 2 to 501 name the referenced one as their ally. The offset of 2 leaves out the
        // referenced entity itself and the merge target.
        for (int i = 0; i < kReferences / 2; ++i)
            entities[size_t(i) + 2]->setValue(QStringLiteral("ally"), referenced.toString());

        const QString link = core::content::objectLink(referenced);
        std::uniform_int_distribution<int> word(0, int(std::size(kWords)) - 1);
        for (int d = 0; d < kDocuments; ++d) {
            QString body;
            // An estimate of seven characters a word, 7,000 in all, that only saves reallocations;
            // a longer body still grows as needed.
            body.reserve(kWordsPerDocument * 7);
            for (int w = 0; w < kWordsPerDocument; ++w) {
                // Word 300 is a link in documents 0 to 499 only: these 500 links and the 500 ally
                // fields make up kReferences. The positions must stay different, or the earlier
                // branch would swallow the later one.
                if (w == 100 || w == 600)
                    body += kMentionedName; // two mentions per document: 10,000
                else if (w == 300 && d < kReferences / 2)
                    body += u"[him](" + link + u')';
                else
                    body += QLatin1String(kWords[word(random)]);
                // Every fifteenth word ends a paragraph. Word 599 does (599 % 15 is 14), so the
                // second mention opens a paragraph, while the first, at word 100, stands inside
                // one.
                body += (w % 15 == 14) ? QStringLiteral(".\n\n") : QStringLiteral(" ");
            }
            auto document = std::make_unique<core::document::Document>(
                ContentId::create(), core::document::DocumentKind::prose, QStringLiteral("Chapter %1").arg(d));
            document->setBody(std::move(body));
            project.addObject(std::move(document));
        }
    }
};

// Built on the first call and then shared. Each benchmark calls this before its timed loop, so the
// building is never measured. As all of them read the same project, none may change it.
EntityOpsProject &fixture()
{
    static EntityOpsProject project;
    return project;
}

void BM_FindEntityReferences(benchmark::State &state)
{
    EntityOpsProject &f = fixture();
    size_t found = 0;
    for (auto _ : state)
        found = app::entity::findEntityReferences(f.project, f.referenced).size();
    state.counters["references"] = double(found);
}

// Counts the bodies that hold the link, not its occurrences, and does not look at fields, so it
// reports 500 where the project has 1,000 references.
void BM_SearchBodiesForLink_Peer(benchmark::State &state)
{
    EntityOpsProject &f = fixture();
    const QString link = core::content::objectLink(f.referenced);
    size_t found = 0;
    for (auto _ : state) {
        // Reset on each pass, so that the counter shows one pass and not the sum of all
        // iterations.
        found = 0;
        for (const auto &[id, object] : f.project.objects()) {
            if (const auto *document = dynamic_cast<const core::document::Document *>(object.get()))
                found += document->body().contains(link) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["links"] = double(found);
}

void BM_PreviewRename(benchmark::State &state)
{
    EntityOpsProject &f = fixture();
    int total = 0;
    for (auto _ : state)
        total = app::entity::previewRename(f.project, kMentionedName).total;
    state.counters["mentions"] = total;
}

// The command is built and dropped within each iteration, so destroying it is part of the time. It
// is never executed, which leaves the mentions in place for the next iteration and the other
// benchmarks.
void BM_BuildRenameCommand(benchmark::State &state)
{
    EntityOpsProject &f = fixture();
    for (auto _ : state) {
        auto command = app::entity::buildRenameCommand(f.project, kMentionedName, QStringLiteral("Aldwin"));
        benchmark::DoNotOptimize(command.get());
    }
}

// The same texts the preview reads: every body, title, name, alias and value.
void BM_CountMentionMatches_Peer(benchmark::State &state)
{
    EntityOpsProject &f = fixture();
    // Made once outside the loop, so the time covers matching and not the making of the pattern.
    const QRegularExpression pattern = app::entity::mentionPattern(kMentionedName);
    const auto count = [&pattern](const QString &text) {
        int n = 0;
        // Calling next() is what moves the iterator on; the match it returns is not needed for a
        // count.
        for (auto it = pattern.globalMatch(text); it.hasNext(); it.next())
            ++n;
        return n;
    };
    int total = 0;
    for (auto _ : state) {
        total = 0;
        for (const auto &[id, object] : f.project.objects()) {
            if (const auto *document = dynamic_cast<const core::document::Document *>(object.get())) {
                total += count(document->title()) + count(document->body());
            } else if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get())) {
                total += count(entity->name());
                for (const QString &alias : entity->aliases())
                    total += count(alias);
                for (const auto &[key, value] : entity->values())
                    total += count(value);
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["mentions"] = total;
}

// The candidate is the syllables cor, lin and mor joined, so it resembles the generated names and
// can even equal one.
void BM_SimilarNames(benchmark::State &state)
{
    EntityOpsProject &f = fixture();
    size_t found = 0;
    for (auto _ : state)
        found = app::entity::similarNames(f.project, f.libraries, QStringLiteral("Corlinmor"), 2).size();
    state.counters["matches"] = double(found);
}

// Each pass works out about 65,000 distances: 20,000 names, 40,000 aliases and 5,000 titles. The
// limit of 2 is applied only to the finished distance, so it cannot shorten the work.
void BM_FullNameDistance_Peer(benchmark::State &state)
{
    EntityOpsProject &f = fixture();
    const QString candidate = QStringLiteral("Corlinmor");
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto &[id, object] : f.project.objects()) {
            if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get())) {
                found += app::entity::nameDistance(entity->name(), candidate) <= 2 ? 1 : 0;
                for (const QString &alias : entity->aliases())
                    found += app::entity::nameDistance(alias, candidate) <= 2 ? 1 : 0;
            } else if (const auto *document = dynamic_cast<const core::document::Document *>(object.get())) {
                found += app::entity::nameDistance(document->title(), candidate) <= 2 ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}

// As with the rename, the command is dropped without being executed. Executing it would alter the
// references that later iterations and the peer below count on.
void BM_BuildMergeEntitiesCommand(benchmark::State &state)
{
    EntityOpsProject &f = fixture();
    for (auto _ : state) {
        auto command = app::entity::buildMergeEntitiesCommand(f.project, f.referenced, f.mergeTarget);
        benchmark::DoNotOptimize(command.get());
    }
}

// The same call as in BM_FindEntityReferences, timed again so that the merge has its peer in the
// next row.
void BM_MergePlaces_FindEntityReferences_Peer(benchmark::State &state)
{
    EntityOpsProject &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(app::entity::findEntityReferences(f.project, f.referenced).size());
}

} // namespace

// No iteration count is set, so the library chooses one and may call a function several times to
// find it; the shared fixture keeps that from rebuilding the project.
BENCHMARK(BM_FindEntityReferences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchBodiesForLink_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewRename)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRenameCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountMentionMatches_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimilarNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullNameDistance_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMergeEntitiesCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergePlaces_FindEntityReferences_Peer)->Unit(benchmark::kMillisecond);

// The goals are not checked by the program: a run that misses one still ends normally, so times
// and counters have to be read.
BENCHMARK_MAIN();
