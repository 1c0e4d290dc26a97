#include "app/persistence/categoryformat.h"

#include "support/json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace iw::app::persistence;
using namespace iw::core;
using namespace Qt::StringLiterals;
using foundation::CategoryId;
using foundation::ContentId;
using taxonomy::Category;
using taxonomy::Field;
using taxonomy::FieldType;

namespace {

const QString kPath = u"/project/taxonomy/file.json"_s;

using iw::test::parseJsonObject;
using iw::test::throughJsonText;

QStringList keysOf(const QJsonObject &object)
{
    return object.keys();
}

Category readOk(const QJsonObject &object)
{
    auto result = readCategory(object, kPath);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.message().toStdString());
    return result.ok() ? result.value() : Category(CategoryId(), QString());
}

} // namespace

TEST(CategoryFormat, TopLevelCategoryWritesOnlyWhatItHas)
{
    Category c(CategoryId::create(), u"Characters"_s);
    const QJsonObject written = writeCategory(c);
    EXPECT_EQ(keysOf(written), (QStringList { u"fields"_s, u"id"_s, u"name"_s, u"parentId"_s }));
    EXPECT_EQ(written.value(u"parentId").toString(), QString());
    EXPECT_EQ(written.value(u"fields").toArray().size(), 0);
    EXPECT_EQ(readOk(throughJsonText(written)), c);
}

TEST(CategoryFormat, FullCategoryRoundTrips)
{
    Category c(CategoryId::create(), u"Houses"_s);
    c.setParentEntityId(ContentId::create());
    c.setInheritedKeys({ u"motto"_s, u"seat"_s });
    c.setExcludedKeys({ u"age"_s });
    c.setSortIndex(-3);
    Field choice(u"rank"_s, u"Rank"_s, FieldType::choice);
    choice.setOptions({ u"low"_s, QString(), u"high"_s });
    choice.setRequired(true);
    choice.setDescription(u"Standing at court"_s);
    Field fixed(u"realm"_s, u"Realm"_s, FieldType::text);
    fixed.setFixed(true);
    fixed.setFixedValue(u"North"_s);
    Field reference(u"liege"_s, u"Liege"_s, FieldType::reference);
    reference.setReferenceCategory(CategoryId::create());
    for (const Field &f : { choice, fixed, reference })
        c.setField(f);
    EXPECT_EQ(readOk(throughJsonText(writeCategory(c))), c);

    Category underCategory(CategoryId::create(), u"Sub"_s);
    underCategory.setParentId(CategoryId::create());
    const QJsonObject written = writeCategory(underCategory);
    EXPECT_FALSE(written.contains(u"parentEntityId"));
    EXPECT_FALSE(written.contains(u"inheritedKeys"));
    EXPECT_EQ(readOk(throughJsonText(written)), underCategory);
}

TEST(CategoryFormat, FieldObjectKeys)
{
    Field plain(u"k"_s, u"K"_s, FieldType::url);
    EXPECT_EQ(keysOf(writeField(plain)),
        (QStringList { u"description"_s, u"key"_s, u"label"_s, u"options"_s, u"required"_s, u"type"_s }));
    EXPECT_EQ(writeField(plain).value(u"type").toString(), u"url");
    Field fixed = plain;
    fixed.setFixed(true);
    EXPECT_TRUE(writeField(fixed).value(u"fixed").toBool());
    EXPECT_TRUE(writeField(fixed).contains(u"fixedValue"));
}

TEST(CategoryFormat, UnderEntityAlwaysWritesInheritedKeys)
{
    Category c(CategoryId::create(), u"Retainers"_s);
    c.setParentEntityId(ContentId::create());
    const QJsonObject written = writeCategory(c);
    ASSERT_TRUE(written.value(u"inheritedKeys").isArray());
    EXPECT_TRUE(written.value(u"inheritedKeys").toArray().isEmpty());
    EXPECT_EQ(written.value(u"parentId").toString(), QString());
}

