#pragma once

#include "core/task/task.h"
#include "core/undo/command.h"
#include "core/undo/propertycommand.h"

#include <map>
#include <utility>

namespace iw::core::project {
class Project;
}

namespace iw::core::task {

// Each command sets one field of one task and touches nothing else: moving a
// task to another board keeps its status and sortIndex, and setting a status
// renumbers no column (MoveTaskCommand does that).

class SetTaskBoardCommand : public undo::PropertyCommand<Task, QString>
{
public:
    SetTaskBoardCommand(Task *target, QString board);
};

class SetTaskDescriptionCommand : public undo::PropertyCommand<Task, QString>
{
public:
    SetTaskDescriptionCommand(Task *target, QString description);
};

// Labelled by the value it sets ("Complete task" / "Reopen task"), whatever
// the task's present state.
class SetTaskDoneCommand : public undo::PropertyCommand<Task, bool>
{
public:
    SetTaskDoneCommand(Task *target, bool done);
};

// An invalid date clears the due date.
class SetTaskDueDateCommand : public undo::PropertyCommand<Task, QDate>
{
public:
    SetTaskDueDateCommand(Task *target, QDate dueDate);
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

class SetTaskStatusCommand : public undo::PropertyCommand<Task, QString>
{
public:
    SetTaskStatusCommand(Task *target, QString status);
};

class SetTaskSubmissionCommand : public undo::PropertyCommand<Task, TaskSubmission>
{
public:
    SetTaskSubmissionCommand(Task *target, TaskSubmission submission);
};

// A null id clears the link.
class SetTaskTargetCommand : public undo::PropertyCommand<Task, ContentId>
{
public:
    SetTaskTargetCommand(Task *target, ContentId linkedObject);
};

class SetTaskTitleCommand : public undo::PropertyCommand<Task, QString>
{
public:
    SetTaskTitleCommand(Task *target, QString title);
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
    bool wasRefused() const override { return m_former.empty(); }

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
