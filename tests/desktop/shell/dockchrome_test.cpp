// The docking library's frame: its sheet styles the title bars and no
// widget of a panel, an area the library makes later is styled as it comes,
// and the buttons keep the library's own pictures.

#include "desktop/shell/dockchrome.h"
#include "desktop/shell/mainwindow.h"

#include "support/windowfixture.h"

#include <DockAreaTitleBar.h>
#include <DockAreaWidget.h>
#include <DockManager.h>
#include <DockWidget.h>
#include <DockWidgetTab.h>
#include <IconProvider.h>

#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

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

TEST_F(DockChromeTest, TheSheetStylesTheTitleBarsAndNoWidgetOfAPanel)
{
    MainWindow window;
    window.show();
    ads::CDockManager *manager = window.dockManager();
    EXPECT_TRUE(manager->styleSheet().isEmpty());

    const QList<ads::CDockAreaTitleBar *> bars = manager->findChildren<ads::CDockAreaTitleBar *>();
    ASSERT_FALSE(bars.isEmpty());
    const QString sheet = bars.first()->styleSheet();
    EXPECT_TRUE(sheet.contains(QStringLiteral("ads--CDockWidgetTab QLabel { color: palette(text); }")));
    for (const ads::CDockAreaTitleBar *bar : bars)
        EXPECT_EQ(bar->styleSheet(), sheet);

    for (const ads::CDockWidget *dock : manager->dockWidgetsMap()) {
        // The tab is under the sheet, the panel is not.
        EXPECT_TRUE(dock->tabWidget()->testAttribute(Qt::WA_StyleSheet)) << dock->objectName().toStdString();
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

TEST_F(DockChromeTest, AnAreaMadeLaterIsStyledAndItsButtonsKeepTheirPictures)
{
    MainWindow window;
    window.show();
    ads::CDockManager *manager = window.dockManager();
    const QString sheet = manager->findChildren<ads::CDockAreaTitleBar *>().first()->styleSheet();

    // Moving a dock out to the right makes an area of its own.
    ads::CDockWidget *pinned = window.dock(QStringLiteral("Pinned"));
    ads::CDockAreaWidget *area = manager->addDockWidget(ads::RightDockWidgetArea, pinned);
    QCoreApplication::processEvents();
    EXPECT_EQ(area->titleBar()->styleSheet(), sheet);
    EXPECT_TRUE(pinned->tabWidget()->testAttribute(Qt::WA_StyleSheet));
    EXPECT_FALSE(pinned->widget()->testAttribute(Qt::WA_StyleSheet));

    // The close button of a tab shows the picture read once for all.
    const QIcon close = ads::CDockManager::iconProvider().customIcon(ads::TabCloseIcon);
    ASSERT_FALSE(close.isNull());
    const auto *button = pinned->tabWidget()->findChild<QAbstractButton *>(QStringLiteral("tabCloseButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->icon().cacheKey(), close.cacheKey());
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
