/*
 * Answers the stat block tools of an MCP server and registers the whole tabletop family, from stat
 * blocks to random tables, rolls and encounter rating. A call arrives as a JSON argument object,
 * is read into plain strings and lists, checked, and leaves as toolOk or toolError text. Creating
 * and updating share one list parser and reach the project through createStatBlock and
 * editStatBlock, which receive the workspace's undo stack. Reading goes straight to the project
 * and formats Markdown. The functions keep no state between calls; what they share is the
 * Workspace passed in. The argument names in the registered schemas must match the strings the
 * handlers look up.
 */
#include "app/mcp/ttrpg/ttrpgtools.h"

#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/framework/toolregistration.h"
#include "app/ttrpg/statblockoperations.h"
#include "app/ttrpg/statblocktemplates.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/ttrpg/statblock.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

#include <memory>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::Result;
using core::ttrpg::StatBlock;
using core::ttrpg::StatBlockAction;
using core::ttrpg::StatBlockStat;

namespace {

// Keeps a readout line from ending in nothing after its colon. The test is for an empty string, so
// text made of spaces would pass through unchanged; parseStatBlockLists trims its values before
// they get that far.
QString statBlockBlankMarked(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(blank)") : text;
}

// Array items stay plain {"type": "object"}: the strict schema shape every
// tool keeps has no nested properties, so each array's description names
// the members of its items.
QJsonObject statsArrayProperty(const QString &description)
{
    // The lead sentence fills %1 and the item shape follows it, so the create and update tools can
    // word their purpose differently while describing the items identically. The sample is there
    // for the calling model, which sees no nested schema for the members.
    return objectArrayProperty(QStringLiteral("%1 Each item: {label (required), value}, e.g. {\"label\": \"Armor "
                                              "Class\", \"value\": \"15 (natural armor)\"}.")
                                   .arg(description));
}

QJsonObject actionsArrayProperty(const QString &description)
{
    // Just the name is marked required, in step with parseStatBlockLists, which accepts an action
    // without text.
    return objectArrayProperty(
        QStringLiteral("%1 Each item: {name (required): the action name, text: what it does}.").arg(description));
}

QJsonObject randomTableEntriesProperty(const QString &description)
{
    // This wording tells the model what an entry may hold, so it has to follow
    // parseRandomTableEntries: a change to the default weight or the lower bound there needs the
    // same change here.
    return objectArrayProperty(
        QStringLiteral("%1 Each item: {text (required), weight}. The outcome text may embed \"[[NdM]]\" (rolled to a "
                       "total) or \"[[Other Table]]\" (rolls on that sub-table); an unknown reference stays literal. "
                       "The weight is the relative likelihood (>= 1; default 1).")
            .arg(description));
}

} // namespace

// Appends to both vectors without clearing them, so callers pass in empty ones. It stops at the
// first bad entry and leaves the earlier ones in place: with labels "AC" and " ", the vector holds
// "AC" when the error returns. Callers must therefore drop the vectors on failure, as both
// handlers do by returning at once.
Result<void> parseStatBlockLists(
    const QJsonObject &arguments, std::vector<StatBlockStat> &stats, std::vector<StatBlockAction> &actions)
{
    // A missing member also gives an empty array here, so after parsing nothing tells "not sent"
    // from "sent empty". updateStatblock has to ask the arguments themselves for that difference.
    for (const QJsonValue &element : arguments.value(QLatin1String("stats")).toArray()) {
        // An element that is not an object turns into an empty one, so it has no label to offer.
        const QJsonObject item = element.toObject();
        const QString label = rawStringArg(item, QStringLiteral("label")).trimmed();
        // The label is trimmed before the test, so one made of spaces counts as missing.
        if (label.isEmpty()) {
            return Error(
                QCoreApplication::translate("TtrpgTools", "Every entry in \"stats\" needs a non-empty \"label\"."));
        }
        // The value is passed on as a whole JSON value instead of being read as a string argument
        // like the label. A blank result is accepted, and the readout later marks it as "(blank)".
        stats.push_back({ label, json::jsonValueText(item.value(QLatin1String("value"))).trimmed() });
    }
    for (const QJsonValue &element : arguments.value(QLatin1String("actions")).toArray()) {
        const QJsonObject item = element.toObject();
        const QString name = rawStringArg(item, QStringLiteral("name")).trimmed();
        if (name.isEmpty()) {
            return Error(
                QCoreApplication::translate("TtrpgTools", "Every entry in \"actions\" needs a non-empty \"name\"."));
        }
        actions.push_back({ name, rawStringArg(item, QStringLiteral("text")).trimmed() });
    }
    return {};
}

