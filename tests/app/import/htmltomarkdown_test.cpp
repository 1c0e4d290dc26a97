/*
 * Checks the conversion of HTML to Markdown in four ways: a table of exact input and output pairs,
 * a round trip through the Markdown renderer, random markup, and a word comparison with pandoc.
 * The table pins spacing and marks, while the round trip only asks that the rendered page shows
 * the original characters, so the way of escaping may change as long as it renders back the same.
 * The pandoc test runs outside processes and is skipped when the tool is absent; the others work
 * on strings alone.
 */
#include "app/import/htmltomarkdown.h"
#include "app/markup/markdownhtml.h"
#include "importtesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using iw::app::import::decodeHtmlEntities;
using iw::app::import::htmlToMarkdown;

TEST(HtmlToMarkdown, ConvertsTheKnownTags)
{
    struct HtmlCase
    {
        const char *name;
        QString html;
        QString markdown;
    };
    // Outputs are compared whole, so blank lines between blocks and the lack of a final newline
    // count as much as the marks. In the numeric row 65 and hexadecimal 41 are the same letter A,
    // while 128512 is U+1F600, which does not fit one QChar; fromUcs4 builds its surrogate pair.
    // In the footnote row the label comes from the target `#fn1`, and the back link and the rule
    // vanish.
    const HtmlCase cases[] = {
        { "empty input", {}, {} },
        { "paragraph then heading", u"<p>Intro text</p><h2>Title</h2>"_qs, u"Intro text\n\n## Title"_qs },
        { "strong and b, nested", u"<strong>a</strong> <b>b</b> <strong><b>c</b></strong>"_qs,
            u"**a** **b** ****c****"_qs },
        { "emphasis and code", u"<em>e</em> <i>i</i> <code>x</code>"_qs, u"*e* *i* `x`"_qs },
        { "single-quoted href with an entity", u"<a href='a?x=1&amp;y=2'>go</a>"_qs, u"[go](a?x=1&y=2)"_qs },
        // An anchor without a target (LibreOffice names places in headings so)
        // leaves its text bare.
        { "bare href and no href", u"<a HREF=http://x.org/>x</a> <a>y</a> <a name=\"h1\"></a>T"_qs,
            u"[x](http://x.org) y T"_qs },
        { "nested list indents, ol counts from 1 ignoring start",
            u"<ul><li>a<ul><li>b</li></ul></li></ul><ol start=\"5\"><li>x</li><li>y</li><li>z</li></ol>"_qs,
            u"- a\n\n  - b\n\n1. x\n2. y\n3. z"_qs },
        { "table: first row is the header, bars escaped",
            u"<table><tr><td>a|b</td><td>c</td></tr><tr><td>1</td><td>2</td></tr></table>"_qs,
            u"| a\\|b | c |\n| --- | --- |\n| 1 | 2 |"_qs },
        { "pre keeps spacing, code inside adds nothing", u"<pre><code>line  one\n  two</code></pre>"_qs,
            u"```\nline  one\n  two\n\n```"_qs },
        { "img, comment and script leave no trace",
            u"a<img src=\"x.png\"/><!-- note -->b<script>var x = '<p>';</script>c"_qs, u"abc"_qs },
        { "style and head are dropped", u"<head><title>T</title></head><style>p{}</style>body"_qs, u"body"_qs },
        { "numeric references", u"&#65;&#x41;&#0;&bogus;&#128512;"_qs,
            u"AA&#0;&bogus;"_qs + QString::fromUcs4(U"\U0001F600") },
        { "named references in any case", u"&AMP; &mdash; &Hellip; &nbsp;x"_qs, u"& \u2014 \u2026 x"_qs },
        { "lone < stays, < before > swallows", u"a < b"_qs, u"a < b"_qs },
        { "< with a later > is a tag", u"a < x y > c"_qs, u"a  c"_qs },
        { "blockquote, rule and line break", u"<blockquote>q</blockquote><hr>x<br>y"_qs, u"> q\n\n---\n\nx\ny"_qs },
        { "heading tags need exactly h and a digit", u"<h7>a</h7><h12>b</h12><h3>c</h3>"_qs, u"ab\n\n### c"_qs },
        { "whitespace runs collapse", u"<p>a \n\t b</p>"_qs, u"a b"_qs },
        { "unclosed link leaves its bracket", u"<a href=\"x\">open"_qs, u"[open"_qs },
        { "surrogate references stay as written", u"&#xD800;&#55296;&#xDC00;x"_qs, u"&#xD800;&#55296;&#xDC00;x"_qs },
        { "a quote of paragraphs stays a quote", u"<blockquote><p>One.</p><p>Two.</p></blockquote><p>After</p>"_qs,
            u"> One.\n>\n> Two.\n\nAfter"_qs },
        { "pandoc footnotes become references and definitions",
            u"<p>Text<a href=\"#fn1\" class=\"footnote-ref\" id=\"fnref1\" role=\"doc-noteref\"><sup>1</sup></a>.</p>"
            "<section class=\"footnotes footnotes-end-of-document\" role=\"doc-endnotes\"><hr />"
            "<ol><li id=\"fn1\" role=\"doc-endnote\"><p>The *note*.<a href=\"#fnref1\" class=\"footnote-back\" "
            "role=\"doc-backlink\">\u21A9\uFE0E</a></p></li></ol></section>"_qs,
            u"Text[^fn1].\n\n[^fn1]: The \\*note\\*."_qs },
    };
    for (const HtmlCase &row : cases) {
        // EXPECT_EQ goes on after a failure, so the trace tells which row of the table failed.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(htmlToMarkdown(row.html), row.markdown);
    }
    // Called on the decoder directly: neither an upper-case X nor a hexadecimal digit without an x
    // makes a reference it accepts, so both come back as written.
    EXPECT_EQ(decodeHtmlEntities(u"&#X41;&#1a;"_qs), u"&#X41;&#1a;"_qs);
}

