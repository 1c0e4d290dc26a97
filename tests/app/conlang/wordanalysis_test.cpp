/*
 * Checks how a written word is taken apart for glossing. Two routes are covered: stripping an
 * affix by a paradigm rule and looking up the stem, and cutting a form into a run of lexicon
 * roots. Roots are glossed by their slot and by the polarity marker, and sense patterns may then
 * merge neighbouring roots into one with a gloss of its own. The helpers build small languages in
 * which the order of entries and rules often decides which match wins.
 */
#include "app/conlang/wordanalysis.h"

#include "app/conlang/lexiconlookup.h"

#include "support/lexiconentry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace iw::core::conlang;
using namespace iw::app::conlang;
using iw::core::foundation::ContentId;
using iw::test::lexiconEntry;

namespace {

const QString waAcute = QString(QChar(0x0301));

// The default feature is a filler for cases that only look at the stem.
ParadigmRule waRule(AffixType type, const QString &affix, const QString &feature = QStringLiteral("f"))
{
    ParadigmRule rule;
    rule.type = type;
    rule.affix = affix;
    rule.feature = feature;
    return rule;
}

// A root rule has no affix: it names a lexicon word and gives it a feature when the word stands in
// the given slot and pole. Slots count from 0, and a position class of -1 admits any slot.
ParadigmRule waRootRule(const QString &rootWord, const QString &feature, int positionClass, bool opposite)
{
    ParadigmRule rule = waRule(AffixType::root, QString(), feature);
    rule.rootWord = rootWord;
    rule.positionClass = positionClass;
    rule.usesOppositePolarity = opposite;
    return rule;
}

std::unique_ptr<Language> waLanguage(std::vector<LexiconEntry> lexicon, std::vector<ParadigmRule> rules = {})
{
    auto language = std::make_unique<Language>(ContentId::create(), QStringLiteral("Analysed"));
    language->setLexicon(std::move(lexicon));
    Grammar grammar;
    // Without rules the grammar gets no paradigm at all, rather than an empty one.
    if (!rules.empty())
        grammar.paradigms.push_back({ QStringLiteral("Main"), QStringLiteral("noun"), std::move(rules) });
    language->setGrammar(grammar);
    Orthography orthography;
    orthography.polarityMarker = waAcute;
    language->setOrthography(orthography);
    return language;
}

// Reduces morphemes to their forms, so that a test on cutting need not repeat the glosses.
QStringList waForms(const std::vector<GlossMorpheme> &morphemes)
{
    QStringList forms;
    for (const GlossMorpheme &morpheme : morphemes)
        forms.append(morpheme.form);
    return forms;
}

} // namespace

