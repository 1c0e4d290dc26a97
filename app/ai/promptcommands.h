#pragma once

#include "app/ai/promptcommand.h"

#include <vector>

namespace iw::app::settings {
class Settings;
}

// The list of prompt commands the AI menu offers: eight built-in commands,
// the writer's own list (one compact JSON array of {"instruction", "name"}
// under "ai/commands"), and the commands plug-ins contribute. Nothing here
// validates or trims a name or an instruction, and nothing fails on bad
// stored data. Used on the thread that owns the settings store.
namespace iw::app::ai {

// Tighten Prose, Fix Grammar & Clarity, Summarize as Bullets, List Continuity
// Risks, Heighten Tension, Expand, Add Sensory Detail, Session Recap.
std::vector<PromptCommand> defaultPromptCommands();
// The writer's list in order (an element that is not an object, or a member
// that is not a string, gives empty texts); the built-in commands when the
// key is absent or empty, not a JSON array, or an empty one.
std::vector<PromptCommand> loadPromptCommands(const settings::Settings &settings);
// loadPromptCommands followed by each plug-in command, in the order given,
// whose name (compared exactly) is not listed yet: the writer's command wins
// over a plug-in's of the same name, and the first plug-in over a later one.
// The plug-in commands are those a ContributionRegistry gathered
// (`promptCommands()`).
std::vector<PromptCommand> availablePromptCommands(
    const settings::Settings &settings, const std::vector<PromptCommand> &pluginCommands);
// Stores the list whole; an empty list removes the key, so the built-in
// commands return on the next load.
void savePromptCommands(settings::Settings &settings, const std::vector<PromptCommand> &commands);

} // namespace iw::app::ai
