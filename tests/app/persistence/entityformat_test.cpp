#include "app/persistence/entityformat.h"

#include "core/taxonomy/codexfixture.h"
#include "support/json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace iw::app::persistence;
using namespace iw::core;
using namespace Qt::StringLiterals;
using entity::Entity;
using foundation::CategoryId;
using foundation::ContentId;

namespace {

using iw::test::throughJsonText;

QJsonObject written(const Entity &entity)
{
    QJsonObject object;
    writeEntity(entity, object);
    return throughJsonText(object);
}

iw::test::EntityState stateOf(const Entity &e)
{
    return { e.categoryId(), e.name(), e.sortIndex(), e.values(), e.birthInstant(), e.deathInstant(), e.timedValues(),
        e.aliases(), e.gallery(), e.ownFields() };
}

std::unique_ptr<Entity> readEntityJson(const char *json)
{
    return readEntity(ContentId::create(), QJsonDocument::fromJson(QByteArray(json)).object());
}

} // namespace

TEST(EntityFormat, MinimalEntityRoundTrips)
{
    Entity e(ContentId::create(), CategoryId::create(), u"Mara"_s);
    const QJsonObject object = written(e);
    EXPECT_EQ(object.keys(), (QStringList { u"categoryId"_s, u"name"_s, u"values"_s }));
    EXPECT_TRUE(object.value(u"values").isObject());
    const auto back = readEntity(e.id(), object);
    EXPECT_EQ(back->id(), e.id());
    EXPECT_EQ(stateOf(*back), stateOf(e));

    Entity uncategorised(ContentId::create(), CategoryId(), u"Stray"_s);
    EXPECT_EQ(written(uncategorised).value(u"categoryId").toString(), QString());
    EXPECT_TRUE(readEntity(uncategorised.id(), written(uncategorised))->categoryId().isNull());
}

TEST(EntityFormat, FullEntityRoundTrips)
{
    Entity e(ContentId::create(), CategoryId::create(), u"Mara"_s);
    e.setSortIndex(7);
    e.setValue(u"eyes"_s, u"grey"_s);
    e.setValue(u"empty"_s, QString());
    e.setBirthInstant(-525600LL * 3000); // long before year 1
    e.setDeathInstant(0);
    e.setTimedValues({ { u"rank"_s, 100, u"P"_s }, { u"rank"_s, 100, u"R"_s }, { u"rank"_s, -5, u"Q"_s } });
    e.setAliases({ u"The Grey"_s, QString() });
    e.setGallery({ ContentId::create(), ContentId::create() });
    taxonomy::Field own(u"oath"_s, u"Oath"_s, taxonomy::FieldType::text);
    own.setFixed(true);
    own.setFixedValue(u"sworn"_s);
    e.setOwnFields({ own, own }); // repeated keys stay two definitions
    const auto back = readEntity(e.id(), written(e));
    EXPECT_EQ(stateOf(*back), stateOf(e));
    EXPECT_EQ(back->valueAt(u"rank", 120), u"R"_s); // file order decides the tie
}

TEST(EntityFormat, LenientReading)
{
    auto e = readEntityJson(R"({"name": "x", "birthInstant": null, "values": {"a": 3, "b": "two"}})");
    EXPECT_EQ(e->birthInstant(), 0);
    EXPECT_FALSE(e->deathInstant());
    EXPECT_EQ(e->value(u"a"), QString());
    EXPECT_EQ(e->value(u"b"), u"two"_s);

    e = readEntityJson(R"({"deathInstant": 1.5, "birthInstant": "12", "sortIndex": "3"})");
    EXPECT_EQ(e->deathInstant(), 0);
    EXPECT_EQ(e->birthInstant(), 0);
    EXPECT_EQ(e->sortIndex(), 0);
    EXPECT_TRUE(e->categoryId().isNull());

    e = readEntityJson(R"({"gallery": ["nope", "0f8fad5b-d9cb-469f-a165-70867728950e", 4],
                 "aliases": ["Ann", "Ann", 5]})");
    EXPECT_EQ(e->gallery(), std::vector<ContentId> { ContentId::fromString(u"0f8fad5b-d9cb-469f-a165-70867728950e") });
    EXPECT_EQ(e->aliases(), (std::set<QString> { QString(), u"Ann"_s }));

    e = readEntityJson(R"({"aliases": "Ann", "gallery": "x", "timedValues": {"key": "a"}, "ownFields": {}})");
    EXPECT_TRUE(e->aliases().empty());
    EXPECT_TRUE(e->gallery().empty());
    EXPECT_TRUE(e->timedValues().empty());

    e = readEntityJson(R"({"ownFields": [{"type": "text", "label": "no key"}, {"key": "k", "type": "url"}, 3],
                 "timedValues": [{"key": "a", "instant": 2.5, "value": "v"}, {}, 7]})");
    ASSERT_EQ(e->ownFields().size(), 1u);
    EXPECT_EQ(e->ownFields()[0].key(), u"k");
    ASSERT_EQ(e->timedValues().size(), 3u);
    EXPECT_EQ(e->timedValues()[0], (entity::TimedValue { u"a"_s, 0, u"v"_s }));
    EXPECT_EQ(e->timedValues()[2], (entity::TimedValue {}));
}
