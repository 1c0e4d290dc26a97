/*
 * Plans, describes and carries out two project repairs: moving property definitions down to the
 * one entity that uses them, and merging categories that are one category written two ways.
 * runPropertyMigration picks the branch from "action". The read-only actions build a text and
 * return, while the two repairs take a backup first and push their commands inside runMutation. An
 * empty backup path ends a repair before anything is pushed. The text shown and the moves made
 * come from the same filtered plan, so what is announced is what is handed to the command.
 */
#include "app/mcp/core/propertymigrationtool.h"

#include "app/entity/propertymigration.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

namespace iw::app::mcp {

namespace {

// The description of backup_project in coretools.cpp states this number in words, so the two have
// to change together.
constexpr int kBackupsKept = 15;

// The migration as the tools may show and carry it out: moves onto
// entities excluded from AI happen but are only counted; a definition whose
// one user is locked stays on its category.
struct VisibleMigration
{
    std::vector<entity::PropertyMigrationMove> moves; // every move that will be made
    // Pointers into moves, so they may be taken only once moves has stopped growing.
    std::vector<const entity::PropertyMigrationMove *> named; // those that may be named
    int stayCount = 0;
    // Moves held back here because of a lock. They were in the plan's move list, so
    // describeMigration adds them to stayCount.
    int lockedCount = 0;
};

VisibleMigration planVisibleMigration(const core::project::Project &project)
{
    const entity::PropertyMigrationPlan plan = entity::planPropertyMigration(project);
    VisibleMigration visible;
    visible.stayCount = plan.stayCount;
    for (const entity::PropertyMigrationMove &move : plan.moves) {
        const core::content::ContentObject *user = project.object(move.entityId);
        // An id that finds no object counts as not locked, and further down as not excluded, so
        // its move is kept and may be named.
        if (user && user->isLocked()) {
            ++visible.lockedCount;
            continue;
        }
        visible.moves.push_back(move);
    }
    // A second loop is needed because push_back can reallocate moves, which would leave pointers
    // taken during the first loop dangling.
    for (const entity::PropertyMigrationMove &move : visible.moves) {
        const core::content::ContentObject *user = project.object(move.entityId);
        if (!user || !user->isAiExcluded())
            visible.named.push_back(&move);
    }
    // Returning the local moves it or builds it in place, and either way the vector keeps its
    // buffer, so the pointers in named stay valid. A copy of the struct would point into the
    // original's moves instead.
    return visible;
}

// Picks a word or word ending by count: 1 takes the first, while 0 and anything above 1 take the
// second, so "propert%2" becomes "property" or "properties".
QString plural(int count, const char *one, const char *many)
{
    return QString::fromLatin1(count == 1 ? one : many);
}

QString describeMigration(const VisibleMigration &migration)
{
    QStringList lines;
    const auto moving = static_cast<int>(migration.moves.size());
    if (moving > 0) {
        lines << QStringLiteral("%1 propert%2 would move down to the one entity using %3:")
                     .arg(QString::number(moving), plural(moving, "y", "ies"), plural(moving, "it", "them"));
        for (const entity::PropertyMigrationMove *move : migration.named)
            lines << QStringLiteral("- %1 > %2  ->  %3").arg(move->categoryName, move->fieldLabel, move->entityName);
        // moves holds what will be carried out and named what may be shown, so five moves with
        // three named give "2 more".
        const int hidden = moving - static_cast<int>(migration.named.size());
        if (hidden > 0) {
            lines << QStringLiteral("- %1 more to entities excluded from AI, which are not named here.")
                         .arg(QString::number(hidden));
        }
    } else {
        lines << QStringLiteral("Nothing to move: every property is used by no entity at all, or by two or more, "
                                "and both of those stay on their category.");
    }
    lines << QString();
    // A locked definition stays too, so 7 from the plan and 2 locked give 9 that stay, and the
    // next line explains the 2.
    const int staying = migration.stayCount + migration.lockedCount;
    lines << QStringLiteral("%1 propert%2 stay where they are.")
                 .arg(QString::number(staying), plural(staying, "y", "ies"));
    if (migration.lockedCount > 0) {
        // The verb takes its ending the other way round from the noun: "1 of them stays", but "2
        // of them stay".
        lines << QStringLiteral("%1 of them stay%2 on the category because the one entity using %3 is locked.")
                     .arg(QString::number(migration.lockedCount), plural(migration.lockedCount, "s", ""),
                         plural(migration.lockedCount, "it", "them"));
    }
    lines << QStringLiteral(
        "No value is read, written or deleted -- only definitions move, so every value still has somewhere to show.");
    return lines.join(u'\n');
}

// Closes a macro this code opened, also when a command throws.
class MacroScope
{
public:
    MacroScope(core::undo::UndoStack &stack, const QString &label) : m_stack(stack) { m_stack.beginMacro(label); }
    ~MacroScope() { m_stack.endMacro(); }
    // Copying is barred because the copy's destructor would end the same macro a second time.
    MacroScope(const MacroScope &) = delete;
    MacroScope &operator=(const MacroScope &) = delete;

private:
    core::undo::UndoStack &m_stack;
};

} // namespace

persistence::BackupResult backupProjectFolder(const workspace::Workspace &workspace)
{
    if (!workspace.hasSaveLocation())
        return {};
    const QString folder = QFileInfo(workspace.folderPath()).absoluteFilePath();
    // completeBaseName cuts at the last dot, so a file "saga.part1.ext" gives "saga.part1". The
    // name is used both for the backup subfolder and for the archive.
    const QString baseName = workspace.isBundled() ? QFileInfo(workspace.bundleFilePath()).completeBaseName()
                                                   : QFileInfo(folder).fileName();
    const QString data
        = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absoluteFilePath();
    const QString backups = QDir(data).filePath(QStringLiteral("backups/") + baseName);
    // Local time in fixed-width fields down to the millisecond, so two backups taken within the
    // same second still get different stamps.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    return persistence::writeBackup(folder, backups, baseName, stamp, kBackupsKept);
}

// Both repairs treat an empty result as a reason to stop. How many old archives were pruned is
// dropped here.
QString backupBeforeRepair(const workspace::Workspace &workspace)
{
    return backupProjectFolder(workspace).path;
}

std::vector<entity::DuplicateCategoryGroup> matchingDuplicateGroups(
    const core::project::Project &project, const QJsonObject &arguments)
{
    std::vector<entity::DuplicateCategoryGroup> groups = entity::findDuplicateCategories(project);
    const QString name = arguments.value(QStringLiteral("name")).toString().trimmed();
    if (name.isEmpty())
        return groups;
    std::vector<entity::DuplicateCategoryGroup> matching;
    for (entity::DuplicateCategoryGroup &group : groups) {
        // The whole name has to match apart from case: "lore" does not select a group called "Lore
        // & Concepts".
        if (group.name.compare(name, Qt::CaseInsensitive) == 0)
            matching.push_back(std::move(group));
    }
    return matching;
}

QString describeDuplicateGroups(const std::vector<entity::DuplicateCategoryGroup> &groups)
{
    if (groups.empty())
        return QStringLiteral("No category in this project has a twin.");
    QString text = QStringLiteral("These are one category written two ways:\n");
    for (const entity::DuplicateCategoryGroup &group : groups) {
        // The first count belongs to the category that is kept and the rest are summed as moved.
        // Counts of 5, 2 and 1 give "keeping the one with 5 entities and moving 3 across". A group
        // without counts gives 0 for both.
        const int kept = group.entityCounts.empty() ? 0 : group.entityCounts.front();
        int moved = 0;
        for (std::size_t i = 1; i < group.entityCounts.size(); ++i)
            moved += group.entityCounts[i];
        // One pass, so a name holding "%2" stays as written.
        text += QStringLiteral("\n- \"%1\": %2 categories, keeping the one with %3 entities and moving %4 across.")
                    .arg(group.name, QString::number(group.ids.size()), QString::number(kept), QString::number(moved));
    }
    return text;
}

// Looks for the groups before the backup, so a name that matches nothing costs no archive, and
// takes the backup before runMutation, so the archive holds the folder as it was before the merge.
McpToolResult runMergeDuplicates(workspace::Workspace &workspace, McpChangeLog &log, const QJsonObject &arguments)
{
    const std::vector<entity::DuplicateCategoryGroup> groups = matchingDuplicateGroups(workspace.project(), arguments);
    if (groups.empty()) {
        return toolError(
            QStringLiteral("Nothing matched, so nothing was merged. Run \"duplicates\" to see what this project has."));
    }
    const QString backup = backupBeforeRepair(workspace);
    if (backup.isEmpty()) {
        return toolError(QStringLiteral("Could not back the project up, so nothing was merged. This repair removes a "
                                        "category and is only run with a backup behind it."));
    }
    return runMutation(
        workspace, log, QCoreApplication::translate("PropertyMigrationTool", "MCP: merge duplicate categories"), [&]() {
            const QString described = describeDuplicateGroups(groups);
            {
                MacroScope macro(workspace.undoStack(),
                    QCoreApplication::translate("PropertyMigrationTool", "Merge duplicate categories"));
                // Each command is built right before its push and not all in advance, so a later
                // merge is built from the project as the earlier ones left it.
                for (const entity::DuplicateCategoryGroup &group : groups)
                    workspace.undoStack().push(entity::buildMergeCategoriesCommand(workspace.project(), group));
            }
            return toolOk(QStringLiteral("Backed up to %1, then merged.\n\n%2").arg(backup, described));
        });
}

McpToolResult runPropertyMigration(workspace::Workspace &workspace, McpChangeLog &log, const QJsonObject &arguments)
{
    // Anything that is not a string turns into empty text here and so ends up as a preview.
    const QString action = arguments.value(QStringLiteral("action")).toString().trimmed().toLower();
    if (action == u"duplicates")
        return toolOk(describeDuplicateGroups(matchingDuplicateGroups(workspace.project(), arguments)));
    if (action == u"merge_duplicates")
        return runMergeDuplicates(workspace, log, arguments);

    const VisibleMigration migration = planVisibleMigration(workspace.project());
    // Worded before any command is pushed, so the answer of "apply" lists the plan as it stood
    // when the moves were still to come.
    const QString planText = describeMigration(migration);
    if (action.isEmpty() || action == u"preview") {
        // An earlier answer changes the heading of the preview and nothing else; "apply" and
        // "decline" do not look at it.
        const QString answer = workspace.project().propertyMigrationAnswer();
        const QString head = answer.isEmpty() ? QStringLiteral("This project has not been asked yet.\n\n")
                                              : QStringLiteral("This project already answered: %1.\n\n").arg(answer);
        return toolOk(head + planText);
    }
    if (action == u"decline") {
        return runMutation(workspace, log,
            QCoreApplication::translate("PropertyMigrationTool", "MCP: decline property migration"), [&]() {
                // The refusal goes onto the undo stack like any other change, so undoing that step
                // takes the recorded answer back.
                workspace.undoStack().push(entity::buildDeclinePropertyMigrationCommand(workspace.project()));
                return toolOk(QStringLiteral("Recorded. Nothing moved, and nothing will ask again."));
            });
    }
    if (action == u"apply") {
        const QString backup = backupBeforeRepair(workspace);
        if (backup.isEmpty()) {
            return toolError(QStringLiteral("Could not back the project up, so nothing was moved. The migration is "
                                            "only offered with a backup behind it."));
        }
        return runMutation(workspace, log,
            QCoreApplication::translate("PropertyMigrationTool", "MCP: apply property migration"), [&]() {
                // Gets the filtered moves, not the full plan, so a definition held back by a lock
                // is not moved behind the text's back.
                std::unique_ptr<core::undo::Command> command
                    = entity::buildPropertyMigrationCommand(workspace.project(), migration.moves);
                // A null command has to be caught here, since pushing it would hand the stack an
                // empty pointer.
                if (!command)
                    return toolOk(QStringLiteral("Nothing to move.\n\n%1").arg(planText));
                workspace.undoStack().push(std::move(command));
                return toolOk(QStringLiteral("Backed up to %1, then:\n\n%2").arg(backup, planText));
            });
    }
    return toolError(QStringLiteral("Unknown \"action\" '%1'; use preview (default), apply, decline, duplicates, or "
                                    "merge_duplicates.")
                         .arg(action));
}

} // namespace iw::app::mcp
