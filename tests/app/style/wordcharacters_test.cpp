#include "app/style/wordcharacters.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatchIterator>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace iw::app::style;

// The classes must be those of Qt's expressions with Unicode properties,
// checked over every code point, so that a Qt or PCRE2 with other Unicode
// tables shows up here rather than as a style issue that moved.
namespace {

constexpr auto kClassOptions = QRegularExpression::UseUnicodePropertiesOption;

// Every code point but the surrogates, in order, and the code point at each
// UTF-16 position.
struct AllCodePoints
{
    QString text;
    std::vector<char32_t> at;
};

const AllCodePoints &allCodePoints()
{
    static const AllCodePoints all = [] {
        AllCodePoints a;
        for (char32_t u = 0; u <= 0x10FFFF; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            a.text += QString::fromUcs4(&u, 1);
            a.at.resize(a.text.size(), u);
        }
        return a;
    }();
    return all;
}

// The code points the expression matches, one at a time.
std::set<char32_t> matchedBy(const QString &pattern, QRegularExpression::PatternOptions options)
{
    const AllCodePoints &all = allCodePoints();
    const QRegularExpression expression(pattern, options);
    EXPECT_TRUE(expression.isValid()) << pattern.toStdString();
    std::set<char32_t> matched;
    QRegularExpressionMatchIterator it = expression.globalMatch(all.text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
            matched.insert(all.at[i]);
    }
    return matched;
}

template <typename Predicate> std::set<char32_t> holding(Predicate predicate)
{
    std::set<char32_t> held;
    for (char32_t u = 0; u <= 0x10FFFF; ++u) {
        if (!QChar::isSurrogate(u) && predicate(u))
            held.insert(u);
    }
    return held;
}

} // namespace

TEST(WordCharacters, ClassesEqualTheExpressionClasses)
{
    EXPECT_EQ(holding(isStyleWordCodePoint), matchedBy(QStringLiteral("\\w+"), kClassOptions));
    EXPECT_EQ(holding(isStyleSpaceCodePoint), matchedBy(QStringLiteral("\\s+"), kClassOptions));
    EXPECT_EQ(holding(isStyleLetterCodePoint), matchedBy(QStringLiteral("\\p{L}+"), kClassOptions));
}

TEST(WordCharacters, AsciiLetterFoldEqualsCaseInsensitiveMatching)
{
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        const std::set<char32_t> matched
            = matchedBy(QString(QChar(letter)) + u'+', kClassOptions | QRegularExpression::CaseInsensitiveOption);
        EXPECT_EQ(holding([letter](char32_t u) { return styleAsciiLetterFold(u) == letter; }), matched) << char(letter);
    }
}

TEST(WordCharacters, SameLetterIgnoringCaseEqualsBackReferences)
{
    // Every cased code point against its lower, upper, title and folded forms
    // and theirs: where the case relation could differ at all.
    const QRegularExpression same(QStringLiteral("\\A(.) \\1\\z"),
        kClassOptions | QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    int pairs = 0;
    for (char32_t u = 0; u <= 0x10FFFF; ++u) {
        if (QChar::isSurrogate(u))
            continue;
        std::set<char32_t> forms { QChar::toLower(u), QChar::toUpper(u), QChar::toTitleCase(u),
            QChar::toCaseFolded(u) };
        if (forms.size() == 1 && *forms.begin() == u)
            continue;
        for (const char32_t form : std::set<char32_t>(forms)) {
            forms.insert(
                { QChar::toLower(form), QChar::toUpper(form), QChar::toTitleCase(form), QChar::toCaseFolded(form) });
        }
        for (const char32_t other : forms) {
            const QString text = QString::fromUcs4(&u, 1) + u' ' + QString::fromUcs4(&other, 1);
            EXPECT_EQ(isSameLetterIgnoringCase(u, other), same.match(text).hasMatch())
                << std::hex << unsigned(u) << " " << unsigned(other);
            // A letter and its other case take the same number of code units,
            // so a repeated word's second copy is as long as its first.
            if (isSameLetterIgnoringCase(u, other)) {
                EXPECT_EQ(styleCodePointUnits(u), styleCodePointUnits(other)) << std::hex << unsigned(u);
            }
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 2000);
}

TEST(WordCharacters, WellFormedUtf16)
{
    const struct
    {
        const char *name;
        QString text;
        bool wellFormed;
    } cases[] = {
        { "empty", QString(), true },
        { "a pair", QStringLiteral("a\U0001D400b"), true },
        { "a lone high surrogate at the end", QStringLiteral("ab") + QChar(0xD835), false },
        { "a lone low surrogate", QStringLiteral("a") + QChar(0xDC00) + u'b', false },
        { "reversed pair", QString(QChar(0xDC00)) + QChar(0xD800), false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(isWellFormedUtf16(c.text), c.wellFormed) << c.name;
}
