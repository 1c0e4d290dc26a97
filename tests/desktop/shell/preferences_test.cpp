// The Preferences command on the real window: each change made in the
// dialog is stored and put into effect while the dialog is still open.

#include "desktop/shell/appearance.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/preferences.h"
#include "desktop/shell/settingsdialog.h"

#include "app/settings/settings.h"
#include "app/settings/theme.h"
#include "app/workspace/autosavecontroller.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/shell/shortcutregistry.h"

#include "support/memorysecretstore.h"
#include "support/modalanswers.h"
#include "support/windoweditor.h"
#include "support/windowfixture.h"

#include <QtGui/QAction>
#include <QtGui/QPalette>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using iw::desktop::shell::Appearance;
using iw::desktop::shell::MainWindow;
using iw::desktop::shell::SettingsDialog;

class PreferencesTest : public iw::test::WindowTest
{
protected:
    // The palette and the interface font belong to the whole application and outlive the window,
    // so they are put back to the light theme and scale 1.0 here. Otherwise a later test in the
    // same process would start with the last colours and font size set by this one.
    void TearDown() override
    {
        iw::test::stopModalAnswers();
        Appearance::applyThemePalette(iw::app::settings::lightTheme());
        Appearance::setUiFontScale(1.0);
    }
};

// Finds the label by its exact tool tip and returns null when none matches, so the text here has
// to change together with the one in the window.
QLabel *wordCountLabel(const MainWindow &window)
{
    for (QLabel *label : window.statusBar()->findChildren<QLabel *>()) {
        if (label->toolTip() == QStringLiteral("Word count of the current document"))
            return label;
    }
    return nullptr;
}

// Runs a table of changes through one open dialog. Each row works a control, then compares the
// stored setting and asks the live window whether it has followed, before the next row begins.
TEST_F(PreferencesTest, EachChangeIsStoredAndTheWindowReactsWhileTheDialogIsOpen)
{
    MainWindow window;
    window.preferences().setSecretStore(std::make_unique<iw::test::MemorySecretStore>());
    // Read before the dialog opens, so the interface size row has an unscaled size to compare
    // with: a base of 10 points has to become 13, give or take 0.01.
    const double baseSize = QApplication::font().pointSizeF();
    // The key and value are the setting as stored text, while reacted looks at the running window
    // or application, so a change that is stored but not applied fails, and so does the reverse.
    struct Case
    {
        const char *name;
        std::function<void(SettingsDialog &)> change;
        const char *key;
        const char *value;
        std::function<bool()> reacted;
    };
    // The rows share one window and run in order, so their effects add up: high contrast
    // overwrites the "Dark" that the row before stored under the same key. A click toggles its
    // box, so those rows rely on the starting state, with the word count shown and autosave off.
    // The interval is entered and stored in seconds but held by the controller in milliseconds, 90
    // becoming 90000.
    const Case cases[] = {
        { "colour theme", [](SettingsDialog &d) { d.themeCombo()->setCurrentText(QStringLiteral("Dark")); },
            "appearance/theme", "Dark",
            [] {
                return QGuiApplication::palette().color(QPalette::Window)
                    == QColor(iw::app::settings::darkTheme().window);
            } },
        { "high contrast", [](SettingsDialog &d) { d.highContrastBox()->click(); }, "appearance/theme", "High Contrast",
            [] {
                return QGuiApplication::palette().color(QPalette::Window)
                    == QColor(iw::app::settings::highContrastTheme().window);
            } },
        { "editor font size", [](SettingsDialog &d) { d.fontSizeSpin()->setValue(21); }, "editor/fontSize", "21",
            [&window] { return iw::test::documentEditor(window)->document()->defaultFont().pointSize() == 21; } },
        { "word count", [](SettingsDialog &d) { d.wordCountBox()->click(); }, "editor/showWordCount", "false",
            [&window] { return wordCountLabel(window)->isHidden(); } },
        { "autosave", [](SettingsDialog &d) { d.autosaveBox()->click(); }, "editor/autosave", "true",
            [&window] { return window.autosaveController()->isActive(); } },
        { "autosave interval", [](SettingsDialog &d) { d.autosaveIntervalSpin()->setValue(90); },
            "editor/autosaveIntervalSeconds", "90",
            [&window] { return window.autosaveController()->interval() == 90000; } },
        { "interface size", [](SettingsDialog &d) { d.uiScaleCombo()->setCurrentIndex(3); }, "a11y/uiFontScale", "1.3",
            [baseSize] { return qAbs(QApplication::font().pointSizeF() - baseSize * 1.3) < 0.01; } },
        { "reduce motion", [](SettingsDialog &d) { d.reduceMotionBox()->click(); }, "a11y/reduceMotion", "true",
            [&window] { return !window.isAnimated(); } },
    };
    // The checks sit inside the callback, so without this flag a dialog that never opened would
    // let the test pass with nothing checked.
    bool answered = false;
    // Registered before the command is triggered, because the answer must have been given by the
    // time the trigger returns.
    iw::test::whenModalOpens<SettingsDialog>([&](SettingsDialog *dialog) {
        answered = true;
        for (const Case &row : cases) {
            SCOPED_TRACE(row.name);
            row.change(*dialog);
            // A key that was never stored reads as an empty string, which no row expects, so it
            // fails here.
            EXPECT_EQ(window.settings().value(QString::fromLatin1(row.key)).value_or(QString()),
                QString::fromLatin1(row.value));
            EXPECT_TRUE(row.reacted());
        }
        // Leaving by reject shows that the changes above needed no confirmation to take effect.
        dialog->reject();
    });
    // Goes through the command's action rather than calling show() directly, so the wiring of the
    // command is tested too.
    QAction *preferences = window.commandAction(QStringLiteral("edit.preferences"));
    ASSERT_TRUE(preferences);
    ASSERT_TRUE(preferences->isEnabled());
    preferences->trigger();
    EXPECT_TRUE(answered);
}

