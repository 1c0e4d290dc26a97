// Entity mentions in prose:
// - building the mention index of a codex of 20,000 names and aliases;
// - finding every mention in a generated 150,000-word manuscript, next to GNU
//   grep -F -w -i -o -f on the same names and text written to files (grep
//   reads both files and builds its matcher, so our "whole" run does the
//   same: read the files, build the index over a project, scan);
// - the backlink index of a generated project of 5,000 documents and 20,000
//   entities (the manuscript cut into documents; entities with descriptions
//   and reference properties);
// - on that project, one entity renamed and the rename undone: the mention
//   index taking the names in, and the backlink index refreshed.
// Every side is timed in CPU time (see peertiming.h).

#include "app/document/backlinkindex.h"
#include "app/document/mentionindex.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "generatedprose.h"
#include "peertiming.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <random>

using namespace iw::app::document;
using namespace iw::bench;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;

namespace {

constexpr int kManuscriptWords = 150'000;
constexpr int kCodexNames = 20'000; // names and aliases of the mention benchmarks
constexpr int kProjectEntities = 20'000;
constexpr int kProjectDocuments = 5'000;

struct MentionCorpus
{
    QTemporaryDir dir;
    QStringList names; // every name and alias, as written to names.txt
    Project codex; // the entities behind those names
    QString manuscript;
    QString manuscriptPath;
    QString namesPath;
};

const MentionCorpus &mentionCorpus()
{
    static const MentionCorpus *corpus = [] {
        auto *c = new MentionCorpus;
        std::mt19937 rng(150000);
        NameMaker maker(rng);
        // One entity in five has an alias.
        while (c->names.size() < kCodexNames) {
            auto entity = std::make_unique<Entity>(ContentId::create(), CategoryId(), maker.next());
            c->names << entity->name();
            if (rng() % 5 == 0 && c->names.size() < kCodexNames) {
                const QString alias = maker.next();
                entity->setAliases({ alias });
                c->names << alias;
            }
            c->codex.addObject(std::move(entity));
        }
        c->manuscript = generateProse(rng, kManuscriptVocabulary, c->names, kManuscriptWords);
        c->manuscriptPath = c->dir.filePath(QStringLiteral("manuscript.txt"));
        c->namesPath = c->dir.filePath(QStringLiteral("names.txt"));
        writeAll(c->manuscriptPath, c->manuscript.toUtf8());
        writeAll(c->namesPath, c->names.join(u'\n').toUtf8() + '\n');
        return c;
    }();
    return *corpus;
}

// 20,000 entities (one in five with an alias, one in four with a reference to
// another entity, each with a short description that names others) and the
// manuscript cut into 5,000 documents under 50 chapters.
Project &backlinkProject()
{
    static Project *project = [] {
        auto *p = new Project;
        std::mt19937 rng(5000);
        NameMaker maker(rng);
        const CategoryId people = CategoryId::create();
        iw::core::taxonomy::Category category(people, QStringLiteral("People"));
        category.setField(iw::core::taxonomy::Field(
            QStringLiteral("ally"), QStringLiteral("Ally"), iw::core::taxonomy::FieldType::reference));
        if (!p->taxonomy().addCategory(category))
            qFatal("could not add the category");
        QStringList names;
        std::vector<ContentId> ids;
        for (int i = 0; i < kProjectEntities; ++i) {
            auto entity = std::make_unique<Entity>(ContentId::create(), people, maker.next());
            names << entity->name();
            if (rng() % 5 == 0)
                entity->setAliases({ maker.next() });
            ids.push_back(entity->id());
            p->addObject(std::move(entity));
        }
        for (const ContentId &id : ids) {
            auto *entity = p->objectAs<Entity>(id);
            entity->setValue(QStringLiteral("description"), generateProse(rng, kManuscriptVocabulary, names, 12));
            if (rng() % 4 == 0)
                entity->setValue(QStringLiteral("ally"), ids[rng() % ids.size()].toString());
        }
        const int wordsPerDocument = kManuscriptWords / kProjectDocuments;
        std::vector<ContentId> chapters;
        for (int i = 0; i < 50; ++i) {
            auto chapter = std::make_unique<Document>(
                ContentId::create(), DocumentKind::prose, QStringLiteral("Chapter %1").arg(i + 1));
            chapter->setSortOrder(i + 1);
            chapters.push_back(chapter->id());
            p->addObject(std::move(chapter));
        }
        for (int i = 0; i < kProjectDocuments - 50; ++i) {
            auto scene = std::make_unique<Document>(
                ContentId::create(), DocumentKind::prose, QStringLiteral("Scene %1").arg(i + 1));
            scene->setParentId(chapters[static_cast<size_t>(i) % chapters.size()]);
            scene->setSortOrder(i + 1);
            scene->setBody(generateProse(rng, kManuscriptVocabulary, names, wordsPerDocument));
            p->addObject(std::move(scene));
        }
        return p;
    }();
    return *project;
}

QString readText(benchmark::State &state, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot read a generated file");
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

void BM_MentionIndexBuild(benchmark::State &state)
{
    const MentionCorpus &c = mentionCorpus();
    for (auto _ : state)
        timeOurs(state, [&] { benchmark::DoNotOptimize(MentionIndex(c.codex)); });
    state.SetLabel("20,000 names and aliases");
}

void BM_FindMentions_Ours(benchmark::State &state)
{
    const MentionCorpus &c = mentionCorpus();
    const MentionIndex index(c.codex);
    size_t mentions = 0;
    for (auto _ : state)
        timeOurs(state, [&] { mentions = index.findMentions(c.manuscript).size(); });
    state.counters["mentions"] = static_cast<double>(mentions);
    state.SetLabel("150,000 words");
}

// What the grep run does: the text read from its file, the index built, the
// text scanned. (The names come from the project, not the names file: the
// index is built over entities.)
void BM_FindMentionsWhole_Ours(benchmark::State &state)
{
    const MentionCorpus &c = mentionCorpus();
    size_t mentions = 0;
    for (auto _ : state)
        timeOurs(state, [&] {
            const QString text = readText(state, c.manuscriptPath);
            const MentionIndex index(c.codex);
            mentions = index.findMentions(text).size();
        });
    state.counters["mentions"] = static_cast<double>(mentions);
}

void BM_FindMentionsWhole_Grep(benchmark::State &state)
{
    const MentionCorpus &c = mentionCorpus();
    benchmarkGrepWordList(state, c.namesPath, c.manuscriptPath, "mentions");
}

void BM_BacklinkIndex(benchmark::State &state)
{
    const Project &project = backlinkProject();
    size_t sources = 0;
    for (auto _ : state)
        timeOurs(state, [&] {
            const BacklinkIndex index(project);
            sources = 0;
            for (const auto &entry : project.objects())
                sources += index.mentionsOf(entry.first).size();
        });
    state.counters["backlinks"] = static_cast<double>(sources);
    state.SetLabel("5,000 documents, 20,000 entities");
}

// An entity of the project that other texts mention by its name.
Entity *renamedEntity(Project &project)
{
    for (const auto &entry : project.objects()) {
        if (auto *entity = dynamic_cast<Entity *>(entry.second.get()))
            return entity;
    }
    return nullptr;
}

void BM_MentionIndexRename(benchmark::State &state)
{
    Project &project = backlinkProject();
    MentionIndex index(project);
    Entity *entity = renamedEntity(project);
    const QString name = entity->name();
    const std::vector<ContentId> ids { entity->id() };
    for (auto _ : state)
        timeOurs(state, [&] {
            entity->setName(QStringLiteral("Renamed Someone"));
            index.renamed(ids);
            entity->setName(name);
            index.renamed(ids);
        });
    state.SetLabel("rename and back, 20,000 entities");
}

void BM_BacklinkRename(benchmark::State &state)
{
    Project &project = backlinkProject();
    BacklinkIndex index(project);
    Entity *entity = renamedEntity(project);
    iw::core::undo::UndoStack stack;
    bool refreshed = true;
    for (auto _ : state)
        timeOurs(state, [&] {
            stack.push(
                std::make_unique<iw::core::entity::SetEntityNameCommand>(entity, QStringLiteral("Renamed Someone")));
            refreshed = refreshed && index.refresh() == BacklinkIndex::Refresh::names;
            stack.undo();
            refreshed = refreshed && index.refresh() == BacklinkIndex::Refresh::names;
        });
    if (!refreshed)
        state.SkipWithError("the rename was not refreshed as a rename");
    state.SetLabel("rename and its undo, 5,000 documents, 20,000 entities");
}

} // namespace

BENCHMARK(BM_MentionIndexBuild)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FindMentions_Ours)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FindMentionsWhole_Ours)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FindMentionsWhole_Grep)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BacklinkIndex)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MentionIndexRename)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BacklinkRename)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_MAIN();
