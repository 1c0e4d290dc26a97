#include "app/conlang/wordspelling.h"

#include <gtest/gtest.h>

using namespace iw::core::conlang;
using namespace iw::app::conlang;

namespace {

const QString spAcute = QString(QChar(0x0301));
const QString spGrave = QString(QChar(0x0300));

Phoneme spPhoneme(const QString &ipa, PhonemeClass phonemeClass, const QString &grapheme = QString())
{
    return { ipa, grapheme, phonemeClass, QString(), 1 };
}

// k o r a, with "ou" as a long vowel spelled with two letters.
std::vector<Phoneme> spKora()
{
    return { spPhoneme("k", PhonemeClass::consonant), spPhoneme("o", PhonemeClass::vowel),
        spPhoneme("r", PhonemeClass::consonant), spPhoneme("a", PhonemeClass::vowel),
        spPhoneme("uː", PhonemeClass::vowel, "ou"), spPhoneme("ʃ", PhonemeClass::consonant, "sh"),
        spPhoneme("s", PhonemeClass::consonant) };
}

} // namespace

TEST(WordSpelling, TrimmingAndPunctuation)
{
    EXPECT_EQ(trimToLetters(QStringLiteral("¡Hola!")), "Hola");
    EXPECT_EQ(trimToLetters("123"), "");
    EXPECT_EQ(trimToLetters("'9rock-n-roll9'"), "rock-n-roll");
    EXPECT_EQ(trimToLetters("x"), "x");

    struct Case
    {
        const char *name;
        QString text, leading, core, trailing;
    };
    const Case cases[] = {
        { "apostrophe and hyphen are word characters", "(don't-", "(", "don't-", "" },
        { "both sides", "\"ka,\"", "\"", "ka", ",\"" },
        { "no word character", "12!", "12!", "", "" },
        { "empty", "", "", "", "" },
    };
    for (const Case &c : cases) {
        const PunctuatedWord split = splitPunctuation(c.text);
        EXPECT_EQ(split.leading, c.leading) << c.name;
        EXPECT_EQ(split.core, c.core) << c.name;
        EXPECT_EQ(split.trailing, c.trailing) << c.name;
    }
}

TEST(WordSpelling, InitialCapital)
{
    EXPECT_EQ(matchInitialCapital("Kor", "mek"), "Mek");
    EXPECT_EQ(matchInitialCapital("kor", "Mek"), "Mek");
    EXPECT_EQ(matchInitialCapital("Kor", ""), "");
    EXPECT_EQ(matchInitialCapital("", "mek"), "mek");
    EXPECT_EQ(matchInitialCapital("Kor", "mEK"), "MEK");
}

TEST(WordSpelling, VowelSpellingsLongestFirst)
{
    std::vector<Phoneme> phonemes = spKora();
    phonemes.push_back(spPhoneme("E", PhonemeClass::vowel));
    phonemes.push_back(spPhoneme("", PhonemeClass::vowel));
    const QStringList vowels = vowelSpellings(phonemes);
    ASSERT_EQ(vowels.size(), 4);
    EXPECT_EQ(vowels.first(), "ou");
    EXPECT_TRUE(vowels.contains("e"));
    EXPECT_FALSE(vowels.contains("k"));
}

