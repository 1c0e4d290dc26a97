// The codex panels on 20,000 entities (2,000 categories, each declaring one
// property of every field type, and a reference from each entity to
// another).
//
// Rows: selecting an entity in the codex tree until the inspector beside it
// is painted (the tree's current row set as the window does, the inspector
// rebuilt and rendered into an image of its size; goal: under 30 ms p99), and
// one keystroke in the codex picker's filter over the 20,000 entity names
// until the list is painted (typing a name letter by letter, then erasing it;
// goal: under 16 ms p99). Each reports its frames as p50 and p99 counters.
// A third row selects an entity right after another entity's notes were
// edited, as when the writer edits and moves on: the inspector's backlinks
// must follow the edit without reading the whole project again (same rows,
// same goal as the plain selection; the edit itself is not timed).
// Times on a loaded machine are not figures.

#include "app/entity/codextree.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "desktop/codex/codexcards.h"
#include "desktop/codex/codexpickerdialog.h"

#include "bench/toolcalltiming.h"
#include "desktopbench.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include <memory>
#include <random>

using namespace iw;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

constexpr int kCategories = 2000;
constexpr int kEntities = 20'000;

QString benchName(std::mt19937 &random)
{
    static const char *const syllables[] = { "ka", "Lo", "mi", "Ren", "so", "Ta", "vu", "él", "Zan", "or" };
    QString name;
    for (int i = 0; i < 3; ++i)
        name += QString::fromUtf8(syllables[random() % 10]);
    return name + QString::number(random() % 1000);
}

std::unique_ptr<app::workspace::Workspace> largeCodex()
{
    using core::taxonomy::Field;
    using core::taxonomy::FieldType;
    auto workspace = std::make_unique<app::workspace::Workspace>();
    core::project::Project &project = workspace->project();
    std::mt19937 random(17);
    std::vector<CategoryId> categories;
    for (int c = 0; c < kCategories; ++c) {
        core::taxonomy::Category category(CategoryId::create(), benchName(random));
        if (c >= 10)
            category.setParentId(categories[std::size_t((c - 10) / 4)]);
        if (c < 10) {
            // The top categories declare the properties every entity inherits.
            category.setField(Field(QStringLiteral("notes"), QStringLiteral("Notes"), FieldType::text));
            category.setField(Field(QStringLiteral("age"), QStringLiteral("Age"), FieldType::number));
            category.setField(Field(QStringLiteral("born"), QStringLiteral("Born"), FieldType::date));
            category.setField(Field(QStringLiteral("site"), QStringLiteral("Site"), FieldType::url));
            category.setField(Field(QStringLiteral("alive"), QStringLiteral("Alive"), FieldType::boolean));
            Field mood(QStringLiteral("mood"), QStringLiteral("Mood"), FieldType::choice);
            mood.setOptions({ QStringLiteral("Calm"), QStringLiteral("Angry") });
            category.setField(mood);
            category.setField(Field(QStringLiteral("friend"), QStringLiteral("Friend"), FieldType::reference));
        }
        categories.push_back(category.id());
        project.taxonomy().addCategory(std::move(category));
    }
    std::vector<ContentId> ids;
    for (int i = 0; i < kEntities; ++i) {
        auto entity = std::make_unique<core::entity::Entity>(
            ContentId::create(), categories[std::size_t(i % kCategories)], benchName(random));
        entity->setValue(QStringLiteral("notes"), QStringLiteral("A few words about this one."));
        entity->setValue(QStringLiteral("age"), QString::number(random() % 90));
        entity->setValue(QStringLiteral("alive"), QStringLiteral("true"));
        if (!ids.empty())
            entity->setValue(QStringLiteral("friend"), ids[random() % ids.size()].toString());
        ids.push_back(entity->id());
        project.addObject(std::move(entity));
    }
    return workspace;
}

void report(benchmark::State &state, const std::vector<double> &times)
{
    const bench::Percentiles p = bench::percentilesOf(times);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
}

// The codex tree and the inspector beside it, the tree's current row
// followed by the inspector as in the main window.
struct CodexFixture
{
    std::unique_ptr<app::workspace::Workspace> workspace = largeCodex();
    app::entity::CodexTreeModel model;
    QTreeView tree;
    desktop::codex::CodexInspector inspector;
    std::vector<QModelIndex> entityRows;

