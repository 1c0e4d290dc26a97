#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::app::settings {
class Settings;
}

// Named system prompts the chat panel offers, kept as one compact JSON array
// of {"name", "systemPrompt"} under "ai/personas". Four built-in personas
// stand in whenever the writer has none. GUI thread only, like the store.
namespace iw::app::ai {

struct Persona
{
    QString name;
    QString systemPrompt;

    friend bool operator==(const Persona &, const Persona &) = default;
};

// Writing Assistant, Line Editor, Brainstorm Partner, Continuity Checker.
std::vector<Persona> defaultPersonas();
// The stored list in order, unfiltered (a non-object element is a persona
// with empty texts); the built-in personas when the key is absent or empty,
// is not a JSON array or is an empty one.
std::vector<Persona> loadPersonas(const settings::Settings &settings);
// An empty list removes the key, so the built-in personas return.
void savePersonas(settings::Settings &settings, const std::vector<Persona> &personas);

} // namespace iw::app::ai
