/*
 * Checks the correction of single words and the choice of a curly quote for a typed character.
 * Both tests run a table of inputs and expected results through one function, whose answer depends
 * on its arguments alone: the word itself, or the typed character and the one before it.
 */
#include "app/style/autocorrect.h"

#include "styletestsupport.h"

#include <gtest/gtest.h>

using namespace iw::app::style;

TEST(Autocorrect, Words)
{
    // Words with two leading capitals and only lower case after them lose the second capital, so
    // "HEllo" changes while "HE", "THE" and "HEllO" stay. Corrections from the table take over a
    // leading capital.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("teh"), QStringLiteral("the") },
        { QStringLiteral("Teh"), QStringLiteral("The") },
        { QStringLiteral("TEH"), QStringLiteral("The") }, // only the initial capital carries over
        { QStringLiteral("alot"), QStringLiteral("a lot") },
        { QStringLiteral("Alot"), QStringLiteral("A lot") },
        { QStringLiteral("definately"), QStringLiteral("definitely") },
        { QStringLiteral("Recieve"), QStringLiteral("Receive") },
        { QStringLiteral("THe"), QStringLiteral("The") },
        { QStringLiteral("HEllo"), QStringLiteral("Hello") },
        { QStringLiteral("TEh"), QStringLiteral("Teh") }, // two capitals win; the table is not consulted
        { QStringLiteral("THE"), QStringLiteral("THE") },
        { QStringLiteral("HEllO"), QStringLiteral("HEllO") },
        { QStringLiteral("I"), QStringLiteral("I") },
        { QStringLiteral("HE"), QStringLiteral("HE") },
        { QStringLiteral("ÉTat"), QStringLiteral("État") },
        { QStringLiteral("hello"), QStringLiteral("hello") },
        { QString(), QString() },
    };
    for (const auto &[word, expected] : cases)
        EXPECT_EQ(autocorrectWord(word), expected) << word.toStdString();
}

TEST(Autocorrect, SmartQuotes)
{
    struct Case
    {
        const char *name;
        QChar typed;
        QChar previous;
        QChar expected;
    };
    // The previous character decides: blanks, opening brackets, hyphens, dashes and opening quotes
    // call for an opening quote, letters and full stops for a closing one. A null QChar stands for
    // nothing before, and the apostrophe shares close1.
    const QChar open2(0x201C), close2(0x201D), open1(0x2018), close1(0x2019);
    const Case cases[] = {
        { "start of the document", u'"', QChar(), open2 },
        { "after a space", u'"', u' ', open2 },
        { "after a line break", u'"', u'\n', open2 },
        { "after an opening bracket", u'"', u'(', open2 },
        { "after a square bracket", u'"', u'[', open2 },
        { "after a brace", u'"', u'{', open2 },
        { "after a hyphen", u'"', u'-', open2 },
        { "after an em dash", u'"', QChar(0x2014), open2 },
        { "after an opening double quote", u'"', open2, open2 },
        { "after an opening single quote", u'"', open1, open2 },
        { "after a letter", u'"', u'o', close2 },
        { "after a full stop", u'"', u'.', close2 },
        { "apostrophe inside a word", u'\'', u'n', close1 },
        { "single quote opening", u'\'', u' ', open1 },
        { "single quote after an em dash", u'\'', QChar(0x2014), open1 },
        { "other characters unchanged", u'x', u' ', u'x' },
    };
    for (const Case &c : cases)
        EXPECT_EQ(smartQuote(c.typed, c.previous), c.expected) << c.name;
}
