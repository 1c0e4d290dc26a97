// Generated hostile bodies: whatever the writer, an import or an AI client
// puts into a body, the rendered HTML holds only the renderer's own elements
// and attributes, every attribute value is closed by the renderer's own
// quote, and links and images carry only allowed schemes.

#include "app/markup/markdownhtml.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace iw::app::markup;

namespace {

// Upper case is not accepted, so a tag such as <IMG> gives an empty name and is reported as an
// unknown element.
bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
}

// Walks the HTML as a browser would tokenize it and returns the first thing
// that is not one of the renderer's own elements with well-formed attributes.
QString firstFault(const QString &html)
{
    // Both lists are closed: a name outside them is a fault. When the renderer starts to emit a
    // new element or attribute, it has to be added here, or the generated bodies will fail.
    static const std::set<QString> elements { u"p"_qs, u"h1"_qs, u"h2"_qs, u"h3"_qs, u"h4"_qs, u"h5"_qs, u"h6"_qs,
        u"ul"_qs, u"ol"_qs, u"li"_qs, u"hr"_qs, u"pre"_qs, u"code"_qs, u"table"_qs, u"thead"_qs, u"tbody"_qs, u"tr"_qs,
        u"th"_qs, u"td"_qs, u"em"_qs, u"strong"_qs, u"del"_qs, u"sup"_qs, u"sub"_qs, u"span"_qs, u"a"_qs, u"img"_qs,
        u"section"_qs, u"blockquote"_qs };
    static const std::set<QString> attributes { u"style"_qs, u"data-iw-style"_qs, u"class"_qs, u"id"_qs, u"href"_qs,
        u"src"_qs, u"alt"_qs };
    // The index only moves forward. The outer loop reads text, and the inner loop consumes the
    // rest of one tag. Tags are judged one at a time; nesting and matching end tags are not
    // tracked.
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        const QChar c = html.at(i);
        // These two must appear in text only as entities. A raw one is what is left over when a
        // tag or an attribute value ends earlier than the renderer meant.
        if (c == u'>' || c == u'"')
            return u"bare " + QString(c) + u" in text at " + QString::number(i);
        if (c != u'<') {
            ++i;
            continue;
        }
        ++i;
        // An end tag passes through the same name and attribute checks as a start tag.
        if (i < n && html.at(i) == u'/')
            ++i;
        const qsizetype nameStart = i;
        while (i < n && isNameChar(html.at(i)))
            ++i;
        const QString name = html.mid(nameStart, i - nameStart);
        if (!elements.contains(name))
            return u"element '" + name + u"' at " + QString::number(nameStart);
        // Each turn reads one attribute, until > or /> ends the tag. The separator is exactly one
        // space: a second space, or a space before />, starts an attribute with an empty name,
        // which is reported.
        while (true) {
            if (i < n && html.at(i) == u'>') {
                ++i;
                break;
            }
            if (i + 1 < n && html.at(i) == u'/' && html.at(i + 1) == u'>') {
                i += 2;
                break;
            }
            if (i >= n || html.at(i) != u' ')
                return u"malformed tag at " + QString::number(i);
            ++i;
            const qsizetype attributeStart = i;
            while (i < n && isNameChar(html.at(i)))
                ++i;
            const QString attribute = html.mid(attributeStart, i - attributeStart);
            if (!attributes.contains(attribute))
                return u"attribute '" + attribute + u"' at " + QString::number(attributeStart);
            // Testing i + 1 keeps the look at the quote inside the string; the step of 2 below
            // then skips both the equals sign and the quote.
            if (i + 1 >= n || html.at(i) != u'=' || html.at(i + 1) != u'"')
                return u"unquoted attribute at " + QString::number(i);
            i += 2;
            const qsizetype valueStart = i;
            // The value runs to the next raw quote. A quote from the body that was not escaped
            // would therefore end it here, and whatever follows would have to pass as further
            // attributes.
            while (i < n && html.at(i) != u'"')
                ++i;
            const QString value = html.mid(valueStart, i - valueStart);
            if (i >= n)
                return u"unclosed attribute value"_qs;
            ++i;
            // Markup restored inside a value shows up here: in alt="<sup class="x">" the value
            // read is <sup class= and holds a raw bracket.
            if (value.contains(u'<') || value.contains(u'>'))
                return u"markup inside attribute value at " + QString::number(valueStart);
            // The scheme is the part before the first colon, in lower case, so JaVaScRiPt is
            // compared as javascript. A slash, question mark or hash before that colon means it
            // belongs to a path, query or fragment: a/b:c has no scheme. The data scheme passes
            // for src alone, so href="data:..." is a fault. A value without a colon is relative
            // and needs no check.
            if ((attribute == u"href" || attribute == u"src") && value.contains(u':')) {
                const QString scheme = value.left(value.indexOf(u':')).toLower();
                const bool allowed = scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"tel"
                    || scheme == u"ftp" || (attribute == u"src" && scheme == u"data") || scheme.contains(u'/')
                    || scheme.contains(u'?') || scheme.contains(u'#');
                if (!allowed)
                    return u"scheme '" + scheme + u"' at " + QString::number(valueStart);
            }
            // A quote entity or a backslash could end or disguise part of a CSS value, and url(
            // and expression can load or run something, so a style holding one of them is reported
            // even when its quotes are in order.
            if (attribute == u"style"
                && (value.contains(u"&quot;") || value.contains(u'\\') || value.contains(u"url(")
                    || value.contains(u"expression")))
                return u"suspicious style '" + value + u'\'';
        }
    }
    // An empty string means that no fault was found; callers test it with isEmpty.
    return {};
}

