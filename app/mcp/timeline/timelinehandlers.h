#pragma once

#include "app/mcp/framework/mcpserver.h"
#include "core/foundation/result.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <cstdint>
#include <optional>

namespace iw::core::project {
class Project;
}
namespace iw::app::workspace {
class Workspace;
}

// The handlers of the timeline family (timelines, events, eras, continuity
// rules and conflicts), split over several source files and registered
// together by registerTimelineTools. Each takes the workspace and the call's
// arguments, reads and checks every argument before it pushes its first undo
// command, and pushes onto the workspace's undo stack without saving: the
// registry runs the changing ones inside runMutation, which rolls back a
// failure and saves a success.
namespace iw::app::mcp {

// A date text in the project calendar as an instant; no value for a blank
// text or one the calendar cannot read.
std::optional<std::int64_t> parseStoryDate(const core::project::Project &project, const QString &text);
// The refusal of a date text that was not understood.
core::foundation::Error dateError(const QString &text);
// A date argument: jsonValueText of the member (a JSON number reads as its
// digits), trimmed.
QString dateArgument(const QJsonObject &arguments, const QString &name);

McpToolResult getTimeline(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult updateTimeline(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult createTimelineEvent(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult updateTimelineEvent(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult manageEras(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult getConflicts(workspace::Workspace &workspace);
McpToolResult listContinuityRules(workspace::Workspace &workspace);
McpToolResult createContinuityRule(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult deleteContinuityRule(workspace::Workspace &workspace, const QJsonObject &arguments);

// The most event lines get_timeline prints without "full", and the most
// conflicts get_conflicts lists.
inline constexpr int kTimelineEventLineCap = 500;
inline constexpr int kConflictLineCap = 200;

} // namespace iw::app::mcp
