#include "desktop/shell/dockchrome.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/theme/programstyle.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/settings/settings.h"
#include "app/settings/theme.h"

#include <QtCore/QSettings>
#include <QtGui/QActionGroup>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeView>

#include <DockManager.h>

#include <algorithm>

// The preferences put into effect: the colour theme, the interface font
// scale, the audience view of the trees and the one-time offer of the new
// default layout. (The editor keys live with the editor module, the
// autosave keys with the autosave controller.)
namespace iw::desktop::shell {

namespace {

// The application font as it was before any scale, so scaling twice does not
// compound.
QFont &baseApplicationFont()
{
    static QFont base = QApplication::font();
    return base;
}

} // namespace

void MainWindow::applySavedTheme()
{
    const QString name = QSettings().value(QStringLiteral("appearance/theme"), QStringLiteral("Light")).toString();
    applyThemePalette(app::settings::builtInTheme(name));
}

void MainWindow::applySavedUiFontScale()
{
    bool ok = false;
    const double scale = QSettings().value(QStringLiteral("a11y/uiFontScale"), 1.0).toDouble(&ok);
    setUiFontScale(ok ? scale : 1.0);
}

void MainWindow::setUiFontScale(double scale)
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

void MainWindow::applyThemePalette(const app::settings::Theme &theme)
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

void MainWindow::applyTheme(const app::settings::Theme &theme)
{
    const QPalette before = QApplication::palette();
    const QString styleBefore = QApplication::style()->name();
    applyThemePalette(theme);
    // Polishing every widget again costs a great deal: a window built under
    // the same style and palette (the program sets the saved theme before it
    // builds the window) has nothing to redo.
    if (QApplication::palette() == before && QApplication::style()->name() == styleBefore)
        return;
    // The docking library's sheet reads the palette when it is set.
    if (m_dockChrome)
        m_dockChrome->setStyleSheet(m_dockStyleSheet);
    for (QWidget *widget : QApplication::allWidgets()) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

app::settings::Theme MainWindow::savedTheme() const
{
    const QString name = m_settings->value(u"appearance/theme").value_or(QStringLiteral("Light"));
    return app::settings::resolveTheme(
        name, m_contributions.services().themes(), app::settings::loadCustomThemes(*m_settings));
}

void MainWindow::rebuildThemeMenu()
{
    if (!m_themeMenu)
        return;
    m_themeMenu->clear();
    auto *group = new QActionGroup(m_themeMenu);
    group->setExclusive(true);
    const QString current = savedTheme().name;
    for (const app::settings::Theme &theme : app::settings::availableThemes(
             m_contributions.services().themes(), app::settings::loadCustomThemes(*m_settings))) {
        QAction *choice = m_themeMenu->addAction(theme.name);
        choice->setCheckable(true);
        choice->setChecked(theme.name == current);
        group->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, theme] {
            m_settings->setValue(u"appearance/theme", theme.name);
            applyTheme(theme);
        });
    }
}

void MainWindow::applyAudienceView()
{
    const QString audience = m_audienceCombo->currentData().toString();
    m_codexModel->setAudience(audience);
    m_documentModel->setAudience(audience);
    m_codexTree->expandAll();
    documentsTree()->expandAll();
    outlineView()->expandAll();
}

void MainWindow::offerNewDefaultLayout()
{
    // Stored first: the offer is never made twice, whatever the answer.
    m_settings->setValue(u"window/newLayoutOffered", QStringLiteral("true"));
    QMessageBox box(this);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(tr("New Workspace Layout"));
    box.setText(tr("This version has a new default workspace layout."));
    box.setInformativeText(tr("Panels are grouped into columns and the specialist tools start closed, so every tab "
                              "stays readable.\n\nYour own layout has been kept. Would you like to switch to the new "
                              "one?"));
    QPushButton *keep = box.addButton(tr("Keep My Layout"), QMessageBox::RejectRole);
    QPushButton *useNew = box.addButton(tr("Use the New Layout"), QMessageBox::AcceptRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == useNew)
        m_dockManager->restoreState(m_defaultDockState);
}

} // namespace iw::desktop::shell
