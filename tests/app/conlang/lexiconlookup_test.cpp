/*
 * Holds LexiconIndex to the answers of LexiconLookup, the plain scan of the same lexicon. Both are
 * built on one generated language full of awkward entries and asked about a long random but
 * repeatable text, word by word and at each offset within a word. The scan serves as the
 * reference, so no expected glosses are written out; counters make sure that the text really
 * contained read, inflected and compounded words. A second test ties the case folding used for
 * lookups to Qt's own case-insensitive comparison.
 */
#include "app/conlang/lexiconlookup.h"

#include "app/conlang/interlineargloss.h"
#include "app/conlang/wordgen.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace iw::core::conlang;
using namespace iw::app::conlang;
using iw::core::foundation::ContentId;

namespace {

const QString llAcute = QString(QChar(0x0301));

// A generated lexicon with the awkward cases the index must answer like the
// scan: words differing only in case, stored with spaces, blank, repeated,
// written with letters whose case folds specially (final sigma, the Kelvin
// sign), plus prefixes, suffixes, circumfixes, root rules and sense patterns.
std::unique_ptr<Language> llGeneratedLanguage(QStringList &words)
{
    auto language = std::make_unique<Language>(ContentId::create(), QStringLiteral("Generated"));
    LanguageData data = language->data();
    for (const char *c : { "k", "t", "n", "s" })
        data.inventory.phonemes.push_back({ c, "", PhonemeClass::consonant, "", 1 });
    for (const char *v : { "a", "i", "o" })
        data.inventory.phonemes.push_back({ v, "", PhonemeClass::vowel, "", 1 });
    data.phonotactics.categories = { { "C", { "k", "t", "n", "s" } }, { "V", { "a", "i", "o" } } };
    data.phonotactics.templates = { { "CV", 3 }, { "V", 1 }, { "CVC", 1 } };
    data.minSyllables = 1;
    data.maxSyllables = 2;
    data.orthography.polarityMarker = llAcute;
    // The caller gets the words as generated, while the entries below are altered copies. A text
    // made from these words must therefore find entries that differ from them in case or in
    // spaces.
    words = generateWords({ data.inventory, data.phonotactics, 1, 2 }, 300, 11);
    for (qsizetype i = 0; i < words.size(); ++i) {
        LexiconEntry entry;
        entry.word = words[i];
        // The periods overlap: entry 0 and entry 207, a multiple of both 9 and 23, are in capitals
        // and have spaces around them.
        if (i % 9 == 0)
            entry.word = entry.word.toUpper();
        if (i % 23 == 0)
            entry.word = " " + entry.word + " ";
        // Entry 12 has no gloss but does have an opposite one, since 12 divides by both 4 and 6.
        entry.gloss = i % 4 == 0 ? QString() : QStringLiteral("g%1").arg(i);
        if (i % 6 == 0)
            entry.oppositeGloss = QStringLiteral("not g%1").arg(i);
        if (i % 10 == 0)
            entry.senses.push_back({ QStringLiteral("s%1").arg(i), 1, i % 20 == 0, {} });
        if (i % 37 == 0)
            entry.senses.push_back(
                { QStringLiteral("p%1").arg(i), -1, false, { { words[i], false }, { QString(), false } } });
        data.lexicon.push_back(entry);
    }
    // Two blank headwords, two that differ only in case, one ending in a final sigma, and one
    // beginning with the Kelvin sign, which folds to a plain k and so answers to "kat".
    for (const char *odd : { "   ", "", "Ka", "kA", "σοφος", "\u212Aat" }) {
        LexiconEntry entry;
        entry.word = odd;
        entry.gloss = QStringLiteral("odd %1").arg(odd);
        data.lexicon.push_back(entry);
    }
    Paradigm paradigm { "All", "any", {} };
    // The suffix "ta" and the circumfix "o|k" are the ones the test puts on words. The root rules
    // use words 3 and 5, so at least six words must have been generated.
    paradigm.rules = { { "plural", AffixType::suffix, "s", "", -1, false },
        { "past", AffixType::suffix, "ta", "", -1, false }, { "dual", AffixType::prefix, "ni", "", -1, false },
        { "future", AffixType::circumfix, "o|k", "", -1, false },
        { "negative", AffixType::root, "", words[3], -1, true },
        { "locative", AffixType::root, "", words[5], 1, false },
        { "odd", AffixType::replacement, "a", "", -1, false } };
    data.grammar.paradigms = { paradigm };
    language->setData(data);
    return language;
}

} // namespace

