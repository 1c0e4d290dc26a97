#include "app/persistence/contentpack.h"

#include "app/persistence/folderfixture.h"
#include "app/persistence/projectfolder.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/compositecommand.h"
#include "core/undo/undostack.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::persistence;
using namespace iw::core;
using namespace Qt::StringLiterals;
using foundation::CategoryId;
using foundation::ContentId;
using project::Project;
using taxonomy::Category;
using taxonomy::Field;
using taxonomy::FieldType;

namespace {

// People > Nobles (with a reference field "liege"); Places; an entity chain
// A -> B -> C through "liege"; D unrelated; a sheet bound to Places.
struct Source
{
    Project project;
    CategoryId people, nobles, places, unused;
    ContentId a, b, c, d, sheet;

    Source()
    {
        auto &tax = project.taxonomy();
        Category peopleCat(CategoryId::create(), u"People"_s);
        Category noblesCat(CategoryId::create(), u"Nobles"_s);
        noblesCat.setParentId(peopleCat.id());
        Field liege(u"liege"_s, u"Liege"_s, FieldType::reference);
        noblesCat.setField(liege);
        noblesCat.setField(Field(u"note"_s, u"Note"_s, FieldType::text));
        Category placesCat(CategoryId::create(), u"Places"_s);
        Category unusedCat(CategoryId::create(), u"Unused"_s);
        people = peopleCat.id();
        nobles = noblesCat.id();
        places = placesCat.id();
        unused = unusedCat.id();
        for (Category *cat : { &peopleCat, &noblesCat, &placesCat, &unusedCat })
            tax.addCategory(*cat);

        c = addEntity(u"C"_s, nobles, {});
        b = addEntity(u"B"_s, nobles, u'{' + c.toString() + u'}'); // braces are accepted
        a = addEntity(u"A"_s, nobles, b.toString());
        d = addEntity(u"D"_s, places, {});
        // A text field holding an id is no reference.
        project.objectAs<entity::Entity>(a)->setValue(u"note"_s, d.toString());
        auto sheetObject = std::make_unique<spreadsheet::Spreadsheet>(ContentId::create(), u"Ledger"_s);
        sheetObject->setLinkedCategoryId(places);
        sheet = sheetObject->id();
        project.addObject(std::move(sheetObject));
    }

    ContentId addEntity(const QString &name, CategoryId category, const QString &liege)
    {
        auto e = std::make_unique<entity::Entity>(ContentId::create(), category, name);
        if (!liege.isEmpty())
            e->setValue(u"liege"_s, liege);
        const ContentId id = e->id();
        project.addObject(std::move(e));
        return id;
    }
};

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}

QStringList jsonNames(std::initializer_list<QString> ids)
{
    QStringList names;
    for (const QString &id : ids)
        names << id + u".json"_s;
    names.sort();
    return names;
}

} // namespace

TEST(ContentPack, ExpandSelectionFollowsEntityReferences)
{
    Source s;
    const ContentId missing = ContentId::create();
    const auto expanded = expandPackSelection(s.project, { s.a, missing });
    std::vector<ContentId> expected { s.a, s.b, s.c, missing };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expanded, expected);
    // Nothing is followed from a non-entity, and C refers to no one.
    EXPECT_EQ(expandPackSelection(s.project, { s.sheet }), std::vector<ContentId> { s.sheet });
    EXPECT_EQ(expandPackSelection(s.project, { s.c }), std::vector<ContentId> { s.c });
}

TEST(ContentPack, CollectCategoryChainStopsAtEntityParents)
{
    Source s;
    Category hung(CategoryId::create(), u"Retinue"_s);
    hung.setParentEntityId(s.a);
    Category below(CategoryId::create(), u"Squires"_s);
    below.setParentId(hung.id());
    s.project.taxonomy().addCategory(hung);
    s.project.taxonomy().addCategory(below);

    std::set<CategoryId> chain;
    collectCategoryChain(s.project.taxonomy(), s.nobles, chain);
    EXPECT_EQ(chain, (std::set<CategoryId> { s.people, s.nobles }));
    chain.clear();
    collectCategoryChain(s.project.taxonomy(), below.id(), chain);
    EXPECT_EQ(chain, (std::set<CategoryId> { hung.id(), below.id() }));
    chain.clear();
    collectCategoryChain(s.project.taxonomy(), CategoryId::create(), chain);
    EXPECT_TRUE(chain.empty());
}

