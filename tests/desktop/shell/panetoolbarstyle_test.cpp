// The panes' tool bars: drawn without a style sheet, each shows the ground,
// bottom line, spacing and separators of the palette in force, and a
// separator added later looks as the others.

#include "desktop/shell/mainwindow.h"

#include "support/windowfixture.h"

#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QLayout>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using iw::desktop::shell::MainWindow;

class PaneToolBarStyleTest : public iw::test::WindowTest
{ };

QPalette barPalette(const char *alternateBase, const char *mid)
{
    QPalette palette;
    palette.setColor(QPalette::AlternateBase, QColor(QLatin1String(alternateBase)));
    palette.setColor(QPalette::Mid, QColor(QLatin1String(mid)));
    return palette;
}

// The pixel and the palette's colour compared as 8-bit colours.
QRgb barPixel(const QImage &image, int x, int y)
{
    return image.pixel(x, y);
}

// A separator: a 1-pixel "mid" line in the middle of 13 pixels, 4 pixels
// short of either end, the ground showing round it.
void expectSeparatorLook(QToolBar *bar, QWidget *separator, const QPalette &palette)
{
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->width(), 13);
    const QImage image = bar->grab(separator->geometry()).toImage();
    const QRgb ground = palette.color(QPalette::AlternateBase).rgb();
    const QRgb mid = palette.color(QPalette::Mid).rgb();
    const int middle = image.height() / 2;
    EXPECT_EQ(barPixel(image, 6, middle), mid);
    EXPECT_EQ(barPixel(image, 6, 4), mid);
    EXPECT_EQ(barPixel(image, 6, image.height() - 5), mid);
    EXPECT_EQ(barPixel(image, 6, 3), ground);
    EXPECT_EQ(barPixel(image, 5, middle), ground);
    EXPECT_EQ(barPixel(image, 7, middle), ground);
}

// The bar: no style sheet on it or any of its buttons and boxes, the
// alternate-base ground with a "mid" line along the bottom, 4 pixels round
// the items and 2 between them.
void expectPaneBarLook(QToolBar *bar, const QPalette &palette)
{
    ASSERT_NE(bar, nullptr);
    SCOPED_TRACE(bar->objectName().toStdString());
    // An item the bar took in since its last layout (the editor's real font
    // box replacing its stand-in) is placed first.
    bar->layout()->activate();
    EXPECT_FALSE(bar->testAttribute(Qt::WA_StyleSheet));
    for (const QWidget *child : bar->findChildren<QWidget *>())
        EXPECT_FALSE(child->testAttribute(Qt::WA_StyleSheet)) << child->metaObject()->className();

    EXPECT_EQ(bar->layout()->contentsMargins(), QMargins(4, 4, 4, 4));
    EXPECT_EQ(bar->layout()->spacing(), 2);
    const QImage image = bar->grab().toImage();
    const int bottom = image.height() - 1;
    EXPECT_EQ(barPixel(image, 1, 1), palette.color(QPalette::AlternateBase).rgb());
    EXPECT_EQ(barPixel(image, 1, bottom - 1), palette.color(QPalette::AlternateBase).rgb());
    EXPECT_EQ(barPixel(image, 0, bottom), palette.color(QPalette::Mid).rgb());
    EXPECT_EQ(barPixel(image, image.width() - 1, bottom), palette.color(QPalette::Mid).rgb());

    const QList<QAction *> actions = bar->actions();
    ASSERT_FALSE(actions.isEmpty());
    // Left to right: the first item 4 pixels in, the tallest 4 pixels down,
    // 2 pixels between neighbours.
    QList<const QWidget *> items;
    for (const QWidget *widget : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (widget->isVisible() && widget->objectName() != QLatin1String("qt_toolbar_ext_button"))
            items << widget;
    }
    ASSERT_FALSE(items.isEmpty());
    std::sort(items.begin(), items.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
    EXPECT_EQ(items.front()->x(), 4);
    int top = bar->height();
    for (const QWidget *item : items)
        top = std::min(top, item->y());
    EXPECT_EQ(top, 4);
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
        EXPECT_EQ(items[i + 1]->x() - items[i]->geometry().right() - 1, 2)
            << items[i]->metaObject()->className() << " " << i;
    }
    for (QAction *action : actions) {
        QWidget *widget = bar->widgetForAction(action);
        if (action->isSeparator() && widget && widget->isVisible())
            expectSeparatorLook(bar, widget, palette);
    }
}

TEST_F(PaneToolBarStyleTest, EveryPaneBarShowsTheLookOfThePaletteInForce)
{
    MainWindow window;
    window.resize(1600, 900);
    window.show();
    const QList<QToolBar *> bars
        = { window.editorToolBar(), window.findChild<QToolBar *>(QStringLiteral("manuscriptToolBar")),
              window.findChild<QToolBar *>(QStringLiteral("codexToolBar")) };
    // Set after the bars are made: they follow a change of theme.
    for (const QPalette &palette : { barPalette("#203040", "#a05030"), barPalette("#f4f0e8", "#8090a0") }) {
        window.setPalette(palette);
        QCoreApplication::processEvents();
        for (QToolBar *bar : bars)
            expectPaneBarLook(bar, palette);
    }
}

TEST_F(PaneToolBarStyleTest, ASeparatorAddedLaterLooksAsTheOthers)
{
    MainWindow window;
    window.resize(1600, 900);
    window.show();
    const QPalette palette = barPalette("#203040", "#a05030");
    window.setPalette(palette);
    auto *bar = window.findChild<QToolBar *>(QStringLiteral("codexToolBar"));
    ASSERT_NE(bar, nullptr);
    QAction *added = bar->insertSeparator(bar->actions().front());
    QCoreApplication::processEvents();
    expectSeparatorLook(bar, bar->widgetForAction(added), palette);
    expectPaneBarLook(bar, palette);
}

} // namespace
