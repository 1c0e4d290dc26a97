// Maps, canvases, charts, media, tasks, random tables and stat blocks through
// the real project folder: saveProject, then loadProject.
#include "app/persistence/folderfixture.h"
#include "app/persistence/projectfolder.h"
#include "core/canvas/canvas.h"
#include "core/chart/chart.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

using namespace iw;
using namespace Qt::Literals::StringLiterals;
using core::content::ContentObject;
using core::foundation::ContentId;
using core::project::Project;

namespace {

// What every object stores, whatever its kind.
auto shared(const ContentObject &o)
{
    return std::make_tuple(
        o.id(), o.kind(), o.audiences(), o.tags(), o.isAiExcluded(), o.isLocked(), o.plotThreadIds());
}

template <typename T> const T &as(const ContentObject &object)
{
    return dynamic_cast<const T &>(object);
}

// Every member of two objects of these kinds, shared ones included.
bool sameObject(const ContentObject &a, const ContentObject &b)
{
    using namespace core;
    if (shared(a) != shared(b))
        return false;
    switch (a.kind()) {
    case content::ObjectKind::map: {
        const auto &x = as<map::Map>(a), &y = as<map::Map>(b);
        return std::make_tuple(x.title(), x.imageAssetPath(), x.regions(), x.routes(), x.travelSpeedPerHour(),
                   x.distanceUnit(), x.widthDistance(), x.pins(), x.gridKind(), x.gridColumns(), x.tokens())
            == std::make_tuple(y.title(), y.imageAssetPath(), y.regions(), y.routes(), y.travelSpeedPerHour(),
                y.distanceUnit(), y.widthDistance(), y.pins(), y.gridKind(), y.gridColumns(), y.tokens());
    }
    case content::ObjectKind::canvas: {
        const auto &x = as<canvas::Canvas>(a), &y = as<canvas::Canvas>(b);
        return std::make_tuple(x.title(), x.cards(), x.connections())
            == std::make_tuple(y.title(), y.cards(), y.connections());
    }
    case content::ObjectKind::chart: {
        const auto &x = as<chart::Chart>(a), &y = as<chart::Chart>(b);
        return std::make_tuple(
                   x.title(), x.kind(), x.categories(), x.series(), x.valueAxisTitle(), x.categoryAxisTitle())
            == std::make_tuple(
                y.title(), y.kind(), y.categories(), y.series(), y.valueAxisTitle(), y.categoryAxisTitle());
    }
    case content::ObjectKind::media: {
        const auto &x = as<media::Media>(a), &y = as<media::Media>(b);
        return std::make_tuple(x.kind(), x.caption(), x.assetPath(), x.annotations(), x.crop())
            == std::make_tuple(y.kind(), y.caption(), y.assetPath(), y.annotations(), y.crop());
    }
    case content::ObjectKind::task: {
        const auto &x = as<task::Task>(a), &y = as<task::Task>(b);
        return std::make_tuple(x.title(), x.description(), x.done(), x.priority(), x.dueDate(), x.board(), x.status(),
                   x.targetId(), x.sortIndex(), x.submission())
            == std::make_tuple(y.title(), y.description(), y.done(), y.priority(), y.dueDate(), y.board(), y.status(),
                y.targetId(), y.sortIndex(), y.submission());
    }
    case content::ObjectKind::random_table: {
        const auto &x = as<ttrpg::RandomTable>(a), &y = as<ttrpg::RandomTable>(b);
        return std::make_tuple(x.title(), x.entries()) == std::make_tuple(y.title(), y.entries());
    }
    case content::ObjectKind::stat_block: {
        const auto &x = as<ttrpg::StatBlock>(a), &y = as<ttrpg::StatBlock>(b);
        return std::make_tuple(x.title(), x.system(), x.stats(), x.actions(), x.notes())
            == std::make_tuple(y.title(), y.system(), y.stats(), y.actions(), y.notes());
    }
    default:
        return false;
    }
}

template <typename T> T *add(Project &project, std::unique_ptr<T> object)
{
    object->setTags({ u"west"_s, u"act one"_s });
    object->setAudiences({ u"gm"_s });
    object->setPlotThreadIds({ u"t2"_s, u"t1"_s });
    object->setLocked(true);
    object->setAiExcluded(true);
    return static_cast<T *>(project.addObject(std::move(object)));
}

// One object of each kind with a value in every member.
std::unique_ptr<Project> richProject()
{
    using namespace core;
    auto project = std::make_unique<Project>();
    const ContentId hero = ContentId::create();

    auto map = std::make_unique<map::Map>(ContentId::create(), u"Westmarch"_s);
    map->setImageAssetPath(u"assets/westmarch.png"_s);
    map->setRegions({ { u"Fen"_s, { { 0.1, 0.2 }, { 0.3, 0.4 } }, hero, ContentId::create(), u"Wilds"_s, false } });
    map->setRoutes({ { hero, ContentId::create(), 42.5 } });
    map->setTravelSpeedPerHour(3.25);
    map->setDistanceUnit(u"leagues"_s);
    map->setWidthDistance(900);
    map->setPins({ { 0.25, 0.75, u"Well"_s, u"Dry"_s } });
    map->setGridKind(2);
    map->setGridColumns(37);
    map->setTokens({ { 0.4, 0.45, u"Party"_s, u"#aa3300"_s, hero } });
    add(*project, std::move(map));

    auto board = std::make_unique<canvas::Canvas>(ContentId::create(), u"Suspects"_s);
    const ContentId a = ContentId::create(), b = ContentId::create();
    board->setCard(a, 10, -20);
    board->setCard(b, 30.5, 40);
    board->addConnection(b, a);
    add(*project, std::move(board));

    auto chart = std::make_unique<chart::Chart>(ContentId::create(), u"Words"_s);
    chart->setKind(chart::ChartKind::area);
    chart->setCategories({ u"Mon"_s, u"Tue"_s });
    chart->setSeries({ { u"Draft"_s, { 120, 340.5 } }, { u"Edit"_s, { 3 } } });
    chart->setValueAxisTitle(u"Words"_s);
    chart->setCategoryAxisTitle(u"Day"_s);
    add(*project, std::move(chart));

    auto media = std::make_unique<media::Media>(ContentId::create(), media::MediaKind::image, u"Harbour"_s);
    media->setAssetPath(u"assets/harbour.png"_s);
    media->addAnnotation({ media::AnnotationType::text, 1, 2, 3, 4, u"#ff0000"_s, u"Lighthouse"_s });
    media->setCrop(media::MediaCrop { 5, 6, 300, 200 });
    add(*project, std::move(media));

    auto task = std::make_unique<task::Task>(ContentId::create(), u"Query letters"_s);
    task->setDescription(u"Ten agents"_s);
    task->setDone(true);
    task->setPriority(task::TaskPriority::urgent);
    task->setDueDate(QDate(2024, 3, 5));
    task->setBoard(u"Submissions"_s);
    task->setStatus(u"Querying"_s);
    task->setTargetId(hero);
    task->setSortIndex(3);
    task->setSubmission({ u"Acme"_s, task::SubmissionKind::publisher, QDate(2024, 1, 2), u"Full"_s });
    add(*project, std::move(task));

    auto table = std::make_unique<ttrpg::RandomTable>(ContentId::create(), u"Weather"_s);
    table->setEntries({ { 3, u"Rain"_s }, { 0, u"Snow"_s } });
    add(*project, std::move(table));

    auto block = std::make_unique<ttrpg::StatBlock>(ContentId::create(), u"Goblin"_s);
    block->setSystem(u"d20"_s);
    block->setStats({ { u"STR"_s, u"8"_s } });
    block->setActions({ { u"Bite"_s, u"1d4"_s } });
    block->setNotes(u"Sneaky"_s);
    add(*project, std::move(block));
    return project;
}

QString objectFile(const QString &folder, ContentId id)
{
    return QDir(folder).filePath(u"objects/"_s + id.toString() + u".json"_s);
}

} // namespace

