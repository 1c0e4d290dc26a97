#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/mainwindow.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtGui/QAction>

#include <DockManager.h>
#include <DockWidget.h>

namespace iw::desktop::shell {

namespace {

Q_LOGGING_CATEGORY(selfTestLog, "inkwarden.selftest")

} // namespace

int MainWindow::runSelfTest()
{
    int checks = 0;
    int failures = 0;
    const auto check = [&](bool passed, const QString &what) {
        ++checks;
        if (passed) {
            qCInfo(selfTestLog).noquote() << QStringLiteral("selftest: ok: %1").arg(what);
        } else {
            ++failures;
            qCWarning(selfTestLog).noquote() << QStringLiteral("selftest: FAILED: %1").arg(what);
        }
    };

    // Every dock of the catalogue exists once on the manager, under its
    // object name, with its translated title and a widget.
    const QMap<QString, ads::CDockWidget *> managed = m_dockManager->dockWidgetsMap();
    QSet<QString> seen;
    for (const DockSpec &spec : dockCatalogue()) {
        const QString name = QString::fromLatin1(spec.name);
        ads::CDockWidget *found = managed.value(name);
        check(
            found && found == dock(name) && !seen.contains(name), QStringLiteral("dock \"%1\" exists once").arg(name));
        seen.insert(name);
        if (!found)
            continue;
        check(found->windowTitle() == dockTitle(spec.name) && found->widget(),
            QStringLiteral("dock \"%1\" has its title and panel").arg(name));
    }
    // Every dock of the Windows menu is a dock of the catalogue.
    for (const DockGroup &group : dockMenuGroups()) {
        for (const QString &name : group.docks)
            check(findDockSpec(name) != nullptr, QStringLiteral("menu entry \"%1\" names a dock").arg(name));
    }
    // Every dock can be opened from the Windows menu.
    for (ads::CDockWidget *dockWidget : managed) {
        check(!dockWidget->toggleViewAction()->associatedObjects().isEmpty(),
            QStringLiteral("dock \"%1\" is listed in the Windows menu").arg(dockWidget->objectName()));
    }
    // Two window-wide actions with one key would both stay silent.
    QMap<QKeySequence, QString> keys;
    for (const QAction *action : findChildren<QAction *>()) {
        if (action->shortcut().isEmpty() || action->shortcutContext() == Qt::WidgetShortcut
            || action->shortcutContext() == Qt::WidgetWithChildrenShortcut) {
            continue;
        }
        const QString key = action->shortcut().toString(QKeySequence::PortableText);
        check(!keys.contains(action->shortcut()),
            QStringLiteral("shortcut %1 of \"%2\" is its own").arg(key, action->text()));
        keys.insert(action->shortcut(), action->text());
    }
    check(!isWindowModified(), QStringLiteral("the open project starts without the modified mark"));

    qCInfo(selfTestLog).noquote()
        << QStringLiteral("selftest: %1 checks, %2 failed").arg(QString::number(checks), QString::number(failures));
    return failures == 0 ? checks : 0;
}

} // namespace iw::desktop::shell
