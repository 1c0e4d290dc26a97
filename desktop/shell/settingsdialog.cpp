/*
 * Builds a preferences window whose pages read their starting values from a shared settings store
 * and write changes back as text. The constructor first keeps its arguments in members, then calls
 * the page builders, which rely on those members, and wraps each page in a scroll area. Each
 * builder shown here fills its controls before connecting them, so loading a value does not
 * trigger a write. After that a change runs from the control's signal to the store and then, for
 * settings the running window follows, to a signal of the dialog. The AI page differs: its values
 * are saved together when its button is pressed.
 */
#include "desktop/shell/settingsdialog.h"

#include "desktop/ai/aisettingswidget.h"

#include "app/ai/aisettings.h"
#include "app/ai/apikeyservice.h"
#include "app/settings/settings.h"
#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

// The dialog's frame and the pages that only read and write settings: the
// Appearance layout, Editor, Accessibility, AI, Language, Plugins and
// General. The theme list and its buttons are in settingsdialog_themes.cpp,
// the Keyboard and Toolbars pages in settingsdialog_registries.cpp.
namespace iw::desktop::shell {

namespace {

// Without wrapping, a long sentence would count at full length in the page's minimum width, and
// scrolled() would pass that width on to the whole dialog.
QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

namespace {

// A page scrolls when it is taller than the dialog can be, rather than make
// the dialog taller than the screen.
QWidget *scrolled(QWidget *page)
{
    // The area is made without a parent; addTab() gives it one. The page must already have its
    // layout and rows when it gets here, because the minimum width below is worked out from them.
    auto *area = new QScrollArea;
    // Lets the page follow the width and height of the area; otherwise it would stay at its own
    // preferred size when the dialog is enlarged.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // With no sideways scrolling, anything wider than the area would be cut off and out of reach,
    // so the minimum width set below has to cover the page and the vertical bar.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area owns the page from here on and deletes it.
    area->setWidget(page);
    // Only the height scrolls: the page keeps the width its rows need.
    area->setMinimumWidth(page->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width());
    return area;
}

} // namespace

// The pointers are stored as given and not checked here. The order of the body matters: the tabs
// are added first, the side list is then filled from them, and the two are linked last.
SettingsDialog::SettingsDialog(app::settings::Settings *settings, const QString &currentThemeName,
    ShortcutRegistry *shortcuts, ToolbarRegistry *toolbars, const app::plugin::ContributionRegistry *contributions,
    std::vector<app::plugin::PluginRecord> plugins, app::ai::ApiKeyService *apiKeys, QWidget *parent)
    : QDialog(parent),
      m_settings(settings),
      m_currentThemeName(currentThemeName),
      m_shortcuts(shortcuts),
      m_toolbars(toolbars),
      m_contributions(contributions),
      m_plugins(std::move(plugins)),
      m_apiKeys(apiKeys)
{
    setWindowTitle(tr("Preferences"));
    auto *layout = new QVBoxLayout(this);
    // The pages are listed down the side: nine tabs in a row would not fit
    // the dialog, and the tab bar's scroll arrows hid the last pages.
    auto *pages = new QHBoxLayout;
    m_pageList = new QListWidget(this);
    m_pageList->setAccessibleName(tr("Pages"));
    m_pageList->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_pageList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabs = new QTabWidget(this);
    // The bar is only hidden. The tab titles still exist and are read below to name the rows of
    // the side list.
    m_tabs->tabBar()->hide();
    m_tabs->setDocumentMode(true);
    pages->addWidget(m_pageList);
    pages->addWidget(m_tabs, 1);
    layout->addLayout(pages);
    // Close has the reject role, so pressing it ends the dialog through reject(). The result code
    // therefore says nothing about whether settings were changed.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    m_tabs->addTab(scrolled(buildAppearancePage()), tr("Appearance"));
    m_tabs->addTab(scrolled(buildEditorPage()), tr("Editor"));
    m_tabs->addTab(scrolled(buildAccessibilityPage()), tr("Accessibility"));
    m_tabs->addTab(scrolled(buildKeyboardPage()), tr("Keyboard"));
    m_tabs->addTab(scrolled(buildToolbarsPage()), tr("Toolbars"));
    m_tabs->addTab(scrolled(buildAiPage()), tr("AI"));
    m_tabs->addTab(scrolled(buildLanguagePage()), tr("Language"));
    m_tabs->addTab(scrolled(buildPluginsPage()), tr("Plugins"));
    m_tabs->addTab(scrolled(buildGeneralPage()), tr("General"));
    // Rows are added in tab order, so row n stands for tab n. The connections below pass the bare
    // number across, so a row sorted, inserted or left out on one side alone would open the wrong
    // page.
    for (int index = 0; index < m_tabs->count(); ++index)
        m_pageList->addItem(m_tabs->tabText(index));
    m_pageList->setCurrentRow(0);
    // Room for the widest title, the frame on both sides and 16 pixels to spare: a title of 90
    // with a frame of 1 gives 90 + 2 + 16 = 108. The rows must be in the list before this is
    // measured.
    m_pageList->setFixedWidth(m_pageList->sizeHintForColumn(0) + 2 * m_pageList->frameWidth() + 16);
    // The two connections keep list and tabs in step in both directions without looping. Choosing
    // row 3 sets tab 3, which sets row 3 again; since that is already current, no further signal
    // follows.
    connect(m_pageList, &QListWidget::currentRowChanged, m_tabs, &QTabWidget::setCurrentIndex);
    connect(m_tabs, &QTabWidget::currentChanged, m_pageList, qOverload<int>(&QListWidget::setCurrentRow));

    theme::applyDialogMargins(layout);
    // Only the starting size; the dialog can still be resized, and pages taller than this scroll.
    resize(640, 380);
}

SettingsDialog::~SettingsDialog() = default;

// Flags are stored as the words "true" and "false", and the pages compare with one exact word. The
// word chosen for the comparison decides what a missing key means: a test for not "false" starts
// switched on, a test for "true" starts switched off. Keep the spelling here and in those tests
// the same.
void SettingsDialog::setFlag(QStringView key, bool on)
{
    m_settings->setValue(key, on ? QStringLiteral("true") : QStringLiteral("false"));
}

QWidget *SettingsDialog::buildAppearancePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    theme::applyFormLayoutStyle(form);
    m_themeCombo = new QComboBox(page);
    m_themeCombo->setAccessibleName(tr("Colour theme"));
    form->addRow(tr("Colour theme"), m_themeCombo);
    form->addRow(wrappedLabel(tr("Applies immediately to the whole window."), page));
    layout->addLayout(form);

