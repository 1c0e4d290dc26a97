// The docking library's frame: drawn without a style sheet, its tabs show
// the palette's colours as the library's sheet drew them, a tab or area the
// library makes later is dressed as it comes, and the buttons keep the
// library's own pictures.

#include "desktop/shell/dockchrome.h"
#include "desktop/shell/mainwindow.h"

#include "app/settings/theme.h"
#include "support/windowfixture.h"

#include <DockAreaTitleBar.h>
#include <DockAreaWidget.h>
#include <DockManager.h>
#include <DockWidget.h>
#include <DockWidgetTab.h>
#include <IconProvider.h>

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using iw::desktop::shell::DockChrome;
using iw::desktop::shell::MainWindow;

class DockChromeTest : public iw::test::WindowTest
{ };

// Whether the widget, or one of its parents up to the dock, carries a style
// sheet of its own: a panel may style a widget of its own so.
bool styledWithinPanel(const QWidget *widget, const ads::CDockWidget *dock)
{
    for (const QWidget *at = widget; at && at != dock; at = at->parentWidget()) {
        if (!at->styleSheet().isEmpty())
            return true;
    }
    return false;
}

bool near(QColor seen, QColor expected)
{
    const int tolerance = 8;
    return std::abs(seen.red() - expected.red()) <= tolerance && std::abs(seen.green() - expected.green()) <= tolerance
        && std::abs(seen.blue() - expected.blue()) <= tolerance;
}

// A palette with a theme's colours, the bevel shades made as the program's
// themes make them. The themes' two text colours are one; here the text is
// the theme's link colour, so the current tab's title can be told apart.
QPalette paletteOf(const iw::app::settings::Theme &theme)
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(theme.window));
    palette.setColor(QPalette::WindowText, QColor(theme.windowText));
    palette.setColor(QPalette::Text, QColor(theme.link));
    palette.setColor(QPalette::Light, QColor(theme.button).lighter(150));
    return palette;
}

// The tab as the library's sheet drew it: the window's colour, the current
// tab shading into "light" from its middle down, a "light" line on its
// right; the title in "text", the current tab's in the window's text colour.
void expectTabLook(ads::CDockWidgetTab *tab, const QPalette &palette)
{
    SCOPED_TRACE(tab->text().toStdString());
    EXPECT_FALSE(tab->testAttribute(Qt::WA_StyleSheet));
    const QImage image = tab->grab().toImage();
    ASSERT_GT(image.width(), 4);
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    const QColor window = palette.color(QPalette::Window);
    const QColor light = palette.color(QPalette::Light);
    EXPECT_TRUE(near(image.pixelColor(right, bottom / 2), light))
        << image.pixelColor(right, bottom / 2).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(1, 0), window)) << image.pixelColor(1, 0).name().toStdString();
    const QColor low = tab->isActiveTab() ? light : window;
    EXPECT_TRUE(near(image.pixelColor(1, bottom), low)) << image.pixelColor(1, bottom).name().toStdString();
    const auto *label = tab->findChild<QLabel *>(QStringLiteral("dockWidgetTabLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->palette().color(label->foregroundRole()),
        palette.color(tab->isActiveTab() ? QPalette::WindowText : QPalette::Text));
}

// The shown tabs of an area: its current one first.
QList<ads::CDockWidgetTab *> shownTabs(ads::CDockAreaWidget *area)
{
    QList<ads::CDockWidgetTab *> tabs { area->currentDockWidget()->tabWidget() };
    for (ads::CDockWidget *dock : area->openedDockWidgets()) {
        if (dock != area->currentDockWidget())
            tabs << dock->tabWidget();
    }
    return tabs;
}

TEST_F(DockChromeTest, NoSheetStylesTheDockedFrameOrAWidgetOfAPanel)
{
    MainWindow window;
    window.show();
    ads::CDockManager *manager = window.dockManager();
    EXPECT_TRUE(manager->styleSheet().isEmpty());

    const QList<ads::CDockAreaTitleBar *> bars = manager->findChildren<ads::CDockAreaTitleBar *>();
    ASSERT_FALSE(bars.isEmpty());
    for (const ads::CDockAreaTitleBar *bar : bars) {
        QList<QWidget *> parts = bar->findChildren<QWidget *>();
        parts.prepend(const_cast<ads::CDockAreaTitleBar *>(bar));
        for (const QWidget *part : parts) {
            EXPECT_FALSE(part->testAttribute(Qt::WA_StyleSheet))
                << part->metaObject()->className() << " " << part->objectName().toStdString();
        }
    }

    for (const ads::CDockWidget *dock : manager->dockWidgetsMap()) {
        EXPECT_FALSE(dock->tabWidget()->testAttribute(Qt::WA_StyleSheet)) << dock->objectName().toStdString();
        QList<QWidget *> panelWidgets = dock->widget()->findChildren<QWidget *>();
        panelWidgets.prepend(dock->widget());
        for (const QWidget *widget : panelWidgets) {
            if (widget->testAttribute(Qt::WA_StyleSheet)) {
                EXPECT_TRUE(styledWithinPanel(widget, dock))
                    << dock->objectName().toStdString() << ": " << widget->metaObject()->className();
            }
        }
    }
}

