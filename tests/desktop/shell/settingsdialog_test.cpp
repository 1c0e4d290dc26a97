// The Preferences dialog: every control writes its setting at once and
// emits its signal; the Keyboard and Toolbars pages change the registries and
// their live actions; the AI page keeps the key out of the settings; custom
// themes are made, edited, deleted, imported and exported.

#include "desktop/ai/aisettingswidget.h"
#include "desktop/shell/settingsdialog.h"
#include "desktop/shell/shortcutregistry.h"
#include "desktop/shell/themeeditordialog.h"
#include "desktop/shell/toolbarregistry.h"

#include "app/ai/apikeyservice.h"
#include "app/ai/apikeystorage.h"
#include "app/settings/theme.h"
#include "app/settings/themefile.h"

#include "support/memorysecretstore.h"
#include "support/memorysettings.h"
#include "support/modalanswers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QKeySequenceEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using iw::app::settings::Theme;
using iw::desktop::shell::SettingsDialog;
using iw::desktop::shell::ShortcutRegistry;
using iw::desktop::shell::ThemeEditorDialog;
using iw::desktop::shell::ToolbarRegistry;
using iw::test::MemorySettings;

// Drives the Preferences dialog through its real controls and checks three results: the text
// stored in an in-memory settings object, the signals sent, and the state of live actions. The
// fixture owns the settings, registries and key service, and each dialog it builds works on those
// same objects, so a second dialog shows what the first one stored. Clicks that open a modal
// dialog block until it closes, so the answer is always queued before the click. The theme editor
// is also tested alone, without the fixture.
QKeySequence shortcutKeys(const char *text)
{
    return QKeySequence::fromString(QString::fromLatin1(text), QKeySequence::PortableText);
}

class SettingsDialogTest : public ::testing::Test
{
protected:
    // TearDown also runs after a failed ASSERT, so a test that stopped early still ends its modal
    // answers here.
    void TearDown() override { iw::test::stopModalAnswers(); }

    // The theme in use is passed as an argument and is not taken from the settings, so a test can
    // make the two differ. The dialog gets pointers to the fixture's members and must not outlive
    // them.
    std::unique_ptr<SettingsDialog> build(
        const QString &theme = QStringLiteral("Light"), std::vector<iw::app::plugin::PluginRecord> plugins = {})
    {
        return std::make_unique<SettingsDialog>(
            &settings, theme, &shortcuts, &toolbars, nullptr, std::move(plugins), &apiKeys);
    }

    QString stored(const char *key) const
    {
        const auto value = settings.value(QString::fromLatin1(key));
        return value ? *value : QStringLiteral("<none>");
    }

    // Declared before the registries because they take its address. Members are built in this
    // order and destroyed in reverse, so the settings outlive both registries.
    MemorySettings settings;
    std::shared_ptr<iw::test::MemorySecretStore> secretStore = std::make_shared<iw::test::MemorySecretStore>();
    // Refers to the object held by secretStore, so it has to be declared after it. Tests use it to
    // look at the stored secrets without going through the key service.
    iw::test::MemorySecretStore &secrets = *secretStore;
    iw::app::ai::ApiKeyService apiKeys { secretStore };
    ShortcutRegistry shortcuts { &settings };
    ToolbarRegistry toolbars { &settings };
};

TEST_F(SettingsDialogTest, AFreshProfileShowsTheDefaultsAndStoresNothing)
{
    const auto dialog = build();
    QStringList tabs;
    for (int index = 0; index < dialog->tabs()->count(); ++index)
        tabs << dialog->tabs()->tabText(index);
    EXPECT_EQ(tabs,
        QStringList({ QStringLiteral("Appearance"), QStringLiteral("Editor"), QStringLiteral("Accessibility"),
            QStringLiteral("Keyboard"), QStringLiteral("Toolbars"), QStringLiteral("AI"), QStringLiteral("Language"),
            QStringLiteral("Plugins"), QStringLiteral("General") }));
    EXPECT_EQ(dialog->themeCombo()->currentText(), QStringLiteral("Light"));
    EXPECT_TRUE(dialog->spellCheckBox()->isChecked());
    EXPECT_TRUE(dialog->autoCorrectBox()->isChecked());
    EXPECT_TRUE(dialog->wordCountBox()->isChecked());
    EXPECT_FALSE(dialog->autosaveBox()->isChecked());
    EXPECT_EQ(dialog->autosaveIntervalSpin()->value(), 30);
    // The interval can be changed only while autosave is on, though its default of 30 is shown
    // either way.
    EXPECT_FALSE(dialog->autosaveIntervalSpin()->isEnabled());
    EXPECT_EQ(dialog->uiScaleCombo()->currentText(), QStringLiteral("Normal"));
    EXPECT_FALSE(dialog->reduceMotionBox()->isChecked());
    EXPECT_FALSE(dialog->highContrastBox()->isChecked());
    EXPECT_TRUE(dialog->reopenLastBox()->isChecked());
    EXPECT_TRUE(dialog->updateCheckBox()->isChecked());
    // The box is the reverse of its setting: ticked means that "onboarding/welcomed" is not true,
    // so the welcome is shown again.
    EXPECT_TRUE(dialog->welcomeBox()->isChecked());
    EXPECT_EQ(dialog->languageCombo()->currentIndex(), 0);
    EXPECT_FALSE(dialog->editThemeButton()->isEnabled());
    EXPECT_FALSE(dialog->deleteThemeButton()->isEnabled());
    EXPECT_TRUE(dialog->exportThemeButton()->isEnabled());
    // Filling the controls must not count as a change by the user. A control that wrote its
    // default while being built would leave a key here.
    EXPECT_TRUE(settings.values.empty());

    // A picture of each page for looking at, only when IW_PREFERENCES_SHOTS
    // names a folder.
    const QString shots = qEnvironmentVariable("IW_PREFERENCES_SHOTS");
    // With the variable unset the condition fails at once and no page is drawn. Otherwise each
    // page is made current before the grab, because a tab widget shows only its current page.
    for (int index = 0; !shots.isEmpty() && index < dialog->tabs()->count(); ++index) {
        dialog->tabs()->setCurrentIndex(index);
        dialog->resize(640, 520);
        EXPECT_TRUE(dialog->grab().save(QDir(shots).filePath(QStringLiteral("page%1.png").arg(index))));
    }
}

