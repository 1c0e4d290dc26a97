#pragma once

#include "app/entity/duplicatecategories.h"
#include "app/mcp/framework/changerunner.h"
#include "app/persistence/backup.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::app::mcp {

// The property_migration tool: the one-off move of property definitions that
// exactly one entity uses down to that entity ("preview", "apply",
// "decline"), and the merge of categories written two ways ("duplicates",
// "merge_duplicates", optionally limited by "name"). Apply and merge run only
// with a fresh backup behind them. Entities excluded from AI are never named,
// only counted; a definition whose one user is locked stays on its category.
McpToolResult runPropertyMigration(workspace::Workspace &workspace, McpChangeLog &log, const QJsonObject &arguments);
McpToolResult runMergeDuplicates(workspace::Workspace &workspace, McpChangeLog &log, const QJsonObject &arguments);

// The duplicate groups named by "name" (trimmed, case ignored), or all of
// them when it is empty or not a string.
std::vector<entity::DuplicateCategoryGroup> matchingDuplicateGroups(
    const core::project::Project &project, const QJsonObject &arguments);
QString describeDuplicateGroups(const std::vector<entity::DuplicateCategoryGroup> &groups);

// A backup of the project folder as it is on disk, into "backups/<base
// name>" under the running program's per-user data folder, keeping the 15
// newest. The base name is the single file's name without its last
// extension, else the folder's name. Empty path when the project has no
// folder or the archive could not be written.
persistence::BackupResult backupProjectFolder(const workspace::Workspace &workspace);
// backupProjectFolder's archive path alone.
QString backupBeforeRepair(const workspace::Workspace &workspace);

} // namespace iw::app::mcp
