/*
 * Checks the rewriting of words by sound change rules, from cutting text into segments up to
 * deriving a daughter language. A word is cut by longest match against the phoneme spellings, and
 * a rule then replaces its target wherever the environment, the context around an underscore,
 * holds. A rule set runs its rules in turn, each on the result of the one before. Deriving a
 * daughter applies a set to the lexicon and leaves the parent alone.
 */
#include "app/conlang/soundchanges.h"

#include <gtest/gtest.h>

using namespace iw::core::conlang;
using namespace iw::app::conlang;
using iw::core::foundation::ContentId;

namespace {

std::vector<Phoneme> scPhonemes(const QStringList &spellings)
{
    std::vector<Phoneme> phonemes;
    // Vowels are entered as consonants here too; the rules below find vowels through category V,
    // not through the phoneme class.
    for (const QString &spelling : spellings)
        phonemes.push_back({ spelling, QString(), PhonemeClass::consonant, QString(), 1 });
    return phonemes;
}

Phonotactics scTactics()
{
    Phonotactics tactics;
    tactics.categories = { { "V", { "a", "e" } }, { "E", {} }, { "Ts", { "ts", "t" } } };
    return tactics;
}

} // namespace

TEST(SoundChanges, SymbolsAndSegments)
{
    const QStringList symbols = segmentSymbols(scPhonemes({ "t", "", "s", "ts", "tsh" }));
    // Longest first, ties in inventory order, blank spellings dropped. If t came before ts, the
    // cluster would be cut in two.
    EXPECT_EQ(symbols, QStringList({ "tsh", "ts", "t", "s" }));
    // Among symbols of equal length categories precede phonemes, so Ts comes before ts.
    EXPECT_EQ(patternSymbols(scTactics().categories, symbols), QStringList({ "tsh", "Ts", "ts", "V", "E", "t", "s" }));
    EXPECT_EQ(segmentText("tsa!", symbols), QStringList({ "ts", "a", "!" }));
    EXPECT_TRUE(segmentText("", symbols).isEmpty());

    // The first underscore marks the place of the target; the later one is an ordinary symbol, and
    // spaces count as segments too.
    const SoundChangeEnvironment split = splitEnvironment("# V_ _t", { "V", "t" });
    EXPECT_EQ(split.before, QStringList({ "#", " ", "V" }));
    EXPECT_EQ(split.after, QStringList({ " ", "_", "t" }));
    const SoundChangeEnvironment none = splitEnvironment("Vt", { "V", "t" });
    // Without an underscore both sides are empty, and a rule with such an environment applies
    // everywhere.
    EXPECT_TRUE(none.before.isEmpty());
    EXPECT_TRUE(none.after.isEmpty());

    const Phonotactics tactics = scTactics();
    EXPECT_TRUE(segmentMatches("e", "V", tactics));
    EXPECT_FALSE(segmentMatches("V", "V", tactics)); // a category with members never matches its symbol
    EXPECT_TRUE(segmentMatches("E", "E", tactics)); // an empty category matches only its own text
    EXPECT_FALSE(segmentMatches("a", "E", tactics));
}

TEST(SoundChanges, RuleTable)
{
    struct Case
    {
        const char *name;
        QString word;
        SoundChangeRule rule;
        QString expected;
    };
    // Context is read from the word as it was before the rule: in aaa the third a still sees an a
    // before it, which gives abb; read from the output it would give aba. A target of several
    // segments is consumed whole: tapata loses ap after the first t and becomes t, o, a, t, a.
    const Case cases[] = {
        { "between vowels", "apa", { "p", "b", "V_V" }, "aba" },
        { "between vowels: initial stays", "pa", { "p", "b", "V_V" }, "pa" },
        { "between vowels: final stays", "ap", { "p", "b", "V_V" }, "ap" },
        { "context read from the input word", "aaa", { "a", "b", "a_" }, "abb" },
        { "word-initial only", "papa", { "p", "b", "#_" }, "bapa" },
        { "word-final only", "papap", { "p", "b", "_#" }, "papab" },
        { "boundary inside a context never holds", "apa", { "p", "b", "#a#_" }, "apa" },
        { "no place: no condition", "papa", { "p", "f", "V" }, "fafa" },
        { "empty target changes nothing", "papa", { "", "x", "" }, "papa" },
        { "empty replacement deletes", "apap", { "p", "", "" }, "aa" },
        { "category target, literal replacement", "tapa", { "V", "V", "_p" }, "tVpa" },
        { "cluster is one segment: s", "tsa", { "s", "z", "" }, "tsa" },
        { "cluster is one segment: t", "tsa", { "t", "d", "" }, "tsa" },
        { "cluster target", "tsa", { "ts", "c", "" }, "ca" },
        { "category of clusters", "tsata", { "Ts", "c", "_V" }, "caca" },
        { "empty category: literal symbol only", "aEa", { "E", "i", "" }, "aia" },
        { "outside the inventory", "a-pa", { "-", "", "" }, "apa" },
        { "space in the environment is a segment", "pa", { "p", "b", " _" }, "pa" },
        { "two-segment target", "tapata", { "ap", "o", "t_" }, "toata" },
    };
    const Phonotactics tactics = scTactics();
    const std::vector<Phoneme> phonemes = scPhonemes({ "p", "t", "s", "ts", "a", "e" });
    for (const Case &c : cases)
        EXPECT_EQ(applySoundChangeRule(c.word, c.rule, tactics, phonemes), c.expected) << c.name;
}

