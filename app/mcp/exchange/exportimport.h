#pragma once

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <vector>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::publishing {
struct CodexEntry;
}
namespace iw::app::workspace {
class Workspace;
}

// The analytics, export, import and content-pack tools. Exports and
// save_content_pack only read the project and write files; import_file and
// apply_content_pack change it and are run inside runMutation by the
// registration. Every path a client hands in goes through the tool path
// rules first: files are read only from inside the project folder or a
// folder the writer allowed, and written only into the project's exports
// folder or an allowed folder.
namespace iw::app::mcp {

class McpServer;

// The path a client gave for a file or folder to write, resolved by the
// tool write rule (a relative path lands in the project's exports folder,
// which lies beside the project, out of change detection, packing and
// backups), or the refusal.
core::foundation::Result<QString> resolveOutputPath(const workspace::Workspace &workspace, const QString &path);
// The same for a file or folder to read, by the tool read rule (a relative
// path is taken in the project folder). Whether it exists is the caller's
// test.
core::foundation::Result<QString> resolveReadPath(const workspace::Workspace &workspace, const QString &path);

// Creates the file's folder and writes the bytes through a save-and-rename
// file, so an existing file is replaced only by a complete new one. Refused
// with "Could not create the folder for '%1'." or "Could not write '%1'.".
core::foundation::Result<void> writeOutputFile(const QString &path, const QByteArray &bytes);

// The documents importDocx reads, each "# title" and a blank line before its
// body when it has a title, trimmed, empty ones dropped, joined by a blank
// line; empty when nothing could be read.
QString docxMarkdownText(const QString &path);

// How many distinct objects excluded from AI a manuscript export would draw
// on: excluded documents anywhere in the tree, and excluded objects (of the
// project or a mounted library) that a document's embeds name.
int countExcludedForExport(const workspace::Workspace &workspace);
// The codex entries of the audience without the entities excluded from AI;
// removed receives how many were left out.
std::vector<publishing::CodexEntry> collectCodexEntriesForAi(
    const core::project::Project &project, const QString &audience, int &removed);

// The handlers, one per tool.
McpToolResult exportManuscript(const workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult exportScreenplay(const workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult exportWebsiteTool(const workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult exportCodex(const workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult exportData(const workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult extractDocumentText(const workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult importFileTool(core::project::Project &project, core::undo::UndoStack &stack,
    const workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult applyContentPack(core::project::Project &project, core::undo::UndoStack &stack,
    const workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult saveContentPack(
    const core::project::Project &project, const workspace::Workspace &workspace, const QJsonObject &arguments);

// The one content object of any kind whose display name matches the title
// (trimmed, case-insensitive), never an object excluded from AI, or the
// refusal.
core::foundation::Result<const core::content::ContentObject *> resolvePackObject(
    const core::project::Project &project, const QString &title);

// The most characters of a file's text extract_document_text returns in one
// call; "offset" reads on from where the last part ended.
inline constexpr qsizetype extractedTextChunk = 200000;

// Bounds of a folder import: deeper folders, more files or more bytes are
// not walked, and the import stops with a message saying so.
inline constexpr int folderImportMaxDepth = 12;
inline constexpr int folderImportMaxFiles = 20000;
inline constexpr qint64 folderImportMaxBytes = qint64(512) * 1024 * 1024;

// Registers the analytics, export, import and content-pack tools in their
// fixed order.
void registerExportImportTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

} // namespace iw::app::mcp
