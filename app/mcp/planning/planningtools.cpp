/*
 * Answers tool calls that list, create and update tasks, and registers the tools for tasks, plot
 * threads and beat sheets with their argument schemas. For an edit, readTaskFields turns the JSON
 * arguments into a TaskFieldChanges with a flag for each field given, the handler checks titles
 * for clashes, a planning function applies the changes with the undo stack, and taskFieldWords
 * words the reply. For a listing, each task becomes a text entry with its sort keys, the entries
 * are kept in order in the workspace's index, and taskListText filters them and adds board
 * headings. Tasks excluded from AI stay out of the listing.
 */
#include "app/mcp/planning/planningtools.h"

#include "app/index/followedobjects.h"
#include "app/index/projectindex.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/framework/toolregistration.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <optional>
#include <set>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::Result;

using core::task::SubmissionKind;
using core::task::Task;
using core::task::TaskPriority;

namespace {

// YYYY-MM-DD and a real day; "" reads as "no date" and is told apart by the
// caller.
std::optional<QDate> taskIsoDate(const QString &text)
{
    // The pattern demands zero-padded digits and the parse below demands a day that exists. A
    // month written as 3 instead of 03 fails here, while 30 February passes here and is refused as
    // an invalid date.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Reads a date key that is present: empty clears (an invalid date), else
// YYYY-MM-DD; badMessage is the refusal, with %1 for the text.
Result<QDate> readTaskDate(const QJsonObject &arguments, const QString &key, const QString &badMessage)
{
    const QString text = stringArg(arguments, key);
    // A successful Result holding an invalid QDate means "clear the date". Callers must therefore
    // test the Result for failure, not the date for validity.
    if (text.isEmpty())
        return QDate();
    const std::optional<QDate> parsed = taskIsoDate(text);
    if (!parsed)
        return Error(badMessage.arg(text));
    return *parsed;
}

// Folds the text used for grouping and ordering, so that the boards "Novel" and "novel " fall into
// one group.
QString taskSortKey(const QString &text)
{
    return text.trimmed().toLower();
}

} // namespace

// Reads the optional fields shared by creating and updating a task. A key that is absent leaves
// its flag alone, which is how an update tells "not mentioned" from "set to empty". The first bad
// value ends the reading with an error, and by then earlier fields may already be filled in, so a
// caller must drop the changes when this fails, as both callers here do.
Result<void> readTaskFields(const QJsonObject &arguments, TaskFieldChanges &changes)
{
    // Tests presence alone, so a key given as "" still counts as given and can clear a field that
    // allows it.
    const auto has = [&arguments](const char *key) { return arguments.contains(QLatin1String(key)); };
    if (has("new_title")) {
        changes.newTitle = stringArg(arguments, QStringLiteral("new_title"));
        // An empty title is refused because tasks are addressed by title, and one without a title
        // could not be named in a later call.
        if (changes.newTitle.isEmpty())
            return Error(QCoreApplication::translate("PlanningTools", "\"new_title\" must be a non-empty string."));
        changes.hasNewTitle = true;
    }
    if (has("description")) {
        // Free text is read with rawStringArg, here and for the submission notes, while names,
        // dates and choices go through stringArg.
        changes.description = rawStringArg(arguments, QStringLiteral("description"));
        changes.hasDescription = true;
    }
    if (has("status")) {
        changes.status = stringArg(arguments, QStringLiteral("status"));
        // Unlike the board below, a status may not be empty: each task stands in some column, and
        // there is no default to fall back on here.
        if (changes.status.isEmpty()) {
            return Error(QCoreApplication::translate(
                "PlanningTools", "\"status\" must be a non-empty string (a board column)."));
        }
        changes.hasStatus = true;
    }
    if (has("board")) {
        // Empty is accepted and means the default board, which boardDisplayName shows as
        // "(default)".
        changes.board = stringArg(arguments, QStringLiteral("board"));
        changes.hasBoard = true;
    }
    if (has("done")) {
        // The optional keeps a value that is no boolean apart from false, so a wrongly typed
        // argument is refused instead of reopening the task.
        const std::optional<bool> done = boolArg(arguments, QStringLiteral("done"));
        if (!done)
            return Error(QCoreApplication::translate("PlanningTools", "\"done\" must be true or false."));
        changes.done = *done;
        changes.hasDone = true;
    }
    if (has("priority")) {
        // Lowercased before the lookup, so "High" and "HIGH" are both read as high. The refusal
        // quotes this lowercased form.
        const QString name = stringArg(arguments, QStringLiteral("priority")).toLower();
        const std::optional<TaskPriority> priority = core::task::taskPriorityFromName(name);
        if (!priority) {
            return Error(
                QCoreApplication::translate("PlanningTools", "Unknown priority '%1'; use low, normal, high, or urgent.")
                    .arg(name));
        }
        changes.priority = *priority;
        changes.hasPriority = true;
    }
    if (has("due")) {
        // The pattern message is handed over whole, and readTaskDate puts the rejected text into
        // it only when the parse fails.
        const Result<QDate> due = readTaskDate(arguments, QStringLiteral("due"),
            QCoreApplication::translate(
                "PlanningTools", "The due date '%1' was not understood; use YYYY-MM-DD, or \"\" to clear it."));
        if (!due)
            return due.error();
        // May be an invalid date, which together with the flag asks for the due date to be
        // cleared. Without the flag the date means nothing.
        changes.due = *due;
        changes.hasDue = true;
    }
    if (has("submitted_to")) {
        // No check for empty, since an empty recipient is the way to clear it.
        changes.recipient = stringArg(arguments, QStringLiteral("submitted_to"));
        changes.hasRecipient = true;
    }
    if (has("submission_type")) {
        const QString name = stringArg(arguments, QStringLiteral("submission_type")).toLower();
        // The names accepted by the lookup are spelled out in the message below and again in the
        // tool's schema text, so a new kind has to be added in all of these places.
        const std::optional<SubmissionKind> kind = core::task::submissionKindFromName(name);
        if (!kind) {
            return Error(QCoreApplication::translate(
                "PlanningTools", "Unknown submission_type '%1'; use agent, publisher, magazine, contest, or other.")
                             .arg(name));
        }
        changes.submissionKind = *kind;
        changes.hasSubmissionKind = true;
    }
    if (has("submitted_on")) {
        const Result<QDate> submittedOn = readTaskDate(arguments, QStringLiteral("submitted_on"),
            QCoreApplication::translate("PlanningTools",
                "The submitted_on date '%1' was not understood; use YYYY-MM-DD, or \"\" to clear it."));
        if (!submittedOn)
            return submittedOn.error();
        changes.submittedOn = *submittedOn;
        changes.hasSubmittedOn = true;
    }
    if (has("submission_notes")) {
        changes.submissionNotes = rawStringArg(arguments, QStringLiteral("submission_notes"));
        changes.hasSubmissionNotes = true;
    }
    return {};
}

// Names the changed fields in a fixed order, whatever order the arguments came in. Both handlers
// put the result in their reply, and updateTask also takes an empty list to mean that nothing was
// asked for, so a new field that gets no row here would be refused as no change when sent alone.
QStringList taskFieldWords(const TaskFieldChanges &changes)
{
    QStringList words;
    const std::pair<bool, const char *> set[] = {
        { changes.hasNewTitle, "title" },
        { changes.hasDescription, "description" },
        { changes.hasStatus, "status" },
        { changes.hasBoard, "board" },
        { changes.hasDone, "done" },
        { changes.hasPriority, "priority" },
        { changes.hasDue, "due date" },
        { changes.hasSubmission(), "submission" },
    };
    for (const auto &[present, word] : set) {
        if (present)
            words << QString::fromLatin1(word);
    }
    return words;
}

// For display only: the default board is stored as an empty string, and the bracketed word is
// never written back to a task.
QString boardDisplayName(const QString &board)
{
    return board.isEmpty() ? QStringLiteral("(default)") : board;
}

// Formats a task as a checklist row, such as "- [x] **Edit** -- Done, high priority". Normal
// priority and a missing due date are left out to keep the common row short.
QString taskListLine(const Task &task)
{
    // All three values go into a single arg call, which replaces the markers in one pass, so a
    // title that itself contains "%3" is printed unchanged. The parts added below are formatted
    // separately for the same reason.
    QString line = QStringLiteral("- [%1] **%2** -- %3")
                       .arg(task.done() ? QStringLiteral("x") : QStringLiteral(" "), task.title(), task.status());
    if (task.priority() != TaskPriority::normal)
        line += QStringLiteral(", %1 priority").arg(core::task::taskPriorityName(task.priority()));
    if (task.dueDate().isValid())
        line += QStringLiteral(", due %1").arg(task.dueDate().toString(Qt::ISODate));
    return line;
}

namespace {

// One listed task's row with what orders it.
struct TaskListEntry
{
    // Breaks ties in the order, so that two different tasks never compare as equal.
    core::foundation::ContentId id;
    // The folded status, used for ordering only; the row's text shows the status as the task
    // spells it.
    QString statusKey;
    int sortIndex = 0;
    // What the listing needs once the order is settled, copied out without the sort fields around
    // it.
    TaskListRow row;
};

// Fills the entry by position, so the values must follow the order in which TaskListEntry and
// TaskListRow declare their fields. Everything is copied as text or numbers, which lets the entry
// outlive the task.
TaskListEntry taskListEntry(const Task &task)
{
    return { task.id(), taskSortKey(task.status()), task.sortIndex(),
        { taskSortKey(task.board()), task.board(), taskListLine(task), task.done() } };
}

// Calls visit(id, task) for every AI-included task, in id order.
template <typename Visit> void forEachListedTask(const core::project::Project &project, Visit visit)
{
    for (const auto &[id, object] : project.objects()) {
        // The kind test must come first, as it is what makes the static_cast to Task valid. The
        // exclusion test has to agree with the one in listedTaskEntry, or the fresh walk and the
        // kept listing would show different tasks.
        if (object->kind() == core::content::ObjectKind::task && !object->isAiExcluded())
            visit(id, static_cast<const Task &>(*object));
    }
}

// The listing's order, ties in id order.
struct TaskListOrder
{
    // Compares by board, then status, then the task's own sort index, then id. The board must lead
    // because taskListText starts a new heading whenever the board key changes. The final id
    // comparison matters to the std::set below, which would drop a task as a duplicate if it
    // compared equal to another. Statuses sort by their folded text, so "Doing" comes before "To
    // Do".
    bool operator()(const TaskListEntry *a, const TaskListEntry *b) const
    {
        if (a->row.boardKey != b->row.boardKey)
            return a->row.boardKey < b->row.boardKey;
        if (a->statusKey != b->statusKey)
            return a->statusKey < b->statusKey;
        if (a->sortIndex != b->sortIndex)
            return a->sortIndex < b->sortIndex;
        return a->id < b->id;
    }
};

// Copies the rows in the order given. It takes a vector or a set of entry pointers, so the fresh
// walk and the kept listing share it.
template <typename Entries> std::vector<TaskListRow> taskListRowsOf(const Entries &ordered)
{
    std::vector<TaskListRow> rows;
    rows.reserve(ordered.size());
    for (const TaskListEntry *entry : ordered)
        rows.push_back(entry->row);
    return rows;
}

} // namespace

// Builds the rows from scratch by visiting the whole project, without touching the workspace's
// index. It shares the entry, order and copying code with keptTaskListRows, so both are meant to
// give equal rows for the same project.
std::vector<TaskListRow> walkTaskListRows(const core::project::Project &project)
{
    std::vector<TaskListEntry> entries;
    forEachListedTask(project,
        [&](const core::foundation::ContentId &, const Task &task) { entries.push_back(taskListEntry(task)); });
    // Pointers are taken only after the entries vector is complete, because a push_back that
    // reallocates would leave earlier ones dangling. Sorting pointers also avoids moving the
    // strings about.
    std::vector<const TaskListEntry *> order;
    order.reserve(entries.size());
    for (const TaskListEntry &entry : entries)
        order.push_back(&entry);
    std::sort(order.begin(), order.end(), TaskListOrder());
    return taskListRowsOf(order);
}

// Expects rows sorted by board key. With unsorted rows the same heading would appear more than
// once. An empty board means no filter, so the result then covers all boards and not just the
// default one.
QString taskListText(const std::vector<TaskListRow> &rows, const QString &board, bool includeDone)
{
    // Lowercased because the row keys are, so asking for "Novel" finds tasks filed under "novel".
    const QString wantedBoard = board.toLower();
    QStringList lines;
    // Null until the first heading is written. An empty key would not do as the starting value,
    // since that is the default board's own key and its heading would then be skipped. It points
    // into rows, which stay unchanged during the loop.
    const QString *headingBoard = nullptr;
    for (const TaskListRow &row : rows) {
        // Skipped rows are passed over before the heading test, so a board whose tasks are all
        // hidden gets no heading.
        if ((row.done && !includeDone) || (!board.isEmpty() && row.boardKey != wantedBoard))
            continue;
        // A board's heading spells it as its first listed task does.
        if (!headingBoard || *headingBoard != row.boardKey) {
            lines << QStringLiteral("## Board: %1").arg(boardDisplayName(row.board));
            headingBoard = &row.boardKey;
        }
        lines << row.line;
    }
    if (lines.isEmpty()) {
        return board.isEmpty() ? QStringLiteral("No tasks yet.")
                               : QStringLiteral("No tasks on the board '%1'.").arg(board);
    }
    return lines.join(u'\n');
}

namespace {

// The entry of every listed task, built in one walk and then kept up to date
// through the project's journal: a task's row depends on nothing but its own
// fields, so only the tasks changed, made, excluded or taken since (undo and
// redo included) are formatted again and moved in the order; the rows are
// copied out again only when an entry went or came. The entries hold text,
// never pointers to tasks. Kept in the workspace's index.
struct TaskListCache
{
    // Owns the entries that the ordered set points to, so the two must be changed together. An
    // entry that left here while its pointer stayed behind would make the next comparison read
    // freed memory.
    index::FollowedObjects<TaskListEntry> entries;
    // Points into entries, whose nodes stay put while they are held.
    std::set<const TaskListEntry *, TaskListOrder> ordered;
    // The finished copy handed to callers, good for as long as no entry changes.
    std::vector<TaskListRow> rows;
};

// Decides whether an object belongs in the listing and gives its entry if so. The empty result
// covers both objects of other kinds and tasks excluded from AI, so a task that becomes excluded
// drops out of the listing.
std::optional<TaskListEntry> listedTaskEntry(const core::content::ContentObject &object)
{
    if (object.kind() != core::content::ObjectKind::task || object.isAiExcluded())
        return std::nullopt;
    return taskListEntry(static_cast<const Task &>(object));
}

// Brings the kept listing up to date and returns a reference into the cache. A later call may
// rewrite those rows, so use them at once, as listTasks does, or copy them.
const std::vector<TaskListRow> &keptTaskListRows(const workspace::Workspace &workspace)
{
    TaskListCache &cache = workspace.index().part<TaskListCache>();
    // The set finds an entry by comparing its fields, not its address. The erase therefore relies
    // on the departing entry still holding the values it was sorted by, and no entry may be
    // altered in place while it is in the set. The last callback empties the order in one step and
    // needs no comparisons.
    const bool changed = cache.entries.refresh(
        workspace.project(), listedTaskEntry,
        [&](const core::foundation::ContentId &, const TaskListEntry &gone) { cache.ordered.erase(&gone); },
        [&](const core::foundation::ContentId &, const TaskListEntry &placed) { cache.ordered.insert(&placed); },
        [&] { cache.ordered.clear(); });
    // An unchanged project skips the copying, so repeated listings reuse the rows from the last
    // call.
    if (changed)
        cache.rows = taskListRowsOf(cache.ordered);
    return cache.rows;
}

} // namespace

McpToolResult listTasks(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString board = stringArg(arguments, QStringLiteral("board"));
    // Completed tasks are shown unless the caller says otherwise, matching the default stated in
    // the schema.
    const bool includeDone = boolArg(arguments, QStringLiteral("include_done")).value_or(true);
    return toolOk(taskListText(keptTaskListRows(workspace), board, includeDone));
}

// Makes all its checks before touching the project, then creates the task with its optional fields
// in one planning call. The new title comes from "title", while the remaining fields are read by
// the same code as for an update.
McpToolResult createTask(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString title = stringArg(arguments, QStringLiteral("title"));
    if (title.isEmpty())
        return toolError(QStringLiteral("create_task needs a non-empty \"title\"."));
    // The null argument means there is no task to leave out of the search, as the new one does not
    // exist yet. updateTask passes the task being renamed instead.
    if (nameTaken<Task>(workspace, title, nullptr)) {
        return toolError(
            QStringLiteral("A task titled '%1' already exists; choose a distinct title so each task stays addressable.")
                .arg(title));
    }
    // A second title would slip past the duplicate test above and leave two
    // tasks no tool can tell apart: the new task is named by "title" alone.
    if (arguments.contains(QLatin1String("new_title"))) {
        return toolError(QStringLiteral(
            "create_task takes the new task's title in \"title\" only; rename it afterwards with update_task."));
    }
    TaskFieldChanges changes;
    if (const Result<void> read = readTaskFields(arguments, changes); !read)
        return toolError(read.message());

    const Result<core::foundation::ContentId> created = planning::createTask(stack, project, title, changes);
    if (!created)
        return toolError(created.message());
    // Read back from the project because the reply names the board the task actually landed on,
    // which the arguments need not mention.
    const Task *task = project.objectAs<Task>(*created);
    const QStringList words = taskFieldWords(changes);
    QString text = QStringLiteral("Created the task '%1' on the %2 board.").arg(title, boardDisplayName(task->board()));
    if (!words.isEmpty())
        text += QStringLiteral(" Also set: %1.").arg(words.join(QStringLiteral(", ")));
    return toolOk(text);
}

// Refuses in a set order: bad field values first, then an unknown task, then a title clash, then
// an empty request. The edit runs only when all four pass.
McpToolResult updateTask(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("task"));
    if (name.isEmpty())
        return toolError(QStringLiteral("update_task needs \"task\" (the task's title)."));
    TaskFieldChanges changes;
    if (const Result<void> read = readTaskFields(arguments, changes); !read)
        return toolError(read.message());
    const auto taskFound = resolveByName<Task>(workspace, name, QStringLiteral("task"), true);
    if (!taskFound)
        return toolError(taskFound.message());
    Task *task = *taskFound;
    // The task itself is left out of the search, so giving it its present title, or the same title
    // in other letter case, is not reported as a clash with itself.
    if (changes.hasNewTitle && nameTaken<Task>(workspace, changes.newTitle, task)) {
        return toolError(
            QStringLiteral("A task titled '%1' already exists; renaming onto it would leave both unreachable by name.")
                .arg(changes.newTitle));
    }
    // Worked out before the edit so that a request naming a task but no field is turned away
    // without calling editTask.
    const QStringList words = taskFieldWords(changes);
    if (words.isEmpty()) {
        return toolError(QStringLiteral(
            "update_task changed nothing; provide at least one of new_title, description, status, board, done, "
            "priority, due, submitted_to, submission_type, submitted_on, or submission_notes."));
    }
    if (const Result<void> edited = planning::editTask(stack, workspace.project(), task->id(), changes); !edited)
        return toolError(edited.message());
    // The title is read after the edit, so a renamed task is reported under its new title, the one
    // later calls must use.
    return toolOk(QStringLiteral("Updated the task '%1' (%2).").arg(task->title(), words.join(QStringLiteral(", "))));
}

