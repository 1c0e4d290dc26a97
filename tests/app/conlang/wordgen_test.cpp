/*
 * Checks the random word generator. A phonology is turned into a generator with cleaned-up tables,
 * then a seed drives the choice of a syllable count, a template per syllable and a member per
 * category. Harmony narrows the choice of members, forbidden sequences reject an attempt, and
 * rewrite rules change the word last. The words depend on the order of the random draws, so pinned
 * lists guard the whole, while small phonologies with few possible outcomes check single rules.
 */
#include "app/conlang/wordgen.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include <set>

using namespace iw::core::conlang;
using namespace iw::app::conlang;

namespace {

Phoneme wgPhoneme(const char *spelling, PhonemeClass phonemeClass, int weight = 1)
{
    return { QString::fromUtf8(spelling), QString(), phonemeClass, QString(), weight };
}

// p t k m a i u, C and V, templates CV and CVC.
EffectivePhonology wgSmall()
{
    EffectivePhonology ph;
    ph.inventory.phonemes = { wgPhoneme("p", PhonemeClass::consonant), wgPhoneme("t", PhonemeClass::consonant, 3),
        wgPhoneme("k", PhonemeClass::consonant), wgPhoneme("m", PhonemeClass::nasal),
        wgPhoneme("a", PhonemeClass::vowel, 2), wgPhoneme("i", PhonemeClass::vowel),
        wgPhoneme("u", PhonemeClass::vowel) };
    ph.phonotactics.categories = { { "C", { "p", "t", "k", "m" } }, { "V", { "a", "i", "u" } } };
    ph.phonotactics.templates = { { "CV", 2 }, { "CVC", 1 } };
    ph.minSyllables = 1;
    ph.maxSyllables = 3;
    return ph;
}

// One template and one syllable leave only the members to chance. The inventory stays empty, so
// members weigh the default of 1.
EffectivePhonology wgTemplateOnly(const QString &shape, std::vector<PhonotacticCategory> categories)
{
    EffectivePhonology ph;
    ph.phonotactics.categories = std::move(categories);
    ph.phonotactics.templates = { { shape, 1 } };
    ph.minSyllables = 1;
    ph.maxSyllables = 1;
    return ph;
}

} // namespace

TEST(WordGeneration, SameSeedSameWordsAndPinnedOutput)
{
    const EffectivePhonology ph = wgSmall();
    const QStringList first = generateWords(ph, 8, 42);
    EXPECT_EQ(first, generateWords(ph, 8, 42));
    ASSERT_EQ(first.size(), 8);
    // Word i is the single word of seed + i.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(first.at(i), generateWord(ph, 42 + i)) << i;
    // Seed 43 starts one word further along the same series, so its first seven words are those of
    // seed 42 shifted by one.
    EXPECT_NE(first, generateWords(ph, 8, 43));
}

TEST(WordGeneration, CountBelowOneGivesEmptyList)
{
    EXPECT_TRUE(generateWords(wgSmall(), 0, 1).isEmpty());
    EXPECT_TRUE(generateWords(wgSmall(), -3, 1).isEmpty());
}

TEST(WordGeneration, NoCategoryGivesEmptyWords)
{
    EffectivePhonology ph = wgSmall();
    // A category without a symbol is dropped, so the templates have nothing to fill them. The list
    // keeps the requested length but holds empty words; the template letters are not written out.
    for (auto &category : ph.phonotactics.categories)
        category.symbol.clear();
    EXPECT_EQ(generateWords(ph, 3, 7), QStringList({ "", "", "" }));
}