TEST(SoundChanges, SetAppliesRulesInTurn)
{
    const Phonotactics tactics = scTactics();
    const std::vector<Phoneme> phonemes = scPhonemes({ "p", "t", "s", "ts", "a", "e" });
    // The first rule makes a "ts" cluster that the second rule then sees as one
    // segment; the third no longer finds a vowel before the p.
    const SoundChangeSet set { "Lenition", { { "e", "s", "t_" }, { "ts", "c", "" }, { "p", "b", "V_V" } } };
    // tepa becomes tspa, then cpa. With the voicing rule first, the p would still stand between
    // vowels and the result would be cba.
    EXPECT_EQ(applySoundChangeSet("tepa", set, tactics, phonemes), "cpa");
    EXPECT_EQ(applySoundChangeSet("tepa", SoundChangeSet {}, tactics, phonemes), "tepa");
}

TEST(SoundChanges, DaughterLanguage)
{
    Language parent(ContentId::create(), QStringLiteral("Old Tongue"));
    LanguageData data = parent.data();
    data.inventory.phonemes = scPhonemes({ "p", "t", "a", "e" });
    data.phonotactics = scTactics();
    data.consonants = "p t";
    data.orthography.polarityMarker = "x";
    // The parent's own rule would turn a into o. It must neither run on the daughter's words nor
    // be copied to the daughter.
    data.soundChanges = { { "Own", { { "a", "o", "" } } } };
    LexiconEntry apa;
    apa.word = "apa";
    apa.gloss = "water";
    apa.id = "e1";
    apa.ipa = "apa";
    apa.rootId = "r0";
    apa.etymology = "older";
    apa.notes = "n";
    apa.oppositeGloss = "dry";
    apa.components = { "ap" };
    apa.senses = { { "river", 2, false, {} } };
    LexiconEntry tet;
    tet.word = "tet";
    tet.gloss = "stone";
    data.lexicon = { apa, tet };
    parent.setData(data);

    const SoundChangeSet set { "Voicing", { { "p", "b", "V_V" } } };
    const DaughterLanguage daughter = deriveDaughterLanguage(parent, set, "New Tongue");
    EXPECT_EQ(daughter.data.name, "New Tongue");
    EXPECT_TRUE(daughter.data.soundChanges.empty());
    // The inventory is copied as it is, although the change brings in a b that the parent lacks.
    EXPECT_EQ(daughter.data.inventory, data.inventory);
    EXPECT_EQ(daughter.data.consonants, "p t");
    EXPECT_EQ(daughter.data.orthography, data.orthography);
    ASSERT_EQ(daughter.data.lexicon.size(), 2u);

    // Starting from the parent's entry shows that gloss, notes, components and senses carry over.
    // The id, ipa and root link are cleared, and the old etymology gives way to the parent's name
    // and word.
    LexiconEntry expected = apa;
    expected.word = "aba";
    expected.id.clear();
    expected.ipa.clear();
    expected.rootId.clear();
    expected.etymology = "< Old Tongue: apa";
    EXPECT_EQ(daughter.data.lexicon[0], expected);
    EXPECT_EQ(daughter.data.lexicon[1].word, "tet");
    EXPECT_EQ(daughter.data.lexicon[1].etymology, "< Old Tongue: tet");
    // A word that the rules leave alone still gets a new etymology and a row in the change list.
    EXPECT_EQ(daughter.changes, (std::vector<WordChange> { { "apa", "aba", "water" }, { "tet", "tet", "stone" } }));
    // The parent is untouched.
    EXPECT_EQ(parent.lexicon()[0].word, "apa");

    Language empty(ContentId::create(), QStringLiteral("Empty"));
    empty.setSoundChanges({ set });
    const DaughterLanguage none = deriveDaughterLanguage(empty, set, "Child");
    EXPECT_EQ(none.data.name, "Child");
    EXPECT_TRUE(none.data.lexicon.empty());
    EXPECT_TRUE(none.changes.empty());
    EXPECT_TRUE(none.data.soundChanges.empty());
}
