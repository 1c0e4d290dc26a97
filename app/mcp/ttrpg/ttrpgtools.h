#pragma once

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "core/foundation/result.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::ttrpg {
class RandomTable;
class StatBlock;
struct RandomTableEntry;
struct StatBlockAction;
struct StatBlockStat;
} // namespace iw::core::ttrpg
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::ttrpg {
struct DiceRoll;
}
namespace iw::app::workspace {
class Workspace;
}

// The tabletop family's handlers (stat blocks, random tables, dice and the
// encounter rating) and the readers and texts they share. Changing handlers
// push onto the stack they are given and expect runMutation around them;
// every refusal comes before the first push. Main thread only.
namespace iw::app::mcp {

class McpServer;

// The longest rolled outcome a roll answers with; a longer one is cut there
// and the answer says so. Nested tables can multiply an outcome far beyond
// what a reply to a model should carry.
inline constexpr qsizetype maxRollTextLength = 20000;

// "stats" ({label, value}) and "actions" ({name, text}); anything but an
// array reads as an empty list. Refuses an entry without a label or name.
core::foundation::Result<void> parseStatBlockLists(const QJsonObject &arguments,
    std::vector<core::ttrpg::StatBlockStat> &stats, std::vector<core::ttrpg::StatBlockAction> &actions);
// "dnd5e, pathfinder2e, custom".
QString statBlockTemplateIdList();
QString statBlockReadout(const core::ttrpg::StatBlock &block);

McpToolResult getStatblock(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult createStatblock(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult updateStatblock(workspace::Workspace &workspace, const QJsonObject &arguments);

// Entries from {text, weight} objects or bare values; blank texts dropped,
// weights below 1 (or not whole) made 1; anything but an array is empty.
std::vector<core::ttrpg::RandomTableEntry> parseRandomTableEntries(const QJsonValue &value);
// "## Title  (d6)" and one "- 1-2: text" line per entry.
QString randomTableReadout(const core::ttrpg::RandomTable &table);
// The one usable random table of that title, or null with the message.
core::foundation::Result<core::ttrpg::RandomTable *> findRandomTableByTitle(
    const workspace::Workspace &workspace, const QString &title, bool refuseExcluded);
// The "seed" member as an unsigned 64-bit decimal, or a fresh random seed
// when there is none; refuses anything else.
core::foundation::Result<quint64> readRollSeed(const QJsonObject &arguments);

// "Rolled 4d6kh3: **12** (dice 6, 4, 2; seed 7)", with "; modifier +2" when
// there is one.
QString diceRollText(const QString &expression, const ttrpg::DiceRoll &roll, quint64 seed);

McpToolResult getRandomTable(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult createRandomTable(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult updateRandomTable(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult rollTool(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult assessEncounter(const QJsonObject &arguments);

// Registers the tabletop tools in their fixed order.
void registerTtrpgTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

} // namespace iw::app::mcp
