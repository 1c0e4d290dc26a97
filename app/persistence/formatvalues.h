#pragma once

#include "core/content/contentobject.h"
#include "core/foundation/id.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <limits>
#include <memory>
#include <optional>

// Small readers shared by the category, entity, source and comment formats.
// Readers of values never fail: a missing or mistyped value gives a default.
namespace iw::app::persistence::formatvalues {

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

inline int intOr(const QJsonValue &value, int fallback)
{
    const std::optional<qint64> whole = integral(value);
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(*whole);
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

} // namespace iw::app::persistence::formatvalues
