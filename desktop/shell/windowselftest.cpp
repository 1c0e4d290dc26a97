/*
 * Checks a window that is already built and returns the number of dialogs constructed, or 0 when a
 * check failed. run() first makes dialogs with extreme or empty content and compares their size
 * hints and starting answers, then compares the docks with the Windows menu, and last calls the
 * member checks on the window, the editor and the workspace. All of it works on the objects passed
 * in as Parts, and the order matters: the last checks add documents to the open project, so the
 * checks that expect an untouched project come before them.
 */
#include "desktop/shell/windowselftest.h"

#include "desktop/shell/welcomedialog.h"

#include "app/entity/categorymaintenance.h"
#include "app/entity/duplicatecategories.h"
#include "app/entity/propertymigration.h"
#include "app/events/projectevents.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "desktop/codex/categorypropertieseditor.h"
#include "desktop/codex/codexpickerdialog.h"
#include "desktop/codex/propertycleanupwizard.h"
#include "desktop/codex/propertydialog.h"
#include "desktop/codex/propertymigrationdialog.h"
#include "desktop/editor/documenteditor.h"

#include <QtCore/QHash>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QUuid>
#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include <DockManager.h>
#include <DockWidget.h>

#include <algorithm>

// The self-test run by --selftest-dialogs. Its texts are fixed and
// untranslated: they are read in build logs, not by writers.
namespace iw::desktop::shell {

using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

Q_LOGGING_CATEGORY(selfTestLog, "inkwarden.selftest")

// Findings carry no source position: the text alone says what was checked.
QMessageLogger logger()
{
    return QMessageLogger(nullptr, 0, nullptr);
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

} // namespace

// Adds to counts how often each plain action occurs in the menu and the submenus below it. The
// walk uses its own stack instead of recursion. An action placed in two different submenus ends at
// 2, which is how run() finds a dock listed twice; an action that was not met has no entry.
void WindowSelfTest::countMenuActions(QMenu *menu, QHash<QAction *, int> &counts)
{
    std::vector<QMenu *> stack { menu };
    QSet<QMenu *> seen { menu };
    while (!stack.empty()) {
        QMenu *current = stack.back();
        stack.pop_back();
        for (QAction *action : current->actions()) {
            if (QMenu *submenu = action->menu()) {
                // A submenu is walked once even if several menus lead to it. This ends the walk
                // when menus refer to each other, and it means that the actions of a shared
                // submenu are counted once, not once per path.
                if (!seen.contains(submenu)) {
                    seen.insert(submenu);
                    stack.push_back(submenu);
                }
                // An action that opens a submenu is a heading, not an entry, so it is not counted
                // itself.
                continue;
            }
            counts[action] += 1;
        }
    }
}

WindowSelfTest::WindowSelfTest(Parts parts) : m_parts(std::move(parts))
{ }

// The dialog sections stop at their first failure, so the log then ends with the finding that
// caused the 0. On success the result is 13: the preferences and the welcome make 2, then the
// sections add 3, 3, 2, 2 and 1. A section that builds another dialog must raise the count itself.
// The blocks destroy their dialogs before the next section starts.
int WindowSelfTest::run()
{
    int dialogsBuilt = 0;

    // 1-2. The preferences with the Preferences command's own arguments, the
    // AI settings and the welcome.
    {
        m_parts.buildPreferences();
        ++dialogsBuilt;
    }
    logger().info(selfTestLog(), "selftest: skipped the AI settings dialog -- it is not part of this build");
    {
        const WelcomeDialog welcome(m_parts.window);
        ++dialogsBuilt;
    }

    // 3. A reference property keeps the category it points at.
    {
        codex::PropertyDialog first(QStringLiteral("Selftest"), QStringLiteral("Selftest"), m_parts.window);
        first.setField(core::taxonomy::Field(
            QStringLiteral("selftest"), QStringLiteral("Selftest"), core::taxonomy::FieldType::choice));
        const codex::PropertyDialog second(QString(), QStringLiteral("Selftest"), m_parts.window);
        codex::PropertyDialog third(QString(), QStringLiteral("Selftest"), m_parts.window);
        const CategoryId factions = CategoryId::create();
        // The list of categories is given before the field is loaded, so that the reference set
        // below points at a category the dialog has been told of.
        third.setTargetCategories({ app::entity::CategoryPathEntry { QStringLiteral("Selftest Factions"), factions } });
        core::taxonomy::Field reference(
            QStringLiteral("selftest"), QStringLiteral("Selftest"), core::taxonomy::FieldType::reference);
        reference.setReferenceCategory(factions);
        third.setField(reference);
        dialogsBuilt += 3;
        // field() reads the property back out of the dialog, so this compares a full round trip
        // through it with the id that went in.
        if (third.field().referenceCategory() != factions) {
            logger().warning(selfTestLog(),
                "selftest: the property dialog lost a reference property's target category -- editing one would "
                "widen it back to every entity in the project");
            return 0;
        }
        logger().info(selfTestLog(), "selftest: the property dialog keeps a reference property's target category");
    }

    // 4. The migration dialog keeps one height for one move and for 300.
    {
        app::entity::PropertyMigrationPlan large;
        for (int n = 0; n < 300; ++n) {
            large.moves.push_back(app::entity::PropertyMigrationMove { CategoryId(),
                QStringLiteral("Selftest Category"), QStringLiteral("selftest"),
                QStringLiteral("Selftest Property %1").arg(n), ContentId(), QStringLiteral("Selftest Entity") });
        }
        app::entity::PropertyMigrationPlan small;
        // The small plan reuses the first of the large plan's moves, so the two differ in the
        // number of moves and not in the length of their texts.
        small.moves.push_back(large.moves.front());
        const codex::PropertyMigrationDialog largeOffer(large, false, m_parts.window);
        const codex::PropertyMigrationDialog largeReport(large, true, m_parts.window);
        const codex::PropertyMigrationDialog smallOffer(small, false, m_parts.window);
        dialogsBuilt += 3;
        const int smallHeight = smallOffer.sizeHint().height();
        const int largeHeight = largeOffer.sizeHint().height();
        // Equal heights alone would also pass for two dialogs that are both too tall, hence the
        // limit of 700 px. With 480 and 480 the check passes; 480 and 900 fails on the first test,
        // 900 and 900 on the second. The report has no small counterpart here, so it is held to
        // the limit alone.
        if (smallHeight != largeHeight || largeHeight > 700 || largeReport.sizeHint().height() > 700) {
            logger().warning(selfTestLog(),
                "selftest: the property migration dialog grows with its content -- %d px for one move, %d px for "
                "300. It will run off the screen again",
                smallHeight, largeHeight);
            return 0;
        }
        logger().info(selfTestLog(), "selftest: the property migration dialog is %d px tall for both 1 move and 300",
            largeHeight);
    }

    // 5. The cleanup wizard keeps its height and decides nothing itself.
    {
        std::vector<app::entity::SingleUseProperty> rows;
        for (int n = 0; n < 300; ++n) {
            app::entity::SingleUseProperty row;
            row.categoryId = CategoryId::create();
            row.categoryName = QStringLiteral("Selftest Category");
            row.fieldKey = QStringLiteral("selftest %1").arg(n);
            row.fieldLabel = QStringLiteral("Selftest Property %1").arg(n);
            rows.push_back(row);
        }
        std::vector<app::entity::DuplicateCategoryGroup> groups;
        for (int n = 0; n < 40; ++n) {
            groups.push_back(app::entity::DuplicateCategoryGroup { QStringLiteral("Selftest & Twin %1").arg(n),
                { CategoryId::create(), CategoryId::create() }, { 2, 1 } });
        }
        // The tall wizard gets 300 rows and 40 groups, the single one the first of each. Both
        // lists are filled in both wizards, so the difference between them is the number of
        // entries, not a part that is absent.
        const codex::PropertyCleanupWizard tall(m_parts.workspace, rows, groups, m_parts.window);
        const codex::PropertyCleanupWizard single(
            m_parts.workspace, { rows.front() }, { groups.front() }, m_parts.window);
        dialogsBuilt += 2;
        const int singleHeight = single.sizeHint().height();
        const int tallHeight = tall.sizeHint().height();
        if (singleHeight != tallHeight) {
            logger().warning(selfTestLog(),
                "selftest: the property cleanup wizard grows with its content -- %d px for one row, %d px for 300",
                singleHeight, tallHeight);
            return 0;
        }
        // The size is cast to long long to match the %lld in the message, as the width of a
        // container's size type differs between platforms. The same is done for the merges below.
        if (const auto answered = static_cast<long long>(tall.answers().size()); answered > 0) {
            logger().warning(selfTestLog(),
                "selftest: the property cleanup wizard starts with %lld row(s) already answered -- it is deciding "
                "for the writer",
                answered);
            return 0;
        }
        if (const auto merges = static_cast<long long>(tall.chosenMerges().size()); merges > 0) {
            logger().warning(selfTestLog(),
                "selftest: the property cleanup wizard starts with %lld category merge(s) already ticked -- Apply "
                "would end a category nobody chose to end",
                merges);
            return 0;
        }
        logger().info(selfTestLog(),
            "selftest: the property cleanup wizard is %d px tall for 1 row and for 300, and starts with nothing "
            "answered and nothing set to merge",
            tallHeight);
    }

    // 6. The codex picker: one height, and nothing picked from nothing.
    {
        // The picker without choices serves twice: as the small end of the height comparison and
        // as the case where no value can be selected.
        const codex::CodexPickerDialog empty(QStringLiteral("Selftest"), QStringLiteral("Pick:"), {}, m_parts.window);
        std::vector<std::pair<QString, QString>> choices;
        for (int n = 0; n < 500; ++n) {
            // Each entry is a display name with a fresh id in the form without braces, so the 500
            // values are distinct.
            choices.emplace_back(
                QStringLiteral("Selftest Entity %1").arg(n), QUuid::createUuid().toString(QUuid::WithoutBraces));
        }
        const codex::CodexPickerDialog full(
            QStringLiteral("Selftest"), QStringLiteral("Pick:"), choices, m_parts.window);
        dialogsBuilt += 2;
        // Any text here would be a value the picker made up, which a caller could take for a real
        // entry.
        if (!empty.selectedValue().isEmpty()) {
            logger().warning(selfTestLog(),
                "selftest: an empty codex picker answers with '%s' -- it has nothing to pick",
                utf8(empty.selectedValue()).constData());
            return 0;
        }
        const int emptyHeight = empty.sizeHint().height();
        const int fullHeight = full.sizeHint().height();
        if (emptyHeight != fullHeight) {
            logger().warning(selfTestLog(),
                "selftest: the codex picker grows with its content -- %d px empty, %d px at 500 rows", emptyHeight,
                fullHeight);
            return 0;
        }
        logger().info(selfTestLog(),
            "selftest: the codex picker is %d px tall empty and at 500 rows, and answers with nothing when it holds "
            "nothing",
            fullHeight);
    }

    // 7. The category properties editor on a category that does not exist,
    // and the export dialog.
    {
        codex::CategoryPropertiesEditor editor(m_parts.window);
        editor.setWorkspace(m_parts.workspace);
        // The id was made just now, so no category in the project has it, and the editor has to
        // cope with a lookup that finds nothing. Nothing is compared afterwards: the step passes
        // by getting through. The workspace is then taken away again while the editor still holds
        // that id, which covers the unbinding path too.
        editor.setCategory(CategoryId::create());
        editor.setWorkspace(nullptr);
        ++dialogsBuilt;
    }
    logger().info(selfTestLog(), "selftest: skipped the manuscript export dialog -- it is not part of this build");
    logger().info(selfTestLog(), "selftest: built %d dialog(s)", dialogsBuilt);

    // 8. Every dock once in the Windows menu.
    {
        QHash<QAction *, int> counts;
        // Without a Windows menu the counts stay empty, so each dock below is reported as
        // unreachable and the run fails if there is at least one dock.
        if (m_parts.windowsMenu)
            countMenuActions(m_parts.windowsMenu, counts);
        int unreachable = 0;
        int duplicated = 0;
        const QMap<QString, ads::CDockWidget *> docks = m_parts.docks->dockWidgetsMap();
        for (auto it = docks.cbegin(); it != docks.cend(); ++it) {
            // The lookup goes by the action object itself, not by its text, so two docks with the
            // same title are not confused. The default of 0 stands for an action the walk did not
            // meet; 1 is the good case and is not logged.
            const int count = counts.value(it.value()->toggleViewAction(), 0);
            if (count == 0) {
                logger().warning(
                    selfTestLog(), "selftest: dock '%s' is in no Windows-menu group", utf8(it.key()).constData());
                ++unreachable;
            } else if (count >= 2) {
                logger().warning(selfTestLog(), "selftest: dock '%s' appears %d times in the Windows menu",
                    utf8(it.key()).constData(), count);
                ++duplicated;
            }
        }
        // The totals are logged before the result is decided, so one run names all the docks at
        // fault instead of the first one.
        logger().info(selfTestLog(), "selftest: %lld dock(s) checked, %d unreachable, %d duplicated",
            static_cast<long long>(docks.size()), unreachable, duplicated);
        if (unreachable > 0 || duplicated > 0)
            return 0;
    }

    // 9. The window's own wiring, then the live checks on the open project.
    if (!checkWindow() || !checkProofreading() || !checkExternalAdopt() || !m_parts.modules())
        return 0;
    // Reached when all the checks above passed. They are joined with ||, so the first that fails
    // keeps the later ones from running.
    return dialogsBuilt;
}

// Unlike the sections in run(), this goes on after a failure: check() logs each outcome and clears
// passed, and the result is given at the end. One run therefore shows all the wiring faults it can
// find.
bool WindowSelfTest::checkWindow()
{
    bool passed = true;
    const auto check = [&passed](bool ok, const QString &what) {
        if (ok) {
            logger().info(selfTestLog(), "selftest: %s", utf8(what).constData());
        } else {
            passed = false;
            logger().warning(selfTestLog(), "selftest: failed: %s", utf8(what).constData());
        }
    };
    // Every dock of the catalogue exists once on the manager, under its
    // object name, with its translated title and a widget.
    const QMap<QString, ads::CDockWidget *> managed = m_parts.docks->dockWidgetsMap();
    QSet<QString> seen;
    for (const DockSpec &spec : dockCatalogue()) {
        const QString name = QString::fromLatin1(spec.name);
        ads::CDockWidget *found = managed.value(name);
        // Three things must hold: the manager knows the name, the window's own lookup gives the
        // same object, and the catalogue has not listed the name before. If a name stood in the
        // catalogue twice, its first entry would pass and its second fail.
        check(found && found == m_parts.dock(name) && !seen.contains(name),
            QStringLiteral("dock \"%1\" exists once").arg(name));
        seen.insert(name);
        // A missing dock has already been reported, and the next check would dereference the null
        // pointer.
        if (!found)
            continue;
        // An entry without a title of its own is compared with dockTitle() for its name.
        check(found->windowTitle() == (spec.title.isEmpty() ? dockTitle(spec.name) : spec.title) && found->widget(),
            QStringLiteral("dock \"%1\" has its title and panel").arg(name));
    }
    // Every dock of the Windows menu is a dock of the catalogue or of a
    // module of this window.
    const auto isModuleDock = [this](const QString &name) {
        // Module docks are not looked up in the catalogue, so their names are searched for in the
        // list the window supplied.
        return std::any_of(m_parts.moduleDocks->begin(), m_parts.moduleDocks->end(),
            [&name](const frame::DockContribution &module) { return name == QLatin1String(module.name); });
    };
    for (const DockGroup &group : m_parts.windowsMenuGroups()) {
        for (const QString &name : group.docks)
            check(findDockSpec(name) != nullptr || isModuleDock(name),
                QStringLiteral("menu entry \"%1\" names a dock").arg(name));
    }
    // Every dock can be opened from the Windows menu.
    for (ads::CDockWidget *dockWidget : managed) {
        // An action's associated objects are the widgets and other objects it was added to, so an
        // empty list means that the dock's toggle was put nowhere. This does not tell which menu
        // holds it or how often; the walk below settles that.
        check(!dockWidget->toggleViewAction()->associatedObjects().isEmpty(),
            QStringLiteral("dock \"%1\" is listed in the Windows menu").arg(dockWidget->objectName()));
    }
    // The walk of the Windows menu meets every dock, plug-in docks included,
    // exactly once.
    const QStringList listed = m_parts.windowsMenuDocks();
    for (ads::CDockWidget *dockWidget : managed) {
        check(listed.count(dockWidget->objectName()) == 1,
            QStringLiteral("dock \"%1\" is listed once in the Windows menu").arg(dockWidget->objectName()));
    }
    // Each managed dock was required to occur once above, so equal sizes leave no room for
    // anything else. With 30 docks and 31 listed names, one name is a repeat or belongs to no dock
    // of the window.
    check(listed.size() == managed.size(), QStringLiteral("the Windows menu lists only docks of the window"));
    // Two window-wide actions with one key would both stay silent.
    QMap<QKeySequence, QString> keys;
    for (const QAction *action : m_parts.window->findChildren<QAction *>()) {
        // Shortcuts limited to a widget, or to a widget and its children, may share a key, as
        // focus decides between them. What remains is compared across the whole window, including
        // actions of nested children, since findChildren() searches recursively. shortcut() gives
        // an action's primary key, so further keys it may have are not compared.
        if (action->shortcut().isEmpty() || action->shortcutContext() == Qt::WidgetShortcut
            || action->shortcutContext() == Qt::WidgetWithChildrenShortcut) {
            continue;
        }
        const QString key = action->shortcut().toString(QKeySequence::PortableText);
        check(!keys.contains(action->shortcut()),
            QStringLiteral("shortcut %1 of \"%2\" is its own").arg(key, action->text()));
        // Inserted after a clash as well, replacing the earlier text. Three actions on one key
        // therefore give two failures, one for each action after the first.
        keys.insert(action->shortcut(), action->text());
    }
    // Asked before checkProofreading() and checkExternalAdopt(), which add documents to the open
    // project.
    check(!m_parts.window->isWindowModified(), QStringLiteral("the open project starts without the modified mark"));
    return passed;
}

// Puts a prose document with planted writing problems, such as the misspelt "wrxte", into the open
// project, shows it and lets the editor test its own proofreading menu on it. The editor's answer
// is the result. The document is not removed afterwards.
bool WindowSelfTest::checkProofreading()
{
    auto document = std::make_unique<core::document::Document>(
        ContentId::create(), core::document::DocumentKind::prose, QStringLiteral("Selftest Proofreading"));
    document->setBodyFormat(core::document::BodyFormat::markdown);
    document->setBody(QStringLiteral("She was just tired.\n\nShe wrote in order to remember.\n\nThe road was taken by "
                                     "the riders.\n\nShe wrxte it down.\n\nShe couldn't recall the woman's name.\n"));
    // Read before the move: addObject() takes over the unique_ptr, and the local one is null from
    // then on.
    const ContentId id = document->id();
    m_parts.workspace->project().addObject(std::move(document));
    // The window's editor is held under a more general type. The cast gives null when there is no
    // editor or it is of another class, and either counts as a failure.
    auto *documentEditor = qobject_cast<editor::DocumentEditor *>(m_parts.editor);
    if (!documentEditor) {
        logger().warning(selfTestLog(), "selftest: the window has no document editor");
        return false;
    }
    documentEditor->showDocument(id);
    return documentEditor->selfTestProofreadingMenu();
}

// Checks that binding the editor anew does not overwrite a body that changed underneath it. The
// document is shown with one text, its body is replaced directly in the project, and the editor is
// given the same workspace again. If the editor wrote its older text back while rebinding, the
// body would no longer equal the saved one.
bool WindowSelfTest::checkExternalAdopt()
{
    const QString had = QStringLiteral("Text the writer already had open.");
    const QString saved = QStringLiteral("Text an external writer just saved.");
    auto created = std::make_unique<core::document::Document>(
        ContentId::create(), core::document::DocumentKind::prose, QStringLiteral("Selftest External Adopt"));
    created->setBodyFormat(core::document::BodyFormat::markdown);
    created->setBody(had);
    const ContentId id = created->id();
    m_parts.workspace->project().addObject(std::move(created));
    auto *documentEditor = qobject_cast<editor::DocumentEditor *>(m_parts.editor);
    if (!documentEditor) {
        logger().warning(selfTestLog(), "selftest: the window has no document editor");
        return false;
    }
    // The editor has to hold the older text before the body changes; without this step it would
    // have nothing stale to write back and the check would prove nothing.
    documentEditor->showDocument(id);
    // Fetched again by id, as the local pointer gave up the document when it was added.
    auto *document = m_parts.workspace->project().objectAs<core::document::Document>(id);
    if (!document) {
        logger().warning(selfTestLog(), "selftest: the external-adopt document is missing from the project");
        return false;
    }
    // The change goes to the document itself and not through the editor, as an adopted external
    // save would.
    document->setBody(saved);
    documentEditor->setWorkspace(m_parts.workspace);
    if (document->body() == saved) {
        logger().info(selfTestLog(), "selftest: an adopted external change survives the editor rebind");
        return true;
    }
    // Both texts are logged, so the message tells a return to the older text from some other
    // change to the body.
    logger().warning(selfTestLog(),
        "selftest: re-binding the editor reverted an adopted external change (body is \"%s\", expected \"%s\")",
        utf8(document->body()).constData(), utf8(saved).constData());
    return false;
}

} // namespace iw::desktop::shell
