#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <vector>

// Colour themes: the four built-in ones, the user's custom themes kept in the
// settings under "appearance/customThemes", their JSON form (the same object
// in the stored list and in an exported theme file), and the lookup by name
// over built-in, custom and plug-in themes. Nothing here reports an error: a
// name no theme has resolves to Light, and unreadable stored themes are left
// out.
namespace iw::app::settings {

class Settings;

// One named theme. Colours are "#" and six hexadecimal digits, kept as text
// and turned into colours only when the theme is applied. Names compare
// exactly, letter case included.
struct Theme
{
    QString name;
    bool dark = false;
    QString window;
    QString windowText;
    QString base;
    QString text;
    QString button;
    QString buttonText;
    QString highlight;
    QString highlightedText;
    QString link;

    friend bool operator==(const Theme &, const Theme &) = default;
};

Theme lightTheme();
Theme darkTheme();
Theme sepiaTheme();
Theme highContrastTheme();
// Light, Dark, Sepia and High Contrast, built afresh on each call.
std::vector<Theme> builtInThemes();
// The built-in theme with exactly that name, else Light.
Theme builtInTheme(const QString &name);
// The first theme of the list with exactly that name, else Light.
Theme themeByName(const std::vector<Theme> &themes, const QString &name);
// Appends each further theme, in order, unless the list already has its name
// (a theme appended a moment before included).
void appendThemesWithNewNames(std::vector<Theme> &themes, const std::vector<Theme> &further);
// The selectable themes: the built-in ones, then the custom ones, then the
// plug-in ones, each hidden by an earlier theme of its name.
std::vector<Theme> availableThemes(const std::vector<Theme> &pluginThemes, const std::vector<Theme> &customThemes);
// themeByName over availableThemes.
Theme resolveTheme(const QString &name, const std::vector<Theme> &pluginThemes, const std::vector<Theme> &customThemes);

// The custom themes with a name no other theme of the list or built-in theme
// has, so every one can be chosen: a theme named like a built-in one or like
// a custom theme before it becomes "<name> 2" (or 3, 4, ...: the first that
// names no theme of either kind). Order and colours are kept.
std::vector<Theme> withSelectableNames(std::vector<Theme> customThemes);

// A name that is not blank and nine colours of the form "#rrggbb" (either
// letter case, nothing before or after).
bool isValidTheme(const Theme &theme);

// The valid custom themes in their stored order, with selectable names; a
// missing, empty or non-array value gives none, and invalid elements are
// dropped.
std::vector<Theme> loadCustomThemes(const Settings &settings);
// Stores the list with selectable names as compact JSON, or removes the key
// for an empty list.
void saveCustomThemes(Settings &settings, const std::vector<Theme> &themes);

// Missing or non-string colours and names read as empty text; "dark" is true
// only for the JSON value true.
Theme themeFromJsonObject(const QJsonObject &object);
// All eleven keys.
QJsonObject themeToJsonObject(const Theme &theme);
// A theme file's bytes; anything but a JSON object gives a theme with empty
// fields, which isValidTheme rejects.
Theme themeFromJson(const QByteArray &bytes);
// The theme as an indented JSON document.
QByteArray themeToJson(const Theme &theme);

} // namespace iw::app::settings
