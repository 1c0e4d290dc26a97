#pragma once

#include "app/ai/airecords.h"
#include "app/conversion/conversionproposal.h"

#include <QtCore/QJsonArray>
#include <QtCore/QString>

#include <vector>

// The conversion stage "TTRPG": invented-language vocabulary, stat blocks and
// roll tables read out of one chunk of notes. Pure functions; never fail: a
// reply they cannot use gives an empty record.
namespace iw::app::conversion {

// The content of one reply.
struct TabletopLanguageNotes
{
    QString languageName;
    std::vector<ProposedWord> lexicon;
    std::vector<ProposedStatBlock> statBlocks;
    std::vector<ProposedRollTable> rollTables;

    friend bool operator==(const TabletopLanguageNotes &, const TabletopLanguageNotes &) = default;
};

// The most outcomes one roll table keeps.
inline constexpr int maxRollTableOutcomes = 1000;

// The system prompt and the chunk unchanged as the user message, temperature 0.2.
ai::AiRequest buildTabletopLanguageRequest(const QString &chunk);
// The reply's object; anything else gives an empty record.
TabletopLanguageNotes parseTabletopLanguageReply(const QString &reply);

// Each list parser drops duplicates within its array by the lower-cased
// name, the first winning; a non-object element reads as an empty object.
// Words need a word and a meaning.
std::vector<ProposedWord> parseProposedWords(const QJsonArray &array);
// Stats in ascending key order, values as text; pairs with an empty side go.
std::vector<ProposedStatBlock> parseProposedStatBlocks(const QJsonArray &array);
// Up to maxRollTableOutcomes non-blank outcomes; a table without one is
// dropped but still blocks later tables of its title.
std::vector<ProposedRollTable> parseProposedRollTables(const QJsonArray &array);

} // namespace iw::app::conversion
