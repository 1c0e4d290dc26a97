#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <vector>

namespace iw::app::markup {

// Formatting of one heading or paragraph, carried by an attribute line
// ("{.iw align=center}") directly above it.
struct BlockAttributes
{
    QString align; // "center", "right", "justify" as written by the converter; empty = unset
    double spacing = 0; // multiple of single line spacing; 0 = unset
    int indent = 0; // indentation steps; 0 = unset
    bool pagebreak = false;
    QString style; // named paragraph style; empty = unset

    bool isEmpty() const;
    friend bool operator==(const BlockAttributes &, const BlockAttributes &) = default;
};

// Formatting of a styled span: "[text]{.iw color=#ff0000 u}".
struct SpanAttributes
{
    QString color; // #rrggbb as written by the converter
    QString bg;
    QString font; // font family
    int size = 0; // point size; 0 = unset
    bool underline = false;
    bool sup = false;
    bool sub = false;

    bool isEmpty() const;
    friend bool operator==(const SpanAttributes &, const SpanAttributes &) = default;
};

struct AttributeToken
{
    QString key;
    QString value;
    bool bare = false; // the token had no "="

    friend bool operator==(const AttributeToken &, const AttributeToken &) = default;
};

// True when the first "{...}" of the trimmed text opens with the ".iw" marker.
bool isAttributeMarker(QStringView text);
// The tokens of the first attribute block after the marker; empty when there is none.
std::vector<AttributeToken> parseAttributeTokens(QStringView text);
// Parsers never fail: unknown keys and unreadable values are ignored.
BlockAttributes parseBlockAttributes(QStringView text);
SpanAttributes parseSpanAttributes(QStringView text);
// Empty attributes give an empty string.
QString serializeBlockAttributes(const BlockAttributes &attributes);
QString serializeSpanAttributes(const SpanAttributes &attributes);

// Plain text as Markdown that renders as that text: line starts (list, quote
// and heading markers, thematic breaks) and every character of inline,
// table, fence, footnote, embed and attribute syntax get a backslash.
QString escapeMarkdownText(const QString &text);
// Only the characters of inline, table, footnote, embed and attribute
// syntax ("\\", "*", "_", "`", "~", "[", "]", "|", "{") get a backslash; the
// line start is left to escapeMarkdownLine.
QString escapeMarkdownInline(const QString &text);
// Only the line start: a leading list, quote or heading marker, a thematic
// break or the opening of a footnote definition gets a backslash; the rest
// of the line is untouched.
QString escapeMarkdownLine(const QString &line);
// A backslash before every "*", "`", "~" and "_".
QString escapeEmphasisChars(const QString &text);

} // namespace iw::app::markup
