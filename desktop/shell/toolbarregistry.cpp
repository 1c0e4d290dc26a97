/*
 * Keeps the buttons in the order they were registered and sets each action's visibility from the
 * settings store. The entries hold only defaults, never the writer's choice, so registering,
 * changing and restoring all ask isVisible() afresh.
 */
#include "desktop/shell/toolbarregistry.h"

#include "app/settings/shortcutsettings.h"

namespace iw::desktop::shell {

ToolbarRegistry::ToolbarRegistry(app::settings::Settings *settings) : m_settings(settings)
{ }

void ToolbarRegistry::registerButton(const QString &toolbarId, const QString &toolbarTitle, const QString &buttonId,
    const QString &text, QAction *action, bool defaultVisible)
{
    if (find(toolbarId, buttonId))
        return;
    m_entries.push_back(Entry { toolbarId, toolbarTitle, buttonId, text, defaultVisible, action });
    if (action)
        action->setVisible(isVisible(m_entries.back()));
}

bool ToolbarRegistry::isVisible(const Entry &entry) const
{
    return app::settings::toolbarButtonVisible(*m_settings, entry.toolbarId, entry.buttonId, entry.defaultVisible);
}

std::vector<ToolbarButtonInfo> ToolbarRegistry::buttons() const
{
    std::vector<ToolbarButtonInfo> rows;
    rows.reserve(m_entries.size());
    for (const Entry &entry : m_entries) {
        const bool overridden
            = m_settings && app::settings::hasToolbarButtonVisibility(*m_settings, entry.toolbarId, entry.buttonId);
        // A stored choice counts as overridden even when it equals the default: a button shown by
        // default and stored as shown has all three flags true.
        rows.push_back(ToolbarButtonInfo { entry.toolbarId, entry.toolbarTitle, entry.buttonId, entry.text,
            isVisible(entry), entry.defaultVisible, overridden });
    }
    return rows;
}

const ToolbarRegistry::Entry *ToolbarRegistry::find(const QString &toolbarId, const QString &buttonId) const
{
    // The pointer returned leads into m_entries, so it must not be kept across a registerButton()
    // call, which may move the entries.
    for (const Entry &entry : m_entries) {
        if (entry.toolbarId == toolbarId && entry.buttonId == buttonId)
            return &entry;
    }
    return nullptr;
}

void ToolbarRegistry::setVisible(const QString &toolbarId, const QString &buttonId, bool visible)
{
    const Entry *entry = find(toolbarId, buttonId);
    if (!entry)
        return;
    // Stored first, because isVisible() below reads the choice back from the store.
    app::settings::setToolbarButtonVisible(*m_settings, toolbarId, buttonId, visible);
    if (entry->action)
        entry->action->setVisible(isVisible(*entry));
}

void ToolbarRegistry::restoreAllDefaults()
{
    for (const Entry &entry : m_entries) {
        // Cleared before the action is updated, so that isVisible() no longer finds a choice and
        // falls back to the default.
        app::settings::clearToolbarButtonVisibility(*m_settings, entry.toolbarId, entry.buttonId);
        if (entry.action)
            entry.action->setVisible(isVisible(entry));
    }
}

} // namespace iw::desktop::shell