    auto *row = new QHBoxLayout;
    m_newTheme = new QPushButton(tr("New from Current…"), page);
    m_newTheme->setToolTip(tr("Create your own theme, starting from a copy of the selected one"));
    m_editTheme = new QPushButton(tr("Edit…"), page);
    m_deleteTheme = new QPushButton(tr("Delete"), page);
    m_importTheme = new QPushButton(tr("Import…"), page);
    m_importTheme->setToolTip(tr("Add a theme from a theme file someone shared"));
    m_exportTheme = new QPushButton(tr("Export…"), page);
    m_exportTheme->setToolTip(tr("Save the selected theme to a file you can share"));
    for (QPushButton *button : { m_newTheme, m_editTheme, m_deleteTheme, m_importTheme, m_exportTheme })
        row->addWidget(button);
    // Takes up the spare width, so the buttons keep their natural size at the leading edge.
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();

    // The themes are loaded into the member before the list is built, and the list is built before
    // the combo box is connected, so filling it does not reach chooseTheme() through the
    // connection below.
    m_customThemes = app::settings::loadCustomThemes(*m_settings);
    rebuildThemeList(m_currentThemeName);
    connect(m_themeCombo, &QComboBox::currentIndexChanged, this, &SettingsDialog::chooseTheme);
    connect(m_newTheme, &QPushButton::clicked, this, &SettingsDialog::newThemeFromCurrent);
    connect(m_editTheme, &QPushButton::clicked, this, &SettingsDialog::editCustomTheme);
    connect(m_deleteTheme, &QPushButton::clicked, this, &SettingsDialog::deleteCustomTheme);
    connect(m_importTheme, &QPushButton::clicked, this, &SettingsDialog::importTheme);
    connect(m_exportTheme, &QPushButton::clicked, this, &SettingsDialog::exportTheme);
    updateThemeButtons();
    return page;
}

QWidget *SettingsDialog::buildEditorPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    theme::applyFormLayoutStyle(form);
    // A missing key reads as an empty string, which the code below treats as "not chosen yet". The
    // helper is for use while the page is being built.
    const auto stored = [this](QStringView key) { return m_settings->value(key).value_or(QString()); };

