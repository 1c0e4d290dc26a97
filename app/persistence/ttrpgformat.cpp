/*
 * Converts random tables and stat blocks to and from the JSON objects they are stored in. Each
 * reader builds a new object from the id it is given plus the title in the JSON, then fills in the
 * rest through setters. Each writer inserts the same keys into an object the caller supplies,
 * leaving its other keys alone. Keys and defaults have to match between a reader and its writer,
 * or a saved value is lost on the next load.
 */
#include "app/persistence/ttrpgformat.h"

#include "app/json/jsonvalues.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

#include <QtCore/QJsonArray>

namespace iw::app::persistence {

using core::foundation::ContentId;
using namespace core::ttrpg;
using namespace Qt::Literals::StringLiterals;

std::unique_ptr<RandomTable> readRandomTableObject(ContentId id, const QJsonObject &json)
{
    auto table = std::make_unique<RandomTable>(id, json.value(u"title").toString());
    std::vector<RandomTableEntry> entries;
    // Zero and negative weights are kept as they stand: the table counts them
    // as 1 when it sums.
    for (const QJsonValue &element : json.value(u"entries").toArray()) {
        // An element that is not an object becomes an empty one, so it still yields an entry, with
        // empty text, and later entries keep their positions.
        const QJsonObject object = element.toObject();
        entries.push_back(
            RandomTableEntry { json::clampedIntOr(object.value(u"weight"), 1), object.value(u"text").toString() });
    }
    table->setEntries(std::move(entries));
    return table;
}

void writeRandomTableObject(QJsonObject &json, const RandomTable &table)
{
    json.insert(u"title", table.title());
    QJsonArray entries;
    for (const RandomTableEntry &entry : table.entries())
        entries.append(QJsonObject { { u"weight"_s, entry.weight }, { u"text"_s, entry.text } });
    // The array is inserted only once filled, because the object takes its own copy and would miss
    // later appends.
    json.insert(u"entries", entries);
}

std::unique_ptr<StatBlock> readStatBlockObject(ContentId id, const QJsonObject &json)
{
    auto block = std::make_unique<StatBlock>(id, json.value(u"title").toString());
    block->setSystem(json.value(u"system").toString());
    block->setNotes(json.value(u"notes").toString());
    std::vector<StatBlockStat> stats;
    for (const QJsonValue &element : json.value(u"stats").toArray()) {
        const QJsonObject object = element.toObject();
        // toString() does not convert numbers: a value of 10 reads as an empty string, while "10"
        // reads as 10.
        stats.push_back(StatBlockStat { object.value(u"label").toString(), object.value(u"value").toString() });
    }
    block->setStats(std::move(stats));
    std::vector<StatBlockAction> actions;
    for (const QJsonValue &element : json.value(u"actions").toArray()) {
        const QJsonObject object = element.toObject();
        actions.push_back(StatBlockAction { object.value(u"name").toString(), object.value(u"text").toString() });
    }
    block->setActions(std::move(actions));
    return block;
}

void writeStatBlockObject(QJsonObject &json, const StatBlock &block)
{
    json.insert(u"title", block.title());
    json.insert(u"system", block.system());
    json.insert(u"notes", block.notes());
    QJsonArray stats;
    for (const StatBlockStat &stat : block.stats())
        stats.append(QJsonObject { { u"label"_s, stat.label }, { u"value"_s, stat.value } });
    json.insert(u"stats", stats);
    QJsonArray actions;
    for (const StatBlockAction &action : block.actions())
        actions.append(QJsonObject { { u"name"_s, action.name }, { u"text"_s, action.text } });
    json.insert(u"actions", actions);
}

} // namespace iw::app::persistence
