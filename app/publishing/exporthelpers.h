#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::core::document {
class Document;
}
namespace iw::core::project {
class Project;
}

// Helpers the HTML, web-site and EPUB exports share. All of them keep no
// state and run on the caller's thread.
namespace iw::app::publishing {

// A complete, self-contained HTML5 page around an HTML fragment, with the
// built-in stylesheet that follows the reader's light or dark preference.
// title is plain text (escaped here); navigation is HTML and may be empty;
// body is inserted unchanged. No script and no external resource.
QString wrapHtmlPage(const QString &title, const QString &navigation, const QString &body);
// The stylesheet wrapHtmlPage embeds: one rule group per line, each line
// ending in a line feed.
const QString &htmlPageStylesheet();

// A file-name slug: lower-case ASCII letters and digits, every run of other
// characters (accented letters too) one "-", never at either end. fallback is
// returned unchanged when nothing is left.
QString slugify(const QString &text, const QString &fallback);

// Whether a path from a document may be resolved inside the project folder
// and copied into an export: not empty, no ":" before the first separator
// (a URL scheme or drive letter), not starting with "/" or "\", no ".."
// part. A colon after the first separator is allowed.
bool isSafeRelativePath(const QString &path);

// Copies source over destination, creating the destination's folders. False
// when the source is missing (nothing is created then) or the copy fails, in
// which case the destination is left absent. Copying a file onto itself
// succeeds without touching it.
bool copyFileReplacing(const QString &source, const QString &destination);

// The note documents whose plain text is not blank and that cite no source,
// in id order. The pointers are the project's and stay valid while it is not
// changed.
std::vector<const core::document::Document *> findUnsupportedClaims(const core::project::Project &project);

// A line of inline Markdown made ready for the DOCX and RTF run scanners:
// code spans unwrapped (the content stays and is read like other text), then
// images and links reduced to their bracketed text. A character written with
// a backslash escape ("\*", "\-", "\[") is the character itself, marked
// `literal` so that the scanners never take it for an emphasis mark; an
// escaped bracket never opens a link.
struct PlainInline
{
    QString text;
    std::vector<bool> literal; // one flag per character of text
};
PlainInline unwrapInlineMarkdown(const QString &text);

// The file path a src or href attribute of the HTML writers stands for: HTML
// character references first (the writers escape "&"), then percent escapes
// ("my%20pic.png" is "my pic.png").
QString decodeHtmlSource(const QString &attribute);

// Inserts prefix into the footnote ids ("fn-", "fnref-") and their links of
// rendered HTML, so that several rendered texts on one page keep their notes
// apart.
QString prefixFootnoteIds(const QString &html, const QString &prefix);

// Whether a backslash before the character escapes it (ASCII punctuation).
bool isMarkdownEscapable(QChar c);

// XML character data and attribute values: "&", "<", ">" and the double quote
// become entities; control characters other than tab, line feed and carriage
// return are dropped, and so are U+FFFE and U+FFFF, which XML does not allow.
// The apostrophe and surrogates are copied.
QString xmlEscape(const QString &text);

} // namespace iw::app::publishing