TEST(ContentPack, WrittenPackHoldsReferencedEntitiesAndTheirCategories)
{
    Source s;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ContentPackManifest manifest { u"Nobility"_s, QString(), u"Ann"_s, u"1.0"_s };
    ASSERT_TRUE(writeContentPack(s.project, { s.a, s.sheet, ContentId::create() }, manifest, dir.path()));

    EXPECT_EQ(filesIn(QDir(dir.path()).filePath(u"objects"_s)),
        jsonNames({ s.a.toString(), s.b.toString(), s.c.toString(), s.sheet.toString() }));
    // The sheet brings its category but none of its entities (D stays out).
    EXPECT_EQ(filesIn(QDir(dir.path()).filePath(u"taxonomy"_s)),
        jsonNames({ s.people.toString(), s.nobles.toString(), s.places.toString() }));

    EXPECT_EQ(readContentPackManifest(dir.path()), manifest);
    QFile file(QDir(dir.path()).filePath(u"pack.json"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(json.keys(), (QStringList { u"author"_s, u"description"_s, u"name"_s, u"version"_s }));
}

TEST(ContentPack, ApplyIsOneUndoStepAndSecondApplyAddsNothing)
{
    Source s;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeContentPack(s.project, { s.a, s.sheet }, { u"Nobility"_s, {}, {}, {} }, dir.path()));

    Project target;
    const ContentId own = ContentId::create();
    target.addObject(std::make_unique<entity::Entity>(own, CategoryId(), u"Local"_s));
    const auto before = projectFiles(target);
    undo::UndoStack stack;

    ContentPackStats stats;
    auto built = buildApplyContentPackCommand(&target, dir.path(), &stats);
    ASSERT_TRUE(built.ok()) << built.message().toStdString();
    auto apply = std::move(built).value();
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->text(), u"Apply content pack");
    EXPECT_TRUE(stats.loaded);
    EXPECT_EQ(stats.categoriesAdded, 3);
    EXPECT_EQ(stats.objectsAdded, 4);
    EXPECT_EQ(stats.categoriesSkipped + stats.objectsSkipped, 0);
    EXPECT_EQ(projectFiles(target), before); // nothing changes before the push

    stack.push(std::move(apply));
    EXPECT_EQ(stack.undoCount(), 1);
    const auto applied = projectFiles(target);
    for (ContentId id : { s.a, s.b, s.c, s.sheet })
        EXPECT_TRUE(target.contains(id));
    EXPECT_TRUE(target.taxonomy().contains(s.nobles));
    // Applied entities read their properties as in the source project.
    EXPECT_EQ(target.effectiveFields(target.objectAs<entity::Entity>(s.a)),
        s.project.effectiveFields(s.project.objectAs<entity::Entity>(s.a)));

    stack.undo();
    EXPECT_EQ(projectFiles(target), before);
    stack.redo();
    EXPECT_EQ(projectFiles(target), applied);

    // The second time every item is already there.
    auto builtAgain = buildApplyContentPackCommand(&target, dir.path(), &stats);
    ASSERT_TRUE(builtAgain.ok());
    auto again = std::move(builtAgain).value();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(static_cast<undo::CompositeCommand *>(again.get())->isEmpty());
    EXPECT_EQ(stats.categoriesAdded + stats.objectsAdded, 0);
    EXPECT_EQ(stats.categoriesSkipped, 3);
    EXPECT_EQ(stats.objectsSkipped, 4);
    stack.push(std::move(again));
    EXPECT_EQ(projectFiles(target), applied);
    stack.undo();
    EXPECT_EQ(projectFiles(target), applied); // undoing the empty step keeps the first one's items
}

