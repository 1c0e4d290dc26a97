/*
 * Checks how stored HTML is turned into Markdown. A table of cases drives tryConvertHtmlToMarkdown
 * directly, further tests put bodies into a Document and run migrateLegacyHtmlBodies on it, and
 * the last one pins the text form of a rich text fingerprint. One rule runs through the
 * conversions: HTML gives way to Markdown only where its formatting survives, otherwise both the
 * HTML and its format flag stay. The migration changes the document in place, so the tests read
 * results back from the object they built.
 */
#include "app/markup/legacymigration.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace iw::app::markup;
using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::document::DocumentVariant;
using iw::core::document::DocumentVersion;

namespace {

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

struct ConvertCase
{
    const char *name;
    const char16_t *html;
    const char16_t *markdown; // null: stays HTML
};

// The listing and failures show the case's name, not its pointers' bytes.
void PrintTo(const ConvertCase &c, std::ostream *os)
{
    *os << c.name;
}

class TryConvert : public ::testing::TestWithParam<ConvertCase>
{ };

TEST_P(TryConvert, ConvertsOnlyWithoutLoss)
{
    const std::optional<QString> result = tryConvertHtmlToMarkdown(text(GetParam().html));
    if (GetParam().markdown) {
        // Stops the test on an empty optional, which the next line would otherwise dereference.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, text(GetParam().markdown));
    } else {
        EXPECT_FALSE(result.has_value()) << result.value_or(QString()).toStdString();
    }
}

// The refused rows hold formatting that is not carried over: weight 600, a list of fonts, a table
// in a table, an aligned paragraph inside a quote. Empty paragraphs at the end do not count as
// loss. PlainText is refused here, though the migration below does accept untagged text. The
// lambda's names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TryConvert,
    ::testing::Values(
        ConvertCase { "SimpleBlocks",
            u"<h1>Title</h1><p>Some <b>bold</b> and <i>italic</i> text.</p><ul><li>one</li><li>two</li></ul>"
            u"<p>After.</p><ol><li>first</li><li>second</li></ol>",
            u"# Title\n\nSome **bold** and *italic* text.\n\n- one\n- two\n\nAfter.\n\n1. first\n2. second" },
        // Adjacent lists are set apart by a blank line and read back as two.
        ConvertCase { "AdjacentListsConvert", u"<ul><li>one</li></ul><ol><li>first</li></ol>", u"- one\n\n1. first" },
        ConvertCase { "CentredAndColoured", u"<p align=\"center\">A <span style=\"color:#ff0000\">red</span> word</p>",
            u"{.iw align=center}\nA [red]{.iw color=#ff0000} word" },
        ConvertCase { "EmbedsAndFootnotesMasked", u"<p>See ![[World Map]] and a note[^fn1].</p>",
            u"See ![[World Map]] and a note[^fn1]." },
        // A paragraph typed like a footnote definition stays text.
        ConvertCase { "DefinitionLikeParagraphEscaped", u"<p>Intro.</p><p>[^a]: a note typed by hand</p>",
            u"Intro.\n\n\\[^a]: a note typed by hand" },
        ConvertCase { "TrailingEmptyParagraphs", u"<p>x</p><p></p><p> </p>", u"x" },
        ConvertCase { "SemiBold", u"<p><span style=\"font-weight:600\">semi</span></p>", nullptr },
        ConvertCase { "FontStack", u"<p><span style=\"font-family:'A','B'\">x</span></p>", nullptr },
        ConvertCase { "OtherFrame", u"<p>x</p><table><tr><td><table><tr><td>nested</td></tr></table></td></tr></table>",
            nullptr },
        ConvertCase { "QuoteWithAlignment", u"<blockquote><p align=\"right\">q</p></blockquote>", nullptr },
        ConvertCase { "PlainText", u"no tags at all", nullptr }),
    [](const auto &testInfo) { return testInfo.param.name; });

// Text and format flag are given separately, so a test can pair tagged text with the Markdown flag
// or plain text with the HTML one. The caller owns the document.
std::unique_ptr<Document> makeDocument(const QString &body, BodyFormat format)
{
    auto document = std::make_unique<Document>(
        iw::core::foundation::ContentId::create(), DocumentKind::prose, QStringLiteral("D"));
    document->setBody(body);
    document->setBodyFormat(format);
    return document;
}

