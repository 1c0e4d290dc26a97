// Categories, entities, sources and comments through the project folder:
// saved by saveProject, read back by loadProject.

#include "app/persistence/folderfixture.h"
#include "app/persistence/objectformats.h"
#include "app/persistence/projectfolder.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/research/comment.h"
#include "core/research/source.h"
#include "core/taxonomy/codexfixture.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::persistence;
using namespace iw::core;
using namespace Qt::StringLiterals;
using foundation::CategoryId;
using foundation::ContentId;

namespace {

std::unique_ptr<project::Project> loadOk(const QString &folder)
{
    auto loaded = loadProject(folder);
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? QString() : loaded.message()).toStdString();
    return loaded.ok() ? std::move(loaded).value() : std::make_unique<project::Project>();
}

QString categoryPath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(u"taxonomy/"_s + name + u".json"_s);
}

} // namespace

TEST(CodexFolder, CodexSurvivesSaveAndReload)
{
    iw::test::Codex codex;
    project::Project &project = codex.project;
    // Rich values on the categories and entities of the shared codex.
    codex.category(codex.S).setExcludedKeys({ u"a"_s });
    codex.category(codex.T).setSortIndex(3);
    taxonomy::Field fixed(u"realm"_s, u"Realm"_s, taxonomy::FieldType::choice);
    fixed.setFixed(true);
    fixed.setFixedValue(u"North"_s);
    fixed.setOptions({ u"North"_s, u"South"_s });
    codex.category(codex.R).setField(fixed);
    entity::Entity *e = codex.entity(codex.E);
    e->setBirthInstant(-2880);
    e->setTimedValues({ { u"a"_s, 60, u"later"_s } });
    e->setAliases({ u"Eve"_s });
    e->setOwnFields({ iw::test::textField(u"own"_s) });
    e->setTags({ u"hero"_s });

    auto source = std::make_unique<research::Source>(ContentId::create(), research::SourceType::webpage, u"Wiki"_s);
    source->setFields({ { u"url"_s, u"https://example.org"_s } });
    const ContentId sourceId = source->id();
    project.addObject(std::move(source));
    const QDateTime created(QDate(2025, 3, 1), QTime(14, 5, 9, 120), Qt::UTC);
    auto comment = std::make_unique<research::Comment>(ContentId::create(), codex.E, u"ed"_s, u"Check."_s, created);
    comment->setResolved(true);
    const ContentId commentId = comment->id();
    project.addObject(std::move(comment));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(saveProject(project, dir.path()).ok());
    EXPECT_TRUE(QFileInfo::exists(categoryPath(dir.path(), codex.H.toString())));

    auto reloaded = loadOk(dir.path());
    EXPECT_EQ(iw::test::snapshot(*reloaded), iw::test::snapshot(project));
    EXPECT_EQ(reloaded->objectAs<entity::Entity>(codex.E)->tags(), e->tags());
    EXPECT_EQ(reloaded->effectiveFieldsWithOrigin(reloaded->objectAs<entity::Entity>(codex.F)),
        project.effectiveFieldsWithOrigin(codex.entity(codex.F)));

    const auto *s = reloaded->objectAs<research::Source>(sourceId);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sourceType(), research::SourceType::webpage);
    EXPECT_EQ(s->field(u"url"), u"https://example.org"_s);
    const auto *c = reloaded->objectAs<research::Comment>(commentId);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->targetId(), codex.E);
    EXPECT_EQ(c->createdAt(), created);
    EXPECT_TRUE(c->isResolved());

    // A second save of the reloaded project rewrites nothing.
    const auto before = iw::test::stampsBelow(dir.path());
    ASSERT_TRUE(saveProject(*reloaded, dir.path()).ok());
    EXPECT_EQ(iw::test::stampsBelow(dir.path()), before);

    // A removed category's file goes on the next save.
    reloaded->taxonomy().removeCategory(codex.T);
    ASSERT_TRUE(saveProject(*reloaded, dir.path()).ok());
    EXPECT_FALSE(QFileInfo::exists(categoryPath(dir.path(), codex.T.toString())));
}

TEST(CodexFolder, MalformedCategoryFilesFailTheLoad)
{
    struct Case
    {
        const char *name;
        const char *json;
        const char *message;
    };
    const Case cases[] = {
        { "no id", R"({"name": "People"})", "Malformed category file: %1" },
        { "bad field type",
            R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "fields": [{"key": "a", "type": "Text"}]})",
            "Malformed field in category: %1" },
        { "field without key", R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "fields": [{"type": "text"}]})",
            "Malformed field in category: %1" },
        { "invalid JSON", R"({"id": )", "Invalid JSON in file: %1" },
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = categoryPath(dir.path(), u"broken"_s);
        ASSERT_TRUE(iw::test::writeBytes(path, QByteArray(c.json)));
        const auto loaded = loadProject(dir.path());
        ASSERT_FALSE(loaded.ok()) << c.name;
        EXPECT_EQ(loaded.message(), QString::fromLatin1(c.message).arg(QDir::toNativeSeparators(path))) << c.name;
    }
}

TEST(CodexFolder, LenientEntityFileLoads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ContentId id = ContentId::create();
    const QByteArray json = R"({"id": ")" + id.toString().toLatin1() + R"(", "type": "entity", "name": "Mara",
        "ownFields": [{"label": "no key"}], "birthInstant": null, "values": {"eyes": "grey"}})";
    ASSERT_TRUE(iw::test::writeBytes(QDir(dir.path()).filePath(u"objects/x.json"_s), json));
    auto project = loadOk(dir.path());
    const auto *e = project->objectAs<entity::Entity>(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name(), u"Mara");
    EXPECT_TRUE(e->ownFields().empty());
    EXPECT_EQ(e->birthInstant(), 0);
    EXPECT_EQ(e->value(u"eyes"), u"grey"_s);
}
