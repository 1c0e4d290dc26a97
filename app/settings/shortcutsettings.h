#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace iw::app::settings {

class Settings;

// The user's deviations from the default shortcuts and toolbar buttons. Only
// overrides are stored; the defaults live with the shell's registries, which
// pass them in. Keys: "shortcuts/" + command id, holding the key sequence as
// text (empty text: the user removed the shortcut), and
// "toolbars/" + toolbar id + "/" + button id, holding "1" (shown) or "0"
// (hidden). Ids are appended as they are; an absent key means the default.

// The stored shortcut text when the command has an override, even an empty
// one; otherwise the fallback.
QString shortcutOverride(const Settings &settings, QStringView commandId, const QString &fallback);
bool hasShortcutOverride(const Settings &settings, QStringView commandId);
void setShortcutOverride(Settings &settings, QStringView commandId, const QString &text);
void clearShortcutOverride(Settings &settings, QStringView commandId);

// "toolbars/" + toolbar id + "/" + button id.
QString toolbarButtonKey(QStringView toolbarId, QStringView buttonId);
// With a stored value: hidden only for exactly "0", shown for any other text.
// Without one: the default.
bool toolbarButtonVisible(const Settings &settings, QStringView toolbarId, QStringView buttonId, bool defaultVisible);
bool hasToolbarButtonVisibility(const Settings &settings, QStringView toolbarId, QStringView buttonId);
void setToolbarButtonVisible(Settings &settings, QStringView toolbarId, QStringView buttonId, bool visible);
void clearToolbarButtonVisibility(Settings &settings, QStringView toolbarId, QStringView buttonId);

} // namespace iw::app::settings
