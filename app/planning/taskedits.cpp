/*
 * Turns a set of optional task changes into undo commands, one for each plain field whose flag is
 * set. The submission's parts share one last command. A set value is pushed even when it equals
 * the task's present one, and no macro is opened here, so grouping the pushes into one step is
 * left to the caller.
 */
#include "app/planning/taskedits.h"

#include "core/task/taskcommands.h"
#include "core/undo/undostack.h"

#include <memory>

namespace iw::app::planning {

void applyTaskFieldChanges(core::undo::UndoStack &stack, core::task::Task &task, const TaskFieldChanges &changes)
{
    using namespace core::task;
    if (changes.hasNewTitle)
        stack.push(std::make_unique<SetTaskTitleCommand>(&task, changes.newTitle));
    if (changes.hasDescription)
        stack.push(std::make_unique<SetTaskDescriptionCommand>(&task, changes.description));
    if (changes.hasStatus)
        stack.push(std::make_unique<SetTaskStatusCommand>(&task, changes.status));
    if (changes.hasBoard)
        stack.push(std::make_unique<SetTaskBoardCommand>(&task, changes.board));
    if (changes.hasDone)
        stack.push(std::make_unique<SetTaskDoneCommand>(&task, changes.done));
    if (changes.hasPriority)
        stack.push(std::make_unique<SetTaskPriorityCommand>(&task, changes.priority));
    if (changes.hasDue)
        stack.push(std::make_unique<SetTaskDueDateCommand>(&task, changes.due));
    if (changes.hasSubmission()) {
        // The command carries a whole submission, so it starts from the task's present one: with
        // only hasRecipient set, the kind, date and notes go back unchanged.
        TaskSubmission submission = task.submission();
        if (changes.hasRecipient)
            submission.recipient = changes.recipient;
        if (changes.hasSubmissionKind)
            submission.kind = changes.submissionKind;
        if (changes.hasSubmittedOn)
            submission.submittedOn = changes.submittedOn;
        if (changes.hasSubmissionNotes)
            submission.notes = changes.submissionNotes;
        stack.push(std::make_unique<SetTaskSubmissionCommand>(&task, submission));
    }
}

} // namespace iw::app::planning
