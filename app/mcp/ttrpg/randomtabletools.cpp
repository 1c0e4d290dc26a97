/*
 * Answers tool calls that read, create, edit and roll random tables, roll dice and rate
 * encounters. Each handler checks its JSON arguments first and returns a toolError at the first
 * problem, so the work itself starts only with usable values. Tables are looked up by title;
 * creating and editing pass through the workspace's undo stack, while reading and rolling only
 * format text. A roll settles its seed before anything is rolled and prints it in the reply. The
 * encounter rating needs no workspace, only its arguments.
 */
#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/ttrpg/ttrpgtools.h"
#include "app/ttrpg/dice.h"
#include "app/ttrpg/encounter.h"
#include "app/ttrpg/randomtableoperations.h"
#include "app/ttrpg/randomtableroll.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/ttrpg/randomtable.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

#include <climits>
#include <cmath>
#include <memory>

namespace iw::app::mcp {

using core::ttrpg::RandomTable;
using core::ttrpg::RandomTableEntry;

namespace {

// A JSON number with a whole value in the int range, else the fallback
// (strings do not count).
int tabletopWholeInt(const QJsonValue &value, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // The range test has to come before the cast, since converting a double outside the int range
    // is undefined. So 3.0 gives 3, while 2.5 and 3000000000 give the fallback.
    if (!std::isfinite(number) || std::floor(number) != number || number < INT_MIN || number > INT_MAX)
        return fallback;
    return static_cast<int>(number);
}

// A span of one number prints alone: 4 to 4 gives "4", 2 to 4 gives "2-4".
QString randomTableRangeText(qint64 start, qint64 end)
{
    return start == end ? QString::number(start) : QStringLiteral("%1-%2").arg(start).arg(end);
}

// Cuts an outcome that grew past what a reply should carry, never between
// the halves of a surrogate pair.
QString rollCappedText(const QString &text, bool &cut)
{
    // Set on both paths, so the caller can rely on it whatever it held before.
    cut = text.size() > maxRollTextLength;
    if (!cut)
        return text;
    // The text is longer than the limit here, so the index below is in range. If the last kept
    // unit is a high surrogate, its partner lies past the cut, and the result ends one unit short
    // of the limit.
    qsizetype length = maxRollTextLength;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

// Accepts a mix of plain values and objects with "text" and "weight". A value that is not an array
// gives an empty list rather than an error, so callers that must tell the two apart check
// beforehand.
std::vector<RandomTableEntry> parseRandomTableEntries(const QJsonValue &value)
{
    std::vector<RandomTableEntry> entries;
    for (const QJsonValue &element : value.toArray()) {
        RandomTableEntry entry;
        if (element.isObject()) {
            const QJsonObject item = element.toObject();
            entry.text = json::jsonValueText(item.value(QLatin1String("text"))).trimmed();
            // A missing, fractional or textual weight becomes 1 here, and the check below lifts
            // zero and negatives: 4 stays 4, 2.5 becomes 1, -3 becomes 1.
            entry.weight = tabletopWholeInt(item.value(QLatin1String("weight")), 1);
        } else {
            entry.text = json::jsonValueText(element).trimmed();
            entry.weight = 1;
        }
        if (entry.weight < 1)
            entry.weight = 1;
        // Entries whose text is blank after trimming are dropped silently, so the result can be
        // shorter than the array sent.
        if (!entry.text.isEmpty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

// Lists each entry with the span of die results it covers, laid end to end from 1. Weights 1, 3
// and 2 read as 1, 2-4 and 5-6.
QString randomTableReadout(const RandomTable &table)
{
    QStringList lines;
    lines << QStringLiteral("## %1  (d%2)").arg(table.title(), QString::number(table.totalWeight()));
    if (table.entries().empty()) {
        lines << QStringLiteral("No entries yet.");
        return lines.join(u'\n');
    }
    // The sums are 64-bit so that adding a weight cannot overflow, and are then held at the int
    // maximum. Once a span reaches that cap, every later entry prints the cap as its single
    // number.
    constexpr qint64 cap = INT_MAX;
    qint64 start = 1;
    for (const RandomTableEntry &entry : table.entries()) {
        const qint64 weight = entry.weight < 1 ? 1 : entry.weight;
        const qint64 end = std::min(start + weight - 1, cap);
        // Both values go into one arg call, so a "%1" or "%2" inside the entry text is not taken
        // for a placeholder.
        lines << QStringLiteral("- %1: %2").arg(randomTableRangeText(start, end), entry.text);
        start = std::min(end + 1, cap);
    }
    return lines.join(u'\n');
}

// refuseExcluded is handed on to the name lookup: reading and rolling pass false, editing passes
// true.
core::foundation::Result<RandomTable *> findRandomTableByTitle(
    const workspace::Workspace &workspace, const QString &title, bool refuseExcluded)
{
    return resolveByName<RandomTable>(workspace, title, QStringLiteral("random table"), refuseExcluded);
}

// Without a "seed" argument a fresh 64-bit value is drawn; one that is present but unusable is an
// error, never replaced by a random one.
core::foundation::Result<quint64> readRollSeed(const QJsonObject &arguments)
{
    if (!arguments.contains(QLatin1String("seed")))
        return QRandomGenerator::global()->generate64();
    const QString text = json::jsonValueText(arguments.value(QLatin1String("seed")));
    // Checked by hand because toULongLong alone would also take surrounding spaces or a plus sign.
    // Empty text fails too.
    bool digitsOnly = !text.isEmpty();
    for (const QChar c : text)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    bool ok = false;
    // ok stays false when the digit check failed and is set false on overflow, so the one test
    // below covers both. 18446744073709551615 is the largest seed accepted.
    const quint64 value = digitsOnly ? text.toULongLong(&ok, 10) : 0;
    if (!ok) {
        return core::foundation::Error(
            QCoreApplication::translate("RandomTableTools", "\"seed\" must be a non-negative integer."));
    }
    return value;
}

// Expression 3d6+2 with dice 4, 1, 6, total 13 and seed 42 reads "Rolled 3d6+2: **13** (dice 4, 1,
// 6; modifier +2; seed 42)". The total is taken from the roll, not added up here.
QString diceRollText(const QString &expression, const ttrpg::DiceRoll &roll, quint64 seed)
{
    QStringList dice;
    dice.reserve(static_cast<qsizetype>(roll.dice.size()));
    for (const int die : roll.dice)
        dice << QString::number(die);
    QString text = QStringLiteral("Rolled %1: **%2** (dice %3")
                       .arg(expression, QString::number(roll.total), dice.join(QStringLiteral(", ")));
    // A zero modifier is left out. Only a positive one needs a sign added, as a negative number
    // prints its own.
    if (roll.modifier != 0) {
        text += QStringLiteral("; modifier %1%2")
                    .arg(roll.modifier > 0 ? QStringLiteral("+") : QString(), QString::number(roll.modifier));
    }
    text += QStringLiteral("; seed %1)").arg(QString::number(seed));
    return text;
}

McpToolResult getRandomTable(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString title = stringArg(arguments, QStringLiteral("table"));
    if (title.isEmpty())
        return toolError(QStringLiteral("get_random_table needs \"table\" (its title)."));
    const auto table = findRandomTableByTitle(workspace, title, false);
    // The first star opens the Result, the second follows the table pointer inside it.
    return table ? toolOk(randomTableReadout(**table)) : toolError(table.message());
}

McpToolResult createRandomTable(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString title = stringArg(arguments, QStringLiteral("title"));
    if (title.isEmpty())
        return toolError(QStringLiteral("create_random_table needs a non-empty \"title\"."));
    if (nameTaken<RandomTable>(workspace, title, nullptr))
        return toolError(QStringLiteral("A random table titled '%1' already exists.").arg(title));
    auto table = std::make_unique<RandomTable>(core::foundation::ContentId::create(), title);
    // Missing entries, or entries that are not an array, make an empty table here;
    // updateRandomTable refuses the latter instead.
    table->setEntries(parseRandomTableEntries(arguments.value(QLatin1String("entries"))));
    // Counted before the table is moved away below, after which the pointer is null. Dropped blank
    // entries are not in the count.
    const qsizetype count = static_cast<qsizetype>(table->entries().size());
    if (const auto created = ttrpg::createRandomTable(stack, project, std::move(table)); !created)
        return toolError(created.message());
    return toolOk(QStringLiteral("Created the random table '%1' (%2 entries).").arg(title, QString::number(count)));
}

// Changes only what is given: a missing or empty "new_title" keeps the title, and missing
// "entries" keep the outcomes. Every argument check comes before the one edit call, so a refused
// argument leaves the table as it was.
McpToolResult updateRandomTable(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const QString name = stringArg(arguments, QStringLiteral("table"));
    if (name.isEmpty())
        return toolError(QStringLiteral("update_random_table needs \"table\" (its title)."));
    const auto tableFound = findRandomTableByTitle(workspace, name, true);
    if (!tableFound)
        return toolError(tableFound.message());
    RandomTable *table = *tableFound;
    QString title = table->title();
    const QString newTitle = stringArg(arguments, QStringLiteral("new_title"));
    if (!newTitle.isEmpty()) {
        if (nameTaken<RandomTable>(workspace, newTitle, table)) {
            return toolError(QStringLiteral("A random table titled '%1' already exists; renaming onto it would leave "
                                            "both unreachable by name.")
                                 .arg(newTitle));
        }
        title = newTitle;
    }
    // Entries sent as anything but an array would read as no entries and
    // empty the table.
    const bool entriesGiven = arguments.contains(QLatin1String("entries"));
    if (entriesGiven && !arguments.value(QLatin1String("entries")).isArray()) {
        return toolError(
            QStringLiteral("update_random_table needs an \"entries\" array of outcomes ([] empties the table)."));
    }
    // Either way this is a separate vector, so the edit is not handed a reference into the table
    // it changes.
    std::vector<RandomTableEntry> entries
        = entriesGiven ? parseRandomTableEntries(arguments.value(QLatin1String("entries"))) : table->entries();
    // Title and entries go in together, so a rename with new outcomes is a single edit.
    if (const auto edited = ttrpg::editRandomTable(stack, workspace.project(), table->id(), title, entries); !edited)
        return toolError(edited.message());
    return toolOk(QStringLiteral("Updated the random table '%1'.").arg(title));
}

McpToolResult rollTool(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString dice = stringArg(arguments, QStringLiteral("dice"));
    const QString tableName = stringArg(arguments, QStringLiteral("table"));
    // Equal emptiness means both were given or neither was; both cases are refused.
    if (dice.isEmpty() == tableName.isEmpty()) {
        return toolError(QStringLiteral("Provide exactly one of \"dice\" (an expression like 3d6+2) or \"table\" (a "
                                        "random table's title)."));
    }
    const core::foundation::Result<quint64> seedRead = readRollSeed(arguments);
    if (!seedRead)
        return toolError(seedRead.message());
    const quint64 seed = *seedRead;
    if (!dice.isEmpty()) {
        const ttrpg::DiceRoll roll = ttrpg::rollDice(dice, seed);
        if (!roll.ok) {
            return toolError(QStringLiteral("The dice expression '%1' was not understood; use NdM with an optional "
                                            "kh<K>/kl<K> keep and a +/- modifier (e.g. 3d6+2, 1d20, 4d6kh3).")
                                 .arg(dice));
        }
        return toolOk(diceRollText(dice, roll, seed));
    }
    const auto tableFound = findRandomTableByTitle(workspace, tableName, false);
    if (!tableFound)
        return toolError(tableFound.message());
    const RandomTable *table = *tableFound;
    // A nested reference that names no usable table (none, several, or only
    // excluded ones) stays in the text as written.
    const ttrpg::RandomTableLookup lookup = [&workspace](const QString &name) -> const RandomTable * {
        const auto nested = findRandomTableByTitle(workspace, name, false);
        return nested ? *nested : nullptr;
    };
    // The lookup holds the workspace by reference and is used only during this call.
    const ttrpg::RandomTableRoll roll = ttrpg::rollRandomTable(*table, seed, lookup);
    if (!roll.ok)
        return toolError(QStringLiteral("'%1' has no entries to roll on.").arg(table->title()));
    bool cut = false;
    // rollCappedText sets cut while this statement is evaluated, so cut may only be read
    // afterwards.
    QString text = QStringLiteral("Rolled on '%1' (seed %2): %3")
                       .arg(table->title(), QString::number(seed), rollCappedText(roll.text, cut));
    // A cut outcome takes precedence: if the roll was capped as well, only the note about the cut
    // is added.
    if (cut) {
        text += QStringLiteral("\n\n(The outcome was cut at %1 characters: its nested tables expand further than one "
                               "answer can carry.)")
                    .arg(maxRollTextLength);
    } else if (roll.capped) {
        text += QStringLiteral("\n\n(The nested tables expand without end here: the references past the roll's size "
                               "limit were left as written.)");
    }
    return toolOk(text);
}

McpToolResult assessEncounter(const QJsonObject &arguments)
{
    // The fallback 0 lies outside both valid ranges, so a missing, fractional or textual value is
    // refused by the check below.
    const int partySize = tabletopWholeInt(arguments.value(QLatin1String("party_size")), 0);
    const int partyLevel = tabletopWholeInt(arguments.value(QLatin1String("party_level")), 0);
    if (partySize < 1 || partyLevel < 1 || partyLevel > 20) {
        return toolError(
            QStringLiteral("assess_encounter needs \"party_size\" (at least 1) and \"party_level\" (1-20)."));
    }
    std::vector<ttrpg::EncounterMonster> foes;
    for (const QJsonValue &element : arguments.value(QLatin1String("foes")).toArray()) {
        // An element that is not an object reads as an empty one; its xp is then 0 and the whole
        // call is refused.
        const QJsonObject item = element.toObject();
        const QString name = rawStringArg(item, QStringLiteral("name")).trimmed();
        const int xp = tabletopWholeInt(item.value(QLatin1String("xp")), 0);
        // A missing or unreadable count means one creature, while an explicit 0 or negative count
        // is refused below.
        const int count = tabletopWholeInt(item.value(QLatin1String("count")), 1);
        if (xp < 1) {
            return toolError(
                QStringLiteral("Every entry in \"foes\" needs a positive \"xp\" (the per-creature XP value)."));
        }
        if (count < 1)
            return toolError(QStringLiteral("A foe \"count\" must be at least 1."));
        foes.push_back({ name, xp, count });
    }
    // Also catches "foes" that is missing or not an array, since the loop then has nothing to
    // visit.
    if (foes.empty())
        return toolError(QStringLiteral("assess_encounter needs a non-empty \"foes\" array."));
    const ttrpg::EncounterRating rating = ttrpg::rateEncounter(partySize, partyLevel, foes);
    // The multiplier is held in percent and printed as a factor without trailing zeros: 150 gives
    // x1.5, 200 gives x2.
    const QStringList lines {
        QStringLiteral("**%1** encounter for a party of %2 level-%3 characters.")
            .arg(ttrpg::difficultyName(rating.difficulty), QString::number(partySize), QString::number(partyLevel)),
        QStringLiteral("- Raw XP %1, x%2 for %3 foe(s) -> adjusted XP %4")
            .arg(QString::number(rating.rawXp), QString::number(rating.multiplierPercent / 100.0, 'g', 6),
                QString::number(rating.monsterCount), QString::number(rating.adjustedXp)),
        QStringLiteral("- Party budget: Easy %1 / Medium %2 / Hard %3 / Deadly %4")
            .arg(QString::number(rating.easy), QString::number(rating.medium), QString::number(rating.hard),
                QString::number(rating.deadly)),
        QStringLiteral("- Suggested treasure: about %1 gp").arg(rating.treasureGp),
    };
    return toolOk(lines.join(u'\n'));
}

} // namespace iw::app::mcp
