#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::app::settings {
class Settings;
}

namespace iw::app::scripting {

// A named script the user keeps in the console's list.
struct ScriptMacro
{
    QString name;
    QString script;

    friend bool operator==(const ScriptMacro &, const ScriptMacro &) = default;
};

// The three built-in macros, which stand in whenever no list is stored.
std::vector<ScriptMacro> exampleMacros();

// The user's macros from "scripts/macros" (a compact JSON array of
// {"name", "script"} objects). A missing, empty or empty-array value gives the
// built-in macros; so does a value that is not a JSON array, and then
// `unreadable` (when given) is set true so the caller can tell the user.
std::vector<ScriptMacro> loadMacros(const settings::Settings &settings, bool *unreadable = nullptr);

// Stores the list under "scripts/macros", or removes the key for an empty
// list. A stored value that cannot be read as a macro list is first kept
// under "scripts/macros.unreadable", so the writer's old macros are never
// overwritten unseen.
void saveMacros(settings::Settings &settings, const std::vector<ScriptMacro> &macros);

} // namespace iw::app::scripting
