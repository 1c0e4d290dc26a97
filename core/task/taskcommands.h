#pragma once

#include "core/task/task.h"
#include "core/undo/command.h"

#include <map>
#include <utility>

namespace iw::core::project {
class Project;
}

namespace iw::core::task {

// Each command sets one field of one task and touches nothing else: moving a
// task to another board keeps its status and sortIndex, and setting a status
// renumbers no column (MoveTaskCommand does that).

class SetTaskBoardCommand : public undo::Command
{
public:
    SetTaskBoardCommand(Task *target, QString board);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Task *m_task;
    QString m_new;
    QString m_old;
};

class SetTaskDescriptionCommand : public undo::Command
{
public:
    SetTaskDescriptionCommand(Task *target, QString description);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Task *m_task;
    QString m_new;
    QString m_old;
};

// Labelled by the value it sets ("Complete task" / "Reopen task"), whatever
// the task's present state.
class SetTaskDoneCommand : public undo::Command
{
public:
    SetTaskDoneCommand(Task *target, bool done);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Task *m_task;
    bool m_new;
    bool m_old = false;
};

// An invalid date clears the due date.
class SetTaskDueDateCommand : public undo::Command
{
public:
    SetTaskDueDateCommand(Task *target, QDate dueDate);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Task *m_task;
    QDate m_new;
    QDate m_old;
};

class SetTaskPriorityCommand : public undo::Command
{
public:
    SetTaskPriorityCommand(Task *target, TaskPriority priority);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Task *m_task;
    TaskPriority m_new;
    TaskPriority m_old = TaskPriority::normal;
};

class SetTaskStatusCommand : public undo::Command
{
public:
    SetTaskStatusCommand(Task *target, QString status);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Task *m_task;
    QString m_new;
    QString m_old;
};

class SetTaskSubmissionCommand : public undo::Command
{
public:
    SetTaskSubmissionCommand(Task *target, TaskSubmission submission);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Task *m_task;
    TaskSubmission m_new;
    TaskSubmission m_old;
};

// A null id clears the link.
class SetTaskTargetCommand : public undo::Command
{
public:
    SetTaskTargetCommand(Task *target, ContentId linkedObject);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Task *m_task;
    ContentId m_new;
    ContentId m_old;
};

class SetTaskTitleCommand : public undo::Command
{
public:
    SetTaskTitleCommand(Task *target, QString title);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Task *m_task;
    QString m_new;
    QString m_old;
};

// Moves a task into a column of its board at a position (clamped to the
// column) and renumbers the target column, and the former one when it
// differs, from 0. Holds the project and the task's id and finds the tasks
// again on every redo and undo. Undo restores the status and sortIndex every
// affected task had. An id that is no task, or an empty status, makes both
// directions no-ops.
class MoveTaskCommand : public undo::Command
{
public:
    MoveTaskCommand(project::Project *project, ContentId task, QString status, int position);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    void record(ContentId id);

    project::Project *m_project;
    ContentId m_task;
    QString m_status;
    int m_position;
    // Former status and sortIndex by task id; the first record of an id wins.
    std::map<ContentId, std::pair<QString, int>> m_former;
};

} // namespace iw::core::task