    m_fontCombo = new QFontComboBox(page);
    m_fontCombo->setAccessibleName(tr("Editor font"));
    const QString family = stored(u"editor/fontFamily");
    // The application's font stands in until a family has been stored. It is only shown, not
    // written, until the font or the size is changed.
    QFont font = QApplication::font();
    if (!family.isEmpty())
        font = QFont(family);
    m_fontCombo->setCurrentFont(font);
    form->addRow(tr("Editor font"), m_fontCombo);

    m_fontSize = new QSpinBox(page);
    m_fontSize->setRange(6, 96);
    m_fontSize->setSuffix(tr(" pt"));
    m_fontSize->setAccessibleName(tr("Font size"));
    bool ok = false;
    // Text such as "abc" or "12.5" is no whole number and leaves ok false; "0" parses but is below
    // 1. Both fall back to the application's font size.
    int size = stored(u"editor/fontSize").toInt(&ok);
    if (!ok || size < 1) {
        // A font whose size was set in pixels reports -1 points, hence the last resort of 12.
        size = QApplication::font().pointSize();
        if (size <= 0)
            size = 12;
    }
    // The range has the final say: a stored 4 passes the test above but shows as 6, and 120 shows
    // as 96. The store keeps the old number until storeFont() runs.
    m_fontSize->setValue(size);
    form->addRow(tr("Font size"), m_fontSize);
    form->addRow(wrappedLabel(tr("The default font for prose; screenplays stay monospaced."), page));

    // These boxes start ticked when nothing is stored. The helper refers to the local `stored`, so
    // it must not be captured by the connections below, which outlive this function.
    const auto onUnlessFalse = [&stored](QStringView key) { return stored(key) != QStringLiteral("false"); };
    m_spellCheck = new QCheckBox(tr("Check spelling and highlight invented words"), page);
    m_spellCheck->setChecked(onUnlessFalse(u"editor/spellCheck"));
    form->addRow(m_spellCheck);
    m_autoCorrect = new QCheckBox(tr("Autocorrect and smart punctuation (curly quotes, dashes)"), page);
    m_autoCorrect->setChecked(onUnlessFalse(u"editor/autoCorrect"));
    form->addRow(m_autoCorrect);
    m_wordCount = new QCheckBox(tr("Show the live word count in the status bar"), page);
    m_wordCount->setChecked(onUnlessFalse(u"editor/showWordCount"));
    form->addRow(m_wordCount);
    m_autosave = new QCheckBox(tr("Autosave the project while you work"), page);
    // Unlike the boxes above, autosave is off until "true" has been stored.
    m_autosave->setChecked(stored(u"editor/autosave") == QStringLiteral("true"));
    form->addRow(m_autosave);
    m_autosaveInterval = new QSpinBox(page);
    m_autosaveInterval->setRange(15, 3600);
    m_autosaveInterval->setSuffix(tr(" seconds"));
    m_autosaveInterval->setAccessibleName(tr("Autosave every"));
    // Unreadable text reads as 0, which the range lifts to 15.
    m_autosaveInterval->setValue(
        m_settings->value(u"editor/autosaveIntervalSeconds").value_or(QStringLiteral("30")).toInt());
    // The toggled handler is not connected yet, so the starting state has to be matched by hand.
    m_autosaveInterval->setEnabled(m_autosave->isChecked());
    form->addRow(tr("Autosave every"), m_autosaveInterval);

