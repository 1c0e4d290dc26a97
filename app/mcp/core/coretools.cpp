/*
 * Answers the project-wide tools: saving, undoing, listing logged changes and backing up, with
 * property_migration handed on to its own handler. Registration binds the handlers to one
 * workspace and one log, so undo works on the workspace's shared undo stack and the listing reads
 * the log passed in here. undoLast steps the stack back first and then leaves the saving to
 * saveCallChange, giving it a callback that can redo those steps. Listing and backing up do not
 * touch the stack.
 */
#include "app/mcp/core/coretools.h"

#include "app/json/jsonvalues.h"
#include "app/mcp/core/propertymigrationtool.h"
#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/framework/toolargs.h"
#include "app/workspace/workspace.h"

#include <QtCore/QJsonObject>

namespace iw::app::mcp {

namespace {

McpToolResult saveProject(workspace::Workspace &workspace)
{
    const core::foundation::Result<void> saved = workspace.save();
    if (!saved.ok()) {
        McpToolResult failed = toolError(saved.message());
        // Nothing here is lost: taking in the other program's save first
        // and saving again is safe.
        failed.conflicted = saved.code() == core::foundation::ErrorCode::conflict;
        return failed;
    }
    return toolOk(QStringLiteral("Project saved."));
}

McpToolResult undoLast(workspace::Workspace &workspace, McpChangeLog &log, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    // Tested before "count" is read, so an empty stack is an error whatever the count says, while
    // a count larger than the stack is not.
    if (!stack.canUndo())
        return toolError(QStringLiteral("Nothing to undo."));
    // Only a JSON number counts; a numeric string is one step, like nothing.
    const int count = std::max(1, json::intValue(arguments.value(QStringLiteral("count"))).value_or(1));
    // Counts the steps really undone, which both the answer and the redo callback need. With a
    // count of 5 and three steps on the stack, the loop stops at 3, the text says 3 changes and
    // the callback would redo three. A count of 0 or -4 was raised to 1 above, so at least one
    // step is undone.
    int undone = 0;
    while (undone < count && stack.canUndo()) {
        stack.undo();
        ++undone;
    }
    const QString text = undone == 1 ? QStringLiteral("Undid the last change.")
                                     : QStringLiteral("Undid the last %1 changes.").arg(undone);
    // Undone and saved, or neither.
    return saveCallChange(workspace, log, toolOk(text), [&stack, undone] {
        // One redo for each undone step brings the stack back to where it stood, since redo
        // replays the most recently undone step first.
        for (int i = 0; i < undone; ++i)
            stack.redo();
    });
}

// Walks back from the newest entry to find where the answer may start, then prints forward from
// there, so the text still reads oldest first.
McpToolResult getRecentChanges(const McpChangeLog &log)
{
    if (log.entries.isEmpty())
        return toolOk(QStringLiteral("No changes this session."));
    // The newest entries that fit, so a long session cannot flood the answer.
    qsizetype first = log.entries.size();
    // Counts characters, with one extra per entry for the line break that joins it to its
    // neighbour.
    qsizetype length = 0;
    // first is the index of the oldest entry taken so far, so size minus first is how many are
    // taken. With 250 short entries the loop ends at first = 50: the newest 200 are shown and the
    // note speaks of 50 older ones.
    while (first > 0 && log.entries.size() - first < recentChangesMaxEntries) {
        const qsizetype next = length + log.entries.at(first - 1).size() + 1;
        // The second test lets the newest entry through whatever its length, so one huge entry
        // still gives an answer instead of an empty list. After that, the first entry that would
        // pass the limit ends the walk, and shorter ones behind it are not tried; the answer
        // therefore has no gaps.
        if (next > recentChangesMaxLength && first < log.entries.size())
            break;
        length = next;
        --first;
    }
    const QStringList shown = log.entries.mid(first);
    QString text = shown.join(u'\n');
    // first is now also the number of entries left out. The note is added after the limit was
    // applied, so its own length is not counted.
    if (first > 0) {
        text = QStringLiteral("(%1 older change(s) are not shown; these are the newest %2.)\n")
                   .arg(QString::number(first), QString::number(shown.size()))
            + text;
    }
    return toolOk(text);
}

McpToolResult backupProject(const workspace::Workspace &workspace)
{
    // Tested here as well, because backupProjectFolder returns an empty path both for a project
    // without a folder and for an archive that could not be written, and the two need different
    // answers.
    if (!workspace.hasSaveLocation())
        return toolError(QStringLiteral("The project has no folder yet, so it cannot be backed up."));
    const persistence::BackupResult backup = backupProjectFolder(workspace);
    if (backup.path.isEmpty())
        return toolError(QStringLiteral("Could not create a backup of the project."));
    QString text = QStringLiteral("Backed up the project to %1.").arg(backup.path);
    if (backup.prunedCount > 0)
        text += QStringLiteral(" Pruned %1 older backup(s).").arg(backup.prunedCount);
    return toolOk(text);
}

} // namespace

void registerMcpCoreTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    // The handlers copy these pointers, because they are called after this function has returned
    // and its locals are gone.
    workspace::Workspace *const ws = &workspace;
    McpChangeLog *const changes = &log;