TEST(WordAnalysis, StrippingAffixes)
{
    struct Case
    {
        const char *name;
        ParadigmRule rule;
        QString form;
        QString stem;
    };
    // An empty result means that the rule does not fit, so a rule may not use up the whole form:
    // ge|t takes ge and t from get and leaves nothing. A circumfix is split at its bar, and
    // gemacht leaves mach. Two empty parts do fit and return the form unchanged, unlike an empty
    // suffix or prefix.
    const Case cases[] = {
        { "suffix must leave a stem", waRule(AffixType::suffix, "s"), "s", "" },
        { "suffix", waRule(AffixType::suffix, "s"), "dogs", "dog" },
        { "suffix ignores case", waRule(AffixType::suffix, "S"), "dogs", "dog" },
        { "suffix not at the end", waRule(AffixType::suffix, "s"), "sod", "" },
        { "empty suffix never fits", waRule(AffixType::suffix, ""), "dogs", "" },
        { "prefix ignores case", waRule(AffixType::prefix, "Un"), "unhappy", "happy" },
        { "empty prefix never fits", waRule(AffixType::prefix, ""), "happy", "" },
        { "circumfix", waRule(AffixType::circumfix, "ge|t"), "gemacht", "mach" },
        { "circumfix must leave a stem", waRule(AffixType::circumfix, "ge|t"), "get", "" },
        { "circumfix missing its end", waRule(AffixType::circumfix, "ge|t"), "gemachs", "" },
        { "circumfix without a bar is a prefix", waRule(AffixType::circumfix, "ge"), "gemacht", "macht" },
        { "circumfix third part ignored", waRule(AffixType::circumfix, "ge|t|en"), "gemacht", "mach" },
        { "circumfix of empty parts fits anything", waRule(AffixType::circumfix, "|"), "abc", "abc" },
        { "circumfix of empty parts needs a form", waRule(AffixType::circumfix, "|"), "", "" },
        { "none never fits", waRule(AffixType::none, "s"), "dogs", "" },
        { "replacement never fits", waRule(AffixType::replacement, "s"), "dogs", "" },
        { "root never fits", waRule(AffixType::root, "s"), "dogs", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(stripAffix(c.form, c.rule), c.stem) << c.name;
}

TEST(WordAnalysis, InflectedFormsFollowGrammarOrder)
{
    // The earlier rule "s" wins whenever its stem is a word, even though the
    // later, longer "es" would fit too.
    const auto language = waLanguage({ lexiconEntry("box", "container"), lexiconEntry("Boxe", "fighter") },
        { waRule(AffixType::suffix, "s", "plural"), waRule(AffixType::suffix, "es", "collective"),
            waRule(AffixType::replacement, "x", "odd"), waRootRule("box", "past", -1, false) });

    const std::optional<WordGloss> boxes = analyseInflectedForm(*language, "BOXES");
    ASSERT_TRUE(boxes.has_value());
    // The form stays as typed, while the stem takes the lexicon's spelling: BOXES without s is
    // BOXE, which finds Boxe.
    EXPECT_EQ(*boxes, (WordGloss { "BOXES", "Boxe", "fighter", "plural", true }));

    // Without "boxe" the later rule gets its turn.
    const auto plain = waLanguage({ lexiconEntry("box", "container") },
        { waRule(AffixType::suffix, "s", "plural"), waRule(AffixType::suffix, "es", "collective") });
    // boxes without s is boxe, which is no word here, so es is tried and leaves box.
    const std::optional<WordGloss> later = analyseInflectedForm(*plain, "boxes");
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->stem, "box");
    EXPECT_EQ(later->feature, "collective");

    // Replacement and root rules and a bare lexicon word give no analysis.
    EXPECT_FALSE(analyseInflectedForm(*language, "bo").has_value());
    EXPECT_FALSE(analyseInflectedForm(*language, "box").has_value());
    EXPECT_FALSE(analyseInflectedForm(*language, "zzz").has_value());
}

TEST(WordAnalysis, FeatureLabels)
{
    // The feature is split at its dots and empty pieces are dropped. Known names are abbreviated
    // whatever their case, and others are put in capitals: past..dual gives PST.DU, perfective
    // gives PERFECTIVE.
    const std::pair<const char *, const char *> cases[] = {
        { "Plural", "PL" },
        { "perfective", "PERFECTIVE" },
        { "past.plural", "PST.PL" },
        { "Past.plural", "PST.PL" },
        { "1sg", "1SG" },
        { "past..dual", "PST.DU" },
        { ".locative.", "LOC" },
        { "nominative.accusative.genitive.dative.ablative", "NOM.ACC.GEN.DAT.ABL" },
        { "singular.present.future", "SG.PRS.FUT" },
        { "", "" },
    };
    for (const auto &[feature, label] : cases)
        EXPECT_EQ(featureGlossLabel(feature), label) << feature;
}

TEST(WordAnalysis, RootSegmentation)
{
    struct Case
    {
        const char *name;
        std::vector<QString> words;
        QString form;
        QStringList forms;
    };
    // The cut takes the longest root that fits at each place and does not go back. For katu with
    // kat, ka and tu it takes kat, finds nothing for u and gives up, although ka and tu would fit.
    // The result is empty unless at least two roots cover the whole form.
    const Case cases[] = {
        { "longest root first", { "ka", "kat", "u" }, "katu", { "kat", "u" } },
        { "no backtracking", { "kat", "ka", "tu" }, "katu", {} },
        { "a single root is no segmentation", { "kat", "u" }, "kat", {} },
        { "case ignored, stored form kept", { "Na", "KI" }, "naki", { "Na", "KI" } },
        { "stored spaces kept, trimmed word matched", { " na ", "ki" }, "naki", { " na ", "ki" } },
        { "blank words never match", { "   ", "na" }, "nana", { "na", "na" } },
        { "earliest of equal matches", { "na", "NA", "ki" }, "NAki", { "na", "ki" } },
        { "empty lexicon", {}, "naki", {} },
        { "empty form", { "na" }, "", {} },
    };
    for (const Case &c : cases) {
        std::vector<LexiconEntry> lexicon;
        for (const QString &word : c.words)
            lexicon.push_back(lexiconEntry(word, word.trimmed().toLower() + "-gloss"));
        const auto language = waLanguage(lexicon);
        // The two overloads, one taking the language and one an index built from it, must cut
        // alike.
        EXPECT_EQ(waForms(segmentRoots(*language, c.form, -1, MarkedWord())), c.forms) << c.name;
        EXPECT_EQ(waForms(segmentRoots(LexiconIndex(*language), c.form, -1, MarkedWord())), c.forms) << c.name;
    }
}

TEST(WordAnalysis, RootsGlossForSlotAndPole)
{
    LexiconEntry na = lexiconEntry("na", "water");
    na.oppositeGloss = "fire";
    na.senses.push_back({ "river", 1, false, {} });
    // Slot 1 is the second root. ki gains its feature only there; na gains one in any slot, but
    // only in its opposite pole.
    const auto language = waLanguage({ na, lexiconEntry("ki", "stone") },
        { waRootRule("ki", "past", 1, false), waRootRule("na", "negative", -1, true) });

    // Second slot: the slot sense of "na", and the root rule of "ki" in slot 1.
    const std::vector<GlossMorpheme> plain = segmentRoots(*language, "kina", -1, MarkedWord());
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0], (GlossMorpheme { "ki", "stone", "", false }));
    EXPECT_EQ(plain[1], (GlossMorpheme { "na", "river", "", false }));

    const std::vector<GlossMorpheme> slotted = segmentRoots(*language, "naki", -1, MarkedWord());
    ASSERT_EQ(slotted.size(), 2u);
    EXPECT_EQ(slotted[0], (GlossMorpheme { "na", "water", "", false }));
    EXPECT_EQ(slotted[1], (GlossMorpheme { "ki", "stone", "past", false }));

    // The marker on the "a" of "na": that root reads in its opposite pole, and
    // the rule for the opposite pole gives it a feature. The offset places the
    // form inside the marked word "(kiná)".
    const MarkedWord marked = stripPolarityMarker("(kina" + waAcute + ")", waAcute);
    const std::vector<GlossMorpheme> poled = segmentRoots(*language, "kina", 1, marked);
    ASSERT_EQ(poled.size(), 2u);
    EXPECT_EQ(poled[0], (GlossMorpheme { "ki", "stone", "", false }));
    // The opposite gloss wins over the slot sense river, although na is in slot 1 again.
    EXPECT_EQ(poled[1], (GlossMorpheme { "na", "fire", "negative", true }));

    // Without an offset no root is marked.
    EXPECT_FALSE(segmentRoots(*language, "kina", -1, marked)[1].oppositePolarity);
}