TEST(MigrateLegacyHtmlBodies, BodyByFormat)
{
    struct Case
    {
        const char *name;
        const char16_t *body;
        BodyFormat format;
        const char16_t *expectedBody;
        BodyFormat expectedFormat;
    };
    // The flag decides, not the look of the text: a <b> in a Markdown body is left alone, while
    // untagged text flagged as HTML keeps its characters and only changes its flag.
    const Case cases[] = {
        { "MarkdownWithTagLeftAlone", u"<b>not html</b> *md*", BodyFormat::markdown, u"<b>not html</b> *md*",
            BodyFormat::markdown },
        { "HtmlPlainTextBecomesMarkdown", u"just text", BodyFormat::html, u"just text", BodyFormat::markdown },
        { "HtmlConverted", u"<p><b>x</b></p>", BodyFormat::html, u"**x**", BodyFormat::markdown },
        { "LossyHtmlStays", u"<p><span style=\"font-weight:600\">x</span></p>", BodyFormat::html,
            u"<p><span style=\"font-weight:600\">x</span></p>", BodyFormat::html },
    };
    for (const Case &c : cases) {
        const std::unique_ptr<Document> document = makeDocument(text(c.body), c.format);
        migrateLegacyHtmlBodies(*document);
        // Text and flag must change together or not at all; converted text under the old flag
        // would be read in the wrong format.
        EXPECT_EQ(document->body(), text(c.expectedBody)) << c.name;
        EXPECT_EQ(document->bodyFormat(), c.expectedFormat) << c.name;
    }
}

TEST(MigrateLegacyHtmlBodies, OnlyHtmlFlaggedVariantsAndVersionsAreTried)
{
    const std::unique_ptr<Document> owned = makeDocument(QStringLiteral("live"), BodyFormat::markdown);
    Document &document = *owned;
    // Stands among both the variants and the versions as the entry that would change if tags in
    // the text, not the flag, started a conversion.
    const QString markdownWithTag = QStringLiteral("A <i>tag</i> kept as **text**");
    document.setVariants({ { QStringLiteral("html"), QStringLiteral("<p><i>a</i></p>"), BodyFormat::html },
        { QStringLiteral("md"), markdownWithTag, BodyFormat::markdown },
        { QStringLiteral("lossy"), QStringLiteral("<p style=\"margin-left:3px\">x</p>"), BodyFormat::html } });
    // Input and expected versions share one fixed time, so the comparison does not depend on the
    // clock.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    document.setVersions({ { QStringLiteral("v1"), QStringLiteral("<p>~~x~~ <u>u</u></p>"), BodyFormat::html, when },
        { QStringLiteral("v2"), markdownWithTag, BodyFormat::markdown, when },
        { QStringLiteral("v3"), QStringLiteral("plain"), BodyFormat::html, when } });
    migrateLegacyHtmlBodies(document);

    // Entries are converted one by one: the lossy variant stays HTML while its neighbour becomes
    // Markdown, and order and names are kept.
    const std::vector<DocumentVariant> expectedVariants { { QStringLiteral("html"), QStringLiteral("*a*"),
                                                              BodyFormat::markdown },
        { QStringLiteral("md"), markdownWithTag, BodyFormat::markdown },
        { QStringLiteral("lossy"), QStringLiteral("<p style=\"margin-left:3px\">x</p>"), BodyFormat::html } };
    EXPECT_EQ(document.variants(), expectedVariants);
    // In v1 the tildes were plain text in the HTML, so they are escaped or they would turn into
    // strikethrough. The underline is written as a span with the u attribute.
    const std::vector<DocumentVersion> expectedVersions {
        { QStringLiteral("v1"), QStringLiteral("\\~\\~x\\~\\~ [u]{.iw u}"), BodyFormat::markdown, when },
        { QStringLiteral("v2"), markdownWithTag, BodyFormat::markdown, when },
        { QStringLiteral("v3"), QStringLiteral("plain"), BodyFormat::markdown, when }
    };
    EXPECT_EQ(document.versions(), expectedVersions);
    EXPECT_EQ(document.body(), u"live");
}

TEST(RichTextFingerprint, BlocksAndFormats)
{
    // Each block gives one line, with its block properties before the double colon and its text
    // after it. A bracket opens each run with a new format, and the empty one returns to plain for
    // the space between a and l. The heading carries b and the link a colour although the source
    // names neither.
    EXPECT_EQ(richTextFingerprint(QStringLiteral("<h2>T</h2><p><b>a</b> <a href=\"u\">l</a></p>")),
        QStringLiteral("al1|h2::[b]T\nal1::[b]a[] [u|fg#0000ff|au]l"));
}

} // namespace