// Text in HTML is text: what would be Markdown syntax comes back as the
// same characters through the renderer.
TEST(HtmlToMarkdown, TextIsEscaped)
{
    // Left unescaped, these would mostly render as something other than a plain paragraph: `1. x`
    // would become an ordered list instead of the text `1. x`.
    const char16_t *texts[] = {
        u"*x*",
        u"1. x",
        u"# x",
        u"[x](y)",
        u"a `code` b",
        u"> x",
        u"~~x~~",
        u"- x",
        u"+ x",
        u"---",
        u"_x_ and __y__",
        u"a | b",
        u"![[Map]]",
        u"x[^1]",
        u"[^a]: typed",
        u"{.iw align=center}",
        u"a\\b",
        u"2) two",
        u"###### six",
    };
    for (const char16_t *raw : texts) {
        const QString text = QString::fromUtf16(raw);
        SCOPED_TRACE(text.toStdString());
        // toHtmlEscaped sends `> x` in as `&gt; x`. The converter has to decode that and then
        // escape the bare `>` again for Markdown, or the renderer would make a blockquote of it.
        const QString html
            = iw::app::markup::markdownToHtml(htmlToMarkdown(u"<p>"_qs + text.toHtmlEscaped() + u"</p>"_qs));
        // The final newline is the renderer's own, written after the closing paragraph tag.
        EXPECT_EQ(html, u"<p>"_qs + text.toHtmlEscaped() + u"</p>\n"_qs);
    }
}

TEST(HtmlToMarkdown, RandomInputNeverCrashes)
{
    // A fixed seed gives the same 2000 inputs in each run, so a crash can be repeated.
    std::mt19937 random(42);
    // Chance can build tags such as p, b, a, h1, hr and pre from these characters, along with
    // quoted attributes and references, so broken forms of them turn up often.
    const QString alphabet = u"<>/ab &;#x1\"'=\n-*|hpre"_qs;
    for (int round = 0; round < 2000; ++round) {
        QString html;
        // Lengths run from 0 to 199, which lets empty input occur too.
        const int length = int(random() % 200);
        for (int i = 0; i < length; ++i)
            html += alphabet.at(int(random() % alphabet.size()));
        (void)htmlToMarkdown(html);
    }
}

// Pandoc makes the HTML once, then the converter and pandoc's plain writer both read it. Their
// layout differs, so only words are compared; digits count as words, so the numbers of the ordered
// list must agree as well.
TEST(HtmlToMarkdown, WordsMatchPandocsReading)
{
    const auto pandoc = iw::test::findTool(u"pandoc"_qs);
    if (!pandoc)
        GTEST_SKIP() << "pandoc is not installed";
    QTemporaryDir dir;
    const QString source = iw::test::writeImportFile(dir.path(), u"source.md"_qs,
        "# The Harbour\n\nShe *walked* to the **old** pier, [past the gate](http://example.org/gate?a=1&b=2), "
        "and waited & watched \"the boats\" < 5 in number.\n\n"
        "## Lists\n\n- first item\n    - inner one\n    - inner two\n- second item\n\n"
        "1. alpha\n2. beta\n\n"
        "| Name | Role |\n|------|------|\n| Ada | Captain |\n| Bo | Cook |\n\n"
        "```\nkeep   spacing\n  here\n```\n\n"
        "### Ending\n\nThe café’s last words — fin…\n");
    const QString html = iw::test::runToolText(*pandoc, { u"-f"_qs, u"markdown"_qs, u"-t"_qs, u"html"_qs, source });
    const QString htmlPath = iw::test::writeImportFile(dir.path(), u"page.html"_qs, html.toUtf8());
    const QString plain = iw::test::runToolText(*pandoc, { u"-f"_qs, u"html"_qs, u"-t"_qs, u"plain"_qs, htmlPath });
    // If pandoc gave no text, two empty word lists would be equal and the comparison below would
    // prove nothing.
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(iw::test::readerWords(htmlToMarkdown(html)), iw::test::readerWords(plain));
}