TEST(WordGeneration, SyllableCountWeightTable)
{
    struct Case
    {
        const char *name;
        Dropoff dropoff;
        int monosyllable;
        std::vector<quint64> expected;
    };
    // The first count weighs 10000 and each further syllable keeps 70, 50 or 30 percent, rounded
    // to a whole number: slow ends with 2401 * 0.7 = 1680.7, hence 1681, and medium with 312.5,
    // hence 313. A monosyllable weight of 2 adds 2 * 10000 to the first weight, which gives 30000.
    const Case cases[] = {
        { "equiprobable", Dropoff::equiprobable, 0, { 10000, 10000, 10000, 10000, 10000, 10000 } },
        { "slow", Dropoff::slow, 0, { 10000, 7000, 4900, 3430, 2401, 1681 } },
        { "medium", Dropoff::medium, 0, { 10000, 5000, 2500, 1250, 625, 313 } },
        { "fast", Dropoff::fast, 0, { 10000, 3000, 900, 270, 81, 24 } },
        { "fast with monosyllable 2", Dropoff::fast, 2, { 30000, 3000, 900, 270, 81, 24 } },
        { "negative monosyllable adds nothing", Dropoff::slow, -4, { 10000, 7000, 4900, 3430, 2401, 1681 } },
        { "unknown dropoff is equiprobable", static_cast<Dropoff>(9), 0, { 10000, 10000, 10000, 10000, 10000, 10000 } },
    };
    for (const Case &c : cases) {
        Phonotactics tactics;
        tactics.dropoff = c.dropoff;
        tactics.monosyllableWeight = c.monosyllable;
        EXPECT_EQ(syllableCountWeights(1, 6, tactics), c.expected) << c.name;
    }
    Phonotactics fast;
    fast.dropoff = Dropoff::fast;
    // The dropoff starts at the lowest allowed count, so here two syllables get the full 10000.
    EXPECT_EQ(syllableCountWeights(2, 4, fast), (std::vector<quint64> { 10000, 3000, 900 }));
    EXPECT_TRUE(syllableCountWeights(4, 3, fast).empty());
    // Far down the dropoff a weight never reaches zero.
    EXPECT_EQ(syllableCountWeights(1, 64, fast).back(), 1u);
}

TEST(WordGeneration, SyllableBoundsAreClamped)
{
    struct Case
    {
        const char *name;
        int min, max;
        int expectedMin;
        size_t expectedCounts;
    };
    // After clamping there are maximum - minimum + 1 weights: 1 to 100 becomes 1 to 64 and gives
    // 64, and 4 to 2 becomes 4 to 4 and gives one.
    const Case cases[] = {
        { "min 0 behaves as 1", 0, 3, 1, 3 },
        { "negative min behaves as 1", -5, 2, 1, 2 },
        { "max 100 behaves as 64", 1, 100, 1, 64 },
        { "max below min gives min only", 4, 2, 4, 1 },
    };
    for (const Case &c : cases) {
        EffectivePhonology ph = wgSmall();
        ph.minSyllables = c.min;
        ph.maxSyllables = c.max;
        const WordGenerator g = buildWordGenerator(ph);
        EXPECT_EQ(g.minSyllables, c.expectedMin) << c.name;
        EXPECT_EQ(g.syllableCountWeights.size(), c.expectedCounts) << c.name;
    }
    // Exactly four syllables of template "CV'" give four apostrophes.
    EffectivePhonology ph = wgTemplateOnly("CV'", { { "C", { "p" } }, { "V", { "a" } } });
    ph.minSyllables = 4;
    ph.maxSyllables = 2;
    EXPECT_EQ(generateWord(ph, 5), "pa'pa'pa'pa'");
}

TEST(WordGeneration, GeneratorFields)
{
    EffectivePhonology ph;
    // Duplicate spellings add up, 3 + 4 = 7, a weight of 0 is raised to 1, and a blank spelling is
    // skipped whatever it weighs.
    ph.inventory.phonemes = { wgPhoneme("a", PhonemeClass::vowel, 3), wgPhoneme("a", PhonemeClass::vowel, 4),
        wgPhoneme("e", PhonemeClass::vowel, 0), wgPhoneme("", PhonemeClass::vowel, 9) };
    ph.phonotactics.categories = { { "K", {} }, { "", { "x" } }, { "Kl", {} }, { "V", {} }, { "Nx", {} } };
    ph.phonotactics.harmonyGroups = { { "a", "o" }, { "e", "a", "" } };
    const WordGenerator g = buildWordGenerator(ph);
    QStringList symbols;
    for (const auto &category : g.categories)
        symbols.append(category.symbol);
    // Longer symbols come first so that Kl is tried before K; ties keep the listed order, and the
    // category without a symbol is gone.
    EXPECT_EQ(symbols, QStringList({ "Kl", "Nx", "K", "V" }));
    EXPECT_EQ(g.phonemeWeights.value("a"), 7);
    EXPECT_EQ(g.phonemeWeights.value("e"), 1);
    EXPECT_FALSE(g.phonemeWeights.contains(""));
    EXPECT_EQ(g.harmonyGroupOf.value("a"), 1); // the last group listing it
    EXPECT_EQ(g.harmonyGroupOf.value("o"), 0);
    EXPECT_FALSE(g.harmonyGroupOf.contains(""));
    EXPECT_TRUE(g.hasHarmony);
    // No template was given, so CV stands in with weight 1.
    EXPECT_EQ(g.templateShapes, QStringList({ "CV" }));
    EXPECT_EQ(g.templateWeights, (std::vector<quint64> { 1 }));
}

