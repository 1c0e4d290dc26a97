#pragma once

#include "app/ai/airecords.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <utility>
#include <vector>

// Replies in which the model was asked for JSON: a lenient reader that finds
// the JSON inside prose, code fences or several fragments, and the request
// and reader of entity drafting (values proposed for an entity's empty
// fields). A JSON value becomes text by json::jsonValueText. Pure functions,
// safe on any thread.
namespace iw::app::ai {

// The shape a caller wants from a reply.
enum class JsonShape {
    Object = 0,
    Array = 1,
    ObjectOrArray = 2,
};

// The JSON of the wanted shape in a model's reply, or a null document:
// - a reply nested deeper than 256 brackets (outside strings) is refused
//   before any parsing;
// - the whole reply, trimmed, when it parses and has the shape (even empty);
// - else the first balanced fragment, from left to right, that parses, has
//   the shape and is not empty; else the first empty one that did.
// Linear in the reply whatever the model sends: the fragment search reads
// at most 4 x length + 4096 characters in all before it gives up.
QJsonDocument extractJson(const QString &reply, JsonShape shape);

// The request for values of an entity's empty fields, grounded in the story
// text (temperature 0.3). An empty field list asks for "Summary"; known text
// that is blank is sent as "(none)".
AiRequest buildEntityDraftRequest(const QString &entityName, const QString &typeName, const QStringList &fieldNames,
    const QString &knownText, const QString &storyText);
// The reply's object as (field name, value) pairs in ascending key order,
// both trimmed; a pair with either side empty is dropped, so nulls, arrays and
// objects go, and numbers and booleans become text.
std::vector<std::pair<QString, QString>> parseEntityDraft(const QString &reply);

} // namespace iw::app::ai
