/*
 * Turns command ids and toolbar button ids into settings keys and reads, writes, tests and removes
 * the user's overrides under them. One key builder per group serves all the functions of that
 * group, so readers and writers cannot drift apart. Nothing is cached, and each call goes straight
 * to the given store.
 */
#include "app/settings/shortcutsettings.h"

#include "app/settings/settings.h"

namespace iw::app::settings {

namespace {

QString shortcutKey(QStringView commandId)
{
    return QStringLiteral("shortcuts/") + commandId;
}

} // namespace

QString shortcutOverride(const Settings &settings, QStringView commandId, const QString &fallback)
{
    return settings.value(shortcutKey(commandId)).value_or(fallback);
}

bool hasShortcutOverride(const Settings &settings, QStringView commandId)
{
    return settings.contains(shortcutKey(commandId));
}

void setShortcutOverride(Settings &settings, QStringView commandId, const QString &text)
{
    settings.setValue(shortcutKey(commandId), text);
}

// Removing the key brings the default back, whereas storing empty text leaves the command without
// a shortcut.
void clearShortcutOverride(Settings &settings, QStringView commandId)
{
    settings.remove(shortcutKey(commandId));
}

QString toolbarButtonKey(QStringView toolbarId, QStringView buttonId)
{
    // Ids are not escaped, so they should hold no slash: "a" with "b/c" and "a/b" with "c" give
    // the same key.
    return QStringLiteral("toolbars/") + toolbarId + u'/' + buttonId;
}

bool toolbarButtonVisible(const Settings &settings, QStringView toolbarId, QStringView buttonId, bool defaultVisible)
{
    const std::optional<QString> stored = settings.value(toolbarButtonKey(toolbarId, buttonId));
    if (!stored)
        return defaultVisible;
    return *stored != u"0";
}

bool hasToolbarButtonVisibility(const Settings &settings, QStringView toolbarId, QStringView buttonId)
{
    return settings.contains(toolbarButtonKey(toolbarId, buttonId));
}

void setToolbarButtonVisible(Settings &settings, QStringView toolbarId, QStringView buttonId, bool visible)
{
    settings.setValue(toolbarButtonKey(toolbarId, buttonId), visible ? QStringLiteral("1") : QStringLiteral("0"));
}

void clearToolbarButtonVisibility(Settings &settings, QStringView toolbarId, QStringView buttonId)
{
    settings.remove(toolbarButtonKey(toolbarId, buttonId));
}

} // namespace iw::app::settings
