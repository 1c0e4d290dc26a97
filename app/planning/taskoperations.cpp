/*
 * Carries out task changes as labelled undo steps. Each operation finds or builds its task, checks
 * the input, returns early on a refusal or when nothing would change, and only then opens a macro,
 * pushes its commands and closes it. Because every early return comes before beginMacro, no macro
 * is left open or empty. The two creating functions share addTaskStep, which picks the place in
 * the column; the others look the task up by id first.
 */
#include "app/planning/taskoperations.h"

#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/task/taskboard.h"
#include "core/task/taskcommands.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <memory>
#include <vector>

namespace iw::app::planning {

using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::task::Task;

namespace {

// The refusals used by several operations are made in one place, so they read the same everywhere.
// notFound tells a caller that the id names no task, refused that the input was not accepted.
Error taskMissing()
{
    return Error(ErrorCode::notFound, QCoreApplication::translate("TaskOperations", "The task no longer exists."));
}

Error blankTaskTitle()
{
    return Error(ErrorCode::refused, QCoreApplication::translate("TaskOperations", "A task needs a title."));
}

Error emptyTaskStatus()
{
    return Error(
        ErrorCode::refused, QCoreApplication::translate("TaskOperations", "A task needs a column to stand in."));
}

// The first free place at the bottom of a column: after its last task even
// when the indexes have gaps (a task taken from the middle leaves one).
int columnEnd(const core::project::Project &project, const QString &board, const QString &status)
{
    // Starts from the count and raises it past the highest index: three tasks with the indexes 0,
    // 1 and 3 give 4, where the count alone would give 3 and tie with the last task. An empty
    // column gives 0.
    const std::vector<ContentId> column = core::task::tasksInColumn(project, board, status);
    int end = static_cast<int>(column.size());
    for (const ContentId &id : column) {
        if (const auto *task = project.objectAs<Task>(id))
            end = std::max(end, task->sortIndex() + 1);
    }
    return end;
}

// The task's submission with the set parts of the changes laid over it.
core::task::TaskSubmission changedSubmission(const Task &task, const TaskFieldChanges &changes)
{
    // Works on a copy; the task itself is not touched, so editTask can compare the result with
    // what the task still holds.
    core::task::TaskSubmission submission = task.submission();
    if (changes.hasRecipient)
        submission.recipient = changes.recipient;
    if (changes.hasSubmissionKind)
        submission.kind = changes.submissionKind;
    if (changes.hasSubmittedOn)
        submission.submittedOn = changes.submittedOn;
    if (changes.hasSubmissionNotes)
        submission.notes = changes.submissionNotes;
    return submission;
}

// Looks only at fields whose flag is set, so an empty title or status without its flag passes.
// editTask calls it before it makes any command, so a bad field stops the whole edit and not just
// its own part.
Result<void> checkTaskFields(const TaskFieldChanges &changes)
{
    if (changes.hasNewTitle && changes.newTitle.trimmed().isEmpty())
        return blankTaskTitle();
    if (changes.hasStatus && changes.status.isEmpty())
        return emptyTaskStatus();
    return {};
}

// Pushes one added task as its own labelled step.
Result<ContentId> addTaskStep(
    core::undo::UndoStack &stack, core::project::Project &project, std::unique_ptr<Task> task, const QString &label)
{
    // Read now because the task is moved into the command below and the pointer is empty after
    // that.
    const ContentId id = task->id();
    // Board and status must be set before this, as they choose the column that is measured. The
    // task is not in the project yet, so it does not count itself.
    task->setSortIndex(columnEnd(project, task->board(), task->status()));
    stack.beginMacro(label);
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(task)));
    stack.endMacro();
    return id;
}

} // namespace

QString submissionsBoard()
{
    return QStringLiteral("Submissions");
}

Result<ContentId> createTask(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &title, const TaskFieldChanges &fields)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return blankTaskTitle();
    if (fields.hasStatus && fields.status.isEmpty())
        return emptyTaskStatus();
    // The task is filled in directly, without commands, because it is not in the project yet; the
    // single add command then covers all its fields, and one undo takes the whole task away.
    auto task = std::make_unique<Task>(ContentId::create(), trimmed);
    if (fields.hasDescription)
        task->setDescription(fields.description);
    if (fields.hasStatus)
        task->setStatus(fields.status);
    if (fields.hasBoard)
        task->setBoard(fields.board);
    if (fields.hasDone)
        task->setDone(fields.done);
    if (fields.hasPriority)
        task->setPriority(fields.priority);
    if (fields.hasDue)
        task->setDueDate(fields.due);
    if (fields.hasTarget)
        task->setTargetId(fields.target);
    // A new task has only its default submission, so the parts that are not set keep their
    // defaults.
    if (fields.hasSubmission())
        task->setSubmission(changedSubmission(*task, fields));
    return addTaskStep(
        stack, project, std::move(task), QCoreApplication::translate("TaskOperations", "Add Task “%1”").arg(trimmed));
}

