/*
 * Checks how prompt commands are read from a settings store, joined with those of plug-ins and
 * written back, using a store held in memory. The list lives as JSON text under a single key.
 * Loading falls back to the built-in commands when that text gives no usable list, and the joined
 * list starts from whatever loading returns, so the fallback reaches it too.
 */
#include "app/ai/promptcommands.h"

#include "support/memorysettings.h"

#include <gtest/gtest.h>

using namespace iw::app::ai;
using iw::test::MemorySettings;

namespace {

const QString kCommandsKey = QStringLiteral("ai/commands");

TEST(PromptCommands, BuiltInCommandsStandInForAMissingOrBrokenList)
{
    const std::vector<PromptCommand> builtIn = defaultPromptCommands();
    ASSERT_EQ(builtIn.size(), 8u);
    EXPECT_EQ(builtIn.front().name, QStringLiteral("Tighten Prose"));
    EXPECT_EQ(builtIn.back().name, QStringLiteral("Session Recap"));
    EXPECT_TRUE(builtIn.back().instruction.contains(QStringLiteral("\"previously, on...\" recap")));

    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        std::vector<PromptCommand> expected;
    };
    // The fallback is for the list as a whole: absent, empty, not an array or not JSON. Once the
    // array has an element it is taken as it stands, and a part of the wrong type becomes an empty
    // text. So [7] gives one command with an empty name and instruction, not the built-in eight.
    const Case cases[] = {
        { "key absent", std::nullopt, builtIn },
        { "empty text", QString(), builtIn },
        { "empty array", QStringLiteral("[]"), builtIn },
        { "an object", QStringLiteral(R"({"name":"A","instruction":"B"})"), builtIn },
        { "not JSON", QStringLiteral("[{name:"), builtIn },
        { "a number element", QStringLiteral("[7]"), { { QString(), QString() } } },
        { "a name that is a number", QStringLiteral(R"([{"name":5,"instruction":"Do it."}])"),
            { { QString(), QStringLiteral("Do it.") } } },
        { "the writer's own, in order, unfiltered",
            QStringLiteral(R"([{"name":"Pare","instruction":"Cut."},{"name":"","instruction":""}])"),
            { { QStringLiteral("Pare"), QStringLiteral("Cut.") }, { QString(), QString() } } },
    };
    for (const Case &c : cases) {
        MemorySettings settings;
        // The key is left unset for nullopt, which keeps "absent" apart from "present but empty".
        if (c.stored)
            settings.setValue(kCommandsKey, *c.stored);
        EXPECT_EQ(loadPromptCommands(settings), c.expected) << c.name;
        // A broken stored text is left as it was.
        EXPECT_EQ(settings.value(kCommandsKey), c.stored) << c.name;
    }
}

TEST(PromptCommands, PluginCommandsJoinWhenTheirNameIsNew)
{
    MemorySettings settings;
    savePromptCommands(settings, { { QStringLiteral("Pare"), QStringLiteral("Cut.") } });
    const std::vector<PromptCommand> plugin = {
        { QStringLiteral("Pare"), QStringLiteral("The plug-in's cut.") },
        { QStringLiteral("pare"), QStringLiteral("Lower case is another name.") },
        { QStringLiteral("Rhyme"), QStringLiteral("First.") },
        { QStringLiteral("Rhyme"), QStringLiteral("Second.") },
    };
    // The saved "Pare" wins over the plug-in's. Names are compared with case, so "pare" is new.
    // The second "Rhyme" is dropped because the first has already taken the name, which means that
    // additions count as well as saved commands.
    const std::vector<PromptCommand> expected = {
        { QStringLiteral("Pare"), QStringLiteral("Cut.") },
        { QStringLiteral("pare"), QStringLiteral("Lower case is another name.") },
        { QStringLiteral("Rhyme"), QStringLiteral("First.") },
    };
    EXPECT_EQ(availablePromptCommands(settings, plugin), expected);

    MemorySettings none;
    std::vector<PromptCommand> withBuiltIn = defaultPromptCommands();
    withBuiltIn.push_back(plugin[2]);
    // With nothing saved, the plug-in's command follows the eight built-in ones, as the ninth.
    EXPECT_EQ(availablePromptCommands(none, { plugin[2] }), withBuiltIn);
}

TEST(PromptCommands, SavedForm)
{
    MemorySettings settings;
    savePromptCommands(settings, defaultPromptCommands());
    const QString stored = settings.value(kCommandsKey).value_or(QString());
    // Pins the stored text itself, compact and with "instruction" before "name", which loading the
    // list back would not notice.
    EXPECT_TRUE(stored.startsWith(QStringLiteral(
        R"([{"instruction":"Tighten this text: cut redundancy and weak words while preserving the meaning and the author's voice.","name":"Tighten Prose"},)")))
        << stored.toStdString();
    EXPECT_EQ(loadPromptCommands(settings), defaultPromptCommands());

    // Saving an empty list removes the key instead of storing "[]".
    savePromptCommands(settings, {});
    EXPECT_FALSE(settings.contains(kCommandsKey));
}

} // namespace
