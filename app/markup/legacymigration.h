#pragma once

#include "core/document/document.h"

#include <QtCore/QString>

#include <optional>

class QTextBlock;
class QTextCharFormat;

namespace iw::app::markup {

// Turns the legacy HTML bodies of a document into the Markdown dialect where
// nothing visible is lost: the body when it is not flagged markdown, and the
// variants and versions flagged html. A body that does not convert losslessly
// stays HTML with the html format; plain text flagged html becomes markdown
// unchanged. Changes the document directly (no undo): runs while a project is
// read. Needs a QGuiApplication.
void migrateLegacyHtmlBodies(core::document::Document &document);

// Replaces the text by its Markdown when the conversion is lossless and
// returns markdown; otherwise leaves it and returns html for text that looks
// like rich text, markdown for text that does not.
core::document::BodyFormat convertLegacyHtmlText(QString &text);

// The Markdown of an HTML text when converting there and back keeps every
// block's text and formats; nothing otherwise (or for text that is not rich).
std::optional<QString> tryConvertHtmlToMarkdown(const QString &html);

// A block-by-block signature of a rich text's text and formats.
QString richTextFingerprint(const QString &html);
QString blockFingerprint(const QTextBlock &block);
QString charFingerprint(const QTextCharFormat &format);

} // namespace iw::app::markup
