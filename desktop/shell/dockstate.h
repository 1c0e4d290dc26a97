#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

namespace iw::desktop::shell {

// A dock layout saved by the docking library (CDockManager::saveState),
// rewritten so that exactly the named docks are open and every other dock is
// closed, each in the place it has in the given layout. Each area brings
// forward its open dock whose object name sorts last; an area with none
// open keeps the dock it had in front. The result is compressed when the
// given layout was. No widget is touched, so the docks are neither shown nor
// hidden to make it; empty when the layout cannot be read. Any thread.
QByteArray dockStateShowingOnly(const QByteArray &state, const QStringList &shown);

} // namespace iw::desktop::shell
