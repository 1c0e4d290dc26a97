#pragma once

#include "core/content/contentobject.h"
#include "core/foundation/id.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// Small readers and writers of JSON values shared by the object and project
// formats and the script formats.
// Readers of values never fail: a missing or mistyped value gives a default.
// Plain strings, booleans, numbers, arrays and objects need no helper:
// QJsonValue's own toString(), toBool(fallback), toDouble(fallback), toArray()
// and toObject() already give the default for a value of another type.
namespace iw::app::json {

// An identifier in text form, or the empty string for the null identifier.
template <typename Tag> QString idText(const core::foundation::Id<Tag> &id)
{
    return id.isNull() ? QString() : id.toString();
}

// Braces are tolerated; anything else, a non-string included, is null.
template <typename IdType> IdType parseId(const QJsonValue &value)
{
    return IdType::fromString(value.toString());
}

// The identifiers that parse, in order and with duplicates; the others are
// skipped. A non-array gives an empty list.
template <typename IdType> std::vector<IdType> idList(const QJsonValue &value)
{
    std::vector<IdType> ids;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        const IdType id = parseId<IdType>(element);
        if (!id.isNull())
            ids.push_back(id);
    }
    return ids;
}

template <typename Tag> QJsonArray idListToJson(const std::vector<core::foundation::Id<Tag>> &ids)
{
    QJsonArray array;
    for (const core::foundation::Id<Tag> &id : ids)
        array.append(id.toString());
    return array;
}

// A whole JSON number that fits the type; no value otherwise.
inline std::optional<qint64> integral(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    const qint64 whole = value.toInteger(0);
    if (static_cast<double>(whole) != number)
        return std::nullopt;
    return whole;
}

// A whole JSON number that fits an int (7.5 and 1e10 do not); no value
// otherwise.
inline std::optional<int> intValue(const QJsonValue &value)
{
    const std::optional<qint64> whole = integral(value);
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*whole);
}

inline int intOr(const QJsonValue &value, int fallback)
{
    return intValue(value).value_or(fallback);
}

// A whole JSON number within 64 bits, else the fallback (fractions, numbers
// beyond the range and other types alike).
inline std::int64_t int64Or(const QJsonValue &value, std::int64_t fallback)
{
    if (!value.isDouble())
        return fallback;
    return value.toInteger(fallback);
}

// A whole number pinned to the int range rather than dropped, so a huge
// stored value keeps its sign; the fallback for anything else.
inline int clampedIntOr(const QJsonValue &value, int fallback)
{
    constexpr qint64 none = std::numeric_limits<qint64>::min();
    const qint64 whole = value.toInteger(none);
    if (whole == none)
        return fallback;
    return static_cast<int>(
        std::clamp<qint64>(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// JSON has no text for infinities or NaN; such a value is written as 0.
inline QJsonValue finiteNumber(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// A stored enumeration name through the kind's parse function; no value for a
// non-string or an unknown name.
template <typename Parse> auto enumValue(const QJsonValue &value, Parse parse) -> decltype(parse(QStringView()))
{
    if (!value.isString())
        return std::nullopt;
    return parse(value.toString());
}

template <typename E, typename Parse> E enumOr(const QJsonValue &value, Parse parse, E fallback)
{
    return enumValue(value, parse).value_or(fallback);
}

// Every element in order; a non-string element reads as the empty string, so
// the list keeps its length. A non-array gives an empty list.
inline std::vector<QString> textList(const QJsonValue &value)
{
    std::vector<QString> list;
    if (!value.isArray())
        return list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array)
        list.push_back(element.isString() ? element.toString() : QString());
    return list;
}

// The non-empty strings in order; empty strings and non-strings are dropped.
inline std::vector<QString> nonEmptyTextList(const QJsonValue &value)
{
    std::vector<QString> list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        QString text = element.toString();
        if (!text.isEmpty())
            list.push_back(std::move(text));
    }
    return list;
}

// A value that is not an array gives an empty set; a non-string element counts
// as the empty string.
inline std::set<QString> textSet(const QJsonValue &value)
{
    std::set<QString> strings;
    if (!value.isArray())
        return strings;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array)
        strings.insert(element.toString());
    return strings;
}

// Every element read as an object, a non-object element as an empty one, so
// that the list keeps its length and order.
template <typename T, typename Read> std::vector<T> objectList(const QJsonValue &value, Read read)
{
    std::vector<T> list;
    if (!value.isArray())
        return list;
    const QJsonArray array = value.toArray();
    list.reserve(std::size_t(array.size()));
    for (const QJsonValue &element : array)
        list.push_back(read(element.toObject()));
    return list;
}

template <typename T, typename Write> QJsonArray arrayOf(const std::vector<T> &list, Write write)
{
    QJsonArray array;
    for (const T &item : list)
        array.append(write(item));
    return array;
}

// A set of strings in set order, a list in list order.
inline QJsonArray stringSetToJson(const std::set<QString> &strings)
{
    QJsonArray array;
    for (const QString &text : strings)
        array.append(text);
    return array;
}

inline QJsonArray stringListToJson(const std::vector<QString> &strings)
{
    QJsonArray array;
    for (const QString &text : strings)
        array.append(text);
    return array;
}

// Optional text keys are left out while empty.
inline void putText(QJsonObject &object, const QString &key, const QString &text)
{
    if (!text.isEmpty())
        object.insert(key, text);
}

// Adapters that let a kind's typed reader and writer fill a row of the
// object-format table.
template <typename T, std::unique_ptr<T> (*Read)(core::foundation::ContentId, const QJsonObject &)>
std::unique_ptr<core::content::ContentObject> readAs(core::foundation::ContentId id, const QJsonObject &json)
{
    return Read(id, json);
}

// The writer checks the dynamic type: a plain ContentObject may carry any
// kind. Writers take (object, json) or (json, object).
template <typename T, void (*Write)(const T &, QJsonObject &)>
void writeAs(const core::content::ContentObject &object, QJsonObject &json)
{
    if (const auto *typed = dynamic_cast<const T *>(&object))
        Write(*typed, json);
}

template <typename T, void (*Write)(QJsonObject &, const T &)>
void writeAs(const core::content::ContentObject &object, QJsonObject &json)
{
    if (const auto *typed = dynamic_cast<const T *>(&object))
        Write(json, *typed);
}

} // namespace iw::app::json