TEST_F(SettingsDialogTest, EveryControlWritesItsSettingAtOnceAndEmitsItsSignal)
{
    struct Case
    {
        const char *name;
        std::function<void(SettingsDialog &)> change;
        // The expected text under this key is what the settings hold, so numbers and booleans are
        // compared in their stored spelling, such as "17" or "false".
        const char *key;
        QString value;
        // The string form made by SIGNAL lets signals with different parameters share one table.
        // Null marks a setting that is only stored, with no signal checked.
        const char *signal;
        // Compared with the signal's first argument. An invalid QVariant skips that check, as in
        // the font row, where the first argument is a family name that depends on the machine.
        QVariant argument;
    };
    // For example, "interface size" picks index 0, expects the text "0.85" under
    // "a11y/uiFontScale", and expects the signal to carry the number 0.85. Both theme rows share
    // one key, so high contrast is stored as an ordinary theme name. The welcome row stores "true"
    // when its box is unticked, because the setting is the reverse of the box.
    const Case cases[] = {
        { "theme list", [](SettingsDialog &d) { d.themeCombo()->setCurrentText(QStringLiteral("Sepia")); },
            "appearance/theme", QStringLiteral("Sepia"), SIGNAL(themeChangeRequested(QString)),
            QStringLiteral("Sepia") },
        { "high contrast on", [](SettingsDialog &d) { d.highContrastBox()->click(); }, "appearance/theme",
            QStringLiteral("High Contrast"), SIGNAL(themeChangeRequested(QString)), QStringLiteral("High Contrast") },
        { "font size", [](SettingsDialog &d) { d.fontSizeSpin()->setValue(17); }, "editor/fontSize",
            QStringLiteral("17"), SIGNAL(editorFontChanged(QString, int)), QVariant() },
        { "spelling off", [](SettingsDialog &d) { d.spellCheckBox()->click(); }, "editor/spellCheck",
            QStringLiteral("false"), SIGNAL(spellCheckChanged(bool)), false },
        { "autocorrect off", [](SettingsDialog &d) { d.autoCorrectBox()->click(); }, "editor/autoCorrect",
            QStringLiteral("false"), SIGNAL(autoCorrectChanged(bool)), false },
        { "word count off", [](SettingsDialog &d) { d.wordCountBox()->click(); }, "editor/showWordCount",
            QStringLiteral("false"), SIGNAL(showWordCountChanged(bool)), false },
        { "autosave on", [](SettingsDialog &d) { d.autosaveBox()->click(); }, "editor/autosave", QStringLiteral("true"),
            SIGNAL(autosaveChanged()), QVariant() },
        { "interface size", [](SettingsDialog &d) { d.uiScaleCombo()->setCurrentIndex(0); }, "a11y/uiFontScale",
            QStringLiteral("0.85"), SIGNAL(uiFontScaleChanged(double)), 0.85 },
        { "extra large", [](SettingsDialog &d) { d.uiScaleCombo()->setCurrentIndex(3); }, "a11y/uiFontScale",
            QStringLiteral("1.3"), SIGNAL(uiFontScaleChanged(double)), 1.3 },
        { "reduce motion", [](SettingsDialog &d) { d.reduceMotionBox()->click(); }, "a11y/reduceMotion",
            QStringLiteral("true"), SIGNAL(reduceMotionChanged(bool)), true },
        { "language", [](SettingsDialog &d) { d.languageCombo()->setCurrentIndex(2); }, "appearance/language",
            QStringLiteral("es"), nullptr, QVariant() },
        { "reopen last", [](SettingsDialog &d) { d.reopenLastBox()->click(); }, "general/reopenLast",
            QStringLiteral("false"), nullptr, QVariant() },
        { "update check", [](SettingsDialog &d) { d.updateCheckBox()->click(); }, "general/autoUpdateCheck",
            QStringLiteral("false"), nullptr, QVariant() },
        { "welcome again off", [](SettingsDialog &d) { d.welcomeBox()->click(); }, "onboarding/welcomed",
            QStringLiteral("true"), nullptr, QVariant() },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty profile, before its dialog is built. Without this the row
        // would begin from the values of the rows before it, and a click could toggle the wrong
        // way.
        settings.values.clear();
        const auto dialog = build();
        std::unique_ptr<QSignalSpy> spy;
        if (row.signal)
            spy = std::make_unique<QSignalSpy>(dialog.get(), row.signal);
        row.change(*dialog);
        EXPECT_EQ(stored(row.key), row.value);
        if (spy) {
            // Exactly one signal per change. A second one would make its receivers apply the same
            // setting twice.
            ASSERT_EQ(spy->count(), 1);
            if (row.argument.isValid()) {
                EXPECT_EQ(spy->at(0).at(0), row.argument);
            }
        }
    }
}

