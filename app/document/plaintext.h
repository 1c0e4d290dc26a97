#pragma once

#include "app/markup/findreplace.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

namespace iw::core::document {
class Document;
}

namespace iw::app::document {

// The words of an HTML document on one line: head, style and script elements
// dropped with their content, inline tags removed (so they never split a
// word), every other tag a space, the six common entities decoded and white
// space simplified. A text that does not begin with a document type
// declaration (after leading white space) comes back unchanged.
QString htmlToPlainText(const QString &text);

// htmlToPlainText through its pattern passes alone: the reference its one-pass
// reading of simple HTML must equal, and the path for all other HTML.
QString htmlToPlainTextByPatterns(const QString &text);

// The body without HTML markup: legacy HTML bodies (format 1) are stripped;
// any other body is passed to htmlToPlainText as written, so Markdown stays.
QString bodyPlainText(const QString &body, int bodyFormat);

// bodyPlainText of the document's live body.
QString documentPlainText(const core::document::Document &document);

// The words a reader sees: Markdown is rendered first, then stripped. This is
// the text word counts are taken from.
QString documentRenderedText(const core::document::Document &document);

// The text Find in Project searches: embeds and footnote references masked;
// HTML bodies read through Qt's HTML reader first.
QString documentSearchText(const core::document::Document &document);

// The document's body with every match replaced, and the count. HTML bodies
// are edited through a QTextDocument (matches never cross a paragraph) and
// come back as Qt's HTML when anything changed; the document is not touched.
markup::ReplaceResult replaceInDocumentBody(
    const core::document::Document &document, const QRegularExpression &pattern, const QString &replacement);

} // namespace iw::app::document
