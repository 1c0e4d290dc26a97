#include "app/markup/markdowninline.h"

#include "app/markup/footnotes.h"
#include "core/content/objectlink.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

namespace iw::app::markup {

namespace {

// Hidden text. Two kinds of marker stand in for text while the patterns run:
// - a backslash escape becomes U+0001, its index in decimal, U+0002, and is
//   written back, HTML-escaped, at the very end;
// - HTML that a step has finished (whole code spans, footnote links, whole
//   img elements, the opening tag of a link) becomes U+0000, its index,
//   U+0000, so that no later pattern can see into its attributes. The text
//   each marker replaced is kept too: a link target is an attribute value, and
//   stashed HTML must never be restored inside one.
// Control characters never survive escaping, so no character of the writer's
// text can be taken for a marker (private-use characters of constructed
// scripts pass through untouched).
constexpr char16_t EscapeOpen = 0x0001;
constexpr char16_t EscapeClose = 0x0002;
constexpr char16_t StashMark = 0x0000;
// The number of backslash escapes recorded per text; after that a backslash
// is an ordinary character.
constexpr qsizetype MaxEscapes = 6400;

struct InlineContext
{
    QString escapes; // the escaped characters, by index
    QStringList stash; // finished HTML, by index
    QStringList sources; // the (escaped) text each stashed piece replaced, by index
};

QString stash(InlineContext &context, QString html, QString source)
{
    const QString marker = QChar(StashMark) + QString::number(context.stash.size()) + QChar(StashMark);
    context.stash.append(std::move(html));
    context.sources.append(std::move(source));
    return marker;
}

bool isAsciiPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return u > 0x20 && u < 0x7f && !((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'));
}

void appendEscaped(QString &out, QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20) {
        if (u == u'\t' || u == u'\n' || u == u'\r')
            out += c;
        return;
    }
    switch (u) {
    case u'&':
        out += u"&amp;";
        break;
    case u'<':
        out += u"&lt;";
        break;
    case u'>':
        out += u"&gt;";
        break;
    case u'"':
        out += u"&quot;";
        break;
    case 0xFFFE:
    case 0xFFFF:
        break;
    default:
        out += c;
    }
}

// Characters that the escaping passes treat specially; runs of all others
// are copied in one go.
bool isPlain(char16_t u)
{
    return u >= 0x20 && u != u'&' && u != u'<' && u != u'>' && u != u'"' && u != u'\\' && u != u'`' && u < 0xFFFE;
}

// Steps one and two in one pass: backslash escapes become markers, everything
// else is HTML-escaped.
QString protectAndEscape(const QString &text, QString &escapes)
{
    QString out;
    out.reserve(text.size() + text.size() / 8 + 16);
    bool inCode = false;
    const qsizetype n = text.size();
    const char16_t *data = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype run = i;
        while (run < n && isPlain(data[run]))
            ++run;
        if (run > i) {
            out.append(QStringView(data + i, run - i));
            i = run;
            if (i == n)
                break;
        }
        const QChar c = text.at(i);
        if (c == u'`') {
            inCode = !inCode;
            out += c;
            continue;
        }
        if (!inCode && c == u'\\' && i + 1 < n && isAsciiPunctuation(text.at(i + 1)) && escapes.size() < MaxEscapes) {
            out += QChar(EscapeOpen);
            out += QString::number(escapes.size());
            out += QChar(EscapeClose);
            escapes += text.at(i + 1);
            ++i;
            continue;
        }
        appendEscaped(out, c);
    }
    return out;
}

// Replaces the markers between open and close by what produce() gives for
// their index; anything that is not a well-formed marker is copied.
template <typename Produce> QString replaceMarkers(const QString &text, char16_t open, char16_t close, Produce produce)
{
    if (!text.contains(QChar(open)))
        return text;
    QString out;
    out.reserve(text.size() + 32);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c.unicode() == open) {
            qsizetype j = i + 1;
            while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 0x80)
                ++j;
            if (j > i + 1 && j < n && text.at(j).unicode() == close) {
                bool ok = false;
                const qsizetype index = QStringView(text).mid(i + 1, j - i - 1).toLongLong(&ok);
                if (ok) {
                    out += produce(index);
                    i = j + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// The escapes written back as the HTML-escaped characters they stand for.
QString restoreEscapes(const QString &text, const QString &escapes)
{
    return replaceMarkers(text, EscapeOpen, EscapeClose, [&](qsizetype index) {
        if (index < 0 || index >= escapes.size())
            return QString();
        QString out;
        appendEscaped(out, escapes.at(index));
        return out;
    });
}

// The escapes as the raw characters they stand for, to judge a text as it
// will read in the output.
QString resolveEscapes(const QString &text, const QString &escapes)
{
    return replaceMarkers(text, EscapeOpen, EscapeClose,
        [&](qsizetype index) { return index >= 0 && index < escapes.size() ? QString(escapes.at(index)) : QString(); });
}

QString restoreStash(const QString &text, const QStringList &stashed, int depth = 0)
{
    return replaceMarkers(text, StashMark, StashMark, [&](qsizetype index) {
        if (index < 0 || index >= stashed.size())
            return QString();
        // Stashed HTML may hold markers of its own (a code span inside a URL).
        return depth < 8 ? restoreStash(stashed.at(index), stashed, depth + 1) : stashed.at(index);
    });
}

// The text as the writer typed it (still HTML-escaped): every stash marker
// becomes the text it replaced, so nothing but escaped text remains.
QString restoreSources(const QString &text, const QStringList &sources, int depth = 0)
{
    return replaceMarkers(text, StashMark, StashMark, [&](qsizetype index) {
        if (index < 0 || index >= sources.size() || depth >= 8)
            return QString();
        return restoreSources(sources.at(index), sources, depth + 1);
    });
}

QString decodeBasicEntities(QString text)
{
    if (!text.contains(u'&'))
        return text;
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// The alt text of an image as plain, attribute-safe text: the HTML that
// earlier steps put into the label (code spans, footnote links) is reduced to
// its text, so no quote of an inserted element can end the attribute.
QString altText(const QString &label, const InlineContext *context)
{
    QString text = context ? restoreStash(label, context->stash) : label;
    if (text.contains(u'<')) {
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        text.remove(tag);
    }
    text.replace(u'"', QStringLiteral("&quot;"));
    return text;
}

const QRegularExpression &codeSpanPattern()
{
    static const QRegularExpression pattern(QStringLiteral("`([^`]+)`"));
    return pattern;
}

const QRegularExpression &styledSpanPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\[([^\]]*)\]\{\.iw([^}]*)\})"));
    return pattern;
}