namespace {

// Shared by the three tools that tag documents, events and entities, so they describe their thread
// lists alike.
QJsonObject threadsArrayProperty()
{
    return arrayProperty(QStringLiteral("The plot-thread names to tag it with."),
        stringProperty(QStringLiteral("A plot thread's name.")));
}

// Describes the fields that creating and updating have in common. The keys must match those read
// by readTaskFields, since a misspelled key would be offered to the client and then ignored. The
// flag changes the wording only: the update texts mention clearing with an empty value, which
// makes little sense for a new task.
QJsonObject taskFieldProperties(bool forUpdate)
{
    QJsonObject properties {
        { QStringLiteral("description"),
            stringProperty(
                forUpdate ? QStringLiteral("New free-text details.") : QStringLiteral("Free-text details.")) },
        { QStringLiteral("status"),
            stringProperty(forUpdate ? QStringLiteral("The new board column, e.g. \"Doing\".")
                                     : QStringLiteral("The board column, e.g. \"To Do\".")) },
        { QStringLiteral("board"),
            stringProperty(forUpdate ? QStringLiteral("The board to move the task to.")
                                     : QStringLiteral("The board to file it on (default board when absent).")) },
        { QStringLiteral("priority"), stringProperty(QStringLiteral("low, normal, high, or urgent.")) },
        { QStringLiteral("due"),
            stringProperty(
                forUpdate ? QStringLiteral("YYYY-MM-DD, or \"\" to clear.") : QStringLiteral("YYYY-MM-DD.")) },
        { QStringLiteral("submitted_to"),
            stringProperty(forUpdate ? QStringLiteral("Submission tracker: who the work was sent to (empty clears).")
                                     : QStringLiteral("Submission tracker: who the work was sent to.")) },
        { QStringLiteral("submission_type"),
            stringProperty(QStringLiteral("agent, publisher, magazine, contest, or other.")) },
        { QStringLiteral("submitted_on"),
            stringProperty(forUpdate ? QStringLiteral("Date submitted (YYYY-MM-DD, \"\" clears).")
                                     : QStringLiteral("Date submitted (YYYY-MM-DD).")) },
        { QStringLiteral("submission_notes"),
            stringProperty(QStringLiteral("Submission notes (response, terms, fee).")) },
    };
    return properties;
}

// Registers one reading tool and two changing ones. The changing tools are also given the change
// log and a translated label for the edit, which the reading tool does without.
void registerTaskTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("list_tasks"),
            QStringLiteral("Lists tasks grouped by kanban board: done state, status column, priority, and due date. "
                           "Optional board filter; pass include_done=false to hide completed tasks."),
            objectSchema(QJsonObject {
                { QStringLiteral("board"), stringProperty(QStringLiteral("Only this board's tasks.")) },
                { QStringLiteral("include_done"),
                    booleanProperty(QStringLiteral("Include completed tasks (default true).")) },
            }) },
        listTasks);

    // Starts from the shared fields and adds the title, the one key that must be present.
    QJsonObject createProperties = taskFieldProperties(false);
    createProperties.insert(
        QStringLiteral("title"), stringProperty(QStringLiteral("The new task's title (must not exist yet).")));
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("create_task"),
            QStringLiteral("Creates a task (unique title) with optional description, status (board column), board, "
                           "priority (low|normal|high|urgent), due date (YYYY-MM-DD), and -- for a "
                           "submission-tracker task -- submitted_to / submission_type / submitted_on / "
                           "submission_notes."),
            objectSchema(createProperties, { QStringLiteral("title") }) },
        QCoreApplication::translate("PlanningTools", "MCP: create task"), createTask);

    // An update is addressed by "task" and renames through "new_title", so a caller can give the
    // present and the future title in one call. Only "task" is required, because leaving out the
    // other keys means leaving those fields alone.
    QJsonObject updateProperties = taskFieldProperties(true);
    updateProperties.insert(QStringLiteral("task"), stringProperty(QStringLiteral("The task's current title.")));
    updateProperties.insert(QStringLiteral("new_title"), stringProperty(QStringLiteral("A new title.")));
    updateProperties.insert(QStringLiteral("done"), booleanProperty(QStringLiteral("The new completion state.")));
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("update_task"),
            QStringLiteral(
                "Updates one task (addressed by title). Sparse: only the provided keys change -- new_title, "
                "description, status (board column), board (\"\" = the default board), done, priority "
                "(low|normal|high|urgent), due (YYYY-MM-DD, \"\" clears). For a submission-tracker task the "
                "submission-pipeline fields submitted_to / submission_type / submitted_on / submission_notes are "
                "set here too (the response-due date IS \"due\" and the pipeline stage IS \"status\")."),
            objectSchema(updateProperties, { QStringLiteral("task") }) },
        QCoreApplication::translate("PlanningTools", "MCP: update task"), updateTask);
}

