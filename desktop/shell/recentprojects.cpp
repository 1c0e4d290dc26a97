#include "desktop/shell/recentprojects.h"

#include "app/settings/settings.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QMenu>

#include <utility>

namespace iw::desktop::shell {

namespace {

constexpr int kRecentLimit = 8;

} // namespace

RecentProjects::RecentProjects(
    app::settings::Settings &settings, std::function<void(const QString &)> open, QObject *parent)
    : QObject(parent), m_settings(settings), m_open(std::move(open))
{ }

QStringList RecentProjects::paths() const
{
    return m_settings.value(u"recentProjects").value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void RecentProjects::add(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QStringList before = paths();
    QStringList recent = before;
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > kRecentLimit)
        recent.removeLast();
    // Reopening the newest project, which every start does, leaves the list
    // as it was: writing it anyway would have the settings file saved, and
    // its lock file flushed to disk, on the GUI thread before the window's
    // first paint.
    if (recent == before)
        return;
    m_settings.setValue(u"recentProjects", recent.join(QLatin1Char('\n')));
    rebuildMenu();
}

void RecentProjects::reopenLast()
{
    if (m_settings.value(u"general/reopenLast").value_or(QStringLiteral("true")) == QStringLiteral("false"))
        return;
    const QStringList recent = paths();
    if (recent.isEmpty() || !QFileInfo::exists(recent.first()))
        return;
    m_open(recent.first());
}

QMenu *RecentProjects::addMenu(QMenu *into, const QString &title, const QString &toolTip)
{
    m_menu = into->addMenu(title);
    m_menu->setToolTipsVisible(true);
    m_menu->menuAction()->setToolTip(toolTip);
    rebuildMenu();
    return m_menu;
}

void RecentProjects::rebuildMenu()
{
    if (!m_menu)
        return;
    m_menu->clear();
    const QStringList recent = paths();
    m_menu->setEnabled(!recent.isEmpty());
    for (const QString &path : recent) {
        QAction *entry = m_menu->addAction(path);
        connect(entry, &QAction::triggered, this, [this, path] { m_open(path); });
    }
    if (recent.isEmpty())
        return;
    m_menu->addSeparator();
    QAction *clear = m_menu->addAction(tr("&Clear Recent"));
    // Queued: the menu that holds the action is cleared.
    connect(
        clear, &QAction::triggered, this,
        [this] {
            m_settings.remove(u"recentProjects");
            rebuildMenu();
        },
        Qt::QueuedConnection);
}

} // namespace iw::desktop::shell
