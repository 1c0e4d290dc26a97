#pragma once

#include "app/ai/airecords.h"
#include "app/conversion/conversionproposal.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// The conversion stage "Spreadsheets": tabular material (item lists,
// inventories, rosters) lifted out of one chunk of text. Pure functions; a
// reply without a JSON array gives no table.
namespace iw::app::conversion {

inline constexpr int maxTableHeaders = 64;
inline constexpr int maxTableRows = 5000;

// Temperature 0.2; the chunk unchanged as the user message.
ai::AiRequest buildTablesRequest(const QString &chunk);
// In reply order, one per title ignoring case; a table needs a title and a
// header; every row has exactly as many cells as the table has headers.
std::vector<ProposedTable> parseTablesReply(const QString &reply);
// The non-empty header texts, at most maxTableHeaders.
QStringList parseTableHeaders(const QJsonArray &headers);
// The row cut or padded to `headerCount` cells; empty when every cell is
// empty or the value is no array (the caller drops the row).
QStringList parseTableRow(const QJsonValue &row, int headerCount);

} // namespace iw::app::conversion
