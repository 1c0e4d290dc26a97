/*
 * Writes a whole RTF document into one string: the header group, the title page, then each
 * section's body. A body is parsed into Markdown blocks, and RtfBodyWriter holds paragraph and
 * quote lines back until a block of another kind or a blank line flushes them as one paragraph.
 * Text has to go through rtfEscape, directly or by way of rtfInline, before control words are put
 * around it; escaping afterwards would double the backslashes of the control words themselves.
 */
#include "app/publishing/rtfwriter.h"

#include "app/markup/footnotes.h"
#include "app/markup/markdownblocks.h"
#include "app/publishing/exporthelpers.h"
#include "app/publishing/manuscriptcompile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>

namespace iw::app::publishing {

namespace {

using markup::MarkdownBlock;
using markup::MarkdownBlockKind;

const QRegularExpression &rtfWhitespacePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\s+"));
    return pattern;
}

// Used both between sections and for a Markdown rule, so the two look alike. With \slmult1, a line
// spacing of 240 is single and 480 is double.
const QString kRtfSceneBreak = QStringLiteral("\\pard\\qc\\sl480\\slmult1 #\\par\n");

// Counts runs between whitespace in the Markdown source, so a marker standing alone counts as a
// word. Footnote definitions are taken out first, as they are for the printed body.
qint64 rtfWordCount(const QString &markdown)
{
    const QString text = markup::stripFootnoteDefinitions(markdown);
    return text.split(rtfWhitespacePattern(), Qt::SkipEmptyParts).size();
}

} // namespace

int roundedManuscriptWordCount(qint64 words)
{
    if (words < 1)
        return 0;
    if (words < 10000) {
        // Adding half the step before the integer division rounds to nearest: 1249 gives 1200 and
        // 1250 gives 1300. 49 would give 0, so it is raised to 100; 9999 comes out as 10000.
        const qint64 rounded = ((words + 50) / 100) * 100;
        return rounded == 0 ? 100 : int(rounded);
    }
    // 12499 gives 12000 and 12500 gives 13000. The cap is the largest whole thousands of millions
    // step used here that still fits a 32-bit int, so the cast cannot overflow.
    return int(std::min<qint64>(((words + 500) / 1000) * 1000, 2147000000));
}