// Builds the list from the registered templates, so the refusal in createStatblock follows any
// change to them. The create_statblock descriptions spell the ids out by hand and need editing
// separately.
QString statBlockTemplateIdList()
{
    QStringList ids;
    for (const ttrpg::StatBlockTemplate &candidate : ttrpg::statBlockTemplates())
        ids << candidate.id;
    return ids.join(QStringLiteral(", "));
}

// Formats one block as Markdown in the order heading, statistics, actions, notes. A block "Goblin"
// with system "dnd5e" and the statistic AC 15 gives "## Goblin (dnd5e)" and then "- AC: 15".
// Actions and notes leave no heading behind when there are none.
QString statBlockReadout(const StatBlock &block)
{
    QStringList lines;
    // Title and system go into a single arg call, which fills both places in one pass. With
    // chained calls, a title that itself contains "%2" would be taken for a placeholder.
    lines << (block.system().isEmpty() ? QStringLiteral("## %1").arg(block.title())
                                       : QStringLiteral("## %1 (%2)").arg(block.title(), block.system()));
    for (const StatBlockStat &stat : block.stats())
        lines << QStringLiteral("- %1: %2").arg(stat.label, statBlockBlankMarked(stat.value));
    if (!block.actions().empty()) {
        lines << QStringLiteral("Actions:");
        for (const StatBlockAction &action : block.actions())
            lines << QStringLiteral("- **%1**: %2").arg(action.name, statBlockBlankMarked(action.text));
    }
    if (!block.notes().isEmpty())
        lines << QStringLiteral("Notes: %1").arg(block.notes());
    return lines.join(u'\n');
}

// Works in two modes: a title leads to the full readout of one block, while a missing or empty
// title leads to a list of names and systems.
McpToolResult getStatblock(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const core::project::Project &project = workspace.project();
    const QString title = stringArg(arguments, QStringLiteral("title"));
    if (!title.isEmpty()) {
        const auto block = resolveByName<StatBlock>(workspace, title, QStringLiteral("stat block"), false);
        // The first star unwraps the Result, the second follows the StatBlock pointer inside it.
        return block ? toolOk(statBlockReadout(**block)) : toolError(block.message());
    }
    QStringList lines;
    for (const auto &[id, object] : project.objects()) {
        // Blocks excluded from AI are skipped before anything is added, so they appear neither in
        // the list nor in its count. If such blocks are all there is, the answer is the same as
        // for a project without any.
        if (object->kind() != core::content::ObjectKind::stat_block || object->isAiExcluded())
            continue;
        // The kind test above is what makes this unchecked cast valid; the two must stay together.
        const auto *block = static_cast<const StatBlock *>(object.get());
        lines << (block->system().isEmpty() ? QStringLiteral("- **%1**").arg(block->title())
                                            : QStringLiteral("- **%1** (%2)").arg(block->title(), block->system()));
    }
    if (lines.isEmpty())
        return toolOk(QStringLiteral("No stat blocks yet."));
    // The size is taken while the list still holds just the block lines, since the argument is
    // evaluated before prepend runs. Three blocks therefore give "(3)", not 4.
    lines.prepend(QStringLiteral("## Stat blocks (%1)").arg(lines.size()));
    return toolOk(lines.join(u'\n'));
}

