/*
 * Builds the list of prompt commands from the writer's stored list, or the built-in one in its
 * place, and the commands of plug-ins. Loading and saving go through the shared stored-list
 * helpers with one key and a pair of converters. availablePromptCommands merges the plug-in
 * commands in afresh on each call and stores nothing.
 */
#include "app/ai/promptcommands.h"

#include "app/ai/storedlist.h"

#include <QtCore/QJsonObject>

#include <set>

namespace iw::app::ai {

namespace {

constexpr QStringView promptCommandsKey = u"ai/commands";

// Reads the two members promptCommandToJson writes; one that is missing or not a string becomes an
// empty text, and the command stays in the list.
PromptCommand promptCommandFromJson(const QJsonObject &object)
{
    return { object.value(QLatin1String("name")).toString(), object.value(QLatin1String("instruction")).toString() };
}

// A JSON object lists its members in key order: "instruction" before "name".
QJsonObject promptCommandToJson(const PromptCommand &command)
{
    return { { QStringLiteral("name"), command.name }, { QStringLiteral("instruction"), command.instruction } };
}

} // namespace

// Instructions go to the model as they are, in English: they are not translated.
std::vector<PromptCommand> defaultPromptCommands()
{
    return {
        { QStringLiteral("Tighten Prose"),
            QStringLiteral("Tighten this text: cut redundancy and weak words while preserving the meaning and the "
                           "author's voice.") },
        { QStringLiteral("Fix Grammar & Clarity"),
            QStringLiteral("Correct grammar, punctuation and awkward phrasing in this text; keep the author's voice "
                           "and intent.") },
        { QStringLiteral("Summarize as Bullets"),
            QStringLiteral("Summarize this text as a short list of clear bullet points.") },
        { QStringLiteral("List Continuity Risks"),
            QStringLiteral("List any continuity risks, contradictions or unclear references in this passage, citing "
                           "specifics.") },
        { QStringLiteral("Heighten Tension"),
            QStringLiteral("Rewrite this passage to increase tension and momentum without adding new plot events.") },
        { QStringLiteral("Expand"),
            QStringLiteral("Expand this passage: develop it with more detail, action and depth, keeping the author's "
                           "voice and the events unchanged.") },
        { QStringLiteral("Add Sensory Detail"),
            QStringLiteral("Enrich this passage with vivid sensory description (sight, sound, smell, touch, taste) "
                           "without changing what happens or the author's voice.") },
        { QStringLiteral("Session Recap"),
            QStringLiteral("Write a concise \"previously, on...\" recap of this tabletop session's notes for the "
                           "players: the key events, decisions, NPCs met and unresolved threads, in a few short "
                           "paragraphs.") },
    };
}

// The built-in commands are a substitute, not a base: once the writer has saved a list of a single
// command, that one is all this returns.
std::vector<PromptCommand> loadPromptCommands(const settings::Settings &settings)
{
    return loadStoredList<PromptCommand>(settings, promptCommandsKey, promptCommandFromJson, defaultPromptCommands);
}

std::vector<PromptCommand> availablePromptCommands(
    const settings::Settings &settings, const std::vector<PromptCommand> &pluginCommands)
{
    // Starting from the writer's list settles both order and precedence, since its names are taken
    // before a plug-in command is looked at.
    std::vector<PromptCommand> commands = loadPromptCommands(settings);
    // The set filters plug-in commands only; two commands of the same name in the writer's own
    // list both stay.
    std::set<QString> names;
    for (const PromptCommand &command : commands)
        names.insert(command.name);
    for (const PromptCommand &command : pluginCommands) {
        // insert() reports whether the name was new, so one call both tests and records it. With
        // "Expand" in the list and "Expand", "Rhyme", "Rhyme" from plug-ins, only the first
        // "Rhyme" is added; "expand" would count as another name.
        if (names.insert(command.name).second)
            commands.push_back(command);
    }
    return commands;
}

// Pass the writer's own list here, not the result of availablePromptCommands: that would store the
// plug-in commands as the writer's, and they would stay after the plug-in is gone.
void savePromptCommands(settings::Settings &settings, const std::vector<PromptCommand> &commands)
{
    saveStoredList(settings, promptCommandsKey, commands, promptCommandToJson);
}

} // namespace iw::app::ai
