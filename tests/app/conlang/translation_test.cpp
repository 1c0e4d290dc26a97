/*
 * Checks translation between glosses and a constructed language in both directions. Text is cut
 * into tokens that keep their spacing and punctuation, phrases are looked up before single words
 * in an index of meanings, and the surrounding characters are put back. Words without a match stay
 * in the text and are listed once. In the fixture language some entries compete for the same key,
 * and a polarity marker turns a word into its opposite.
 */
#include "app/conlang/translation.h"

#include "support/lexiconentry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace iw::core::conlang;
using namespace iw::app::conlang;
using iw::core::foundation::ContentId;
using iw::test::lexiconEntry;

namespace {

const QString trAcute = QString(QChar(0x0301));

std::unique_ptr<Language> trLanguage(std::vector<LexiconEntry> lexicon)
{
    auto language = std::make_unique<Language>(ContentId::create(), QStringLiteral("Translated"));
    language->setLexicon(std::move(lexicon));
    PhonemeInventory inventory;
    for (const char *consonant : { "k", "n", "t", "r", "s", "l", "m", "f" })
        inventory.phonemes.push_back({ consonant, "", PhonemeClass::consonant, "", 1 });
    // The class matters here: the opposite of a word carries its marker on the first vowel, so tor
    // becomes tór.
    for (const char *vowel : { "a", "e", "i", "o", "u" })
        inventory.phonemes.push_back({ vowel, "", PhonemeClass::vowel, "", 1 });
    language->setInventory(inventory);
    Orthography orthography;
    orthography.polarityMarker = trAcute;
    language->setOrthography(orthography);
    return language;
}

std::unique_ptr<Language> trFixture()
{
    // The added sense is bound to slot 1, while the entry's own gloss is plain. Translating mi
    // gives me, so the bound sense wins.
    LexiconEntry mi = lexiconEntry("mi", "I");
    mi.senses.push_back({ "me", 1, false, {} });
    // Order matters: Bird with a trailing space and bird reduce to one key, which the earlier ulo
    // keeps. The entry without a word must add no key.
    return trLanguage(
        { lexiconEntry("kana", "dog"), lexiconEntry("kanuk", "big dog"), lexiconEntry("sel", "to run, to flee"),
            lexiconEntry("kafe", QStringLiteral("café")), lexiconEntry("tor", "hot", "cold"),
            lexiconEntry("ulo", "Bird "), lexiconEntry("umi", "bird"), mi, lexiconEntry("", "nothing") });
}

struct TrCase
{
    const char *name;
    QString text;
    QString expected;
    QStringList untranslated;
};

} // namespace

TEST(Translation, IntoTheLanguage)
{
    const auto language = trFixture();
    // A phrase matches only across bare whitespace: in big, dog the comma leaves dog to match
    // alone. A matched phrase loses the whitespace inside it but keeps the spacing around it, and
    // an initial capital carries over to the new word. Unknown words are reported in lower case,
    // in order of first appearance.
    const TrCase cases[] = {
        { "a word, the rest reported", "The dog.", "The kana.", { "the" } },
        { "initial capital", "Dog!", "Kana!", {} },
        { "phrase before words", "the big dog", "the kanuk", { "the" } },
        { "capital of a phrase", "Big dog", "Kanuk", {} },
        { "a comma breaks a phrase", "big, dog", "big, kana", { "big" } },
        { "leading punctuation breaks a phrase", "big (dog", "big (kana", { "big" } },
        { "punctuation around a phrase", "(big dog),", "(kanuk),", {} },
        { "each unknown word once", "Xo and xo", "Xo and xo", { "xo", "and" } },
        { "whitespace kept, except inside a phrase", "  \nthe  big\n dog \t", "  \nthe  kanuk \t", { "the" } },
        { "parts and heads of a gloss", "to run, to flee; they run", "sel, sel; they sel", { "they" } },
        { "decomposed input", "cafe" + trAcute, "kafe", {} },
        { "opposite sense written with the marker", "cold", QStringLiteral("tór"), {} },
        { "same key in other case and spacing: earlier entry", "BIRD", "Ulo", {} },
        { "numbers pass unreported, a lone hyphen is reported", "42 - dog", "42 - kana", { "-" } },
        { "entries without a word give no key", "nothing", "nothing", { "nothing" } },
        { "empty text", "", "", {} },
    };
    for (const TrCase &c : cases) {
        const TranslationResult result = translateToConlang(*language, c.text);
        EXPECT_EQ(result.text, c.expected) << c.name;
        EXPECT_EQ(result.untranslated, c.untranslated) << c.name;
    }

    // Without the plain word, "dog" is the head of "big dog".
    const auto headOnly = trLanguage({ lexiconEntry("kanuk", "big dog") });
    // A gloss is also indexed under its last word, so dog alone finds kanuk, while big finds
    // nothing.
    EXPECT_EQ(translateToConlang(*headOnly, "big, dog").text, "big, kanuk");
    // Two entries with one gloss: always the earlier one.
    const auto twins = trLanguage({ lexiconEntry("ra", "sun"), lexiconEntry("so", "sun") });
    EXPECT_EQ(translateToConlang(*twins, "Sun sun").text, "Ra ra");
}

