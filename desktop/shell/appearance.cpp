#include "desktop/shell/appearance.h"

#include "desktop/shell/settingsdialog.h"
#include "desktop/shell/welcomedialog.h"
#include "desktop/theme/programstyle.h"

#include "app/plugin/contributionregistry.h"
#include "app/settings/settings.h"
#include "app/settings/theme.h"

#include <QtCore/QSettings>
#include <QtGui/QActionGroup>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <utility>

namespace iw::desktop::shell {

namespace {

// The application font as it was before any scale, so scaling twice does not
// compound.
QFont &baseApplicationFont()
{
    static QFont base = QApplication::font();
    return base;
}

// Style sheets take a new font or palette only when polished again.
void polishEveryWidget()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

} // namespace

Appearance::Appearance(app::settings::Settings &settings, const app::plugin::ContributionRegistry &contributions,
    QMainWindow &window, std::function<void()> restyle)
    : QObject(&window),
      m_settings(settings),
      m_contributions(contributions),
      m_window(window),
      m_restyle(std::move(restyle))
{ }

void Appearance::applySavedTheme()
{
    const QString name = QSettings().value(QStringLiteral("appearance/theme"), QStringLiteral("Light")).toString();
    applyThemePalette(app::settings::builtInTheme(name));
}

void Appearance::applySavedUiFontScale()
{
    bool ok = false;
    const double scale = QSettings().value(QStringLiteral("a11y/uiFontScale"), 1.0).toDouble(&ok);
    setUiFontScale(ok ? scale : 1.0);
}

void Appearance::setUiFontScale(double scale)
{
    // Out-of-range values would make the interface unusable.
    const double bounded = std::clamp(scale, 0.5, 3.0);
    QFont font = baseApplicationFont();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * bounded);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * bounded));
    QApplication::setFont(font);
}

void Appearance::applyThemePalette(const app::settings::Theme &theme)
{
    // Setting a style polishes every widget of the application again: only
    // when it is not the program's style already.
    if (!theme::isProgramStyle(QApplication::style())) {
        if (QStyle *style = theme::createProgramStyle())
            QApplication::setStyle(style);
    }
    QPalette palette;
    const QColor base(theme.base);
    const QColor text(theme.text);
    palette.setColor(QPalette::Window, QColor(theme.window));
    palette.setColor(QPalette::WindowText, QColor(theme.windowText));
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, theme.dark ? base.lighter(130) : base.darker(106));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(theme.button));
    // The bevel shades follow the button colour: the docking library paints
    // the current tab with "light", which would stay white on a dark theme
    // and hide the tab's light text.
    const QColor button(theme.button);
    palette.setColor(QPalette::Light, button.lighter(150));
    palette.setColor(QPalette::Midlight, button.lighter(125));
    palette.setColor(QPalette::Mid, button.darker(150));
    palette.setColor(QPalette::Dark, button.darker(200));
    palette.setColor(QPalette::Shadow, button.darker(300));
    palette.setColor(QPalette::ButtonText, QColor(theme.buttonText));
    palette.setColor(QPalette::Highlight, QColor(theme.highlight));
    palette.setColor(QPalette::HighlightedText, QColor(theme.highlightedText));
    palette.setColor(QPalette::Link, QColor(theme.link));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    QColor placeholder = text;
    placeholder.setAlpha(128);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    const QColor disabled = theme.dark ? QColor(128, 128, 128) : QColor(160, 160, 160);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    QApplication::setPalette(palette);
}

void Appearance::applySaved()
{
    applyTheme(savedTheme());
    m_window.setAnimated(m_settings.value(u"a11y/reduceMotion").value_or(QString()) != QStringLiteral("true"));
}

void Appearance::applyUiFontScaleEverywhere(double scale)
{
    setUiFontScale(scale);
    polishEveryWidget();
}

void Appearance::applyTheme(const app::settings::Theme &theme)
{
    const QPalette before = QApplication::palette();
    const QString styleBefore = QApplication::style()->name();
    applyThemePalette(theme);
    // Polishing every widget again costs a great deal: a window built under
    // the same style and palette (the program sets the saved theme before it
    // builds the window) has nothing to redo.
    if (QApplication::palette() == before && QApplication::style()->name() == styleBefore)
        return;
    if (m_restyle)
        m_restyle();
    polishEveryWidget();
}

app::settings::Theme Appearance::savedTheme() const
{
    const QString name = m_settings.value(u"appearance/theme").value_or(QStringLiteral("Light"));
    return app::settings::resolveTheme(name, m_contributions.themes(), app::settings::loadCustomThemes(m_settings));
}

QMenu *Appearance::addThemeMenu(QMenu *into, const QString &title, const QString &toolTip)
{
    m_themeMenu = into->addMenu(title);
    m_themeMenu->menuAction()->setToolTip(toolTip);
    rebuildThemeMenu();
    return m_themeMenu;
}

void Appearance::rebuildThemeMenu()
{
    if (!m_themeMenu)
        return;
    m_themeMenu->clear();
    auto *group = new QActionGroup(m_themeMenu);
    group->setExclusive(true);
    const QString current = savedTheme().name;
    for (const app::settings::Theme &theme :
        app::settings::availableThemes(m_contributions.themes(), app::settings::loadCustomThemes(m_settings))) {
        QAction *choice = m_themeMenu->addAction(theme.name);
        choice->setCheckable(true);
        choice->setChecked(theme.name == current);
        group->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, theme] {
            m_settings.setValue(u"appearance/theme", theme.name);
            applyTheme(theme);
        });
    }
}

void Appearance::follow(SettingsDialog &dialog, const QString &themeNameShown)
{
    connect(&dialog, &SettingsDialog::themeChangeRequested, this, [this](const QString &) {
        // The dialog has stored the name; the saved theme resolves it among
        // the built-in, custom and plug-in themes.
        applyTheme(savedTheme());
        rebuildThemeMenu();
    });
    connect(&dialog, &SettingsDialog::customThemesChanged, this, &Appearance::rebuildThemeMenu);
    connect(&dialog, &SettingsDialog::uiFontScaleChanged, this, [](double scale) { setUiFontScale(scale); });
    connect(&dialog, &SettingsDialog::reduceMotionChanged, this, [this](bool on) { m_window.setAnimated(!on); });
    // A theme that vanished was replaced while the dialog was built, before
    // these connections: the window follows the stored name now.
    if (m_settings.value(u"appearance/theme").value_or(QStringLiteral("Light")) != themeNameShown) {
        applyTheme(savedTheme());
        rebuildThemeMenu();
    }
}

void Appearance::follow(WelcomeDialog &dialog)
{
    connect(&dialog, &WelcomeDialog::themeChangeRequested, this, [this](const QString &name) {
        applyTheme(app::settings::builtInTheme(name));
        rebuildThemeMenu();
    });
}

} // namespace iw::desktop::shell
