#pragma once

#include "app/plugin/pluginhost.h"
#include "app/settings/theme.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QKeySequenceEdit;

namespace iw::app::ai {
class ApiKeyService;
}
namespace iw::app::plugin {
class ContributionRegistry;
}
namespace iw::app::settings {
class Settings;
}

namespace iw::desktop::ai {
class AiSettingsWidget;
}

namespace iw::desktop::shell {

class ShortcutRegistry;
class ToolbarRegistry;

// The modal "Preferences" dialog. Every control writes its setting to the
// store the moment it changes and, where the running window must react,
// emits its signal at once; there is no OK or Apply and closing undoes
// nothing. Only the AI page waits for its own "Save AI settings" button, and
// it hands the key to the key storage, never to the settings. The Keyboard
// and Toolbars pages work through the registries, which store the choices and
// update the live actions themselves. All pages are built, and every setting
// read, in the constructor; a theme name that no longer exists is replaced by
// the first theme of the list right then (stored and announced before the
// caller can connect). The store, the registries, the contribution registry
// and the key storage are not owned and must outlive the dialog; any of the
// registries and the key storage may be null (its page then stays empty or
// inert). GUI thread only.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(app::settings::Settings *settings, const QString &currentThemeName, ShortcutRegistry *shortcuts,
        ToolbarRegistry *toolbars, const app::plugin::ContributionRegistry *contributions,
        std::vector<app::plugin::PluginRecord> plugins, app::ai::ApiKeyService *apiKeys, QWidget *parent = nullptr);
    ~SettingsDialog() override;

    // The full record of the theme selected in the Appearance list.
    app::settings::Theme currentTheme() const;
    // The names of the listed themes, in list order, except `leftOut`.
    QStringList takenThemeNames(const QString &leftOut) const;
    const std::vector<app::settings::Theme> &customThemes() const { return m_customThemes; }

    QTabWidget *tabs() const { return m_tabs; }
    // The list of pages down the side, which chooses the tab shown.
    QListWidget *pageList() const { return m_pageList; }
    QComboBox *themeCombo() const { return m_themeCombo; }
    QPushButton *newThemeButton() const { return m_newTheme; }
    QPushButton *editThemeButton() const { return m_editTheme; }
    QPushButton *deleteThemeButton() const { return m_deleteTheme; }
    QPushButton *importThemeButton() const { return m_importTheme; }
    QPushButton *exportThemeButton() const { return m_exportTheme; }
    QFontComboBox *fontCombo() const { return m_fontCombo; }
    QSpinBox *fontSizeSpin() const { return m_fontSize; }
    QCheckBox *spellCheckBox() const { return m_spellCheck; }
    QCheckBox *autoCorrectBox() const { return m_autoCorrect; }
    QCheckBox *wordCountBox() const { return m_wordCount; }
    QCheckBox *autosaveBox() const { return m_autosave; }
    QSpinBox *autosaveIntervalSpin() const { return m_autosaveInterval; }
    QComboBox *uiScaleCombo() const { return m_uiScale; }
    QCheckBox *highContrastBox() const { return m_highContrast; }
    QCheckBox *reduceMotionBox() const { return m_reduceMotion; }
    QTableWidget *shortcutTable() const { return m_shortcutTable; }
    QPushButton *restoreShortcutsButton() const { return m_restoreShortcuts; }
    QTreeWidget *toolbarTree() const { return m_toolbarTree; }
    QPushButton *restoreToolbarsButton() const { return m_restoreToolbars; }
    ai::AiSettingsWidget *aiSettingsWidget() const { return m_aiWidget; }
    QPushButton *saveAiButton() const { return m_saveAi; }
    QComboBox *languageCombo() const { return m_language; }
    QTableWidget *pluginTable() const { return m_pluginTable; }
    QLabel *noPluginsLabel() const { return m_noPlugins; }
    QCheckBox *reopenLastBox() const { return m_reopenLast; }
    QCheckBox *updateCheckBox() const { return m_updateCheck; }
    QCheckBox *welcomeBox() const { return m_welcome; }

