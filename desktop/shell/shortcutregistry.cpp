/*
 * Holds the rebindable commands and keeps their live actions in step with the stored overrides.
 * Reads go through effectiveShortcut, which asks the settings store each time, while writes change
 * the store first and then the action.
 */
#include "desktop/shell/shortcutregistry.h"

#include "app/settings/shortcutsettings.h"

namespace iw::desktop::shell {

ShortcutRegistry::ShortcutRegistry(app::settings::Settings *settings) : m_settings(settings)
{ }

void ShortcutRegistry::registerCommand(
    const QString &id, const QString &label, QAction *action, const QKeySequence &defaultShortcut)
{
    m_entries.push_back(ShortcutEntry { id, label, defaultShortcut, action });
    if (action)
        action->setShortcut(effectiveShortcut(m_entries.back()));
}

// The default is passed along as the fallback text, so one lookup covers both cases. Portable text
// does not depend on the interface language, so a stored shortcut reads back the same after a
// language change.
QKeySequence ShortcutRegistry::effectiveShortcut(const ShortcutEntry &entry) const
{
    const QString fallback = entry.defaultShortcut.toString(QKeySequence::PortableText);
    return QKeySequence::fromString(
        app::settings::shortcutOverride(*m_settings, entry.id, fallback), QKeySequence::PortableText);
}

// The pointer leads into m_entries and can dangle after the next registerCommand, so it is used at
// once and not kept.
const ShortcutEntry *ShortcutRegistry::find(const QString &id) const
{
    for (const ShortcutEntry &entry : m_entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

std::vector<ShortcutInfo> ShortcutRegistry::commands() const
{
    std::vector<ShortcutInfo> rows;
    rows.reserve(m_entries.size());
    for (const ShortcutEntry &entry : m_entries) {
        rows.push_back(ShortcutInfo { entry.id, entry.label, effectiveShortcut(entry), entry.defaultShortcut,
            app::settings::hasShortcutOverride(*m_settings, entry.id) });
    }
    return rows;
}

// Compares effective shortcuts, not defaults: a command moved from Ctrl+B to Ctrl+J clashes with
// Ctrl+J and leaves Ctrl+B free.
QString ShortcutRegistry::conflictingCommand(const QKeySequence &sequence, const QString &ignoredId) const
{
    if (sequence.isEmpty())
        return {};
    for (const ShortcutEntry &entry : m_entries) {
        if (entry.id != ignoredId && effectiveShortcut(entry) == sequence)
            return entry.id;
    }
    return {};
}

void ShortcutRegistry::setShortcut(const QString &id, const QKeySequence &sequence)
{
    const ShortcutEntry *entry = find(id);
    if (!entry)
        return;
    app::settings::setShortcutOverride(*m_settings, id, sequence.toString(QKeySequence::PortableText));
    // The override is stored even when the action is gone.
    if (entry->action)
        entry->action->setShortcut(sequence);
}

void ShortcutRegistry::restoreDefault(const QString &id)
{
    const ShortcutEntry *entry = find(id);
    if (!entry)
        return;
    app::settings::clearShortcutOverride(*m_settings, id);
    if (entry->action)
        entry->action->setShortcut(entry->defaultShortcut);
}

// Clears by registered entry, so stored overrides for ids that were not registered in this run
// stay in the settings.
void ShortcutRegistry::restoreAllDefaults()
{
    for (const ShortcutEntry &entry : m_entries) {
        app::settings::clearShortcutOverride(*m_settings, entry.id);
        if (entry.action)
            entry.action->setShortcut(entry.defaultShortcut);
    }
}

} // namespace iw::desktop::shell
