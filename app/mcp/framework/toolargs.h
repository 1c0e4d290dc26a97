#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <set>

namespace iw::app::mcp {

// Readers of one member of a tool's arguments object. Clients are language
// models: numbers come as strings, booleans as "yes", texts with stray
// spaces. Each reader accepts a fixed, forgiving set of forms and otherwise
// gives "no value" (the empty text, the empty set, nullopt); the handler
// says what that means. A member's text is json::jsonValueText of it.

// The text, trimmed; empty for a missing member, null, an array or an object.
QString stringArg(const QJsonObject &arguments, const QString &name);
// The text exactly as sent, for bodies and replacements whose spaces matter.
QString rawStringArg(const QJsonObject &arguments, const QString &name);
// JSON booleans; numbers (zero is false); the strings true/1/yes/on and
// false/0/no/off after trimming and lower-casing.
std::optional<bool> boolArg(const QJsonObject &arguments, const QString &name);
// A JSON number, or a string holding a decimal floating-point number; it
// must be finite, whole and within the 32-bit signed range.
std::optional<int> intArg(const QJsonObject &arguments, const QString &name);
// An array's element texts, trimmed, empty ones skipped, as a sorted set
// (plain code-unit order); anything but an array gives the empty set.
std::set<QString> stringSetArg(const QJsonObject &arguments, const QString &name);

// Builders of the input-schema fragments: {"type": ..., "description": ...},
// arrays with "items"; nothing else (no enumerations, defaults or bounds).
QJsonObject schemaProperty(const QString &type, const QString &description);
QJsonObject stringProperty(const QString &description);
QJsonObject integerProperty(const QString &description);
QJsonObject numberProperty(const QString &description);
QJsonObject booleanProperty(const QString &description);
QJsonObject objectProperty(const QString &description);
QJsonObject arrayProperty(const QString &description, const QJsonObject &items);
QJsonObject stringArrayProperty(const QString &description);
QJsonObject objectArrayProperty(const QString &description);
QJsonObject arrayArrayProperty(const QString &description);
// {"type": "object", "properties": ...}, with "required" only when names are
// given, in their order.
QJsonObject objectSchema(const QJsonObject &properties, const QStringList &required = {});
// The input schema of a tool without arguments.
QJsonObject emptyObjectSchema();

} // namespace iw::app::mcp