// Runs its own checks first, then builds the block outside the project and hands it over in one
// call at the end. A refused argument thus leaves no half-made block behind. The values are
// layered: template starters first, the caller's own fields over them.
McpToolResult createStatblock(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString title = stringArg(arguments, QStringLiteral("title"));
    if (title.isEmpty())
        return toolError(QStringLiteral("create_statblock needs a non-empty \"title\"."));
    if (nameTaken<StatBlock>(workspace, title, nullptr))
        return toolError(QStringLiteral("A stat block named '%1' already exists.").arg(title));
    // Lowercased before the lookup, so "DnD5e" is searched as "dnd5e". The refusal below quotes
    // the lowercased form.
    const QString templateId = stringArg(arguments, QStringLiteral("template")).toLower();
    const ttrpg::StatBlockTemplate *chosen = nullptr;
    if (!templateId.isEmpty()) {
        chosen = ttrpg::findStatBlockTemplate(templateId);
        if (!chosen) {
            return toolError(QStringLiteral("Unknown stat-block template '%1'; use one of: %2.")
                                 .arg(templateId, statBlockTemplateIdList()));
        }
    }
    std::vector<StatBlockStat> stats;
    std::vector<StatBlockAction> actions;
    if (const Result<void> parsed = parseStatBlockLists(arguments, stats, actions); !parsed)
        return toolError(parsed.message());

    auto block = std::make_unique<StatBlock>(core::foundation::ContentId::create(), title);
    // The template must come before the setters below, or its starter fields would overwrite what
    // the caller supplied.
    if (chosen)
        ttrpg::applyStatBlockTemplate(*block, *chosen);
    // An empty list means "nothing supplied" here, so sending "stats": [] along with a template
    // keeps that template's starters. In updateStatblock the same argument clears the list.
    if (!stats.empty())
        block->setStats(std::move(stats));
    if (!actions.empty())
        block->setActions(std::move(actions));
    const QString system = stringArg(arguments, QStringLiteral("system"));
    // A blank system leaves the one from the template in force, if a template was chosen.
    if (!system.isEmpty())
        block->setSystem(system);
    // Set without a test, unlike the fields above: with no notes given, the block's notes become
    // empty whatever was there before.
    block->setNotes(stringArg(arguments, QStringLiteral("notes")));
    // Copied now because the move in the next statement leaves block null, while the success
    // message still needs the system.
    const QString finalSystem = block->system();
    if (const auto created = ttrpg::createStatBlock(stack, project, std::move(block)); !created)
        return toolError(created.message());
    return toolOk(QStringLiteral("Created the stat block '%1'%2.")
                      .arg(title, finalSystem.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(finalSystem)));
}

// Merges the arguments with the block's present content into one complete set of values and passes
// that to editStatBlock. A member that is absent keeps the old content, so the presence of a key
// matters as much as its value.
McpToolResult updateStatblock(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("title"));
    if (name.isEmpty())
        return toolError(QStringLiteral("update_statblock needs \"title\" (the block to edit)."));
    const auto blockFound = resolveByName<StatBlock>(workspace, name, QStringLiteral("stat block"), true);
    if (!blockFound)
        return toolError(blockFound.message());
    // Points at the block held by the project, so it is used for reading alone; changes go through
    // editStatBlock, which is given the undo stack.
    StatBlock *block = *blockFound;
    // Starts from the stored title instead of the name the caller typed. An empty new_title counts
    // as no rename, so it cannot blank the title.
    QString title = block->title();
    const QString newTitle = stringArg(arguments, QStringLiteral("new_title"));
    if (!newTitle.isEmpty()) {
        // Passes the block being edited, where createStatblock, having no existing block, passes
        // nullptr.
        if (nameTaken<StatBlock>(workspace, newTitle, block))
            return toolError(QStringLiteral("A stat block named '%1' already exists.").arg(newTitle));
        title = newTitle;
    }
    // A list sent as anything but an array would read as empty and clear
    // what the block holds.
    if (arguments.contains(QLatin1String("stats")) && !arguments.value(QLatin1String("stats")).isArray()) {
        // An explicit JSON null ends up here too: the key is present, yet its value is not an
        // array.
        return toolError(QStringLiteral(
            "update_statblock needs a \"stats\" array of {label, value} items ([] clears the statistics)."));
    }
    if (arguments.contains(QLatin1String("actions")) && !arguments.value(QLatin1String("actions")).isArray()) {
        return toolError(QStringLiteral(
            "update_statblock needs an \"actions\" array of {name, text} items ([] clears the actions)."));
    }
    std::vector<StatBlockStat> stats;
    std::vector<StatBlockAction> actions;
    if (const Result<void> parsed = parseStatBlockLists(arguments, stats, actions); !parsed)
        return toolError(parsed.message());
    // Tests for the key, not for an empty vector, because [] is a request to clear. With {"title":
    // "Goblin", "stats": []} the statistics end up empty, while the actions, which were not sent,
    // are copied from the block.
    if (!arguments.contains(QLatin1String("stats")))
        stats = block->stats();
    if (!arguments.contains(QLatin1String("actions")))
        actions = block->actions();
    // A system sent as an empty string clears the label, and notes below work the same way.
    // Omitting the key keeps the current text.
    const QString system = arguments.contains(QLatin1String("system")) ? stringArg(arguments, QStringLiteral("system"))
                                                                       : block->system();
    const QString notes
        = arguments.contains(QLatin1String("notes")) ? stringArg(arguments, QStringLiteral("notes")) : block->notes();
    // The two lists are moved because they are not needed again; the title is copied, since the
    // success message still uses it.
    const ttrpg::StatBlockValues values { title, system, std::move(stats), std::move(actions), notes };
    // The block is addressed by its id, so the edit does not depend on the title that may change
    // in the same call.
    if (const auto edited = ttrpg::editStatBlock(stack, workspace.project(), block->id(), values); !edited)
        return toolError(edited.message());
    return toolOk(QStringLiteral("Updated the stat block '%1'.").arg(title));
}

