#pragma once

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace iw::core::document {
class Document;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

// Registers the manuscript document tools, in the order clients list them:
// get_manuscript_tree, get_document, create_document, update_document,
// append_to_document, find_replace, get_document_versions,
// snapshot_document_version, list_footnotes, add_footnote, update_footnote,
// remove_footnote, manage_variants. The handlers ask the workspace for its
// current project on every call (a reload can replace it) and its document
// index for titles, word counts and the tree; the workspace and the log must
// outlive the registry.
void registerMcpDocumentTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

// The "title" and "id" properties every single-document tool shares.
QJsonObject titleIdProperties();

// Reading tools: they change nothing.
McpToolResult getManuscriptTree(const workspace::Workspace &workspace, bool verbose);
McpToolResult getDocument(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult getDocumentVersions(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult listFootnotes(workspace::Workspace &workspace, const QJsonObject &arguments);
// The verbose suffix of a tree line: " -- POV: .. | status: .. | synopsis: ..".
QString treeDetails(const core::document::Document &document);

// Lists matches, or replaces them as one undo step of its own (only when it
// has something to rewrite).
McpToolResult findReplace(workspace::Workspace &workspace, McpChangeLog &log, const QJsonObject &arguments);

// Changing tools: they check all input before their first push and are run
// inside runMutation by the registration.
McpToolResult createDocument(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult updateDocument(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult appendToDocument(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult snapshotDocumentVersion(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult addFootnote(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult updateFootnote(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult removeFootnote(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult manageVariants(workspace::Workspace &workspace, const QJsonObject &arguments);

// What an unnamed live draft is called when it is parked.
inline constexpr char16_t fallbackDraftName[] = u"Draft 1";

} // namespace iw::app::mcp
