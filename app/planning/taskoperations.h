#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/task/task.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The changes of tasks that the desktop's task views, the task tools and
// the models make the same way. Each operation checks its inputs first and
// then pushes exactly one undo step, labelled with the action and the task's
// title ("Move Task “Draft”"), onto the stack of the project it is given; a
// refusal (an Error whose message is a sentence for the writer) pushes
// nothing. Only the project's own tasks are found, by id; locks and AI
// exclusion are the caller's rules. Main thread only.
namespace iw::app::planning {

// The optional task changes; a member is applied only when its flag is set.
struct TaskFieldChanges
{
    bool hasNewTitle = false;
    QString newTitle;
    bool hasDescription = false;
    QString description;
    bool hasStatus = false;
    QString status;
    bool hasBoard = false;
    QString board;
    bool hasDone = false;
    bool done = false;
    bool hasPriority = false;
    core::task::TaskPriority priority = core::task::TaskPriority::normal;
    bool hasDue = false;
    QDate due; // invalid clears
    bool hasTarget = false;
    core::foundation::ContentId target; // null clears the link
    bool hasRecipient = false;
    QString recipient;
    bool hasSubmissionKind = false;
    core::task::SubmissionKind submissionKind = core::task::SubmissionKind::agent;
    bool hasSubmittedOn = false;
    QDate submittedOn; // invalid clears
    bool hasSubmissionNotes = false;
    QString submissionNotes;

    // Whether any of the submission's parts is set.
    bool hasSubmission() const { return hasRecipient || hasSubmissionKind || hasSubmittedOn || hasSubmissionNotes; }
};

// The board the submission tracker keeps its tasks on.
QString submissionsBoard();

// "Add Task “Title”": a task with the title (trimmed) and the set fields
// (newTitle is not read) on the board "Tasks" in the column "To Do" unless
// the fields say otherwise, placed after the last task of its column.
// Refuses a blank title and a set but empty status. Returns the new id.
core::foundation::Result<core::foundation::ContentId> createTask(core::undo::UndoStack &stack,
    core::project::Project &project, const QString &title, const TaskFieldChanges &fields = {});

// "Add Submission “Recipient”": a task titled by the recipient (trimmed) on
// the submissions board, in its first column "Querying", the recipient also
// stored as the submission's. Refuses a blank recipient.
core::foundation::Result<core::foundation::ContentId> createSubmission(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &recipient);

// "Edit Task “Title”" (the title before the edit): every set field whose
// value differs from the task's, the other parts of the submission kept.
// Pushes nothing, and succeeds, when no set field differs. Refuses a missing
// task, a set but blank title and a set but empty status.
core::foundation::Result<void> editTask(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId task, const TaskFieldChanges &changes);

// "Complete Task “Title”" or "Reopen Task “Title”". Pushes nothing when the
// task already is so. Refuses a missing task.
core::foundation::Result<void> setTaskDone(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId task, bool done);

// "Move Task “Title”": the task into the column of its board at the position
// among the column's other tasks (clamped; negative is the end), the column
// and the one it left renumbered. Pushes nothing when the task is already
// there. Refuses a missing task and an empty status.
core::foundation::Result<void> moveTask(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId task, const QString &status, int position);

// "Delete Task “Title”". Refuses a missing task.
core::foundation::Result<void> deleteTask(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId task);

} // namespace iw::app::planning