TEST_F(DockChromeTest, TabsShowTheColoursOfTheThemeInForce)
{
    MainWindow window;
    window.show();
    ads::CDockAreaWidget *centre = window.dock(QStringLiteral("Editor"))->dockAreaWidget();
    ASSERT_GE(centre->openDockWidgetsCount(), 2);
    // Set after the tabs are made: the tabs follow a change of theme.
    for (const iw::app::settings::Theme &theme : { iw::app::settings::darkTheme(), iw::app::settings::lightTheme() }) {
        SCOPED_TRACE(theme.name.toStdString());
        const QPalette palette = paletteOf(theme);
        window.setPalette(palette);
        QCoreApplication::processEvents();
        for (ads::CDockWidgetTab *tab : shownTabs(centre))
            expectTabLook(tab, palette);
    }
}

TEST_F(DockChromeTest, TabsMadeLaterAreDressedAndFollowTheCurrentTab)
{
    MainWindow window;
    window.show();
    ads::CDockManager *manager = window.dockManager();
    const QPalette palette = paletteOf(iw::app::settings::darkTheme());
    window.setPalette(palette);

    // Moving a dock out to the right makes an area of its own; a new dock
    // put into it later gets a tab in an area already shown.
    ads::CDockWidget *pinned = window.dock(QStringLiteral("Pinned"));
    ads::CDockAreaWidget *area = manager->addDockWidget(ads::RightDockWidgetArea, pinned);
    auto *added = new ads::CDockWidget(QStringLiteral("Added later"));
    added->setWidget(new QLabel(QStringLiteral("Added")));
    manager->addDockWidgetTabToArea(added, area);
    QCoreApplication::processEvents();
    ASSERT_EQ(area->currentDockWidget(), added);
    for (ads::CDockWidgetTab *tab : shownTabs(area))
        expectTabLook(tab, palette);
    EXPECT_FALSE(pinned->widget()->testAttribute(Qt::WA_StyleSheet));

    // The other tab made current takes the current tab's look.
    pinned->setAsCurrentTab();
    QCoreApplication::processEvents();
    ASSERT_TRUE(pinned->tabWidget()->isActiveTab());
    for (ads::CDockWidgetTab *tab : shownTabs(area))
        expectTabLook(tab, palette);

    // The close button of a tab shows the picture read once for all.
    const QIcon close = ads::CDockManager::iconProvider().customIcon(ads::TabCloseIcon);
    ASSERT_FALSE(close.isNull());
    const auto *button = pinned->tabWidget()->findChild<QAbstractButton *>(QStringLiteral("tabCloseButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->icon().cacheKey(), close.cacheKey());
}

TEST_F(DockChromeTest, TheCloseButtonOfATabShowsABoxUnderThePointer)
{
    MainWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ads::CDockWidgetTab *tab = window.dock(QStringLiteral("Editor"))->tabWidget();
    ASSERT_TRUE(tab->isActiveTab());
    auto *button = tab->findChild<QAbstractButton *>(QStringLiteral("tabCloseButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    const QImage away = button->grab().toImage();

    QTest::mouseMove(window.windowHandle(), QPoint(1, 1));
    QTest::mouseMove(window.windowHandle(), button->mapTo(&window, button->rect().center()));
    QCoreApplication::processEvents();
    ASSERT_TRUE(button->underMouse());
    const QImage under = button->grab().toImage();
    // The box starts below a margin of 2 pixels: its top line, its faint
    // inside, and nothing above it.
    EXPECT_EQ(under.pixelColor(4, 1), away.pixelColor(4, 1));
    EXPECT_LT(under.pixelColor(4, 2).lightness(), away.pixelColor(4, 2).lightness());
    EXPECT_LT(under.pixelColor(4, 4).lightness(), away.pixelColor(4, 4).lightness());
    EXPECT_LT(under.pixelColor(4, 2).lightness(), under.pixelColor(4, 4).lightness());
}

TEST(DockChromeSheet, OnlyTheFourButtonsLoseTheirPictures)
{
    struct Case
    {
        const char *name;
        const char *sheet;
        const char *expected;
    };
    const Case cases[] = {
        { "tab close button keeps its other properties",
            "#tabCloseButton {\n margin-top: 2px;\n qproperty-icon: url(:/a.svg),\n  url(:/b.svg) disabled;\n "
            "qproperty-iconSize: 16px;\n}",
            "#tabCloseButton {\n margin-top: 2px;\n \n qproperty-iconSize: 16px;\n}" },
        { "each of the four rules",
            "#tabsMenuButton { qproperty-icon: url(:/m.svg); } #detachGroupButton "
            "{qproperty-icon:url(:/d.svg);} #dockAreaCloseButton { qproperty-icon: url(:/c.svg); }",
            "#tabsMenuButton {  } #detachGroupButton {} #dockAreaCloseButton {  }" },
        { "a floating window's button keeps its picture", "#floatingTitleCloseButton { qproperty-icon: url(:/c.svg); }",
            "#floatingTitleCloseButton { qproperty-icon: url(:/c.svg); }" },
        { "a state of a button is another rule", "#tabCloseButton:hover { border: 1px solid; }",
            "#tabCloseButton:hover { border: 1px solid; }" },
    };
    for (const Case &row : cases) {
        EXPECT_EQ(DockChrome::withoutButtonIcons(QString::fromUtf8(row.sheet)), QString::fromUtf8(row.expected))
            << row.name;
    }
}

} // namespace
