#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::app::import {

// One piece of HTML input: a tag or a run of text.
struct HtmlToken
{
    bool isTag = false;
    QString text; // raw text of a run; empty for a tag
    QString name; // lower-case tag name; empty for text
    bool closing = false;
    QString attributes; // everything after the name, unparsed
};

// A small, forgiving HTML-to-Markdown converter, not a conforming parser:
// comments, script, style and head elements are dropped; headings, emphasis,
// code, links, line breaks, rules, pre, block quotes, paragraph-like blocks,
// lists and tables become the Markdown dialect; every other tag vanishes and
// leaves its text. Nothing left open at the end is closed. Never fails.
QString htmlToMarkdown(const QString &html);

// The input cut into tags and text runs: "<" starts a tag whenever a ">"
// follows it anywhere later; a "<" without one stays text.
std::vector<HtmlToken> tokenizeHtml(const QString &html);

// Decodes "&name;" (a fixed table of common names, any letter case) and
// "&#65;" / "&#x41;" references; anything else stays as written.
QString decodeHtmlEntities(const QString &text);

} // namespace iw::app::import
