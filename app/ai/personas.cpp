#include "app/ai/personas.h"

#include "app/json/jsonvalues.h"
#include "app/settings/settings.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace iw::app::ai {

namespace {

constexpr QStringView personasKey = u"ai/personas";

Persona personaFromJson(const QJsonObject &object)
{
    return { object.value(QLatin1String("name")).toString(), object.value(QLatin1String("systemPrompt")).toString() };
}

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
    const std::optional<QString> stored = settings.value(personasKey);
    if (!stored || stored->isEmpty())
        return defaultPersonas();
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isArray())
        return defaultPersonas();
    std::vector<Persona> personas = json::objectList<Persona>(document.array(), personaFromJson);
    if (personas.empty())
        return defaultPersonas();
    return personas;
}

void savePersonas(settings::Settings &settings, const std::vector<Persona> &personas)
{
    if (personas.empty()) {
        settings.remove(personasKey);
        return;
    }
    settings.setValue(personasKey,
        QString::fromUtf8(QJsonDocument(json::arrayOf(personas, personaToJson)).toJson(QJsonDocument::Compact)));
}

} // namespace iw::app::ai
