/*
 * Supplies the built-in colour themes, merges them with custom and plugin themes into one list,
 * and converts themes to and from JSON. Themes are chosen by name, and the first match in a list
 * wins, so the merge order and the renaming of clashing custom themes decide which theme a name
 * means. Loading parses the stored array, drops invalid entries and then settles the names; saving
 * settles the names again before it writes. A single table of colour keys drives validation,
 * reading and writing alike.
 */
#include "app/settings/theme.h"

#include "app/settings/settings.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <optional>
#include <set>

namespace iw::app::settings {

namespace {

const QString kCustomThemesKey = QStringLiteral("appearance/customThemes");

// The JSON keys of the nine colours, in field order, with their members.
struct ThemeColourKey
{
    QLatin1String key;
    QString Theme::*field;
};

// A colour missing from this table is neither validated, read nor written. The key texts are part
// of the stored format: after renaming one, older saved themes would read that colour as empty and
// be dropped as invalid on load.
const ThemeColourKey kThemeColourKeys[] = {
    { QLatin1String("window"), &Theme::window },
    { QLatin1String("windowText"), &Theme::windowText },
    { QLatin1String("base"), &Theme::base },
    { QLatin1String("text"), &Theme::text },
    { QLatin1String("button"), &Theme::button },
    { QLatin1String("buttonText"), &Theme::buttonText },
    { QLatin1String("highlight"), &Theme::highlight },
    { QLatin1String("highlightedText"), &Theme::highlightedText },
    { QLatin1String("link"), &Theme::link },
};

// The values fill Theme by position, so their order must match its member declarations. All
// colours have the same type, so the compiler would not notice two that are swapped.
Theme makeTheme(const char *name, bool dark, const char *window, const char *windowText, const char *base,
    const char *text, const char *button, const char *buttonText, const char *highlight, const char *highlightedText,
    const char *link)
{
    return { QString::fromLatin1(name), dark, QString::fromLatin1(window), QString::fromLatin1(windowText),
        QString::fromLatin1(base), QString::fromLatin1(text), QString::fromLatin1(button),
        QString::fromLatin1(buttonText), QString::fromLatin1(highlight), QString::fromLatin1(highlightedText),
        QString::fromLatin1(link) };
}

} // namespace

// Also the fallback of themeByName when no theme has the wanted name.
Theme lightTheme()
{
    return makeTheme("Light", false, "#f0f0f0", "#1a1a1a", "#ffffff", "#1a1a1a", "#e8e8e8", "#1a1a1a", "#2f6fdb",
        "#ffffff", "#1a5fb4");
}

Theme darkTheme()
{
    return makeTheme("Dark", true, "#2b2b2b", "#e6e6e6", "#1e1e1e", "#e6e6e6", "#3a3a3a", "#e6e6e6", "#4a86e8",
        "#ffffff", "#8ab4f8");
}

Theme sepiaTheme()
{
    return makeTheme("Sepia", false, "#f4ecd8", "#3b2f1e", "#faf3e0", "#3b2f1e", "#ece0c8", "#3b2f1e", "#b5895f",
        "#ffffff", "#7a4f1c");
}

Theme highContrastTheme()
{
    return makeTheme("High Contrast", true, "#000000", "#ffffff", "#000000", "#ffffff", "#000000", "#ffffff", "#ffff00",
        "#000000", "#00ffff");
}

std::vector<Theme> builtInThemes()
{
    return { lightTheme(), darkTheme(), sepiaTheme(), highContrastTheme() };
}

Theme builtInTheme(const QString &name)
{
    return themeByName(builtInThemes(), name);
}

Theme themeByName(const std::vector<Theme> &themes, const QString &name)
{
    for (const Theme &theme : themes) {
        if (theme.name == name)
            return theme;
    }
    return lightTheme();
}

void appendThemesWithNewNames(std::vector<Theme> &themes, const std::vector<Theme> &further)
{
    // The check runs against the growing list, so a name that occurs twice in the further themes
    // is added once, with its first theme.
    for (const Theme &theme : further) {
        const bool taken
            = std::any_of(themes.begin(), themes.end(), [&](const Theme &listed) { return listed.name == theme.name; });
        if (!taken)
            themes.push_back(theme);
    }
}

std::vector<Theme> availableThemes(const std::vector<Theme> &pluginThemes, const std::vector<Theme> &customThemes)
{
    std::vector<Theme> themes = builtInThemes();
    // Custom themes go in before plugin themes, so when both bring an "Ocean", the user's own is
    // listed and the plugin's is left out.
    appendThemesWithNewNames(themes, customThemes);
    appendThemesWithNewNames(themes, pluginThemes);
    return themes;
}

Theme resolveTheme(const QString &name, const std::vector<Theme> &pluginThemes, const std::vector<Theme> &customThemes)
{
    return themeByName(availableThemes(pluginThemes, customThemes), name);
}

// Gives clashing themes a numbered name, since a theme with a name already in use could not be
// picked by name. For "Dark", "Dark 2", "Dark" the first clashes with the built-in theme and skips
// "Dark 2", which is given further down, to become "Dark 3"; the second keeps its name; the third
// becomes "Dark 4". A second pass changes nothing, so both loading and saving can apply it.
std::vector<Theme> withSelectableNames(std::vector<Theme> customThemes)
{
    std::set<QString> taken;
    for (const Theme &theme : builtInThemes())
        taken.insert(theme.name);
    // Every custom name as given is kept free too, so a rename never takes
    // the name of a theme further down the list.
    std::set<QString> given;
    for (const Theme &theme : customThemes)
        given.insert(theme.name);
    for (Theme &theme : customThemes) {
        if (!taken.contains(theme.name)) {
            taken.insert(theme.name);
            continue;
        }
        // Ends because both name sets are finite. Counting starts at 2, as the unnumbered name
        // counts as the first.
        for (int number = 2;; ++number) {
            const QString name = theme.name + u' ' + QString::number(number);
            if (!taken.contains(name) && !given.contains(name)) {
                theme.name = name;
                break;
            }
        }
        taken.insert(theme.name);
    }
    return customThemes;
}

bool isValidTheme(const Theme &theme)
{
    // Asks for the six-digit form, so "#fff" and colour names such as "red" are refused. Being
    // static, the pattern is compiled once.
    static const QRegularExpression colour(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    if (theme.name.trimmed().isEmpty())
        return false;
    for (const ThemeColourKey &entry : kThemeColourKeys) {
        if (!colour.match(theme.*entry.field).hasMatch())
            return false;
    }
    return true;
}

std::vector<Theme> loadCustomThemes(const Settings &settings)
{
    const std::optional<QString> stored = settings.value(kCustomThemesKey);
    if (!stored || stored->isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isArray())
        return {};
    std::vector<Theme> themes;
    const QJsonArray array = document.array();
    for (const QJsonValue &element : array) {
        // An element that is not an object turns into an empty one, so its theme has no name and
        // fails the check. One bad entry is dropped without losing the rest.
        Theme theme = themeFromJsonObject(element.toObject());
        if (isValidTheme(theme))
            themes.push_back(std::move(theme));
    }
    // A list stored before names were made selectable may still hold one.
    return withSelectableNames(std::move(themes));
}

void saveCustomThemes(Settings &settings, const std::vector<Theme> &themes)
{
    if (themes.empty()) {
        // An absent key loads as an empty list, so no "[]" needs to be kept.
        settings.remove(kCustomThemesKey);
        return;
    }
    QJsonArray array;
    // The renaming works on a copy: the caller's themes keep their names and may differ from what
    // the next load returns.
    for (const Theme &theme : withSelectableNames(themes))
        array.append(themeToJsonObject(theme));
    settings.setValue(kCustomThemesKey, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

// Missing or non-text members become empty strings without an error, so callers that need a usable
// theme have to ask isValidTheme.
Theme themeFromJsonObject(const QJsonObject &object)
{
    Theme theme;
    theme.name = object.value(QLatin1String("name")).toString();
    // Only the JSON value true: the text "true" is not a dark theme.
    theme.dark = object.value(QLatin1String("dark")) == QJsonValue(true);
    for (const ThemeColourKey &entry : kThemeColourKeys)
        theme.*entry.field = object.value(entry.key).toString();
    return theme;
}

QJsonObject themeToJsonObject(const Theme &theme)
{
    QJsonObject object;
    object.insert(QLatin1String("name"), theme.name);
    object.insert(QLatin1String("dark"), theme.dark);
    for (const ThemeColourKey &entry : kThemeColourKeys)
        object.insert(entry.key, theme.*entry.field);
    return object;
}

Theme themeFromJson(const QByteArray &bytes)
{
    // Bytes that do not parse, or that hold an array, give a default-constructed theme. The result
    // is not validated here.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return {};
    return themeFromJsonObject(document.object());
}

QByteArray themeToJson(const Theme &theme)
{
    // Indented for a readable document of one theme, while the stored list is compact.
    return QJsonDocument(themeToJsonObject(theme)).toJson(QJsonDocument::Indented);
}

} // namespace iw::app::settings