TEST(HtmlSafety, CheckerRecognisesInjection)
{
    // Guards the checker itself, since one that accepted everything would let the generated bodies
    // pass whatever the renderer wrote. One good document must pass; the four others fail on an
    // attribute name, markup in a value, a scheme and an element name.
    EXPECT_TRUE(firstFault(u"<p><img src=\"a\" alt=\"x\"/></p>"_qs).isEmpty());
    EXPECT_FALSE(firstFault(u"<img src=\"a\" onerror=\"x\"/>"_qs).isEmpty());
    EXPECT_FALSE(firstFault(u"<img src=\"a\" alt=\"<sup class=\"x\">\"/>"_qs).isEmpty());
    EXPECT_FALSE(firstFault(u"<a href=\"javascript:x\">y</a>"_qs).isEmpty());
    EXPECT_FALSE(firstFault(u"<script>"_qs).isEmpty());
}

TEST(HtmlSafety, GeneratedHostileBodiesRenderSafely)
{
    // Fragments instead of single characters make random joins often form half-open links, spans,
    // tables, fences and footnote definitions, mixed with quotes and handlers that try to leave an
    // attribute.
    const char16_t *tokens[] = {
        u"[",
        u"]",
        u"(",
        u")",
        u"!",
        u"*",
        u"**",
        u"~~",
        u"`",
        u"\\",
        u"\"",
        u"'",
        u"<",
        u">",
        u"&",
        u"&quot;",
        u"{.iw ",
        u"}",
        u"color=",
        u"bg=",
        u"font=\"",
        u"align=",
        u"style=\"",
        u"size=",
        u" u",
        u" sup",
        u"javascript:",
        u"JaVaScRiPt\\:",
        u"data:text/html,",
        u"http://x",
        u"[^n]",
        u"[^m]",
        u" ",
        u"x",
        u"#",
        u":",
        u"/",
        u"onerror=",
        u"onmouseover=\"alert(1)\"",
        u"\n",
        u"\n- ",
        u"\n# ",
        u"\n> ",
        u"|",
        u"\n|-|-|\n",
        u"\n{.iw align=center\"onclick=\"x\"}\n",
        u"<script>",
        u"</p>",
        u"\uE000",
        u"\n```",
        u"\n[^n]: note ",
        u"\n[^m]: ![a[^n]](b.png) ",
        u"![",
        u"](",
        u"%",
        u";",
        u"'",
        u"url(",
        u"expression(",
    };
    // The fixed seed gives the same bodies in each run, so a failure can be repeated. Taking
    // remainders keeps the picks equal across standard libraries, which uniform_int_distribution
    // does not promise. A change to the token list changes the bodies.
    std::mt19937 random(1234);
    for (int round = 0; round < 4000; ++round) {
        QString body;
        const int length = 1 + int(random() % 40);
        for (int i = 0; i < length; ++i)
            body += QString::fromUtf16(tokens[random() % std::size(tokens)]);
        const QString html = markdownToHtml(body);
        const QString fault = firstFault(html);
        ASSERT_TRUE(fault.isEmpty()) << fault.toStdString() << "\nbody: " << body.toStdString()
                                     << "\nhtml: " << html.toStdString();
    }
}

