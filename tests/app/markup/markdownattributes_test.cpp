/*
 * Checks the {.iw ...} markers that carry block and span formatting in Markdown, and the
 * backslashes that keep typed text from being read as Markdown. Markers are followed from
 * recognition through tokens to attribute structures and back to text. Writing leaves out unset
 * values and uses its own key order, so text survives the round trip only if it already has that
 * form, while the parsed attributes are what must compare equal.
 */
#include "app/markup/markdownattributes.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace iw::app::markup;

namespace {

struct MarkerCase
{
    const char *name;
    const char16_t *text;
    bool marker;
};

// The listing and failures show the case's name, not its pointers' bytes.
void PrintTo(const MarkerCase &c, std::ostream *os)
{
    *os << c.name;
}

class AttributeMarker : public ::testing::TestWithParam<MarkerCase>
{ };

TEST_P(AttributeMarker, RecognisesTheIwMarker)
{
    EXPECT_EQ(isAttributeMarker(QString::fromUtf16(GetParam().text)), GetParam().marker);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttributeMarker,
    ::testing::Values(MarkerCase { "Bare", u"{.iw}", true }, MarkerCase { "WithKeys", u"{.iw align=center}", true },
        MarkerCase { "SpaceInsideBraces", u"{ .iw}", true }, MarkerCase { "LongerWord", u"{.iwx}", false },
        MarkerCase { "OtherClass", u"{.note}", false }, MarkerCase { "NoClosingBrace", u"{.iw align=center", false },
        MarkerCase { "AfterSpanText", u"[x]{.iw u}", true }, MarkerCase { "Empty", u"", false }),
    [](const auto &testInfo) { return testInfo.param.name; });

TEST(BlockAttributes, FullLineParsesAndWritesBackExactly)
{
    // This line already has the key order, quoting and number format that the serializer writes,
    // which is why the exact text comes back.
    const QString line = QStringLiteral(R"({.iw align=center spacing=1.5 indent=2 style="Block Quote" pagebreak})");
    const BlockAttributes attributes = parseBlockAttributes(line);
    EXPECT_EQ(attributes.align, u"center");
    EXPECT_EQ(attributes.spacing, 1.5);
    EXPECT_EQ(attributes.indent, 2);
    EXPECT_EQ(attributes.style, u"Block Quote");
    EXPECT_TRUE(attributes.pagebreak);
    EXPECT_EQ(serializeBlockAttributes(attributes), line);
}

TEST(BlockAttributes, ParsingCases)
{
    struct Case
    {
        const char *name;
        const char16_t *text;
        BlockAttributes expected;
    };
    // The first closing brace ends the marker even inside quotes: in style="a}b" indent=2 the
    // value read is "a with its opening quote, and indent is never reached. The pagebreak flag
    // counts only as a bare word and align only with a value, so pagebreak=yes and a lone align
    // change nothing. Numbers that cannot be read leave 0.
    const Case cases[] = {
        { "EmptyMarker", u"{.iw}", {} },
        { "UnknownKeysAndBareAlignIgnored", u"{.iw colour=red align pagebreak=yes}", {} },
        { "RepeatedKeyTakesLast", u"{.iw align=left align=right}", { QStringLiteral("right"), 0, 0, false, {} } },
        { "QuotedValueKeepsWhiteSpace", u"{.iw style=\"A  B\"}", { {}, 0, 0, false, QStringLiteral("A  B") } },
        { "BraceInsideQuotesEndsBlock", u"{.iw style=\"a}b\" indent=2}", { {}, 0, 0, false, QStringLiteral("\"a") } },
        { "UnreadableNumbers", u"{.iw spacing=wide indent=x}", {} },
        { "NotAMarker", u"{.iwx align=center}", {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseBlockAttributes(QString::fromUtf16(c.text)), c.expected) << c.name;
}

TEST(BlockAttributes, SerializingCases)
{
    BlockAttributes spacing2;
    spacing2.spacing = 2.0;
    BlockAttributes negative;
    negative.indent = -1;
    // Attributes with nothing set give an empty string, not an empty marker. A spacing of 2.0 is
    // written without decimals. A negative indent still produces the marker, but no key for it.
    EXPECT_EQ(serializeBlockAttributes({}), QString());
    EXPECT_EQ(serializeBlockAttributes(spacing2), u"{.iw spacing=2}");
    EXPECT_EQ(serializeBlockAttributes(negative), u"{.iw}");
}

TEST(SpanAttributes, ParsingAndWriting)
{
    SpanAttributes red;
    red.color = QStringLiteral("#ff0000");
    red.underline = true;
    red.sup = true;
    EXPECT_EQ(serializeSpanAttributes(red), u"{.iw color=#ff0000 u sup}");
    EXPECT_EQ(parseSpanAttributes(u"{.iw color=#ff0000 u sup}"), red);

    // An unreadable size becomes 0, which stands for unset, so writing it back gives no marker at
    // all.
    EXPECT_EQ(parseSpanAttributes(u"{.iw size=abc}").size, 0);
    EXPECT_EQ(serializeSpanAttributes(parseSpanAttributes(u"{.iw size=abc}")), QString());

    const SpanAttributes font = parseSpanAttributes(u"{.iw font=\"Times New Roman\" size=12 bg=#00ff00 sub}");
    EXPECT_EQ(font.font, u"Times New Roman");
    EXPECT_EQ(font.size, 12);
    EXPECT_EQ(font.bg, u"#00ff00");
    EXPECT_TRUE(font.sub);
    // The input had font, size, bg; the output has bg, font, size, with the bare words last. The
    // font name is quoted again because it holds spaces, and reading the result must give equal
    // attributes.
    EXPECT_EQ(serializeSpanAttributes(font), u"{.iw bg=#00ff00 font=\"Times New Roman\" size=12 sub}");
    EXPECT_EQ(parseSpanAttributes(serializeSpanAttributes(font)), font);
}

TEST(AttributeTokens, BareAndValuedTokens)
{
    const std::vector<AttributeToken> tokens = parseAttributeTokens(u"{.iw u font=\"A B\" size=}");
    // Stops before the indexing below could run past a shorter list.
    ASSERT_EQ(tokens.size(), 3u);
    // The last field tells a bare word from a key with an empty value: u and size= both have no
    // text, but only u is marked as bare.
    EXPECT_EQ(tokens[0], (AttributeToken { QStringLiteral("u"), QString(), true }));
    EXPECT_EQ(tokens[1], (AttributeToken { QStringLiteral("font"), QStringLiteral("A B"), false }));
    EXPECT_EQ(tokens[2], (AttributeToken { QStringLiteral("size"), QString(), false }));
    EXPECT_TRUE(parseAttributeTokens(u"{.iwx u}").empty());
}

struct EscapeCase
{
    const char *name;
    const char16_t *line;
    const char16_t *escaped;
};

// The listing and failures show the case's name, not its pointers' bytes.
void PrintTo(const EscapeCase &c, std::ostream *os)
{
    *os << c.name;
}

class EscapeLine : public ::testing::TestWithParam<EscapeCase>
{ };

TEST_P(EscapeLine, EscapesOnlyTheLineStart)
{
    EXPECT_EQ(escapeMarkdownLine(QString::fromUtf16(GetParam().line)), QString::fromUtf16(GetParam().escaped));
}

// One backslash is enough to break a block start. It goes before the bullet, quote sign, hash or
// bracket, after any indent, but in a numbered item it goes before the dot or parenthesis, because
// a backslash before a digit escapes nothing. Seven hashes, a dash without a space and a footnote
// reference without a colon start no block and stay as they are.
INSTANTIATE_TEST_SUITE_P(Cases, EscapeLine,
    ::testing::Values(EscapeCase { "Dash", u"- item", u"\\- item" }, EscapeCase { "Plus", u"+ item", u"\\+ item" },
        EscapeCase { "Quote", u"> quote", u"\\> quote" }, EscapeCase { "ParenNumber", u"1) one", u"1\\) one" },
        EscapeCase { "DotNumber", u"12. twelve", u"12\\. twelve" }, EscapeCase { "Heading", u"### h", u"\\### h" },
        EscapeCase { "Stars", u"***", u"\\***" }, EscapeCase { "SpacedRule", u"- - -", u"\\- - -" },
        EscapeCase { "IndentedRule", u"  ___", u"  \\___" }, EscapeCase { "IndentedBullet", u"  * x", u"  \\* x" },
        EscapeCase { "SevenHashes", u"####### x", u"####### x" }, EscapeCase { "NoSpace", u"-item", u"-item" },
        EscapeCase { "InnerMarkupUntouched", u"a *b* [c]", u"a *b* [c]" },
        EscapeCase { "FootnoteDefinition", u"[^a]: typed by hand", u"\\[^a]: typed by hand" },
        EscapeCase { "IndentedFootnoteDefinition", u"  [^a]: x", u"  \\[^a]: x" },
        EscapeCase { "FootnoteReferenceAtStart", u"[^a] x", u"[^a] x" }),
    [](const auto &testInfo) { return testInfo.param.name; });

TEST(Escaping, TextKeepsEmptyLinesAndEmphasisCharsGetBackslashes)
{
    // Each line is escaped by itself, and the empty lines and the final line feed are kept.
    EXPECT_EQ(escapeMarkdownText(QStringLiteral("- a\n\n\n# b\n")), u"\\- a\n\n\n\\# b\n");
    // Covers the characters inside a line that the line escape leaves alone. The backslash is
    // escaped too, or a typed one would act on the character after it.
    EXPECT_EQ(escapeEmphasisChars(QStringLiteral("a*b_c`d~e\\f")), u"a\\*b\\_c\\`d\\~e\\f");
}

} // namespace
