/*
 * Works out the boards, the columns and the order of tasks within a column from the project's
 * tasks, keeping no state of its own. Name lists start with fixed entries and take on further text
 * found on tasks, so renaming a status on a task can add or drop a column. The order from
 * tasksInColumn is the one dropIndex counts rows in and MoveTaskCommand renumbers, so a change to
 * it affects all three.
 */
#include "core/task/taskboard.h"

#include "core/project/project.h"
#include "core/task/task.h"

#include <algorithm>

namespace iw::core::task {

namespace {

bool contains(const std::vector<QString> &list, const QString &text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// QString's operator< compares UTF-16 code units, which is the order wanted.
void appendSorted(std::vector<QString> &result, std::vector<QString> further)
{
    // Sorting before the append leaves the fixed names at the front in their own order.
    std::sort(further.begin(), further.end());
    result.insert(result.end(), further.begin(), further.end());
}

} // namespace

std::vector<QString> defaultBoardColumns(const QString &board)
{
    if (board == u"Submissions")
        return { QStringLiteral("Querying"), QStringLiteral("Submitted"), QStringLiteral("Accepted"),
            QStringLiteral("Rejected") };
    return { QStringLiteral("To Do"), QStringLiteral("Doing"), QStringLiteral("Done") };
}

std::vector<QString> boardNames(const project::Project &project)
{
    std::vector<QString> result { QStringLiteral("Tasks"), QStringLiteral("Submissions") };
    std::vector<QString> further;
    for (const auto &[id, object] : project.objects()) {
        const auto *task = dynamic_cast<const Task *>(object.get());
        if (!task || task->board().isEmpty())
            continue;
        if (!contains(result, task->board()) && !contains(further, task->board()))
            further.push_back(task->board());
    }
    appendSorted(result, std::move(further));
    return result;
}

std::vector<QString> boardColumns(const project::Project &project, const QString &board)
{
    std::vector<QString> result = defaultBoardColumns(board);
    std::vector<QString> further;
    for (const auto &[id, object] : project.objects()) {
        const auto *task = dynamic_cast<const Task *>(object.get());
        // A task with an empty status adds no column, so it shows up in none of the listed ones.
        if (!task || task->board() != board || task->status().isEmpty())
            continue;
        if (!contains(result, task->status()) && !contains(further, task->status()))
            further.push_back(task->status());
    }
    appendSorted(result, std::move(further));
    return result;
}

std::vector<foundation::ContentId> tasksInColumn(
    const project::Project &project, const QString &board, const QString &status)
{
    std::vector<const Task *> tasks;
    for (const auto &[id, object] : project.objects()) {
        const auto *task = dynamic_cast<const Task *>(object.get());
        if (task && task->board() == board && task->status() == status)
            tasks.push_back(task);
    }
    // std::sort is not stable, so tasks that tie on sortIndex, priority and title need the id as a
    // last key to keep the same order from call to call.
    std::sort(tasks.begin(), tasks.end(), [](const Task *a, const Task *b) {
        if (a->sortIndex() != b->sortIndex())
            return a->sortIndex() < b->sortIndex();
        if (a->priority() != b->priority())
            return a->priority() > b->priority();
        if (a->title() != b->title())
            return a->title() < b->title();
        return a->id().toString() < b->id().toString();
    });
    std::vector<foundation::ContentId> result;
    result.reserve(tasks.size());
    for (const Task *task : tasks)
        result.push_back(task->id());
    return result;
}

int dropIndex(
    const project::Project &project, const QString &board, foundation::ContentId task, const QString &status, int index)
{
    const std::vector<foundation::ContentId> column = tasksInColumn(project, board, status);
    int result = index < 0 ? static_cast<int>(column.size()) : index;
    const auto *dragged = project.objectAs<Task>(task);
    // With A, B, C in the column, dropping A at row 2 (before C) gives 1, its place once A has
    // been taken out. A negative index for A starts at 3 and gives 2, the last place. C dropped at
    // row 2 stays at 2, as its own row is not below the result.
    if (dragged && dragged->status() == status) {
        const auto it = std::find(column.begin(), column.end(), task);
        // A task with the same status on another board is not found here, so its row stays as
        // given.
        if (it != column.end() && static_cast<int>(it - column.begin()) < result)
            --result;
    }
    return result;
}

} // namespace iw::core::task