    // Connected after the values are set. Earlier, opening the dialog would already store the
    // fallback font and any size the range had adjusted.
    connect(m_fontCombo, &QFontComboBox::currentFontChanged, this, &SettingsDialog::storeFont);
    connect(m_fontSize, &QSpinBox::valueChanged, this, &SettingsDialog::storeFont);
    // The value is stored before the signal goes out, so a receiver that reads the store finds the
    // new state. The handlers below keep the same order.
    connect(m_spellCheck, &QCheckBox::toggled, this, [this](bool on) {
        setFlag(u"editor/spellCheck", on);
        Q_EMIT spellCheckChanged(on);
    });
    connect(m_autoCorrect, &QCheckBox::toggled, this, [this](bool on) {
        setFlag(u"editor/autoCorrect", on);
        Q_EMIT autoCorrectChanged(on);
    });
    connect(m_wordCount, &QCheckBox::toggled, this, [this](bool on) {
        setFlag(u"editor/showWordCount", on);
        Q_EMIT showWordCountChanged(on);
    });
    // The interval is greyed out but keeps its number, so switching autosave on again brings back
    // the same interval.
    connect(m_autosave, &QCheckBox::toggled, this, [this](bool on) {
        m_autosaveInterval->setEnabled(on);
        storeAutosave();
    });
    connect(m_autosaveInterval, &QSpinBox::valueChanged, this, &SettingsDialog::storeAutosave);
    return page;
}

// Family and size are written together whichever of them changed. If nothing is stored and only
// the size goes from 12 to 14, the family shown as a fallback is stored too and no longer follows
// the application's font.
void SettingsDialog::storeFont()
{
    const QString family = m_fontCombo->currentFont().family();
    m_settings->setValue(u"editor/fontFamily", family);
    m_settings->setValue(u"editor/fontSize", QString::number(m_fontSize->value()));
    Q_EMIT editorFontChanged(family, m_fontSize->value());
}

// The signal carries no values, so both settings must be in the store before it is sent. The
// interval is written even while autosave is off.
void SettingsDialog::storeAutosave()
{
    setFlag(u"editor/autosave", m_autosave->isChecked());
    m_settings->setValue(u"editor/autosaveIntervalSeconds", QString::number(m_autosaveInterval->value()));
    Q_EMIT autosaveChanged();
}

QWidget *SettingsDialog::buildAccessibilityPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    theme::applyFormLayoutStyle(form);

    m_uiScale = new QComboBox(page);
    m_uiScale->setAccessibleName(tr("Interface font size"));
    // Each entry carries its factor as item data; loading and storing use that number and not the
    // translated text or the position.
    m_uiScale->addItem(tr("Small"), 0.85);
    m_uiScale->addItem(tr("Normal"), 1.0);
    m_uiScale->addItem(tr("Large"), 1.15);
    m_uiScale->addItem(tr("Extra large"), 1.3);
    bool ok = false;
    const double scale = m_settings->value(u"a11y/uiFontScale").value_or(QStringLiteral("1.0")).toDouble(&ok);
    int selected = 1;
    // Exact comparison works because the handler below writes only these factors, and "1.15" reads
    // back as the same number as the literal. A factor not in the list, such as "1.2", matches
    // nothing, and unreadable text skips the loop; both leave index 1, Normal.
    for (int index = 0; ok && index < m_uiScale->count(); ++index) {
        if (m_uiScale->itemData(index).toDouble() == scale)
            selected = index;
    }
    m_uiScale->setCurrentIndex(selected);
    form->addRow(tr("Interface font size"), m_uiScale);

    m_highContrast = new QCheckBox(tr("Use a high-contrast colour theme"), page);
    // Taken from the theme name given to the constructor, as high contrast has no setting of its
    // own: it is one of the themes.
    m_highContrast->setChecked(m_currentThemeName == QStringLiteral("High Contrast"));
    form->addRow(m_highContrast);
    m_reduceMotion = new QCheckBox(tr("Reduce motion (disable panel animations)"), page);
    m_reduceMotion->setChecked(m_settings->value(u"a11y/reduceMotion").value_or(QString()) == QStringLiteral("true"));
    form->addRow(m_reduceMotion);
    form->addRow(
        wrappedLabel(tr("Docks announce their names to screen readers; panels are keyboard-navigable."), page));

    connect(m_uiScale, &QComboBox::currentIndexChanged, this, [this](int index) {
        const double value = m_uiScale->itemData(index).toDouble();
        // Six significant digits hold each listed factor in full, so the text finds its entry
        // again next time. Normal is written as "1", which reads back as 1.0.
        m_settings->setValue(u"a11y/uiFontScale", QString::number(value, 'g', 6));
        Q_EMIT uiFontScaleChanged(value);
    });
    connect(m_highContrast, &QCheckBox::toggled, this, [this](bool on) {
        // Leaving high contrast always returns to Light, whatever was in use
        // before: the box does not remember the earlier choice.
        const QString name = on ? QStringLiteral("High Contrast") : QStringLiteral("Light");
        // Uses the theme setting itself, so ticking the box replaces the stored theme name.
        m_settings->setValue(u"appearance/theme", name);
        Q_EMIT themeChangeRequested(name);
    });
    connect(m_reduceMotion, &QCheckBox::toggled, this, [this](bool on) {
        setFlag(u"a11y/reduceMotion", on);
        Q_EMIT reduceMotionChanged(on);
    });
    return page;
}

