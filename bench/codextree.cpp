// The codex tree and the property tidy-up.
//
// CodexTreeModel::reload over 20,000 entities in 2,000 categories nested six
// deep (goal: under 100 ms), beside the peer of sorting the same 20,000 names
// once with QString::localeAwareCompare, the floor of any tree shown in name
// order. A chain of categories created in reverse id order, where placing
// them pass by pass would be quadratic: reload of 1,000 and of 2,000 links,
// printed with their ratio (goal: about 2, twice the chain costing about
// twice the time).
//
// planPropertyMigration and findSingleUseProperties on 2,000 categories with
// 10 fields each and 20,000 entities (goal: each under 0.5 s), beside the peer
// of answering the same question entity by entity: walking every entity's
// category chain once and looking up every field of that chain in it.

#include "app/entity/codextree.h"
#include "app/entity/propertymigration.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <set>

using namespace iw;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

constexpr int benchCategories = 2000;
constexpr int benchEntities = 20000;
constexpr int benchFields = 10;

QString benchName(std::mt19937 &random)
{
    static const char *const syllables[] = { "ka", "Lo", "mi", "Ren", "so", "Ta", "vu", "él", "Zan", "or" };
    QString name;
    for (int i = 0; i < 3; ++i)
        name += QString::fromUtf8(syllables[random() % 10]);
    return name + QString::number(random() % 1000);
}

// 2,000 categories in six levels (8, 24, 72, 216, 648 and the rest, three
// children each), each with ten fields; 20,000 entities spread evenly over
// them (ten each). The n-th entity of a category holds a value for field 0
// and for field n, so field 0 has ten users and fields 1 to 9 one each, and
// one value for a field of its parent category.
void fillCodex(core::project::Project &project)
{
    std::mt19937 random(11);
    std::vector<CategoryId> ids;
    for (int i = 0; i < benchCategories; ++i) {
        core::taxonomy::Category category(CategoryId::create(), benchName(random));
        if (i >= 8)
            category.setParentId(ids[(i - 8) / 3]);
        for (int f = 0; f < benchFields; ++f) {
            category.setField(core::taxonomy::Field(QStringLiteral("c%1f%2").arg(i).arg(f),
                QStringLiteral("Field %1").arg(f), core::taxonomy::FieldType::text));
        }
        ids.push_back(category.id());
        project.taxonomy().addCategory(std::move(category));
    }
    for (int i = 0; i < benchEntities; ++i) {
        const int c = i % benchCategories;
        const int n = i / benchCategories;
        auto entity = std::make_unique<core::entity::Entity>(ContentId::create(), ids[c], benchName(random));
        entity->setValue(QStringLiteral("c%1f0").arg(c), QStringLiteral("v"));
        entity->setValue(QStringLiteral("c%1f%2").arg(c).arg(n), QStringLiteral("v"));
        if (c >= 8)
            entity->setValue(QStringLiteral("c%1f%2").arg((c - 8) / 3).arg(n), QStringLiteral("v"));
        project.addObject(std::move(entity));
    }
}

// Link k hangs under link k - 1, but ids fall along the chain, so every walk in
// id order meets a child before its parent.
void fillChain(core::project::Project &project, int length)
{
    CategoryId parent;
    for (int k = 0; k < length; ++k) {
        const CategoryId id(
            QUuid::fromString(QStringLiteral("70000000-0000-0000-0000-%1").arg(length - k, 12, 10, QLatin1Char('0'))));
        core::taxonomy::Category category(id, QStringLiteral("Link %1").arg(k));
        category.setParentId(parent);
        project.taxonomy().addCategory(std::move(category));
        parent = id;
    }
}

void benchLocale()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void BM_CodexTreeReload_20000Entities(benchmark::State &state)
{
    benchLocale();
    core::project::Project project;
    fillCodex(project);
    app::entity::CodexTreeModel model;
    model.setProject(&project);
    for (auto _ : state)
        model.reload();
    state.counters["rows"] = model.rowCount();
}

void BM_LocaleSortNames_Peer_20000Entities(benchmark::State &state)
{
    benchLocale();
    core::project::Project project;
    fillCodex(project);
    std::vector<QString> names;
    for (const auto &[id, object] : project.objects())
        names.push_back(static_cast<const core::entity::Entity *>(object.get())->name());
    for (auto _ : state) {
        std::vector<QString> copy = names;
        std::stable_sort(copy.begin(), copy.end(),
            [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
        benchmark::DoNotOptimize(copy.data());
    }
}

double chainReloadSeconds(app::entity::CodexTreeModel &model)
{
    const auto start = std::chrono::steady_clock::now();
    model.reload();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration reloads both chains; the time reported is the longer chain's,
// and the counters give both averages and their ratio.
void BM_CodexTreeChain_Doubling(benchmark::State &state)
{
    benchLocale();
    core::project::Project shortProject;
    core::project::Project longProject;
    fillChain(shortProject, 1000);
    fillChain(longProject, 2000);
    app::entity::CodexTreeModel shortModel;
    app::entity::CodexTreeModel longModel;
    shortModel.setProject(&shortProject);
    longModel.setProject(&longProject);
    double shortTotal = 0;
    double longTotal = 0;
    for (auto _ : state) {
        shortTotal += chainReloadSeconds(shortModel);
        const double longSeconds = chainReloadSeconds(longModel);
        longTotal += longSeconds;
        state.SetIterationTime(longSeconds);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ms_1000"] = shortTotal / runs * 1000;
    state.counters["ms_2000"] = longTotal / runs * 1000;
    state.counters["ratio"] = longTotal / shortTotal;
}

void BM_PlanPropertyMigration(benchmark::State &state)
{
    benchLocale();
    core::project::Project project;
    fillCodex(project);
    for (auto _ : state)
        benchmark::DoNotOptimize(app::entity::planPropertyMigration(project));
    state.counters["moves"] = static_cast<double>(app::entity::planPropertyMigration(project).moves.size());
}

void BM_FindSingleUseProperties(benchmark::State &state)
{
    benchLocale();
    core::project::Project project;
    fillCodex(project);
    for (auto _ : state)
        benchmark::DoNotOptimize(app::entity::findSingleUseProperties(project));
    state.counters["rows"] = static_cast<double>(app::entity::findSingleUseProperties(project).size());
}

void BM_PropertyUseFloor_Peer(benchmark::State &state)
{
    core::project::Project project;
    fillCodex(project);
    const auto &taxonomy = project.taxonomy();
    for (auto _ : state) {
        int used = 0;
        std::set<CategoryId> visited;
        for (const auto &[id, object] : project.objects()) {
            const auto *entity = static_cast<const core::entity::Entity *>(object.get());
            visited.clear();
            for (CategoryId current = entity->categoryId(); !current.isNull() && visited.insert(current).second;) {
                const auto *category = taxonomy.category(current);
                if (!category)
                    break;
                for (const auto &field : category->fields())
                    used += entity->hasValue(field.key()) ? 1 : 0;
                current = category->parentId();
            }
        }
        benchmark::DoNotOptimize(used);
    }
}

} // namespace

BENCHMARK(BM_CodexTreeReload_20000Entities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocaleSortNames_Peer_20000Entities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodexTreeChain_Doubling)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanPropertyMigration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindSingleUseProperties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertyUseFloor_Peer)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