QString buildRtf(const std::vector<ManuscriptSection> &sections, const RtfAuthorInfo &info)
{
    qint64 words = 0;
    for (const ManuscriptSection &section : sections)
        words += rtfWordCount(section.markdown);

    const QString title = info.title.isEmpty() ? QCoreApplication::translate("RtfWriter", "Untitled") : info.title;
    const QString byline = info.penName.isEmpty() ? info.author : info.penName;
    const QStringList authorWords = info.author.split(rtfWhitespacePattern(), Qt::SkipEmptyParts);
    // Taken from the author, never from the pen name. An empty author leaves the surname empty,
    // and the header then starts at the first slash.
    const QString surname = authorWords.isEmpty() ? QString() : authorWords.last();

    QString rtf;
    // The first brace opens the group that the last line of this function closes. Lengths are in
    // twips, 1440 to the inch, so 12240 by 15840 is 8.5 by 11 inches. \titlepg gives the first
    // page its own header, \headerf, which is left empty to keep the running header off the title
    // page.
    rtf += QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
                         "{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\n"
                         "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\titlepg\n"
                         "{\\headerf\\pard\\par}\n");
    rtf += QStringLiteral("{\\header\\pard\\qr\\f0\\fs24 %1 / %2 / \\chpgn\\par}\n")
               .arg(rtfEscape(surname), rtfEscape(title.toUpper()));

    // The right-aligned tab stop at 9360 is the page width less both margins, 12240 - 2 * 1440,
    // which sets the word count against the right margin.
    rtf += QStringLiteral("\\pard\\f0\\fs24\\sl240\\slmult1\\ql\\tqr\\tx9360 %1\\tab About %2 words\\line\n")
               .arg(rtfEscape(info.author), QString::number(roundedManuscriptWordCount(words)));
    const QStringList contactLines = info.contact.split(u'\n');
    // An empty contact still splits into one empty item and so yields one blank line.
    for (const QString &line : contactLines)
        rtf += rtfEscape(line) + u"\\line\n";
    rtf += QLatin1String("\\par\n");
    rtf += QStringLiteral("\\pard\\qc\\sl240\\slmult1\\sb3600 %1\\par\n").arg(rtfEscape(title));
    rtf += QStringLiteral("\\pard\\qc\\par\nby\\par\n\\par\n%1\\par\n").arg(rtfEscape(byline));
    // Ends the title page. The first top-level section therefore adds no page break of its own,
    // which is what first guards.
    rtf += QLatin1String("\\page\n");

    bool first = true;
    bool afterChapterTitle = false;
    for (const ManuscriptSection &section : sections) {
        // Sections below the top level do not print their titles; a "#" marks the change instead.
        // For levels 1, 2, 2, 1 the output is a title, a body without a mark before it, a "#", and
        // then a new page with the next title.
        if (section.level > 1) {
            if (!first && !afterChapterTitle)
                rtf += kRtfSceneBreak;
            afterChapterTitle = false;
        } else {
            if (!first)
                rtf += QLatin1String("\\page\n");
            rtf += u"\\pard\\qc\\sl480\\slmult1\\sb3600 " + rtfInline(section.title) + u"\\par\n";
            rtf += QLatin1String("\\pard\\qc\\sl480\\slmult1\\par\n");
            afterChapterTitle = true;
        }
        rtf += rtfBody(markup::stripFootnoteDefinitions(section.markdown));
        first = false;
    }
    // The closing brace ends the document group. It is written even when there are no sections.
    rtf += QLatin1String("\\pard\\qc\\sl480\\slmult1\\sb480 THE END\\par\n}\n");
    return rtf;
}

// At most one of the two pending lists holds lines at a time: a quote line flushes waiting
// paragraph lines first, and a paragraph line flushes a waiting quote. This keeps the output in
// the order of the source.
QString rtfBody(const QString &markdown)
{
    RtfBodyWriter writer;
    for (const MarkdownBlock &block : markup::parseMarkdownBlocks(markdown)) {
        switch (block.kind) {
        case MarkdownBlockKind::Blank:
            flushRtfParagraphs(writer);
            break;
        case MarkdownBlockKind::Heading:
            flushRtfParagraphs(writer);
            writer.rtf += rtfParagraph(QStringLiteral("\\ql\\sb480"), rtfInline(block.text));
            break;
        case MarkdownBlockKind::Rule:
            flushRtfParagraphs(writer);
            writer.rtf += kRtfSceneBreak;
            break;
        case MarkdownBlockKind::ListItem:
            flushRtfParagraphs(writer);
            writer.rtf += rtfParagraph(QStringLiteral("\\li720\\ql"),
                (block.ordered ? QString() : QStringLiteral("\\bullet ")) + rtfInline(block.text));
            break;
        case MarkdownBlockKind::Quote:
            if (!writer.pendingLines.isEmpty())
                flushRtfParagraphs(writer);
            writer.pendingQuote.append(block.text);
            break;
        case MarkdownBlockKind::Paragraph:
            if (!writer.pendingQuote.isEmpty())
                flushRtfParagraphs(writer);
            writer.pendingLines.append(block.text);
            break;
        // Code lines are escaped but skip rtfInline, so asterisks in them stay as typed. Each line
        // is its own paragraph because RTF readers ignore raw line breaks.
        case MarkdownBlockKind::Code: {
            flushRtfParagraphs(writer);
            const QStringList lines = block.text.split(u'\n');
            for (const QString &line : lines)
                writer.rtf += u"\\pard\\li720\\sl480\\slmult1\\ql " + rtfEscape(line) + u"\\par\n";
            break;
        }
        case MarkdownBlockKind::Table:
            flushRtfParagraphs(writer);
            writer.rtf += rtfParagraph(QStringLiteral("\\ql"), rtfTableRow(block.header));
            for (const QString &row : block.rows)
                writer.rtf += rtfParagraph(QStringLiteral("\\ql"), rtfTableRow(row));
            break;
        // Only a page break has an effect. Other attributes do not even flush, so the lines before
        // and after such a block join into one paragraph.
        case MarkdownBlockKind::Attributes:
            if (block.attributes.pagebreak) {
                flushRtfParagraphs(writer);
                writer.rtf += QLatin1String("\\page\n");
            }
            break;
        }
    }
    // Writes the paragraph or quote still waiting when the text ends without a blank line; without
    // this it would be lost.
    flushRtfParagraphs(writer);
    return writer.rtf;
}