TEST(WordGeneration, TemplateReading)
{
    struct Case
    {
        const char *name;
        QString shape;
        std::vector<PhonotacticCategory> categories;
        QString expected;
    };
    // Symbols are matched by case, and what matches no symbol is copied: k in kV stays k, although
    // K would give g. An empty category is consumed without writing its letter, so CEV gives t,
    // nothing, o.
    const Case cases[] = {
        { "longest symbol wins", "KlV", { { "K", { "k" } }, { "Kl", { "kl" } }, { "V", { "a" } } }, "kla" },
        { "lower-case letter is literal", "kV", { { "K", { "g" } }, { "V", { "a" } } }, "ka" },
        { "empty category writes nothing", "CEV", { { "C", { "t" } }, { "E", {} }, { "V", { "o" } } }, "to" },
        { "first of two equal symbols", "CV", { { "C", { "m" } }, { "C", { "z" } }, { "V", { "e" } } }, "me" },
        { "other characters unchanged", "C-V'", { { "C", { "s" } }, { "V", { "u" } } }, "s-u'" },
    };
    for (const Case &c : cases) {
        const EffectivePhonology ph = wgTemplateOnly(c.shape, c.categories);
        // No case leaves a choice between members, so the seed must make no difference.
        for (quint64 seed : { 0ULL, 1ULL, 99ULL })
            EXPECT_EQ(generateWord(ph, seed), c.expected) << c.name << " seed " << seed;
    }
}

TEST(WordGeneration, MemberWeights)
{
    EffectivePhonology ph;
    ph.inventory.phonemes = { wgPhoneme("a", PhonemeClass::vowel, 3), wgPhoneme("a", PhonemeClass::vowel, 4),
        wgPhoneme("i", PhonemeClass::vowel, 0) };
    const WordGenerator g = buildWordGenerator(ph);
    // a weighs 7, the cluster "st" 1, i 1: over many draws a leads by far.
    int counts[3] = { 0, 0, 0 };
    iw::core::foundation::SeededRandom random(11);
    for (int n = 0; n < 900; ++n)
        ++counts[chooseMember({ "a", "st", "i" }, g, -1, random)];
    // The weights add up to 9, so 900 draws should give about 700, 100 and 100. The bounds leave
    // wide room around that.
    EXPECT_GT(counts[0], 500);
    EXPECT_GT(counts[1], 40);
    EXPECT_GT(counts[2], 40);
    iw::core::foundation::SeededRandom other(11);
    // -1 means that there is nothing to choose, from an empty list or from weights that are all
    // zero. Test for it before using the result as an index.
    EXPECT_EQ(chooseMember({}, g, -1, other), -1);
    EXPECT_EQ(pickWeightedIndex({ 0, 0 }, other), -1);
    EXPECT_EQ(pickWeightedIndex({}, other), -1);
    EXPECT_EQ(pickWeightedIndex({ 0, 5, 0 }, other), 1);
}

TEST(WordGeneration, HarmonyHoldsForTheAttemptAndFallsBack)
{
    // y belongs to no group, so it neither fixes nor breaks harmony. W offers no front vowel,
    // which forces the fallback after e or i.
    EffectivePhonology ph = wgTemplateOnly("VVVVVW", { { "V", { "a", "o", "e", "i", "y" } }, { "W", { "a", "o" } } });
    ph.phonotactics.harmonyGroups = { { "a", "o" }, { "e", "i" } };
    std::set<QChar> seenSecond;
    for (quint64 seed = 0; seed < 60; ++seed) {
        const QString word = generateWord(ph, seed);
        ASSERT_EQ(word.size(), 6) << seed;
        // The first harmonic vowel fixes the group for the rest of the word.
        const qsizetype first = word.indexOf(QRegularExpression("[aoei]"));
        // If the first five letters are all y, the first harmonic vowel is W's own at position 5,
        // and there is nothing before it to check.
        if (first < 0 || first > 4)
            continue;
        const bool back = word.at(first) == 'a' || word.at(first) == 'o';
        for (qsizetype i = first; i < 5; ++i) {
            const QChar c = word.at(i);
            if (back)
                EXPECT_TRUE(c == 'a' || c == 'o' || c == 'y') << word.toStdString();
            else
                EXPECT_TRUE(c == 'e' || c == 'i' || c == 'y') << word.toStdString();
        }
        // W holds only a and o: after a front vowel it falls back to plain weights.
        EXPECT_TRUE(word.at(5) == 'a' || word.at(5) == 'o') << word.toStdString();
        seenSecond.insert(word.at(5));
    }
    // Both a and o must turn up at the end, which shows that the last letter is still a real draw.
    EXPECT_EQ(seenSecond.size(), 2u);
}

