/*
 * Checks the rendering of Markdown inside a single block: emphasis, code, links, images, styled
 * spans, escapes and footnote references. Two case tables go through one parameterized test that
 * compares exact HTML, without footnote numbers. The tests after them pass footnote numbers and
 * counts, push the escape handling to its limit, and call the helpers for HTML escaping, URL
 * checks and links directly. Output is compared as a whole, so a change in attribute order or
 * quoting fails here too.
 */
#include "app/markup/markdowninline.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

using namespace iw::app::markup;

namespace {

// Takes the length from the terminating zero, which is why the control character cases start at
// U+0001.
QString inlineText(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// With no numbers given, every footnote reference is unknown and stays as typed, as in "a[^id]".
QString renderInline(const QString &markdown)
{
    return renderInlineMarkdown(markdown, {}, nullptr);
}

// The html field holds the inline result alone, with no paragraph tag or line break around it.
struct InlineCase
{
    const char *name;
    const char16_t *markdown;
    const char16_t *html;
};

// The listing and failures show the case's name, not its pointers' bytes.
void PrintTo(const InlineCase &c, std::ostream *os)
{
    *os << c.name;
}

class InlineRendering : public ::testing::TestWithParam<InlineCase>
{ };

TEST_P(InlineRendering, GivesExactHtml)
{
    EXPECT_EQ(renderInline(inlineText(GetParam().markdown)), inlineText(GetParam().html));
}

// Emphasis doesn't look at the spaces around a star, so "a * b * c" has " b " emphasized, and
// underscores are plain text. A URL may hold a pair of parentheses but no space. Escapes in a URL
// are undone before its scheme is checked, so "JavaScript\:" is refused like the plain form. A
// refused URL becomes "#" and the link text stays. data: images pass as an image source but not as
// a link. When a span asks for both sup and sub, sup wins, and a span with nothing to set leaves
// just its text, without a tag.
INSTANTIATE_TEST_SUITE_P(Examples, InlineRendering,
    ::testing::Values(
        InlineCase { "StrongAndEmphasis", u"**bold** and *it*", u"<strong>bold</strong> and <em>it</em>" },
        InlineCase { "TripleStars", u"***x***", u"<em><strong>x</strong></em>" },
        InlineCase { "NoFlankingRule", u"a * b * c", u"a <em> b </em> c" },
        InlineCase { "UnderscoresStay", u"_x_ __x__", u"_x_ __x__" },
        InlineCase { "Strike", u"~~gone~~", u"<del>gone</del>" },
        InlineCase { "RawHtmlEscaped", u"<b>x</b>", u"&lt;b&gt;x&lt;/b&gt;" },
        InlineCase { "Ampersand", u"Tom & Jerry", u"Tom &amp; Jerry" },
        InlineCase { "CodeSpan", u"`a<b`", u"<code>a&lt;b</code>" },
        InlineCase { "CodeSpanIsLiteral", u"`*a* [b](c) [^n]`", u"<code>*a* [b](c) [^n]</code>" },
        InlineCase { "EscapedStars", u"\\*x\\*", u"*x*" }, InlineCase { "EscapedLessThan", u"\\<", u"&lt;" },
        InlineCase { "BackslashBeforeLetter", u"a\\b", u"a\\b" }, InlineCase { "TrailingBackslash", u"a\\", u"a\\" },
        InlineCase { "LoneBacktick", u"`a \\*b*", u"`a \\<em>b</em>" },
        InlineCase { "UrlWithParentheses", u"[x](p_(b).html)", u"<a href=\"p_(b).html\">x</a>" },
        InlineCase { "UrlWithSpace", u"[x](a b)", u"[x](a b)" },
        InlineCase { "EmptyLinkText", u"[](a.png)", u"[](a.png)" },
        InlineCase { "JavascriptLink", u"[x](JavaScript:alert(1))", u"<a href=\"#\">x</a>" },
        InlineCase { "EscapedColonLink", u"[x](JavaScript\\:alert(1))", u"<a href=\"#\">x</a>" },
        InlineCase { "AbsolutePath", u"[x](/p)", u"<a href=\"/p\">x</a>" },
        InlineCase { "RelativePath", u"[x](p.html)", u"<a href=\"p.html\">x</a>" },
        InlineCase { "Fragment", u"[x](#top)", u"<a href=\"#top\">x</a>" },
        InlineCase {
            "HttpsKeptAsWritten", u"[x](HTTPS://e.org/a?b=1&c=2)", u"<a href=\"HTTPS://e.org/a?b=1&amp;c=2\">x</a>" },
        InlineCase {
            "DataImage", u"![p](data:image/png;base64,AAAA)", u"<img src=\"data:image/png;base64,AAAA\" alt=\"p\"/>" },
        InlineCase { "DataLinkRefused", u"[p](data:image/png;base64,AAAA)", u"<a href=\"#\">p</a>" },
        InlineCase { "ImageWithoutAlt", u"![](a.png)", u"<img src=\"a.png\" alt=\"\"/>" },
        InlineCase {
            "ImageInsideLink", u"[![a](b.png)](c.html)", u"<a href=\"c.html\"><img src=\"b.png\" alt=\"a\"/></a>" },
        InlineCase { "EmphasisInLinkText", u"[*x*](p.html)", u"<a href=\"p.html\"><em>x</em></a>" },
        InlineCase { "SpanColor", u"[red]{.iw color=#ff0000}", u"<span style=\"color:#ff0000\">red</span>" },
        InlineCase { "SpanFontSizeUnderline", u"[t]{.iw font=\"Times New Roman\" size=12 u}",
            u"<span style=\"font-family:'Times New Roman';font-size:12pt;text-decoration:underline\">t</span>" },
        InlineCase { "SpanSup", u"[2]{.iw sup}", u"<sup>2</sup>" },
        InlineCase { "SupWinsOverSub", u"[2]{.iw sup sub}", u"<sup>2</sup>" },
        InlineCase { "SpanSub", u"[2]{.iw sub}", u"<sub>2</sub>" }, InlineCase { "EmptySpan", u"[x]{.iw}", u"x" },
        InlineCase {
            "SpanTextWithEscapedBracket", u"[a\\]b]{.iw u}", u"<span style=\"text-decoration:underline\">a]b</span>" },
        InlineCase { "SpanHoldsImage", u"[see ![x](p.png) now]{.iw u}",
            u"<span style=\"text-decoration:underline\">see <img src=\"p.png\" alt=\"x\"/> now</span>" },
        InlineCase { "UnknownFootnoteWithoutNumbers", u"a[^id]", u"a[^id]" }),
    [](const auto &testInfo) { return testInfo.param.name; });

// Text that reaches HTML from imports and AI clients must never carry its own
// markup or attributes into the output.
INSTANTIATE_TEST_SUITE_P(Hostile, InlineRendering,
    ::testing::Values(
        InlineCase { "ScriptElement", u"<script>alert(1)</script>", u"&lt;script&gt;alert(1)&lt;/script&gt;" },
        InlineCase { "JavascriptImage", u"![x](javascript:alert(1))", u"<img src=\"#\" alt=\"x\"/>" },
        InlineCase { "VbscriptUpperCase", u"[x](VBScript:msgbox)", u"<a href=\"#\">x</a>" },
        InlineCase { "QuoteInUrl", u"[x](a\"onmouseover=alert(1))", u"<a href=\"a&quot;onmouseover=alert(1)\">x</a>" },
        InlineCase { "ColorInjection", u"[x]{.iw color=red\"onmouseover=\"alert(1)}", u"x" },
        InlineCase { "EscapedQuoteColorInjection", u"[x]{.iw color=red\\\"onclick=alert(1)}", u"x" },
        InlineCase { "FontBreaksOutOfCssString", u"[x]{.iw font=\"a';background:url(evil)\"}", u"x" },
        InlineCase {
            "FontWithBrace", u"[x]{.iw font=\"a{b\" u}", u"<span style=\"text-decoration:underline\">x</span>" },
        InlineCase {
            "FontWithAmpersandIsEscaped", u"[x]{.iw font=\"A&B\"}", u"<span style=\"font-family:'A&amp;B'\">x</span>" },
        InlineCase { "ColorFunctionRefused", u"[x]{.iw color=rgb(1,2,3) bg=navy}",
            u"<span style=\"background-color:navy\">x</span>" },
        InlineCase { "SpanReachingIntoImageAlt", u"![a[b onerror=alert(1) x](x.png)]{.iw u}",
            u"<img src=\"x.png\" alt=\"a[b onerror=alert(1) x\"/>]{.iw u}" },
        InlineCase { "SpanReachingIntoHref", u"[x](a[b)]{.iw u}", u"<a href=\"a[b\">x</a>]{.iw u}" },
        InlineCase { "StarsAcrossImageAttributes", u"![*a](x*.png)", u"<img src=\"x*.png\" alt=\"*a\"/>" },
        InlineCase { "CodeSpanInAlt", u"![`a\"b`](x.png)", u"<img src=\"x.png\" alt=\"a&quot;b\"/>" },
        InlineCase { "PrivateUseTextUnchanged", u"\uE000\uE001 \\* \uE000", u"\uE000\uE001 * \uE000" },
        InlineCase { "ControlCharactersDropped", u"a\u0001b\u001Fc\uFFFEd\uFFFF", u"abcd" }),
    [](const auto &testInfo) { return testInfo.param.name; });

// The usual reference is a sup element with quoted attributes, which would end the alt value
// early. Inside alt it must shrink to its bare number, so "a[^n]" becomes "a1", while the typed
// quote is escaped.
TEST(InlineRendering, FootnoteReferenceInsideImageAltStaysInsideTheAttribute)
{
    const FootnoteNumbers numbers { { QStringLiteral("n"), 1 } };
    FootnoteReferenceCounts counts;
    EXPECT_EQ(renderInlineMarkdown(QStringLiteral("![a[^n]\"b](x.png)"), numbers, &counts),
        u"<img src=\"x.png\" alt=\"a1&quot;b\"/>");
}

TEST(InlineRendering, FootnoteReferenceAnchors)
{
    // The note "a" is never referenced below, which shows that the number 2 comes from this map
    // and not from the order of appearance.
    const FootnoteNumbers numbers { { QStringLiteral("a"), 1 }, { QStringLiteral("b"), 2 } };
    // Must be empty at the start: the count so far decides the suffix of the next anchor.
    FootnoteReferenceCounts counts;
    const QString html = renderInlineMarkdown(QStringLiteral("[^b][^b][^b][^x]"), numbers, &counts);
    // The first reference has the plain id "fnref-2", the target for the link back from the note.
    // Later ones add their running count, "-2" and "-3", to keep ids unique.
    EXPECT_EQ(html,
        u"<sup class=\"footnote-ref\" id=\"fnref-2\"><a href=\"#fn-2\">2</a></sup>"
        u"<sup class=\"footnote-ref\" id=\"fnref-2-2\"><a href=\"#fn-2\">2</a></sup>"
        u"<sup class=\"footnote-ref\" id=\"fnref-2-3\"><a href=\"#fn-2\">2</a></sup>[^x]");
    EXPECT_EQ(counts.value(QStringLiteral("b")), 3);
    // A reference without a number stays text and must not leave an entry in the counts.
    EXPECT_FALSE(counts.contains(QStringLiteral("x")));

    // Without counts there is nothing to tell repeated references apart, so both get the same id.
    // A caller that puts the result in a page needs to pass counts.
    EXPECT_EQ(renderInlineMarkdown(QStringLiteral("[^b][^b]"), numbers, nullptr),
        u"<sup class=\"footnote-ref\" id=\"fnref-2\"><a href=\"#fn-2\">2</a></sup>"
        u"<sup class=\"footnote-ref\" id=\"fnref-2\"><a href=\"#fn-2\">2</a></sup>");
}

// Escapes are handled for the first 6400 in a text; after that a backslash is ordinary text. The
// input has one more than that, so its last pair must come out whole. A change of the limit needs
// both numbers here changed.
TEST(InlineRendering, EscapeLimitLeavesLaterBackslashes)
{
    QString markdown;
    // Each step adds two characters, a backslash and an exclamation mark.
    for (int i = 0; i < 6401; ++i)
        markdown += u"\\!";
    QString expected(6400, u'!');
    expected += u"\\!";
    EXPECT_EQ(renderInline(markdown), expected);
}

// Private use characters in the text must not be confused with any that the renderer might use as
// markers for escapes, so the text holds many of them right next to escaped stars.
TEST(InlineRendering, ManyPrivateUseCharactersWithEscapesComeOutUnchanged)
{
    QString markdown;
    QString expected;
    // Covers U+E000 to U+E0C7, each followed by one escape; 200 escapes stay far below the limit
    // tested above.
    for (char16_t c = 0xE000; c < 0xE000 + 200; ++c) {
        markdown += QChar(c) + QStringLiteral("\\*");
        expected += QChar(c) + QStringLiteral("*");
    }
    EXPECT_EQ(renderInline(markdown), expected);
}

TEST(EscapeHtmlText, EscapesAndDropsControls)
{
    // Tab, line feed and carriage return stay, while U+0001 is dropped. The single quote is not
    // escaped, so the result fits attributes in double quotes, not single ones. Keep \x01 last in
    // the literal, as a hex escape would also take in any hex digits after it.
    EXPECT_EQ(escapeHtmlText(QStringLiteral("a<b>&\"c'\t\n\r\x01")), u"a&lt;b&gt;&amp;&quot;c'\t\n\r");
}

TEST(SanitizeUrl, Schemes)
{
    struct Case
    {
        const char16_t *url;
        // True when the URL is meant as an image source, which is what lets data:image through.
        bool image;
        const char16_t *expected;
    };
    // Schemes compare without regard to case, but an accepted URL comes back as written. A colon
    // after a slash, as in "a/b:c", starts no scheme, so that URL counts as relative. Object links
    // need the host "object" and a well-formed id.
    const Case cases[] = {
        { u"http://a", false, u"http://a" },
        { u"mailto:a@b", false, u"mailto:a@b" },
        { u"tel:123", false, u"tel:123" },
        { u"ftp://x", false, u"ftp://x" },
        { u"javascript:x", false, u"#" },
        { u"a/b:c", false, u"a/b:c" },
        { u"data:image/png,x", true, u"data:image/png,x" },
        { u"data:text/html,x", true, u"#" },
        { u"DATA:IMAGE/png,x", true, u"DATA:IMAGE/png,x" },
        { u"noscheme", false, u"noscheme" },
        { u"inkwell://object/0b7c1a52-5d43-4b8e-9a0e-1d2c3b4a5f60", false,
            u"inkwell://object/0b7c1a52-5d43-4b8e-9a0e-1d2c3b4a5f60" },
        { u"inkwell://object/{0b7c1a52-5d43-4b8e-9a0e-1d2c3b4a5f60}", true, u"#" },
        { u"inkwell://object/not-an-id", false, u"#" },
        { u"inkwell://elsewhere/0b7c1a52-5d43-4b8e-9a0e-1d2c3b4a5f60", false, u"#" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(sanitizeUrl(inlineText(c.url), c.image), inlineText(c.expected)) << inlineText(c.url).toStdString();
}

TEST(MarkdownLinks, StripAndCollectImageUrls)
{
    // Images and links both shrink to their label, and the text around them stays.
    EXPECT_EQ(stripMarkdownLinks(QStringLiteral("See ![map](m.png) and [site](page.html)")), u"See map and site");
    // URLs come in order of appearance and repeats are kept, so a caller that wants each one once
    // must filter them.
    EXPECT_EQ(markdownImageUrls(QStringLiteral("![a](1.png) x ![b](2.png) ![c](1.png)")),
        (std::vector<QString> { QStringLiteral("1.png"), QStringLiteral("2.png"), QStringLiteral("1.png") }));
}

// This renderer can be called without the full inline pass, so it has to check URLs itself and not
// count on its caller. The text between two matches, here one space, is carried over.
TEST(MarkdownLinks, PublicLinkRendererChecksUrls)
{
    EXPECT_EQ(renderLinkMatches(QStringLiteral("[a](javascript:x) [b](c.html)"), markdownLinkPattern(), false),
        u"<a href=\"#\">a</a> <a href=\"c.html\">b</a>");
}

} // namespace
