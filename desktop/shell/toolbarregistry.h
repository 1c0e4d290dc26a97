#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QAction>

#include <vector>

namespace iw::app::settings {
class Settings;
}

namespace iw::desktop::shell {

struct ToolbarButtonInfo
{
    QString toolbarId;
    QString toolbarTitle;
    QString buttonId;
    QString text;
    // The visibility now in effect, the default, and whether the writer's
    // choice is stored.
    bool visible = true;
    bool defaultVisible = true;
    bool overridden = false;
};

// The tool-bar buttons the writer may hide, and their choices: one key per
// changed button in the settings store ("toolbars/" + tool bar id + "/" +
// button id, "1" shown or "0" hidden; only "0" hides). A button is shown or
// hidden through its action's visibility, so every widget showing that
// action follows. Entries are only added; a (tool bar id, button id) pair is
// registered once, a second registration is ignored. Destroyed actions are
// skipped; their entries stay listed. The store is not owned, must outlive
// the registry and is required. GUI thread only.
class ToolbarRegistry
{
public:
    struct Entry
    {
        QString toolbarId;
        QString toolbarTitle;
        QString buttonId;
        QString text;
        bool defaultVisible = true;
        QPointer<QAction> action;
    };

    explicit ToolbarRegistry(app::settings::Settings *settings);

    // Adds the button unless the pair is known, and shows or hides its
    // action as stored.
    void registerButton(const QString &toolbarId, const QString &toolbarTitle, const QString &buttonId,
        const QString &text, QAction *action, bool defaultVisible);
    // The stored choice when there is one, else the default.
    bool isVisible(const Entry &entry) const;
    std::vector<ToolbarButtonInfo> buttons() const;
    const Entry *find(const QString &toolbarId, const QString &buttonId) const;
    // Stores the choice (even one equal to the current state) and applies it.
    // An unknown pair stores nothing.
    void setVisible(const QString &toolbarId, const QString &buttonId, bool visible);
    // Forgets every stored choice; each button returns to its default.
    void restoreAllDefaults();

private:
    app::settings::Settings *m_settings;
    std::vector<Entry> m_entries;
};

} // namespace iw::desktop::shell
