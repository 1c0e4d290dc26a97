/*
 * Asks a language model for the vocabulary, stat blocks and roll tables in a chunk of notes, and
 * reads its JSON reply into one record. The reply parser takes the object apart and hands its
 * three arrays to separate list parsers, which do not depend on one another. Those parsers share
 * one pattern: read an element, test its required fields and its lower-cased name, then keep or
 * skip it. The set of names taken is local to a call, so nothing carries over from one chunk to
 * the next.
 */
#include "app/conversion/tabletopstage.h"

#include "app/ai/writingrequests.h"
#include "app/conversion/replyfields.h"
#include "app/json/jsonvaluetext.h"

#include <QtCore/QJsonObject>

#include <set>

namespace iw::app::conversion {

// The keys spelled out in the prompt are those the parsers below look up, so a change to one side
// needs the same change on the other.
ai::AiRequest buildTabletopLanguageRequest(const QString &chunk)
{
    return ai::buildChatRequest(
        QStringLiteral(
            "You convert tabletop-game and invented-language notes into a writing workspace. From the text, extract "
            "only what it actually contains, as ONLY a JSON object with keys: \"languageName\" (the invented "
            "language's name when the text states one, else \"\"), \"lexicon\" (an array of {\"word\", \"meaning\"} "
            "for invented-language vocabulary), \"statBlocks\" (an array of {\"name\", \"system\", \"stats\", "
            "\"notes\"} for creature/character game statistics, where \"stats\" is an object of labelled values like "
            "{\"STR\": \"18\"} and \"system\" is the named game system or \"\"), and \"rollTables\" (an array of "
            "{\"title\", \"outcomes\"} for numbered/random tables, \"outcomes\" the results in order). Use \"\" for "
            "anything the text does not state; never invent entries."),
        chunk, 0.2);
}

TabletopLanguageNotes parseTabletopLanguageReply(const QString &reply)
{
    TabletopLanguageNotes notes;
    const std::optional<QJsonObject> found = replyObject(reply);
    if (!found)
        return notes;
    const QJsonObject &object = *found;
    notes.languageName = replyString(object, "languageName");
    // A missing key or a value of another type turns into an empty array, so one bad list leaves
    // the other two intact.
    notes.lexicon = parseProposedWords(object.value(QLatin1String("lexicon")).toArray());
    notes.statBlocks = parseProposedStatBlocks(object.value(QLatin1String("statBlocks")).toArray());
    notes.rollTables = parseProposedRollTables(object.value(QLatin1String("rollTables")).toArray());
    return notes;
}

std::vector<ProposedWord> parseProposedWords(const QJsonArray &array)
{
    std::vector<ProposedWord> words;
    std::set<QString> taken;
    for (const QJsonValue &element : array) {
        const QJsonObject object = element.toObject();
        QString word = replyString(object, "word");
        QString meaning = replyString(object, "meaning");
        // The insert comes last, so an entry without a meaning does not take its word. After "Ka"
        // with no meaning, "ka" meaning "fire" is kept; a further "KA" is then dropped.
        if (word.isEmpty() || meaning.isEmpty() || !taken.insert(word.toLower()).second)
            continue;
        words.push_back({ std::move(word), std::move(meaning) });
    }
    return words;
}

std::vector<ProposedStatBlock> parseProposedStatBlocks(const QJsonArray &array)
{
    std::vector<ProposedStatBlock> blocks;
    std::set<QString> taken;
    for (const QJsonValue &element : array) {
        const QJsonObject object = element.toObject();
        ProposedStatBlock block;
        block.name = replyString(object, "name");
        block.system = replyString(object, "system");
        block.notes = replyString(object, "notes");
        // Only the name is required: a block without system, notes or stats stays. A repeated name
        // is dropped whole, and its stats are not merged into the first block.
        if (block.name.isEmpty() || !taken.insert(block.name.toLower()).second)
            continue;
        block.stats = replyPairs(object, "stats");
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<ProposedRollTable> parseProposedRollTables(const QJsonArray &array)
{
    std::vector<ProposedRollTable> tables;
    std::set<QString> taken;
    for (const QJsonValue &element : array) {
        const QJsonObject object = element.toObject();
        ProposedRollTable table;
        table.title = replyString(object, "title");
        // The title is taken before the outcomes are read, unlike the words above, where an
        // incomplete entry takes nothing.
        if (table.title.isEmpty() || !taken.insert(table.title.toLower()).second)
            continue;
        const QJsonArray outcomes = object.value(QLatin1String("outcomes")).toArray();
        for (const QJsonValue &outcome : outcomes) {
            if (table.outcomes.size() >= maxRollTableOutcomes)
                break;
            QString text = json::jsonValueText(outcome).trimmed();
            // Blank outcomes close up and do not count towards the limit: "Goblin", "", "Wolf"
            // gives two outcomes, with "Wolf" second.
            if (!text.isEmpty())
                table.outcomes.append(std::move(text));
        }
        if (!table.outcomes.isEmpty())
            tables.push_back(std::move(table));
    }
    return tables;
}

} // namespace iw::app::conversion
