#pragma once

class QMenu;
class QString;
class QWidget;

namespace iw::desktop::shell {

// View › Language: the interface languages offered, the one stored under
// "appearance/language" ticked (the system default when none is). A choice
// is stored at once and takes effect at the next start, which a message
// over dialogParent says. Returns the submenu, added to the end of `into`.
QMenu *addLanguageMenu(QMenu *into, const QString &title, const QString &toolTip, QWidget *dialogParent);

} // namespace iw::desktop::shell
