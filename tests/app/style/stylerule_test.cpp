#include "app/style/defaultrules.h"
#include "app/style/stylerule.h"

#include "styletestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace iw::app::style;
using iw::test::style::applyFix;

namespace {

// A rule that reports a fixed list of issues, to observe how a set is run.
class FixedRule final : public StyleRule
{
public:
    FixedRule(int kind, std::vector<std::pair<qsizetype, qsizetype>> ranges) : m_kind(kind), m_ranges(std::move(ranges))
    { }
    QString id() const override { return QStringLiteral("fixed"); }
    int kind() const override { return m_kind; }
    std::vector<StyleIssue> check(QStringView) const override
    {
        std::vector<StyleIssue> issues;
        for (const auto &[start, length] : m_ranges)
            issues.push_back({ start, length, m_kind, QStringLiteral("fixed"), {} });
        return issues;
    }

private:
    int m_kind;
    std::vector<std::pair<qsizetype, qsizetype>> m_ranges;
};

} // namespace

TEST(StyleFixes, DeleteFixLeavesTidyText)
{
    struct Case
    {
        const char *name;
        QString text;
        qsizetype start;
        qsizetype length;
        QString flagged;
        QString after;
    };
    const Case cases[] = {
        { "word between spaces", QStringLiteral("It was very good."), 7, 4, QStringLiteral("very"),
            QStringLiteral("It was good.") },
        { "commas on both sides go", QStringLiteral("He was, really, tired."), 8, 6, QStringLiteral("really"),
            QStringLiteral("He was tired.") },
        { "sentence opener with comma recapitalises", QStringLiteral("Basically, it works."), 0, 9,
            QStringLiteral("Basically"), QStringLiteral("It works.") },
        { "second copy of a word", QStringLiteral("the the cat"), 4, 3, QStringLiteral("the"),
            QStringLiteral("the cat") },
        { "before a full stop no space is left", QStringLiteral("the the."), 4, 3, QStringLiteral("the"),
            QStringLiteral("the.") },
        { "line break stays and gets no space", QStringLiteral("It was very\nlate."), 7, 4, QStringLiteral("very"),
            QStringLiteral("It was\nlate.") },
        { "after a line break the next word is capitalised", QStringLiteral("Fine.\nreally it is."), 6, 6,
            QStringLiteral("really"), QStringLiteral("Fine.\nIt is.") },
        { "closing quote after a full stop ends a sentence", QStringLiteral("She left.\u201D Honestly, we won."), 11, 8,
            QStringLiteral("Honestly"), QStringLiteral("She left.\u201D We won.") },
        { "question mark ends a sentence", QStringLiteral("Why? Just because."), 5, 4, QStringLiteral("Just"),
            QStringLiteral("Why? Because.") },
        { "after an opening quotation mark no space is left", QStringLiteral("\u201CJust do it,\u201D she said."), 1, 4,
            QStringLiteral("Just"), QStringLiteral("\u201CDo it,\u201D she said.") },
        { "after an opening straight quote no space is left", QStringLiteral("\"Just do it,\" she said."), 1, 4,
            QStringLiteral("Just"), QStringLiteral("\"Do it,\" she said.") },
        { "inside a bracket mid-sentence", QStringLiteral("a (very good) day"), 3, 4, QStringLiteral("very"),
            QStringLiteral("a (good) day") },
        { "a closing straight quote before a space keeps it", QStringLiteral("He said \"yes\" very loudly."), 14, 4,
            QStringLiteral("very"), QStringLiteral("He said \"yes\" loudly.") },
        { "closing mark at index 0 is mid-sentence", QStringLiteral(") very good"), 2, 4, QStringLiteral("very"),
            QStringLiteral(") good") },
        { "empty range changes nothing", QStringLiteral("abc"), 1, 0, QString(), QStringLiteral("abc") },
        { "start past the end is clamped", QStringLiteral("abc"), 5, 3, QString(), QStringLiteral("abc") },
        { "negative start is clamped", QStringLiteral("ab c"), -2, 2, QStringLiteral("ab"), QStringLiteral("C") },
        { "whole text", QStringLiteral("very"), 0, 4, QStringLiteral("very"), QString() },
    };
    for (const Case &c : cases) {
        const StyleFix fix = makeDeleteFix(c.text, c.start, c.length);
        EXPECT_EQ(fix.kind, StyleFixKind::Delete) << c.name;
        EXPECT_EQ(fix.flaggedText, c.flagged) << c.name;
        EXPECT_EQ(applyFix(c.text, fix), c.after) << c.name;
    }
    // The first worked result in detail: " very " becomes one space.
    const StyleFix fix = makeDeleteFix(u"It was very good.", 7, 4);
    EXPECT_EQ(fix.start, 6);
    EXPECT_EQ(fix.length, 6);
    EXPECT_EQ(fix.replacement, QStringLiteral(" "));
}