TEST(WordGeneration, ForbiddenSequencesAndRewrites)
{
    // "ta" can be avoided: no accepted word contains it.
    EffectivePhonology avoidable = wgTemplateOnly("CV", { { "C", { "t", "p" } }, { "V", { "a", "i" } } });
    // The blank sequence has to be ignored: any word contains an empty string, so it would reject
    // each attempt and could let ta through in the last one.
    avoidable.phonotactics.forbiddenSequences = { "ta", "" };
    for (quint64 seed = 0; seed < 40; ++seed)
        EXPECT_FALSE(generateWord(avoidable, seed).contains("ta")) << seed;

    // Every attempt makes "baaa": the last attempt's word is used, then rewritten once, without overlap.
    EffectivePhonology forced = wgTemplateOnly("CVVV", { { "C", { "b" } }, { "V", { "a" } } });
    forced.phonotactics.forbiddenSequences = { "aa" };
    // Read from the left, the first aa of baaa becomes a and the last a is copied, giving baa; a
    // second pass would give ba. The rule with a blank source is ignored.
    forced.phonotactics.rewriteRules = { { "aa", "a" }, { "", "x" } };
    EXPECT_EQ(generateWord(forced, 3), "baa");

    // Forbidden sequences are checked before the rewrites, so a rewrite may make one.
    EffectivePhonology late = wgTemplateOnly("CV", { { "C", { "k" } }, { "V", { "e" } } });
    late.phonotactics.forbiddenSequences = { "qe" };
    late.phonotactics.rewriteRules = { { "k", "q" } };
    EXPECT_EQ(generateWord(late, 0), "qe");
}

namespace {

// Weighted phonemes, a two-letter symbol, a category with an empty member,
// harmony, dropoff, a monosyllable bias, a forbidden sequence and a rewrite.
EffectivePhonology wgRich()
{
    EffectivePhonology ph;
    ph.inventory.phonemes = { wgPhoneme("s", PhonemeClass::consonant), wgPhoneme("t", PhonemeClass::consonant, 2),
        wgPhoneme("k", PhonemeClass::consonant), wgPhoneme("n", PhonemeClass::nasal),
        wgPhoneme("a", PhonemeClass::vowel, 3), wgPhoneme("o", PhonemeClass::vowel),
        wgPhoneme("e", PhonemeClass::vowel), wgPhoneme("i", PhonemeClass::vowel),
        wgPhoneme("st", PhonemeClass::other) };
    // The empty member of N makes the final n optional. tr is not in the inventory, so it gets the
    // default weight.
    ph.phonotactics.categories = { { "C", { "s", "t", "k", "n" } }, { "V", { "a", "o", "e", "i" } },
        { "Cl", { "st", "tr" } }, { "N", { "n", "" } } };
    // ClVN is read as Cl, V, N, since the longer symbol is tried before C.
    ph.phonotactics.templates = { { "CV", 3 }, { "ClVN", 1 }, { "VC", 1 } };
    ph.phonotactics.forbiddenSequences = { "ii" };
    ph.phonotactics.rewriteRules = { { "tt", "t" } };
    ph.phonotactics.harmonyGroups = { { "a", "o" }, { "e", "i" } };
    ph.phonotactics.dropoff = Dropoff::medium;
    ph.phonotactics.monosyllableWeight = 1;
    ph.minSyllables = 1;
    ph.maxSyllables = 4;
    return ph;
}

} // namespace

// Worked out once from the published MT19937-64 sequence and the drawing
// order (count, then per syllable its template and its members); a change
// here changes every stored seed's words.
TEST(WordGeneration, PinnedWords)
{
    struct Case
    {
        const char *name;
        EffectivePhonology phonology;
        quint64 seed;
        QStringList expected;
    };
    // A pinned word can be read back through its templates: kapitta is ka, pit and ta, three
    // syllables from CV, CVC and CV.
    const Case cases[] = {
        { "small from 42", wgSmall(), 42, { "kapitta", "pa", "pupu", "tuttumtu", "titutki", "tupata", "katpa", "ti" } },
        { "rich from 7", wgRich(), 7, { "anso", "in", "ne", "ak", "sten", "se", "sa", "sa" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(generateWords(c.phonology, static_cast<int>(c.expected.size()), c.seed), c.expected) << c.name;
    // Seeds wrap around modulo 2^64.
    EXPECT_EQ(generateWords(wgRich(), 3, 18446744073709551614ULL), QStringList({ "kaso", "sto", "at" }));
}
