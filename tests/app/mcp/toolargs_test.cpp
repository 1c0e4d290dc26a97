/*
 * Checks how loosely typed JSON tool arguments become C++ values, and which schema objects the
 * builders produce. The first test feeds bare values to jsonValueText; the reader tests put a
 * value under the key "v" and call a reader on the resulting object. Conversion rules are mostly
 * table rows, and SCOPED_TRACE names the row in a failure. The tests share only the key and the
 * wrapping helper, so they can run in any order.
 */
#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/toolargs.h"

#include "support/json.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <limits>

using namespace iw::app::mcp;
using iw::app::json::jsonValueText;

namespace {

// The arguments object {"v": value}.
QJsonObject argsWith(const QJsonValue &value)
{
    return QJsonObject { { QStringLiteral("v"), value } };
}

// Must stay equal to the key written in argsWith. With a different key the readers would see a
// missing member, and the rows expecting an empty result would still pass.
const QString kV = QStringLiteral("v");

} // namespace

TEST(JsonValueText, EveryKindOfValue)
{
    struct TextCase
    {
        const char *name;
        QJsonValue value;
        QString text;
    };
    // Whole numbers below 9e15 are written digit by digit: 8999999999999999 has sixteen digits, so
    // fifteen-digit general notation would round it up to 9e+15. Other numbers keep at most
    // fifteen significant digits, which is why 0.1 stays "0.1" and 1/3 stops after fifteen threes.
    // Negative zero loses its sign. QString equality treats null and empty alike, so the last four
    // rows only require a text without characters.
    const TextCase cases[] = {
        { "true", true, u"true"_qs },
        { "false", false, u"false"_qs },
        { "whole number", 3, u"3"_qs },
        { "whole double", 3.0, u"3"_qs },
        { "negative whole", -42.0, u"-42"_qs },
        { "negative zero", -0.0, u"0"_qs },
        { "fraction", 2.5, u"2.5"_qs },
        { "tenth", 0.1, u"0.1"_qs },
        { "just below the integer bound", 8999999999999999.0, u"8999999999999999"_qs },
        { "the bound itself is general notation", 9e15, u"9e+15"_qs },
        { "large", 1e20, u"1e+20"_qs },
        { "small", 0.00001, u"1e-05"_qs },
        { "fifteen significant digits", 1.0 / 3.0, u"0.333333333333333"_qs },
        { "string untrimmed", u"  spaced  "_qs, u"  spaced  "_qs },
        { "null", QJsonValue::Null, QString() },
        { "undefined", QJsonValue::Undefined, QString() },
        { "array", QJsonArray { 1 }, QString() },
        { "object", QJsonObject { { u"a"_qs, 1 } }, QString() },
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jsonValueText(c.value), c.text);
    }
}

TEST(ToolArguments, StringReaders)
{
    struct StringCase
    {
        const char *name;
        QJsonObject arguments;
        QString trimmed;
        QString raw;
    };
    // Both readers turn scalars into text and give an empty string for null, arrays, objects and a
    // missing member; they differ only in the white space around a string. Thus " \t " is empty
    // when trimmed but comes back whole from the raw reader.
    const StringCase cases[] = {
        { "spaces around a name", argsWith(u"  Ada  "_qs), u"Ada"_qs, u"  Ada  "_qs },
        { "missing member", QJsonObject(), QString(), QString() },
        { "null", argsWith(QJsonValue::Null), QString(), QString() },
        { "array", argsWith(QJsonArray { u"a"_qs }), QString(), QString() },
        { "object", argsWith(QJsonObject()), QString(), QString() },
        { "number 3.0", argsWith(3.0), u"3"_qs, u"3"_qs },
        { "number 2.5", argsWith(2.5), u"2.5"_qs, u"2.5"_qs },
        { "true", argsWith(true), u"true"_qs, u"true"_qs },
        { "only white space", argsWith(u" \t "_qs), QString(), u" \t "_qs },
    };
    for (const StringCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stringArg(c.arguments, kV), c.trimmed);
        EXPECT_EQ(rawStringArg(c.arguments, kV), c.raw);
    }
}

TEST(ToolArguments, BoolReader)
{
    struct BoolCase
    {
        const char *name;
        QJsonValue value;
        // Empty means absent or not readable as a boolean, which a caller can tell apart from an
        // explicit false.
        std::optional<bool> expected;
    };
    // Words match after trimming and without regard to case, so " YES " is true. A word outside
    // the accepted ones gives no value instead of false. For numbers zero is false, and -1 shows
    // that a nonzero number need not be 1 to count as true.
    const BoolCase cases[] = {
        { "YES with spaces", u" YES "_qs, true },
        { "on", u"on"_qs, true },
        { "1 as text", u"1"_qs, true },
        { "Off", u"Off"_qs, false },
        { "no", u"no"_qs, false },
        { "0 as text", u"0"_qs, false },
        { "other word", u"maybe"_qs, std::nullopt },
        { "number 0", 0, false },
        { "number -1", -1, true },
        { "json true", true, true },
        { "json false", false, false },
        { "null", QJsonValue::Null, std::nullopt },
        { "array", QJsonArray { true }, std::nullopt },
        { "missing", QJsonValue::Undefined, std::nullopt },
    };
    for (const BoolCase &c : cases) {
        SCOPED_TRACE(c.name);
        // An undefined value in a row stands for an absent member, so the object is left empty
        // instead of relying on what inserting an undefined value does.
        const QJsonObject arguments = c.value.isUndefined() ? QJsonObject() : argsWith(c.value);
        EXPECT_EQ(boolArg(arguments, kV), c.expected);
    }
}