TEST(KindFiles, EveryKindSurvivesSaveAndReload)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto project = richProject();
    ASSERT_EQ(project->objectIds().size(), 7u);
    ASSERT_TRUE(app::persistence::saveProject(*project, dir.path()).ok());

    auto loaded = app::persistence::loadProject(dir.path());
    ASSERT_TRUE(loaded.ok()) << loaded.message().toStdString();
    ASSERT_EQ(loaded.value()->objectIds(), project->objectIds());
    for (const ContentId &id : project->objectIds()) {
        EXPECT_TRUE(sameObject(*project->object(id), *loaded.value()->object(id)))
            << core::content::objectKindName(project->object(id)->kind()).toStdString();
    }

    // The reloaded project writes the very same files: nothing is touched.
    const auto before = iw::test::stampsBelow(dir.path());
    ASSERT_TRUE(app::persistence::saveProject(*loaded.value(), dir.path()).ok());
    EXPECT_EQ(iw::test::stampsBelow(dir.path()), before);
}

TEST(KindFiles, MalformedFilesGiveTheLoadMessages)
{
    const char *kinds[] = { "map", "canvas", "chart", "media", "task", "random_table", "stat_block" };
    const QString id = ContentId::create().toString();
    for (const char *kind : kinds) {
        SCOPED_TRACE(kind);
        const QByteArray good = R"({"id": ")" + id.toUtf8() + R"(", "type": ")" + kind + R"(", "title": 5})";
        const struct
        {
            const char *name;
            QByteArray bytes;
            bool withCopy;
            const char16_t *message;
        } rows[] = {
            { "invalid JSON", good.left(good.size() - 1), false, u"Invalid JSON in file: %1" },
            { "no id", R"({"type": ")" + QByteArray(kind) + R"("})", false, u"Malformed object file: %1" },
            { "kind name in capitals",
                R"({"id": ")" + id.toUtf8() + R"(", "type": ")" + QByteArray(kind).toUpper() + R"("})", false,
                u"Malformed object file: %1" },
            { "duplicate id", good, true, u"Duplicate object id %1 in %2" },
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(row.name);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString first = QDir(dir.path()).filePath(u"objects/a.json"_s);
            const QString second = QDir(dir.path()).filePath(u"objects/b.json"_s);
            ASSERT_TRUE(iw::test::writeBytes(first, row.withCopy ? good : row.bytes));
            if (row.withCopy) {
                ASSERT_TRUE(iw::test::writeBytes(second, row.bytes));
            }
            const auto loaded = app::persistence::loadProject(dir.path());
            ASSERT_FALSE(loaded.ok());
            const QString expected = row.withCopy
                ? QString::fromUtf16(row.message).arg(id, QDir::toNativeSeparators(second))
                : QString::fromUtf16(row.message).arg(QDir::toNativeSeparators(first));
            EXPECT_EQ(loaded.message(), expected);
        }

        // Values of the wrong type are not malformed: the kind's reader falls back.
        QTemporaryDir dir;
        ASSERT_TRUE(iw::test::writeBytes(QDir(dir.path()).filePath(u"objects/a.json"_s), good));
        const auto loaded = app::persistence::loadProject(dir.path());
        ASSERT_TRUE(loaded.ok()) << loaded.message().toStdString();
        EXPECT_TRUE(loaded.value()->contains(ContentId::fromString(id)));
    }
}

