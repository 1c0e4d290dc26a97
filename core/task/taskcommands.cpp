#include "core/task/taskcommands.h"

#include "core/project/project.h"
#include "core/task/taskboard.h"

#include <algorithm>

namespace iw::core::task {

SetTaskBoardCommand::SetTaskBoardCommand(Task *target, QString board) : m_task(target), m_new(std::move(board))
{ }

void SetTaskBoardCommand::redo()
{
    m_old = m_task->board();
    m_task->setBoard(m_new);
}

void SetTaskBoardCommand::undo()
{
    m_task->setBoard(m_old);
}

QString SetTaskBoardCommand::text() const
{
    return QStringLiteral("Move task to board");
}

SetTaskDescriptionCommand::SetTaskDescriptionCommand(Task *target, QString description)
    : m_task(target), m_new(std::move(description))
{ }

void SetTaskDescriptionCommand::redo()
{
    m_old = m_task->description();
    m_task->setDescription(m_new);
}

void SetTaskDescriptionCommand::undo()
{
    m_task->setDescription(m_old);
}

QString SetTaskDescriptionCommand::text() const
{
    return QStringLiteral("Edit task details");
}

SetTaskDoneCommand::SetTaskDoneCommand(Task *target, bool done) : m_task(target), m_new(done)
{ }

void SetTaskDoneCommand::redo()
{
    m_old = m_task->done();
    m_task->setDone(m_new);
}

void SetTaskDoneCommand::undo()
{
    m_task->setDone(m_old);
}

QString SetTaskDoneCommand::text() const
{
    return m_new ? QStringLiteral("Complete task") : QStringLiteral("Reopen task");
}

SetTaskDueDateCommand::SetTaskDueDateCommand(Task *target, QDate dueDate) : m_task(target), m_new(dueDate)
{ }

void SetTaskDueDateCommand::redo()
{
    m_old = m_task->dueDate();
    m_task->setDueDate(m_new);
}

void SetTaskDueDateCommand::undo()
{
    m_task->setDueDate(m_old);
}

QString SetTaskDueDateCommand::text() const
{
    return QStringLiteral("Change task due date");
}

SetTaskPriorityCommand::SetTaskPriorityCommand(Task *target, TaskPriority priority) : m_task(target), m_new(priority)
{ }

void SetTaskPriorityCommand::redo()
{
    m_old = m_task->priority();
    m_task->setPriority(m_new);
}

void SetTaskPriorityCommand::undo()
{
    m_task->setPriority(m_old);
}

QString SetTaskPriorityCommand::text() const
{
    return QStringLiteral("Change task priority");
}

SetTaskStatusCommand::SetTaskStatusCommand(Task *target, QString status) : m_task(target), m_new(std::move(status))
{ }

void SetTaskStatusCommand::redo()
{
    m_old = m_task->status();
    m_task->setStatus(m_new);
}

void SetTaskStatusCommand::undo()
{
    m_task->setStatus(m_old);
}

QString SetTaskStatusCommand::text() const
{
    return QStringLiteral("Change task status");
}

SetTaskSubmissionCommand::SetTaskSubmissionCommand(Task *target, TaskSubmission submission)
    : m_task(target), m_new(std::move(submission))
{ }

void SetTaskSubmissionCommand::redo()
{
    m_old = m_task->submission();
    m_task->setSubmission(m_new);
}

void SetTaskSubmissionCommand::undo()
{
    m_task->setSubmission(m_old);
}

QString SetTaskSubmissionCommand::text() const
{
    return QStringLiteral("Change submission details");
}

SetTaskTargetCommand::SetTaskTargetCommand(Task *target, ContentId linkedObject) : m_task(target), m_new(linkedObject)
{ }

void SetTaskTargetCommand::redo()
{
    m_old = m_task->targetId();
    m_task->setTargetId(m_new);
}

void SetTaskTargetCommand::undo()
{
    m_task->setTargetId(m_old);
}

QString SetTaskTargetCommand::text() const
{
    return QStringLiteral("Link task");
}

SetTaskTitleCommand::SetTaskTitleCommand(Task *target, QString title) : m_task(target), m_new(std::move(title))
{ }

void SetTaskTitleCommand::redo()
{
    m_old = m_task->title();
    m_task->setTitle(m_new);
}

void SetTaskTitleCommand::undo()
{
    m_task->setTitle(m_old);
}

QString SetTaskTitleCommand::text() const
{
    return QStringLiteral("Rename task");
}

MoveTaskCommand::MoveTaskCommand(project::Project *project, ContentId task, QString status, int position)
    : m_project(project), m_task(task), m_status(std::move(status)), m_position(position)
{ }

void MoveTaskCommand::record(ContentId id)
{
    if (m_former.count(id))
        return;
    if (const auto *task = m_project->objectAs<Task>(id))
        m_former.emplace(id, std::make_pair(task->status(), task->sortIndex()));
}

void MoveTaskCommand::redo()
{
    m_former.clear();
    auto *moved = m_project->objectAs<Task>(m_task);
    if (!moved || m_status.isEmpty())
        return;
    const QString board = moved->board();
    const QString formerStatus = moved->status();

    record(m_task);
    for (const ContentId &id : tasksInColumn(*m_project, board, formerStatus))
        record(id);
    std::vector<ContentId> column = tasksInColumn(*m_project, board, m_status);
    for (const ContentId &id : column)
        record(id);

    std::erase(column, m_task);
    const auto position = std::clamp<qsizetype>(m_position, 0, static_cast<qsizetype>(column.size()));
    column.insert(column.begin() + position, m_task);

    moved->setStatus(m_status);
    for (std::size_t i = 0; i < column.size(); ++i)
        m_project->objectAs<Task>(column[i])->setSortIndex(static_cast<int>(i));

    if (formerStatus != m_status) {
        const std::vector<ContentId> rest = tasksInColumn(*m_project, board, formerStatus);
        for (std::size_t i = 0; i < rest.size(); ++i)
            m_project->objectAs<Task>(rest[i])->setSortIndex(static_cast<int>(i));
    }
}

void MoveTaskCommand::undo()
{
    for (const auto &[id, placement] : m_former) {
        if (auto *task = m_project->objectAs<Task>(id)) {
            task->setStatus(placement.first);
            task->setSortIndex(placement.second);
        }
    }
}

QString MoveTaskCommand::text() const
{
    return QStringLiteral("Move task");
}

} // namespace iw::core::task
