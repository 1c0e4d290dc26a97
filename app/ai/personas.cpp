/*
 * Supplies the list of named system prompts and converts it to and from the JSON kept in the
 * settings. loadPersonas and savePersonas leave the storage work to the shared stored-list helpers
 * and pass them the key, the converter for one element and, for loading, the built-in list.
 */
#include "app/ai/personas.h"

#include "app/ai/storedlist.h"

#include <QtCore/QJsonObject>

namespace iw::app::ai {

namespace {

// Loading and saving must use the same key; after a change, lists saved earlier are no longer
// found and the built-in personas appear instead.
constexpr QStringView personasKey = u"ai/personas";

Persona personaFromJson(const QJsonObject &object)
{
    // toString() gives an empty string for a missing or non-text member, so {"name": 5} loads as a
    // persona with two empty texts.
    return { object.value(QLatin1String("name")).toString(), object.value(QLatin1String("systemPrompt")).toString() };
}

// The member names must match those personaFromJson reads, or a saved text comes back empty.
QJsonObject personaToJson(const Persona &persona)
{
    return { { QStringLiteral("name"), persona.name }, { QStringLiteral("systemPrompt"), persona.systemPrompt } };
}

} // namespace

// Prompts go to the model as they are, in English: they are not translated.
std::vector<Persona> defaultPersonas()
{
    return {
        { QStringLiteral("Writing Assistant"),
            QStringLiteral("You are a helpful, concise writing assistant for a fiction and worldbuilding project. Be "
                           "practical and preserve the author's voice.") },
        { QStringLiteral("Line Editor"),
            QStringLiteral("You are a sharp line editor. Tighten prose, fix grammar and clarity, and preserve the "
                           "author's voice. Explain notable changes briefly.") },
        { QStringLiteral("Brainstorm Partner"),
            QStringLiteral("You are an imaginative brainstorming partner. Offer varied, concrete ideas and sharp "
                           "follow-up questions.") },
        { QStringLiteral("Continuity Checker"),
            QStringLiteral("You are a meticulous continuity editor. Point out inconsistencies, contradictions, "
                           "timeline problems, and plot holes, citing specifics.") },
    };
}

std::vector<Persona> loadPersonas(const settings::Settings &settings)
{
    return loadStoredList<Persona>(settings, personasKey, personaFromJson, defaultPersonas);
}

void savePersonas(settings::Settings &settings, const std::vector<Persona> &personas)
{
    saveStoredList(settings, personasKey, personas, personaToJson);
}

} // namespace iw::app::ai