QString linkReferences(
    const QString &html, const FootnoteNumbers &numbers, FootnoteReferenceCounts *counts, InlineContext *context)
{
    if (numbers.isEmpty() || !html.contains(u"[^"))
        return html;
    QString out;
    out.reserve(html.size() + 64);
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = footnoteReferencePattern().globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const auto found = numbers.constFind(match.captured(1));
        if (found == numbers.constEnd())
            continue;
        const QString number = QString::number(found.value());
        QString anchor = u"fnref-" + number;
        if (counts) {
            const int count = ++(*counts)[match.captured(1)];
            if (count >= 2)
                anchor = u"fnref-" + number + u'-' + QString::number(count);
        }
        const QString element = u"<sup class=\"footnote-ref\" id=\"" + anchor + u"\"><a href=\"#fn-" + number + u"\">"
            + number + u"</a></sup>";
        out += QStringView(html).mid(copied, match.capturedStart(0) - copied);
        out += context ? stash(*context, element, match.captured(0)) : element;
        copied = match.capturedEnd(0);
    }
    if (copied == 0)
        return html;
    out += QStringView(html).mid(copied);
    return out;
}

QString linkMatches(const QString &html, const QRegularExpression &pattern, bool image, InlineContext *context)
{
    if (!html.contains(image ? u"![" : u"["))
        return html;
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString label = match.captured(1);
        // The target goes into an attribute: code spans, footnote links and
        // images inside it count as the text that was typed, not as HTML.
        QString url = match.captured(2);
        if (context)
            url = restoreSources(url, context->sources);
        const QString judged = context ? resolveEscapes(url, context->escapes) : url;
        if (sanitizeUrl(judged, image) != judged)
            url = QStringLiteral("#");

        if (out.isEmpty())
            out.reserve(html.size() + 64);
        out += QStringView(html).mid(copied, match.capturedStart(0) - copied);
        if (image) {
            const QString element = u"<img src=\"" + url + u"\" alt=\"" + altText(label, context) + u"\"/>";
            out += context ? stash(*context, element, match.captured(0)) : element;
        } else {
            const QString openTag = u"<a href=\"" + url + u"\">";
            out += context ? stash(*context, openTag, QStringLiteral("[")) : openTag;
            out += label;
            out += u"</a>";
        }
        copied = match.capturedEnd(0);
    }
    if (copied == 0)
        return html;
    out += QStringView(html).mid(copied);
    return out;
}