TEST(CategoryFormat, LenientReading)
{
    const QString entity = ContentId::create().toString();
    const QString parent = CategoryId::create().toString();
    const QString id = CategoryId::create().toString();

    // Both parents: the entity wins.
    QJsonObject both { { u"id"_s, id }, { u"parentId"_s, parent },
        { u"parentEntityId"_s, QString(u'{' + entity + u'}') } };
    Category c = readOk(both);
    EXPECT_EQ(c.parentEntityId().toString(), entity);
    EXPECT_TRUE(c.parentId().isNull());

    // Inherited keys without an entity parent are kept, but not written again.
    QJsonObject orphanKeys { { u"id"_s, id }, { u"parentId"_s, parent },
        { u"inheritedKeys"_s, QJsonArray { u"x"_s } } };
    c = readOk(orphanKeys);
    EXPECT_EQ(c.inheritedKeys(), std::vector<QString> { u"x"_s });
    EXPECT_FALSE(writeCategory(c).contains(u"inheritedKeys"));

    // Key lists skip empty strings and non-strings.
    QJsonObject lists { { u"id"_s, id }, { u"excludedKeys"_s, QJsonArray { QString(), 7 } },
        { u"inheritedKeys"_s, QJsonArray { u"a"_s, QJsonValue(), u"b"_s } } };
    c = readOk(lists);
    EXPECT_TRUE(c.excludedKeys().empty());
    EXPECT_EQ(c.inheritedKeys(), (std::vector<QString> { u"a"_s, u"b"_s }));

    struct Case
    {
        const char *name;
        QJsonValue sortIndex;
        int expected;
    };
    const Case sortCases[]
        = { { "integer", 4, 4 }, { "fraction", 1.5, 0 }, { "string", u"3"_s, 0 }, { "negative", -2, -2 } };
    for (const Case &s : sortCases) {
        QJsonObject object { { u"id"_s, id }, { u"sortIndex"_s, s.sortIndex } };
        EXPECT_EQ(readOk(object).sortIndex(), s.expected) << s.name;
    }

    // Missing or non-array "fields": no fields. Garbage parent id: top level.
    for (const QJsonValue &fields : { QJsonValue(), QJsonValue(u"none"_s), QJsonValue(QJsonObject()) }) {
        QJsonObject object { { u"id"_s, id }, { u"parentId"_s, u"garbage"_s }, { u"name"_s, 5 } };
        if (!fields.isUndefined())
            object.insert(u"fields", fields);
        c = readOk(object);
        EXPECT_TRUE(c.fields().empty());
        EXPECT_TRUE(c.isTopLevel());
        EXPECT_TRUE(c.name().isEmpty());
    }
}

TEST(CategoryFormat, FieldReadingRules)
{
    const QJsonObject object = parseJsonObject(R"({
        "id": "0f8fad5b-d9cb-469f-a165-70867728950e",
        "fields": [
            {"key": "a", "type": "text", "label": "First", "required": true, "fixed": true, "fixedValue": "v"},
            {"key": "b", "type": "number", "fixedValue": "kept", "required": "yes"},
            {"key": "a", "type": "boolean", "label": "Again"},
            {"key": "c", "type": "choice", "options": ["x", "", 3], "referenceCategory": "bad"}
        ]
    })");
    const Category c = readOk(object);
    ASSERT_EQ(c.fields().size(), 3u);
    // Two definitions of "a": one field, first position, second definition.
    EXPECT_EQ(c.fields()[0].key(), u"a");
    EXPECT_EQ(c.fields()[0].label(), u"Again");
    EXPECT_EQ(c.fields()[0].type(), FieldType::boolean);

    const QJsonObject first = parseJsonObject(R"({"key": "a", "type": "text", "required": true, "fixed": true})");
    const Field both = *readField(first);
    EXPECT_TRUE(both.isFixed());
    EXPECT_FALSE(both.isRequired());

    const Field &b = c.fields()[1];
    EXPECT_FALSE(b.isFixed());
    EXPECT_FALSE(b.isRequired());
    EXPECT_EQ(b.fixedValue(), u"kept");
    EXPECT_FALSE(writeField(b).contains(u"fixedValue")); // dropped on the next save

    const Field &choice = c.fields()[2];
    EXPECT_EQ(choice.options(), (QStringList { u"x"_s, QString(), QString() }));
    EXPECT_TRUE(choice.referenceCategory().isNull());
}

TEST(CategoryFormat, MalformedFilesFailWithThePath)
{
    struct Case
    {
        const char *name;
        const char *json;
        const char *message;
    };
    const Case cases[] = {
        { "no id", R"({"name": "x"})", "Malformed category file: %1" },
        { "unparsable id", R"({"id": "not-an-id"})", "Malformed category file: %1" },
        { "numeric id", R"({"id": 12})", "Malformed category file: %1" },
        { "capitalised type", R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e",
                                 "fields": [{"key": "a", "type": "Text"}]})",
            "Malformed field in category: %1" },
        { "field without key", R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e",
                                  "fields": [{"type": "text"}]})",
            "Malformed field in category: %1" },
        { "field with empty key", R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e",
                                     "fields": [{"key": "", "type": "text"}]})",
            "Malformed field in category: %1" },
        { "field not an object", R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e",
                                    "fields": [{"key": "a", "type": "text"}, "b"]})",
            "Malformed field in category: %1" },
    };
    for (const Case &c : cases) {
        const auto result = readCategory(parseJsonObject(c.json), kPath);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.message(), QString::fromLatin1(c.message).arg(kPath)) << c.name;
    }
}
