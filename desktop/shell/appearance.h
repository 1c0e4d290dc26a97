#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QMainWindow;
class QMenu;

namespace iw::app::plugin {
class ContributionRegistry;
}
namespace iw::app::settings {
class Settings;
struct Theme;
} // namespace iw::app::settings

namespace iw::desktop::shell {

class SettingsDialog;
class WelcomeDialog;

// The look the writer chose, put into effect on the whole application: the
// colour theme (built-in, custom or a plug-in's, stored under
// "appearance/theme") with View › Theme, the interface font scale
// ("a11y/uiFontScale") and reduced motion ("a11y/reduceMotion") for the
// window's animations. It follows the preferences dialog's changes itself
// (follow). The settings, the contribution registry and the window outlive
// it. GUI thread only.
class Appearance final : public QObject
{
    Q_OBJECT

public:
    // restyle runs after a theme changed the application's palette or style,
    // for the style sheets that read the palette only when they are set.
    Appearance(app::settings::Settings &settings, const app::plugin::ContributionRegistry &contributions,
        QMainWindow &window, std::function<void()> restyle);

    // Before any window is built; each reads the settings through QSettings.
    static void applySavedTheme();
    static void applySavedUiFontScale();
    // Scales the application font as it was before any scale (bounded to
    // 0.5-3), so scaling twice does not compound.
    static void setUiFontScale(double scale);
    // The program's style and the theme's palette for the application.
    static void applyThemePalette(const app::settings::Theme &theme);

    // The saved theme and motion preference on the window.
    void applySaved();
    // The new interface font scale: the application font, then every widget
    // polished again so style sheets follow.
    void applyUiFontScaleEverywhere(double scale);
    // The palette, and every widget polished again when it changed.
    void applyTheme(const app::settings::Theme &theme);
    // The saved theme among the built-in, custom and plug-in ones.
    app::settings::Theme savedTheme() const;
    // View › Theme, added to the end of `into`: a checkable entry per theme,
    // the saved one checked; choosing one stores and applies it.
    QMenu *addThemeMenu(QMenu *into, const QString &title, const QString &toolTip);
    // The dialog's theme, custom theme, font scale and motion changes are put
    // into effect as they are made; the dialog must be built with the saved
    // theme's name.
    void follow(SettingsDialog &dialog, const QString &themeNameShown);
    // The welcome's theme choice (a built-in theme, stored by the dialog) is
    // put into effect as it is made.
    void follow(WelcomeDialog &dialog);

private:
    void rebuildThemeMenu();

    app::settings::Settings &m_settings;
    const app::plugin::ContributionRegistry &m_contributions;
    QMainWindow &m_window;
    std::function<void()> m_restyle;
    QPointer<QMenu> m_themeMenu;
};

} // namespace iw::desktop::shell
