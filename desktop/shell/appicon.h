#pragma once

#include <QtGui/QIcon>

namespace iw::desktop::shell {

// The program's icon, theme::applicationIcon: painted from vectors at each
// of the sizes 16, 24, 32, 48, 64, 128 and 256 on a transparent background,
// so no size is a scaled copy of another. Needs a QGuiApplication; GUI
// thread only.
QIcon appIcon();

} // namespace iw::desktop::shell
