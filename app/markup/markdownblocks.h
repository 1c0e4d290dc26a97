#pragma once

#include "app/markup/markdownattributes.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::app::markup {

enum class MarkdownBlockKind {
    Blank = 0,
    Heading = 1,
    Rule = 2,
    ListItem = 3,
    Quote = 4,
    Paragraph = 5,
    Code = 6,
    Table = 7,
    Attributes = 8,
};

// One block of the dialect's flat block structure. Nesting is left to the
// renderers: list items carry their indentation and each quoted line is its
// own block. Only the fields of the block's kind are filled.
struct MarkdownBlock
{
    MarkdownBlockKind kind = MarkdownBlockKind::Blank;
    int level = 0; // Heading: 1 to 6
    int indent = 0; // ListItem: white-space characters before the marker
    bool ordered = false; // ListItem: numbered
    QString text; // Heading, ListItem, Quote, Paragraph text; Code: the code
    QString info; // Code: the fence's info string, trimmed
    QString header; // Table: header row, trimmed
    QString alignment; // Table: alignment row, trimmed
    QStringList rows; // Table: body rows, each trimmed
    BlockAttributes attributes; // Attributes

    friend bool operator==(const MarkdownBlock &, const MarkdownBlock &) = default;
};

// Splits at "\n" (keeping empty parts) and parses the lines.
std::vector<MarkdownBlock> parseMarkdownBlocks(const QString &markdown);
// Every line ends up in exactly one block; nothing fails.
std::vector<MarkdownBlock> parseMarkdownLines(const QStringList &lines);
// The block of one line outside fences and tables.
MarkdownBlock classifyMarkdownLine(const QString &line, const QString &trimmed);
// The cells of one table row; "\|" is a literal bar inside a cell.
QStringList splitTableRow(const QString &row);
// "left", "center", "right" or an empty string per cell of an alignment row.
QStringList parseTableAlignments(const QString &row);

} // namespace iw::app::markup
