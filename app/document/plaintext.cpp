/*
 * Turns HTML and Markdown bodies into plain text and replaces matches inside them. Text counts as
 * HTML only when it starts with a document type declaration, so HTML bodies get one put in front
 * before conversion. Conversion first tries a single pass over simple markup; when that pass
 * declines, a series of regular expressions does the work, and both routes must give the same
 * text. Search text and replacement in HTML go through Qt's text document classes instead, which
 * keep the paragraphs apart.
 */
#include "app/document/plaintext.h"

#include "app/markup/markdownhtml.h"
#include "core/document/document.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>

#include <optional>
#include <utility>

namespace iw::app::document {

namespace {

// Makes plainTextIsHtmlDocument accept a body that has no declaration of its own. It leaves no
// trace: it is stripped like any other tag, and the space it becomes is trimmed at the start.
const QString plainTextDoctype = QStringLiteral("<!DOCTYPE HTML>");

// The back-reference ties the end tag to the element that was opened, and the word boundary keeps
// "<header>" from passing as "head". An element that is never closed doesn't match, so its content
// stays.
const QRegularExpression &plainTextHiddenElements()
{
    static const QRegularExpression expression(QStringLiteral("<(head|style|script)\\b[^>]*>.*?</\\1>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return expression;
}

// These tags vanish without a space because they can stand inside a word: "<b>H</b>ello" must give
// "Hello". The word boundary keeps "<br>" from matching as "b".
const QRegularExpression &plainTextInlineTags()
{
    static const QRegularExpression expression(
        QStringLiteral("</?(a|abbr|b|bdi|bdo|cite|code|data|del|dfn|em|i|ins|kbd|mark|q|rp|rt|ruby|s|samp|small|"
                       "span|strong|sub|sup|time|u|var|wbr)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

const QRegularExpression &plainTextAnyTag()
{
    static const QRegularExpression expression(QStringLiteral("<[^>]*>"));
    return expression;
}

// The ASCII characters a regular expression's \b counts as part of a word, so a tag name ends at
// the same place here as in the patterns.
bool plainTextIsAsciiWordUnit(char16_t u)
{
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// Whether an ASCII tag name is one of the lower-case names, in any case.
bool plainTextNameIs(QStringView name, const char *const *names, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const char *candidate = names[i];
        qsizetype k = 0;
        for (; k < name.size() && candidate[k] != '\0'; ++k) {
            char16_t u = name[k].unicode();
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + 32);
            if (u != char16_t(candidate[k]))
                break;
        }
        // Both must end together, so neither "bd" nor "bdix" passes for "bdi".
        if (k == name.size() && candidate[k] == '\0')
            return true;
    }
    return false;
}

// Must list the same names as plainTextInlineTags, or the two routes would space words
// differently.
const char *const kPlainTextInlineNames[] = {
    "a",
    "abbr",
    "b",
    "bdi",
    "bdo",
    "cite",
    "code",
    "data",
    "del",
    "dfn",
    "em",
    "i",
    "ins",
    "kbd",
    "mark",
    "q",
    "rp",
    "rt",
    "ruby",
    "s",
    "samp",
    "small",
    "span",
    "strong",
    "sub",
    "sup",
    "time",
    "u",
    "var",
    "wbr",
};

// Must match the names in plainTextHiddenElements.
const char *const kPlainTextHiddenNames[] = { "head", "style", "script" };

const std::pair<QLatin1String, char16_t> kPlainTextEntities[] = {
    { QLatin1String("&nbsp;"), u' ' },
    { QLatin1String("&lt;"), u'<' },
    { QLatin1String("&gt;"), u'>' },
    { QLatin1String("&quot;"), u'"' },
    { QLatin1String("&#39;"), u'\'' },
    { QLatin1String("&amp;"), u'&' },
};

bool plainTextIsSpace(char16_t u)
{
    if (u < 128)
        return u == u' ' || (u >= u'\t' && u <= u'\r');
    return QChar::isSpace(u);
}

// The same text as the expression passes of htmlToPlainText, in one pass over
// the tags and one over the entities and white space, for the HTML the
// Markdown renderer and the editors write: every '<' opens a tag that closes
// at the next '>' before any other '<', no hidden element, tag names in ASCII
// and well-formed UTF-16. Anything else (where the passes' order or the
// expressions' Unicode case rules could tell) is left to the expressions:
// std::nullopt.
std::optional<QString> plainTextFromSimpleHtml(QStringView text)
{
    const qsizetype size = text.size();
    const QChar *in = text.data();
    // Room enough for any input: a tag takes at least two units and writes at most one space.
    QString stripped(size, Qt::Uninitialized);
    QChar *out = stripped.data();
    qsizetype written = 0;
    qsizetype i = 0;
    while (i < size) {
        const char16_t u = in[i].unicode();
        if (u != u'<') {
            if (QChar::isSurrogate(u)) {
                if (!QChar::isHighSurrogate(u) || i + 1 >= size || !in[i + 1].isLowSurrogate())
                    return std::nullopt;
                // Copies the high half; the write below copies the low one.
                out[written++] = in[i++];
            }
            out[written++] = in[i++];
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && in[end] != u'>' && in[end] != u'<')
            ++end;
        // A stray '<', as in "a < b", could make the pattern's match run on to a later '>', so
        // such text is left to it.
        if (end == size || in[end] == u'<')
            return std::nullopt;
        const bool closing = in[i + 1] == u'/';
        const qsizetype nameStart = i + 1 + (closing ? 1 : 0);
        qsizetype nameEnd = nameStart;
        while (nameEnd < end && plainTextIsAsciiWordUnit(in[nameEnd].unicode()))
            ++nameEnd;
        // Reading at nameEnd stays in range, since it stops at the closing '>' at the latest.
        if (in[nameEnd].unicode() >= 128)
            return std::nullopt;
        const QStringView name = text.sliced(nameStart, nameEnd - nameStart);
        // Only an opening tag can hide content; a lone "</style>" simply becomes a space, as it
        // does with the patterns.
        if (!closing && plainTextNameIs(name, kPlainTextHiddenNames, std::size(kPlainTextHiddenNames)))
            return std::nullopt;
        // The tag's own text may hold surrogates too; they must pair up.
        for (qsizetype k = nameEnd; k < end; ++k) {
            const QChar c = in[k];
            if (c.isHighSurrogate() && k + 1 < end && in[k + 1].isLowSurrogate())
                ++k;
            else if (c.isSurrogate())
                return std::nullopt;
        }
        // Other tags separate words: "<p>a</p><p>b</p>" must not become "ab".
        if (!plainTextNameIs(name, kPlainTextInlineNames, std::size(kPlainTextInlineNames)))
            out[written++] = QChar(u' ');
        i = end + 1;
    }

    // Entities decoded in one pass (the decoded characters never start
    // another entity), white space simplified as QString::simplified does.
    QString result(written, Qt::Uninitialized);
    QChar *plain = result.data();
    qsizetype length = 0;
    bool pendingSpace = false;
    const QStringView view(stripped.constData(), written);
    for (qsizetype k = 0; k < written;) {
        char16_t c = out[k].unicode();
        qsizetype step = 1;
        if (c == u'&') {
            const QStringView rest = view.sliced(k);
            for (const auto &[entity, character] : kPlainTextEntities) {
                if (rest.startsWith(entity)) {
                    c = character;
                    step = entity.size();
                    break;
                }
            }
        }
        k += step;
        // Tested after decoding, so "&nbsp;" collapses with the white space around it. A space is
        // held back until another character follows, and none is held before the first one, which
        // trims both ends: " a  b " gives "a b".
        if (plainTextIsSpace(c)) {
            pendingSpace = length > 0;
            continue;
        }
        if (pendingSpace) {
            plain[length++] = QChar(u' ');
            pendingSpace = false;
        }
        plain[length++] = QChar(c);
    }
    result.truncate(length);
    return result;
}

// Leading white space and letter case don't matter. Text that fails this test is returned by the
// callers untouched, line breaks included.
bool plainTextIsHtmlDocument(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && text[first].isSpace())
        ++first;
    return QStringView(text).sliced(first).startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive);
}

// The order matters. Hidden elements go while their tags are still there to find them, and inline
// tags go before the rest turn into spaces. Entities are decoded after all tags, so "&lt;b&gt;"
// survives as "<b>", and "&amp;" comes last so that "&amp;lt;" ends as "&lt;" and not "<".
QString plainTextByPatterns(const QString &text)
{
    QString result = text;
    result.replace(plainTextHiddenElements(), QStringLiteral(" "));
    result.remove(plainTextInlineTags());
    result.replace(plainTextAnyTag(), QStringLiteral(" "));
    result.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    result.replace(QLatin1String("&lt;"), QLatin1String("<"));
    result.replace(QLatin1String("&gt;"), QLatin1String(">"));
    result.replace(QLatin1String("&quot;"), QLatin1String("\""));
    result.replace(QLatin1String("&#39;"), QLatin1String("'"));
    result.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return result.simplified();
}

} // namespace

QString htmlToPlainText(const QString &text)
{
    if (!plainTextIsHtmlDocument(text))
        return text;
    if (std::optional<QString> simple = plainTextFromSimpleHtml(text))
        return *std::move(simple);
    return plainTextByPatterns(text);
}

// Skips the single pass; the result equals that of htmlToPlainText as long as both routes agree.
QString htmlToPlainTextByPatterns(const QString &text)
{
    if (!plainTextIsHtmlDocument(text))
        return text;
    return plainTextByPatterns(text);
}

// A Markdown body gets no declaration, so it normally comes back as written, with its marks and
// line breaks.
QString bodyPlainText(const QString &body, int bodyFormat)
{
    if (bodyFormat == int(core::document::BodyFormat::html))
        return htmlToPlainText(plainTextDoctype + body);
    return htmlToPlainText(body);
}

QString documentPlainText(const core::document::Document &document)
{
    return bodyPlainText(document.body(), int(document.bodyFormat()));
}

// Unlike documentPlainText, this renders Markdown first, so "**Hi**" reads as "Hi".
QString documentRenderedText(const core::document::Document &document)
{
    if (document.bodyFormat() == core::document::BodyFormat::html)
        return htmlToPlainText(plainTextDoctype + document.body());
    // The renderer's own HTML is read in one pass without the document type
    // declaration in front (it would only add leading white space).
    const QString html = markup::markdownToHtml(document.body());
    if (std::optional<QString> simple = plainTextFromSimpleHtml(html))
        return *std::move(simple);
    return plainTextByPatterns(plainTextDoctype + html);
}

// Markdown is searched as source, marks included. HTML goes through Qt, which keeps blocks on
// separate lines where htmlToPlainText would join them.
QString documentSearchText(const core::document::Document &document)
{
    if (document.bodyFormat() == core::document::BodyFormat::html)
        return markup::maskEmbedsAndFootnotes(QTextDocumentFragment::fromHtml(document.body()).toPlainText());
    return markup::maskEmbedsAndFootnotes(document.body());
}

// Markdown is changed in its source. HTML is edited in a text document and written out again by
// Qt, so its markup may differ from the body's even away from the matches.
markup::ReplaceResult replaceInDocumentBody(
    const core::document::Document &document, const QRegularExpression &pattern, const QString &replacement)
{
    if (document.bodyFormat() != core::document::BodyFormat::html)
        return markup::replaceAllMatches(document.body(), pattern, replacement);

    QTextDocument textDocument;
    textDocument.setHtml(document.body());
    // Taken before any edit, this bounds the loop should an empty match keep the search from
    // advancing: "abc" counts 4 with its final separator, so at most 5 replacements are made.
    const int characterCount = textDocument.characterCount();
    int count = 0;
    QTextCursor cursor = textDocument.find(pattern, 0);
    while (!cursor.isNull() && count < characterCount + 1) {
        const QTextBlock block = cursor.block();
        const int offsetInBlock = cursor.selectionStart() - block.position();
        // The cursor from find carries no captures, so the pattern is matched again at the same
        // place in the block to fill them into the replacement.
        const QRegularExpressionMatch match = pattern.match(block.text(), offsetInBlock);
        const QString text = match.hasMatch() ? markup::expandReplacement(replacement, match) : replacement;
        cursor.insertText(text);
        ++count;
        // The cursor now stands behind the inserted text, so replacing "a" with "aa" doesn't match
        // its own output.
        cursor = textDocument.find(pattern, cursor);
    }
    // Without a match the body is returned as stored, not in the form Qt would write it.
    if (count == 0)
        return { document.body(), 0 };
    return { textDocument.toHtml(), count };
}

} // namespace iw::app::document
