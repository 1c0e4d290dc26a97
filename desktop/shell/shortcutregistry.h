#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>

#include <vector>

namespace iw::app::settings {
class Settings;
}

namespace iw::desktop::shell {

// One rebindable command: its stable dotted id, its translated label, the
// shortcut it has while the writer has not rebound it, and the action that
// receives the shortcut (not owned; null once destroyed, or from the start).
struct ShortcutEntry
{
    QString id;
    QString label;
    QKeySequence defaultShortcut;
    QPointer<QAction> action;
};

// One row for the preferences: a copy of an entry with its effective
// shortcut, and whether an override is stored (also an empty one, or one
// equal to the default).
struct ShortcutInfo
{
    QString id;
    QString label;
    QKeySequence shortcut;
    QKeySequence defaultShortcut;
    bool customised = false;
};

// The one list of the main window's rebindable commands. The writer's
// rebindings live in the settings store ("shortcuts/" + id, in Qt's portable
// text; empty text removes the shortcut); every query reads the store again,
// so nothing is cached here. Entries are only added, in registration order;
// ids are not checked for duplicates and the first of a repeated id is the
// one acted on. Unknown ids and destroyed actions are skipped silently.
// Panel-local keys (Delete, F2, Insert) are not rebindable and not listed.
// The store is not owned and outlives the registry. GUI thread only.
class ShortcutRegistry
{
public:
    explicit ShortcutRegistry(app::settings::Settings *settings);

    // Appends the command and, when there is an action, gives it its
    // effective shortcut at once, so stored rebindings apply from the start.
    void registerCommand(const QString &id, const QString &label, QAction *action, const QKeySequence &defaultShortcut);
    // The stored override when there is one, else the default.
    QKeySequence effectiveShortcut(const ShortcutEntry &entry) const;
    // The first entry with exactly that id, or null.
    const ShortcutEntry *find(const QString &id) const;
    std::vector<ShortcutInfo> commands() const;
    // The id of the first command other than `ignoredId` whose effective
    // shortcut equals the sequence; empty for an empty sequence or no clash.
    QString conflictingCommand(const QKeySequence &sequence, const QString &ignoredId) const;
    // Stores the sequence as the command's override (also an empty one) and
    // gives it to the live action. Does not look for clashes.
    void setShortcut(const QString &id, const QKeySequence &sequence);
    // Removes the command's override; the live action gets the default.
    void restoreDefault(const QString &id);
    void restoreAllDefaults();

private:
    app::settings::Settings *m_settings;
    std::vector<ShortcutEntry> m_entries;
};

} // namespace iw::desktop::shell
