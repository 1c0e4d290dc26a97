/*
 * Implements the undoable edits of tasks. Single-field commands hand PropertyCommand a value, a
 * getter, a setter and a label, while the priority and move commands write out redo and undo
 * themselves. These two capture the former state during redo, so undo is meaningful only after a
 * redo. MoveTaskCommand gets its columns from tasksInColumn and writes the result back as
 * consecutive sortIndex values.
 */
#include "core/task/taskcommands.h"

#include "core/project/project.h"
#include "core/task/taskboard.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace iw::core::task {

SetTaskBoardCommand::SetTaskBoardCommand(Task *target, QString board)
    : PropertyCommand(
        target, std::move(board), [](const Task &o) { return o.board(); },
        [](Task &o, QString v) { o.setBoard(std::move(v)); },
        QCoreApplication::translate("SetTaskBoardCommand", "Move task to board"))
{ }

SetTaskDescriptionCommand::SetTaskDescriptionCommand(Task *target, QString description)
    : PropertyCommand(
        target, std::move(description), [](const Task &o) { return o.description(); },
        [](Task &o, QString v) { o.setDescription(std::move(v)); },
        QCoreApplication::translate("SetTaskDescriptionCommand", "Edit task details"))
{ }

SetTaskDoneCommand::SetTaskDoneCommand(Task *target, bool done)
    : PropertyCommand(
        target, done, [](const Task &o) { return o.done(); }, [](Task &o, bool v) { o.setDone(v); },
        done ? QCoreApplication::translate("SetTaskDoneCommand", "Complete task")
             : QCoreApplication::translate("SetTaskDoneCommand", "Reopen task"))
{ }

SetTaskDueDateCommand::SetTaskDueDateCommand(Task *target, QDate dueDate)
    : PropertyCommand(
        target, dueDate, [](const Task &o) { return o.dueDate(); }, [](Task &o, QDate v) { o.setDueDate(v); },
        QCoreApplication::translate("SetTaskDueDateCommand", "Change task due date"))
{ }

SetTaskPriorityCommand::SetTaskPriorityCommand(Task *target, TaskPriority priority) : m_task(target), m_new(priority)
{ }

void SetTaskPriorityCommand::redo()
{
    // Read at redo rather than at construction, so undo returns to what the task held just before
    // this change was applied.
    m_old = m_task->priority();
    m_task->setPriority(m_new);
}

void SetTaskPriorityCommand::undo()
{
    m_task->setPriority(m_old);
}

QString SetTaskPriorityCommand::text() const
{
    return QCoreApplication::translate("SetTaskPriorityCommand", "Change task priority");
}

SetTaskStatusCommand::SetTaskStatusCommand(Task *target, QString status)
    : PropertyCommand(
        target, std::move(status), [](const Task &o) { return o.status(); },
        [](Task &o, QString v) { o.setStatus(std::move(v)); },
        QCoreApplication::translate("SetTaskStatusCommand", "Change task status"))
{ }

SetTaskSubmissionCommand::SetTaskSubmissionCommand(Task *target, TaskSubmission submission)
    : PropertyCommand(
        target, std::move(submission), [](const Task &o) { return o.submission(); },
        [](Task &o, TaskSubmission v) { o.setSubmission(std::move(v)); },
        QCoreApplication::translate("SetTaskSubmissionCommand", "Change submission details"))
{ }

SetTaskTargetCommand::SetTaskTargetCommand(Task *target, ContentId linkedObject)
    : PropertyCommand(
        target, linkedObject, [](const Task &o) { return o.targetId(); },
        [](Task &o, ContentId v) { o.setTargetId(v); },
        QCoreApplication::translate("SetTaskTargetCommand", "Link task"))
{ }

SetTaskTitleCommand::SetTaskTitleCommand(Task *target, QString title)
    : PropertyCommand(
        target, std::move(title), [](const Task &o) { return o.title(); },
        [](Task &o, QString v) { o.setTitle(std::move(v)); },
        QCoreApplication::translate("SetTaskTitleCommand", "Rename task"))
{ }

MoveTaskCommand::MoveTaskCommand(project::Project *project, ContentId task, QString status, int position)
    : m_project(project), m_task(task), m_status(std::move(status)), m_position(position)
{ }

// Keeps a task's present status and sortIndex for undo, so it has to run before anything is
// written to that task. An id that is no task leaves no entry.
void MoveTaskCommand::record(ContentId id)
{
    // The moved task comes up again as a member of its former column, and both columns are the
    // same one when the status does not change.
    if (m_former.count(id))
        return;
    if (const auto *task = m_project->objectAs<Task>(id))
        m_former.emplace(id, std::make_pair(task->status(), task->sortIndex()));
}

void MoveTaskCommand::redo()
{
    // A redo after an undo takes a fresh snapshot. If the early return follows, the map stays
    // empty, which is what wasRefused reports.
    m_former.clear();
    auto *moved = m_project->objectAs<Task>(m_task);
    if (!moved || m_status.isEmpty())
        return;
    const QString board = moved->board();
    // Kept as a copy because setStatus below overwrites it, and the former column still has to be
    // found afterwards.
    const QString formerStatus = moved->status();

    record(m_task);
    // Both columns are recorded in full before the first write, since renumbering can change the
    // sortIndex of any task in them.
    for (const ContentId &id : tasksInColumn(*m_project, board, formerStatus))
        record(id);
    std::vector<ContentId> column = tasksInColumn(*m_project, board, m_status);
    for (const ContentId &id : column)
        record(id);

    // The position counts places among the other tasks, as dropIndex returns it, so the task
    // leaves the list first. Moving A to 1 in A, B, C leaves B, C and then gives B, A, C, numbered
    // 0, 1, 2. For a task coming from another column nothing is erased.
    std::erase(column, m_task);
    // With two tasks left, position 9 becomes 2 and position -1 becomes 0.
    const auto position = std::clamp<qsizetype>(m_position, 0, static_cast<qsizetype>(column.size()));
    column.insert(column.begin() + position, m_task);

    moved->setStatus(m_status);
    for (std::size_t i = 0; i < column.size(); ++i)
        m_project->objectAs<Task>(column[i])->setSortIndex(static_cast<int>(i));

    if (formerStatus != m_status) {
        // Queried after setStatus, so the moved task is no longer in it and the rest close the
        // gap: 0, 1, 2 without the middle task becomes 0, 1.
        const std::vector<ContentId> rest = tasksInColumn(*m_project, board, formerStatus);
        for (std::size_t i = 0; i < rest.size(); ++i)
            m_project->objectAs<Task>(rest[i])->setSortIndex(static_cast<int>(i));
    }
}

void MoveTaskCommand::undo()
{
    for (const auto &[id, placement] : m_former) {
        // A task that is no longer in the project is skipped and the others are still restored.
        if (auto *task = m_project->objectAs<Task>(id)) {
            task->setStatus(placement.first);
            task->setSortIndex(placement.second);
        }
    }
}

QString MoveTaskCommand::text() const
{
    return QCoreApplication::translate("MoveTaskCommand", "Move task");
}

} // namespace iw::core::task
