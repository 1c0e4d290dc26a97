#include "app/style/patternrules.h"

#include "styletestsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace iw::app::style;
using iw::test::style::describeIssues;

namespace {

QString words(int count, const QString &word = QStringLiteral("word"))
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(word);
    return list.join(u' ');
}

struct RuleCase
{
    const char *name;
    std::function<std::unique_ptr<StyleRule>()> rule;
    QString text;
    QStringList expected; // describeIssues lines
};

template <typename Rule> std::function<std::unique_ptr<StyleRule>()> make()
{
    return [] { return std::make_unique<Rule>(); };
}

void runCases(const std::vector<RuleCase> &cases)
{
    for (const RuleCase &c : cases) {
        const std::unique_ptr<StyleRule> rule = c.rule();
        EXPECT_EQ(describeIssues(rule->check(c.text), c.text), c.expected) << c.name;
    }
}

} // namespace

TEST(PatternRules, IdsAndKinds)
{
    EXPECT_EQ(LongSentenceRule().id(), QStringLiteral("long-sentence"));
    EXPECT_EQ(LongSentenceRule().kind(), 0);
    EXPECT_EQ(PassiveVoiceRule().id(), QStringLiteral("passive-voice"));
    EXPECT_EQ(PassiveVoiceRule().kind(), 1);
    EXPECT_EQ(RepeatedWordRule().id(), QStringLiteral("repeated-word"));
    EXPECT_EQ(RepeatedWordRule().kind(), 3);
    EXPECT_EQ(AdverbRule().id(), QStringLiteral("adverb"));
    EXPECT_EQ(AdverbRule().kind(), 5);
}

TEST(PatternRules, LongSentence)
{
    const QString forty = words(40) + u'.';
    const QString fortyOne = words(41) + u'.';
    const QString longMessage = QStringLiteral(" k0 Long sentence (41 words). Consider breaking it up.");
    const QString twoParagraphs = words(20) + u'\n' + words(21);
    runCases({
        { "40 words is fine", make<LongSentenceRule>(), forty, {} },
        { "41 words, trimmed, end punctuation included", make<LongSentenceRule>(),
            QStringLiteral("  ") + fortyOne + QStringLiteral("  Short one!"),
            { QStringLiteral("2+%1").arg(fortyOne.size()) + longMessage } },
        { "a run of end marks belongs to the sentence", make<LongSentenceRule>(),
            QStringLiteral("Short. ") + words(41) + QStringLiteral("?!? Next"),
            { QStringLiteral("7+%1").arg(words(41).size() + 3) + longMessage } },
        { "no end punctuation: one sentence", make<LongSentenceRule>(), words(41),
            { QStringLiteral("0+%1").arg(words(41).size()) + longMessage } },
        { "a line break does not end a sentence", make<LongSentenceRule>(), twoParagraphs,
            { QStringLiteral("0+%1").arg(twoParagraphs.size()) + longMessage } },
        { "semicolons do not end a sentence", make<LongSentenceRule>(), words(20) + u';' + u' ' + words(21) + u'.',
            { QStringLiteral("0+%1").arg(words(20).size() + 2 + words(21).size() + 1) + longMessage } },
        { "only whitespace and marks", make<LongSentenceRule>(), QStringLiteral("  \n ... !"), {} },
    });
}

TEST(PatternRules, PassiveVoice)
{
    runCases({
        { "was written", make<PassiveVoiceRule>(), QStringLiteral("The letter was written."),
            { QStringLiteral("11+11 k1 Passive voice: was written") } },
        { "not between", make<PassiveVoiceRule>(), QStringLiteral("It is not done"),
            { QStringLiteral("3+11 k1 Passive voice: is not done") } },
        { "-ly word between", make<PassiveVoiceRule>(), QStringLiteral("She was quickly seen"),
            { QStringLiteral("4+16 k1 Passive voice: was quickly seen") } },
        { "any -ed word counts", make<PassiveVoiceRule>(), QStringLiteral("He was tired"),
            { QStringLiteral("3+9 k1 Passive voice: was tired") } },
        { "one letter before ed is too short", make<PassiveVoiceRule>(), QStringLiteral("He was red"), {} },
        { "case ignored, two in a row", make<PassiveVoiceRule>(), QStringLiteral("WAS TAKEN and were Met."),
            { QStringLiteral("0+9 k1 Passive voice: WAS TAKEN"), QStringLiteral("14+8 k1 Passive voice: were Met") } },
        { "participle must end the word", make<PassiveVoiceRule>(), QStringLiteral("It was settled. It is setting."),
            { QStringLiteral("3+11 k1 Passive voice: was settled") } },
        { "auxiliary must be a whole word", make<PassiveVoiceRule>(), QStringLiteral("This taken"), {} },
    });
}

TEST(PatternRules, RepeatedWord)
{
    runCases({
        { "first copy named, second removed", make<RepeatedWordRule>(), QStringLiteral("The the cat"),
            { QStringLiteral("0+7 k3 Repeated word: The => The cat") } },
        { "three copies give two issues", make<RepeatedWordRule>(), QStringLiteral("the the the"),
            { QStringLiteral("0+7 k3 Repeated word: the => the the"),
                QStringLiteral("4+7 k3 Repeated word: the => the the") } },
        { "line break between: none", make<RepeatedWordRule>(), QStringLiteral("the\nthe"), {} },
        { "tabs and spaces between", make<RepeatedWordRule>(), QStringLiteral("go \t go."),
            { QStringLiteral("0+7 k3 Repeated word: go => go.") } },
        { "second copy must be whole", make<RepeatedWordRule>(), QStringLiteral("the theory"), {} },
        { "first copy must be whole", make<RepeatedWordRule>(), QStringLiteral("bathe the"), {} },
        { "non-ASCII letters", make<RepeatedWordRule>(), QStringLiteral("Élan élan vital"),
            { QStringLiteral("0+9 k3 Repeated word: Élan => Élan vital") } },
    });
}

TEST(PatternRules, Adverb)
{
    runCases({
        { "adverb removed with its space", make<AdverbRule>(), QStringLiteral("He ran quickly."),
            { QStringLiteral("7+7 k5 Adverb: quickly. Consider a stronger verb. => He ran.") } },
        { "exceptions compared lower-cased", make<AdverbRule>(), QStringLiteral("Really, only a family."), {} },
        { "too short", make<AdverbRule>(), QStringLiteral("fly"), {} },
        { "sentence opener recapitalises", make<AdverbRule>(), QStringLiteral("Slowly, she turned."),
            { QStringLiteral("0+6 k5 Adverb: Slowly. Consider a stronger verb. => She turned.") } },
        { "must end the word", make<AdverbRule>(), QStringLiteral("The bullying ended."), {} },
    });
}