Q_SIGNALS:
    void themeChangeRequested(const QString &themeName);
    void customThemesChanged();
    void editorFontChanged(const QString &family, int pointSize);
    void spellCheckChanged(bool enabled);
    void autoCorrectChanged(bool enabled);
    void showWordCountChanged(bool visible);
    void autosaveChanged();
    void uiFontScaleChanged(double scale);
    void reduceMotionChanged(bool on);

private:
    QWidget *buildAppearancePage();
    QWidget *buildEditorPage();
    QWidget *buildAccessibilityPage();
    QWidget *buildKeyboardPage();
    QWidget *buildToolbarsPage();
    QWidget *buildAiPage();
    QWidget *buildLanguagePage();
    QWidget *buildPluginsPage();
    QWidget *buildGeneralPage();

    // Appearance and custom themes (settingsdialog_themes.cpp).
    std::vector<app::settings::Theme> themeList() const;
    void rebuildThemeList(const QString &nameToSelect);
    void chooseTheme(int index);
    std::optional<std::size_t> selectedCustomThemeIndex() const;
    void addCustomTheme(const app::settings::Theme &theme);
    void storeCustomThemes(const QString &nameToSelect);
    void updateThemeButtons();
    void newThemeFromCurrent();
    void editCustomTheme();
    void deleteCustomTheme();
    void importTheme();
    void exportTheme();

    // Keyboard and Toolbars (settingsdialog_registries.cpp).
    void rebuildShortcutTable();
    void applyShortcutEdit(const QString &id, QKeySequenceEdit *editor);
    void showShortcut(const QString &id, QKeySequenceEdit *editor);
    void rebuildToolbarTree();
    void toolbarItemChanged(QTreeWidgetItem *item, int column);

    void storeFont();
    void storeAutosave();
    void setFlag(QStringView key, bool on);

    app::settings::Settings *m_settings;
    QString m_currentThemeName;
    ShortcutRegistry *m_shortcuts;
    ToolbarRegistry *m_toolbars;
    const app::plugin::ContributionRegistry *m_contributions;
    std::vector<app::plugin::PluginRecord> m_plugins;
    app::ai::ApiKeyService *m_apiKeys;
    std::vector<app::settings::Theme> m_customThemes;

    QTabWidget *m_tabs = nullptr;
    QListWidget *m_pageList = nullptr;
    QComboBox *m_themeCombo = nullptr;
    QPushButton *m_newTheme = nullptr;
    QPushButton *m_editTheme = nullptr;
    QPushButton *m_deleteTheme = nullptr;
    QPushButton *m_importTheme = nullptr;
    QPushButton *m_exportTheme = nullptr;
    QFontComboBox *m_fontCombo = nullptr;
    QSpinBox *m_fontSize = nullptr;
    QCheckBox *m_spellCheck = nullptr;
    QCheckBox *m_autoCorrect = nullptr;
    QCheckBox *m_wordCount = nullptr;
    QCheckBox *m_autosave = nullptr;
    QSpinBox *m_autosaveInterval = nullptr;
    QComboBox *m_uiScale = nullptr;
    QCheckBox *m_highContrast = nullptr;
    QCheckBox *m_reduceMotion = nullptr;
    QTableWidget *m_shortcutTable = nullptr;
    QPushButton *m_restoreShortcuts = nullptr;
    QTreeWidget *m_toolbarTree = nullptr;
    QPushButton *m_restoreToolbars = nullptr;
    ai::AiSettingsWidget *m_aiWidget = nullptr;
    QPushButton *m_saveAi = nullptr;
    QComboBox *m_language = nullptr;
    QTableWidget *m_pluginTable = nullptr;
    QLabel *m_noPlugins = nullptr;
    QCheckBox *m_reopenLast = nullptr;
    QCheckBox *m_updateCheck = nullptr;
    QCheckBox *m_welcome = nullptr;
};

} // namespace iw::desktop::shell
