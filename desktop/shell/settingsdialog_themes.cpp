/*
 * Fills the theme list and carries out creating, editing, deleting, importing and exporting
 * themes. A theme is known by its name: each list entry holds the name as its data, and lookups
 * compare it with the names in themeList() or m_customThemes. Changes to m_customThemes end in
 * storeCustomThemes, which saves them, rebuilds the list and then tells listeners.
 */
#include "desktop/shell/settingsdialog.h"
#include "desktop/shell/themeeditordialog.h"

#include "app/plugin/contributionregistry.h"
#include "app/settings/settings.h"
#include "app/settings/themefile.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

// The Appearance page's theme list and its five custom-theme buttons. The
// list shows a theme without choosing it: only a pick in the list (or the
// main window's theme menu) stores "appearance/theme" and changes the
// colours, so creating, editing, importing or deleting a theme never
// recolours the window by itself.
namespace iw::desktop::shell {

using app::settings::Theme;

// Put together anew on each call, so it reflects the present m_customThemes. Without a
// contribution registry there are no plugin themes, and the custom themes follow the built-in
// ones.
std::vector<Theme> SettingsDialog::themeList() const
{
    if (m_contributions)
        return app::settings::availableThemes(m_contributions->themes(), m_customThemes);
    std::vector<Theme> themes = app::settings::builtInThemes();
    themes.insert(themes.end(), m_customThemes.begin(), m_customThemes.end());
    return themes;
}

void SettingsDialog::rebuildThemeList(const QString &nameToSelect)
{
    {
        // Clearing and refilling move the current index. The block keeps these passing changes
        // from reaching listeners as picks by the user, and ends with this scope.
        const QSignalBlocker blocker(m_themeCombo);
        m_themeCombo->clear();
        for (const Theme &theme : themeList())
            m_themeCombo->addItem(theme.name, theme.name);
        // findData gives -1 for a name that is not in the list, and row 0 is then shown instead.
        const int found = m_themeCombo->findData(nameToSelect);
        m_themeCombo->setCurrentIndex(found >= 0 ? found : 0);
    }
    // Called directly because the index change above was made with signals blocked.
    updateThemeButtons();
    const QString selected = m_themeCombo->currentData().toString();
    if (selected != nameToSelect) {
        // The requested theme is gone: the one shown instead becomes the
        // theme in use, so the list never shows one theme while another is
        // stored.
        m_settings->setValue(u"appearance/theme", selected);
        Q_EMIT themeChangeRequested(selected);
    }
}

// Stores the name before emitting, so a listener that reads the setting finds the new theme there.
void SettingsDialog::chooseTheme(int index)
{
    const QString name = m_themeCombo->itemData(index).toString();
    m_settings->setValue(u"appearance/theme", name);
    updateThemeButtons();
    Q_EMIT themeChangeRequested(name);
}

// Looks the shown name up in the full list; the built-in lookup is the fallback when no entry
// matches, as with an empty list.
Theme SettingsDialog::currentTheme() const
{
    const QString name = m_themeCombo->currentData().toString();
    for (const Theme &theme : themeList()) {
        if (theme.name == name)
            return theme;
    }
    return app::settings::builtInTheme(name);
}

// The names a new or edited theme may not use. Editing leaves out the theme's own name so that it
// can be kept; an empty argument is passed when a theme is being added.
QStringList SettingsDialog::takenThemeNames(const QString &leftOut) const
{
    QStringList names;
    for (const Theme &theme : themeList()) {
        if (theme.name != leftOut)
            names << theme.name;
    }
    return names;
}

// Gives nothing when a built-in or plugin theme is shown. The index holds only until
// m_customThemes is next changed.
std::optional<std::size_t> SettingsDialog::selectedCustomThemeIndex() const
{
    const QString name = m_themeCombo->currentData().toString();
    for (std::size_t index = 0; index < m_customThemes.size(); ++index) {
        if (m_customThemes[index].name == name)
            return index;
    }
    return std::nullopt;
}

// Saves before rebuilding and signals last, so listeners find the settings and the list already up
// to date. nameToSelect may refer to a name inside m_customThemes, as it does when editing, so the
// vector must not change in here.
void SettingsDialog::storeCustomThemes(const QString &nameToSelect)
{
    app::settings::saveCustomThemes(*m_settings, m_customThemes);
    rebuildThemeList(nameToSelect);
    Q_EMIT customThemesChanged();
}

void SettingsDialog::addCustomTheme(const Theme &theme)
{
    m_customThemes.push_back(theme);
    storeCustomThemes(theme.name);
}

void SettingsDialog::updateThemeButtons()
{
    // Editing and deleting need a custom theme, whereas exporting works for whichever theme is
    // shown.
    const bool custom = selectedCustomThemeIndex().has_value();
    m_editTheme->setEnabled(custom);
    m_deleteTheme->setEnabled(custom);
    m_exportTheme->setEnabled(m_themeCombo->count() > 0);
    const QString fixed
        = tr("Built-in and plugin themes cannot be changed. Use \"New from Current…\" to make your own copy.");
    m_editTheme->setToolTip(custom ? tr("Edit your theme's name and colours") : fixed);
    m_deleteTheme->setToolTip(custom ? tr("Delete your theme") : fixed);
}

// Nothing is added until the editor is accepted, so cancelling leaves the list and the settings
// untouched.
void SettingsDialog::newThemeFromCurrent()
{
    const QStringList taken = takenThemeNames(QString());
    const Theme proposal = app::settings::withUniqueName(currentTheme(), taken, tr(" (copy)"));
    ThemeEditorDialog editor(proposal, taken, this);
    if (editor.exec() == QDialog::Accepted)
        addCustomTheme(editor.theme());
}

void SettingsDialog::editCustomTheme()
{
    const std::optional<std::size_t> index = selectedCustomThemeIndex();
    if (!index)
        return;
    const Theme original = m_customThemes[*index];
    ThemeEditorDialog editor(original, takenThemeNames(original.name), this);
    if (editor.exec() != QDialog::Accepted)
        return;
    // Overwrites the same slot, so an edited theme keeps its place even when renamed. The index
    // was taken before the dialog ran, so the vector must not change while it is open.
    m_customThemes[*index] = editor.theme();
    storeCustomThemes(m_customThemes[*index].name);
}

void SettingsDialog::deleteCustomTheme()
{
    const std::optional<std::size_t> index = selectedCustomThemeIndex();
    if (!index)
        return;
    // Copied for the question, since only the index is used to erase the entry afterwards.
    const QString name = m_customThemes[*index].name;
    const auto answer = QMessageBox::question(this, tr("Delete Theme"), tr("Delete the theme \"%1\"?").arg(name),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes)
        return;
    m_customThemes.erase(m_customThemes.begin() + static_cast<std::ptrdiff_t>(*index));
    storeCustomThemes(QStringLiteral("Light"));
}

void SettingsDialog::importTheme()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Import Theme"), QString(), tr("Theme files (*.json)"));
    if (path.isEmpty())
        return;
    // The file is read completely before the list is touched, so a file that cannot be read
    // changes nothing but shows its error.
    const auto theme = app::settings::readThemeFile(QFileInfo(path).absoluteFilePath());
    if (!theme) {
        QMessageBox::warning(this, tr("Import Theme"), theme.error().message());
        return;
    }
    // Importing a theme whose name is already taken adds it under a new name, so the existing one
    // is not replaced.
    addCustomTheme(app::settings::withUniqueName(*theme, takenThemeNames(QString()), tr(" (copy)")));
}

void SettingsDialog::exportTheme()
{
    const Theme theme = currentTheme();
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export Theme"), theme.name + QStringLiteral(".json"), tr("Theme files (*.json)"));
    if (path.isEmpty())
        return;
    const auto written = app::settings::writeThemeFile(QFileInfo(path).absoluteFilePath(), theme);
    if (!written)
        QMessageBox::warning(this, tr("Export Theme"), written.error().message());
}

} // namespace iw::desktop::shell
