/*
 * Asks a language model to lift tables out of a chunk of source text, and turns its JSON reply
 * into proposed tables. The prompt and the parser share the key names "title", "headers" and
 * "rows", so a key renamed in one must be renamed in the other. Parsing reads the headers first,
 * because their number sets the width to which the rows are then cut or padded.
 */
#include "app/conversion/tablestage.h"

#include "app/ai/writingrequests.h"
#include "app/conversion/conversionnames.h"
#include "app/conversion/replyfields.h"
#include "app/json/jsonvaluetext.h"

#include <QtCore/QJsonObject>

#include <algorithm>

namespace iw::app::conversion {

ai::AiRequest buildTablesRequest(const QString &chunk)
{
    return ai::buildChatRequest(
        QStringLiteral(
            "You lift tabular material out of source text: item lists, inventories, rosters, anything that is really "
            "a table. Reply with ONLY a JSON array and nothing else. Each element is an object with keys \"title\" "
            "(a short sheet name), \"headers\" (an array of column labels), and \"rows\" (an array of arrays of cell "
            "values, each row matching the headers). Extract only tables the text actually contains; prose that is "
            "not tabular yields nothing. Never invent rows."),
        chunk, 0.2);
}

std::vector<ProposedTable> parseTablesReply(const QString &reply)
{
    std::vector<ProposedTable> tables;
    NameSet taken;
    const QJsonArray elements = replyArray(reply);
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        ProposedTable table;
        table.title = replyString(object, "title");
        // The title is only looked up here and claimed further down, once the headers have proved
        // usable. An element without headers thus leaves its title free for a later, complete one.
        if (table.title.isEmpty() || taken.contains(nameKey(table.title)))
            continue;
        table.headers = parseTableHeaders(object.value(QLatin1String("headers")).toArray());
        if (table.headers.isEmpty())
            continue;
        claimName(taken, table.title);
        const QJsonArray rows = object.value(QLatin1String("rows")).toArray();
        for (const QJsonValue &value : rows) {
            // Counts the rows kept so far, so blank rows do not use up the limit.
            if (table.rows.size() >= std::size_t(maxTableRows))
                break;
            QStringList row = parseTableRow(value, int(table.headers.size()));
            if (!row.isEmpty())
                table.rows.push_back(std::move(row));
        }
        // A table whose rows were all dropped is still proposed, with its headers alone.
        tables.push_back(std::move(table));
    }
    return tables;
}

QStringList parseTableHeaders(const QJsonArray &headers)
{
    QStringList texts;
    for (const QJsonValue &value : headers) {
        if (texts.size() >= maxTableHeaders)
            break;
        QString text = json::jsonValueText(value).trimmed();
        if (!text.isEmpty())
            texts.append(std::move(text));
    }
    return texts;
}

QStringList parseTableRow(const QJsonValue &row, int headerCount)
{
    QStringList cells;
    const QJsonArray values = row.toArray();
    for (const QJsonValue &value : values) {
        if (cells.size() >= headerCount)
            break;
        // An empty cell is kept, since dropping it would shift the later cells under the wrong
        // headers.
        cells.append(json::jsonValueText(value).trimmed());
    }
    // With headerCount 3, "Rope", "2" gains one empty cell, while a fourth value would already
    // have been cut by the loop above.
    while (cells.size() < headerCount)
        cells.append(QString());
    // A value that is no array arrives here as padding alone and so counts as blank.
    if (std::all_of(cells.cbegin(), cells.cend(), [](const QString &cell) { return cell.isEmpty(); }))
        return {};
    return cells;
}

} // namespace iw::app::conversion
