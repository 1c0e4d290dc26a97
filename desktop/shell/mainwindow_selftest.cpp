/*
 * Checks a live main window against the dock catalogue, the Windows menu, the shortcuts and a few
 * codex dialogs, and logs one line per check. The dock checks compare three views of one set: the
 * catalogue rows, the docks held by the manager and the names that the menu walk returns. The
 * dialogs are constructed but not shown, since their size hints and starting values can be read
 * without that. A failed check does not end the run; it is counted, and the tally decides the
 * return value.
 */
#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/mainwindow.h"

#include "desktop/codex/codexpickerdialog.h"
#include "desktop/codex/propertycleanupwizard.h"
#include "desktop/codex/propertydialog.h"
#include "desktop/codex/propertymigrationdialog.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtWidgets/QPushButton>

#include <DockManager.h>
#include <DockWidget.h>

namespace iw::desktop::shell {

namespace {

Q_LOGGING_CATEGORY(selfTestLog, "inkwarden.selftest")

} // namespace

// Returns the number of checks when all passed and 0 as soon as one failed: 40 checks with 2
// failures give 0, not 38. A caller can therefore read zero as failure.
int MainWindow::runSelfTest()
{
    int checks = 0;
    int failures = 0;
    // Only counts and logs. The code after a failed check still runs, so it must guard itself
    // against whatever the check found missing.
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
    // The manager's map has one entry per name and cannot show a repeated catalogue row; this set
    // can, because the second row finds its name already in it.
    QSet<QString> seen;
    for (const DockSpec &spec : dockCatalogue()) {
        const QString name = QString::fromLatin1(spec.name);
        ads::CDockWidget *found = managed.value(name);
        // The window's own lookup must lead to the same object as the manager's map, not just to a
        // dock of the same name.
        check(
            found && found == dock(name) && !seen.contains(name), QStringLiteral("dock \"%1\" exists once").arg(name));
        seen.insert(name);
        // The next check dereferences the dock, so a missing one is reported once and then passed
        // over.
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
        // An action that has been added to no menu or widget has no associated objects. This shows
        // that the dock is listed somewhere; the walk below counts how often.
        check(!dockWidget->toggleViewAction()->associatedObjects().isEmpty(),
            QStringLiteral("dock \"%1\" is listed in the Windows menu").arg(dockWidget->objectName()));
    }
    // The walk of the Windows menu meets every dock, plug-in docks included,
    // exactly once.
    const QStringList listed = windowsMenuDocks();
    for (ads::CDockWidget *dockWidget : managed) {
        check(listed.count(dockWidget->objectName()) == 1,
            QStringLiteral("dock \"%1\" is listed once in the Windows menu").arg(dockWidget->objectName()));
    }
    // Each managed dock was counted once above, so equal sizes rule out strangers: with 20 docks,
    // a 21st entry could only be a name the manager does not hold.
    check(listed.size() == managed.size(), QStringLiteral("the Windows menu lists only docks of the window"));
    // Two window-wide actions with one key would both stay silent.
    QMap<QKeySequence, QString> keys;
    for (const QAction *action : findChildren<QAction *>()) {
        // Actions without a key cannot clash, and widget-bound keys answer only while the focus is
        // in their own widget, so two of those may share one.
        if (action->shortcut().isEmpty() || action->shortcutContext() == Qt::WidgetShortcut
            || action->shortcutContext() == Qt::WidgetWithChildrenShortcut) {
            continue;
        }
        const QString key = action->shortcut().toString(QKeySequence::PortableText);
        check(!keys.contains(action->shortcut()),
            QStringLiteral("shortcut %1 of \"%2\" is its own").arg(key, action->text()));
        // Entered after the check, or each action would collide with itself.
        keys.insert(action->shortcut(), action->text());
    }
    check(!isWindowModified(), QStringLiteral("the open project starts without the modified mark"));

    // The codex dialogs: a long list scrolls inside a dialog of one height,
    // and nothing is answered before the writer answers it.
    {
        std::vector<std::pair<QString, QString>> many;
        for (int row = 0; row < 500; ++row)
            many.emplace_back(QStringLiteral("Entity %1").arg(row), QString::number(row));
        const codex::CodexPickerDialog empty(QStringLiteral("Pick"), QStringLiteral("One:"), {}, this);
        const codex::CodexPickerDialog full(QStringLiteral("Pick"), QStringLiteral("One:"), many, this);
        check(empty.sizeHint().height() == full.sizeHint().height(),
            QStringLiteral("the codex picker is as tall for 500 rows as for none"));
        check(empty.selectedValue().isEmpty(), QStringLiteral("an empty codex picker selects nothing"));
        const codex::PropertyDialog property(QStringLiteral("Entity"), QStringLiteral("Category"), this);
        const core::taxonomy::Field blank = property.field();
        check(blank.label().isEmpty() && !blank.isRequired() && !blank.isFixed(),
            QStringLiteral("a new property starts unnamed, neither required nor fixed"));

        app::entity::PropertyMigrationPlan one;
        // Default-made moves are enough here, because only their number could change the height.
        one.moves.resize(1);
        app::entity::PropertyMigrationPlan lots;
        lots.moves.resize(300);
        check(codex::PropertyMigrationDialog(one, false, this).sizeHint().height()
                == codex::PropertyMigrationDialog(lots, false, this).sizeHint().height(),
            QStringLiteral("the migration dialog is as tall for 300 moves as for one"));

        app::entity::SingleUseProperty question;
        question.fieldLabel = QStringLiteral("Property");
        const codex::PropertyCleanupWizard single(m_workspace, { question }, {}, this);
        const codex::PropertyCleanupWizard tall(
            m_workspace, std::vector<app::entity::SingleUseProperty>(300, question), {}, this);
        check(single.sizeHint().height() == tall.sizeHint().height(),
            QStringLiteral("the cleanup wizard is as tall for 300 rows as for one"));
        // Asked of the wizard with 300 rows, so a single row answered in advance would show up.
        check(tall.answers().empty() && !tall.applyButton()->isEnabled(),
            QStringLiteral("the cleanup wizard starts with nothing answered"));
    }

    qCInfo(selfTestLog).noquote()
        << QStringLiteral("selftest: %1 checks, %2 failed").arg(QString::number(checks), QString::number(failures));
    return failures == 0 ? checks : 0;
}

} // namespace iw::desktop::shell
