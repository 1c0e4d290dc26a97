/*
 * Turns Markdown text into a flat list of blocks, one line at a time. parseMarkdownLines handles
 * what spans several lines, namely code fences and tables, and passes other non-blank lines to
 * classifyMarkdownLine, which tries the kinds in a fixed order and falls back to a paragraph.
 * Inside a fence nothing is interpreted until the closing line. Table rows are stored whole;
 * splitTableRow and parseTableAlignments cut them into cells separately. The patterns are compiled
 * on first use and shared by later calls.
 */
#include "app/markup/markdownblocks.h"

#include <QtCore/QRegularExpression>

namespace iw::app::markup {

namespace {

// The block grammar. Each pattern is tried only when the line can start the
// way the pattern demands, which saves most of the matching on prose lines
// without changing what matches.
const QRegularExpression &fencePattern()
{
    // Group 1 is the fence itself, whose character and length decide what closes it; group 2 is
    // the info string, "cpp" in "```cpp".
    static const QRegularExpression pattern(QStringLiteral(R"(^(`{3,}|~{3,})\s*(\S.*)?$)"));
    return pattern;
}

const QRegularExpression &tableAlignmentPattern()
{
    // This also matches a plain "---", so the caller checks for a bar as well.
    static const QRegularExpression pattern(QStringLiteral(R"(^\|?\s*:?-+:?\s*(\|\s*:?-+:?\s*)*\|?$)"));
    return pattern;
}

const QRegularExpression &headingPattern()
{
    // White space must follow the marks, so "#tag" and a trimmed line of marks alone are not
    // headings.
    static const QRegularExpression pattern(QStringLiteral(R"(^(#{1,6})\s+(.*)$)"));
    return pattern;
}

// The back reference demands the same mark throughout, so "* - *" is not a rule.
const QRegularExpression &rulePattern()
{
    // Spaces may stand between the marks: "* * *" is the scene break writers
    // type, not a list item holding "* *".
    static const QRegularExpression pattern(QStringLiteral(R"(^([-*_])(?:[ \t]*\1){2,}$)"));
    return pattern;
}

const QRegularExpression &orderedItemPattern()
{
    // The number is matched but not captured; a block records only that its item is ordered.
    static const QRegularExpression pattern(QStringLiteral(R"(^(\s*)\d+[.)]\s+(.*)$)"));
    return pattern;
}

const QRegularExpression &bulletItemPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(\s*)[-*+]\s+(.*)$)"));
    return pattern;
}

const QRegularExpression &quotePattern()
{
    // One white-space character after ">" is dropped and the rest stays, so "> > a" gives the text
    // "> a" and a renderer can see the inner level.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*>\s?(.*)$)"));
    return pattern;
}

// The first character after the ASCII white space that "\s" skips, or a
// null character for a line of white space only.
QChar firstAfterAsciiSpace(const QString &line)
{
    // Matches what "\s" covers in these patterns. QChar::isSpace would also skip characters such
    // as the no-break space, and the check would then let through lines that the pattern rejects.
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u != u' ' && u != u'\t' && u != u'\n' && u != u'\v' && u != u'\f' && u != u'\r')
            return c;
    }
    return QChar();
}

bool isFenceStart(const QString &trimmed)
{
    return trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~");
}

// A closing line holds nothing but the fence character and is at least as long as the opening. In
// a block opened by four backticks, a line of three is still code, and so is one with an info
// string.
bool fenceCloses(const QString &trimmed, QChar fenceChar, qsizetype openLength)
{
    if (trimmed.size() < openLength)
        return false;
    for (const QChar c : trimmed) {
        if (c != fenceChar)
            return false;
    }
    return true;
}

} // namespace

std::vector<MarkdownBlock> parseMarkdownBlocks(const QString &markdown)
{
    return parseMarkdownLines(markdown.split(u'\n'));
}

std::vector<MarkdownBlock> parseMarkdownLines(const QStringList &lines)
{
    std::vector<MarkdownBlock> blocks;
    bool inFence = false;
    QChar fenceChar;
    qsizetype fenceLength = 0;
    QString fenceInfo;
    QStringList codeLines;

    // Emits the collected code and resets the state, both for a closing line and for a fence still
    // open at the end of the text.
    const auto closeFence = [&] {
        MarkdownBlock block;
        block.kind = MarkdownBlockKind::Code;
        block.text = codeLines.join(u'\n');
        block.info = fenceInfo;
        blocks.push_back(std::move(block));
        codeLines.clear();
        fenceInfo.clear();
        inFence = false;
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QString trimmed = line.trimmed();
        // This comes before all other checks, so that blank lines, tables and markers inside code
        // stay code. The untrimmed line is kept to preserve its indentation.
        if (inFence) {
            if (fenceCloses(trimmed, fenceChar, fenceLength))
                closeFence();
            else
                codeLines.append(line);
            continue;
        }
        if (isFenceStart(trimmed)) {
            const QRegularExpressionMatch match = fencePattern().match(trimmed);
            if (match.hasMatch()) {
                inFence = true;
                fenceChar = match.capturedView(1).front();
                fenceLength = match.capturedLength(1);
                fenceInfo = match.captured(2).trimmed();
                codeLines.clear();
                continue;
            }
        }
        if (trimmed.isEmpty()) {
            blocks.push_back(MarkdownBlock {});
            continue;
        }
        // A header is recognized only by the alignment row below it, so a line with a bar but no
        // such row after it goes on to be classified like any other.
        if (trimmed.contains(u'|') && i + 1 < lines.size()) {
            const QString next = lines.at(i + 1).trimmed();
            if (next.contains(u'|') && tableAlignmentPattern().match(next).hasMatch()) {
                MarkdownBlock block;
                block.kind = MarkdownBlockKind::Table;
                block.header = trimmed;
                block.alignment = next;
                qsizetype row = i + 2;
                // The body runs up to the first line without a bar, which a blank line also is.
                // The table may have no body rows at all.
                for (; row < lines.size(); ++row) {
                    const QString rowText = lines.at(row).trimmed();
                    if (!rowText.contains(u'|'))
                        break;
                    block.rows.append(rowText);
                }
                blocks.push_back(std::move(block));
                // The loop's own increment moves on to the first line after the table. With the
                // header at 0 and body rows at 2 and 3, row ends at 4, i becomes 3 and the loop
                // goes on at 4.
                i = row - 1;
                continue;
            }
        }
        blocks.push_back(classifyMarkdownLine(line, trimmed));
    }
    // A fence that is never closed takes the rest of the text as code, so no line is lost.
    if (inFence)
        closeFence();
    return blocks;
}

