#pragma once

#include "app/ai/structuredreplies.h"
#include "app/json/jsonvaluetext.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

// How the conversion stages read the members of an object in a model's reply.
// None fails: a missing member or one of another type reads as empty (or
// false).
namespace iw::app::conversion {

// The JSON array in a reply (found by ai::extractJson); empty when there is none.
inline QJsonArray replyArray(const QString &reply)
{
    const QJsonDocument document = ai::extractJson(reply, ai::JsonShape::Array);
    return document.isArray() ? document.array() : QJsonArray();
}

// The JSON object in a reply; no value when there is none.
inline std::optional<QJsonObject> replyObject(const QString &reply)
{
    const QJsonDocument document = ai::extractJson(reply, ai::JsonShape::Object);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// A string member, trimmed; any other JSON type gives the empty text.
inline QString replyString(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1StringView(key)).toString().trimmed();
}

// Any member as text by the one rule of json::jsonValueText, trimmed, so a
// bare number such as a year is read as its digits.
inline QString replyText(const QJsonObject &object, const char *key)
{
    return json::jsonValueText(object.value(QLatin1StringView(key))).trimmed();
}

// True only for the JSON value true (not the string "true", not 1).
inline bool replyFlag(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1StringView(key)).toBool(false);
}

// The members of an object member as (key, text) pairs, both trimmed, in
// ascending key order; pairs with an empty side are dropped, so nested
// objects, arrays and nulls go while numbers and booleans become text. A
// missing or non-object member gives none.
inline std::vector<std::pair<QString, QString>> replyPairs(const QJsonObject &object, const char *key)
{
    std::vector<std::pair<QString, QString>> pairs;
    // QJsonObject keeps its keys in ascending order.
    const QJsonObject members = object.value(QLatin1StringView(key)).toObject();
    for (auto it = members.begin(); it != members.end(); ++it) {
        QString name = it.key().trimmed();
        QString text = json::jsonValueText(it.value()).trimmed();
        if (!name.isEmpty() && !text.isEmpty())
            pairs.emplace_back(std::move(name), std::move(text));
    }
    return pairs;
}

} // namespace iw::app::conversion
