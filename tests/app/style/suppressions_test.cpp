#include "app/style/suppressions.h"

#include "app/style/defaultrules.h"

#include "styletestsupport.h"

#include <gtest/gtest.h>

using namespace iw::app::style;

namespace {

StyleIssue issue(qsizetype start, qsizetype length, int kind = 0)
{
    return { start, length, kind, QStringLiteral("%1+%2").arg(start).arg(length), {} };
}

QStringList messages(const std::vector<StyleIssue> &issues)
{
    QStringList out;
    for (const StyleIssue &i : issues)
        out.append(i.message);
    return out;
}

} // namespace

TEST(StyleIssueLookup, IssuesAtPosition)
{
    const std::vector<StyleIssue> issues = { issue(10, 20), issue(12, 4), issue(12, 4, 3), issue(14, 2) };
    struct Case
    {
        qsizetype position;
        QStringList expected;
    };
    const Case cases[] = {
        { 13, { QStringLiteral("12+4"), QStringLiteral("12+4"), QStringLiteral("10+20") } },
        { 15, { QStringLiteral("14+2"), QStringLiteral("12+4"), QStringLiteral("12+4"), QStringLiteral("10+20") } },
        { 10, { QStringLiteral("10+20") } },
        { 29, { QStringLiteral("10+20") } },
        { 30, {} }, // the end is exclusive
        { 9, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(messages(issuesAt(issues, c.position)), c.expected) << c.position;
    // Equal lengths keep their input order.
    const std::vector<StyleIssue> at13 = issuesAt(issues, 13);
    EXPECT_EQ(at13[0].kind, 0);
    EXPECT_EQ(at13[1].kind, 3);
}

TEST(StyleSuppressionsFile, ParseAndWriteBack)
{
    struct Case
    {
        const char *name;
        QString text;
        QString written;
    };
    const Case cases[] = {
        { "the example list", QStringLiteral("adverb\ncrutch-word\tjust\ncliche\tat the end of the day"),
            QStringLiteral("adverb\ncrutch-word\tjust\ncliche\tat the end of the day") },
        { "kinds first in kind order, keys by kind then word",
            QStringLiteral("cliche\tzebra\nadverb\ncrutch-word\tso\nreadability\ncrutch-word\tjust\ncliche\tAbc"),
            QStringLiteral("readability\nadverb\ncrutch-word\tjust\ncrutch-word\tso\ncliche\tabc\ncliche\tzebra") },
        { "capitalised name suppresses nothing", QStringLiteral("Adverb"), QString() },
        { "names are trimmed", QStringLiteral("  adverb \r\n"), QStringLiteral("adverb") },
        { "word trimmed and lower-cased", QStringLiteral("crutch-word\t  JUST  "),
            QStringLiteral("crutch-word\tjust") },
        { "empty word adds nothing", QStringLiteral("crutch-word\t\ncrutch-word\t   "), QString() },
        { "later tabs stay in the word", QStringLiteral("cliche\ta\tb"), QStringLiteral("cliche\ta\tb") },
        { "unknown names and empty lines skipped", QStringLiteral("\n\nadverbs\nstyle\tword\n\npassive\n"),
            QStringLiteral("passive") },
        { "duplicates collapse", QStringLiteral("adverb\nadverb\nrepetition\tthe the\nrepetition\tThe The"),
            QStringLiteral("adverb\nrepetition\tthe the") },
        { "empty text", QString(), QString() },
    };
    for (const Case &c : cases) {
        const StyleSuppressions parsed = parseStyleSuppressions(c.text);
        EXPECT_EQ(serializeStyleSuppressions(parsed), c.written) << c.name;
        EXPECT_EQ(parsed.isEmpty(), c.written.isEmpty()) << c.name;
    }
    EXPECT_EQ(serializeStyleSuppressions(StyleSuppressions()), QString());
}

TEST(StyleSuppressionsFile, SuppressesIssuesByKindOrFlaggedText)
{
    const QString text = QStringLiteral("Just the the end, just now.");
    const StyleIssue just { 0, 4, CrutchWord, QString(), {} };
    const StyleIssue lowerJust { 18, 4, CrutchWord, QString(), {} };
    const StyleIssue repeated { 5, 7, RepeatedWord, QString(), {} };
    const StyleIssue outside { 100, 4, CrutchWord, QString(), {} };

    StyleSuppressions list = parseStyleSuppressions(u"crutch-word\t  JUST  ");
    EXPECT_TRUE(list.isSuppressed(just, text));
    EXPECT_TRUE(list.isSuppressed(lowerJust, text));
    EXPECT_FALSE(list.isSuppressed(repeated, text));
    EXPECT_FALSE(list.isSuppressed(outside, text));
    EXPECT_TRUE(list.isSuppressed({ -3, 7, CrutchWord, QString(), {} }, text)) << "clipped to the text: \"Just\"";
    EXPECT_TRUE(list.isSuppressed({ 18, 40, CrutchWord, QString(), {} }, u"Just the the end, just")) << "clipped";
    EXPECT_FALSE(list.isSuppressed({ 0, 4, Adverb, QString(), {} }, text)) << "the key belongs to one kind";

    list.suppressWord(RepeatedWord, QStringLiteral("the"));
    EXPECT_FALSE(list.isSuppressed(repeated, text)) << "a repeated word's key is both copies";
    list.suppressWord(RepeatedWord, QStringLiteral(" The The "));
    EXPECT_TRUE(list.isSuppressed(repeated, text));

    list.suppressKind(Adverb);
    EXPECT_TRUE(list.isSuppressed({ 0, 4, Adverb, QString(), {} }, text));
    EXPECT_TRUE(list.isSuppressed({ 100, 4, Adverb, QString(), {} }, text)) << "a kind needs no text";
    list.suppressWord(Cliche, QStringLiteral("   "));
    EXPECT_EQ(serializeStyleSuppressions(list),
        QStringLiteral("adverb\ncrutch-word\tjust\nrepetition\tthe\nrepetition\tthe the"));

    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(list.isSuppressed(just, text));
}

// The ignore list as the highlighter uses it: issues found by the default
// rules, then filtered.
TEST(StyleSuppressionsFile, FiltersDefaultRuleIssues)
{
    const QString text = QStringLiteral("The the dog just ran quickly.");
    const StyleRuleSet rules = defaultStyleRules();
    const StyleSuppressions list = parseStyleSuppressions(u"repetition\tthe the\nadverb");
    QStringList kept;
    for (const StyleIssue &issue : runStyleRules(rules, text)) {
        if (!list.isSuppressed(issue, text))
            kept.append(issue.message);
    }
    EXPECT_EQ(kept, QStringList { QStringLiteral("Filler word: just") });
}