QWidget *SettingsDialog::buildAiPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // Made without a parent; adding it to the layout makes the page its owner.
    m_aiWidget = new ai::AiSettingsWidget;
    layout->addWidget(m_aiWidget);
    m_saveAi = new QPushButton(tr("Save AI settings"), page);
    layout->addWidget(m_saveAi, 0, Qt::AlignRight);
    layout->addStretch();
    // Leaving here is also what keeps the code below from following a null pointer: loading,
    // saving and following the key all need the service. The page is still returned, so the tab
    // numbers stay the same.
    if (!m_apiKeys) {
        // Without somewhere safe for the key nothing is stored at all.
        m_aiWidget->setEnabled(false);
        m_saveAi->setEnabled(false);
        return page;
    }
    m_aiWidget->setSettings(app::ai::loadAiSettings(*m_settings, *m_apiKeys));
    m_aiWidget->followKey(*m_apiKeys);
    // Edits on this page reach the store only through this button; closing the dialog without
    // pressing it drops them. The handler sends no signal of the dialog.
    connect(m_saveAi, &QPushButton::clicked, this, [this] {
        // A key field still waiting for the stored key is no wish to remove it.
        if (m_aiWidget->keyKnown())
            app::ai::saveAiSettings(*m_settings, *m_apiKeys, m_aiWidget->settings());
        else
            app::ai::saveAiSettingsKeepingKey(*m_settings, m_aiWidget->settings());
        // Repeats after saving the call made when the page was filled.
        m_aiWidget->followKey(*m_apiKeys);
    });
    return page;
}

QWidget *SettingsDialog::buildLanguagePage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    theme::applyFormLayoutStyle(form);
    m_language = new QComboBox(page);
    m_language->setAccessibleName(tr("Interface language"));
    m_language->addItem(tr("System default"), QString());
    // Each language is named in itself, so a writer finds their own.
    m_language->addItem(QStringLiteral("English"), QStringLiteral("en"));
    m_language->addItem(QStringLiteral("Español"), QStringLiteral("es"));
    // A code that is not in the list, such as "fr", gives -1 and shows the first entry, the system
    // default. The stored code is left alone until another entry is chosen.
    const int found = m_language->findData(m_settings->value(u"appearance/language").value_or(QString()));
    m_language->setCurrentIndex(found >= 0 ? found : 0);
    form->addRow(tr("Interface language"), m_language);
    form->addRow(wrappedLabel(tr("Takes effect the next time Inkwarden starts."), page));
    // The language code is stored, not the row, so entries can be added or reordered without
    // changing what a stored setting means.
    connect(m_language, &QComboBox::currentIndexChanged, this,
        [this](int index) { m_settings->setValue(u"appearance/language", m_language->itemData(index).toString()); });
    return page;
}

