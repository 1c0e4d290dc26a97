/*
 * Keeps the user's list of named scripts as one JSON array of name and script pairs in the
 * settings, with built-in examples standing in when nothing usable is stored. loadMacros reads
 * without writing, so the examples are not stored until a caller passes them to saveMacros.
 * saveMacros replaces the whole list, first copying a stored text that does not parse as an array
 * to a second key.
 */
#include "app/scripting/scriptmacros.h"

#include "app/settings/settings.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <optional>

namespace iw::app::scripting {

namespace {

const QString kMacrosKey = QStringLiteral("scripts/macros");
const QString kUnreadableMacrosKey = QStringLiteral("scripts/macros.unreadable");

// Whether a non-empty stored value is something other than a JSON array.
bool macroTextUnreadable(const std::optional<QString> &stored)
{
    // A missing or empty value means nothing was saved, so there is nothing to preserve.
    if (!stored || stored->isEmpty())
        return false;
    // False for broken JSON and for valid JSON of another shape: {"name":"a"} counts as
    // unreadable, [] does not.
    return !QJsonDocument::fromJson(stored->toUtf8()).isArray();
}

} // namespace

std::vector<ScriptMacro> exampleMacros()
{
    return {
        { QStringLiteral("Set a field on every entity"),
            QStringLiteral("// Sets the Status field of every codex entity to Draft, in one undo step.\n"
                           "var ids = world.entityIds();\n"
                           "for (var i = 0; i < ids.length; ++i)\n"
                           "    world.setField(ids[i], \"Status\", \"Draft\");\n"
                           "console.log(\"Updated \" + ids.length + \" entities.\");\n") },
        { QStringLiteral("List entities missing a Summary"),
            QStringLiteral("// Prints the name of every entity that has no Summary field.\n"
                           "var missing = 0;\n"
                           "var all = world.entities();\n"
                           "for (var i = 0; i < all.length; ++i) {\n"
                           "    if (world.field(all[i].id, \"Summary\") === \"\") {\n"
                           "        console.log(all[i].name);\n"
                           "        ++missing;\n"
                           "    }\n"
                           "}\n"
                           "console.log(missing + \" entities have no Summary.\");\n") },
        { QStringLiteral("List all documents"),
            QStringLiteral("// Prints each document's title and kind.\n"
                           "var docs = world.documents();\n"
                           "for (var i = 0; i < docs.length; ++i)\n"
                           "    console.log(docs[i].title + \"  [\" + docs[i].kind + \"]\");\n"
                           "console.log(docs.length + \" documents.\");\n") },
    };
}

std::vector<ScriptMacro> loadMacros(const settings::Settings &settings, bool *unreadable)
{
    // Cleared first, so that the flag is definite on each return path, whatever the caller had in
    // it.
    if (unreadable)
        *unreadable = false;
    const std::optional<QString> stored = settings.value(kMacrosKey);
    if (!stored || stored->isEmpty())
        return exampleMacros();
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isArray()) {
        // Lets the caller tell these examples apart from those returned when nothing is stored.
        if (unreadable)
            *unreadable = true;
        return exampleMacros();
    }
    std::vector<ScriptMacro> macros;
    const QJsonArray array = document.array();
    macros.reserve(std::size_t(array.size()));
    // Elements are not rejected: one that is not an object, or lacks a string, yields empty text.
    // [1, {"name":"A"}] loads as two macros, the first blank and the second named A with an empty
    // script.
    for (const QJsonValue &element : array) {
        const QJsonObject object = element.toObject();
        macros.push_back(
            { object.value(QStringLiteral("name")).toString(), object.value(QStringLiteral("script")).toString() });
    }
    // A stored [] therefore loads as the examples too.
    if (macros.empty())
        return exampleMacros();
    return macros;
}

void saveMacros(settings::Settings &settings, const std::vector<ScriptMacro> &macros)
{
    // Has to come before the remove and the overwrite below, which would lose the unreadable text.
    // The second key holds one copy, so a later unreadable text replaces an earlier one.
    const std::optional<QString> stored = settings.value(kMacrosKey);
    if (macroTextUnreadable(stored))
        settings.setValue(kUnreadableMacrosKey, *stored);
    if (macros.empty()) {
        // With the key gone, the next loadMacros returns the examples, so an emptied list does not
        // stay empty.
        settings.remove(kMacrosKey);
        return;
    }
    QJsonArray array;
    // The array keeps the order of the vector, and loadMacros reads it back in that order.
    for (const ScriptMacro &macro : macros) {
        QJsonObject object;
        object.insert(QStringLiteral("name"), macro.name);
        object.insert(QStringLiteral("script"), macro.script);
        array.append(object);
    }
    // Stored as text, not as a structured value, since loadMacros parses a string; one macro
    // becomes [{"name":"A","script":"1+1"}].
    settings.setValue(kMacrosKey, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

} // namespace iw::app::scripting
