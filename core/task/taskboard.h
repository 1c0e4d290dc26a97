#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::core::task {

// Boards and columns are derived from the project's tasks on every call; the
// functions read the project and change nothing. All text comparisons are
// exact and case-sensitive.

// "Querying", "Submitted", "Accepted", "Rejected" for the board named exactly
// "Submissions"; "To Do", "Doing", "Done" for every other board.
std::vector<QString> defaultBoardColumns(const QString &board);

// "Tasks", "Submissions", then every other non-empty board text of a task,
// sorted.
std::vector<QString> boardNames(const project::Project &project);

// The board's fixed columns, then every other non-empty status text of its
// tasks, sorted.
std::vector<QString> boardColumns(const project::Project &project, const QString &board);

// The ids of the tasks of that board and status, by sortIndex, then higher
// priority, then title, then id text.
std::vector<foundation::ContentId> tasksInColumn(
    const project::Project &project, const QString &board, const QString &status);

// Turns a drop row into a MoveTaskCommand position: a negative index means
// the end of the column, and a task dropped lower in its own column does not
// count its own place.
int dropIndex(const project::Project &project, const QString &board, foundation::ContentId task, const QString &status,
    int index);

} // namespace iw::core::task
