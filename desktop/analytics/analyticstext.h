#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

namespace iw::desktop::analytics {

// How the analytics panels name a scene: its title, or "Untitled".
inline QString sceneTitle(const QString &title)
{
    return title.isEmpty() ? QCoreApplication::translate("AnalyticsText", "Untitled") : title;
}

} // namespace iw::desktop::analytics
