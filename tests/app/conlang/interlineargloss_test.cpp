/*
 * Checks the reading of text in a constructed language from the bottom up: which parts of a
 * written word are looked up, how a single word is read, and how a whole text becomes a source, a
 * gloss and a free line. The small lexicon and its paradigm overlap on purpose, so that several
 * readings compete for one word and the order of preference shows. Each single word is read both
 * directly from the language and through a LexiconIndex, and the two must agree.
 */
#include "app/conlang/interlineargloss.h"

#include "app/conlang/lexiconlookup.h"

#include "support/lexiconentry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace iw::core::conlang;
using namespace iw::app::conlang;
using iw::core::foundation::ContentId;
using iw::test::lexiconEntry;

namespace {

// A combining accent: it follows the letter it sits on as a character of its own, so it can be put
// inside a word without replacing a letter.
const QString igAcute = QString(QChar(0x0301));

// A small language with a whole word of two meaning words, an inflecting
// stem, a word that is also an inflected form, an unglossed word, a word with
// an opposite pole, and roots that only occur compounded.
std::unique_ptr<Language> igLanguage(const QString &marker = igAcute)
{
    auto language = std::make_unique<Language>(ContentId::create(), QStringLiteral("Glossed"));
    // "ti" is both the word for fish and the suffix below, so "selti" could also be read as two
    // roots; "mora" is an entry and also "mo" with the suffix "ra".
    language->setLexicon({ lexiconEntry("kana", "big dog"), lexiconEntry("sel", "walk"), lexiconEntry("mo", "hand"),
        lexiconEntry("mora", "tree"), lexiconEntry("vel", ""), lexiconEntry("tor", "hot", "cold"),
        lexiconEntry("na", "water"), lexiconEntry("ki", "stone"), lexiconEntry("pe", "done"),
        lexiconEntry("ti", "fish") });
    Grammar grammar;
    ParadigmRule past;
    past.feature = "past.plural";
    past.type = AffixType::suffix;
    past.affix = "ti";
    ParadigmRule plural;
    plural.feature = "plural";
    plural.type = AffixType::suffix;
    plural.affix = "ra";
    // This rule marks its feature with the lexicon word "pe" instead of an affix. In "nape" it
    // therefore competes with that word's own gloss, "done", and its label PST is what shows.
    ParadigmRule done;
    done.feature = "past";
    done.type = AffixType::root;
    done.rootWord = "pe";
    grammar.paradigms.push_back({ "Verbs", "verb", { past, plural, done } });
    language->setGrammar(grammar);
    Orthography orthography;
    orthography.polarityMarker = marker;
    language->setOrthography(orthography);
    return language;
}

} // namespace

TEST(InterlinearGloss, LookupCandidates)
{
    struct Case
    {
        const char *name;
        QString text;
        // In the order they are tried, each with the offset in the text where it starts: the x of
        // '9x9' stands at 2, after the apostrophe and the first digit.
        std::vector<LookupCandidate> candidates;
    };
    const Case cases[] = {
        { "punctuation around", "(dogs),", { { "dogs", 1 } } },
        { "hyphens and apostrophes, then letters only", "-ka'-", { { "-ka'-", 0 }, { "ka", 1 } } },
        { "letters only found after the core", "'9x9'", { { "'9x9'", 0 }, { "x", 2 } } },
        { "no word character", "42", {} },
        { "empty", "", {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookupCandidates(c.text), c.candidates) << c.name;
}

TEST(InterlinearGloss, ReadingOneWord)
{
    const auto language = igLanguage();
    struct Case
    {
        const char *name;
        QString word;
        // The values are surface, stem, gloss, feature and whether the word was read. The surface
        // is left empty in the table and filled in by the loop.
        WordGloss gloss; // its surface is the word
    };
    const Case cases[] = {
        { "whole word", "kana", { "", "kana", "big dog", "", true } },
        { "case and punctuation ignored", "Kana!", { "", "kana", "big dog", "", true } },
        { "inflected form beats roots", "selti", { "", "sel", "walk", "past.plural", true } },
        { "whole word beats inflected form", "mora", { "", "mora", "tree", "", true } },
        { "unglossed word", "vel", { "", "vel", "", "", true } },
        { "marker gives the opposite gloss", "(to" + igAcute + "r)", { "", "tor", "cold", "", true } },
        { "marker without an opposite gloss", "ka" + igAcute + "na", { "", "kana", "big dog", "", true } },
        { "roots", "naki", { "", "na-ki", "water-stone", "", true } },
        { "root rule shows its label", "nape.", { "", "na-pe", "water-PST", "", true } },
        { "not found", "zzq,", { "", "zzq,", "", "", false } },
    };
    for (const Case &c : cases) {
        WordGloss expected = c.gloss;
        expected.surface = c.word;
        EXPECT_EQ(glossWord(*language, c.word), expected) << c.name;
        EXPECT_EQ(glossWord(LexiconIndex(*language), c.word), expected) << c.name;
    }

    // An empty marker leaves every word unmarked: the accent is then part of
    // the word, and the plain word reads plainly.
    const auto unmarked = igLanguage(QString());
    // No entry is spelled with the accent, and without a marker nothing strips it, so the word
    // stays unread.
    EXPECT_FALSE(glossWord(*unmarked, "to" + igAcute + "r").known);
    EXPECT_EQ(glossWord(*unmarked, "tor").gloss, "hot");
}

TEST(InterlinearGloss, ThreeLines)
{
    const auto language = igLanguage();
    // Leading, trailing and repeated white space, tabs and line breaks all have to shrink to
    // single spaces in the source line.
    const InterlinearGloss lines
        = interlinearGloss(*language, "  Kana!\n selti \t zzq,\n\n mora vel to" + igAcute + "r naki nape ");
    EXPECT_EQ(lines.sourceLine, "Kana! selti zzq, mora vel to" + igAcute + "r naki nape");
    // Spaces inside a gloss become dots, so each word keeps one column: "big dog" turns into
    // big.dog. An unread word is copied with its punctuation, hence "zzq,", and a word without a
    // gloss stands for itself, as "vel" does.
    EXPECT_EQ(lines.glossLine, "big.dog walk-PST.PL zzq, tree vel cold water-stone water-PST");
    // The free line drops the feature of an inflected form, so "selti" is just walk, but keeps PST
    // in "nape", where the label is part of the gloss itself.
    EXPECT_EQ(lines.freeLine, "big dog walk zzq, tree vel cold water-stone water-PST");

    EXPECT_EQ(interlinearGloss(*language, " \n\t "), InterlinearGloss());
    EXPECT_EQ(interlinearGloss(*language, QString()), InterlinearGloss());
}
