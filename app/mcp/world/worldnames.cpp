/*
 * Renames a text across the project, with a preview, and finds existing names close to a proposed
 * one. A rename call scans first, then either answers with the listing or opens a change step in
 * which one command is built and pushed. The scan, the locked count and the command all use the
 * same scope rule; if they differed, the reported numbers would not match what was rewritten. The
 * name check only reads, and covers the mounted libraries as well as the project.
 */
#include "app/mcp/world/worldhandlers.h"

#include "app/entity/entityrename.h"
#include "app/entity/namecheck.h"
#include "app/mcp/framework/toolargs.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "core/research/comment.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

namespace iw::app::mcp {

namespace {

// Candidate lines one check_name answer lists; a wide distance over a large
// codex finds far more than anyone reads.
constexpr int nameCheckMaxLines = 50;

// What an AI client may not see, so a rename neither lists nor rewrites it:
// objects excluded from AI, and comments on them.
entity::RenameScope renameScopeFor(const core::project::Project &project)
{
    // Returning true leaves the object out. The function holds the project by reference, so the
    // scope must not outlive it.
    return { [&project](const core::content::ContentObject &object) {
        if (object.isAiExcluded())
            return true;
        const auto *comment = dynamic_cast<const core::research::Comment *>(&object);
        // Objects that aren't comments, and comments with no target, stay in the rename.
        if (!comment || comment->targetId().isNull())
            return false;
        // A comment may not be excluded itself and still quote a hidden object, so its target
        // decides. A target that isn't found in the project does not hide the comment.
        const core::content::ContentObject *target = project.object(comment->targetId());
        return target && target->isAiExcluded();
    } };
}

QString renameLockedNote(int locked)
{
    return QStringLiteral(
        "%1 locked object(s) also mention it and are left as they are; only the person writing them can unlock them.")
        .arg(locked);
}

// Serves both the preview and the reply after a rename, where it still describes the scan made
// beforehand under the old name. Three hits in one place and two in another give "appears 5
// time(s) in 2 place(s)" and two lines.
QString renameListing(const entity::RenamePreview &scan, const QString &name, int locked)
{
    QStringList lines;
    // No occurrences does not mean the name is absent: locked holders are counted separately, and
    // saying "not anywhere" would be wrong when there are some.
    if (scan.occurrences.empty()) {
        if (locked > 0) {
            return QStringLiteral("'%1' appears only in %2 locked object(s), which are left as they are.")
                .arg(name, QString::number(locked));
        }
        return QStringLiteral("'%1' does not appear anywhere.").arg(name);
    }
    lines << QStringLiteral("'%1' appears %2 time(s) in %3 place(s):")
                 .arg(name, QString::number(scan.total), QString::number(scan.occurrences.size()));
    for (const entity::RenameOccurrence &place : scan.occurrences) {
        lines << QStringLiteral("- %1 (%2) > %3 -- %4 occurrence(s)")
                     .arg(place.objectName, place.kind, place.place, QString::number(place.count));
    }
    if (locked > 0)
        lines << renameLockedNote(locked);
    return lines.join(u'\n');
}

// Runs inside the change step opened by renameObject. The scope is built again from the same
// project, while the numbers in the reply come from the earlier scan.
McpToolResult applyRename(workspace::Workspace &workspace, const QString &name, const QString &newName,
    const entity::RenamePreview &scan, int locked)
{
    core::project::Project &project = workspace.project();
    std::unique_ptr<core::undo::Command> command
        = entity::buildRenameCommand(project, name, newName, renameScopeFor(project));
    // No command means there is nothing to rewrite. The scan and the locked count then tell
    // whether the name is missing or sits only in locked objects.
    if (!command) {
        if (scan.occurrences.empty() && locked > 0) {
            return toolError(QStringLiteral("'%1' appears only in %2 locked object(s), so nothing was renamed.")
                                 .arg(name, QString::number(locked)));
        }
        return toolError(QStringLiteral("'%1' does not appear anywhere, so nothing was renamed.").arg(name));
    }
    // The whole rename is one command, which is why a single undo reverses it. Ownership passes to
    // the stack, so command must not be used afterwards.
    workspace.undoStack().push(std::move(command));
    return toolOk(QStringLiteral("Renamed '%1' to '%2' in %3 place(s), %4 occurrence(s). One undo reverses all of it.")
                      .arg(name, newName, QString::number(scan.occurrences.size()), QString::number(scan.total))
        + QStringLiteral("\n\n") + renameListing(scan, name, locked));
}

} // namespace

McpToolResult renameObject(workspace::Workspace &workspace, McpChangeLog &log, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("name"));
    if (name.isEmpty())
        return toolError(QStringLiteral("rename_object needs \"name\"."));
    const QString newName = stringArg(arguments, QStringLiteral("new_name"));
    const std::optional<bool> dryRun = boolArg(arguments, QStringLiteral("dry_run"));
    // A preview misread as a go-ahead would rewrite the whole project.
    if (arguments.contains(QStringLiteral("dry_run")) && !dryRun) {
        return toolError(QStringLiteral(
            "\"dry_run\" must be true or false. Refusing rather than guessing: the wrong direction here renames "
            "across the whole project when a preview was asked for."));
    }
    const core::project::Project &project = workspace.project();
    const entity::RenameScope scope = renameScopeFor(project);
    // Both lookups share the scope, so hidden objects add neither places nor locked counts to the
    // answer.
    const entity::RenamePreview scan = entity::previewRename(project, name, scope);
    const int locked = entity::lockedRenameHolders(project, name, scope);
    // A missing "new_name" also means a preview, even with "dry_run" false. Returning here keeps
    // previews from opening a change step.
    if (dryRun.value_or(false) || newName.isEmpty())
        return toolOk(renameListing(scan, name, locked));
    if (newName == name) {
        return toolError(
            QStringLiteral("\"new_name\" is the same as \"name\" ('%1'), so nothing was renamed.").arg(name));
    }
    // The lambda refers to local variables, so it has to run before this function returns.
    return runMutation(workspace, log,
        QCoreApplication::translate("WorldNames", "MCP: rename '%1' to '%2'").arg(name, newName),
        [&]() { return applyRename(workspace, name, newName, scan, locked); });
}

