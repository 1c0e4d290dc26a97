/*
 * Reads loosely typed tool arguments and builds the JSON schemas that describe them. The readers
 * look up one member, try the accepted forms in turn and report a value they cannot use as missing
 * instead of raising an error. The builders nest: the typed helpers go through schemaProperty, the
 * array helpers add an element type, and objectSchema gathers finished properties into a tool's
 * whole input schema. Nothing is kept between calls.
 */
#include "app/mcp/framework/toolargs.h"

#include "app/json/jsonvaluetext.h"

#include <QtCore/QJsonArray>

#include <cmath>
#include <limits>

namespace iw::app::mcp {

QString stringArg(const QJsonObject &arguments, const QString &name)
{
    // A missing member reads as an undefined value, which turns into empty text, so the caller
    // cannot tell it from a blank one.
    return json::jsonValueText(arguments.value(name)).trimmed();
}

QString rawStringArg(const QJsonObject &arguments, const QString &name)
{
    return json::jsonValueText(arguments.value(name));
}

std::optional<bool> boolArg(const QJsonObject &arguments, const QString &name)
{
    const QJsonValue value = arguments.value(name);
    if (value.isBool())
        return value.toBool();
    // Any number but zero is true, so 2 and -1 count as true, while the string "2" matches no word
    // below and gives no value.
    if (value.isDouble())
        return value.toDouble() != 0.0;
    // Null, arrays, objects and a missing member all end here.
    if (!value.isString())
        return std::nullopt;
    const QString word = value.toString().trimmed().toLower();
    if (word == u"true" || word == u"1" || word == u"yes" || word == u"on")
        return true;
    if (word == u"false" || word == u"0" || word == u"no" || word == u"off")
        return false;
    return std::nullopt;
}

std::optional<int> intArg(const QJsonObject &arguments, const QString &name)
{
    const QJsonValue value = arguments.value(name);
    double number = 0.0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool parsed = false;
        // Parses in the C locale whatever the system's language: "12.0" and "1e1" are accepted and
        // become 12 and 10, while "3,5" fails.
        number = value.toString().trimmed().toDouble(&parsed);
        if (!parsed)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // All tests must come before the cast, since converting a double outside the range of int is
    // undefined behaviour. 2147483647 passes; 2147483648 and 2.5 give no value. Both limits of int
    // are exact as doubles, so the comparison loses nothing at the edges.
    if (!std::isfinite(number) || number != std::floor(number)
        || number < static_cast<double>(std::numeric_limits<int>::min())
        || number > static_cast<double>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(number);
}

std::set<QString> stringSetArg(const QJsonObject &arguments, const QString &name)
{
    std::set<QString> texts;
    // Anything but an array converts to an empty one, so a single string sent in place of a list
    // yields no entries.
    const QJsonArray array = arguments.value(name).toArray();
    for (const QJsonValue &element : array) {
        // Trimming before the insert lets the set merge texts that differ only in outer spaces: ["
        // b ", "", "a", "b"] gives a and b.
        QString text = json::jsonValueText(element).trimmed();
        if (!text.isEmpty())
            texts.insert(std::move(text));
    }
    return texts;
}

QJsonObject schemaProperty(const QString &type, const QString &description)
{
    return QJsonObject { { QStringLiteral("type"), type }, { QStringLiteral("description"), description } };
}

QJsonObject stringProperty(const QString &description)
{
    return schemaProperty(QStringLiteral("string"), description);
}

QJsonObject integerProperty(const QString &description)
{
    return schemaProperty(QStringLiteral("integer"), description);
}

QJsonObject numberProperty(const QString &description)
{
    return schemaProperty(QStringLiteral("number"), description);
}

QJsonObject booleanProperty(const QString &description)
{
    return schemaProperty(QStringLiteral("boolean"), description);
}

QJsonObject objectProperty(const QString &description)
{
    return schemaProperty(QStringLiteral("object"), description);
}

QJsonObject arrayProperty(const QString &description, const QJsonObject &items)
{
    // Starts from the common type and description pair, then adds the element schema under
    // "items".
    QJsonObject property = schemaProperty(QStringLiteral("array"), description);
    property.insert(QStringLiteral("items"), items);
    return property;
}

namespace {

QJsonObject itemsOfType(const QString &type)
{
    return QJsonObject { { QStringLiteral("type"), type } };
}

} // namespace

QJsonObject stringArrayProperty(const QString &description)
{
    return arrayProperty(description, itemsOfType(QStringLiteral("string")));
}

QJsonObject objectArrayProperty(const QString &description)
{
    return arrayProperty(description, itemsOfType(QStringLiteral("object")));
}

// Describes only the outer level; what the inner arrays hold is left open, so the description has
// to say it.
QJsonObject arrayArrayProperty(const QString &description)
{
    return arrayProperty(description, itemsOfType(QStringLiteral("array")));
}

QJsonObject objectSchema(const QJsonObject &properties, const QStringList &required)
{
    QJsonObject schema { { QStringLiteral("type"), QStringLiteral("object") },
        { QStringLiteral("properties"), properties } };
    // Leaving the member out means that no property is mandatory.
    if (!required.isEmpty())
        schema.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));
    return schema;
}

QJsonObject emptyObjectSchema()
{
    // Still carries an empty "properties" object, so a tool without arguments has the same schema
    // shape as the others.
    return objectSchema(QJsonObject());
}

} // namespace iw::app::mcp