// Registers the listing, editing, tagging and deleting of plot threads. The three tagging tools
// replace the whole list instead of adding to it, so a caller who wants to add one thread has to
// send the existing ones as well.
void registerPlotThreadTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("list_plot_threads"),
            QStringLiteral("Lists the plot threads and character arcs: colour, the character whose arc a thread "
                           "is, how many scenes tag it, and its description."),
            emptyObjectSchema() },
        [](workspace::Workspace &served, const QJsonObject &) { return listPlotThreads(served); });

    // Creating and updating use the same descriptions for colour and character, so these are built
    // once and placed in both schemas.
    const QJsonObject colorProperty = stringProperty(QStringLiteral("A CSS hex swatch like \"#c0392b\"."));
    const QJsonObject characterProperty
        = stringProperty(QStringLiteral("The entity (name or alias) whose arc this thread is."));
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("create_plot_thread"),
            QStringLiteral("Creates a plot thread or character arc (unique name), with optional color "
                           "(\"#rrggbb\"), description, and character (an entity name that makes the thread that "
                           "character's arc)."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("name"),
                        stringProperty(QStringLiteral("The new thread's name (must not exist yet).")) },
                    { QStringLiteral("color"), colorProperty },
                    { QStringLiteral("description"), stringProperty(QStringLiteral("Notes for the thread.")) },
                    { QStringLiteral("character"), characterProperty },
                },
                { QStringLiteral("name") }) },
        QCoreApplication::translate("PlanningTools", "MCP: create plot thread"), createPlotThread);

    // Only the present name is required, so a call can change a single property. For colour and
    // character an empty string resets the value, while an absent key keeps it.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("update_plot_thread"),
            QStringLiteral("Updates one plot thread (addressed by name). Sparse: new_name, color (\"#rrggbb\", \"\" = "
                           "default), description, character (an entity name to bind the thread as that "
                           "character's arc, \"\" to clear)."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("thread"), stringProperty(QStringLiteral("The thread's current name.")) },
                    { QStringLiteral("new_name"), stringProperty(QStringLiteral("A new name.")) },
                    { QStringLiteral("color"), colorProperty },
                    { QStringLiteral("description"), stringProperty(QStringLiteral("New notes for the thread.")) },
                    { QStringLiteral("character"), characterProperty },
                },
                { QStringLiteral("thread") }) },
        QCoreApplication::translate("PlanningTools", "MCP: update plot thread"), updatePlotThread);

    // The list is required even when it is empty. Clearing the tags then takes an explicit [], and
    // a forgotten key is not mistaken for a wish to clear them.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("set_document_threads"),
            QStringLiteral("Tags a scene (document) with the plot threads it advances, by thread name. The list "
                           "REPLACES the scene's current threads; pass [] to clear them. Each name must be an "
                           "existing thread (create_plot_thread first) so a scene never dangles a dead thread."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("document"), stringProperty(QStringLiteral("The scene/document title.")) },
                    { QStringLiteral("threads"), threadsArrayProperty() },
                },
                { QStringLiteral("document"), QStringLiteral("threads") }) },
        QCoreApplication::translate("PlanningTools", "MCP: set document threads"), setDocumentThreads);

    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("set_event_threads"),
            QStringLiteral("Tags a timeline event with the plot threads it belongs to, by thread name. The list "
                           "REPLACES the event's current threads; pass [] to clear them. Each name must be an "
                           "existing thread (create_plot_thread first). Counts toward list_plot_threads."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("event"), stringProperty(QStringLiteral("The timeline event's title.")) },
                    { QStringLiteral("threads"), threadsArrayProperty() },
                },
                { QStringLiteral("event"), QStringLiteral("threads") }) },
        QCoreApplication::translate("PlanningTools", "MCP: set event threads"), setEventThreads);

    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("set_entity_threads"),
            QStringLiteral("Tags a codex entity with the plot threads it belongs to (a character's arc, a faction's "
                           "storyline), by thread name. The list REPLACES the entity's current threads; pass [] to "
                           "clear them. Each name must be an existing thread. Counts toward list_plot_threads."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("entity"), stringProperty(QStringLiteral("The entity's name or alias.")) },
                    { QStringLiteral("threads"), threadsArrayProperty() },
                },
                { QStringLiteral("entity"), QStringLiteral("threads") }) },
        QCoreApplication::translate("PlanningTools", "MCP: set entity threads"), setEntityThreads);

    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("delete_plot_thread"),
            QStringLiteral("Removes a plot thread (or character arc) from the project and untags every object that "
                           "referenced it -- scenes, timeline events, and entities -- so nothing is left pointing at "
                           "a deleted thread."),
            objectSchema(
                QJsonObject { { QStringLiteral("thread"), stringProperty(QStringLiteral("The thread's name.")) } },
                { QStringLiteral("thread") }) },
        QCoreApplication::translate("PlanningTools", "MCP: delete plot thread"), deletePlotThread);
}