void flushRtfParagraphs(RtfBodyWriter &writer)
{
    if (!writer.pendingLines.isEmpty()) {
        // The lines are joined before the inline conversion, so bold that opens on one line can
        // close on the next.
        writer.rtf += rtfParagraph(QStringLiteral("\\fi720\\ql"), rtfInline(writer.pendingLines.join(u' ')));
        writer.pendingLines.clear();
    }
    if (!writer.pendingQuote.isEmpty()) {
        writer.rtf += rtfParagraph(QStringLiteral("\\li720\\ql"), rtfInline(writer.pendingQuote.join(u' ')));
        writer.pendingQuote.clear();
    }
}

// properties must start with a backslash, as it follows directly on another control word, and
// content must already be RTF. \pard resets the paragraph settings, so an indent does not carry
// over from the paragraph before.
QString rtfParagraph(const QString &properties, const QString &content)
{
    return u"\\pard\\sl480\\slmult1" + properties + u' ' + content + u"\\par\n";
}

// A row becomes one line of text with tabs between the cells, not an RTF table.
QString rtfTableRow(const QString &row)
{
    QStringList cells;
    for (const QString &cell : markup::splitTableRow(row))
        cells.append(rtfInline(cell));
    return cells.join(QStringLiteral("\\tab "));
}

QString rtfInline(const QString &text)
{
    const PlainInline inlineText = unwrapInlineMarkdown(text);
    const QString &plain = inlineText.text;
    // literal runs parallel to the text, one flag per code unit, and marks the asterisks that are
    // to be printed rather than to switch a style.
    const auto isMark = [&](qsizetype i) { return plain.at(i) == u'*' && !inlineText.literal[size_t(i)]; };

    QString out;
    QString current;
    bool bold = false;
    bool italic = false;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        // Pairs are tried before single marks. "***word***" turns bold on, then italic on, and at
        // the end bold off, then italic off. The styles are separate switches, so they need not
        // nest.
        if (!isMark(i)) {
            current += c;
        } else if (i + 1 < plain.size() && isMark(i + 1)) {
            out += rtfEscape(current);
            current.clear();
            // The space after the control word only ends it and is not printed.
            out += bold ? QLatin1String("\\b0 ") : QLatin1String("\\b ");
            bold = !bold;
            ++i;
        } else {
            out += rtfEscape(current);
            current.clear();
            out += italic ? QLatin1String("\\i0 ") : QLatin1String("\\i ");
            italic = !italic;
        }
    }
    out += rtfEscape(current);
    // A mark left open is closed here, because \pard does not reset character styles and bold
    // would run on into the following paragraphs.
    if (bold)
        out += QLatin1String("\\b0 ");
    if (italic)
        out += QLatin1String("\\i0 ");
    return out;
}

QString rtfEscape(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += u'\\';
            out += c;
        } else if (unit >= 128) {
            out += u"\\u" + QString::number(qint16(unit)) + u'?';
        } else if (unit < 32 && unit != u'\t' && unit != u'\n' && unit != u'\r') {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace iw::app::publishing