// Tools come in three forms. Reading tools get the workspace, changing tools also get the change
// log and a translated label, and the encounter rating is registered on the server directly. A new
// tool that alters the project belongs to the second form, since its handler expects runMutation
// around it.
void registerTtrpgTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("get_statblock"),
            QStringLiteral("With no title, lists the creature/NPC stat blocks. With a title, shows the block's game "
                           "system, statistics, actions, and notes."),
            objectSchema(QJsonObject { { QStringLiteral("title"),
                stringProperty(QStringLiteral("The block to detail (omit to list all).")) } }) },
        getStatblock);

    // The schema can demand that a title is present but not that it has content, so
    // createStatblock still refuses an empty one.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("create_statblock"),
            QStringLiteral("Creates a creature/NPC stat block. An optional template (dnd5e, pathfinder2e, custom) "
                           "seeds that system's starter fields; provided stats/actions replace the starters, and "
                           "system/notes are free text."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("title"),
                        schemaProperty(QStringLiteral("string"), QStringLiteral("The creature/NPC name.")) },
                    { QStringLiteral("template"),
                        schemaProperty(QStringLiteral("string"), QStringLiteral("dnd5e, pathfinder2e, or custom.")) },
                    { QStringLiteral("system"),
                        schemaProperty(QStringLiteral("string"), QStringLiteral("A free game-system label.")) },
                    { QStringLiteral("stats"), statsArrayProperty(QStringLiteral("Labelled statistics.")) },
                    { QStringLiteral("actions"),
                        actionsArrayProperty(QStringLiteral("Named actions / attacks / traits.")) },
                    { QStringLiteral("notes"),
                        schemaProperty(QStringLiteral("string"), QStringLiteral("Freeform tactics / lore notes.")) },
                },
                { QStringLiteral("title") }) },
        QCoreApplication::translate("TtrpgTools", "MCP: create stat block"), createStatblock);

    // Here "title" finds the block and "new_title" carries the new name, so the two cannot be
    // confused. As lists are replaced whole, changing one of ten statistics means sending all ten.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("update_statblock"),
            QStringLiteral("Edits an existing stat block. Only the fields given change; new_title renames it. A "
                           "supplied \"stats\" or \"actions\" array REPLACES that whole list (omit it to leave the "
                           "list untouched); system and notes are free text."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("title"),
                        stringProperty(QStringLiteral("The block to edit (its current name).")) },
                    { QStringLiteral("new_title"), stringProperty(QStringLiteral("A new creature/NPC name.")) },
                    { QStringLiteral("system"), stringProperty(QStringLiteral("A free game-system label.")) },
                    { QStringLiteral("stats"),
                        statsArrayProperty(QStringLiteral("Replaces the labelled statistics.")) },
                    { QStringLiteral("actions"),
                        actionsArrayProperty(QStringLiteral("Replaces the named actions / attacks / traits.")) },
                    { QStringLiteral("notes"), stringProperty(QStringLiteral("Freeform tactics / lore notes.")) },
                },
                { QStringLiteral("title") }) },
        QCoreApplication::translate("TtrpgTools", "MCP: update stat block"), updateStatblock);

    // The random table tools look up an existing table by "table"; "title" is kept for naming a
    // new one in create_random_table.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("get_random_table"),
            QStringLiteral("Reads a random table: its title, effective die size, and each weighted outcome with the "
                           "die range that produces it."),
            objectSchema(QJsonObject { { QStringLiteral("table"),
                             stringProperty(QStringLiteral("The random table's title.")) } },
                { QStringLiteral("table") }) },
        getRandomTable);

    // The description also admits bare strings as entries, which the shared item wording leaves
    // out; parseRandomTableEntries reads both forms.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("create_random_table"),
            QStringLiteral("Creates a weighted random table (encounters, loot, rumours, ...). \"entries\" is an array "
                           "of {text, weight} objects (or bare strings, weight 1); a higher weight is more likely. An "
                           "outcome's text may nest: \"[[2d6]]\" (any dice expression) is replaced by a rolled total "
                           "and \"[[Other Table]]\" rolls on that table, so tables chain into sub-tables. Roll on it "
                           "with the roll tool."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("title"), stringProperty(QStringLiteral("The table title.")) },
                    { QStringLiteral("entries"), randomTableEntriesProperty(QStringLiteral("The weighted outcomes.")) },
                },
                { QStringLiteral("title") }) },
        QCoreApplication::translate("TtrpgTools", "MCP: create random table"), createRandomTable);

    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("update_random_table"),
            QStringLiteral("Sparse update of a random table: \"new_title\" renames it; \"entries\" replaces the whole "
                           "weighted-outcome list. One undo step."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("table"), stringProperty(QStringLiteral("The table's title.")) },
                    { QStringLiteral("new_title"), stringProperty(QStringLiteral("Rename the table to this.")) },
                    { QStringLiteral("entries"),
                        randomTableEntriesProperty(QStringLiteral("Replacement weighted outcomes.")) },
                },
                { QStringLiteral("table") }) },
        QCoreApplication::translate("TtrpgTools", "MCP: update random table"), updateRandomTable);

    // No argument is marked as required, because "exactly one of dice or table" cannot be said in
    // a plain list of required names. The description states that rule instead.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("roll"),
            QStringLiteral("Rolls dice (\"3d6+2\", \"1d20\", \"4d6kh3\") or on a named random table -- exactly one "
                           "of dice/table. A table roll expands nested references in the outcome: \"[[2d6]]\" "
                           "becomes a rolled total and \"[[Other Table]]\" rolls on that sub-table (recursively). "
                           "Deterministic when a seed is given; the seed used is always reported so any roll can be "
                           "replayed."),
            objectSchema(QJsonObject {
                { QStringLiteral("dice"), stringProperty(QStringLiteral("A dice expression (NdM, kh/kl, +/-).")) },
                { QStringLiteral("table"), stringProperty(QStringLiteral("A random table's title.")) },
                { QStringLiteral("seed"),
                    integerProperty(QStringLiteral("A non-negative seed for a replayable roll.")) },
            }) },
        rollTool);

    // Rating an encounter depends on its arguments alone, so this tool skips the workspace
    // wrappers and the lambda captures nothing.
    server.registerTool(
        { QStringLiteral("assess_encounter"),
            QStringLiteral("Rates a planned D&D 5e encounter for a party: the XP budgets, the count-adjusted "
                           "encounter XP, the difficulty band, and a treasure guideline."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("party_size"),
                        integerProperty(QStringLiteral("How many characters (at least 1).")) },
                    { QStringLiteral("party_level"), integerProperty(QStringLiteral("The characters' level (1-20).")) },
                    { QStringLiteral("foes"),
                        objectArrayProperty(QStringLiteral(
                            "The foe groups in the encounter. Each item: {name: the creature's name, xp (required): "
                            "per-creature XP value, count: how many (default 1)}.")) },
                },
                { QStringLiteral("party_size"), QStringLiteral("party_level"), QStringLiteral("foes") }) },
        [](const QJsonObject &arguments) { return assessEncounter(arguments); });
}

} // namespace iw::app::mcp