    server.registerTool({ QStringLiteral("save_project"),
                            QStringLiteral("Saves the project to disk immediately. Every mutating tool already saves "
                                           "after its change; use this after undo_last or to be certain before "
                                           "handing back to the user."),
                            emptyObjectSchema() },
        [ws](const QJsonObject &) { return saveProject(*ws); });

    server.registerTool(
        { QStringLiteral("undo_last"),
            QStringLiteral("Undoes the most recent change(s) made in this session and saves the project. Each "
                           "mutating tool call is ONE undo step; the stack unwinds strictly last-in-first-out (there "
                           "is no random-access undo of an earlier call -- use the desktop or re-edit for that). Pass "
                           "\"count\" to undo several at once (default 1); it stops early, not erroring, if fewer "
                           "changes remain. Fails honestly only when there is nothing to undo."),
            objectSchema(QJsonObject { { QStringLiteral("count"),
                integerProperty(QStringLiteral("How many of the most recent changes to undo (LIFO; default 1; "
                                               "stops early if fewer remain).")) } }) },
        [ws, changes](const QJsonObject &arguments) { return undoLast(*ws, *changes, arguments); });

    server.registerTool({ QStringLiteral("get_recent_changes"),
                            QStringLiteral("Lists what this session has changed so far, oldest first -- the honest "
                                           "transcript of the server's own edits."),
                            emptyObjectSchema() },
        [changes](const QJsonObject &) { return getRecentChanges(*changes); });

    server.registerTool({ QStringLiteral("backup_project"),
                            QStringLiteral("Writes a timestamped .iwbackup ZIP of the whole project into the user's "
                                           "backups folder (the same place the desktop app backs up to), keeping the "
                                           "15 most recent. A safety snapshot to take before a risky batch of "
                                           "edits."),
                            emptyObjectSchema() },
        [ws](const QJsonObject &) { return backupProject(*ws); });

    // One tool carries five actions, and runPropertyMigration picks the branch by plain string
    // comparison. The action names stand in this description, in the schema text below, in that
    // function and in its error message, so a new action has to be added to all of them.
    server.registerTool(
        { QStringLiteral("property_migration"),
            QStringLiteral(
                "The one-off tidy-up for a project built before codex properties became INHERITED rather than "
                "shared. \"action\": \"preview\" (default) reports exactly which properties would move and to whom, "
                "changing nothing; \"apply\" takes a full backup first and then moves them; \"decline\" records "
                "that the writer said no, so nothing asks again. The rule is a COUNT: a property exactly ONE entity "
                "has a value for moves down to that entity; nobody, or two or more, and it stays on the category -- "
                "two holders is the evidence that it really is shared. No value is read, written or deleted: only "
                "definitions move, so every value still has somewhere to show. It is deliberately conservative and "
                "will move little; the rest is driven by hand with entity_property and remove_field's \"demote\".\n"
                "\n"
                "It also carries the other repair a project can need: \"duplicates\" lists categories that are ONE "
                "category written two ways, because escaped text reached a create tool and \"Lore &amp; Concepts\" "
                "became a second \"Lore & Concepts\" with the entities split between them; \"merge_duplicates\" "
                "backs the project up and then merges them, keeping the one holding more entities, giving it every "
                "property the other declared, moving the rest across and removing the twin. Pass \"name\" to merge "
                "one of them rather than all."),
            objectSchema(QJsonObject {
                { QStringLiteral("action"),
                    stringProperty(QStringLiteral("preview (default) | apply | decline | duplicates | "
                                                  "merge_duplicates.")) },
                { QStringLiteral("name"),
                    stringProperty(QStringLiteral("For duplicates and merge_duplicates: the category name to act on, "
                                                  "unescaped. Every one when omitted.")) } }) },
        [ws, changes](const QJsonObject &arguments) { return runPropertyMigration(*ws, *changes, arguments); });
}

} // namespace iw::app::mcp