// Registers reading the sheet, choosing its template and filling its beats. A client is expected
// to apply a template before assigning, and the description of apply_beat_template points on to
// assign_beat.
void registerBeatSheetTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("get_beat_sheet"),
            QStringLiteral("Shows the applied story-structure beat sheet: each beat, its target position in the "
                           "story, and the scene assigned to it (or that it is still unfilled)."),
            emptyObjectSchema() },
        [](workspace::Workspace &served, const QJsonObject &) { return getBeatSheet(served.project()); });

    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("apply_beat_template"),
            QStringLiteral("Chooses the story-structure template the project plots against -- three-act "
                           "(three-act), the hero's journey (heros-journey), Save the Cat! (save-the-cat), or the "
                           "Snowflake method (snowflake) -- by id or display name. Then map scenes to its beats "
                           "with assign_beat. Scene assignments whose beat still exists are preserved."),
            objectSchema(
                QJsonObject { { QStringLiteral("template"),
                    stringProperty(QStringLiteral("The structure's id or display name (e.g. \"save-the-cat\").")) } },
                { QStringLiteral("template") }) },
        QCoreApplication::translate("PlanningTools", "MCP: apply beat template"), applyBeatTemplate);

    // Only the beat is required, and an empty document name clears it, so assigning and clearing
    // share one tool.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("assign_beat"),
            QStringLiteral("Assigns a document (scene) to one beat of the applied structure template, or clears the "
                           "beat with an empty \"document\"."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("beat"), stringProperty(QStringLiteral("The beat's name, e.g. \"Catalyst\".")) },
                    { QStringLiteral("document"),
                        stringProperty(QStringLiteral("The document to assign; \"\" clears the beat.")) },
                },
                { QStringLiteral("beat") }) },
        QCoreApplication::translate("PlanningTools", "MCP: assign beat"), assignBeat);
}

} // namespace

// The single entry point for the planning tools. The same server, workspace and log go to all
// three groups, and the groups do not depend on one another.
void registerPlanningTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerTaskTools(server, workspace, log);
    registerPlotThreadTools(server, workspace, log);
    registerBeatSheetTools(server, workspace, log);
}

} // namespace iw::app::mcp
