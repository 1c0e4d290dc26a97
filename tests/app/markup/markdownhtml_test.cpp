/*
 * Checks the exact HTML that whole Markdown texts turn into, from blocks and nested lists to
 * attribute lines, tables and footnotes. One parameterized test compares complete output strings
 * for two case tables, one of ordinary examples and one of input that tries to bring in its own
 * markup. Further tests cover the attribute string on its own and a round trip: plain text is
 * escaped as Markdown, rendered, and must come out as the same text in a single paragraph. Line
 * breaks in the expected strings count, as nothing is normalized before the comparison.
 */
#include "app/markup/markdownhtml.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace iw::app::markup;

namespace {

// Relies on the literal's terminating zero for its length, so the text of a case can't contain
// U+0000.
QString htmlText(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Both strings are literals and are only pointed to, so a case must not be built from a temporary
// buffer.
struct HtmlCase
{
    const char *name;
    const char16_t *markdown;
    const char16_t *html;
};

// The listing and failures show the case's name, not its pointers' bytes.
void PrintTo(const HtmlCase &c, std::ostream *os)
{
    *os << c.name;
}

class MarkdownToHtml : public ::testing::TestWithParam<HtmlCase>
{ };

// Runs once for each case of both tables below; a case added to either needs no further code.
TEST_P(MarkdownToHtml, GivesExactHtml)
{
    EXPECT_EQ(markdownToHtml(htmlText(GetParam().markdown)), htmlText(GetParam().html));
}

// An attribute line waits for the next paragraph or heading: code lets it pass, while a list item,
// quote, table or blank line uses it up without effect. Each indent step is 2em, so indent=3 gives
// 6em. In Indents042 the item at indent 2 matches neither the open list at 4 nor the one at 0, so
// the inner list closes and a new one opens inside "a". Table rows follow the header's three
// columns: two cells are padded with an empty one, and a fourth is dropped. Footnote definitions
// are taken even from inside a fence, and the later one wins.
INSTANTIATE_TEST_SUITE_P(Examples, MarkdownToHtml,
    ::testing::Values(HtmlCase { "Empty", u"", u"" },
        HtmlCase { "CompleteBody", u"{.iw align=center}\n# Title\n\nSome *text*[^n].\n\n- a\n  - b\n\n[^n]: Note.",
            u"<h1 style=\"text-align:center\">Title</h1>\n"
            u"<p>Some <em>text</em><sup class=\"footnote-ref\" id=\"fnref-1\"><a href=\"#fn-1\">1</a></sup>.</p>\n"
            u"<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n</li>\n</ul>\n"
            u"<section class=\"footnotes\">\n<hr>\n<ol>\n"
            u"<li id=\"fn-1\"><p>Note. <a href=\"#fnref-1\" class=\"footnote-backref\">\u21A9</a></p></li>\n"
            u"</ol>\n</section>\n" },
        HtmlCase { "LinesJoinWithSpace", u"Hello\nworld", u"<p>Hello world</p>\n" },
        HtmlCase { "BlankSplitsParagraphs", u"a\n\nb", u"<p>a</p>\n<p>b</p>\n" },
        HtmlCase { "ItemAfterParagraph", u"p\n- a", u"<p>p</p>\n<ul>\n<li>a</li>\n</ul>\n" },
        HtmlCase { "ParagraphAfterItem", u"- a\np", u"<ul>\n<li>a</li>\n</ul>\n<p>p</p>\n" },
        HtmlCase { "BlankClosesList", u"- a\n\n- b", u"<ul>\n<li>a</li>\n</ul>\n<ul>\n<li>b</li>\n</ul>\n" },
        HtmlCase {
            "NestedThenBack", u"- a\n  - b\n- c", u"<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n</li>\n<li>c</li>\n</ul>\n" },
        HtmlCase { "OrderedThenBulletSameIndent", u"1. a\n- b", u"<ol>\n<li>a</li>\n</ol>\n<ul>\n<li>b</li>\n</ul>\n" },
        HtmlCase { "NestedKindChange", u"- a\n  - b\n  1. c\n- d",
            u"<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n<ol>\n<li>c</li>\n</ol>\n</li>\n<li>d</li>\n</ul>\n" },
        HtmlCase { "EscapedDefinitionIsText", u"\\[^a]: a note typed by hand", u"<p>[^a]: a note typed by hand</p>\n" },
        HtmlCase { "Indents042", u"- a\n    - b\n  - c",
            u"<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n\n<ul>\n<li>c</li>\n</ul>\n</li>\n</ul>\n" },
        HtmlCase { "Quote", u"> a\n> b", u"<blockquote>\n<p>a b</p>\n</blockquote>\n" },
        HtmlCase { "QuoteWithEmptyLine", u"> a\n>\n> b", u"<blockquote>\n<p>a  b</p>\n</blockquote>\n" },
        HtmlCase { "AlignedHeading", u"{.iw align=center}\n# T", u"<h1 style=\"text-align:center\">T</h1>\n" },
        HtmlCase {
            "IndentAndSpacing", u"{.iw spacing=2 indent=3}\np", u"<p style=\"line-height:2;margin-left:6em\">p</p>\n" },
        HtmlCase { "StyleNameEscaped", u"{.iw indent=3 spacing=2 style=\"Q&A\"}\np",
            u"<p style=\"line-height:2;margin-left:6em\" data-iw-style=\"Q&amp;A\">p</p>\n" },
        HtmlCase { "PageBreak", u"{.iw pagebreak}\n## H", u"<h2 style=\"page-break-before:always\">H</h2>\n" },
        HtmlCase {
            "AttributesBeforeItemDropped", u"{.iw align=center}\n- a\n\np", u"<ul>\n<li>a</li>\n</ul>\n<p>p</p>\n" },
        HtmlCase { "AttributesBeforeQuoteDropped", u"{.iw align=center}\n> a\np",
            u"<blockquote>\n<p>a</p>\n</blockquote>\n<p>p</p>\n" },
        HtmlCase { "AttributesBeforeTableDropped", u"{.iw align=center}\na|b\n-|-\np",
            u"<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n</tbody>\n</table>\n"
            u"<p>p</p>\n" },
        HtmlCase { "AttributesBeforeBlankDropped", u"{.iw align=center}\n\np", u"<p>p</p>\n" },
        HtmlCase { "AttributesPassThroughCode", u"{.iw align=right}\n```\nx\n```\np",
            u"<pre><code>x</code></pre>\n<p style=\"text-align:right\">p</p>\n" },
        HtmlCase { "AttributesInsideParagraphLost", u"a\n{.iw align=center}\nb\n\nc", u"<p>a b</p>\n<p>c</p>\n" },
        HtmlCase {
            "CodeInfo", u"```c++\nint a<b;\n```", u"<pre><code class=\"language-c++\">int a&lt;b;</code></pre>\n" },
        HtmlCase { "CodeInfoEscaped", u"```a<b\nx\n```", u"<pre><code class=\"language-a&lt;b\">x</code></pre>\n" },
        HtmlCase { "Rule", u"a\n---\nb", u"<p>a</p>\n<hr>\n<p>b</p>\n" },
        HtmlCase { "TableCellsFollowHeader", u"|a|b|c|\n|:-|:-:|-:|\n|1|2|\n|1|2|3|4|",
            u"<table>\n<thead>\n<tr>\n<th style=\"text-align:left\">a</th>\n"
            u"<th style=\"text-align:center\">b</th>\n<th style=\"text-align:right\">c</th>\n</tr>\n</thead>\n"
            u"<tbody>\n<tr>\n<td style=\"text-align:left\">1</td>\n<td style=\"text-align:center\">2</td>\n"
            u"<td style=\"text-align:right\"></td>\n</tr>\n<tr>\n<td style=\"text-align:left\">1</td>\n"
            u"<td style=\"text-align:center\">2</td>\n<td style=\"text-align:right\">3</td>\n</tr>\n"
            u"</tbody>\n</table>\n" },
        HtmlCase { "TwoReferencesOneFootnote", u"a[^x] b[^x]\n\n[^x]: X",
            u"<p>a<sup class=\"footnote-ref\" id=\"fnref-1\"><a href=\"#fn-1\">1</a></sup> "
            u"b<sup class=\"footnote-ref\" id=\"fnref-1-2\"><a href=\"#fn-1\">1</a></sup></p>\n"
            u"<section class=\"footnotes\">\n<hr>\n<ol>\n"
            u"<li id=\"fn-1\"><p>X <a href=\"#fnref-1\" class=\"footnote-backref\">\u21A9</a></p></li>\n"
            u"</ol>\n</section>\n" },
        HtmlCase { "UndefinedReference", u"a[^x]", u"<p>a[^x]</p>\n" },
        HtmlCase { "UnreferencedDefinition", u"a\n[^x]: X", u"<p>a</p>\n" },
        HtmlCase { "ReferenceOnlyInsideFootnote", u"a[^x]\n[^x]: see [^y]\n[^y]: Y",
            u"<p>a<sup class=\"footnote-ref\" id=\"fnref-1\"><a href=\"#fn-1\">1</a></sup></p>\n"
            u"<section class=\"footnotes\">\n<hr>\n<ol>\n"
            u"<li id=\"fn-1\"><p>see [^y] <a href=\"#fnref-1\" class=\"footnote-backref\">\u21A9</a></p></li>\n"
            u"</ol>\n</section>\n" },
        HtmlCase { "DefinitionInsideFenceIndentedAndLaterWins", u"```\ncode\n   [^x]: first\n```\n[^x]\n[^x]: second",
            u"<pre><code>code</code></pre>\n"
            u"<p><sup class=\"footnote-ref\" id=\"fnref-1\"><a href=\"#fn-1\">1</a></sup></p>\n"
            u"<section class=\"footnotes\">\n<hr>\n<ol>\n"
            u"<li id=\"fn-1\"><p>second <a href=\"#fnref-1\" class=\"footnote-backref\">\u21A9</a></p></li>\n"
            u"</ol>\n</section>\n" }),
    [](const auto &testInfo) { return testInfo.param.name; });

// Values are handled in two ways. A value from a fixed set, such as align, is dropped whole when
// it doesn't match, so center"onmouseover="alert(1) leaves a bare paragraph. Free text, such as a
// style name or a code info string, is kept with its quotes turned into &quot;, so it can't end
// the attribute it stands in. In an image's alt text a footnote reference shrinks to its number,
// giving "x1", because tags have no place inside an attribute; the note itself is still listed
// below.
INSTANTIATE_TEST_SUITE_P(Hostile, MarkdownToHtml,
    ::testing::Values(
        HtmlCase { "ScriptBlock", u"<script>alert(1)</script>", u"<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>\n" },
        HtmlCase { "AlignInjection", u"{.iw align=center\"onmouseover=\"alert(1)}\np", u"<p>p</p>\n" },
        HtmlCase { "AlignOutsideFixedSet", u"{.iw align=middle}\np", u"<p>p</p>\n" },
        HtmlCase { "StyleNameWithQuote", u"{.iw style=\"a\"onclick=x\"}\np",
            u"<p data-iw-style=\"a&quot;onclick=x\">p</p>\n" },
        HtmlCase { "CodeInfoWithQuote", u"```a\"onclick=x\nc\n```",
            u"<pre><code class=\"language-a&quot;onclick=x\">c</code></pre>\n" },
        HtmlCase { "FootnoteTextEscaped", u"a[^x]\n[^x]: <b>\"</b>",
            u"<p>a<sup class=\"footnote-ref\" id=\"fnref-1\"><a href=\"#fn-1\">1</a></sup></p>\n"
            u"<section class=\"footnotes\">\n<hr>\n<ol>\n<li id=\"fn-1\"><p>&lt;b&gt;&quot;&lt;/b&gt; "
            u"<a href=\"#fnref-1\" class=\"footnote-backref\">\u21A9</a></p></li>\n</ol>\n</section>\n" },
        HtmlCase { "FootnoteInImageAlt", u"![x[^n]](a.png)\n[^n]: N",
            u"<p><img src=\"a.png\" alt=\"x1\"/></p>\n<section class=\"footnotes\">\n<hr>\n<ol>\n"
            u"<li id=\"fn-1\"><p>N <a href=\"#fnref-1\" class=\"footnote-backref\">\u21A9</a></p></li>\n"
            u"</ol>\n</section>\n" }),
    [](const auto &testInfo) { return testInfo.param.name; });

TEST(BlockAttributesHtml, EmptyAndFull)
{
    // No attributes must give an empty string, not an empty style attribute, so that a plain
    // paragraph stays a bare "<p>".
    EXPECT_EQ(blockAttributesHtml({}), QString());
    // Sets the four properties that end up in the style attribute, and the style name, which gets
    // an attribute of its own.
    BlockAttributes all;
    all.align = QStringLiteral("justify");
    all.spacing = 1.5;
    all.indent = 1;
    all.pagebreak = true;
    all.style = QStringLiteral("<Body>");
    // The result starts with a space so that it can directly follow a tag name. The properties
    // come in a fixed order, whatever order they were set in, and one indent step gives 2em.
    EXPECT_EQ(blockAttributesHtml(all),
        u" style=\"text-align:justify;line-height:1.5;margin-left:2em;page-break-before:always\""
        u" data-iw-style=\"&lt;Body&gt;\"");
}

} // namespace

namespace {

// Imported prose is escaped with escapeMarkdownText; whatever it holds, it must
// render as exactly that text in one paragraph, never as markup.
TEST(EscapedPlainText, NeverReadsBackAsMarkup)
{
    // The lines cover marks that work inside a line, marks that count only at its start,
    // backslashes before punctuation and at the very end, HTML, and private use characters. A new
    // entry must be a single line without spaces at its ends, since paragraph text is trimmed and
    // the comparison would then fail.
    const char16_t *lines[] = {
        u"*not emphasis* and **not strong** and ~~not struck~~ and `not code`",
        u"[not a link](http://x) and ![not an image](a.png) and [not a span]{.iw color=#ff0000}",
        u"a footnote-looking [^fn1] and an embed-looking ![[Map]]",
        u"[^fn1]: not a definition",
        u"{.iw align=center}",
        u"# not a heading",
        u"1. not a list",
        u"- not a list",
        u"* not a list",
        u"> not a quote",
        u"---",
        u"***",
        u"___",
        u"```",
        u"~~~ info",
        u"C:\\path\\*with\\backslashes\\ and a trailing one\\",
        u"<script>alert(1)</script> & \"quotes\"",
        u"\uE000 private use \uF8FF",
    };
    for (const char16_t *line : lines) {
        const QString plain = htmlText(line);
        // The expected side only escapes for HTML, so the check fails both when a mark is read as
        // markup and when a character is lost or a backslash is left over.
        EXPECT_EQ(markdownToHtml(escapeMarkdownText(plain)), u"<p>" + escapeHtmlText(plain) + u"</p>\n")
            << plain.toStdString();
    }
}

// Here the danger lies between lines: a line harmless on its own can turn its neighbour into
// something else, so escaping has to hold for a text of several lines.
TEST(EscapedPlainText, TablesAndFencesAcrossLinesStayText)
{
    // Left as it is, the dashed second line would make the first one a table header. Escaped, all
    // three lines join with spaces into one paragraph.
    EXPECT_EQ(markdownToHtml(escapeMarkdownText(QStringLiteral("a | b\n--- | ---\n| c |"))),
        u"<p>a | b --- | --- | c |</p>\n");
    // The backticks must neither open a fence nor pair up as a code span once the lines are
    // joined.
    EXPECT_EQ(markdownToHtml(escapeMarkdownText(QStringLiteral("```\ncode\n```"))), u"<p>``` code ```</p>\n");
}

} // namespace