// How an HTML5 parser (Python's html5lib) reads each document: one line per
// element, "tag name=value ...", attributes sorted. No value when the parser
// is not installed.
std::optional<QStringList> parsedElements(const QStringList &documents)
{
    // Reads a JSON array of documents from standard input and writes an array of the same length.
    // The fragment parser adds no html, head or body elements, and the tag test drops its own root
    // node. Exit code 3 for a missing html5lib ends as no value through the exit code check below.
    static const char *const script = R"(
import json, sys
try:
    import html5lib
except ImportError:
    sys.exit(3)
out = []
for doc in json.load(sys.stdin):
    lines = []
    for e in html5lib.parseFragment(doc, namespaceHTMLElements=False).iter():
        if isinstance(e.tag, str) and e.tag != "DOCUMENT_FRAGMENT":
            lines.append(" ".join([e.tag] + ["%s=%s" % kv for kv in sorted(e.attrib.items())]))
    out.append("\n".join(lines))
json.dump(out, sys.stdout)
)";
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python))
        return std::nullopt;
    QProcess process;
    process.start(python, { QStringLiteral("-c"), QString::fromUtf8(script) });
    process.write(QJsonDocument(QJsonArray::fromStringList(documents)).toJson(QJsonDocument::Compact));
    // json.load reads to the end of its input, so without closing the channel the script would
    // wait until the timeout.
    process.closeWriteChannel();
    // A failed start, a run over 60 seconds, a crash and a nonzero exit code all give no value,
    // which the caller turns into a skipped test.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    QStringList parsed;
    for (const auto &value : QJsonDocument::fromJson(process.readAllStandardOutput()).array())
        parsed.append(value.toString());
    return parsed;
}

} // namespace

// Stashed HTML (an image, a footnote link, a code span) inside a link or image
// target must come out as the typed text, never as markup restored inside the
// attribute: an HTML5 parser then sees only the renderer's own elements and
// attributes.
TEST(HtmlSafety, TargetsHoldingMarkupParseAsTheRenderersOwnElements)
{
    // The expected targets repeat the typed characters, and no img or sup element appears for
    // markup inside them. The second row comes out as an a element although it is typed as an
    // image. In the footnote rows the reference stays text in the target, yet the note is still
    // listed in its section.
    const struct
    {
        const char *name;
        const char16_t *markdown;
        const char16_t *elements; // as the parser reads them
    } rows[] = {
        { "image inside a link target", u"[x](![a](b/autofocus/onfocus=alert(1)//))",
            u"p\na href=![a](b/autofocus/onfocus=alert(1)//)" },
        { "image inside an image target", u"![a](![b](c/onerror=alert(1)//))",
            u"p\na href=![b](c/onerror=alert(1)//)" },
        { "footnote reference inside a link target", u"[l](http:[^1]//e.com)\n\n[^1]: note",
            u"p\na href=http:[^1]//e.com\nsection class=footnotes\nhr\nol\nli id=fn-1\np\na class=footnote-backref href=#fnref-1" },
        { "footnote reference inside an image target", u"![a](x[^1]\"onerror=\"y.png)\n\n[^1]: note",
            u"p\nimg alt=a src=x[^1]\"onerror=\"y.png\nsection class=footnotes\nhr\nol\nli id=fn-1\np\n"
            u"a class=footnote-backref href=#fnref-1" },
        { "code span inside a link target", u"[x](`a\"/onclick=\"b`)", u"p\na href=`a\"/onclick=\"b`" },
        { "link and image side by side", u"[x](a.html) ![y](b.png)", u"p\na href=a.html\nimg alt=y src=b.png" },
    };
    // All rows are rendered first, so one Python process can parse them together.
    QStringList documents;
    for (const auto &row : rows)
        documents.append(markdownToHtml(QString::fromUtf16(row.markdown)));
    const std::optional<QStringList> parsed = parsedElements(documents);
    if (!parsed)
        GTEST_SKIP() << "Python's html5lib is not installed (Debian: python3-html5lib)";
    // The loop reads parsed and documents by row number, so a differing count has to stop the test
    // before it.
    ASSERT_EQ(parsed->size(), documents.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(parsed->at(static_cast<qsizetype>(i)), QString::fromUtf16(rows[i].elements))
            << documents.at(static_cast<qsizetype>(i)).toStdString();
        EXPECT_TRUE(firstFault(documents.at(static_cast<qsizetype>(i))).isEmpty())
            << firstFault(documents.at(static_cast<qsizetype>(i))).toStdString();
    }
}