// Expects trimmed to be the trimmed form of line. The list patterns run on the untrimmed line
// because they measure its indentation; the others use the trimmed one.
MarkdownBlock classifyMarkdownLine(const QString &line, const QString &trimmed)
{
    MarkdownBlock block;
    const QChar first = trimmed.isEmpty() ? QChar() : trimmed.front();

    // The braces must enclose the whole line. A line with a styled span such as "[a]{.iw u}"
    // starts differently and remains text.
    if (first == u'{' && trimmed.endsWith(u'}') && isAttributeMarker(trimmed)) {
        block.kind = MarkdownBlockKind::Attributes;
        block.attributes = parseBlockAttributes(trimmed);
        return block;
    }
    if (first == u'#') {
        const QRegularExpressionMatch match = headingPattern().match(trimmed);
        if (match.hasMatch()) {
            block.kind = MarkdownBlockKind::Heading;
            block.level = int(match.capturedLength(1));
            block.text = match.captured(2);
            return block;
        }
    }
    // Rules must be tested before bullets, or "- - -" would become a list item with the text "-
    // -".
    if (first == u'-' || first == u'*' || first == u'_') {
        if (rulePattern().match(trimmed).hasMatch()) {
            block.kind = MarkdownBlockKind::Rule;
            return block;
        }
    }
    const QChar lead = firstAfterAsciiSpace(line);
    if (lead >= u'0' && lead <= u'9') {
        const QRegularExpressionMatch match = orderedItemPattern().match(line);
        if (match.hasMatch()) {
            block.kind = MarkdownBlockKind::ListItem;
            block.ordered = true;
            // The indentation counts characters, so a tab counts as one. "  2. b" gives indent 2
            // and the text "b".
            block.indent = int(match.capturedLength(1));
            block.text = match.captured(2);
            return block;
        }
    }
    if (lead == u'-' || lead == u'*' || lead == u'+') {
        const QRegularExpressionMatch match = bulletItemPattern().match(line);
        if (match.hasMatch()) {
            block.kind = MarkdownBlockKind::ListItem;
            block.indent = int(match.capturedLength(1));
            block.text = match.captured(2);
            return block;
        }
    }
    if (firstAfterAsciiSpace(trimmed) == u'>') {
        const QRegularExpressionMatch match = quotePattern().match(trimmed);
        if (match.hasMatch()) {
            block.kind = MarkdownBlockKind::Quote;
            block.text = match.captured(1);
            return block;
        }
    }
    // Lines that only resemble a marker, such as "#tag" or "-5", end up here with their text
    // intact.
    block.kind = MarkdownBlockKind::Paragraph;
    block.text = trimmed;
    return block;
}

QStringList splitTableRow(const QString &row)
{
    QString s = row.trimmed();
    if (s.startsWith(u'|'))
        s.remove(0, 1);
    // An escaped bar at the end belongs to the last cell and must not be cut off as the row's
    // border.
    if (s.endsWith(u'|') && !s.endsWith(u"\\|"))
        s.chop(1);

    QStringList cells;
    QString cell;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // Only "\|" is resolved here; other backslashes stay in the cell. "| a \| b | c |" gives
        // the cells "a | b" and "c".
        if (c == u'\\' && i + 1 < s.size() && s.at(i + 1) == u'|') {
            cell += u'|';
            ++i;
        } else if (c == u'|') {
            cells.append(cell.trimmed());
            cell.clear();
        } else {
            cell += c;
        }
    }
    // The last cell has no bar after it once the border is gone. An empty row therefore gives one
    // empty cell, not an empty list.
    cells.append(cell.trimmed());
    return cells;
}

QStringList parseTableAlignments(const QString &row)
{
    QStringList alignments;
    // Colons mark the side: ":--" is left, "--:" right, ":-:" center, and "---" gives an empty
    // string that keeps the later entries in step with their columns.
    for (const QString &cell : splitTableRow(row)) {
        const bool left = cell.startsWith(u':');
        const bool right = cell.endsWith(u':');
        if (left && right)
            alignments.append(QStringLiteral("center"));
        else if (left)
            alignments.append(QStringLiteral("left"));
        else if (right)
            alignments.append(QStringLiteral("right"));
        else
            alignments.append(QString());
    }
    return alignments;
}

} // namespace iw::app::markup