// A file written by hand, with ids in braces and capitals, loads and is saved
// back under its id in the plain form.
TEST(KindFiles, HandEditedMapIsNormalisedOnSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ContentId id = ContentId::create();
    const QString entity = u"0f8fad5b-d9cb-469f-a165-70867728950e"_s;
    ASSERT_TRUE(iw::test::writeBytes(QDir(dir.path()).filePath(u"objects/hand.json"_s),
        R"({"id": "{)" + id.toString().toUpper().toUtf8() + R"(}", "type": "map", "title": "Hand",
            "tokens": [{"linkedEntityId": "{)"
            + entity.toUpper().toUtf8() + R"(}"}], "gridKind": "Hex"})"));
    auto loaded = app::persistence::loadProject(dir.path());
    ASSERT_TRUE(loaded.ok()) << loaded.message().toStdString();
    const auto *map = loaded.value()->objectAs<core::map::Map>(id);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->gridKind(), 0);
    EXPECT_EQ(map->tokens().at(0).linkedEntityId.toString(), entity);

    ASSERT_TRUE(app::persistence::saveProject(*loaded.value(), dir.path()).ok());
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(u"objects/hand.json"_s)));
    QFile file(objectFile(dir.path(), id));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_TRUE(saved.contains(entity.toUtf8()));
    EXPECT_FALSE(saved.contains("{0F8F"));
    EXPECT_TRUE(saved.contains(R"("gridKind": "none")"));
}
