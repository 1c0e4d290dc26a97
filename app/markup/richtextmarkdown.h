#pragma once

#include "app/markup/markdownattributes.h"

#include <QtCore/QString>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

namespace iw::core::document {
class Document;
}

namespace iw::app::markup {

// Rich text to the Markdown dialect. The converter walks Qt's rich-text
// document model; HTML is first loaded by Qt's own importer. Content the
// dialect cannot express (frames other than tables, image sizes, the
// alignment of list items and quotes) is dropped without a message. Needs a
// QGuiApplication (fonts); runs on the thread that owns it.

// Text for which Qt::mightBeRichText is false comes back unchanged; HTML is
// loaded into a QTextDocument (after cleanBodyFontStyle) and converted.
QString richTextToMarkdown(const QString &text, bool keepStyling);
QString htmlToMarkdown(const QString &html); // without styling
QString htmlToStyledMarkdown(const QString &html); // with attribute lines and styled spans
// The editor's own document, styling kept. The document is only read.
QString documentToMarkdown(const QTextDocument *document);
// A body as Markdown: html bodies converted without styling, others as stored.
QString documentMarkdownBody(const core::document::Document &document);
// Removes font-family and font-size declarations from the body element's style.
QString cleanBodyFontStyle(const QString &html);

BlockAttributes blockAttributesFromFormat(const QTextBlockFormat &format);
SpanAttributes spanAttributesFromFormat(const QTextCharFormat &format);

} // namespace iw::app::markup