TEST(ContentPack, ApplyingToItsOwnProjectSkipsEverything)
{
    Source s;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeContentPack(s.project, { s.a }, {}, dir.path()));
    ContentPackStats stats;
    auto built = buildApplyContentPackCommand(&s.project, dir.path(), &stats);
    ASSERT_TRUE(built.ok());
    auto apply = std::move(built).value();
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(static_cast<undo::CompositeCommand *>(apply.get())->isEmpty());
    EXPECT_EQ(stats.categoriesSkipped, 2);
    EXPECT_EQ(stats.objectsSkipped, 3);
}

TEST(ContentPack, PackWithoutManifestAndBrokenPacks)
{
    Source s;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeProjectFiles(s.project, { s.d }, { s.places }, dir.path()).ok());
    EXPECT_EQ(readContentPackManifest(dir.path()), ContentPackManifest());
    Project target;
    ContentPackStats stats;
    auto built = buildApplyContentPackCommand(&target, dir.path(), &stats);
    ASSERT_TRUE(built.ok());
    ASSERT_NE(built.value(), nullptr);
    EXPECT_EQ(stats.objectsAdded, 1);

    // A manifest that is no object, or has the wrong types, reads as empty.
    ASSERT_TRUE(iw::test::writeBytes(QDir(dir.path()).filePath(u"pack.json"_s), R"(["name"])"));
    EXPECT_EQ(readContentPackManifest(dir.path()), ContentPackManifest());
    ASSERT_TRUE(iw::test::writeBytes(QDir(dir.path()).filePath(u"pack.json"_s), R"({"name": 3, "author": "Ann"})"));
    EXPECT_EQ(readContentPackManifest(dir.path()), (ContentPackManifest { QString(), QString(), u"Ann"_s, QString() }));

    // A malformed category file makes the pack unusable.
    ASSERT_TRUE(iw::test::writeBytes(QDir(dir.path()).filePath(u"taxonomy/bad.json"_s), R"({"name": "no id"})"));
    stats.objectsAdded = 9;
    // The load's own message reaches the caller.
    const QString bad = QDir(dir.path()).filePath(u"taxonomy/bad.json"_s);
    EXPECT_EQ(buildApplyContentPackCommand(&target, dir.path(), &stats).message(),
        u"Malformed category file: "_s + QDir::toNativeSeparators(bad));
    EXPECT_FALSE(stats.loaded);
    EXPECT_EQ(stats.objectsAdded, 0);
    const QString missing = dir.path() + u"/missing"_s;
    EXPECT_EQ(buildApplyContentPackCommand(&target, missing, nullptr).message(),
        u"Project folder not found: "_s + QDir::toNativeSeparators(missing));
}

TEST(ContentPack, WriteFailuresAreReported)
{
    Source s;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file where a folder must go.
    ASSERT_TRUE(iw::test::writeBytes(QDir(dir.path()).filePath(u"a/objects"_s), "x"));
    const QString blockedObjects = QDir(dir.path()).filePath(u"a"_s);
    auto result = writeProjectFiles(s.project, { s.a }, {}, blockedObjects);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(
        result.message(), u"Cannot create pack folder: "_s + QDir::toNativeSeparators(blockedObjects + u"/objects"_s));
    EXPECT_EQ(writeContentPack(s.project, { s.a }, {}, blockedObjects).message(), result.message());

    ASSERT_TRUE(iw::test::writeBytes(QDir(dir.path()).filePath(u"b/taxonomy"_s), "x"));
    const QString blockedTaxonomy = QDir(dir.path()).filePath(u"b"_s);
    result = writeProjectFiles(s.project, { s.a }, { s.nobles }, blockedTaxonomy);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message(),
        u"Cannot create taxonomy folder: "_s + QDir::toNativeSeparators(blockedTaxonomy + u"/taxonomy"_s));
    // Without categories no taxonomy folder is needed.
    EXPECT_TRUE(writeProjectFiles(s.project, { s.a }, {}, blockedTaxonomy).ok());
}