Result<ContentId> createSubmission(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &recipient)
{
    const QString trimmed = recipient.trimmed();
    if (trimmed.isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("TaskOperations", "A submission needs the name of who it went to."));
    }
    auto task = std::make_unique<Task>(ContentId::create(), trimmed);
    task->setBoard(submissionsBoard());
    // The column list is asked for the same board the task was just put on, and it must not be
    // empty, since its front is taken.
    task->setStatus(core::task::defaultBoardColumns(submissionsBoard()).front());
    core::task::TaskSubmission submission;
    submission.recipient = trimmed;
    // The recipient serves twice, as the title and inside the submission. They are separate values
    // from here on: editTask changes either one without the other.
    task->setSubmission(submission);
    return addTaskStep(stack, project, std::move(task),
        QCoreApplication::translate("TaskOperations", "Add Submission “%1”").arg(trimmed));
}

Result<void> editTask(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const TaskFieldChanges &changes)
{
    Task *task = project.objectAs<Task>(id);
    if (!task)
        return taskMissing();
    if (const Result<void> checked = checkTaskFields(changes); !checked)
        return checked;

    using namespace core::task;
    // The commands are collected first and pushed later. Every comparison below therefore sees the
    // task as it was before the edit, and an edit that changes nothing is known before a macro is
    // opened.
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    if (changes.hasNewTitle && changes.newTitle != task->title())
        commands.push_back(std::make_unique<SetTaskTitleCommand>(task, changes.newTitle));
    if (changes.hasDescription && changes.description != task->description())
        commands.push_back(std::make_unique<SetTaskDescriptionCommand>(task, changes.description));
    if (changes.hasStatus && changes.status != task->status())
        commands.push_back(std::make_unique<SetTaskStatusCommand>(task, changes.status));
    if (changes.hasBoard && changes.board != task->board())
        commands.push_back(std::make_unique<SetTaskBoardCommand>(task, changes.board));
    if (changes.hasDone && changes.done != task->done())
        commands.push_back(std::make_unique<SetTaskDoneCommand>(task, changes.done));
    if (changes.hasPriority && changes.priority != task->priority())
        commands.push_back(std::make_unique<SetTaskPriorityCommand>(task, changes.priority));
    if (changes.hasDue && changes.due != task->dueDate())
        commands.push_back(std::make_unique<SetTaskDueDateCommand>(task, changes.due));
    if (changes.hasTarget && changes.target != task->targetId())
        commands.push_back(std::make_unique<SetTaskTargetCommand>(task, changes.target));
    if (changes.hasSubmission()) {
        TaskSubmission submission = changedSubmission(*task, changes);
        // Compares the merged submission as a whole: setting the recipient to the name it already
        // has gives an equal one and no command.
        if (!(submission == task->submission()))
            commands.push_back(std::make_unique<SetTaskSubmissionCommand>(task, std::move(submission)));
    }
    if (commands.empty())
        return {};
    // The label is made before the pushes, so it carries the old title even when the edit renames
    // the task.
    stack.beginMacro(QCoreApplication::translate("TaskOperations", "Edit Task “%1”").arg(task->title()));
    for (std::unique_ptr<core::undo::Command> &command : commands)
        stack.push(std::move(command));
    stack.endMacro();
    return {};
}

Result<void> setTaskDone(core::undo::UndoStack &stack, core::project::Project &project, ContentId id, bool done)
{
    Task *task = project.objectAs<Task>(id);
    if (!task)
        return taskMissing();
    // Already in the wanted state counts as success, but leaves no step that would undo nothing.
    if (task->done() == done)
        return {};
    stack.beginMacro(done ? QCoreApplication::translate("TaskOperations", "Complete Task “%1”").arg(task->title())
                          : QCoreApplication::translate("TaskOperations", "Reopen Task “%1”").arg(task->title()));
    stack.push(std::make_unique<core::task::SetTaskDoneCommand>(task, done));
    stack.endMacro();
    return {};
}

Result<void> moveTask(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &status, int position)
{
    const Task *task = project.objectAs<Task>(id);
    if (!task)
        return taskMissing();
    if (status.isEmpty())
        return emptyTaskStatus();
    // The position counts the column's other tasks, as the move does.
    const std::vector<ContentId> column = core::task::tasksInColumn(project, task->board(), status);
    const auto here = std::find(column.begin(), column.end(), id);
    // The moved task is left out of the count if it already stands in this column. In a column A,
    // B, C, moving B leaves 2 others, so the valid positions are 0 to 2.
    const int others = static_cast<int>(column.size()) - (here != column.end() ? 1 : 0);
    // With 2 others, both -1 and 5 become 2, the end.
    const int target = position < 0 ? others : std::min(position, others);
    // The task's present row equals the number of tasks before it, so it compares directly with
    // the target: B in A, B, C stands at 1, and a move to 1 does nothing, while a move to 2 gives
    // A, C, B.
    if (here != column.end() && static_cast<int>(here - column.begin()) == target)
        return {};
    stack.beginMacro(QCoreApplication::translate("TaskOperations", "Move Task “%1”").arg(task->title()));
    stack.push(std::make_unique<core::task::MoveTaskCommand>(&project, id, status, target));
    stack.endMacro();
    return {};
}

Result<void> deleteTask(core::undo::UndoStack &stack, core::project::Project &project, ContentId id)
{
    const Task *task = project.objectAs<Task>(id);
    if (!task)
        return taskMissing();
    // The title is read for the label while the task is still in the project.
    stack.beginMacro(QCoreApplication::translate("TaskOperations", "Delete Task “%1”").arg(task->title()));
    stack.push(std::make_unique<core::content::RemoveObjectCommand>(&project, id));
    stack.endMacro();
    return {};
}

} // namespace iw::app::planning