TEST_F(SettingsDialogTest, EditorAndAccessibilityEdges)
{
    {
        // The font size writes the family too, one signal per step.
        const auto dialog = build();
        QSignalSpy font(dialog.get(), &SettingsDialog::editorFontChanged);
        dialog->fontSizeSpin()->stepUp();
        dialog->fontSizeSpin()->stepUp();
        EXPECT_EQ(font.count(), 2);
        // Only the size was touched, yet the family shown in the list is stored as well, so the
        // pair in the settings is complete after either one changes.
        EXPECT_EQ(stored("editor/fontFamily"), dialog->fontCombo()->currentFont().family());
        EXPECT_EQ(font.at(1).at(0).toString(), dialog->fontCombo()->currentFont().family());
    }
    {
        // Autosave on enables the interval, off disables it; each stores the
        // pair and emits once.
        settings.values.clear();
        const auto dialog = build();
        QSignalSpy autosave(dialog.get(), &SettingsDialog::autosaveChanged);
        dialog->autosaveBox()->click();
        EXPECT_TRUE(dialog->autosaveIntervalSpin()->isEnabled());
        dialog->autosaveIntervalSpin()->setValue(120);
        dialog->autosaveBox()->click();
        EXPECT_FALSE(dialog->autosaveIntervalSpin()->isEnabled());
        // One signal for switching on, one for the new interval of 120, and one for switching off.
        EXPECT_EQ(autosave.count(), 3);
        EXPECT_EQ(stored("editor/autosave"), QStringLiteral("false"));
        // Switching autosave off keeps the interval, so switching it on again can resume with 120.
        EXPECT_EQ(stored("editor/autosaveIntervalSeconds"), QStringLiteral("120"));
    }
    {
        // Stored values out of range or unreadable fall back.
        settings.values = { { QStringLiteral("editor/fontSize"), QStringLiteral("0") },
            { QStringLiteral("editor/autosaveIntervalSeconds"), QStringLiteral("lots") },
            { QStringLiteral("a11y/uiFontScale"), QStringLiteral("1.7") },
            { QStringLiteral("appearance/language"), QStringLiteral("de") },
            { QStringLiteral("onboarding/welcomed"), QStringLiteral("true") } };
        // High contrast comes from the argument here, as no theme is stored. The box checked below
        // therefore follows the theme in use.
        const auto dialog = build(QStringLiteral("High Contrast"));
        EXPECT_GE(dialog->fontSizeSpin()->value(), 6);
        // Unreadable text ends at 15 seconds, not at the 30 that a missing key gives.
        EXPECT_EQ(dialog->autosaveIntervalSpin()->value(), 15);
        // A scale of 1.7 matches none of the listed sizes, so the list falls back to Normal.
        EXPECT_EQ(dialog->uiScaleCombo()->currentText(), QStringLiteral("Normal"));
        EXPECT_EQ(dialog->languageCombo()->currentIndex(), 0);
        // The list shows its first entry for the unknown code, but the stored code stays until the
        // user picks a language.
        EXPECT_EQ(stored("appearance/language"), QStringLiteral("de"));
        EXPECT_FALSE(dialog->welcomeBox()->isChecked());
        EXPECT_TRUE(dialog->highContrastBox()->isChecked());
        // Leaving high contrast always goes back to Light.
        QSignalSpy theme(dialog.get(), &SettingsDialog::themeChangeRequested);
        dialog->highContrastBox()->click();
        EXPECT_EQ(stored("appearance/theme"), QStringLiteral("Light"));
        EXPECT_EQ(theme.at(0).at(0).toString(), QStringLiteral("Light"));
        // "System default" stores an empty value.
        dialog->languageCombo()->setCurrentIndex(1);
        // Index 0 was already current, so the step to index 1 comes first. Selecting the current
        // entry again would change nothing and leave "de" stored.
        dialog->languageCombo()->setCurrentIndex(0);
        EXPECT_EQ(stored("appearance/language"), QString());
    }
}

