/*
 * Checks how footnote ids are picked, how references in a Markdown body are matched to a list of
 * notes, and how definitions are added to that body or taken out of it. The tests pass literal
 * strings and compare the exact result, so spacing and line feeds matter as much as the notes. The
 * lists come from the note helper, and no state is shared between tests.
 */
#include "app/markup/footnotes.h"

#include <gtest/gtest.h>

using namespace iw::app::markup;
using iw::core::document::Footnote;

namespace {

Footnote note(const char *id, const char *text, bool endnote = false)
{
    return { QString::fromUtf8(id), QString::fromUtf8(text), endnote };
}

TEST(Footnotes, NextId)
{
    EXPECT_EQ(nextFootnoteId({}), u"fn1");
    EXPECT_EQ(nextFootnoteId({ note("fn1", ""), note("fn2", "") }), u"fn3");
    // The lowest free number is taken, not one past the highest: fn1 and fn3 leave fn2 open.
    EXPECT_EQ(nextFootnoteId({ note("fn1", ""), note("fn3", "") }), u"fn2");
    // Ids differ by case, so FN1 does not occupy fn1.
    EXPECT_EQ(nextFootnoteId({ note("FN1", "") }), u"fn1");
}

TEST(Footnotes, NumberedByFirstReference)
{
    const std::vector<Footnote> list { note("a", "A"), note("b", "B", true), note("c", "C") };
    // Numbers follow first appearance in the body, not list order: b is met first and gets 1, a
    // gets 2. The second [^b] adds no entry, [^missing] has no note and takes no number, and c is
    // left out because nothing refers to it.
    const std::vector<NumberedFootnote> numbered
        = collectNumberedFootnotes(QStringLiteral("x[^b] y[^a] z[^b] [^missing]"), list);
    const std::vector<NumberedFootnote> expected { { QStringLiteral("b"), QStringLiteral("B"), 1, true },
        { QStringLiteral("a"), QStringLiteral("A"), 2, false } };
    EXPECT_EQ(numbered, expected);

    const std::vector<NumberedFootnote> laterWins
        = collectNumberedFootnotes(QStringLiteral("[^a]"), { note("a", "first"), note("a", "second") });
    ASSERT_EQ(laterWins.size(), 1u);
    EXPECT_EQ(laterWins[0].text, u"second");
}

TEST(Footnotes, AppendDefinitions)
{
    struct Case
    {
        const char *name;
        const char16_t *body;
        const char16_t *expected;
    };
    const std::vector<Footnote> list { note("a", "Alpha"), note("b", "Beta") };
    // Definitions come in order of first reference, so b precedes a although the list has a first.
    // A body that already ends in a line feed gets one more instead of two, and dropping an
    // undefined reference leaves the space beside it.
    const Case cases[] = {
        { "NoReferences", u"Plain text", u"Plain text" },
        { "UndefinedDropped", u"One[^x] two.", u"One two." },
        { "Appended", u"A[^b] and[^a].", u"A[^b] and[^a].\n\n[^b]: Beta\n[^a]: Alpha\n" },
        { "BodyEndingInNewline", u"A[^a]\n", u"A[^a]\n\n[^a]: Alpha\n" },
        { "UndefinedDroppedBesideDefined", u"[^a] [^zz]", u"[^a] \n\n[^a]: Alpha\n" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(appendFootnoteDefinitions(QString::fromUtf16(c.body), list), QString::fromUtf16(c.expected))
            << c.name;
}

TEST(Footnotes, MultiLineTextGivesMultiLineDefinition)
{
    EXPECT_EQ(
        appendFootnoteDefinitions(QStringLiteral("x[^a]"), { note("a", "one\ntwo") }), u"x[^a]\n\n[^a]: one\ntwo\n");
}

TEST(Footnotes, RemoveUndefinedKeepsDefinitionLines)
{
    // Only y is passed as defined, so the reference to x goes, but the line starting with [^x]: is
    // a definition and stays.
    EXPECT_EQ(removeUndefinedFootnoteReferences(QStringLiteral("a[^x] b[^y]\n[^x]: X"), { QStringLiteral("y") }),
        u"a b[^y]\n[^x]: X");
}

TEST(Footnotes, StripRemovesAllSyntax)
{
    EXPECT_EQ(
        stripFootnoteDefinitions(QStringLiteral("Text[^a] more.\n\n  [^a]: Note\nEnd[^b]\n")), u"Text more.\n\nEnd\n");
    EXPECT_EQ(stripFootnoteDefinitions(QStringLiteral("[^] stays")), u"[^] stays");
    // An escaped bracket is text that only looks like a definition.
    EXPECT_EQ(stripFootnoteDefinitions(QStringLiteral("\\[^a]: typed by hand")), u"\\[^a]: typed by hand");
    // Two backslashes are an escaped backslash, so the bracket after them is live syntax and is
    // removed.
    EXPECT_EQ(stripFootnoteDefinitions(QStringLiteral("a\\\\[^b] c")), u"a\\\\ c");
}

TEST(Footnotes, Unreferenced)
{
    const std::vector<Footnote> list { note("a", "A"), note("b", "B"), note("c", "C") };
    // A definition in the body counts as use: c stands only on such a line, yet only b is
    // returned.
    const std::vector<Footnote> result = unreferencedFootnotes(QStringLiteral("x[^a]\n[^c]: defined in body"), list);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].id, u"b");
}

} // namespace