TEST(WordSpelling, WritingThePolarityMarker)
{
    struct Case
    {
        const char *name;
        QString word, marker, expected;
    };
    const QString oAcute = QString(QChar(0x00F3));
    const Case cases[] = {
        { "first vowel", "kor", spAcute, "k" + oAcute + "r" },
        { "only the first vowel", "kora", spAcute, "k" + oAcute + "ra" },
        { "two-letter vowel: after its whole spelling", "kour", spAcute, "kou" + spAcute + "r" },
        { "capital vowel found through the lower-cased copy", "KOR", spAcute, "K" + QString(QChar(0x00D3)) + "R" },
        { "no vowel: after the first character", "tk", spAcute, "t" + spAcute + "k" },
        { "no vowel: after the first character's marks", "t" + spGrave + "k", spAcute, "t" + spGrave + spAcute + "k" },
        { "single unit", "k", spAcute, "k" + spAcute },
        // A vowel that already carries a grave: the marker goes before it in
        // NFD, NFC composes o + acute and keeps the grave apart.
        { "vowel already marked", QString("k") + QChar(0x00F2) + "r", spAcute, "k" + oAcute + spGrave + "r" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(applyPolarityMarker(c.word, c.marker, spKora()), c.expected.normalized(QString::NormalizationForm_C))
            << c.name;
    // Empty marker: the word is returned as it is, not normalized.
    const QString decomposed = "ko" + spAcute;
    EXPECT_EQ(applyPolarityMarker(decomposed, QString(), spKora()), decomposed);
    EXPECT_EQ(applyPolarityMarker(QString(), spAcute, spKora()), QString());
}

TEST(WordSpelling, ReadingThePolarityMarker)
{
    const QString oAcute = QString(QChar(0x00F3));
    {
        const MarkedWord read = stripPolarityMarker("k" + oAcute + "ra", spAcute);
        EXPECT_EQ(read.text, "kora");
        EXPECT_EQ(read.markedUnits, (std::vector<bool> { false, true, false, false }));
        EXPECT_TRUE(read.anyMarked);
        EXPECT_TRUE(anyMarkedIn(read, 0, 2));
        EXPECT_FALSE(anyMarkedIn(read, 2, 5));
        EXPECT_FALSE(anyMarkedIn(read, 1, 0));
        EXPECT_TRUE(anyMarkedIn(read, -3, 5));
        EXPECT_FALSE(anyMarkedIn(read, 9, 2));
    }
    {
        // Twice on one letter that also keeps a mark of its own.
        const MarkedWord read = stripPolarityMarker("ko" + spAcute + spGrave + spAcute + "r", spAcute);
        EXPECT_EQ(read.text, QString("k") + QChar(0x00F2) + "r");
        EXPECT_EQ(read.markedUnits, (std::vector<bool> { false, true, false }));
        EXPECT_TRUE(read.anyMarked);
    }
    {
        // A composed letter that decomposes to two units stays two units, both flagged.
        const MarkedWord read = stripPolarityMarker(QString("q") + spGrave + spAcute, spAcute);
        EXPECT_EQ(read.text, "q" + spGrave);
        EXPECT_EQ(read.markedUnits, (std::vector<bool> { true, true }));
    }
    {
        const QString word = "k" + oAcute;
        const MarkedWord read = stripPolarityMarker(word, QString());
        EXPECT_EQ(read.text, word);
        EXPECT_EQ(read.markedUnits, (std::vector<bool> { false, false }));
        EXPECT_FALSE(read.anyMarked);
    }
    {
        const MarkedWord read = stripPolarityMarker("kora", spAcute);
        EXPECT_EQ(read.text, "kora");
        EXPECT_FALSE(read.anyMarked);
        EXPECT_EQ(read.markedUnits.size(), 4u);
    }
    // Written then read gives the word back, flagged at its first vowel.
    const QString written = applyPolarityMarker("shoura", spAcute, spKora());
    const MarkedWord back = stripPolarityMarker(written, spAcute);
    EXPECT_EQ(back.text, "shoura");
    EXPECT_TRUE(anyMarkedIn(back, 2, 2));
    EXPECT_FALSE(anyMarkedIn(back, 0, 2));
}

TEST(WordSpelling, SensesAndGlosses)
{
    LexiconEntry entry;
    entry.gloss = "hot";
    entry.oppositeGloss = "cold";
    entry.senses = { { "burning", 2, false, {} }, { "freezing", 2, true, {} } };
    const auto senses = entrySenses(entry);
    ASSERT_EQ(senses.size(), 4u);
    EXPECT_EQ(senses[2], (LexiconSense { "hot", -1, false, {} }));
    EXPECT_EQ(senses[3], (LexiconSense { "cold", -1, true, {} }));

    struct Case
    {
        const char *name;
        int slot;
        bool opposite;
        const char *expected;
    };
    const Case cases[] = {
        { "slot sense wins", 2, false, "burning" },
        { "slot sense of the opposite pole", 2, true, "freezing" },
        { "unnamed slot falls back", 5, false, "hot" },
        { "unnamed slot, opposite pole", 5, true, "cold" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(senseGloss(entry, c.slot, c.opposite), c.expected) << c.name;

    // An explicit slot-free sense overrides the gloss field; spaces add nothing.
    LexiconEntry spaced;
    spaced.gloss = "   ";
    spaced.oppositeGloss = "low";
    spaced.senses = { { "lofty", -1, true, {} } };
    const auto spacedSenses = entrySenses(spaced);
    ASSERT_EQ(spacedSenses.size(), 1u);
    EXPECT_EQ(senseGloss(spaced, 3, true), "lofty");
    EXPECT_EQ(senseGloss(spaced, 3, false), "");
}

TEST(WordSpelling, FindingSensePatterns)
{
    const std::vector<SensePatternPart> run
        = { { "Ka", false }, { "mi", true }, { "ka", false }, { "tu", false }, { "ka", false } };
    struct Case
    {
        const char *name;
        std::vector<SensePatternPart> pattern;
        qsizetype from;
        qsizetype expected;
    };
    const Case cases[] = {
        { "bracketing with any middle root", { { "ka", false }, { "", true }, { "KA", false } }, 0, 0 },
        { "negative start begins at 0", { { "ka", false } }, -4, 0 },
        { "from skips earlier matches", { { "ka", false } }, 1, 2 },
        { "poles must match", { { "mi", false } }, 0, -1 },
        { "any root, same pole", { { "", false }, { "", false } }, 0, 2 },
        { "empty pattern", {}, 0, -1 },
        { "longer than the run", std::vector<SensePatternPart>(6, { "", false }), 0, -1 },
        { "no room after start", { { "ka", false }, { "tu", false } }, 4, -1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(findSensePattern(run, c.pattern, c.from), c.expected) << c.name;
}

TEST(WordSpelling, SpellingPairsSchemesAndIpa)
{
    EXPECT_EQ(applySpellingPairs("Sha", { { "sh", "ʃ" }, { "s", "z" }, { "", "!" } }), "ʃa");
    EXPECT_EQ(applySpellingPairs("", { { "a", "b" } }), "");
    EXPECT_EQ(applySpellingPairs("a-b", { { "", "x" } }), "a-b");

    OrthographyScheme latin;
    latin.name = "Latin";
    latin.mappings = { { "k", "c" }, { "ʃ", "x" } };
    const std::vector<Phoneme> phonemes = spKora();
    struct Case
    {
        const char *name;
        QString word;
        OrthographyScheme scheme;
        QString expected;
    };
    const Case cases[] = {
        { "mapped phoneme, capital carried", "Kora", latin, "Cora" },
        { "two-letter spelling before one-letter", "shoush", latin, "xoux" },
        { "other characters pass through", "ko-ra 9!", latin, "co-ra 9!" },
        { "empty scheme writes the spellings", "KOra", OrthographyScheme {}, "Kora" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(spellInScheme(c.word, phonemes, c.scheme), c.expected) << c.name;

    EXPECT_EQ(ipaFromSpelling("Shoukas", phonemes), "ʃuːkas");
    // A phoneme without ipa is no pair: its spelling passes through.
    std::vector<Phoneme> partial = { spPhoneme("", PhonemeClass::consonant, "q"), spPhoneme("a", PhonemeClass::vowel) };
    EXPECT_EQ(ipaFromSpelling("qa", partial), "qa");
}
