/*
 * Pins how coinVocabulary turns a list of meanings into lexicon entries. Empty meanings are
 * skipped, the others draw words from generateWord at consecutive seeds, and a word already in the
 * lexicon or coined earlier in the same call is passed over. Where exact words matter, the tests
 * compute them with generateWord on the same effective phonology, so they depend on the seeds
 * lining up and not on the generator's particular output. A language with only four possible words
 * brings collisions and exhaustion within reach.
 */
#include "app/conlang/coining.h"

#include "app/conlang/phonologysync.h"
#include "app/conlang/wordgen.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <memory>

using namespace iw::core::conlang;
using namespace iw::app::conlang;
using iw::core::foundation::ContentId;

namespace {

// Words of one syllable from C = {k, t} and V = {a, i}: four words in all.
std::unique_ptr<Language> coinTinyLanguage(std::vector<QString> lexiconWords = {})
{
    auto owned = std::make_unique<Language>(ContentId::create(), QStringLiteral("Tiny"));
    Language &language = *owned;
    PhonemeInventory inventory;
    inventory.phonemes = { { "k", "", PhonemeClass::consonant, "", 1 }, { "t", "", PhonemeClass::consonant, "", 1 },
        { "a", "", PhonemeClass::vowel, "", 1 }, { "i", "", PhonemeClass::vowel, "", 1 } };
    language.setInventory(inventory);
    Phonotactics tactics;
    tactics.categories = { { "C", { "k", "t" } }, { "V", { "a", "i" } } };
    // With one consonant and one vowel per syllable and exactly one syllable per word, 2 x 2 gives
    // ka, ki, ta and ti. The tests below count on these four, so a change here changes their
    // expected numbers.
    tactics.templates = { { "CV", 1 } };
    language.setPhonotactics(tactics);
    language.setMinSyllables(1);
    language.setMaxSyllables(1);
    std::vector<LexiconEntry> lexicon;
    for (const QString &word : lexiconWords) {
        LexiconEntry entry;
        entry.word = word;
        lexicon.push_back(entry);
    }
    language.setLexicon(lexicon);
    return owned;
}

QStringList coinWords(const std::vector<LexiconEntry> &entries)
{
    QStringList words;
    for (const auto &entry : entries)
        words.append(entry.word);
    return words;
}

} // namespace

TEST(VocabularyCoining, CoreMeaningsAreTheFixedHundred)
{
    const QStringList &meanings = coreMeanings();
    // Asserted, not just expected, because the lookups below would run past the end of a shorter
    // list.
    ASSERT_EQ(meanings.size(), 100);
    EXPECT_EQ(meanings.first(), "I");
    EXPECT_EQ(meanings.at(53), "drink");
    EXPECT_EQ(meanings.last(), "name");
    // The same address twice shows that the list is shared and not rebuilt, so a reference to it
    // stays good across calls.
    EXPECT_EQ(&meanings, &coreMeanings());
}

TEST(VocabularyCoining, FirstCandidatesFollowTheSeed)
{
    // A rich phonology where the first candidates do not collide.
    Language language(ContentId::create(), QStringLiteral("Wide"));
    language.setConsonants("p t k m n s l r");
    language.setVowels("a e i o u");
    language.setPatterns("CVC CV");
    language.setMinSyllables(2);
    language.setMaxSyllables(3);
    // The expected words must come from the same derived phonology that the coining uses, or equal
    // seeds would not give equal words.
    const EffectivePhonology phonology = effectivePhonology(language);
    const quint64 seed = 1000;
    const QStringList expected
        = { generateWord(phonology, seed), generateWord(phonology, seed + 1), generateWord(phonology, seed + 2) };
    // A repeat among the three would send the coining on to a further seed, and the comparison
    // below would then fail without the coining being wrong.
    ASSERT_EQ(QSet<QString>(expected.begin(), expected.end()).size(), 3);

    // Four meanings use only three seeds: the empty one takes neither an entry nor a seed, so
    // "moon" gets seed 1001 and "star" 1002.
    const auto entries = coinVocabulary(language, { "sun", "", "moon", "star" }, "sky", seed);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(coinWords(entries), expected);
    EXPECT_EQ(entries[0].gloss, "sun");
    EXPECT_EQ(entries[2].gloss, "star");
    LexiconEntry bare;
    bare.word = entries[1].word;
    bare.gloss = "moon";
    bare.semanticField = "sky";
    EXPECT_EQ(entries[1], bare); // every other field stays empty
    // Had the first call added its words to the language, they would be taken by now and the
    // second result would differ.
    EXPECT_EQ(coinVocabulary(language, { "sun", "", "moon", "star" }, "sky", seed), entries);
}

TEST(VocabularyCoining, CollisionsAndGivingUp)
{
    struct Case
    {
        const char *name;
        std::vector<QString> lexicon;
        QStringList meanings;
        int expectedEntries;
    };
    const Case cases[] = {
        { "no meanings", {}, {}, 0 },
        { "only empty meanings", {}, { "", "" }, 0 },
        { "lexicon holds every word", { "ka", "ki", "ta", "ti" }, { "water", "fire" }, 0 },
        { "capitals do not block", { "Ka", "KI", "Ta", "tI" }, { "water" }, 1 },
        { "more meanings than words", {}, { "a", "b", "c", "d", "e", "f" }, 4 },
        { "same meaning twice", { "ka", "ki" }, { "eye", "eye" }, 2 },
        { "meaning of spaces is used", {}, { "  " }, 1 },
    };
    for (const Case &c : cases) {
        // The temporary language ends with this statement; the entries are held by value and
        // outlive it.
        const auto entries = coinVocabulary(*coinTinyLanguage(c.lexicon), c.meanings, QString(), 77);
        ASSERT_EQ(static_cast<int>(entries.size()), c.expectedEntries) << c.name;
        // Starts with the lexicon and grows with each entry, so one check covers clashes with old
        // words and with earlier coinages. It is case-sensitive, which is why "ka" may be coined
        // beside "Ka".
        QSet<QString> seen(c.lexicon.begin(), c.lexicon.end());
        for (const auto &entry : entries) {
            EXPECT_FALSE(seen.contains(entry.word)) << c.name << " " << entry.word.toStdString();
            seen.insert(entry.word);
        }
    }
    EXPECT_EQ(coinVocabulary(*coinTinyLanguage(), { "  " }, QString(), 1).at(0).gloss, "  ");
}

TEST(VocabularyCoining, SeedRunsOnAcrossMeanings)
{
    // With ka ki ta taken only "ti" is left: each meaning walks the seeds on
    // from where the previous one stopped, so the second gives up after 32.
    const auto owned = coinTinyLanguage({ "ka", "ki", "ta" });
    const Language &language = *owned;
    const EffectivePhonology phonology = effectivePhonology(language);
    // Starts at the seed the coining is given below, so the distance from 5 is the number of tries
    // that fail before the free word turns up.
    quint64 firstTi = 5;
    while (generateWord(phonology, firstTi) != "ti")
        ++firstTi;
    // "one" takes "ti" at firstTi; "two" goes on from the next seed, where all four words are now
    // taken, and ends without an entry.
    const auto entries = coinVocabulary(language, { "one", "two" }, "n", 5);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].word, "ti");
    EXPECT_EQ(entries[0].gloss, "one");
    if (firstTi - 5 >= 32)
        ADD_FAILURE() << "fixture: ti should come within 32 seeds";

    // A phonology that builds nothing gives up at once.
    Language silent(ContentId::create(), QStringLiteral("Silent"));
    EXPECT_TRUE(coinVocabulary(silent, coreMeanings(), QString(), 3).empty());
}
