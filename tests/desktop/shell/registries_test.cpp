/*
 * Checks how the shortcut and toolbar registries join built-in defaults with choices held in a
 * settings store, here a map in memory. Stored values are read when a command or button is
 * registered, so the tests that need them fill the map first. Later changes go through the
 * registry, which writes the store and updates the action together; restoring removes the key and
 * puts the default back. It is the presence of a key, not a difference from the default, that
 * marks an entry as customised or overridden.
 */
#include "desktop/shell/shortcutregistry.h"
#include "desktop/shell/toolbarregistry.h"

#include "support/memorysettings.h"

#include <QtGui/QAction>

#include <gtest/gtest.h>

#include <memory>

namespace {

using iw::desktop::shell::ShortcutRegistry;
using iw::desktop::shell::ToolbarRegistry;

// Reads the portable form, which does not vary with the platform or the language, so the same text
// always means the same keys.
QKeySequence keys(const char *text)
{
    return QKeySequence::fromString(QString::fromLatin1(text), QKeySequence::PortableText);
}

TEST(ShortcutRegistryTest, StoredOverridesApplyOnRegistrationAndDefaultsOtherwise)
{
    iw::test::MemorySettings settings;
    settings.values[QStringLiteral("shortcuts/file.quickOpen")] = QStringLiteral("Ctrl+Shift+P");
    settings.values[QStringLiteral("shortcuts/edit.find")] = QString();
    ShortcutRegistry registry(&settings);
    QAction open;
    QAction quickOpen;
    QAction find;
    registry.registerCommand(QStringLiteral("file.open"), QStringLiteral("Open Project"), &open, keys("Ctrl+O"));
    registry.registerCommand(
        QStringLiteral("file.quickOpen"), QStringLiteral("Quick Open"), &quickOpen, keys("Ctrl+P"));
    registry.registerCommand(QStringLiteral("edit.find"), QStringLiteral("Find"), &find, keys("Ctrl+F"));
    // A command without an action still gets a row with its shortcut; there is just nothing to put
    // the shortcut on.
    registry.registerCommand(QStringLiteral("edit.later"), QStringLiteral("Later"), nullptr, keys("F8"));

    EXPECT_EQ(open.shortcut(), keys("Ctrl+O"));
    EXPECT_EQ(quickOpen.shortcut(), keys("Ctrl+Shift+P"));
    // An empty override removes the shortcut, and never clashes.
    EXPECT_TRUE(find.shortcut().isEmpty());
    EXPECT_EQ(registry.conflictingCommand(QKeySequence(), QString()), QString());

    const auto rows = registry.commands();
    // Rows come in the order of registration, so 0 to 3 are open, quickOpen, find and later.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[0].customised);
    EXPECT_TRUE(rows[1].customised);
    EXPECT_EQ(rows[1].shortcut, keys("Ctrl+Shift+P"));
    EXPECT_EQ(rows[1].defaultShortcut, keys("Ctrl+P"));
    EXPECT_TRUE(rows[2].customised);
    EXPECT_EQ(rows[3].shortcut, keys("F8"));
}

TEST(ShortcutRegistryTest, RebindingStoresEvenTheDefaultAndRestoringForgetsIt)
{
    iw::test::MemorySettings settings;
    ShortcutRegistry registry(&settings);
    QAction save;
    registry.registerCommand(QStringLiteral("file.save"), QStringLiteral("Save"), &save, keys("Ctrl+S"));

    // Equal to the default, and yet the row becomes customised: the choice is stored, so it would
    // hold even if the default were to change.
    registry.setShortcut(QStringLiteral("file.save"), keys("Ctrl+S"));
    EXPECT_TRUE(registry.commands()[0].customised);
    registry.setShortcut(QStringLiteral("file.save"), keys("Ctrl+Alt+S"));
    EXPECT_EQ(save.shortcut(), keys("Ctrl+Alt+S"));
    EXPECT_EQ(settings.values[QStringLiteral("shortcuts/file.save")], QStringLiteral("Ctrl+Alt+S"));

    registry.restoreDefault(QStringLiteral("file.save"));
    EXPECT_EQ(save.shortcut(), keys("Ctrl+S"));
    EXPECT_FALSE(registry.commands()[0].customised);

    // Unknown ids write nothing.
    registry.setShortcut(QStringLiteral("file.unknown"), keys("F2"));
    // Asked with count(), because operator[] would itself create the key being looked for.
    EXPECT_EQ(settings.values.count(QStringLiteral("shortcuts/file.unknown")), 0u);

    registry.setShortcut(QStringLiteral("file.save"), keys("F3"));
    // Has an override to remove, the F3 set just before, so the empty store below means something.
    registry.restoreAllDefaults();
    EXPECT_TRUE(settings.values.empty());
    EXPECT_EQ(save.shortcut(), keys("Ctrl+S"));
}

TEST(ShortcutRegistryTest, ClashesNameTheEarlierCommandAndIgnoreTheOneEdited)
{
    iw::test::MemorySettings settings;
    // Stored before b is registered, so b starts with Ctrl+K in place of its default Ctrl+J and
    // shares it with a.
    settings.values[QStringLiteral("shortcuts/b")] = QStringLiteral("Ctrl+K");
    ShortcutRegistry registry(&settings);
    registry.registerCommand(QStringLiteral("a"), QStringLiteral("A"), nullptr, keys("Ctrl+K"));
    registry.registerCommand(QStringLiteral("b"), QStringLiteral("B"), nullptr, keys("Ctrl+J"));
    registry.registerCommand(QStringLiteral("a"), QStringLiteral("A again"), nullptr, keys("Ctrl+L"));

    // Both a and b hold Ctrl+K, and a was registered first. Leaving a out, as when a itself is
    // being edited, names b. Ctrl+J is only b's unused default, so it is free.
    EXPECT_EQ(registry.conflictingCommand(keys("Ctrl+K"), QString()), QStringLiteral("a"));
    EXPECT_EQ(registry.conflictingCommand(keys("Ctrl+K"), QStringLiteral("a")), QStringLiteral("b"));
    EXPECT_EQ(registry.conflictingCommand(keys("Ctrl+J"), QString()), QString());
    // A repeated id gives two rows; the first is the one found.
    EXPECT_EQ(registry.commands().size(), 3u);
    EXPECT_EQ(registry.find(QStringLiteral("a"))->label, QStringLiteral("A"));
}

TEST(ShortcutRegistryTest, ADestroyedActionStillHasItsOverrideWrittenAndRemoved)
{
    iw::test::MemorySettings settings;
    ShortcutRegistry registry(&settings);
    auto action = std::make_unique<QAction>();
    registry.registerCommand(QStringLiteral("x"), QStringLiteral("X"), action.get(), keys("F4"));
    // The registry still has the row of the action deleted here. The calls below must leave the
    // action alone and still change the store.
    action.reset();
    registry.setShortcut(QStringLiteral("x"), keys("F5"));
    EXPECT_EQ(settings.values[QStringLiteral("shortcuts/x")], QStringLiteral("F5"));
    registry.restoreDefault(QStringLiteral("x"));
    EXPECT_TRUE(settings.values.empty());
}

TEST(ToolbarRegistryTest, StoredChoicesWinOverDefaultsAndOnlyZeroHides)
{
    struct Case
    {
        const char *name;
        // Null means that no key is stored at all, which is not the same as any stored text.
        const char *stored;
        bool defaultVisible;
        bool visible;
    };
    const Case cases[] = {
        { "no value, shown by default", nullptr, true, true },
        { "no value, hidden by default", nullptr, false, false },
        { "zero hides a default button", "0", true, false },
        { "one shows a hidden button", "1", false, true },
        { "any other text shows", "false", false, true },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Settings and registry are new for each case, so no choice carries over to the next.
        iw::test::MemorySettings settings;
        if (row.stored)
            settings.values[QStringLiteral("toolbars/format/a0")] = QString::fromLatin1(row.stored);
        ToolbarRegistry registry(&settings);
        QAction action;
        registry.registerButton(QStringLiteral("format"), QStringLiteral("Format"), QStringLiteral("a0"),
            QStringLiteral("Bold"), &action, row.defaultVisible);
        EXPECT_EQ(action.isVisible(), row.visible);
        EXPECT_EQ(registry.buttons().front().visible, row.visible);
        // Follows from the key being there, whatever it says.
        EXPECT_EQ(registry.buttons().front().overridden, row.stored != nullptr);
    }
}

TEST(ToolbarRegistryTest, ChoicesAreStoredAppliedAndRestored)
{
    iw::test::MemorySettings settings;
    ToolbarRegistry registry(&settings);
    QAction first;
    QAction second;
    registry.registerButton(QStringLiteral("codex"), QStringLiteral("Codex"), QStringLiteral("a0"),
        QStringLiteral("Expand All"), &first, true);
    // A second registration of the pair keeps the first action.
    registry.registerButton(
        QStringLiteral("codex"), QStringLiteral("Codex"), QStringLiteral("a0"), QStringLiteral("Other"), &second, true);
    // A button is known by its toolbar and its own id together, so the repeated pair adds no row.
    ASSERT_EQ(registry.buttons().size(), 1u);

    // Setting the current state still stores it.
    registry.setVisible(QStringLiteral("codex"), QStringLiteral("a0"), true);
    EXPECT_TRUE(registry.buttons().front().overridden);
    registry.setVisible(QStringLiteral("codex"), QStringLiteral("a0"), false);
    EXPECT_EQ(settings.values[QStringLiteral("toolbars/codex/a0")], QStringLiteral("0"));
    EXPECT_FALSE(first.isVisible());
    // The second action was never taken in, so hiding the button leaves it as it was.
    EXPECT_TRUE(second.isVisible());

    // No such button is registered, so nothing may be written for it.
    registry.setVisible(QStringLiteral("codex"), QStringLiteral("a9"), false);
    EXPECT_EQ(settings.values.count(QStringLiteral("toolbars/codex/a9")), 0u);

    registry.restoreAllDefaults();
    EXPECT_TRUE(settings.values.empty());
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(registry.buttons().front().overridden);
}

} // namespace