QString renderStyledSpans(const QString &html, InlineContext &context)
{
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = styledSpanPattern().globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // The attribute text as the writer typed it: the escaping of step two
        // undone and backslash escapes resolved. The values are checked and
        // escaped again when the span is written.
        const QString attributeText = resolveEscapes(decodeBasicEntities(match.captured(2)), context.escapes);
        const SpanAttributes attributes = parseSpanAttributes(QString(u"{.iw" + attributeText + u'}'));
        out += QStringView(html).mid(copied, match.capturedStart(0) - copied);
        out += applySpanAttributes(match.captured(1), attributes);
        copied = match.capturedEnd(0);
    }
    if (copied == 0)
        return html;
    out += QStringView(html).mid(copied);
    return out;
}

} // namespace

const QString &markdownUrlPattern()
{
    static const QString pattern = QStringLiteral(R"(((?:[^()\s]|\([^()]*\))++))");
    return pattern;
}

const QRegularExpression &markdownImagePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(!\[([^\]]*)\]\()") + markdownUrlPattern() + QStringLiteral(R"(\))"));
    return pattern;
}

const QRegularExpression &markdownLinkPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(\[([^\]]+)\]\()") + markdownUrlPattern() + QStringLiteral(R"(\))"));
    return pattern;
}

QString escapeHtmlText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text)
        appendEscaped(out, c);
    return out;
}

QString sanitizeUrl(const QString &url, bool image)
{
    qsizetype stop = -1;
    for (qsizetype i = 0; i < url.size(); ++i) {
        const QChar c = url.at(i);
        if (c == u':' || c == u'/' || c == u'?' || c == u'#') {
            stop = i;
            break;
        }
    }
    if (stop < 0 || url.at(stop) != u':')
        return url;
    // The program's own links to an object of the project (the editor's
    // entity links) name nothing outside it.
    if (!image && !core::content::parseObjectLink(url).isNull())
        return url;
    const QString scheme = url.left(stop).toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"tel" || scheme == u"ftp")
        return url;
    if (image && scheme == u"data" && url.mid(stop + 1, 6).toLower() == u"image/")
        return url;
    return QStringLiteral("#");
}

QString linkFootnoteReferences(const QString &html, const FootnoteNumbers &numbers, FootnoteReferenceCounts *counts)
{
    return linkReferences(html, numbers, counts, nullptr);
}

QString renderLinkMatches(const QString &html, const QRegularExpression &pattern, bool image)
{
    return linkMatches(html, pattern, image, nullptr);
}

bool isWellFormedColor(const QString &value)
{
    if (value.size() == 7 && value.front() == u'#') {
        for (qsizetype i = 1; i < 7; ++i) {
            const char16_t u = value.at(i).unicode();
            if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
                return false;
        }
        return true;
    }
    if (value.isEmpty() || value.size() > 40)
        return false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')))
            return false;
    }
    return true;
}

bool isWellFormedFontName(const QString &value)
{
    if (value.trimmed().isEmpty())
        return false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f)
            return false;
        switch (u) {
        case u'"':
        case u'\'':
        case u';':
        case u'{':
        case u'}':
        case u'\\':
        case u'<':
        case u'>':
            return false;
        default:
            break;
        }
    }
    return true;
}

