#include "app/document/plaintext.h"
#include "app/markup/markdownhtml.h"
#include "core/document/document.h"

#include <gtest/gtest.h>

#include <memory>

using namespace iw::app::document;
using iw::app::markup::markdownToHtml;
using iw::app::markup::ReplaceResult;
using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;

namespace {

// Documents are not copyable; the tests keep one alive per call site.
std::unique_ptr<Document> plainTextDocument(const QString &body, BodyFormat format)
{
    auto document = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, QStringLiteral("Doc"));
    document->setBody(body);
    document->setBodyFormat(format);
    return document;
}

TEST(HtmlToPlainText, Cases)
{
    struct Case
    {
        const char *name;
        const char16_t *input;
        const char16_t *expected;
    };
    const Case cases[] = {
        { "Paragraphs", u"<!DOCTYPE HTML><p>Fish &amp; chips</p><p>Tea</p>", u"Fish & chips Tea" },
        { "InlineTagKeepsWord", u"<!DOCTYPE HTML><p><b>Wo</b>rd one<br>two</p>", u"Word one two" },
        { "StyleScriptHead",
            u"<!DOCTYPE HTML><html><head><title>T</title></head><style>p{}</style><script>x()</script><p>Body</p>",
            u"Body" },
        { "OtherEntitiesKept", u"<!DOCTYPE HTML>&#65; &eacute; &lt;&gt;&quot;&#39;&nbsp;x", u"&#65; &eacute; <>\"' x" },
        { "AmpersandDecodedLast", u"<!DOCTYPE HTML>&amp;lt;", u"&lt;" },
        { "LowerCaseAndLeadingSpace", u"  \n<!doctype html><p>a</p>", u"a" },
        { "NotHtmlUnchanged", u"  # Title\n", u"  # Title\n" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(htmlToPlainText(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected)) << c.name;
}

// htmlToPlainText reads simple HTML in one pass and leaves the rest to its
// pattern passes; both readings must give the same text, whatever the HTML.
TEST(HtmlToPlainText, OnePassEqualsPatternPasses)
{
    struct Case
    {
        const char *name;
        const char16_t *input;
    };
    const Case markdownBodies[] = {
        { "Prose", u"# Title\n\nShe ran *very* quickly, \"Stop!\" he said.\n\nAnother **bold** line." },
        { "CodeAndEscapes", u"Use `a < b && c > d` or <b>raw</b> & &amp; &lt;x&gt; &nbsp; &#39; 5 > 3 < 4" },
        { "LinksAndImages", u"[a link](http://x.org/?a=1&b=2 \"T > t\") and ![alt <x>](img.png) <http://auto.org>" },
        { "ListsQuotesRules", u"- one\n- two\n  1. nested\n\n> quoted *text*\n\n---\n\n    code block <p>\n" },
        { "TableAndFootnote", u"| a | b |\n| --- | --- |\n| *x* | y |\n\nNote[^1].\n\n[^1]: The note." },
        { "NonAsciiAndEmoji", u"Caf\u00e9 \u00fcber \u017fcript \u212a \U0001F600 \u201cquoted\u201d \u2014 done" },
        { "RawHtmlInBody", u"<div class=\"x\">Hi <span>there</span></div>\n\n<script>alert(1)</script> after" },
        { "EntitiesSplitByTags", u"&am<b>p; &l*t*; x" },
        { "Empty", u"" },
    };
    const Case htmlInputs[] = {
        { "QtDocument",
            u"<!DOCTYPE HTML><html><head><meta name=\"qrichtext\"/><style>p{}</style></head><body>"
            u"<p><span style=\"font-weight:600\">Bo</span>ld &amp; x</p></body></html>" },
        { "InlineNameCase", u"<!DOCTYPE HTML><P>a<B>b</B><STRONG>c</STRONG><SPAN>d</span>e<BR>f</P>" },
        { "NamesNearInline", u"<!DOCTYPE HTML><p>a<abbr>b</abbr><ab>c</ab><section>d</section><s1>e</s1><br/>f</p>" },
        { "EmptyAndSlashNames", u"<!DOCTYPE HTML>a<>b</>c<//b>d< b>e<!-- c -->f" },
        { "NonAsciiAfterName", u"<!DOCTYPE HTML>a<b\u00e9>b<\u017fpan>c</\u212abd>d<\u017fcript>e</script>f" },
        { "HiddenElements", u"<!DOCTYPE HTML>a<Script type=x>b<b>c</b></SCRIPT>d<header>e</header>f<head>g" },
        { "GreaterInAttribute", u"<!DOCTYPE HTML><a title=\"x>y\">z</a> <p title='1>2'>w</p>" },
        { "UnclosedAndStrayMarks", u"<!DOCTYPE HTML>a <b c <i>d</i> e > f <p" },
        { "LoneSurrogates", u"<!DOCTYPE HTML><p>a\xD800 b</p><b>c</b>" },
        { "LoneSurrogateInTag", u"<!DOCTYPE HTML><p title=\"\xDC00\">a</p><b>c</b>" },
        { "EntityChains", u"<!DOCTYPE HTML>&amp;amp; &amp;lt; &&lt; &nbsp&nbsp; &#39;&#39 &quot;;" },
        { "WhiteSpace", u" \t\n<!doctype html>\n<p>\u00a0a\u2029 b\t</p>\r\n  " },
        { "NotHtml", u"# <b>Title</b> &amp;\n" },
    };
    for (const Case &c : markdownBodies) {
        const QString html = QStringLiteral("<!DOCTYPE HTML>") + markdownToHtml(QString::fromUtf16(c.input));
        EXPECT_EQ(htmlToPlainText(html), htmlToPlainTextByPatterns(html)) << c.name;
    }
    for (const Case &c : htmlInputs) {
        const QString html = QString::fromUtf16(c.input);
        EXPECT_EQ(htmlToPlainText(html), htmlToPlainTextByPatterns(html)) << c.name;
    }
}

TEST(DocumentPlainText, MarkdownAndHtmlBodies)
{
    const auto heading = plainTextDocument(QStringLiteral("# Big heading\n\nSome *text* here."), BodyFormat::markdown);
    EXPECT_EQ(documentPlainText(*heading), QStringLiteral("# Big heading\n\nSome *text* here."));
    EXPECT_EQ(documentRenderedText(*heading), QStringLiteral("Big heading Some text here."));
    EXPECT_EQ(iw::core::document::countWords(documentRenderedText(*heading)), 5);

    EXPECT_EQ(documentRenderedText(*plainTextDocument(QString(), BodyFormat::markdown)), QString());

    const auto html = plainTextDocument(QStringLiteral("<p>Fish &amp; chips</p><p>Tea</p>"), BodyFormat::html);
    EXPECT_EQ(documentPlainText(*html), QStringLiteral("Fish & chips Tea"));
    EXPECT_EQ(documentRenderedText(*html), QStringLiteral("Fish & chips Tea"));
    EXPECT_EQ(iw::core::document::countWords(documentRenderedText(*html)), 4);
}

TEST(DocumentSearchText, MasksEmbedsInBothFormats)
{
    const auto markdown = plainTextDocument(QStringLiteral("a ![[Scene]] b"), BodyFormat::markdown);
    EXPECT_FALSE(documentSearchText(*markdown).contains(QStringLiteral("Scene")));
    const auto html = plainTextDocument(QStringLiteral("<p>a ![[Scene]] <b>b</b></p>"), BodyFormat::html);
    const QString text = documentSearchText(*html);
    EXPECT_FALSE(text.contains(QStringLiteral("Scene")));
    EXPECT_TRUE(text.contains(QLatin1Char('b')));
    EXPECT_FALSE(text.contains(QLatin1Char('<')));
}

TEST(ReplaceInDocumentBody, Formats)
{
    const QRegularExpression cat(QStringLiteral("cat"));
    const auto markdown = plainTextDocument(QStringLiteral("cat *cat*"), BodyFormat::markdown);
    EXPECT_EQ(replaceInDocumentBody(*markdown, cat, QStringLiteral("dog")),
        (ReplaceResult { QStringLiteral("dog *dog*"), 2 }));

    const QString untouched = QStringLiteral("<p>no  match</p>");
    const ReplaceResult none
        = replaceInDocumentBody(*plainTextDocument(untouched, BodyFormat::html), cat, QStringLiteral("dog"));
    EXPECT_EQ(none, (ReplaceResult { untouched, 0 }));

    const ReplaceResult two
        = replaceInDocumentBody(*plainTextDocument(QStringLiteral("<p>a cat</p><p>the (cat)</p>"), BodyFormat::html),
            QRegularExpression(QStringLiteral("c(a)t")), QStringLiteral("b\\1t"));
    EXPECT_EQ(two.count, 2);
    EXPECT_TRUE(two.text.contains(QStringLiteral("<!DOCTYPE")));
    EXPECT_EQ(htmlToPlainText(two.text), QStringLiteral("a bat the (bat)"));

    const auto emptyMatches = plainTextDocument(QStringLiteral("<p>ab</p>"), BodyFormat::html);
    const ReplaceResult capped
        = replaceInDocumentBody(*emptyMatches, QRegularExpression(QStringLiteral("x*")), QStringLiteral("-"));
    EXPECT_EQ(capped.count, 3 + 1); // "ab" plus the closing paragraph separator, plus one
}

} // namespace
