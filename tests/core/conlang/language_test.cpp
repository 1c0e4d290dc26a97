/*
 * Checks the language model without any commands: enumeration names, defaults of a new language,
 * copying its data out and in, emptiness tests, small lookups, and the conversion from the older
 * plain-text lists. A Language hands out its state as one LanguageData value, which the tests
 * compare whole. The lookups share one habit: the first match wins, case matters, and a miss gives
 * an empty result. The legacy conversions build on each other, since phonotactics are derived from
 * a list of phonemes.
 */
#include "core/conlang/language.h"

#include <gtest/gtest.h>

using namespace iw::core::conlang;
using iw::core::foundation::ContentId;

TEST(LanguageEnums, NamesParseAndFallBack)
{
    // Each loop bound is the number of values checked for that enumeration, counted up from 0. A
    // value added to one needs a higher bound here, or its name goes untested. A name that failed
    // to parse would give an empty optional, which equals no value.
    for (std::uint32_t v = 0; v < 7; ++v)
        EXPECT_EQ(wordOrderFromName(wordOrderName(WordOrder(v))), WordOrder(v));
    for (std::uint32_t v = 0; v < 6; ++v) {
        EXPECT_EQ(affixTypeFromName(affixTypeName(AffixType(v))), AffixType(v));
        EXPECT_EQ(phonemeClassFromName(phonemeClassName(PhonemeClass(v))), PhonemeClass(v));
    }
    for (std::uint32_t v = 0; v < 4; ++v) {
        EXPECT_EQ(typologyFromName(typologyName(Typology(v))), Typology(v));
        EXPECT_EQ(dropoffFromName(dropoffName(Dropoff(v))), Dropoff(v));
    }
    EXPECT_EQ(adjectivePositionFromName(u"after"), AdjectivePosition::after);
    // Numbers beyond the table still get a usable name, for example AffixType(6), one past the
    // last value looped over above, gives "none". Parsing has no such fallback: a name in the
    // wrong case returns nothing.
    EXPECT_EQ(typologyName(Typology(7)), u"isolating");
    EXPECT_EQ(wordOrderName(WordOrder(70)), u"SVO");
    EXPECT_EQ(adjectivePositionName(AdjectivePosition(2)), u"before");
    EXPECT_EQ(affixTypeName(AffixType(6)), u"none");
    EXPECT_EQ(phonemeClassName(PhonemeClass(6)), u"consonant");
    EXPECT_EQ(dropoffName(Dropoff(4)), u"equiprobable");
    EXPECT_FALSE(wordOrderFromName(u"svo"));
    EXPECT_FALSE(phonemeClassFromName(u"Vowel"));
}

TEST(Language, NewLanguageDefaults)
{
    const ContentId id = ContentId::create();
    Language language(id, QStringLiteral("Old Tongue"));
    EXPECT_EQ(language.id(), id);
    EXPECT_EQ(language.kind(), iw::core::content::ObjectKind::language);
    EXPECT_EQ(language.name(), u"Old Tongue");
    EXPECT_EQ(language.minSyllables(), 1);
    EXPECT_EQ(language.maxSyllables(), 3);
    // Base 10 is the default and does not count as content, so isEmpty() below still holds.
    EXPECT_EQ(language.grammar().numberSystem.base, 10);
    EXPECT_FALSE(language.grammar().typology);
    EXPECT_FALSE(language.grammar().wordOrder);
    EXPECT_FALSE(language.grammar().adjectivePosition);
    EXPECT_TRUE(language.inventory().isEmpty());
    EXPECT_TRUE(language.phonotactics().isEmpty());
    EXPECT_TRUE(language.orthography().isEmpty());
    EXPECT_TRUE(language.grammar().isEmpty());
    EXPECT_TRUE(language.writingSystem().isDefault());

    // Only the name is set, so the comparison also shows that every other member of the data
    // starts at its default, and that the freshly created id plays no part in equality.
    LanguageData expected;
    expected.name = QStringLiteral("Old Tongue");
    EXPECT_EQ(language.data(), expected);
}

TEST(Language, SettersStoreWhatTheyAreGivenAndDataRoundTrips)
{
    Language language(ContentId::create(), QStringLiteral("A"));
    language.setMinSyllables(5);
    language.setMaxSyllables(2); // nothing keeps min at or below max
    EXPECT_EQ(language.minSyllables(), 5);
    EXPECT_EQ(language.maxSyllables(), 2);
    LexiconEntry entry;
    entry.word = QStringLiteral("ka");
    entry.gloss = QStringLiteral("water");
    language.setLexicon({ entry });

    const LanguageData before = language.data();
    // Feeding a language its own data must change nothing.
    language.setData(language.data());
    EXPECT_EQ(language.data(), before);

    LanguageData renamed = before;
    renamed.name = QStringLiteral("B");
    // The name travels with the data, so setData() also renames. The lexicon survives because
    // renamed was copied from before, not because setData() merges.
    language.setData(renamed);
    EXPECT_EQ(language.name(), u"B");
    EXPECT_EQ(language.lexicon().at(0).gloss, u"water");
}

TEST(Language, EmptinessTests)
{
    // One member is changed at a time and the object is reset in between, so each check shows that
    // this member alone makes the object non-empty.
    Grammar g;
    g.numberSystem.base = 12;
    EXPECT_FALSE(g.isEmpty());
    g = {};
    g.numberSystem.digits.push_back({ 1, QStringLiteral("an") });
    EXPECT_FALSE(g.isEmpty());
    g = {};
    // An optional that is set counts as content even when it holds "before", the name also used as
    // the fallback.
    g.adjectivePosition = AdjectivePosition::before;
    EXPECT_FALSE(g.isEmpty());

    Phonotactics p;
    p.dropoff = Dropoff::fast;
    EXPECT_FALSE(p.isEmpty());
    p = {};
    p.monosyllableWeight = 2;
    EXPECT_FALSE(p.isEmpty());

    PhonemeInventory inv;
    inv.tones = QStringLiteral("two");
    EXPECT_FALSE(inv.isEmpty());

    Orthography o;
    o.polarityMarker = QStringLiteral("~");
    EXPECT_FALSE(o.isEmpty());
}

