#pragma once

#include "app/markup/markdownattributes.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <vector>

class QRegularExpression;

namespace iw::app::markup {

// Footnote id to its number (1, 2, ...).
using FootnoteNumbers = QHash<QString, int>;
// Footnote id to the number of references to it rendered so far.
using FootnoteReferenceCounts = QHash<QString, int>;

// The HTML of one line of inline Markdown (heading, paragraph line, list item,
// quote line, table cell or footnote text). Every character of the source is
// escaped: raw HTML never passes through. counts may be null; references are
// then linked but not counted. Keeps no state; safe on any thread.
QString renderInlineMarkdown(const QString &text, const FootnoteNumbers &numbers, FootnoteReferenceCounts *counts);

// Drops control characters (except tab, line feed and carriage return) and the
// non-characters U+FFFE/U+FFFF, and escapes "&", "<", ">" and the double quote.
QString escapeHtmlText(const QString &text);

// The URL unchanged when it is relative or uses an allowed scheme (http, https,
// mailto, tel, ftp; data:image/ for images) or, for a link, is an object link
// of the project ("inkwell://object/<id>"), otherwise "#".
QString sanitizeUrl(const QString &url, bool image);

// Replaces the footnote references of an escaped text by their superscript links.
QString linkFootnoteReferences(const QString &html, const FootnoteNumbers &numbers, FootnoteReferenceCounts *counts);

// Replaces every match of the link or image pattern in an escaped text by an
// a or img element with a checked URL.
QString renderLinkMatches(const QString &html, const QRegularExpression &pattern, bool image);

// The CSS of a styled span. Values that are not well formed (a colour that is
// neither #rrggbb nor a colour name, a font name holding quotes, semicolons,
// braces or markup characters) are left out, so a span can never carry
// anything but these declarations.
QString spanCss(const SpanAttributes &attributes);
// Wraps already rendered content in the span's elements.
QString applySpanAttributes(QString content, const SpanAttributes &attributes);

// Replaces images by their alt text and links by their link text.
QString stripMarkdownLinks(QString text);
// The target of every image as the file or address it names, in text order,
// duplicates included: backslash escapes resolved and percent escapes
// decoded ("my%20pic.png" names "my pic.png").
std::vector<QString> markdownImageUrls(const QString &text);

const QString &markdownUrlPattern();
const QRegularExpression &markdownImagePattern();
const QRegularExpression &markdownLinkPattern();

// True for "#rrggbb" and for a colour name made of ASCII letters.
bool isWellFormedColor(const QString &value);
// True for a font family name that cannot leave a quoted CSS string.
bool isWellFormedFontName(const QString &value);
// True for "left", "center", "right" and "justify".
bool isWellFormedAlignment(const QString &value);

} // namespace iw::app::markup
