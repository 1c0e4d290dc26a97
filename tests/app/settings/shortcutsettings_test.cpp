/*
 * Exercises the user's overrides for shortcuts and toolbar buttons, which are plain text entries
 * in a settings store. A shortcut lives under shortcuts/ and its id, a button under toolbars/, the
 * toolbar id and the button id. In both cases a missing key means that the caller's default
 * applies, while a stored empty text counts as a choice. The fixture tests run every case on a
 * memory store and on QSettings; the remaining tests check key spelling and clearing without
 * QSettings.
 */
#include "app/settings/qsettingsstore.h"
#include "app/settings/shortcutsettings.h"

#include "support/memorysettings.h"
#include "support/temporarysettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace iw::app::settings;
using iw::test::MemorySettings;
using iw::test::TemporarySettings;

// The overrides rely only on the store's contract, so every case runs against
// the memory store and the real one.
struct StoreUnderTest
{
    const char *name;
    // A factory rather than a store, so that each case can start with an object of its own.
    std::function<std::unique_ptr<Settings>()> make;
};

const StoreUnderTest kOverrideStores[] = {
    { "memory", [] { return std::make_unique<MemorySettings>(); } },
    { "QSettings", [] { return std::make_unique<QSettingsStore>(); } },
};

class OverrideSettings : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(temporary.realSettingsChange(), QString()); }

    TemporarySettings temporary;
};

TEST_F(OverrideSettings, ShortcutTable)
{
    struct Case
    {
        const char *name;
        // Keeps two situations apart: nullopt leaves the key out, while QString() stores an empty
        // text.
        std::optional<QString> stored;
        QString expected;
        bool customised;
    };
    const QString fallback = QStringLiteral("Ctrl+O");
    const Case cases[] = {
        { "nothing stored gives the default", std::nullopt, fallback, false },
        { "empty text removes the shortcut", QString(), QString(), true },
        { "a stored sequence wins", QStringLiteral("Ctrl+Shift+O"), QStringLiteral("Ctrl+Shift+O"), true },
    };
    for (const StoreUnderTest &kind : kOverrideStores) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            const std::unique_ptr<Settings> store = kind.make();
            // A new QSettingsStore still sees what an earlier one wrote, so a new object alone is
            // no clean start. Emptying the group lets a nullopt case stand anywhere in the table.
            store->remove(u"shortcuts");
            if (c.stored)
                setShortcutOverride(*store, u"file.open", *c.stored);
            EXPECT_EQ(shortcutOverride(*store, u"file.open", fallback), c.expected);
            EXPECT_EQ(hasShortcutOverride(*store, u"file.open"), c.customised);
            // Compares the raw entry, so the first case also proves that asking for a shortcut
            // does not write the fallback into the store.
            EXPECT_EQ(store->value(u"shortcuts/file.open"), c.stored);

            // Clearing differs from storing empty text: the default returns, even in the case
            // where the shortcut had been removed. In the first case there is nothing to clear,
            // and that must work too.
            clearShortcutOverride(*store, u"file.open");
            EXPECT_EQ(shortcutOverride(*store, u"file.open", fallback), fallback);
            EXPECT_FALSE(hasShortcutOverride(*store, u"file.open"));
        }
    }
}

TEST_F(OverrideSettings, ToolbarVisibilityTable)
{
    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        bool defaultVisible;
        bool expected;
    };
    // Only the exact text "0" hides a button, and the default counts only while no key exists. So
    // "false" with a default of hidden still gives a visible button.
    const Case cases[] = {
        { "nothing stored, shown by default", std::nullopt, true, true },
        { "nothing stored, hidden by default", std::nullopt, false, false },
        { "0 hides a button shown by default", QStringLiteral("0"), true, false },
        { "1 shows a button hidden by default", QStringLiteral("1"), false, true },
        { "any other text shows it", QStringLiteral("no"), false, true },
        { "false is not 0", QStringLiteral("false"), false, true },
        { "empty text shows it", QString(), false, true },
    };
    for (const StoreUnderTest &kind : kOverrideStores) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            const std::unique_ptr<Settings> store = kind.make();
            // The cases here leave their value behind, and the next store on the same settings
            // would read it.
            store->remove(u"toolbars");
            if (c.stored)
                store->setValue(u"toolbars/main/save", *c.stored);
            EXPECT_EQ(toolbarButtonVisible(*store, u"main", u"save", c.defaultVisible), c.expected);
            // Tells whether a choice is stored, not what it is: "0" gives true here although the
            // button is hidden.
            EXPECT_EQ(hasToolbarButtonVisibility(*store, u"main", u"save"), c.stored.has_value());
        }
    }
}

TEST_F(OverrideSettings, ToolbarChoicesAreStoredAsOneAndZero)
{
    for (const StoreUnderTest &kind : kOverrideStores) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<Settings> store = kind.make();
        setToolbarButtonVisible(*store, u"main", u"save", false);
        // Read as raw text, because going through toolbarButtonVisible would also accept other
        // spellings of a visible button.
        EXPECT_EQ(store->value(u"toolbars/main/save"), QStringLiteral("0"));
        setToolbarButtonVisible(*store, u"main", u"save", true);
        EXPECT_EQ(store->value(u"toolbars/main/save"), QStringLiteral("1"));
        clearToolbarButtonVisibility(*store, u"main", u"save");
        EXPECT_FALSE(store->contains(u"toolbars/main/save"));
    }
}

TEST(OverrideKeys, ToolbarButtonKeys)
{
    struct Case
    {
        const char *name;
        const char16_t *toolbar;
        const char16_t *button;
        const char *expected;
    };
    // The ids are joined without checking or escaping: "main" and an empty button id give
    // "toolbars/main/", with the last slash kept.
    const Case cases[] = {
        { "one slash between the ids", u"main", u"save", "toolbars/main/save" },
        { "an empty button id ends in a slash", u"main", u"", "toolbars/main/" },
        { "dotted ids are kept as they are", u"format.bar", u"text.bold", "toolbars/format.bar/text.bold" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(toolbarButtonKey(c.toolbar, c.button), QString::fromLatin1(c.expected)) << c.name;
}

TEST(OverrideKeys, ClearingWhatWasNeverStoredChangesNothing)
{
    MemorySettings store;
    // Both entries are neighbours in the groups that the calls below address, so a clear that
    // removed a whole group would show up in the comparison.
    store.values[QStringLiteral("shortcuts/file.save")] = QStringLiteral("Ctrl+S");
    store.values[QStringLiteral("toolbars/main/open")] = QStringLiteral("0");
    const auto before = store.values;

    clearShortcutOverride(store, u"file.open");
    clearToolbarButtonVisibility(store, u"main", u"save");

    EXPECT_EQ(store.values, before);
}

} // namespace