McpToolResult checkName(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("name"));
    if (name.isEmpty())
        return toolError(QStringLiteral("check_name needs \"name\"."));
    // Without a usable number the search allows 2 edits.
    const int maxDistance = intArg(arguments, QStringLiteral("max_distance")).value_or(2);
    const std::vector<entity::NameMatch> matches
        = entity::similarNames(workspace.project(), workspace.libraries(), name, maxDistance);
    if (matches.empty()) {
        return toolOk(QStringLiteral("Nothing within %1 edit(s) of '%2'; the name looks clear.")
                          .arg(QString::number(maxDistance), name));
    }
    QStringList lines;
    lines << QStringLiteral("Names close to '%1':").arg(name);
    // Keeps the first entries of the list, so calling them the closest below depends on
    // similarNames returning the nearest first.
    for (size_t i = 0; i < matches.size() && i < size_t(nameCheckMaxLines); ++i) {
        const entity::NameMatch &match = matches[i];
        // Distance 0 is an existing name, not a near miss, and is marked as a clash.
        lines << (match.distance == 0 ? QStringLiteral("- %1 (%2) -- ALREADY IN USE").arg(match.name, match.kind)
                                      : QStringLiteral("- %1 (%2) -- %3 edit(s) away")
                                            .arg(match.name, match.kind, QString::number(match.distance)));
    }
    // With 73 matches the answer has 50 lines and then says "Showing the 50 closest of 73 names",
    // so a cut list is not taken for a complete one.
    if (matches.size() > size_t(nameCheckMaxLines)) {
        lines << QStringLiteral(
            "Showing the %1 closest of %2 names; pass a smaller \"max_distance\" to narrow the list.")
                     .arg(QString::number(nameCheckMaxLines), QString::number(matches.size()));
    }
    return toolOk(lines.join(u'\n'));
}

} // namespace iw::app::mcp
