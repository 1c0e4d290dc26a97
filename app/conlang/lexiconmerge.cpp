/*
 * Compares and combines lists of lexicon entries in memory and returns or fills in the result.
 * Filtering new entries and testing for a taken headword share one normalised key, so both agree
 * on what counts as a duplicate. Carrying details over matches by id or exact spelling instead,
 * and changes the incoming entries in place.
 */
#include "app/conlang/lexiconmerge.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace iw::app::conlang {

using core::conlang::LexiconEntry;

QString lexiconKey(const QString &word)
{
    return word.trimmed().toLower();
}

std::vector<LexiconEntry> newHeadwords(const std::vector<LexiconEntry> &lexicon, std::vector<LexiconEntry> entries)
{
    QSet<QString> present;
    present.reserve(static_cast<qsizetype>(lexicon.size() + entries.size()));
    for (const LexiconEntry &entry : lexicon)
        present.insert(lexiconKey(entry.word));
    std::vector<LexiconEntry> added;
    for (LexiconEntry &entry : entries) {
        const QString key = lexiconKey(entry.word);
        if (present.contains(key))
            continue;
        // Recording the key also catches repeats within the given entries: of “Tala” and “ tala ”
        // only the first is added.
        present.insert(key);
        added.push_back(std::move(entry));
    }
    return added;
}

void carryLexiconDetails(const std::vector<LexiconEntry> &old, std::vector<LexiconEntry> &entries)
{
    QHash<QString, const LexiconEntry *> byId;
    QHash<QString, const LexiconEntry *> byWord;
    for (const LexiconEntry &entry : old) {
        if (!entry.id.isEmpty() && !byId.contains(entry.id))
            byId.insert(entry.id, &entry);
        if (!entry.word.isEmpty() && !byWord.contains(entry.word))
            byWord.insert(entry.word, &entry);
    }
    const auto fill = [](QString &field, const QString &value) {
        if (field.isEmpty())
            field = value;
    };
    for (LexiconEntry &entry : entries) {
        // An id that matches nothing does not fall back to the word: the lookup gives a null
        // pointer and the entry stays as it came.
        const LexiconEntry *match = entry.id.isEmpty() ? byWord.value(entry.word) : byId.value(entry.id);
        if (!match)
            continue;
        fill(entry.id, match->id);
        fill(entry.ipa, match->ipa);
        fill(entry.semanticField, match->semanticField);
        fill(entry.inflectionClass, match->inflectionClass);
        fill(entry.rootId, match->rootId);
        fill(entry.etymology, match->etymology);
        fill(entry.partOfSpeech, match->partOfSpeech);
        fill(entry.notes, match->notes);
        fill(entry.oppositeGloss, match->oppositeGloss);
        // Lists are taken over whole, and only into an empty one; they are not merged item by
        // item.
        if (entry.components.empty())
            entry.components = match->components;
        if (entry.senses.empty())
            entry.senses = match->senses;
    }
}

bool headwordTaken(const std::vector<LexiconEntry> &lexicon, const QString &word, qsizetype except)
{
    const QString key = lexiconKey(word);
    for (qsizetype i = 0; i < static_cast<qsizetype>(lexicon.size()); ++i) {
        // Skipping the excepted index lets an entry keep its own word or change only its case.
        if (i != except && lexiconKey(lexicon[size_t(i)].word) == key)
            return true;
    }
    return false;
}

} // namespace iw::app::conlang
