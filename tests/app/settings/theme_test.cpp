/*
 * Tests colour themes from definition to storage: which ones are valid, which of several with one
 * name is found, and how custom ones survive being saved, loaded, exported and imported. Saving
 * writes the custom themes as one JSON array under a single settings key, and loading reads that
 * array, drops invalid entries and gives names that clash a number. Lookup then merges built-in,
 * custom and plug-in themes, where the first holder of a name wins and Light answers for unknown
 * names. Most storage tests use a memory store; one goes through QSettings.
 */
#include "app/settings/qsettingsstore.h"
#include "app/settings/theme.h"

#include "support/memorysettings.h"
#include "support/temporarysettings.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace iw::app::settings;
using iw::test::MemorySettings;

// Builds a valid dark theme whose nine colours are all the same, so one differing colour is enough
// to tell two themes of one name apart. The values are matched to the fields by position, so they
// depend on the field order of Theme.
Theme namedTheme(const QString &name, const QString &colour = QStringLiteral("#123456"))
{
    return { name, true, colour, colour, colour, colour, colour, colour, colour, colour, colour };
}

QStringList themeNames(const std::vector<Theme> &themes)
{
    QStringList names;
    for (const Theme &theme : themes)
        names.append(theme.name);
    return names;
}

TEST(Themes, BuiltInThemesAreValidAndFoundByExactName)
{
    const std::vector<Theme> builtIn = builtInThemes();
    EXPECT_EQ(themeNames(builtIn),
        (QStringList { QStringLiteral("Light"), QStringLiteral("Dark"), QStringLiteral("Sepia"),
            QStringLiteral("High Contrast") }));
    for (const Theme &theme : builtIn)
        EXPECT_TRUE(isValidTheme(theme)) << theme.name.toStdString();
    EXPECT_EQ(builtInTheme(QStringLiteral("High Contrast")), highContrastTheme());
    EXPECT_TRUE(builtInTheme(QStringLiteral("Dark")).dark);
    // An unknown name is no error: "sepia" in small letters and the empty name both give Light.
    EXPECT_EQ(builtInTheme(QStringLiteral("sepia")), lightTheme());
    EXPECT_EQ(builtInTheme(QString()), lightTheme());
}

TEST(Themes, ValidityTable)
{
    struct Case
    {
        const char *name;
        // Applied to a theme that is valid beforehand, so each failing case fails for its one
        // change.
        std::function<void(Theme &)> change;
        bool valid;
    };
    // A colour must be a hash and exactly six hexadecimal digits in either letter case, with
    // nothing around them. A name needs at least one character that is not white space, so blanks
    // and a tab do not count. Between them the failing cases touch every colour field except link.
    const Case cases[] = {
        { "a complete theme", [](Theme &) {}, true },
        { "mixed letter case in the digits", [](Theme &t) { t.link = QStringLiteral("#aBcDeF"); }, true },
        { "three digits", [](Theme &t) { t.window = QStringLiteral("#fff"); }, false },
        { "a trailing blank", [](Theme &t) { t.text = QStringLiteral("#ffffff "); }, false },
        { "a leading blank", [](Theme &t) { t.base = QStringLiteral(" #ffffff"); }, false },
        { "no hash", [](Theme &t) { t.button = QStringLiteral("ffffff"); }, false },
        { "a letter beyond f", [](Theme &t) { t.highlight = QStringLiteral("#fffffg"); }, false },
        { "seven digits", [](Theme &t) { t.highlightedText = QStringLiteral("#fffffff"); }, false },
        { "an empty colour", [](Theme &t) { t.buttonText.clear(); }, false },
        { "a colour name", [](Theme &t) { t.windowText = QStringLiteral("red"); }, false },
        { "a name of blanks", [](Theme &t) { t.name = QStringLiteral("  \t "); }, false },
        { "an empty name", [](Theme &t) { t.name.clear(); }, false },
    };
    for (const Case &c : cases) {
        Theme theme = namedTheme(QStringLiteral("Dusk"));
        c.change(theme);
        EXPECT_EQ(isValidTheme(theme), c.valid) << c.name;
    }
}