TEST(ToolArguments, IntReader)
{
    struct IntCase
    {
        const char *name;
        QJsonValue value;
        std::optional<int> expected;
    };
    // Text goes by its numeric value, so "1e3" is 1000, while a fraction is refused instead of
    // rounded, both as a number and as text. 2147483648 is one past the highest int and must give
    // no value, not wrap round; both ends of the range are still accepted. "inf" needs its own row
    // because floating-point parsing can accept it. A JSON true does not count as 1.
    const IntCase cases[] = {
        { "string 12", u"12"_qs, 12 },
        { "spaces around 7", u"  7 "_qs, 7 },
        { "string 1e3", u"1e3"_qs, 1000 },
        { "number 4.0", 4.0, 4 },
        { "fraction", 4.5, std::nullopt },
        { "fraction as text", u"4.5"_qs, std::nullopt },
        { "above the range", 2147483648.0, std::nullopt },
        { "lowest int", -2147483648.0, std::numeric_limits<int>::min() },
        { "highest int as text", u"2147483647"_qs, std::numeric_limits<int>::max() },
        { "word", u"seven"_qs, std::nullopt },
        { "infinity as text", u"inf"_qs, std::nullopt },
        { "json true", true, std::nullopt },
        { "null", QJsonValue::Null, std::nullopt },
        { "missing", QJsonValue::Undefined, std::nullopt },
    };
    for (const IntCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject arguments = c.value.isUndefined() ? QJsonObject() : argsWith(c.value);
        EXPECT_EQ(intArg(arguments, kV), c.expected);
    }
}

TEST(ToolArguments, StringSetReader)
{
    // Traced through: " a" is trimmed to "a", the empty string and the null drop out, the second
    // "b" merges with the first, and the number 3 becomes "3". The set then sorts the digit before
    // the letters.
    const QJsonObject mixed = argsWith(QJsonArray { u"b"_qs, u" a"_qs, u""_qs, u"b"_qs, 3, QJsonValue::Null });
    EXPECT_EQ(stringSetArg(mixed, kV), (std::set<QString> { u"3"_qs, u"a"_qs, u"b"_qs }));
    // A bare string is not taken as a list of one; like a missing member it gives an empty set.
    EXPECT_TRUE(stringSetArg(argsWith(u"a"_qs), kV).empty());
    EXPECT_TRUE(stringSetArg(QJsonObject(), kV).empty());
    // Code-unit order: capitals before small letters.
    const QJsonObject cased = argsWith(QJsonArray { u"b"_qs, u"B"_qs, u"a"_qs });
    EXPECT_EQ(stringSetArg(cased, kV), (std::set<QString> { u"B"_qs, u"a"_qs, u"b"_qs }));
}

TEST(ToolArguments, SchemaBuilders)
{
    const QString d = u"What it is."_qs;
    // The whole object is compared, so this also proves that no "required" member appears when no
    // names are given.
    EXPECT_EQ(objectSchema(QJsonObject()), iw::test::parseJsonObject(R"({"type": "object", "properties": {}})"));
    EXPECT_EQ(emptyObjectSchema(), objectSchema(QJsonObject()));
    const QJsonObject withRequired
        = objectSchema(QJsonObject { { u"title"_qs, stringProperty(d) }, { u"body"_qs, stringProperty(d) } },
            { u"title"_qs, u"body"_qs });
    // Array equality depends on order. QJsonObject sorts its keys, which would put body before
    // title, so the expected order can only come from the list passed in.
    EXPECT_EQ(withRequired.value(u"required"_qs).toArray(), (QJsonArray { u"title"_qs, u"body"_qs }));

    struct BuilderCase
    {
        const char *name;
        QJsonObject built;
        const char *json;
    };
    // In the last row the item schema keeps its own description "n" beside the array's
    // description, so neither may overwrite the other.
    const BuilderCase cases[] = {
        { "string", stringProperty(d), R"({"type": "string", "description": "What it is."})" },
        { "integer", integerProperty(d), R"({"type": "integer", "description": "What it is."})" },
        { "number", numberProperty(d), R"({"type": "number", "description": "What it is."})" },
        { "boolean", booleanProperty(d), R"({"type": "boolean", "description": "What it is."})" },
        { "object", objectProperty(d), R"({"type": "object", "description": "What it is."})" },
        { "array of strings", stringArrayProperty(d),
            R"({"type": "array", "items": {"type": "string"}, "description": "What it is."})" },
        { "array of objects", objectArrayProperty(d),
            R"({"type": "array", "items": {"type": "object"}, "description": "What it is."})" },
        { "array of arrays", arrayArrayProperty(d),
            R"({"type": "array", "items": {"type": "array"}, "description": "What it is."})" },
        { "array with given items", arrayProperty(d, integerProperty(u"n"_qs)),
            R"({"type": "array", "items": {"type": "integer", "description": "n"}, "description": "What it is."})" },
    };
    for (const BuilderCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing parsed objects makes the key order and spacing of the literals irrelevant, but
        // an extra or missing member still fails.
        EXPECT_EQ(c.built, iw::test::parseJsonObject(c.json));
    }
    EXPECT_EQ(schemaProperty(u"integer"_qs, d), integerProperty(d));
}
