/*
 * Checks the conversion between rich text held as HTML and the application's Markdown. Two tables
 * of cases feed HTML through richTextToMarkdown and compare the answer character for character;
 * single tests then cover a document built with a cursor, the way back through the renderer, the
 * choice by body format and the cleaning of font styles. The last test goes the other way round:
 * Markdown becomes HTML, is converted back and must equal what it started from. The tests share
 * only constant literals and small helpers, so they can run in any order.
 */
#include "app/markup/markdownhtml.h"
#include "app/markup/richtextmarkdown.h"
#include "core/document/document.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <gtest/gtest.h>

#include <ostream>

using namespace iw::app::markup;

namespace {

// The length is not passed, so the text ends at the first zero unit: the argument must be
// zero-terminated, as u"" literals are, and cannot hold U+0000 itself.
QString richText(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// One row of the tables. It holds bare pointers to literals, which live as long as the program, so
// googletest may copy rows and keep them until the tests run.
struct ConversionCase
{
    const char *name;
    const char16_t *html;
    const char16_t *markdown;
    // Decides whether styling that plain Markdown cannot express is written as {.iw ...}
    // attributes. With true a centred x gives an attribute line and then x; with false it gives x
    // alone. Rows that leave it out get false.
    bool keepStyling = false;
};

// The listing and failures show the case's name, not its pointers' bytes.
void PrintTo(const ConversionCase &c, std::ostream *os)
{
    *os << c.name;
}

// Empty, since a case needs only its parameter. Both tables below instantiate it, so its tests are
// listed as Examples/RichTextToMarkdown and ReadBack/RichTextToMarkdown; a filter of
// RichTextToMarkdown.* finds just the plain TESTs of that name.
class RichTextToMarkdown : public ::testing::TestWithParam<ConversionCase>
{ };

// Nothing is trimmed or normalised before comparing, so a changed blank line, an extra final line
// feed or another order of attributes fails the case.
TEST_P(RichTextToMarkdown, GivesExactMarkdown)
{
    EXPECT_EQ(richTextToMarkdown(richText(GetParam().html), GetParam().keepStyling), richText(GetParam().markdown));
}

// The lambda at the end makes each row's name part of the test's name, so names must be unique
// within a table and hold only letters, digits and underscores. Some results depend on neighbours:
// in TableAlignment one centred cell in the second row makes its whole column :---:, in
// HeaderRowWithoutEmphasis bold is dropped from the first row but kept in the second, and in
// AdjacentPreformatted two pre blocks join into one fence with the blank line between them kept.
INSTANTIATE_TEST_SUITE_P(Examples, RichTextToMarkdown,
    ::testing::Values(
        ConversionCase { "PlainTextUnchanged", u"Plain *markdown* text\n\n- item", u"Plain *markdown* text\n\n- item" },
        ConversionCase { "TwoParagraphs", u"<p>One</p><p>Two</p>", u"One\n\nTwo" },
        ConversionCase { "ListThenParagraph", u"<ul><li>a</li><li>b</li></ul><p>after</p>", u"- a\n- b\n\nafter" },
        ConversionCase { "ParagraphThenList", u"<p>before</p><ul><li>a</li></ul>", u"before\n\n- a" },
        ConversionCase { "NestedList", u"<ul><li>a<ul><li>b</li></ul></li></ul>", u"- a\n    - b" },
        ConversionCase { "BulletThenNumberedList", u"<ul><li>one</li></ul><ol><li>first</li><li>second</li></ol>",
            u"- one\n\n1. first\n2. second" },
        ConversionCase {
            "NestedNumberedThenBackOut", u"<ul><li>a<ol><li>b</li></ol></li><li>c</li></ul>", u"- a\n    1. b\n- c" },
        ConversionCase { "RomanNumbering", u"<ol type=\"i\"><li>x</li><li>y</li></ol>", u"1. x\n2. y" },
        ConversionCase { "HeadingWithAsterisksAndBold", u"<h2><b>A*b*</b></h2>", u"## A\\*b\\*" },
        ConversionCase { "HeadingWithAlignment", u"<h1 align=\"center\">T</h1>", u"{.iw align=center}\n# T", true },
        ConversionCase { "Emphasis", u"<p>a <b>b</b> <i>c</i> <s>d</s> <b><i><s>e</s></i></b></p>",
            u"a **b** *c* ~~d~~ ~~***e***~~" },
        ConversionCase { "NumberedLineStart", u"<p>1. one</p>", u"1\\. one" },
        ConversionCase { "DashLineStart", u"<p>- two</p>", u"\\- two" },
        ConversionCase { "HashLineStart", u"<p># three</p>", u"\\# three" },
        ConversionCase { "AdjacentPreformatted", u"<pre>a\nb\n\n</pre><pre>c</pre>", u"```\na\nb\n\nc\n```" },
        ConversionCase { "CodeLinesKeepTrailingSpaces", u"<pre>a  \nb  \n\n</pre>", u"```\na  \nb  \n```" },
        ConversionCase { "DeletedIsStrikeThrough", u"<p>a <del>gone</del> <DEL>b</DEL></p>", u"a ~~gone~~ ~~b~~" },
        ConversionCase { "WhiteSpaceOnlyPre", u"<p>x</p><pre> </pre>", u"x\n\n```\n\n```" },
        ConversionCase { "Rule", u"<p>a</p><hr/><p>b</p>", u"a\n\n---\n\nb" },
        ConversionCase { "Quote", u"<blockquote><p>q</p></blockquote>", u"> q" },
        ConversionCase { "TableAlignment",
            u"<table><tr><td>a</td><td>b</td></tr><tr><td>1</td><td align=\"center\"><b>2</b></td></tr>"
            u"</table>",
            u"| a | b |\n| --- | :---: |\n| 1 | **2** |" },
        ConversionCase { "HeaderRowWithoutEmphasis",
            u"<table><tr><td><b>h</b></td></tr><tr><td><b>x</b></td></tr></table>", u"| h |\n| --- |\n| **x** |" },
        ConversionCase { "OneRowTable", u"<table><tr><td>a</td><td>b</td></tr></table>", u"| a | b |\n| --- | --- |" },
        ConversionCase { "BarInCell", u"<table><tr><td>a|b</td></tr></table>", u"| a\\|b |\n| --- |" },
        ConversionCase { "CentredParagraphStyled", u"<p align=\"center\">x</p>", u"{.iw align=center}\nx", true },
        ConversionCase { "CentredParagraphPlain", u"<p align=\"center\">x</p>", u"x" },
        ConversionCase {
            "RedTextStyled", u"<p><span style=\"color:#ff0000\">red</span></p>", u"[red]{.iw color=#ff0000}", true },
        ConversionCase { "RedTextPlain", u"<p><span style=\"color:#ff0000\">red</span></p>", u"red" },
        ConversionCase {
            "ColouredLink", u"<p><a href=\"u.html\" style=\"color:#ff0000\">x</a></p>", u"[x](u.html)", true },
        ConversionCase { "BodyFontIgnored",
            u"<html><body style=\"font-family:'Arial'; font-size:12pt\"><p>x</p></body></html>", u"x", true },
        ConversionCase { "SpanAttributes",
            u"<p><span style=\"font-family:'Times New Roman'; font-size:12pt; text-decoration:underline; "
            u"background-color:#00ff00\">t</span> <sup>2</sup></p>",
            u"[t]{.iw bg=#00ff00 font=\"Times New Roman\" size=12 u} [2]{.iw sup}", true },
        ConversionCase { "SpacingAndPageBreak", u"<p style=\"line-height:150%; page-break-before:always\">x</p>",
            u"{.iw spacing=1.5 pagebreak}\nx", true }),
    [](const auto &testInfo) { return testInfo.param.name; });

// Link targets, image names and bracket characters in text are written so
// that they read back as themselves.
INSTANTIATE_TEST_SUITE_P(ReadBack, RichTextToMarkdown,
    ::testing::Values(ConversionCase { "LinkTargetWithSpaceAndParentheses", u"<p><a href=\"a b(c.html\">x]y</a></p>",
                          u"[x\\]y](a%20b\\(c.html)" },
        ConversionCase { "ImageNameAndAlt", u"<p><img src=\"my pic (1).png\" alt=\"a]b\"/></p>",
            u"![a\\]b](my%20pic%20\\(1\\).png)" },
        ConversionCase { "LiteralLinkSyntaxInText", u"<p>see [x](y) and a\\b</p>", u"see \\[x\\](y) and a\\\\b" },
        ConversionCase {
            "FootnoteAndEmbedSourceKept", u"<p>a[^fn1] ![[Map#North]] [b]</p>", u"a[^fn1] ![[Map#North]] \\[b\\]" },
        ConversionCase { "FootnoteInsideColouredText", u"<p><span style=\"color:#ff0000\">a[^n] [b]</span></p>",
            u"[a[^n] \\[b\\]]{.iw color=#ff0000}", true },
        ConversionCase { "AttributeMarkerAsText", u"<p>{.iw align=center}</p>", u"\\{.iw align=center}" }),
    [](const auto &testInfo) { return testInfo.param.name; });

// Emphasis marks must touch the word they enclose: ** word ** would be read as literal asterisks.
// The bold run covers both spaces here, so the converter has to move them outside the marks.
TEST(RichTextToMarkdown, BoldWordBetweenSpaces)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(700);
    // Inserted through the cursor because HTML import would collapse the space at the start of the
    // paragraph, and the bold run would no longer begin with one.
    cursor.insertText(QStringLiteral(" word "), bold);
    EXPECT_EQ(documentToMarkdown(&document), u" **word** ");
}

// Escapes added on the way to Markdown must disappear again when it is rendered. The brackets and
// parentheses come back bare, while the space in a target stays %20, because a raw space would end
// the link's target in Markdown.
TEST(RichTextToMarkdown, LinksAndImagesReadBackThroughTheRenderer)
{
    const QString markdown = htmlToMarkdown(
        QStringLiteral("<p><a href=\"a b(c).html\">x]y</a> <img src=\"p (1).png\" alt=\"[alt]\"/></p>"));
    EXPECT_EQ(markdownToHtml(markdown),
        u"<p><a href=\"a%20b(c).html\">x]y</a> <img src=\"p%20(1).png\" alt=\"[alt]\"/></p>\n");
}

// The body's declared format decides, not its look: the same HTML text is returned untouched while
// marked as Markdown and converted once marked as HTML. The body is set only once, so both answers
// come from one text.
TEST(DocumentMarkdownBody, ConvertsOnlyHtmlBodies)
{
    using iw::core::document::BodyFormat;
    using iw::core::document::Document;
    using iw::core::document::DocumentKind;
    Document document(iw::core::foundation::ContentId::create(), DocumentKind::prose, QStringLiteral("D"));
    document.setBody(QStringLiteral("<p><b>x</b></p>"));
    document.setBodyFormat(BodyFormat::markdown);
    EXPECT_EQ(documentMarkdownBody(document), u"<p><b>x</b></p>");
    document.setBodyFormat(BodyFormat::html);
    EXPECT_EQ(documentMarkdownBody(document), u"**x**");
}

// The tag is found whatever its case, and its other attributes and declarations stay as written:
// of the three declarations only color:red is left, with the style's leading space. The
// paragraph's own font-size is not touched.
TEST(CleanBodyFontStyle, RemovesOnlyBodyFontDeclarations)
{
    EXPECT_EQ(
        cleanBodyFontStyle(QStringLiteral(
            "<BODY class=\"x\" style=\" font-family:'Sans'; font-size:9pt; color:red\"><p style=\"font-size:3pt\">")),
        u"<BODY class=\"x\" style=\" color:red\"><p style=\"font-size:3pt\">");
    // Without a body tag the text comes back unchanged.
    EXPECT_EQ(cleanBodyFontStyle(QStringLiteral("<p>no body</p>")), u"<p>no body</p>");
}

// Qt's importer turns the line feed after the last block into a trailing
// space of that block; paragraphs are trimmed when read, so it is no change.
QString withoutTrailingSpaces(const QString &markdown)
{
    QStringList lines = markdown.split(u'\n');
    for (QString &line : lines) {
        // Only spaces are removed, not tabs, and a line made of spaces becomes empty rather than
        // vanishing, so the number of lines stays the same.
        while (line.endsWith(u' '))
            line.chop(1);
    }
    // Joining restores exactly the line feeds that were split on: "a\n" gives "a" and "", then
    // "a\n" again. A missing or extra final line feed therefore still shows up as a difference.
    return lines.join(u'\n');
}

// Markdown rendered for the editor, loaded by Qt and written back keeps the
// dialect's attribute lines and styled spans.
TEST(RichTextRoundTrip, MarkdownThroughRichTextKeepsAttributesAndSpans)
{
    // Each body must already be in the form the converter writes, since the result is compared
    // with it directly: four spaces for a nested item, attributes in the order align, spacing,
    // pagebreak or bg, font, size, u. An equivalent spelling would fail although nothing was lost.
    const char16_t *bodies[] = {
        u"{.iw align=center}\n# Title",
        u"{.iw align=right spacing=1.5 pagebreak}\nA paragraph with [red]{.iw color=#ff0000} text.",
        u"Some **bold** and *italic* words[^n].",
        u"[x]{.iw font=\"Times New Roman\" size=14 u} and [2]{.iw sup} and [i]{.iw sub}",
        u"[a \\] b]{.iw bg=#00ff00}",
        u"- one\n- two\n    - nested",
        u"1. first\n2. second",
        u"- bullet\n\n1. numbered",
        u"Struck ~~out~~ text",
        u"> quoted",
        u"| a | b |\n| --- | :---: |\n| 1 | **2** |",
        u"```\ncode *kept*\n```",
        u"Link [site](http://example.org/a_b) and ![pic](img/p.png)",
        u"Escaped \\*stars\\* and \\[brackets\\] and a\\\\b",
    };
    for (const char16_t *body : bodies) {
        const QString markdown = richText(body);
        // Only the converted side is trimmed, so a body listed above must not have spaces at the
        // end of a line. The styled variant is called because the plain one would drop the {.iw
        // ...} parts.
        EXPECT_EQ(withoutTrailingSpaces(htmlToStyledMarkdown(markdownToHtml(markdown))), markdown);
    }
}

} // namespace