TEST(Themes, LookupPrefersBuiltInThenCustomThenPlugIn)
{
    const Theme customDark = namedTheme(QStringLiteral("Dark"), QStringLiteral("#111111"));
    const Theme customDusk = namedTheme(QStringLiteral("Dusk"), QStringLiteral("#222222"));
    const Theme secondDusk = namedTheme(QStringLiteral("Dusk"), QStringLiteral("#333333"));
    const Theme pluginDusk = namedTheme(QStringLiteral("Dusk"), QStringLiteral("#444444"));
    const Theme pluginDawn = namedTheme(QStringLiteral("Dawn"), QStringLiteral("#555555"));
    // Plug-in themes are listed without the validity check.
    Theme pluginOdd = namedTheme(QStringLiteral("Odd"));
    // A colour name is invalid by the rules in the table above, yet this theme must still be
    // listed and found.
    pluginOdd.link = QStringLiteral("blue");
    const std::vector<Theme> custom = { customDark, customDusk, secondDusk };
    const std::vector<Theme> plugins = { pluginDusk, pluginDawn, pluginOdd };

    // Plug-ins come first in the argument list although custom themes win over them. Both lists
    // have the same type, so swapped arguments would still compile.
    const std::vector<Theme> available = availableThemes(plugins, custom);
    // Four built-in names come first. Custom Dark is hidden, the first Dusk is added and the
    // second skipped, then plug-in Dusk is skipped while Dawn and Odd follow: seven names in all.
    EXPECT_EQ(themeNames(available),
        (QStringList { QStringLiteral("Light"), QStringLiteral("Dark"), QStringLiteral("Sepia"),
            QStringLiteral("High Contrast"), QStringLiteral("Dusk"), QStringLiteral("Dawn"), QStringLiteral("Odd") }));

    struct Case
    {
        const char *name;
        QString lookedUp;
        Theme expected;
    };
    const Case cases[] = {
        { "a built-in name hides a custom theme", QStringLiteral("Dark"), darkTheme() },
        { "a custom theme hides a plug-in theme and a later custom one", QStringLiteral("Dusk"), customDusk },
        { "a plug-in theme of a new name", QStringLiteral("Dawn"), pluginDawn },
        { "an invalid plug-in theme is still listed", QStringLiteral("Odd"), pluginOdd },
        { "an unknown name gives Light", QStringLiteral("Nowhere"), lightTheme() },
        { "the empty name gives Light", QString(), lightTheme() },
        { "names compare with their letter case", QStringLiteral("dusk"), lightTheme() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveTheme(c.lookedUp, plugins, custom), c.expected) << c.name;
}

TEST(Themes, AppendingSkipsNamesAlreadyListedIncludingJustAppendedOnes)
{
    std::vector<Theme> themes = { namedTheme(QStringLiteral("A")) };
    // The first B is new and added, A is already there, and the second B meets the one just added.
    // A check against only the original list would let both in.
    appendThemesWithNewNames(themes,
        { namedTheme(QStringLiteral("B"), QStringLiteral("#000001")), namedTheme(QStringLiteral("A")),
            namedTheme(QStringLiteral("B"), QStringLiteral("#000002")) });
    ASSERT_EQ(themeNames(themes), (QStringList { QStringLiteral("A"), QStringLiteral("B") }));
    // The colour shows that the first B was kept and not replaced by the second.
    EXPECT_EQ(themes[1].window, QStringLiteral("#000001"));
}

TEST(CustomThemes, StoredAndReloadedThroughTheSettingsFile)
{
    // Declared first so that it outlives the stores below, which work on QSettings.
    iw::test::TemporarySettings temporary;
    Theme parchment = sepiaTheme();
    // A theme still called Sepia would be saved as "Sepia 2", and the comparison with the original
    // list would fail.
    parchment.name = QStringLiteral("Parchment");
    const std::vector<Theme> custom = { namedTheme(QStringLiteral("Dusk")), parchment };
    {
        QSettingsStore store;
        saveCustomThemes(store, custom);
        const QJsonDocument stored = QJsonDocument::fromJson(store.value(u"appearance/customThemes")->toUtf8());
        ASSERT_TRUE(stored.isArray());
        EXPECT_EQ(stored.array().size(), 2);
        EXPECT_FALSE(store.value(u"appearance/customThemes")->contains(u'\n')) << "compact JSON";
    }
    // Uses a new store after the writing one has been destroyed, so the themes must come from the
    // settings and not from that object.
    EXPECT_EQ(loadCustomThemes(QSettingsStore()), custom);

    {
        QSettingsStore store;
        // Saving an empty list removes the key instead of storing an empty array.
        saveCustomThemes(store, {});
        EXPECT_FALSE(store.contains(u"appearance/customThemes"));
        EXPECT_TRUE(loadCustomThemes(store).empty());
    }
    EXPECT_EQ(temporary.realSettingsChange(), QString());
}

// Every custom theme the user saves can be chosen afterwards: a name that a
// built-in or an earlier custom theme already has is stored with a number.
TEST(CustomThemes, SavedUnderANameThatCanBeChosen)
{
    struct NameCase
    {
        const char *name;
        QStringList given;
        QStringList stored;
    };
    // A name that is taken gets the lowest free number from 2 upwards, and names further down the
    // list count as taken. So "Dark" followed by "Dark 2" becomes "Dark 3", and the second theme
    // keeps its name. Two themes called Sepia both clash with the built-in one and become "Sepia
    // 2" and "Sepia 3".
    const NameCase cases[] = {
        { "new names stay", { "Dusk", "Dawn" }, { "Dusk", "Dawn" } },
        { "a built-in name", { "Light" }, { "Light 2" } },
        { "a built-in name with a space", { "High Contrast" }, { "High Contrast 2" } },
        { "names compare with their letter case", { "light" }, { "light" } },
        { "two custom themes of one name", { "Dusk", "Dusk" }, { "Dusk", "Dusk 2" } },
        { "the numbered name is taken further down", { "Dark", "Dark 2" }, { "Dark 3", "Dark 2" } },
        { "two themes named like one built-in", { "Sepia", "Sepia" }, { "Sepia 2", "Sepia 3" } },
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Theme> themes;
        // The colour is the position padded to six digits, #000001 for the first and #000002 for
        // the second, so each theme can be recognised after it has been renamed.
        for (const QString &name : c.given)
            themes.push_back(namedTheme(name, QStringLiteral("#%1").arg(themes.size() + 1, 6, 10, QLatin1Char('0'))));
        MemorySettings store;
        saveCustomThemes(store, themes);
        const std::vector<Theme> loaded = loadCustomThemes(store);
        EXPECT_EQ(themeNames(loaded), c.stored);
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(loaded.size(), themes.size());
        for (std::size_t i = 0; i < loaded.size(); ++i)
            EXPECT_EQ(loaded[i].window, themes[i].window) << "order and colours are kept";
        // Each one resolves to itself.
        for (const Theme &theme : loaded)
            EXPECT_EQ(resolveTheme(theme.name, {}, loaded), theme);
    }
}

TEST(CustomThemes, StoredTextTable)
{
    // Made by the real writer, so the table follows the stored format. Its line breaks do no harm
    // inside the arrays below, since JSON allows white space between elements.
    const QByteArray valid = QJsonDocument(themeToJsonObject(namedTheme(QStringLiteral("Dusk")))).toJson();
    Theme shortColour = namedTheme(QStringLiteral("Short"));
    shortColour.base = QStringLiteral("#fff");
    const QByteArray invalid = QJsonDocument(themeToJsonObject(shortColour)).toJson();
    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        QStringList expectedNames;
    };
    // Text that is not a JSON array gives an empty list. Inside an array each entry is judged
    // alone, so an invalid theme, {} or 7 is dropped and the rest keep their order. The last case
    // shows that loading also numbers names: a stored "Dark" comes back as "Dark 2".
    const Case cases[] = {
        { "no key", std::nullopt, {} },
        { "empty text", QString(), {} },
        { "not JSON", QStringLiteral("[{"), {} },
        { "an object instead of an array", QString::fromUtf8(valid), {} },
        { "one valid, one invalid, one not an object",
            QStringLiteral("[") + QString::fromUtf8(invalid) + u',' + QString::fromUtf8(valid) + QStringLiteral(",7]"),
            { QStringLiteral("Dusk") } },
        { "invalid ones dropped, order kept",
            QStringLiteral("[") + QString::fromUtf8(valid) + QStringLiteral(",{},")
                + QString::fromUtf8(QJsonDocument(themeToJsonObject(namedTheme(QStringLiteral("Dawn")))).toJson())
                + u']',
            { QStringLiteral("Dusk"), QStringLiteral("Dawn") } },
        { "a stored theme named like a built-in one",
            QStringLiteral("[") + QString::fromUtf8(QJsonDocument(themeToJsonObject(darkTheme())).toJson()) + u']',
            { QStringLiteral("Dark 2") } },
    };
    for (const Case &c : cases) {
        MemorySettings store;
        // Written directly, because saveCustomThemes would already rename a clash and the load
        // would have nothing left to do.
        if (c.stored)
            store.setValue(u"appearance/customThemes", *c.stored);
        EXPECT_EQ(themeNames(loadCustomThemes(store)), c.expectedNames) << c.name;
    }
}