    CodexFixture()
    {
        model.setProject(&workspace->project());
        tree.setModel(&model);
        tree.resize(400, 1000);
        inspector.setWorkspace(workspace.get());
        inspector.resize(480, 1000);
        QObject::connect(tree.selectionModel(), &QItemSelectionModel::currentChanged, &inspector,
            [this](const QModelIndex &current) { inspector.setEntity(model.entityIdAt(current)); });
        tree.show();
        inspector.show();
        QCoreApplication::processEvents();
        // Every 97th entity row, found through the categories' children.
        int n = 0;
        for (int top = 0; top < model.rowCount(); ++top)
            collect(model.index(top, 0), n);
    }

    void collect(const QModelIndex &parent, int &n)
    {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex child = model.index(row, 0, parent);
            if (!model.entityIdAt(child).isNull() && n++ % 97 == 0)
                entityRows.push_back(child);
            collect(child, n);
        }
    }
};

// Made on first use and gone before the application: its widgets must not
// outlive it.
std::unique_ptr<CodexFixture> &codexHolder()
{
    static std::unique_ptr<CodexFixture> codex;
    return codex;
}

CodexFixture &sharedCodex()
{
    if (!codexHolder())
        codexHolder() = std::make_unique<CodexFixture>();
    return *codexHolder();
}

// The time from choosing the tree row to the inspector painted.
double millisecondsToPaintedInspector(CodexFixture &codex, const QModelIndex &row, QImage &image)
{
    return bench::millisecondsOf([&] {
        codex.tree.setCurrentIndex(row);
        // Posted layout requests are what a painted frame waits for.
        QCoreApplication::processEvents();
        codex.inspector.render(&image);
    });
}

void BM_SelectEntityToPaintedInspector_20000Entities(benchmark::State &state)
{
    CodexFixture &codex = sharedCodex();
    QImage image(codex.inspector.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    std::size_t next = 0;
    for (auto _ : state) {
        const QModelIndex row = codex.entityRows[next++ % codex.entityRows.size()];
        times.push_back(millisecondsToPaintedInspector(codex, row, image));
    }
    state.counters["rows"] = static_cast<double>(codex.entityRows.size());
    report(state, times);
}

void BM_SelectAfterAnEdit_20000Entities(benchmark::State &state)
{
    CodexFixture &codex = sharedCodex();
    QImage image(codex.inspector.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    std::size_t next = 0;
    for (auto _ : state) {
        const QModelIndex shown = codex.entityRows[next % codex.entityRows.size()];
        const QModelIndex row = codex.entityRows[++next % codex.entityRows.size()];
        auto *edited = codex.workspace->project().objectAs<core::entity::Entity>(codex.model.entityIdAt(shown));
        edited->setValue(QStringLiteral("notes"), QStringLiteral("Edited %1 times.").arg(next));
        times.push_back(millisecondsToPaintedInspector(codex, row, image));
    }
    report(state, times);
}

void BM_PickerFilterKeystroke_20000Entities(benchmark::State &state)
{
    static const std::unique_ptr<app::workspace::Workspace> workspace = largeCodex();
    std::vector<std::pair<QString, QString>> choices;
    for (const auto &[id, object] : workspace->project().objects())
        choices.emplace_back(static_cast<const core::entity::Entity *>(object.get())->name(), id.toString());
    desktop::codex::CodexPickerDialog picker(QStringLiteral("Pick"), QStringLiteral("Entity:"), choices);
    picker.resize(480, 640);
    picker.show();
    QCoreApplication::processEvents();
    QImage image(picker.size(), QImage::Format_ARGB32_Premultiplied);
    // A name typed letter by letter and erased again, over and over.
    const QString word = QStringLiteral("renmika");
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        const int phase = step++ % (2 * int(word.size()));
        times.push_back(bench::millisecondsOf([&] {
            if (phase < word.size())
                picker.filterEdit()->insert(word.at(phase));
            else
                picker.filterEdit()->backspace();
            QCoreApplication::processEvents();
            picker.render(&image);
        }));
    }
    report(state, times);
}

} // namespace

BENCHMARK(BM_SelectEntityToPaintedInspector_20000Entities)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAfterAnEdit_20000Entities)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerFilterKeystroke_20000Entities)->Iterations(140)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv, {}, [] { codexHolder().reset(); });
}
