/*
 * Checks how macros travel between a list of ScriptMacro and one JSON text in the settings.
 * loadMacros falls back to the built-in examples when the text yields no list, and saveMacros puts
 * unreadable text aside before replacing it. Each test works on a MemorySettings of its own, so
 * stored text does not pass between tests.
 */
#include "app/scripting/scriptmacros.h"

#include "support/memorysettings.h"

#include <gtest/gtest.h>

namespace {

using iw::app::scripting::exampleMacros;
using iw::app::scripting::loadMacros;
using iw::app::scripting::saveMacros;
using iw::app::scripting::ScriptMacro;
using iw::test::MemorySettings;

const QString kStoredMacrosKey = QStringLiteral("scripts/macros");

TEST(ScriptMacros, BuiltInMacrosAreNamedAndCommented)
{
    const std::vector<ScriptMacro> macros = exampleMacros();
    ASSERT_EQ(macros.size(), 3u);
    EXPECT_EQ(macros[0].name, QStringLiteral("Set a field on every entity"));
    EXPECT_EQ(macros[1].name, QStringLiteral("List entities missing a Summary"));
    EXPECT_EQ(macros[2].name, QStringLiteral("List all documents"));
    for (const ScriptMacro &macro : macros) {
        SCOPED_TRACE(macro.name.toStdString());
        EXPECT_TRUE(macro.script.startsWith(QStringLiteral("//")));
        EXPECT_TRUE(macro.script.endsWith(QLatin1Char('\n')));
    }
}

TEST(ScriptMacros, StoredTextThatGivesNoListLoadsTheBuiltInMacros)
{
    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        bool unreadable;
    };
    // An object is valid JSON but no array, so it counts as unreadable like the broken text. An
    // empty array is readable and still gives the built-in macros.
    const Case cases[] = {
        { "no value", std::nullopt, false },
        { "empty text", QString(), false },
        { "empty array", QStringLiteral("[]"), false },
        { "object", QStringLiteral("{\"name\":\"x\"}"), true },
        { "broken JSON", QStringLiteral("[{\"name\":"), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettings settings;
        if (c.stored)
            settings.setValue(kStoredMacrosKey, *c.stored);
        // Starts as the opposite of the expected flag, so the check fails if loadMacros leaves it
        // untouched.
        bool unreadable = !c.unreadable;
        EXPECT_EQ(loadMacros(settings, &unreadable), exampleMacros());
        EXPECT_EQ(unreadable, c.unreadable);
        // Loading never writes.
        EXPECT_EQ(settings.value(kStoredMacrosKey), c.stored);
    }
}

TEST(ScriptMacros, NonObjectElementsLoadAsEmptyMacros)
{
    MemorySettings settings;
    settings.setValue(
        kStoredMacrosKey, QStringLiteral("[{\"name\":\"a\",\"script\":\"1\"},7,{\"name\":3,\"script\":\"s\"}]"));
    // The 7 keeps its place as an empty macro, so later macros do not move up. A name that is no
    // string loads as empty, while the script beside it is kept.
    const std::vector<ScriptMacro> expected
        = { { QStringLiteral("a"), QStringLiteral("1") }, {}, { QString(), QStringLiteral("s") } };
    EXPECT_EQ(loadMacros(settings), expected);
}

TEST(ScriptMacros, SaveAndLoadKeepOrderAndDuplicatesOnOneLine)
{
    MemorySettings settings;
    const std::vector<ScriptMacro> macros = {
        { QStringLiteral("same"), QStringLiteral("console.log(1);\nconsole.log(2);\n") },
        { QStringLiteral("same"), QStringLiteral("\"quoted\" \u00e9") },
        { QString(), QString() },
    };
    saveMacros(settings, macros);
    const QString stored = settings.value(kStoredMacrosKey).value_or(QString());
    EXPECT_FALSE(stored.contains(QLatin1Char('\n')));
    EXPECT_EQ(loadMacros(settings), macros);

    // Saving an empty list removes the key, so the next load brings the built-in macros back and
    // not an empty list.
    saveMacros(settings, {});
    EXPECT_FALSE(settings.contains(kStoredMacrosKey));
    EXPECT_EQ(loadMacros(settings), exampleMacros());
}

TEST(ScriptMacros, UnreadableStoredTextIsKeptBeforeItIsOverwritten)
{
    const QString broken = QStringLiteral("[{\"name\": \"mine\", \"script\": \"lost?\"");
    for (bool saveEmpty : { false, true }) {
        SCOPED_TRACE(saveEmpty ? "empty list" : "new list");
        MemorySettings settings;
        settings.setValue(kStoredMacrosKey, broken);
        // Both ways of losing the old text are covered: the empty list removes the key, the other
        // list overwrites it. The second save below then meets no text or readable text, and must
        // not touch the copy.
        saveMacros(settings, saveEmpty ? std::vector<ScriptMacro> {} : exampleMacros());
        EXPECT_EQ(settings.value(QStringLiteral("scripts/macros.unreadable")), broken);
        // A later save over readable text leaves the kept copy alone.
        saveMacros(settings, { { QStringLiteral("n"), QStringLiteral("s") } });
        EXPECT_EQ(settings.value(QStringLiteral("scripts/macros.unreadable")), broken);
    }
}

} // namespace