bool isWellFormedAlignment(const QString &value)
{
    return value == u"left" || value == u"center" || value == u"right" || value == u"justify";
}

QString spanCss(const SpanAttributes &attributes)
{
    QStringList declarations;
    if (isWellFormedColor(attributes.color))
        declarations.append(u"color:" + attributes.color);
    if (isWellFormedColor(attributes.bg))
        declarations.append(u"background-color:" + attributes.bg);
    if (isWellFormedFontName(attributes.font))
        declarations.append(u"font-family:'" + attributes.font + u'\'');
    if (attributes.size > 0)
        declarations.append(u"font-size:" + QString::number(attributes.size) + u"pt");
    if (attributes.underline)
        declarations.append(QStringLiteral("text-decoration:underline"));
    return declarations.join(u';');
}

QString applySpanAttributes(QString content, const SpanAttributes &attributes)
{
    const QString css = spanCss(attributes);
    if (!css.isEmpty())
        content = u"<span style=\"" + escapeHtmlText(css) + u"\">" + content + u"</span>";
    if (attributes.sup)
        content = u"<sup>" + content + u"</sup>";
    else if (attributes.sub)
        content = u"<sub>" + content + u"</sub>";
    return content;
}

QString renderInlineMarkdown(const QString &text, const FootnoteNumbers &numbers, FootnoteReferenceCounts *counts)
{
    InlineContext context;
    QString html = protectAndEscape(text, context.escapes);

    if (html.contains(u'`')) {
        QString out;
        qsizetype copied = 0;
        QRegularExpressionMatchIterator it = codeSpanPattern().globalMatch(html);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            out += QStringView(html).mid(copied, match.capturedStart(0) - copied);
            out += stash(context, u"<code>" + match.captured(1) + u"</code>", match.captured(0));
            copied = match.capturedEnd(0);
        }
        if (copied > 0) {
            out += QStringView(html).mid(copied);
            html = std::move(out);
        }
    }

    html = linkReferences(html, numbers, counts, &context);
    html = linkMatches(html, markdownImagePattern(), true, &context);
    html = linkMatches(html, markdownLinkPattern(), false, &context);

    if (html.contains(u'*')) {
        static const QRegularExpression strong(QStringLiteral(R"(\*\*([^*]+)\*\*)"));
        static const QRegularExpression emphasis(QStringLiteral(R"(\*([^*]+)\*)"));
        if (html.contains(u"**"))
            html.replace(strong, QStringLiteral("<strong>\\1</strong>"));
        html.replace(emphasis, QStringLiteral("<em>\\1</em>"));
    }
    if (html.contains(u"~~")) {
        static const QRegularExpression strike(QStringLiteral("~~([^~]+)~~"));
        html.replace(strike, QStringLiteral("<del>\\1</del>"));
    }
    if (html.contains(u"{.iw"))
        html = renderStyledSpans(html, context);

    if (!context.stash.isEmpty())
        html = restoreStash(html, context.stash);
    if (!context.escapes.isEmpty())
        html = restoreEscapes(html, context.escapes);
    return html;
}

QString stripMarkdownLinks(QString text)
{
    text.replace(markdownImagePattern(), QStringLiteral("\\1"));
    text.replace(markdownLinkPattern(), QStringLiteral("\\1"));
    return text;
}

std::vector<QString> markdownImageUrls(const QString &text)
{
    std::vector<QString> urls;
    QRegularExpressionMatchIterator it = markdownImagePattern().globalMatch(text);
    while (it.hasNext()) {
        // The file the target names: a target cannot hold a space, so the
        // converters write "my%20pic.png" for "my pic.png", and "\(" for a
        // bracket of the name.
        const QString written = it.next().captured(2);
        QString target;
        target.reserve(written.size());
        for (qsizetype i = 0; i < written.size(); ++i) {
            if (written.at(i) == u'\\' && i + 1 < written.size() && isAsciiPunctuation(written.at(i + 1)))
                ++i;
            target += written.at(i);
        }
        urls.push_back(target.contains(u'%') ? QUrl::fromPercentEncoding(target.toUtf8()) : target);
    }
    return urls;
}

} // namespace iw::app::markup