// Building a dialog normally writes nothing. This is the exception: the name of a theme that is
// not in the list is replaced in the settings too, so the next start does not look for it again.
TEST_F(SettingsDialogTest, AThemeThatNoLongerExistsIsReplacedByTheFirstWhileBuilding)
{
    settings.values[QStringLiteral("appearance/theme")] = QStringLiteral("Vanished");
    const auto dialog = build(QStringLiteral("Vanished"));
    EXPECT_EQ(dialog->themeCombo()->currentText(), QStringLiteral("Light"));
    EXPECT_EQ(stored("appearance/theme"), QStringLiteral("Light"));
}

TEST_F(SettingsDialogTest, KeyboardPageRefusesClashesAndRebindsResetsAndRestores)
{
    // These stand in for the window's live menu actions. They are declared before the dialog, so
    // they outlive it while the registry changes their shortcuts.
    QAction save;
    QAction find;
    shortcuts.registerCommand(
        QStringLiteral("file.save"), QStringLiteral("Save Project"), &save, shortcutKeys("Ctrl+S"));
    shortcuts.registerCommand(
        QStringLiteral("edit.find"), QStringLiteral("Find and Replace"), &find, shortcutKeys("Ctrl+F"));
    // The table is filled from the registry while the dialog is built, so both commands have to be
    // registered before this.
    const auto dialog = build();
    QTableWidget *table = dialog->shortcutTable();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Save Project"));
    // Column 1 holds the key editor and column 2 the Reset button of the same command. They are
    // cell widgets, not items, so they are fetched with cellWidget and cast.
    auto *saveEditor = qobject_cast<QKeySequenceEdit *>(table->cellWidget(0, 1));
    auto *saveReset = qobject_cast<QPushButton *>(table->cellWidget(0, 2));
    ASSERT_TRUE(saveEditor && saveReset);
    EXPECT_FALSE(saveReset->isEnabled());
    EXPECT_FALSE(dialog->restoreShortcutsButton()->isEnabled());
    EXPECT_EQ(dialog->restoreShortcutsButton()->toolTip(), QStringLiteral("No shortcuts have been changed"));

    // Another command's key: refused, nothing stored, the editor shows the
    // command's own key again, and Reset is enabled all the same.
    iw::test::Told told;
    // The refusal opens a modal box from within the key press, so its answer has to be waiting
    // before the key is sent. Ctrl+F belongs to the find command, which makes it a clash for save.
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    QTest::keyClick(saveEditor, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(told.shown);
    EXPECT_EQ(told.title, QStringLiteral("Shortcut In Use"));
    EXPECT_EQ(told.text, QStringLiteral("That shortcut is already assigned to another command."));
    EXPECT_EQ(save.shortcut(), shortcutKeys("Ctrl+S"));
    EXPECT_EQ(find.shortcut(), shortcutKeys("Ctrl+F"));
    EXPECT_EQ(saveEditor->keySequence(), shortcutKeys("Ctrl+S"));
    // The clash is found before anything is written. Neither command has a stored key, so after a
    // restart both would still have their defaults.
    EXPECT_TRUE(settings.values.empty());
    EXPECT_TRUE(saveReset->isEnabled());

    // A free key: stored and given to the live action at once.
    QTest::keyClick(saveEditor, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(save.shortcut(), shortcutKeys("Ctrl+Alt+D"));
    EXPECT_EQ(stored("shortcuts/file.save"), QStringLiteral("Ctrl+Alt+D"));
    // The page's own button keeps the state it was built with.
    EXPECT_FALSE(dialog->restoreShortcutsButton()->isEnabled());

    // Reset: the default again, in the action and the editor.
    saveReset->click();
    EXPECT_EQ(save.shortcut(), shortcutKeys("Ctrl+S"));
    EXPECT_EQ(saveEditor->keySequence(), shortcutKeys("Ctrl+S"));
    EXPECT_FALSE(saveReset->isEnabled());
    // Reset removes the stored key and does not write Ctrl+S as a value, so the command counts as
    // unchanged again.
    EXPECT_EQ(stored("shortcuts/file.save"), QStringLiteral("<none>"));

    // Rebinding persists: a new dialog (and a new registration) shows it.
    QTest::keyClick(saveEditor, Qt::Key_F9);
    // The first dialog stays open, but its restore button still shows the state from when it was
    // built. A new dialog reads the registry again, sees F9 as a change and enables its button.
    const auto again = build();
    EXPECT_EQ(
        qobject_cast<QKeySequenceEdit *>(again->shortcutTable()->cellWidget(0, 1))->keySequence(), shortcutKeys("F9"));
    EXPECT_TRUE(again->restoreShortcutsButton()->isEnabled());
    QAction later;
    ShortcutRegistry restarted(&settings);
    // The registration passes Ctrl+S as the default, but the stored F9 wins. This is how a
    // rebinding survives a restart, where the registry starts empty and only the settings remain.
    restarted.registerCommand(
        QStringLiteral("file.save"), QStringLiteral("Save Project"), &later, shortcutKeys("Ctrl+S"));
    EXPECT_EQ(later.shortcut(), shortcutKeys("F9"));

    // Restoring reaches the live action and drops every stored shortcut. Unlike a single
    // rebinding, it also updates the button of the dialog it was clicked in.
    again->restoreShortcutsButton()->click();
    EXPECT_EQ(save.shortcut(), shortcutKeys("Ctrl+S"));
    EXPECT_TRUE(settings.values.empty());
    EXPECT_FALSE(again->restoreShortcutsButton()->isEnabled());
}

TEST_F(SettingsDialogTest, ToolbarsPageHidesAndShowsButtonsAndRestoresThem)
{
    QAction bold;
    QAction italic;
    QAction expand;
    // The two Format buttons are registered with a Codex button between them, so the page has to
    // group them by tool bar and not by order of registration.
    toolbars.registerButton(
        QStringLiteral("format"), QStringLiteral("Format"), QStringLiteral("a0"), QStringLiteral("Bold"), &bold, true);
    toolbars.registerButton(QStringLiteral("codex"), QStringLiteral("Codex"), QStringLiteral("a0"),
        QStringLiteral("Expand"), &expand, true);
    toolbars.registerButton(QStringLiteral("format"), QStringLiteral("Format"), QStringLiteral("a1"),
        QStringLiteral("Italic"), &italic, true);
    const auto dialog = build();
    QTreeWidget *tree = dialog->toolbarTree();
    // One item per tool bar, with all its buttons, wherever they were
    // registered; tool bars themselves cannot be ticked.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *format = tree->topLevelItem(0);
    EXPECT_EQ(format->text(0), QStringLiteral("Format"));
    ASSERT_EQ(format->childCount(), 2);
    EXPECT_FALSE(format->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(dialog->restoreToolbarsButton()->isEnabled());

    // Child 1 is Italic, registered as "a1". Changing the tick acts on the live action and the
    // setting at once, with no button to confirm it.
    format->child(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(italic.isVisible());
    EXPECT_EQ(stored("toolbars/format/a1"), QStringLiteral("0"));
    format->child(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(italic.isVisible());
    // Ticking it again stores "1" instead of removing the key, so a button can be visible as by
    // default and still have a stored value.
    EXPECT_EQ(stored("toolbars/format/a1"), QStringLiteral("1"));
    format->child(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(bold.isVisible());

    // By now Bold is stored as "0" and Italic as "1". The new dialog shows Bold unticked and has
    // its restore button enabled because of such stored choices.
    const auto again = build();
    EXPECT_EQ(again->toolbarTree()->topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked);
    ASSERT_TRUE(again->restoreToolbarsButton()->isEnabled());
    again->restoreToolbarsButton()->click();
    EXPECT_TRUE(bold.isVisible());
    // Restoring removes both keys, including the "1" for Italic, which already matched the
    // default.
    EXPECT_TRUE(settings.values.empty());
    EXPECT_EQ(again->toolbarTree()->topLevelItem(0)->child(0)->checkState(0), Qt::Checked);
    EXPECT_FALSE(again->restoreToolbarsButton()->isEnabled());
}

TEST_F(SettingsDialogTest, TheAiKeyGoesToTheSecretStoreOnlyOnSave)
{
    const auto dialog = build();
    auto *form = dialog->aiSettingsWidget();
    form->endpointEdit()->setText(QStringLiteral("https://ai.example.org/v1/chat/completions"));
    form->keyEdit()->setText(QStringLiteral("sk-secret-123"));
    // Unlike the other pages, this one stores nothing while the user types. The endpoint and the
    // key wait for the Save button.
    EXPECT_FALSE(settings.contains(u"ai/endpoint"));
    dialog->saveAiButton()->click();
    EXPECT_EQ(stored("ai/endpoint"), QStringLiteral("https://ai.example.org/v1/chat/completions"));
    // Stored on the key service's worker.
    EXPECT_EQ(apiKeys.key(), QStringLiteral("sk-secret-123"));
    // Looks straight into the secret store, after the call to key(), because the write is done by
    // a worker and not by the click itself.
    EXPECT_EQ(secrets.secrets[iw::app::ai::ApiKeyStorage::secretName()], QStringLiteral("sk-secret-123"));
    // Searches every stored value for the start of the key, so a copy under another name, or with
    // text around it, would be found too.
    for (const auto &[key, value] : settings.values)
        EXPECT_FALSE(value.contains(QStringLiteral("sk-secret"))) << key.toStdString();

    // Edits dropped without the button leave the stored settings alone.
    const auto again = build();
    // The key field of a new dialog is filled from the key service, since the settings do not hold
    // the key.
    EXPECT_EQ(again->aiSettingsWidget()->keyEdit()->text(), QStringLiteral("sk-secret-123"));
    again->aiSettingsWidget()->endpointEdit()->setText(QStringLiteral("https://elsewhere.example.org"));
    again->reject();
    EXPECT_EQ(stored("ai/endpoint"), QStringLiteral("https://ai.example.org/v1/chat/completions"));
}

TEST_F(SettingsDialogTest, PluginsPageListsWhatWasFound)
{
    {
        const auto dialog = build();
        EXPECT_EQ(dialog->pluginTable()->rowCount(), 0);
        // The dialog is never shown, so isVisible would be false for each of its children.
        // isHidden tells whether the label itself was hidden.
        EXPECT_FALSE(dialog->noPluginsLabel()->isHidden());
    }
    // The version is left empty here, which is why the name is expected with a trailing blank
    // below.
    iw::app::plugin::PluginRecord loaded;
    loaded.fileName = QStringLiteral("libmaps.so");
    loaded.loaded = true;
    loaded.info.name = QStringLiteral("Maps");
    iw::app::plugin::PluginRecord failed;
    failed.fileName = QStringLiteral("libbroken.so");
    failed.error = QStringLiteral("Wrong API version.");
    const auto dialog = build(QStringLiteral("Light"), { loaded, failed });
    QTableWidget *table = dialog->pluginTable();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("libmaps.so"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Loaded"));
    // An empty version leaves the name followed by one blank.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("Maps "));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("Failed"));
    // For a plugin that failed, the third column holds the error where a loaded one has its name
    // and version.
    EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("Wrong API version."));
    EXPECT_TRUE(dialog->noPluginsLabel()->isHidden());
}

TEST(ThemeEditorDialogTest, SwatchesShowTheirColoursAndTheResultTakesTheFormsValues)
{
    Theme theme = iw::app::settings::lightTheme();
    theme.name = QStringLiteral("Dawn");
    // The two colours differ from each other and from the untouched fields, so a swatch that
    // painted the wrong one would be noticed.
    theme.window = QStringLiteral("#101010");
    theme.base = QStringLiteral("#F0F0F0");
    // The list holds the names already taken. The theme's own name, Dawn, is not among them, so OK
    // starts enabled.
    ThemeEditorDialog editor(theme, { QStringLiteral("Light") });
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edit Theme"));
    const std::vector<QPushButton *> swatches = editor.swatchButtons();
    ASSERT_EQ(swatches.size(), 9u);
    // Each button paints its colour (a swatch beside the code, which keeps
    // the button's own readable text colour).
    EXPECT_EQ(swatches[0]->text(), QStringLiteral("#101010"));
    // Renders the button off screen and counts the pixels that match the colour exactly. The
    // resize is needed because a button that was never laid out has no useful size yet.
    const auto painted = [](QPushButton *button, const QColor &colour) {
        button->resize(button->sizeHint());
        const QImage shot = button->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                count += shot.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
        }
        return count;
    };
    const QSize icon = swatches[0]->iconSize();
    // Half the icon's area is enough, which leaves room for a border or rounded corners. A 16 by
    // 16 icon would need 128 matching pixels.
    EXPECT_GE(painted(swatches[0], QColor(0x10, 0x10, 0x10)), icon.width() * icon.height() / 2);
    EXPECT_GE(painted(swatches[2], QColor(0xF0, 0xF0, 0xF0)), icon.width() * icon.height() / 2);
    // A text colour taken from the theme could be unreadable on the button, so it has to stay that
    // of the application.
    EXPECT_EQ(swatches[0]->palette().color(QPalette::ButtonText), QApplication::palette().color(QPalette::ButtonText));
    EXPECT_TRUE(editor.okButton()->isEnabled());
    editor.nameEdit()->setText(QStringLiteral("Light"));
    EXPECT_FALSE(editor.okButton()->isEnabled());
    editor.nameEdit()->setText(QStringLiteral("  Dawn II "));
    editor.darkCheck()->setChecked(true);
    const Theme result = editor.theme();
    // The blanks around the typed name are gone, while the one inside it is kept.
    EXPECT_EQ(result.name, QStringLiteral("Dawn II"));
    EXPECT_TRUE(result.dark);
    EXPECT_EQ(result.window, theme.window);
    EXPECT_EQ(result.base, theme.base);
    // Fields the user did not touch pass through from the theme the editor was opened with.
    EXPECT_EQ(result.link, theme.link);
}

// Accepts the next theme editor after setting its name (an empty name keeps
// the proposal); records the proposal and whether OK was enabled.
struct EditorRun
{
    QString proposed;
    // Starts false, so a true value proves that an editor did open and that its OK button could be
    // used.
    bool okEnabled = false;
    QString okToolTip;
};

// Call this before the click that opens the editor, since the click returns only once the editor
// has closed. The handler writes through run, so that object has to live until then.
void answerThemeEditor(EditorRun *run, const QString &name = QString(), bool accept = true)
{
    iw::test::whenModalOpens<ThemeEditorDialog>([run, name, accept](ThemeEditorDialog *editor) {
        run->proposed = editor->nameEdit()->text();
        // Only a null name keeps the proposal. A name of blanks is not null, so it is typed in and
        // tests how the editor treats it.
        if (!name.isNull())
            editor->nameEdit()->setText(name);
        run->okEnabled = editor->okButton()->isEnabled();
        run->okToolTip = editor->okButton()->toolTip();
        // Clicking a disabled button does nothing and would leave the modal editor open for good.
        // Rejecting it instead lets the test go on after a refused name.
        if (accept && run->okEnabled)
            editor->okButton()->click();
        else
            editor->reject();
    });
}

TEST_F(SettingsDialogTest, CustomThemesAreMadeEditedAndDeletedWithoutChangingTheThemeInUse)
{
    const auto dialog = build();
    QSignalSpy changed(dialog.get(), &SettingsDialog::customThemesChanged);
    QSignalSpy chosen(dialog.get(), &SettingsDialog::themeChangeRequested);
    for (const char *expected : { "Light (copy)", "Light (copy) 2" }) {
        // The list moves to each new theme, so the second round has to go back to Light. Otherwise
        // it would propose a copy of the copy.
        dialog->themeCombo()->setCurrentText(QStringLiteral("Light"));
        // Counted after the selection above, which in the second round sends a signal of its own.
        // Only signals caused by making the theme can then change the count.
        const qsizetype picks = chosen.count();
        EditorRun run;
        answerThemeEditor(&run);
        dialog->newThemeButton()->click();
        EXPECT_EQ(run.proposed, QString::fromLatin1(expected));
        // Listing the new theme does not choose it.
        EXPECT_EQ(chosen.count(), picks);
    }
    ASSERT_EQ(dialog->customThemes().size(), 2u);
    EXPECT_EQ(changed.count(), 2);
    // The list shows the new theme while the theme in use stays Light, so from here on the current
    // entry and the stored name differ.
    EXPECT_EQ(dialog->themeCombo()->currentText(), QStringLiteral("Light (copy) 2"));
    EXPECT_EQ(iw::app::settings::loadCustomThemes(settings).size(), 2u);
    // A fresh profile has no stored theme. This value comes from the second round's return to
    // Light, not from making the copies.
    EXPECT_EQ(stored("appearance/theme"), QStringLiteral("Light"));
    EXPECT_TRUE(dialog->editThemeButton()->isEnabled());

    // Renaming to another listed name is refused; keeping its own is not;
    // surrounding blanks go.
    EditorRun clash;
    answerThemeEditor(&clash, QStringLiteral("Dark"));
    dialog->editThemeButton()->click();
    EXPECT_FALSE(clash.okEnabled);
    // The tooltip gives the reason for the disabled button, and the name in it shows which theme
    // is in the way.
    EXPECT_EQ(clash.okToolTip, QStringLiteral("Another theme is already called \"Dark\"."));
    EditorRun blank;
    answerThemeEditor(&blank, QStringLiteral("   "));
    dialog->editThemeButton()->click();
    EXPECT_FALSE(blank.okEnabled);
    EditorRun rename;
    answerThemeEditor(&rename, QStringLiteral("  light  "));
    dialog->editThemeButton()->click();
    // After trimming, "light" differs from the built-in "Light" only in case and is accepted, so
    // names are compared with regard to case.
    EXPECT_TRUE(rename.okEnabled);
    // An edited theme keeps its place in the list: it is still the second one, under its new name.
    EXPECT_EQ(dialog->customThemes()[1].name, QStringLiteral("light"));
    EXPECT_EQ(dialog->themeCombo()->currentText(), QStringLiteral("light"));

    // Built-in themes can be exported but not edited or deleted.
    dialog->themeCombo()->setCurrentText(QStringLiteral("Dark"));
    EXPECT_FALSE(dialog->editThemeButton()->isEnabled());
    EXPECT_FALSE(dialog->deleteThemeButton()->isEnabled());
    EXPECT_TRUE(dialog->exportThemeButton()->isEnabled());

    // Deleting asks; the last one removes the key.
    for (const char *name : { "light", "Light (copy)" }) {
        dialog->themeCombo()->setCurrentText(QString::fromLatin1(name));
        iw::test::Told told;
        iw::test::answerMessageBox(QMessageBox::Yes, &told);
        // Selecting the theme to delete is a choice and sends a signal, so the count is taken
        // after it. Deleting must then add none.
        const qsizetype picks = chosen.count();
        dialog->deleteThemeButton()->click();
        EXPECT_EQ(chosen.count(), picks);
        EXPECT_EQ(told.title, QStringLiteral("Delete Theme"));
        EXPECT_EQ(told.text, QStringLiteral("Delete the theme \"%1\"?").arg(QString::fromLatin1(name)));
    }
    EXPECT_TRUE(dialog->customThemes().empty());
    // An empty list is not stored. The key itself goes, which leaves the profile as if no custom
    // theme had been made.
    EXPECT_FALSE(settings.contains(u"appearance/customThemes"));
    EXPECT_EQ(dialog->themeCombo()->currentText(), QStringLiteral("Light"));
}

TEST_F(SettingsDialogTest, ImportRefusesBadFilesAndKeepsOrSuffixesNamesAndExportRoundTrips)
{
    QTemporaryDir dir;
    const auto dialog = build();

    // Bad files: a warning with the file's path, nothing stored.
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // The %1 is replaced by the path of the file, so the whole message can be compared.
        const char *message;
    };
    // The first file ends in the middle of an object. The second is valid JSON, but its window
    // value is not a colour and the other fields are missing. The third puts 71680 blanks before a
    // complete theme; JSON allows leading blanks, so the size alone is the reason to refuse it.
    const Case cases[] = {
        { "malformed", QByteArrayLiteral("{\"name\": "), "%1 is not a complete theme file." },
        { "hostile", QByteArrayLiteral("{\"name\":\"x\",\"window\":\"url(file:///etc/passwd)\"}"),
            "%1 is not a complete theme file." },
        { "oversized", QByteArray(70 * 1024, ' ') + iw::app::settings::themeToJson(iw::app::settings::darkTheme()),
            "%1 is not a complete theme file." },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::fromLatin1(row.name) + QStringLiteral(".json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(row.bytes), row.bytes.size());
        // Closing writes out the buffered bytes. Without it the import could read a shorter file
        // and refuse it for the wrong reason.
        file.close();
        iw::test::Told told;
        // One click opens two modal dialogs in turn, the file dialog and then the warning, so both
        // answers are queued before it.
        iw::test::chooseInFileDialog(path);
        iw::test::answerMessageBox(QMessageBox::Ok, &told);
        dialog->importThemeButton()->click();
        EXPECT_EQ(told.title, QStringLiteral("Import Theme"));
        // The warning shows the path with the separators of the platform, which are backslashes on
        // Windows.
        EXPECT_EQ(told.text, QString::fromLatin1(row.message).arg(QDir::toNativeSeparators(path)));
        EXPECT_TRUE(settings.values.empty());
    }

    // Export a built-in theme, import it twice: the name, then a copy.
    dialog->themeCombo()->setCurrentText(QStringLiteral("Sepia"));
    Theme dusk = iw::app::settings::sepiaTheme();
    // Sepia is the name of a built-in theme. A name of its own lets the first import keep it, so
    // that only the second one meets a clash.
    dusk.name = QStringLiteral("Dusk");
    const QString path = dir.filePath(QStringLiteral("dusk.json"));
    ASSERT_TRUE(iw::app::settings::writeThemeFile(path, dusk).ok());
    // Round 0 finds the name free and adds "Dusk". Round 1 finds it taken by that theme and adds
    // "Dusk (copy)" without replacing the first.
    for (int round = 0; round < 2; ++round) {
        iw::test::chooseInFileDialog(path);
        dialog->importThemeButton()->click();
    }
    ASSERT_EQ(dialog->customThemes().size(), 2u);
    EXPECT_EQ(dialog->customThemes()[0].name, QStringLiteral("Dusk"));
    EXPECT_EQ(dialog->customThemes()[1].name, QStringLiteral("Dusk (copy)"));
    EXPECT_EQ(dialog->customThemes()[0].window, dusk.window);

    const QString exported = dir.filePath(QStringLiteral("exported.json"));
    // Export writes the theme selected in the list, so the selection has to be made before the
    // click.
    dialog->themeCombo()->setCurrentText(QStringLiteral("Dusk"));
    iw::test::chooseInFileDialog(exported);
    dialog->exportThemeButton()->click();
    const auto back = iw::app::settings::readThemeFile(exported);
    ASSERT_TRUE(back.ok()) << back.message().toStdString();
    // Compares the whole theme, name included, so a field lost on writing or reading would show up
    // here.
    EXPECT_EQ(*back, dialog->customThemes()[0]);
}

} // namespace