TEST(Translation, FromTheLanguage)
{
    const auto language = trFixture();
    // The marker selects the opposite gloss: tor with the accent gives cold instead of hot. kana
    // has no opposite gloss, so its marked form stays in the text and is reported.
    const TrCase cases[] = {
        { "words to glosses", "Kana kanuk.", "Dog big dog.", {} },
        { "marker gives the opposite gloss", "to" + trAcute + "r", "cold", {} },
        { "precomposed marker too", QStringLiteral("Tór!"), "Cold!", {} },
        { "no opposite gloss: not found", "ka" + trAcute + "na", QStringLiteral("kána"), { QStringLiteral("kána") } },
        { "the first sense: slot-bound before plain", "mi", "me", {} },
        { "gloss written as stored, capital carried", "SEL", "To run, to flee", {} },
        { "unknown words reported once", "dog kana Dog", "dog dog Dog", { "dog" } },
    };
    for (const TrCase &c : cases) {
        const TranslationResult result = translateFromConlang(*language, c.text);
        EXPECT_EQ(result.text, c.expected) << c.name;
        EXPECT_EQ(result.untranslated, c.untranslated) << c.name;
    }
    EXPECT_EQ(translateFromConlang(*trLanguage({}), "kana 7").untranslated, QStringList({ "kana" }));
}

TEST(Translation, TokensAndIndex)
{
    const TokenizedText tokenized = tokenizeText(" (a),\n\tb  ");
    ASSERT_EQ(tokenized.tokens.size(), 2u);
    // The fields are the space before, the whole token, its leading punctuation, its core and its
    // trailing punctuation. Space after the last token has no token to belong to and is kept
    // apart, so no character of the text is lost.
    EXPECT_EQ(tokenized.tokens[0], (TextToken { " ", "(a),", "(", "a", ")," }));
    EXPECT_EQ(tokenized.tokens[1], (TextToken { "\n\t", "b", "", "b", "" }));
    EXPECT_EQ(tokenized.trailingSpace, "  ");
    EXPECT_EQ(tokenizeText("x").trailingSpace, "");
    EXPECT_TRUE(tokenizeText("").tokens.empty());

    MeaningIndex index;
    EXPECT_EQ(longestKeyWords(index), 1);
    // Keys are trimmed, lower-cased and composed, the first entry keeps a key, and a blank key is
    // ignored: four calls leave two keys.
    indexMeaningKey(index, "  Big Dog ", "kanuk");
    indexMeaningKey(index, "big dog", "other");
    indexMeaningKey(index, "   ", "blank");
    indexMeaningKey(index, "e" + trAcute + "te", "summer");
    EXPECT_EQ(index.size(), 2);
    EXPECT_EQ(index.value("big dog"), "kanuk");
    EXPECT_EQ(index.value(QStringLiteral("\u00e9te")), "summer");
    EXPECT_EQ(longestKeyWords(index), 2);

    // Every key of a sense glossed "to run, to flee", and the opposite sense
    // written with the marker on the first vowel.
    MeaningIndex senses;
    LexiconEntry sel = lexiconEntry("sel", "to run, to flee", "to stay");
    indexEntryMeanings(senses, sel, trAcute, trFixture()->inventory().phonemes);
    // Five keys come from the gloss: the whole, its two parts, and each part without to. The
    // opposite gloss adds to stay and stay, which makes seven.
    EXPECT_EQ(senses.size(), 7);
    for (const char *key : { "to run, to flee", "to run", "run", "to flee", "flee" })
        EXPECT_EQ(senses.value(key), "sel") << key;
    EXPECT_EQ(senses.value("stay"), QStringLiteral("sél"));
}