TEST(Language, SmallQueries)
{
    Phoneme ph;
    // The grapheme is preferred as the spelling; once it is cleared, the IPA symbol takes its
    // place.
    ph.ipa = QStringLiteral("ʃ");
    ph.grapheme = QStringLiteral("sh");
    EXPECT_EQ(ph.spelling(), u"sh");
    ph.grapheme.clear();
    EXPECT_EQ(ph.spelling(), u"ʃ");

    Phonotactics p;
    // Two categories share the symbol C. They are not merged: the lookup returns the members of
    // the first, "p", and leaves "t" out.
    p.categories
        = { { QStringLiteral("C"), { QStringLiteral("p") } }, { QStringLiteral("C"), { QStringLiteral("t") } } };
    EXPECT_EQ(p.categoryMembers(QStringLiteral("C")), QStringList { QStringLiteral("p") });
    EXPECT_TRUE(p.categoryMembers(QStringLiteral("c")).isEmpty());

    NumberSystem n;
    n.digits = { { 1, QStringLiteral("an") }, { 1, QStringLiteral("other") } };
    EXPECT_EQ(n.digitWord(1), u"an");
    // Qt treats a null and an empty string as equal, so this accepts either for a digit without a
    // word.
    EXPECT_EQ(n.digitWord(2), QString());

    OrthographyScheme s;
    EXPECT_EQ(s.graphemeFor(QStringLiteral("a")), QString());
    s.mappings = { { QStringLiteral("ʃ"), QStringLiteral("sh") } };
    EXPECT_EQ(s.graphemeFor(QStringLiteral("ʃ")), u"sh");
    // Ʃ is the capital of the mapped ʃ, and the lookup does not fold case.
    EXPECT_EQ(s.graphemeFor(QStringLiteral("Ʃ")), QString());
}

TEST(Language, InventoryFromLegacyLists)
{
    // Runs of spaces and the trailing space produce no phonemes, and the repeated p is kept. The
    // consonants give indices 0 to 3 and the vowel follows at 4, which is what the class check in
    // the loop relies on.
    const PhonemeInventory inv = PhonemeInventory::fromLegacyLists(QStringLiteral("p  t k p "), QStringLiteral("a"));
    ASSERT_EQ(inv.phonemes.size(), 5u);
    const char *expected[] = { "p", "t", "k", "p", "a" };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(inv.phonemes[i].ipa, QString::fromUtf8(expected[i]));
        EXPECT_EQ(inv.phonemes[i].grapheme, QString::fromUtf8(expected[i]));
        EXPECT_EQ(inv.phonemes[i].weight, 1);
        EXPECT_EQ(inv.phonemes[i].phonemeClass, i < 4 ? PhonemeClass::consonant : PhonemeClass::vowel);
    }
    EXPECT_TRUE(inv.stressRule.isEmpty());
}

TEST(Language, PhonotacticsFromLegacy)
{
    // Without patterns a single CV template of weight 1 is supplied, yet no categories are made up
    // for it when there are no phonemes.
    const Phonotactics none = Phonotactics::fromLegacy(QString(), {});
    EXPECT_TRUE(none.categories.empty());
    ASSERT_EQ(none.templates.size(), 1u);
    EXPECT_EQ(none.templates[0], (SyllableTemplate { QStringLiteral("CV"), 1 }));

    // The phonemes cover the cases of the split: a vowel, a nasal, a liquid with nothing to spell
    // it, and one left at its default class with only a grapheme. The nasal and the default one
    // both end up in C.
    std::vector<Phoneme> phonemes(4);
    phonemes[0].ipa = QStringLiteral("a");
    phonemes[0].phonemeClass = PhonemeClass::vowel;
    phonemes[1].ipa = QStringLiteral("m");
    phonemes[1].phonemeClass = PhonemeClass::nasal;
    phonemes[2].phonemeClass = PhonemeClass::liquid; // no spelling: skipped
    phonemes[3].grapheme = QStringLiteral("t");
    const Phonotactics built = Phonotactics::fromLegacy(QStringLiteral(" CV  CVC"), phonemes);
    ASSERT_EQ(built.categories.size(), 2u);
    // C comes before V although the vowel is first in the input; within C the input order is kept.
    EXPECT_EQ(built.categories[0],
        (PhonotacticCategory { QStringLiteral("C"), { QStringLiteral("m"), QStringLiteral("t") } }));
    EXPECT_EQ(built.categories[1], (PhonotacticCategory { QStringLiteral("V"), { QStringLiteral("a") } }));
    ASSERT_EQ(built.templates.size(), 2u);
    EXPECT_EQ(built.templates[1].shape, u"CVC");
    EXPECT_TRUE(built.rewriteRules.empty());
    EXPECT_EQ(built.dropoff, Dropoff::equiprobable);

    // With no consonants the C category is left out altogether instead of being added empty.
    const Phonotactics vowelsOnly = Phonotactics::fromLegacy(QStringLiteral("V VV"), { phonemes[0] });
    ASSERT_EQ(vowelsOnly.categories.size(), 1u);
    EXPECT_EQ(vowelsOnly.categories[0].symbol, u"V");
}
