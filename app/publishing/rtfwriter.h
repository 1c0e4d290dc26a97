#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// The RTF export in standard manuscript form: Courier New 12 pt on US Letter
// with one-inch margins, a title page with the contact block and a rounded
// word count, a running header (surname / TITLE / page) from page two on,
// double-spaced text, every top-level section on a new page under a centred
// title, "#" between scenes and "THE END" after the last. Every character
// outside printable ASCII is escaped, so the text is plain ASCII. Pure
// functions on the caller's thread; nothing fails.
namespace iw::app::publishing {

struct ManuscriptSection;

struct RtfAuthorInfo
{
    QString title; // empty: "Untitled"
    QString author; // its last word is the header's surname
    QString contact; // one item per line
    QString penName; // the byline; empty: the author
};

// The state of one section body conversion.
struct RtfBodyWriter
{
    QString rtf;
    QStringList pendingLines;
    QStringList pendingQuote;
};

QString buildRtf(const std::vector<ManuscriptSection> &sections, const RtfAuthorInfo &info);
// The count shown on the title page: 0 below 1, to the nearest hundred
// (at least 100) below 10,000, to the nearest thousand from there.
int roundedManuscriptWordCount(qint64 words);
QString rtfBody(const QString &markdown);
void flushRtfParagraphs(RtfBodyWriter &writer);
QString rtfParagraph(const QString &properties, const QString &content);
QString rtfTableRow(const QString &row);
// Code spans unwrapped, links and images reduced to their text, "**" and
// "*" switch bold and italic, a backslash before ASCII punctuation escapes it.
QString rtfInline(const QString &text);
// "\", "{" and "}" escaped; every code unit from 128 as "\uN?" (signed 16
// bit, so a character beyond the BMP is two escapes); controls other than
// tab, line feed and carriage return dropped.
QString rtfEscape(const QString &text);

} // namespace iw::app::publishing
