#pragma once

#include "app/markup/markdownattributes.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// The Word document export: each compiled section becomes WordprocessingML
// paragraphs and tables (the body half), and buildDocx packs them with the
// fixed package parts into a .docx file. Markdown is read line by line
// through the dialect's block parser; inline Markdown becomes bold and italic
// runs, links and images their bracketed text, and footnotes are left out.
// Pure functions on the caller's thread; nothing fails.
namespace iw::app::publishing {

struct ManuscriptSection;

// The numbered lists of one document. Each list numbers its items from 1:
// the first list uses the numbering instance 2 and every later one an
// instance of its own (3, 4, ...) that restarts the count, so that a list
// never continues the numbers of the list before it.
struct DocxNumbering
{
    int orderedLists = 0; // numbering instances given out so far
};

// The state of one section body conversion.
struct DocxBodyWriter
{
    QString xml; // the elements written so far
    QStringList pendingLines; // the paragraph being collected
    QStringList pendingQuote; // the block quote being collected
    // For the paragraph (and quote) of the next flush only.
    markup::BlockAttributes attributes;
    // The list being written: the numbering instance of its numbered items
    // (0 until it has one) and the level and kind of its last item.
    bool inList = false;
    int orderedListId = 0;
    int lastListLevel = -1;
    bool lastListOrdered = false;
};

// One piece of inline text with one format; text is never empty.
struct InlineRun
{
    QString text;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const InlineRun &, const InlineRun &) = default;
};

// The heading paragraph of the section followed by its converted body; its
// numbered lists take their numbering instances from `numbering`, shared by
// the sections of one document.
QString docxSectionXml(const ManuscriptSection &section, DocxNumbering &numbering);
// The same for a section on its own.
QString docxSectionXml(const ManuscriptSection &section);
// A heading paragraph of style "Heading1".."Heading9" (level clamped).
QString docxHeading(const QString &title, int level);
// properties: the content of w:pPr, may be empty; text: inline Markdown.
QString docxParagraph(const QString &properties, const QString &text);
// Alignment, indent (attributes' steps of 720 plus extraIndent) and page break.
QString docxParagraphProperties(const markup::BlockAttributes &attributes, int extraIndent);
// A w:jc element for "left", "center", "right" and "justify"; empty for
// anything else, so no other text can reach the attribute value.
QString docxAlignment(const QString &alignment);
// Writes the pending paragraph and block quote and resets the attributes.
void flushDocxParagraphs(DocxBodyWriter &writer);
// One indented monospace paragraph per code line; no inline Markdown.
void writeDocxCodeBlock(DocxBodyWriter &writer, const QString &info, const QString &code);
// A bordered table with as many columns as the header row has cells,
// followed by an empty paragraph.
void writeDocxTable(
    DocxBodyWriter &writer, const QString &headerRow, const QString &alignmentRow, const QStringList &rows);
QString docxTableCell(const QString &text, bool header, const QString &alignment);
// Code spans unwrapped, links and images reduced to their text, then "**"
// switches bold and "*" italic. A backslash escape gives its character as
// text: "\*" never switches italic, "\-" and "1\." print without the
// backslash.
std::vector<InlineRun> parseInlineRuns(const QString &text);
QString docxRun(const InlineRun &run);
QString docxRuns(const QString &text);

// The .docx bytes: content types, package relationships, the main document
// (every section's heading and body), its relationships, the numbering
// definitions for bullet (id 1) and decimal (id 2 and one more for each
// further numbered list) lists, and the styles
// the paragraphs name ("Heading1".."Heading9", "ListParagraph",
// "TableGrid"), so that readers see headings as headings.
QByteArray buildDocx(const std::vector<ManuscriptSection> &sections);
// The text of word/numbering.xml for a document of `orderedLists` numbered
// lists (at least the instances 1 and 2 are always there).
QString docxNumberingXml(int orderedLists = 1);
// The text of word/styles.xml; the same on every call.
QString docxStylesXml();

} // namespace iw::app::publishing
