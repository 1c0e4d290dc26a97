/*
 * Reads and writes the "{.iw ...}" blocks that carry formatting, and escapes plain text for
 * Markdown. Reading goes from text to tokens to a struct: parseAttributeTokens checks the marker
 * and splits the brace content, then the block and span parsers pick out the keys they know. The
 * serializers write those keys back in a fixed order and quote font and style values, which may
 * hold spaces. For escaping, escapeMarkdownText runs the inline step and then the line-start step
 * on each line, and that order matters. Apart from compiled patterns, no state is kept between
 * calls.
 */
#include "app/markup/markdownattributes.h"

#include <QtCore/QRegularExpression>

#include <cmath>

namespace iw::app::markup {

namespace {

// The text strictly between the first "{" and the first "}" after it, or
// nothing when the text has no such pair.
std::optional<QStringView> braceContent(QStringView text)
{
    const qsizetype open = text.indexOf(u'{');
    if (open < 0)
        return std::nullopt;
    // The search starts after the opening brace, so an earlier "}" does not count: "a} {.iw u}"
    // gives ".iw u".
    const qsizetype close = text.indexOf(u'}', open + 1);
    if (close < 0)
        return std::nullopt;
    // The result is a view into the caller's text and must not outlive it.
    return text.mid(open + 1, close - open - 1);
}

QString formatAttributeNumber(double value)
{
    // Six significant digits without trailing zeros: 1.5 gives "1.5", 2.0 gives "2" and 1.3333333
    // gives "1.33333".
    return QString::number(value, 'g', 6);
}

int readInt(const QString &value)
{
    bool ok = false;
    // The whole string must be a number, so "12pt" gives 0, which the attribute structs treat as
    // unset.
    const int number = value.toInt(&ok);
    return ok ? number : 0;
}

double readDouble(const QString &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // "inf" and "nan" read as numbers but mean nothing as a line spacing.
    return ok && std::isfinite(number) ? number : 0.0;
}

} // namespace

bool BlockAttributes::isEmpty() const
{
    return align.isEmpty() && style.isEmpty() && spacing == 0.0 && indent == 0 && !pagebreak;
}

bool SpanAttributes::isEmpty() const
{
    return color.isEmpty() && bg.isEmpty() && font.isEmpty() && size == 0 && !underline && !sup && !sub;
}

bool isAttributeMarker(QStringView text)
{
    const std::optional<QStringView> content = braceContent(text.trimmed());
    if (!content)
        return false;
    const QStringView inner = content->trimmed();
    // The marker must stand alone or be followed by a space, so that a longer word such as ".iwx"
    // is not taken for it.
    return inner == u".iw" || inner.startsWith(u".iw ");
}

std::vector<AttributeToken> parseAttributeTokens(QStringView text)
{
    std::vector<AttributeToken> tokens;
    if (!isAttributeMarker(text))
        return tokens;
    // The check above has found the brace pair, and trimming cannot remove a brace, so there is a
    // value to dereference.
    const QStringView content = *braceContent(text);

    QStringList raw;
    QString current;
    bool started = false;
    bool inQuotes = false;
    for (const QChar c : content) {
        if (c == u'"') {
            // Quotes stay in the token for now. They only switch off splitting at white space, so
            // font="Times New Roman" remains one token; the quotes come off once the value is cut
            // out.
            inQuotes = !inQuotes;
            current += c;
            started = true;
        } else if (c.isSpace() && !inQuotes) {
            // A run of several spaces adds no empty tokens.
            if (started)
                raw.append(current);
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    // The last token usually has no white space after it to end it, so it is added here.
    if (started)
        raw.append(current);

    for (qsizetype i = 1; i < raw.size(); ++i) { // the first token is the marker
        const QString &token = raw.at(i);
        AttributeToken parsed;
        // The first "=" separates key and value; later ones belong to the value, so style=a=b
        // gives the key "style" and the value "a=b".
        const qsizetype equals = token.indexOf(u'=');
        if (equals < 0) {
            parsed.key = token;
            parsed.bare = true;
        } else {
            parsed.key = token.left(equals);
            const QString value = token.mid(equals + 1);
            // The size check keeps a lone quote from serving as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                parsed.value = value.mid(1, value.size() - 2);
            else
                parsed.value = value;
        }
        tokens.push_back(std::move(parsed));
    }
    return tokens;
}

BlockAttributes parseBlockAttributes(QStringView text)
{
    BlockAttributes attributes;
    for (const AttributeToken &token : parseAttributeTokens(text)) {
        // Bare and valued tokens are kept apart: "pagebreak=1" and a bare "align" both have no
        // effect. When a key is repeated the last one wins, so "indent=1 indent=2" gives 2.
        if (token.bare) {
            if (token.key == u"pagebreak")
                attributes.pagebreak = true;
        } else if (token.key == u"align") {
            attributes.align = token.value;
        } else if (token.key == u"spacing") {
            attributes.spacing = readDouble(token.value);
        } else if (token.key == u"indent") {
            attributes.indent = readInt(token.value);
        } else if (token.key == u"style") {
            attributes.style = token.value;
        }
    }
    return attributes;
}

SpanAttributes parseSpanAttributes(QStringView text)
{
    SpanAttributes attributes;
    for (const AttributeToken &token : parseAttributeTokens(text)) {
        // The flags u, sup and sub count only as bare words, and the other keys only with a value.
        if (token.bare) {
            if (token.key == u"u")
                attributes.underline = true;
            else if (token.key == u"sup")
                attributes.sup = true;
            else if (token.key == u"sub")
                attributes.sub = true;
        } else if (token.key == u"color") {
            attributes.color = token.value;
        } else if (token.key == u"bg") {
            attributes.bg = token.value;
        } else if (token.key == u"font") {
            attributes.font = token.value;
        } else if (token.key == u"size") {
            attributes.size = readInt(token.value);
        }
    }
    return attributes;
}

QString serializeBlockAttributes(const BlockAttributes &attributes)
{
    if (attributes.isEmpty())
        return {};
    // Unset fields are left out, so centered text with 1.5 spacing and a page break gives "{.iw
    // align=center spacing=1.5 pagebreak}". A new field needs a matching branch in
    // parseBlockAttributes and a term in isEmpty, or it is lost on the way.
    QString out = QStringLiteral("{.iw");
    if (!attributes.align.isEmpty())
        out += u" align=" + attributes.align;
    if (attributes.spacing > 0)
        out += u" spacing=" + formatAttributeNumber(attributes.spacing);
    if (attributes.indent > 0)
        out += u" indent=" + QString::number(attributes.indent);
    if (!attributes.style.isEmpty())
        out += u" style=\"" + attributes.style + u'"';
    if (attributes.pagebreak)
        out += u" pagebreak";
    out += u'}';
    return out;
}

QString serializeSpanAttributes(const SpanAttributes &attributes)
{
    if (attributes.isEmpty())
        return {};
    QString out = QStringLiteral("{.iw");
    if (!attributes.color.isEmpty())
        out += u" color=" + attributes.color;
    if (!attributes.bg.isEmpty())
        out += u" bg=" + attributes.bg;
    // Without the quotes the tokenizer would split "Times New Roman" into font=Times and two bare
    // words.
    if (!attributes.font.isEmpty())
        out += u" font=\"" + attributes.font + u'"';
    if (attributes.size > 0)
        out += u" size=" + QString::number(attributes.size);
    if (attributes.underline)
        out += u" u";
    if (attributes.sup)
        out += u" sup";
    if (attributes.sub)
        out += u" sub";
    out += u'}';
    return out;
}

QString escapeMarkdownLine(const QString &line)
{
    static const QRegularExpression thematicBreak(QStringLiteral(R"(^\s*[-*_]([ \t]*[-*_]){2,}[ \t]*$)"));
    // White space must follow the marker, so "-5" and "#tag" do not match and stay as they are.
    static const QRegularExpression marker(QStringLiteral(R"(^(\s*)([-+*>]|#{1,6}|[0-9]+[.)])\s)"));

    qsizetype first = 0;
    while (first < line.size() && line.at(first).isSpace())
        ++first;
    // Lines such as "---" need this test of their own, because the marker pattern wants white
    // space after the first mark. The backslash goes after the indentation, in front of the first
    // mark.
    if (thematicBreak.match(line).hasMatch()) {
        QString out = line;
        out.insert(first, u'\\');
        return out;
    }
    // A line that opens like a footnote definition ("[^a]: ...") would be
    // taken out of the text as one and vanish from every rendering.
    if (QStringView(line).mid(first).startsWith(u"[^")) {
        static const QRegularExpression definition(QStringLiteral(R"(^\[\^[^\]]+\]:)"));
        if (definition.match(line.mid(first)).hasMatch()) {
            QString out = line;
            out.insert(first, u'\\');
            return out;
        }
    }
    const QRegularExpressionMatch match = marker.match(line);
    if (match.hasMatch()) {
        const qsizetype markerStart = match.capturedStart(2);
        const QStringView markerText = match.capturedView(2);
        QString out = line;
        // In a numbered marker the backslash goes before the dot or bracket, since a backslash
        // before a digit is no Markdown escape: "1. a" becomes "1\. a". Other markers get it in
        // front: "- a" becomes "\- a".
        if (markerText.front().isDigit())
            out.insert(match.capturedEnd(2) - 1, u'\\');
        else
            out.insert(markerStart, u'\\');
        return out;
    }
    return line;
}

QString escapeMarkdownText(const QString &text)
{
    // Plain text must render as itself: besides the line starts, every
    // character that inline syntax, fences, tables, footnotes, embeds or
    // attribute lines could use gets a backslash (the renderer drops it again).
    QStringList lines = text.split(u'\n');
    // The inline step must come first. It turns "* a" into "\* a", which the line step then leaves
    // alone, while "- a" gets its backslash from the line step. The other way round, the inline
    // step would double that backslash and it would show in the text.
    for (QString &line : lines)
        line = escapeMarkdownLine(escapeMarkdownInline(line));
    return lines.join(u'\n');
}

QString escapeMarkdownInline(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    // The backslash is escaped too, so one that is already in the text stays visible instead of
    // escaping the character after it.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
        case u'*':
        case u'_':
        case u'`':
        case u'~':
        case u'[':
        case u']':
        case u'|':
        case u'{':
            escaped += u'\\';
            break;
        default:
            break;
        }
        escaped += c;
    }
    return escaped;
}

QString escapeEmphasisChars(const QString &text)
{
    // Unlike escapeMarkdownInline this leaves backslashes, brackets, bars and braces as they are,
    // so "[a*b]" becomes "[a\*b]".
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'*' || c == u'`' || c == u'~' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace iw::app::markup
