#pragma once

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/planning/plotoperations.h"
#include "app/planning/plotthreads.h"
#include "app/planning/taskoperations.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/task/task.h"

#include <QtCore/QDate>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <unordered_map>
#include <vector>

namespace iw::core::entity {
class Entity;
}
namespace iw::core::plot {
struct PlotThread;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::planning {
struct BeatTemplate;
}
namespace iw::app::workspace {
class Workspace;
}

// The planning family's handlers (tasks, plot threads, the beat sheet) and
// the readers and texts they share. Handlers that change the project push
// their commands onto the stack they are given and expect runMutation around
// them; every refusal comes before the first push. Main thread only.
namespace iw::app::mcp {

class McpServer;

using planning::TaskFieldChanges;

// Reads every task key present in the arguments (null counts as present),
// refusing the first bad value.
core::foundation::Result<void> readTaskFields(const QJsonObject &arguments, TaskFieldChanges &changes);
// The words of what the changes set ("title", "due date", ...), in the order
// of the members.
QStringList taskFieldWords(const TaskFieldChanges &changes);

// "(default)" for the empty board, else the board.
QString boardDisplayName(const QString &board);
// "- [x] **Title** -- Status, high priority, due 2026-01-31".
QString taskListLine(const core::task::Task &task);

// One AI-included task as the task listing shows it.
struct TaskListRow
{
    QString boardKey; // the board trimmed and lower-cased: what groups and filters
    QString board; // as stored, for the group's heading
    QString line; // taskListLine
    bool done = false;
};
// Every AI-included task of the project in the listing's order: by board key,
// then status (trimmed, case-insensitive), then position, ties in id order.
// One pass over the objects.
std::vector<TaskListRow> walkTaskListRows(const core::project::Project &project);
// The listing of the rows on one board ("" for every board), with or without
// the done ones: a heading per board, then a line per task; or the message
// that there is nothing to list.
QString taskListText(const std::vector<TaskListRow> &rows, const QString &board, bool includeDone);

// Answers from rows kept between calls: one walk builds them, after which
// only the tasks the project's journal names as changed, made or taken are
// formatted again (a walk again when the journal no longer reaches back, or
// another project is asked about).
McpToolResult listTasks(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult createTask(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult updateTask(workspace::Workspace &workspace, const QJsonObject &arguments);

using planning::countThreadTags;
using planning::ThreadTagCounts;
// planning::countAllThreadTags of the workspace's index.
std::unordered_map<QString, ThreadTagCounts> countAllThreadTags(const workspace::Workspace &workspace);
// "2 scene(s), 1 entity(ies) tagged", or "untagged".
QString plotThreadUsageText(const ThreadTagCounts &counts);

// The one unlocked, AI-included entity of the open project answering to the
// name or an alias, or null with the message.
core::foundation::Result<core::entity::Entity *> resolveThreadEntity(
    const workspace::Workspace &workspace, const QString &name);
// Reads new_name, color and description into the changes, appending the
// words of what they set; refuses an empty new name (the operation checks
// the rest).
core::foundation::Result<void> readPlotThreadFields(
    const QJsonObject &arguments, planning::PlotThreadChanges &changes, QStringList &words);
// The threads the "threads" array names (planning::threadsNamed). Anything
// but an array is refused.
core::foundation::Result<planning::NamedThreads> resolveThreadNames(
    const core::project::Project &project, const QJsonObject &arguments);

McpToolResult listPlotThreads(const workspace::Workspace &workspace);
McpToolResult createPlotThread(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult updatePlotThread(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult setDocumentThreads(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult setEventThreads(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult setEntityThreads(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult deletePlotThread(workspace::Workspace &workspace, const QJsonObject &arguments);

// The built-in template with the text as its exact id, else the first whose
// id or display name matches trimmed and case-insensitively; null when none.
const planning::BeatTemplate *findBeatTemplateByIdOrName(const QString &text);
// "three-act (Three-Act Structure); heros-journey (...); ...".
QString beatTemplateListText();

McpToolResult getBeatSheet(const core::project::Project &project);
McpToolResult applyBeatTemplate(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult assignBeat(workspace::Workspace &workspace, const QJsonObject &arguments);

// Registers the task, plot-thread and beat-sheet tools in their fixed order.
void registerPlanningTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

} // namespace iw::app::mcp