// Rebinds one command by a real key press in the dialog, then looks for the key on the action of
// the same window and on that of a second window built after the first is gone.
TEST_F(PreferencesTest, ACommandReboundInTheKeyboardPageKeepsItsKeyOnTheMenuAndAtTheNextStart)
{
    // The portable form reads the same on every platform and names the same chord that is pressed
    // in the table below.
    const QKeySequence rebound = QKeySequence::fromString(QStringLiteral("Ctrl+Alt+Q"), QKeySequence::PortableText);
    {
        MainWindow window;
        window.preferences().setSecretStore(std::make_unique<iw::test::MemorySecretStore>());
        // With every command at its default first, the new key found later can only come from the
        // press in the dialog.
        for (const iw::desktop::shell::ShortcutInfo &row : window.shortcutRegistry()->commands()) {
            SCOPED_TRACE(row.id.toStdString());
            EXPECT_FALSE(row.customised);
            EXPECT_EQ(row.shortcut, row.defaultShortcut);
        }
        iw::test::whenModalOpens<SettingsDialog>([&](SettingsDialog *dialog) {
            QTableWidget *table = dialog->shortcutTable();
            // The row is found by its command name in column 0 and the press goes to the editor
            // widget in column 1. If no row matched, nothing would be pressed and the shortcut
            // check after the dialog would fail.
            for (int row = 0; row < table->rowCount(); ++row) {
                if (table->item(row, 0)->text() == QStringLiteral("Quick Open"))
                    QTest::keyClick(table->cellWidget(row, 1), Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
            }
            dialog->reject();
        });
        window.preferences().show();
        EXPECT_EQ(window.commandAction(QStringLiteral("file.quickOpen"))->shortcut(), rebound);
    }
    // The first window has been destroyed by now, so this one can know the key only from what was
    // stored.
    MainWindow restarted;
    EXPECT_EQ(restarted.commandAction(QStringLiteral("file.quickOpen"))->shortcut(), rebound);
}

TEST_F(PreferencesTest, ANewCustomThemeJoinsTheThemeMenu)
{
    MainWindow window;
    window.preferences().setSecretStore(std::make_unique<iw::test::MemorySecretStore>());
    iw::app::settings::Theme dusk = iw::app::settings::sepiaTheme();
    dusk.name = QStringLiteral("Dusk");
    // Stored before the dialog opens, since the dialog is expected to list it at once.
    iw::app::settings::saveCustomThemes(window.settings(), { dusk });
    QStringList names;
    iw::test::whenModalOpens<SettingsDialog>([&](SettingsDialog *dialog) {
        // The list shows the stored custom theme; choosing it recolours.
        dialog->themeCombo()->setCurrentText(QStringLiteral("Dusk"));
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(dusk.window));
        dialog->reject();
    });
    window.preferences().show();
    for (QAction *top : window.menuBar()->actions()) {
        if (top->text() != QStringLiteral("&View"))
            continue;
        for (QAction *action : top->menu()->actions()) {
            if (action->text() == QStringLiteral("&Theme")) {
                for (QAction *theme : action->menu()->actions()) {
                    // Collects every checked theme, so the comparison below fails if none is
                    // checked, if a second one is still checked beside Dusk, or if the menu was
                    // not found.
                    if (theme->isChecked())
                        names << theme->text();
                }
            }
        }
    }
    EXPECT_EQ(names, QStringList({ QStringLiteral("Dusk") }));
}

} // namespace