TEST(LexiconLookup, IndexAnswersLikeTheScan)
{
    QStringList words;
    const auto language = llGeneratedLanguage(words);
    const LexiconLookup scan(*language);
    const LexiconIndex index(*language);

    // A fixed seed and an engine whose sequence the standard lays down give the same text on each
    // run, so a failure can be repeated.
    std::mt19937_64 random(5);
    // Gives 0 to count - 1; count must not be zero, as it is the divisor.
    const auto pick = [&random](qsizetype count) { return static_cast<qsizetype>(random() % quint64(count)); };
    QStringList text;
    for (int n = 0; n < 1500; ++n) {
        QString item = words[pick(words.size())];
        // Six outcomes for five cases: 5 falls to the default and leaves the word plain.
        switch (pick(6)) {
        case 0:
            item += words[pick(words.size())];
            break;
        case 1:
            item += QStringLiteral("ta");
            break;
        case 2:
            item = "o" + item + "k";
            break;
        case 3:
            // Position 1 is right after the first letter, where a combining accent belongs; it
            // also works for words of a single letter, where it appends.
            item.insert(1, llAcute);
            break;
        case 4:
            item = item.toUpper() + "!";
            break;
        default:
            break;
        }
        text << item;
    }
    text << "ΣΟΦΟΣ"
         << "kat"
         << "KA"
         << "nika"
         << "zzz"
         << "-"
         << "42";

    int known = 0;
    int inflected = 0;
    int segmented = 0;
    for (const QString &word : std::as_const(text)) {
        const WordGloss fromScan = glossWord(scan, word);
        ASSERT_EQ(glossWord(index, word), fromScan) << qPrintable(word);
        known += fromScan.known ? 1 : 0;
        inflected += fromScan.feature.isEmpty() ? 0 : 1;
        // A word read as a chain of roots has them joined by hyphens in its stem.
        segmented += fromScan.stem.contains('-') ? 1 : 0;
        // Segmenting can ask for a root anywhere in a word, so the answers are compared at each
        // offset, including the one that starts at an accent.
        for (qsizetype at = 0; at < word.size(); ++at)
            ASSERT_EQ(index.longestRootAt(QStringView(word).mid(at)), scan.longestRootAt(QStringView(word).mid(at)))
                << qPrintable(word) << " at " << at;
    }
    EXPECT_EQ(interlinearGloss(*language, text.join(' ')), interlinearGloss(scan, text.join(' ')));

    // The cases above must really have been exercised.
    EXPECT_GT(known, 500);
    // Out of 1507 words. Without these floors the comparison would also pass if neither side read
    // anything.
    EXPECT_GT(inflected, 50);
    EXPECT_GT(segmented, 50);
    EXPECT_EQ(index.firstWordMatch(QStringLiteral("ΣΟΦΟΣ")), scan.firstWordMatch(QStringLiteral("ΣΟΦΟΣ")));
    // Agreement alone could mean that both found nothing, so a real match is required as well.
    EXPECT_GE(index.firstWordMatch(QStringLiteral("ΣΟΦΟΣ")), 0);
    EXPECT_GE(index.firstWordMatch(QStringLiteral("kat")), 0);
    EXPECT_EQ(index.firstWordMatch(QStringLiteral("   ")), scan.firstWordMatch(QStringLiteral("   ")));
    EXPECT_EQ(index.firstWordMatch(QString()), scan.firstWordMatch(QString()));
}

TEST(LexiconLookup, CaseFoldingMatchesQtComparison)
{
    const QString cases[][2] = {
        { "Kat", "kAT" },
        { QStringLiteral("σοφος"), QStringLiteral("ΣΟΦΟΣ") },
        { QStringLiteral("\u212Aat"), "kat" },
        { QStringLiteral("stra\u00DFe"), "STRASSE" },
        { QStringLiteral("\U00010400"), QStringLiteral("\U00010428") },
    };
    for (const auto &[a, b] : cases) {
        // Qt's comparison decides what is expected, so a pair need not be equal: for the one with
        // the sharp s, folding only has to come to the same verdict.
        const bool equalIgnoringCase = QString::compare(a, b, Qt::CaseInsensitive) == 0;
        EXPECT_EQ(foldCaseForLookup(a) == foldCaseForLookup(b), equalIgnoringCase) << qPrintable(a);
    }
}
