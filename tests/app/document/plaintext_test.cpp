#include "app/document/plaintext.h"
#include "core/document/document.h"

#include <gtest/gtest.h>

#include <memory>

using namespace iw::app::document;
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
        {"Paragraphs", u"<!DOCTYPE HTML><p>Fish &amp; chips</p><p>Tea</p>", u"Fish & chips Tea"},
        {"InlineTagKeepsWord", u"<!DOCTYPE HTML><p><b>Wo</b>rd one<br>two</p>", u"Word one two"},
        {"StyleScriptHead",
         u"<!DOCTYPE HTML><html><head><title>T</title></head><style>p{}</style><script>x()</script><p>Body</p>",
         u"Body"},
        {"OtherEntitiesKept", u"<!DOCTYPE HTML>&#65; &eacute; &lt;&gt;&quot;&#39;&nbsp;x", u"&#65; &eacute; <>\"' x"},
        {"AmpersandDecodedLast", u"<!DOCTYPE HTML>&amp;lt;", u"&lt;"},
        {"LowerCaseAndLeadingSpace", u"  \n<!doctype html><p>a</p>", u"a"},
        {"NotHtmlUnchanged", u"  # Title\n", u"  # Title\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(htmlToPlainText(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected)) << c.name;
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
              (ReplaceResult{QStringLiteral("dog *dog*"), 2}));

    const QString untouched = QStringLiteral("<p>no  match</p>");
    const ReplaceResult none = replaceInDocumentBody(*plainTextDocument(untouched, BodyFormat::html), cat,
                                                     QStringLiteral("dog"));
    EXPECT_EQ(none, (ReplaceResult{untouched, 0}));

    const ReplaceResult two = replaceInDocumentBody(
        *plainTextDocument(QStringLiteral("<p>a cat</p><p>the (cat)</p>"), BodyFormat::html),
        QRegularExpression(QStringLiteral("c(a)t")), QStringLiteral("b\\1t"));
    EXPECT_EQ(two.count, 2);
    EXPECT_TRUE(two.text.contains(QStringLiteral("<!DOCTYPE")));
    EXPECT_EQ(htmlToPlainText(two.text), QStringLiteral("a bat the (bat)"));

    const auto emptyMatches = plainTextDocument(QStringLiteral("<p>ab</p>"), BodyFormat::html);
    const ReplaceResult capped =
        replaceInDocumentBody(*emptyMatches, QRegularExpression(QStringLiteral("x*")), QStringLiteral("-"));
    EXPECT_EQ(capped.count, 3 + 1); // "ab" plus the closing paragraph separator, plus one
}

} // namespace
