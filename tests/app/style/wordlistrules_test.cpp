/*
 * Checks the word-list style rules one at a time, then as members of the default rule set run over
 * a whole paragraph. Results are compared as text: describeIssues writes an issue as start+length,
 * k with its kind, the message and, where there is a replacement, "=>" followed by the whole text
 * as it then reads. Replacements are applied singly to the original text, so the expected strings
 * do not build on one another. Offsets count from the start of the text, so changing a test
 * sentence shifts the numbers after it.
 */
#include "app/style/defaultrules.h"
#include "app/style/wordlistrules.h"

#include "styletestsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace iw::app::style;
using iw::test::style::describeIssues;

TEST(WordListRules, Cases)
{
    struct Case
    {
        const char *name;
        // A factory: a row makes its own rule when it runs, so no rule object carries over from
        // one row to the next.
        std::function<std::unique_ptr<StyleRule>()> rule;
        QString text;
        QStringList expected;
    };
    const auto crutch = [] { return std::make_unique<CrutchWordRule>(); };
    const auto wordy = [] { return std::make_unique<WordinessRule>(); };
    const auto cliche = [] { return std::make_unique<ClicheRule>(); };
    // A removed filler takes one neighbouring space with it. In "Everyone said very, no." the word
    // is at 14+4, yet the space at 13 goes too, so the comma closes up to "said". At the start of
    // a sentence the space after the filler goes instead and the next word takes over the capital.
    const Case cases[] = {
        { "filler phrase opening a sentence", crutch, QStringLiteral("Kind of tired, she sat."),
            { QStringLiteral("0+7 k2 Filler word: Kind of => Tired, she sat.") } },
        { "filler inside a word is not reported", crutch, QStringLiteral("Everyone sat."), {} },
        { "filler before a comma", crutch, QStringLiteral("Everyone said very, no."),
            { QStringLiteral("14+4 k2 Filler word: very => Everyone said, no.") } },
        { "several fillers left to right", crutch, QStringLiteral("It was just really sort of odd."),
            { QStringLiteral("7+4 k2 Filler word: just => It was really sort of odd."),
                QStringLiteral("12+6 k2 Filler word: really => It was just sort of odd."),
                QStringLiteral("19+7 k2 Filler word: sort of => It was just really odd.") } },
        { "wordy phrase keeps the capital", wordy, QStringLiteral("In order to win"),
            { QStringLiteral("0+11 k4 Wordy: In order to → To => To win") } },
        { "wordy phrase mid-sentence", wordy, QStringLiteral("We met prior to the storm."),
            { QStringLiteral("7+8 k4 Wordy: prior to → before => We met before the storm.") } },
        { "wordy phrase in capitals", wordy, QStringLiteral("EACH AND EVERY day"),
            { QStringLiteral("0+14 k4 Wordy: EACH AND EVERY → Every => Every day") } },
        { "cliché with a plainer suggestion", cliche, QStringLiteral("Once in a blue moon"),
            { QStringLiteral("0+19 k6 Cliché: Once in a blue moon => Rarely") } },
        { "cliché without a suggestion has no fix", cliche, QStringLiteral("It was better late than never."),
            { QStringLiteral("7+22 k6 Cliché: better late than never") } },
        { "cliché must end at a word boundary", cliche, QStringLiteral("break the ices"), {} },
    };
    // The text is passed twice because an issue holds positions into it, which describeIssues
    // needs the text to resolve.
    for (const Case &c : cases)
        EXPECT_EQ(describeIssues(c.rule()->check(c.text), c.text), c.expected) << c.name;
}

TEST(WordListRules, IdsAndKinds)
{
    EXPECT_EQ(CrutchWordRule().id(), QStringLiteral("crutch-word"));
    // These are the numbers that appear after k in the expected strings, so renumbering a kind
    // breaks those strings as well.
    EXPECT_EQ(CrutchWordRule().kind(), 2);
    EXPECT_EQ(WordinessRule().id(), QStringLiteral("wordiness"));
    EXPECT_EQ(WordinessRule().kind(), 4);
    EXPECT_EQ(ClicheRule().id(), QStringLiteral("cliche"));
    EXPECT_EQ(ClicheRule().kind(), 6);
}