QWidget *SettingsDialog::buildPluginsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(wrappedLabel(tr("Plugins found in the application's plugins folder at startup. A plugin that "
                                      "failed to load shows the reason it was skipped."),
        page));
    // The table is filled once from the records handed to the constructor and does not change
    // while the dialog is open. Rows are counted as int, as the table expects, hence the casts.
    m_pluginTable = new QTableWidget(static_cast<int>(m_plugins.size()), 3, page);
    m_pluginTable->setHorizontalHeaderLabels({ tr("File"), tr("Status"), tr("Details") });
    m_pluginTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_pluginTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The details take the width the first two columns leave, since a failure reason can be much
    // longer than a file name.
    m_pluginTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_pluginTable->verticalHeader()->hide();
    m_pluginTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pluginTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_pluginTable->setAccessibleName(tr("Plugins"));
    for (int row = 0; row < static_cast<int>(m_plugins.size()); ++row) {
        const app::plugin::PluginRecord &record = m_plugins[static_cast<std::size_t>(row)];
        m_pluginTable->setItem(row, 0, new QTableWidgetItem(record.fileName));
        m_pluginTable->setItem(row, 1, new QTableWidgetItem(record.loaded ? tr("Loaded") : tr("Failed")));
        // A loaded plugin shows its name and version, a failed one its error text. Both values go
        // into one arg() call, so a "%2" inside a plugin's name is not mistaken for the place of
        // the version.
        const QString details = record.loaded ? tr("%1 %2").arg(record.info.name, record.info.version) : record.error;
        m_pluginTable->setItem(row, 2, new QTableWidgetItem(details));
    }
    layout->addWidget(m_pluginTable, 1);
    m_noPlugins = new QLabel(tr("No plugins are installed."), page);
    m_noPlugins->setAlignment(Qt::AlignCenter);
    // The empty table stays above the label; only the label depends on whether there are plugins.
    m_noPlugins->setVisible(m_plugins.empty());
    layout->addWidget(m_noPlugins);
    return page;
}

QWidget *SettingsDialog::buildGeneralPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    theme::applyFormLayoutStyle(form);
    const auto stored = [this](QStringView key) { return m_settings->value(key).value_or(QString()); };

    m_reopenLast = new QCheckBox(tr("Reopen the last project when Inkwarden starts"), page);
    // A missing setting counts as on, in line with RecentProjects::reopenLast(), which holds back
    // only on exactly "false".
    m_reopenLast->setChecked(stored(u"general/reopenLast") != QStringLiteral("false"));
    form->addRow(m_reopenLast);
    m_updateCheck = new QCheckBox(tr("Check for updates automatically (at most once a day)"), page);
    m_updateCheck->setToolTip(tr("Asks the Inkwarden update server for the newest version number at startup. The "
                                 "request carries no personal data, and nothing is ever installed without your "
                                 "say-so."));
    m_updateCheck->setChecked(stored(u"general/autoUpdateCheck") != QStringLiteral("false"));
    form->addRow(m_updateCheck);
    m_welcome = new QCheckBox(tr("Show the welcome screen on the next launch"), page);
    // The box shows the opposite of what is stored. With nothing stored, or "false", it is ticked;
    // with "true" it is clear. The handler below must turn the value round in the same way, so
    // ticking the box writes "false".
    m_welcome->setChecked(stored(u"onboarding/welcomed") != QStringLiteral("true"));
    form->addRow(m_welcome);

    // The handlers on this page only store their value and send no signal, as these choices
    // concern a later start of the program.
    connect(m_reopenLast, &QCheckBox::toggled, this, [this](bool on) { setFlag(u"general/reopenLast", on); });
    connect(m_updateCheck, &QCheckBox::toggled, this, [this](bool on) { setFlag(u"general/autoUpdateCheck", on); });
    // Showing the welcome again means forgetting that it was given.
    connect(m_welcome, &QCheckBox::toggled, this, [this](bool on) { setFlag(u"onboarding/welcomed", !on); });
    return page;
}

} // namespace iw::desktop::shell
