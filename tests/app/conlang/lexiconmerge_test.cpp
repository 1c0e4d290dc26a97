#include "app/conlang/lexiconmerge.h"

#include <gtest/gtest.h>

// Entries given for a lexicon join it without a second entry of a headword,
// and a rewrite keeps the details its giver left empty.

using iw::app::conlang::carryLexiconDetails;
using iw::app::conlang::headwordTaken;
using iw::app::conlang::newHeadwords;
using iw::core::conlang::LexiconEntry;

namespace {

LexiconEntry entry(const QString &word, const QString &gloss, const QString &id = {})
{
    LexiconEntry made;
    made.word = word;
    made.gloss = gloss;
    made.id = id;
    return made;
}

std::vector<QString> words(const std::vector<LexiconEntry> &entries)
{
    std::vector<QString> found;
    for (const LexiconEntry &each : entries)
        found.push_back(each.word);
    return found;
}

TEST(LexiconMerge, NewHeadwordsSkipThoseThereAndRepeatsIgnoringCaseAndEdges)
{
    const std::vector<LexiconEntry> lexicon { entry(u"tala"_qs, u"sun"_qs) };
    const std::vector<LexiconEntry> added = newHeadwords(lexicon,
        { entry(u" Tala "_qs, u"day"_qs), entry(u"mor"_qs, u"sea"_qs), entry(u"MOR"_qs, u"wave"_qs),
            entry(u"kel"_qs, u"stone"_qs) });
    EXPECT_EQ(words(added), (std::vector<QString> { u"mor"_qs, u"kel"_qs }));
    EXPECT_EQ(added[0].gloss, u"sea"_qs); // the first of a repeated headword wins
}

TEST(LexiconMerge, ResentEntriesKeepWhatTheyLeaveEmpty)
{
    LexiconEntry byId = entry(u"tala"_qs, u"sun"_qs, u"e1"_qs);
    byId.ipa = u"ˈta.la"_qs;
    byId.components = { u"ta"_qs };
    LexiconEntry byWord = entry(u"mor"_qs, u"sea"_qs);
    byWord.notes = u"old"_qs;
    byWord.partOfSpeech = u"noun"_qs;
    const std::vector<LexiconEntry> old { byId, byWord };

    // Renamed but of the same id; the same word without an id; a word of
    // another case matches nothing.
    std::vector<LexiconEntry> resent { entry(u"talla"_qs, u"sun"_qs, u"e1"_qs), entry(u"mor"_qs, u"ocean"_qs),
        entry(u"Mor"_qs, u"tide"_qs) };
    resent[1].partOfSpeech = u"verb"_qs;
    carryLexiconDetails(old, resent);

    EXPECT_EQ(resent[0].ipa, u"ˈta.la"_qs);
    EXPECT_EQ(resent[0].components, std::vector<QString> { u"ta"_qs });
    EXPECT_EQ(resent[1].notes, u"old"_qs);
    EXPECT_EQ(resent[1].partOfSpeech, u"verb"_qs); // what was sent stays
    EXPECT_EQ(resent[1].gloss, u"ocean"_qs);
    EXPECT_TRUE(resent[2].notes.isEmpty());
}

TEST(LexiconMerge, HeadwordTakenByAnotherEntry)
{
    const std::vector<LexiconEntry> lexicon { entry(u"tala"_qs, u"sun"_qs), entry(u"mor"_qs, u"sea"_qs) };
    EXPECT_TRUE(headwordTaken(lexicon, u" TALA"_qs, -1));
    EXPECT_TRUE(headwordTaken(lexicon, u"tala"_qs, 1));
    EXPECT_FALSE(headwordTaken(lexicon, u"Tala"_qs, 0)); // its own headword in another case
    EXPECT_FALSE(headwordTaken(lexicon, u"kel"_qs, -1));
}

} // namespace