TEST(DefaultStyleRules, SevenIndependentRulesInOrder)
{
    const StyleRuleSet first = defaultStyleRules();
    const StyleRuleSet second = defaultStyleRules();
    ASSERT_EQ(first.size(), 7u);
    ASSERT_EQ(second.size(), 7u);
    std::vector<int> kinds;
    for (size_t i = 0; i < first.size(); ++i) {
        kinds.push_back(first[i]->kind());
        // Two calls must hand out separate rule objects with the same id at the same place; a set
        // can then be changed or dropped without touching another.
        EXPECT_NE(first[i].get(), second[i].get());
        EXPECT_EQ(first[i]->id(), second[i]->id());
    }
    // The order of the set is not the order of the kind numbers: repeated words (3) come first,
    // and long sentences (0) only fifth.
    EXPECT_EQ(kinds, (std::vector<int> { 3, 2, 4, 1, 0, 5, 6 }));
}

TEST(DefaultStyleRules, ParagraphWithEveryKind)
{
    // 43 words long, the count that the expected message quotes.
    const QString longSentence = QStringLiteral(
        "We walked along the river and past the mill and over the bridge and through the market where the "
        "traders called out their prices and the children ran between the stalls while the bells of the old "
        "church rang for the evening service.");
    // The opening part is 72 characters with its final space, so the long sentence starts at 72.
    // One space follows it, which puts "In order to" at 73 plus its length; "In order to rest, we
    // stopped. " adds 30 more before the cliché.
    const QString text = QStringLiteral("The the storm came. It was really late, and the gate was opened slowly. ")
        + longSentence + QStringLiteral(" In order to rest, we stopped. At the end of the day, we slept.");
    const StyleRuleSet rules = defaultStyleRules();
    const std::vector<StyleIssue> issues = runStyleRules(rules, text);
    std::set<int> kinds;
    for (const StyleIssue &issue : issues)
        kinds.insert(issue.kind);
    EXPECT_EQ(kinds, (std::set<int> { 0, 1, 2, 3, 4, 5, 6 }));
    // Issues are expected by start position, not in the order of the rules: the adverb at 64
    // precedes the long sentence at 72, although its rule comes later in the set. The passive
    // voice and long sentence entries have no "=>" because they offer no replacement.
    EXPECT_EQ(iw::test::style::describeIssues(issues, text),
        (QStringList {
            QStringLiteral("0+7 k3 Repeated word: The => The storm came. It was really late, and the gate was "
                           "opened slowly. ")
                + longSentence + QStringLiteral(" In order to rest, we stopped. At the end of the day, we slept."),
            QStringLiteral("27+6 k2 Filler word: really => The the storm came. It was late, and the gate was "
                           "opened slowly. ")
                + longSentence + QStringLiteral(" In order to rest, we stopped. At the end of the day, we slept."),
            QStringLiteral("53+10 k1 Passive voice: was opened"),
            QStringLiteral("64+6 k5 Adverb: slowly. Consider a stronger verb. => The the storm came. It was "
                           "really late, and the gate was opened. ")
                + longSentence + QStringLiteral(" In order to rest, we stopped. At the end of the day, we slept."),
            QStringLiteral("72+%1 k0 Long sentence (43 words). Consider breaking it up.").arg(longSentence.size()),
            QStringLiteral("%1+11 k4 Wordy: In order to → To => ").arg(73 + longSentence.size())
                + QStringLiteral("The the storm came. It was really late, and the gate was opened slowly. ")
                + longSentence + QStringLiteral(" To rest, we stopped. At the end of the day, we slept."),
            QStringLiteral("%1+21 k6 Cliché: At the end of the day => ").arg(73 + longSentence.size() + 30)
                + QStringLiteral("The the storm came. It was really late, and the gate was opened slowly. ")
                + longSentence + QStringLiteral(" In order to rest, we stopped. Ultimately, we slept."),
        }));
}
