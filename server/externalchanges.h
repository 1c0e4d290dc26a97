#pragma once

#include "app/mcp/framework/mcpserver.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

#include <functional>

namespace iw::app::workspace {
class ProjectWatch;
class Workspace;
} // namespace iw::app::workspace

namespace iw::server {

// Run before every tool call: when another program saved the project since
// it was loaded or last saved here, adopts what is on disk. Changes still
// only in memory (their save failed) are merged with the disk's first, the
// same three-way merge the desktop offers; when the two sides conflict,
// nothing is reloaded and the error names the files and says what would be
// lost. On any error the project in memory stays as it was. When keptBoth
// is given, the files (relative paths) where that merge kept both sides
// (app::workspace::keptBothSides) are added to it.
core::foundation::Result<void> adoptExternalChanges(
    app::workspace::Workspace &workspace, QStringList *keptBoth = nullptr);

// The same, asking the folder's watch first (when given) what can have
// changed: nothing is looked at when nothing changed, and only the files it
// names when it knows them (after this program's own save, the files that
// save wrote). A change that could not be adopted is checked again next time.
core::foundation::Result<void> adoptExternalChanges(
    app::workspace::Workspace &workspace, app::workspace::ProjectWatch *watch, QStringList *keptBoth = nullptr);

// How the server runs each tool call on a project other programs share: the
// project's lock is held for the whole call, so no other Inkwarden program
// writes between this call's look at the disk and its save; what other
// programs saved is taken in first (adoptExternalChanges, with the watch when
// given); and a call whose change met a save of a program that takes no lock
// (its change taken back, see McpToolResult::conflicted) is run again, up to
// three times in all, once that save is taken in. A call refused for any
// other reason runs once, and so does one whose conflicting save cannot be
// taken in (the changes here it would be merged with conflict with it): run
// again, it would meet the same refusal. Where taking a save in kept both
// sides of a file, the answer adds app::mcp::keptBothNote. A lock that
// cannot be had fails the call with the lock's message; adoption failures go
// to report and the call runs on the project as it is.
app::mcp::McpServer::ToolCallWrapper sharedProjectCallWrapper(app::workspace::Workspace &workspace,
    app::workspace::ProjectWatch *watch, std::function<void(const QString &message)> report);

} // namespace iw::server