TEST(ThemeFiles, ExportedAndImportedBackEqual)
{
    Theme theme = namedTheme(QStringLiteral("Nachtblau \u2013 \u00fc"));
    theme.dark = true;
    // Capital digits must come back as written; a reader or writer that changed the letter case
    // would fail the comparison.
    theme.link = QStringLiteral("#ABCDEF");
    const QByteArray file = themeToJson(theme);
    EXPECT_TRUE(file.contains('\n')) << "indented";
    const QJsonObject object = QJsonDocument::fromJson(file).object();
    // One key each for the name and the dark flag, plus nine colours.
    EXPECT_EQ(object.keys().size(), 11);
    EXPECT_EQ(object.value(QStringLiteral("dark")), QJsonValue(true));
    EXPECT_EQ(themeFromJson(file), theme);

    // Repeats the round trip with the flag off, so that a reader answering true every time would
    // not pass.
    Theme light = theme;
    light.dark = false;
    EXPECT_EQ(themeFromJson(themeToJson(light)), light);
}

TEST(ThemeFiles, ReadingTable)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool valid;
        bool dark;
    };
    // Its dark flag is true, so a case that reads light does so because of its own change.
    QJsonObject complete = themeToJsonObject(namedTheme(QStringLiteral("Dusk")));
    QJsonObject stringDark = complete;
    stringDark.insert(QStringLiteral("dark"), QStringLiteral("true"));
    QJsonObject withoutDark = complete;
    withoutDark.remove(QStringLiteral("dark"));
    withoutDark.insert(QStringLiteral("author"), QStringLiteral("someone"));
    QJsonObject numberColour = complete;
    // One bad colour makes the theme invalid but does not stop the reading: the dark flag still
    // comes back true.
    numberColour.insert(QStringLiteral("text"), 123456);
    const Case cases[] = {
        { "complete", QJsonDocument(complete).toJson(), true, true },
        { "dark as text reads light", QJsonDocument(stringDark).toJson(), true, false },
        { "extra keys ignored, missing dark is light", QJsonDocument(withoutDark).toJson(), true, false },
        { "a colour that is not a string", QJsonDocument(numberColour).toJson(), false, true },
        { "not JSON", "theme", false, false },
        { "an array", "[]", false, false },
    };
    for (const Case &c : cases) {
        // Reading reports no error of its own. Bytes that are not a JSON object also yield a
        // theme, and only isValidTheme tells that it cannot be used.
        const Theme theme = themeFromJson(c.bytes);
        EXPECT_EQ(isValidTheme(theme), c.valid) << c.name;
        EXPECT_EQ(theme.dark, c.dark) << c.name;
    }
}

} // namespace
