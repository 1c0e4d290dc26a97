#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>

class QMenu;

namespace iw::app::settings {
class Settings;
}

namespace iw::desktop::shell {

// The projects opened or saved lately: absolute paths, newest first, at most
// 8, kept in the settings under "recentProjects" separated by line feeds,
// and File › Open Recent, which lists them. An entry, and reopening the last
// project at start, go through the open function the owner gives (which asks
// about unsaved changes before it replaces the project). The settings
// outlive it. GUI thread only.
class RecentProjects : public QObject
{
    Q_OBJECT

public:
    RecentProjects(app::settings::Settings &settings, std::function<void(const QString &)> open, QObject *parent);

    QStringList paths() const;
    // Puts the path (made absolute) first; nothing for an empty path.
    void add(const QString &path);
    // Loads the first recent project unless the writer turned reopening off
    // ("general/reopenLast" exactly "false") or it is gone from disk.
    void reopenLast();
    // Open Recent, added to the end of `into` and kept up to date: an entry
    // per project, then Clear Recent; disabled while the list is empty.
    QMenu *addMenu(QMenu *into, const QString &title, const QString &toolTip);

private:
    void rebuildMenu();

    app::settings::Settings &m_settings;
    std::function<void(const QString &)> m_open;
    QPointer<QMenu> m_menu;
};

} // namespace iw::desktop::shell