TEST(WordAnalysis, SensePatternsCollapseLongestFirst)
{
    LexiconEntry pair = lexiconEntry("ko", "sky");
    pair.senses.push_back({ "lake", -1, false, { { "na", false }, { "ki", false } } });
    LexiconEntry bracket = lexiconEntry("lu", "song");
    // An empty root in a pattern matches any plain root, so this one covers na, some root, na.
    bracket.senses.push_back({ "river", -1, false, { { "na", false }, { "", false }, { "na", false } } });
    bracket.senses.push_back({ "  ", -1, false, { { "na", false } } }); // a blank gloss is no pattern sense
    LexiconEntry after = lexiconEntry("mo", "hand");
    after.senses.push_back({ "delta", -1, false, { { "", false }, { "mo", false } } });
    const auto language
        = waLanguage({ pair, bracket, after, lexiconEntry("na", "water"), lexiconEntry("ki", "stone") });

    const std::vector<LexiconSense> senses = patternSenses(*language);
    ASSERT_EQ(senses.size(), 3u);
    // The longest pattern comes first; lake and delta both have two items and keep their lexicon
    // order.
    EXPECT_EQ(senses[0].gloss, "river");
    EXPECT_EQ(senses[1].gloss, "lake");
    EXPECT_EQ(senses[2].gloss, "delta");

    // na ki na: the three-item bracketing takes the run before the two-item
    // "na ki" sees it; the merged root is plain, so the empty root of "_ mo"
    // matches it.
    std::vector<GlossMorpheme> morphemes = segmentRoots(*language, "nakinamo", -1, MarkedWord());
    ASSERT_EQ(waForms(morphemes), QStringList({ "na", "ki", "na", "mo" }));
    // Morphemes are merged in place: na ki na becomes na+ki+na with the gloss river, and that
    // together with mo becomes delta.
    applySensePatterns(*language, morphemes);
    ASSERT_EQ(morphemes.size(), 1u);
    EXPECT_EQ(morphemes[0], (GlossMorpheme { "na+ki+na+mo", "delta", "", false }));

    // Matching goes on after a collapse: two "na ki" runs both collapse.
    std::vector<GlossMorpheme> twice = segmentRoots(*language, "nakinaki", -1, MarkedWord());
    applySensePatterns(*language, twice);
    // The three-item pattern takes na ki na first. The ki that remains follows a merged root,
    // which is no longer na, so lake cannot match.
    EXPECT_EQ(waForms(twice), QStringList({ "na+ki+na", "ki" }));
    std::vector<GlossMorpheme> lakes = segmentRoots(*language, "nakikinaki", -1, MarkedWord());
    applySensePatterns(*language, lakes);
    // No three neighbours here run na, some root, na, so the two-item pattern merges both ends and
    // leaves the middle ki.
    EXPECT_EQ(waForms(lakes), QStringList({ "na+ki", "ki", "na+ki" }));
}
