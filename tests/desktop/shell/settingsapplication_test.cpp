// Preferences put into effect by the window: the theme's palette, the Theme
// submenu, and the one-time offer of the new default layout.

#include "desktop/shell/appearance.h"
#include "desktop/shell/mainwindow.h"

#include "app/settings/theme.h"

#include "support/windowfixture.h"

#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <DockManager.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

namespace {

using iw::desktop::shell::Appearance;
using iw::desktop::shell::MainWindow;

// Builds real main windows and checks what their preferences change outside the dialog: the
// application-wide palette, the ticked entry of the Theme submenu, and whether a dock stays open
// after a question box. State outlives a single window here, because the palette belongs to
// QApplication and the chosen theme is stored, so a second window starts from what the first one
// left. Modal boxes are answered by a zero timer that has to be queued before the call that opens
// the box.
class SettingsApplicationTest : public iw::test::WindowTest
{
protected:
    // A test that ends on the dark palette would otherwise hand it on to the next test in the same
    // process.
    void TearDown() override { Appearance::applyThemePalette(iw::app::settings::lightTheme()); }

    // Finds the submenu by its visible text, including the mnemonic ampersands, so renaming either
    // entry makes this return null.
    static QMenu *themeMenu(const MainWindow &window)
    {
        for (QAction *top : window.menuBar()->actions()) {
            if (top->text() != QStringLiteral("&View"))
                continue;
            for (QAction *action : top->menu()->actions()) {
                if (action->text() == QStringLiteral("&Theme"))
                    return action->menu();
            }
        }
        return nullptr;
    }
};

TEST_F(SettingsApplicationTest, ThePaletteFollowsTheThemeAndDisabledTextItsBrightness)
{
    struct Case
    {
        const char *name;
        iw::app::settings::Theme theme;
        // One level used for red, green and blue alike: 160 under the light theme, 128 under the
        // dark one.
        int disabledGrey;
    };
    const Case cases[] = {
        { "light", iw::app::settings::lightTheme(), 160 },
        { "dark", iw::app::settings::darkTheme(), 128 },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Appearance::applyThemePalette(row.theme);
        const QPalette palette = QApplication::palette();
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), QColor(row.theme.window));
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::Base), QColor(row.theme.base));
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::ToolTipText), QColor(row.theme.text));
        // Half of the full alpha of 255, so placeholder text lets the base colour through in both
        // themes.
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::PlaceholderText).alpha(), 128);
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text),
            QColor(row.disabledGrey, row.disabledGrey, row.disabledGrey));
        const QColor base(row.theme.base);
        // Alternate rows move away from the base in the direction that stays visible: 30 percent
        // brighter on a dark base, slightly darker on a light one.
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::AlternateBase),
            row.theme.dark ? base.lighter(130) : base.darker(106));
    }
}

TEST_F(SettingsApplicationTest, ChoosingAThemeStoresItAndTheNextWindowStartsWithIt)
{
    {
        MainWindow window;
        QMenu *themes = themeMenu(window);
        ASSERT_NE(themes, nullptr);
        QAction *dark = nullptr;
        for (QAction *action : themes->actions()) {
            if (action->text() == QStringLiteral("Dark"))
                dark = action;
            if (action->text() == QStringLiteral("Light")) {
                EXPECT_TRUE(action->isChecked());
            }
        }
        ASSERT_NE(dark, nullptr);
        dark->trigger();
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(iw::app::settings::darkTheme().window));
    }
    // The dark palette is still in force after the first window is gone. Going back to light by
    // hand means that only the next window's start can turn it dark again.
    Appearance::applyThemePalette(iw::app::settings::lightTheme());
    MainWindow window;
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(iw::app::settings::darkTheme().window));
    for (QAction *action : themeMenu(window)->actions())
        EXPECT_EQ(action->isChecked(), action->text() == QStringLiteral("Dark"));
}

TEST_F(SettingsApplicationTest, TheNewLayoutOfferIsMadeOnceAndEscapeKeepsTheLayout)
{
    MainWindow window;
    window.show();
    // The new layout closes this dock, so opening it first makes the two answers distinguishable:
    // still open after Escape, closed after acceptance.
    ads::CDockWidget *preview = window.dock(QStringLiteral("Markdown Preview"));
    preview->toggleView(true);
    // The offer blocks in its own event loop, and this timer fires inside that loop. A failed
    // ASSERT in the lambda leaves only the lambda, not the test.
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("This version has a new default workspace layout."));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    window.offerNewDefaultLayout();
    EXPECT_FALSE(preview->isClosed());
    EXPECT_EQ(QSettings().value(QStringLiteral("window/newLayoutOffered")).toString(), QStringLiteral("true"));

    // A direct second call asks again although the flag is already stored, so the flag does not
    // hold back this method itself.
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QStringLiteral("Use the New Layout"))
                button->click();
        }
    });
    window.offerNewDefaultLayout();
    EXPECT_TRUE(preview->isClosed());
}

} // namespace
