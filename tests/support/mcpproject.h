#pragma once

// A saved folder project served by a tool registry that holds every tool
// family, with the per-user data folders redirected to a temporary place, and
// a record of what a call wrote to the disk. Shared by the tool tests of every
// family and the server's tests.

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/workspace/workspace.h"
#include "core/foundation/id.h"

#include "support/appfixture.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace iw::core::entity {
class Entity;
}

namespace iw::test {

// Every file below a folder (relative path -> bytes), hidden ones included.
using FolderBytes = std::map<QString, QByteArray>;
FolderBytes readFolder(const QString &folder);
// The relative paths whose bytes differ between two readings (written,
// added or removed), in path order.
QStringList changedPaths(const FolderBytes &before, const FolderBytes &after);

class McpProject
{
public:
    // A project folder named "Saga" holding what prepare adds (nothing by
    // default), saved and opened again as the server would open it.
    // files (relative path -> bytes) are written into the folder before it
    // is opened, for tools that read files of the project.
    explicit McpProject(const std::function<void(core::project::Project &)> &prepare = {},
        const std::map<QString, QByteArray> &files = {});

    app::workspace::Workspace &workspace() { return *m_workspace; }
    core::project::Project &project() { return m_workspace->project(); }
    app::mcp::McpServer &server() { return *m_server; }
    app::mcp::McpChangeLog &log() { return m_log; }
    const QString &folder() const { return m_folder; }
    QString userData() const { return m_userData.appData(); }

    app::mcp::McpToolResult call(const QString &tool, const QJsonObject &arguments = {});

private:
    TemporaryUserData m_userData;
    QTemporaryDir m_dir;
    QString m_folder;
    std::unique_ptr<app::workspace::Workspace> m_workspace;
    app::mcp::McpChangeLog m_log;
    std::unique_ptr<app::mcp::McpServer> m_server;
};

// One valid call of a changing tool: prepare fills the project before it is
// first saved, so the call has something to change, and files are written
// into the project folder (for tools that read them). Each family adds its
// rows; every changing tool has at least one.
struct ChangingToolCall
{
    const char *name;
    QString tool;
    QJsonObject arguments;
    std::function<void(core::project::Project &)> prepare;
    // Files outside the data files that the call adds and its undo leaves in
    // place (a copy imported into assets/), relative to the project folder.
    QStringList leftBehind = {};
    std::map<QString, QByteArray> files = {};
};
const std::vector<ChangingToolCall> &changingToolCalls();
// Calls that push part of their change and are then refused by a later
// check: the runner must leave no step, no save and no log entry behind.
const std::vector<ChangingToolCall> &lateRefusedToolCalls();

// A top-level "Chapter One" holding the scene "Arrival", whose body cites
// its one footnote fn1; both bodies mention the harbour.
void addToolDocuments(core::project::Project &project);

// The language "Eldar" (lexicon tala = sun, miro = water, kela = go; the
// numerals en = 1 and tu = 2) with the script "Tengwa": the glyph "ta" drawn
// with one stroke of two points and the undrawn glyph "la".
void addToolLanguage(core::project::Project &project);

// A calendar with the month Harvestmoon, the timeline "Main Line" holding
// the event "Coronation" with Aria, the entity "Castle" and the continuity
// rule "Crowned".
void addToolTimeline(core::project::Project &project);

// A codex in which the "Places" property "climate" is used by Harbour Town
// alone, and "Lore &amp; Concepts" twins "Lore & Concepts".
void addMigrationCodex(core::project::Project &project);

// A codex for the world editing tools. "People" (fields Summary, Rank and
// Father, all text) holds Ash (rank Captain, father Birch, alias The Grey,
// an own property Oath), Birch, Vault (excluded from AI, father Birch) and
// Sealed (locked, father Birch); its subcategory "Nobles" (field House)
// holds Cedar (father Birch); "Places" holds Harbour. Ash, Vault and Sealed
// name Birch in their Father values.
void addEditCodex(core::project::Project &project);

// One call a tool must refuse, with its exact answer.
struct ToolRefusal
{
    const char *name;
    const char *tool;
    QJsonObject arguments;
    QString text;
};

// Calls the tool and expects the refusal `text`, with no undo step, no
// category added or removed, no file written and nothing logged.
void expectRefusalLeavesNoTrace(McpProject &p, const QString &tool, const QJsonObject &arguments, const QString &text);

// The first entity of the project with exactly that name, or null.
core::entity::Entity *entityNamed(const core::project::Project &project, const QString &name);
// The spreadsheet "Ledger", the chart "Harvest", the map "Vale" with the
// hidden region "Ford", and the media item "Portrait".
void addToolSheetsAndMaps(core::project::Project &project);
// The planning, source and tabletop objects the changing tools of those
// families act on: the task "Draft", the documents of addToolDocuments, the
// event "Ambush" on the timeline "Main", the entity "Mara", the plot thread
// "Revenge" tagged on "Arrival", the three-act beat sheet, the source keyed
// "smith2020", the stat block "Orc" and the random table "Loot".
void addPlanningObjects(core::project::Project &project);

} // namespace iw::test
