#pragma once

#include "core/task/task.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace iw::core::undo {
class UndoStack;
}

// Several fields of one task changed together, as a task editor or a tool
// call changes them. Main thread only.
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

// Pushes one command per set change onto the stack of the task's project, in
// the order of the members (one for all the submission's parts), the other
// parts of the submission kept.
void applyTaskFieldChanges(core::undo::UndoStack &stack, core::task::Task &task, const TaskFieldChanges &changes);

} // namespace iw::app::planning