TEST(StyleFixes, ReplaceFixKeepsInitialCapital)
{
    struct Case
    {
        const char *name;
        QString text;
        qsizetype start;
        qsizetype length;
        QString replacement;
        QString flagged;
        QString after;
    };
    const Case cases[] = {
        { "capital carried over", QStringLiteral("In order to win"), 0, 11, QStringLiteral("to"),
            QStringLiteral("In order to"), QStringLiteral("To win") },
        { "lower case unchanged", QStringLiteral("so in order to win"), 3, 11, QStringLiteral("to"),
            QStringLiteral("in order to"), QStringLiteral("so to win") },
        { "empty replacement", QStringLiteral("Big dog"), 0, 4, QString(), QStringLiteral("Big "),
            QStringLiteral("dog") },
        { "range clamped to the text", QStringLiteral("abc"), 2, 10, QStringLiteral("x"), QStringLiteral("c"),
            QStringLiteral("abx") },
    };
    for (const Case &c : cases) {
        const StyleFix fix = makeReplaceFix(c.text, c.start, c.length, c.replacement);
        EXPECT_EQ(fix.kind, StyleFixKind::Replace) << c.name;
        EXPECT_EQ(fix.flaggedText, c.flagged) << c.name;
        EXPECT_EQ(applyFix(c.text, fix), c.after) << c.name;
    }
}

TEST(StyleKinds, NamesBothWays)
{
    const char16_t *const names[]
        = { u"readability", u"passive", u"crutch-word", u"repetition", u"wordiness", u"adverb", u"cliche" };
    for (int kind = 0; kind < 7; ++kind) {
        EXPECT_EQ(styleKindName(kind), QString::fromUtf16(names[kind])) << kind;
        EXPECT_EQ(parseStyleKindName(QString::fromUtf16(names[kind])), kind) << kind;
    }
    EXPECT_EQ(styleKindName(7), QString());
    EXPECT_EQ(styleKindName(-1), QString());
    for (const QString &unknown : { QStringLiteral("Adverb"), QStringLiteral(" adverb"), QStringLiteral("adverb "),
             QString(), QStringLiteral("adverbs") })
        EXPECT_EQ(parseStyleKindName(unknown), std::nullopt) << unknown.toStdString();
}

TEST(StyleRuleSets, RunSortsByStartThenShorterFirst)
{
    StyleRuleSet rules;
    rules.push_back(
        std::make_unique<FixedRule>(0, std::vector<std::pair<qsizetype, qsizetype>> { { 5, 3 }, { 0, 10 } }));
    rules.push_back(
        std::make_unique<FixedRule>(1, std::vector<std::pair<qsizetype, qsizetype>> { { 5, 1 }, { 2, 2 } }));
    const std::vector<StyleIssue> issues = runStyleRules(rules, u"0123456789");
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    for (const StyleIssue &issue : issues)
        ranges.emplace_back(issue.start, issue.length);
    EXPECT_EQ(ranges, (std::vector<std::pair<qsizetype, qsizetype>> { { 0, 10 }, { 2, 2 }, { 5, 1 }, { 5, 3 } }));
}

TEST(StyleRuleSets, RunOrdersEqualIssuesAsSortingThemAllDoes)
{
    // Many rules, each of its own kind, with issues on a few ranges, so that
    // equal ranges meet across rules; the reference sorts the issues as they
    // come rule by rule.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        StyleRuleSet rules;
        for (int kind = 0; kind < 12; ++kind) {
            std::vector<std::pair<qsizetype, qsizetype>> ranges;
            for (unsigned n = rng() % 30; n > 0; --n)
                ranges.emplace_back(rng() % 6, rng() % 3);
            rules.push_back(std::make_unique<FixedRule>(kind, std::move(ranges)));
        }
        std::vector<StyleIssue> expected;
        for (const auto &rule : rules) {
            for (StyleIssue &issue : rule->check(u"text"))
                expected.push_back(std::move(issue));
        }
        std::sort(expected.begin(), expected.end(), [](const StyleIssue &a, const StyleIssue &b) {
            return a.start != b.start ? a.start < b.start : a.length < b.length;
        });
        const auto describe = [](const std::vector<StyleIssue> &issues) {
            QStringList lines;
            for (const StyleIssue &issue : issues)
                lines.append(QStringLiteral("%1+%2 k%3").arg(issue.start).arg(issue.length).arg(issue.kind));
            return lines;
        };
        EXPECT_EQ(describe(runStyleRules(rules, u"text")), describe(expected)) << round;
    }
}

TEST(StyleRuleSets, EmptyTextGivesNoIssues)
{
    const StyleRuleSet rules = defaultStyleRules();
    for (const auto &rule : rules)
        EXPECT_TRUE(rule->check(QStringView()).empty()) << rule->id().toStdString();
    EXPECT_TRUE(runStyleRules(rules, u"").empty());
}
