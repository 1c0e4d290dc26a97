/*
 * Writes a compiled manuscript as a Word document. buildDocx turns each section into body XML with
 * docxSectionXml and then packs the result with the relationship, numbering and style parts into a
 * zip. Within a section, a DocxBodyWriter carries the state from block to block: text lines
 * waiting to become one paragraph, attributes waiting for the next block, and the current list.
 * Inline text passes through parseInlineRuns and docxRun, which escapes it. A DocxNumbering counts
 * the numbered lists of the whole document, so the numbering part can be written only after the
 * last section.
 */
#include "app/publishing/docxwriter.h"

#include "app/markup/footnotes.h"
#include "app/markup/markdownblocks.h"
#include "app/persistence/zipwriter.h"
#include "app/publishing/exporthelpers.h"
#include "app/publishing/manuscriptcompile.h"

#include <algorithm>

namespace iw::app::publishing {

namespace {

using markup::MarkdownBlock;
using markup::MarkdownBlockKind;

const QString kDocxDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
const QString kWordNamespace = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Bullet items use numbering instance 1 and numbered items use instance 2 or higher, one instance
// per list. These ids must agree with the ones docxNumberingXml declares.
QString docxListParagraph(DocxBodyWriter &writer, DocxNumbering &numbering, const MarkdownBlock &block)
{
    // Two columns of indent make one level, and levels stop at 8 because docxNumberingXml defines
    // nine of them, 0 to 8. An indent of 5 gives level 2, and one of 40 gives level 8.
    const int level = std::clamp(block.indent / 2, 0, 8);
    // A numbered item opens a new count when it starts a list, or when it
    // follows bullet items at its own level (the reader sees two lists).
    if (block.ordered
        && (!writer.inList || writer.orderedListId == 0
            || (level == writer.lastListLevel && !writer.lastListOrdered))) {
        writer.orderedListId = 2 + numbering.orderedLists++;
    }
    // These fields describe the previous item to the test above, so they may be updated only after
    // it.
    writer.inList = true;
    writer.lastListLevel = level;
    writer.lastListOrdered = block.ordered;
    const QString properties
        = QStringLiteral("<w:pStyle w:val=\"ListParagraph\"/><w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"%2\"/>"
                         "</w:numPr>")
              .arg(QString::number(level), QString::number(block.ordered ? writer.orderedListId : 1));
    return docxParagraph(properties, block.text);
}

void resetDocxAttributes(DocxBodyWriter &writer)
{
    writer.attributes = markup::BlockAttributes();
}

// Each part in the package needs a content type. The relationship files are covered by their
// extension, while the document, numbering and styles parts are named one by one; a part added in
// buildDocx needs an entry here too.
QString docxContentTypesXml()
{
    return kDocxDeclaration
        + QStringLiteral(
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/word/document.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
            "<Override PartName=\"/word/numbering.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
            "<Override PartName=\"/word/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
            "</Types>");
}

QString docxPackageRelationshipsXml()
{
    return kDocxDeclaration
        + QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" "
                         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                         "Target=\"word/document.xml\"/>"
                         "</Relationships>");
}

// Targets are relative to the word folder, where document.xml lies. The body never mentions these
// ids; a reader finds the numbering and the styles by relationship type.
QString docxDocumentRelationshipsXml()
{
    return kDocxDeclaration
        + QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" "
                         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering\" "
                         "Target=\"numbering.xml\"/>"
                         "<Relationship Id=\"rId2\" "
                         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                         "Target=\"styles.xml\"/>"
                         "</Relationships>");
}

} // namespace

// Suits a section that stands alone: its numbered lists start at instance 2 and the count is
// dropped on return. Sections that go into one document must share a DocxNumbering, or their lists
// would reuse the same instances and run on from each other.
QString docxSectionXml(const ManuscriptSection &section)
{
    DocxNumbering numbering;
    return docxSectionXml(section, numbering);
}

QString docxSectionXml(const ManuscriptSection &section, DocxNumbering &numbering)
{
    const QString heading = docxHeading(section.title, section.level);
    // The definitions are removed before parsing, because otherwise they would come out as
    // ordinary text in the body.
    const std::vector<MarkdownBlock> blocks
        = markup::parseMarkdownBlocks(markup::stripFootnoteDefinitions(section.markdown));
    DocxBodyWriter writer;
    for (const MarkdownBlock &block : blocks) {
        // Any other block ends the list, a blank one included, so the next numbered item opens a
        // new instance.
        if (block.kind != MarkdownBlockKind::ListItem) {
            writer.inList = false;
            writer.orderedListId = 0;
        }
        switch (block.kind) {
        case MarkdownBlockKind::Blank:
            flushDocxParagraphs(writer);
            break;
        case MarkdownBlockKind::Heading:
            flushDocxParagraphs(writer);
            writer.xml += docxHeading(block.text, block.level);
            break;
        case MarkdownBlockKind::Rule:
            flushDocxParagraphs(writer);
            writer.xml += QLatin1String("<w:p><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" "
                                        "w:color=\"auto\"/></w:pBdr></w:pPr></w:p>");
            break;
        case MarkdownBlockKind::ListItem:
            flushDocxParagraphs(writer);
            writer.xml += docxListParagraph(writer, numbering, block);
            break;
        case MarkdownBlockKind::Quote:
            // Flushes only when the kind of text changes. An unconditional flush would turn each
            // line of a quote into a paragraph of its own; the Paragraph case mirrors this.
            if (!writer.pendingLines.isEmpty())
                flushDocxParagraphs(writer);
            writer.pendingQuote.append(block.text);
            break;
        case MarkdownBlockKind::Paragraph:
            if (!writer.pendingQuote.isEmpty())
                flushDocxParagraphs(writer);
            writer.pendingLines.append(block.text);
            break;
        case MarkdownBlockKind::Code:
            writeDocxCodeBlock(writer, block.info, block.text);
            break;
        case MarkdownBlockKind::Table:
            writeDocxTable(writer, block.header, block.alignment, block.rows);
            break;
        case MarkdownBlockKind::Attributes:
            // The flush must come first: it gives the waiting text its own attributes and then
            // resets them, so attributes stored earlier would land on the wrong paragraph and be
            // lost for the next one.
            flushDocxParagraphs(writer);
            writer.attributes = block.attributes;
            break;
        }
    }
    // No block follows the last paragraph or quote to push it out, so without this call its text
    // would be missing.
    flushDocxParagraphs(writer);
    return heading + writer.xml;
}

// Levels outside 1 to 9 are pulled to the nearest end, since docxStylesXml defines just those nine
// heading styles. Both arguments are filled in by one arg call, so a "%1" in a title stays as it
// is.
QString docxHeading(const QString &title, int level)
{
    return QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading%1\"/></w:pPr>%2</w:p>")
        .arg(QString::number(std::clamp(level, 1, 9)), docxRuns(title));
}

QString docxParagraph(const QString &properties, const QString &text)
{
    const QString wrapped = properties.isEmpty() ? QString() : u"<w:pPr>" + properties + u"</w:pPr>";
    return u"<w:p>" + wrapped + docxRuns(text) + u"</w:p>";
}

// Indents are in twentieths of a point, so 720 is half an inch. A quote passes 720 as extraIndent:
// with an attribute indent of 2 it gets 2 * 720 + 720 = 2160. The product is computed in 64 bits
// so that a large indent does not overflow an int, and a total of zero or less writes no indent.
QString docxParagraphProperties(const markup::BlockAttributes &attributes, int extraIndent)
{
    QString properties = docxAlignment(attributes.align);
    const qint64 indent = qint64(attributes.indent) * 720 + extraIndent;
    if (indent > 0)
        properties += QStringLiteral("<w:ind w:left=\"%1\"/>").arg(indent);
    if (attributes.pagebreak)
        properties += QLatin1String("<w:pageBreakBefore/>");
    return properties;
}

// Word's name for justified text is "both". Only the three listed words are copied into the XML;
// anything else, an empty text included, leaves the alignment to the style.
QString docxAlignment(const QString &alignment)
{
    if (alignment == u"justify")
        return QStringLiteral("<w:jc w:val=\"both\"/>");
    if (alignment == u"left" || alignment == u"center" || alignment == u"right")
        return u"<w:jc w:val=\"" + alignment + u"\"/>";
    return QString();
}

// In docxSectionXml at most one of the two buffers is filled, because a quote flushes waiting
// lines and a line flushes a waiting quote. The source lines of a paragraph are joined with spaces
// into one. Attributes are reset even when nothing was waiting, so they cannot carry over to a
// later block.
void flushDocxParagraphs(DocxBodyWriter &writer)
{
    if (!writer.pendingLines.isEmpty()) {
        writer.xml += docxParagraph(docxParagraphProperties(writer.attributes, 0), writer.pendingLines.join(u' '));
        writer.pendingLines.clear();
    }
    if (!writer.pendingQuote.isEmpty()) {
        writer.xml += docxParagraph(docxParagraphProperties(writer.attributes, 720), writer.pendingQuote.join(u' '));
        writer.pendingQuote.clear();
    }
    resetDocxAttributes(writer);
}

void writeDocxCodeBlock(DocxBodyWriter &writer, const QString &info, const QString &code)
{
    Q_UNUSED(info) // the language of a fence changes nothing in a Word document
    flushDocxParagraphs(writer);
    // Each code line becomes a paragraph, and empty lines are kept. The text is escaped directly
    // and does not go through docxRuns, so asterisks in code stay visible; the preserved space
    // keeps the indentation.
    const QStringList lines = code.split(u'\n');
    for (const QString &line : lines) {
        writer.xml
            += QStringLiteral("<w:p><w:pPr><w:ind w:left=\"720\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Consolas\" "
                              "w:hAnsi=\"Consolas\"/></w:rPr><w:t xml:space=\"preserve\">")
            + xmlEscape(line) + QLatin1String("</w:t></w:r></w:p>");
    }
    resetDocxAttributes(writer);
}

void writeDocxTable(
    DocxBodyWriter &writer, const QString &headerRow, const QString &alignmentRow, const QStringList &rows)
{
    flushDocxParagraphs(writer);
    const QStringList header = markup::splitTableRow(headerRow);
    const QStringList alignments = markup::parseTableAlignments(alignmentRow);
    // The header row fixes the width of the table. With three header cells, a row of two gets an
    // empty third cell because value() returns an empty text past the end, and a row of five loses
    // its last two. Missing alignments read as empty in the same way.
    const qsizetype columns = header.size();

    QString grid;
    for (qsizetype i = 0; i < columns; ++i)
        grid += QLatin1String("<w:gridCol w:w=\"2400\"/>");

    QString rowsXml = QStringLiteral("<w:tr>");
    for (qsizetype i = 0; i < columns; ++i)
        rowsXml += docxTableCell(header.at(i), true, alignments.value(i));
    rowsXml += QLatin1String("</w:tr>");
    for (const QString &row : rows) {
        const QStringList cells = markup::splitTableRow(row);
        rowsXml += QLatin1String("<w:tr>");
        for (qsizetype i = 0; i < columns; ++i)
            rowsXml += docxTableCell(cells.value(i), false, alignments.value(i));
        rowsXml += QLatin1String("</w:tr>");
    }

    // Word joins two tables that directly follow each other, so an empty paragraph is added after
    // each one. Grid and rows are filled in by a single arg call, which leaves a "%2" in a cell
    // alone.
    writer.xml
        += QStringLiteral(
               "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
               "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
               "<w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
               "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
               "<w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
               "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
               "<w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
               "</w:tblBorders></w:tblPr><w:tblGrid>%1</w:tblGrid>%2</w:tbl>")
               .arg(grid, rowsXml)
        + QLatin1String("<w:p/>");
    resetDocxAttributes(writer);
}

// A header cell is made bold by wrapping its text in Markdown marks that parseInlineRuns then
// reads. Even an empty cell contains a paragraph, which the format requires.
QString docxTableCell(const QString &text, bool header, const QString &alignment)
{
    const QString content = header ? u"**" + text + u"**" : text;
    return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr>%1</w:tc>")
        .arg(docxParagraph(docxAlignment(alignment), content));
}

// Marks work as switches: two asterisks toggle bold and a single one toggles italic. "a **b** c"
// gives "a " plain, "b" bold and " c" plain; in "***x***" the first two asterisks switch bold on
// and the third italic, so x is both. A mark that is not closed lasts to the end of this text and
// does not reach the next call.
std::vector<InlineRun> parseInlineRuns(const QString &text)
{
    const PlainInline inlineText = unwrapInlineMarkdown(text);
    const QString &plain = inlineText.text;

    std::vector<InlineRun> runs;
    QString current;
    bool bold = false;
    bool italic = false;
    // Ends the current run with the flags that were in force while it was collected, so it has to
    // be called before a flag is toggled. Empty runs are dropped.
    auto close = [&] {
        if (!current.isEmpty())
            runs.push_back({ current, bold, italic });
        current.clear();
    };
    // An escaped asterisk ("\*", as imports write one that is text) is text.
    const auto isMark = [&](qsizetype i) { return plain.at(i) == u'*' && !inlineText.literal[size_t(i)]; };
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (!isMark(i)) {
            current += plain.at(i);
            continue;
        }
        close();
        if (i + 1 < plain.size() && isMark(i + 1)) {
            bold = !bold;
            ++i;
        } else {
            italic = !italic;
        }
    }
    close();
    return runs;
}

QString docxRun(const InlineRun &run)
{
    QString properties;
    if (run.bold)
        properties += QLatin1String("<w:b/>");
    if (run.italic)
        properties += QLatin1String("<w:i/>");
    if (!properties.isEmpty())
        properties = u"<w:rPr>" + properties + u"</w:rPr>";
    // Runs are cut at the marks and so often begin or end with a blank, as "a " does in "a **b**";
    // without the preserve attribute Word would drop it and join the words.
    return u"<w:r>" + properties + u"<w:t xml:space=\"preserve\">" + xmlEscape(run.text) + u"</w:t></w:r>";
}

QString docxRuns(const QString &text)
{
    QString xml;
    for (const InlineRun &run : parseInlineRuns(text))
        xml += docxRun(run);
    return xml;
}

QByteArray buildDocx(const std::vector<ManuscriptSection> &sections)
{
    QString body;
    // One counter serves all sections, and its final value goes to docxNumberingXml below, which
    // must declare an instance for each numbered list the body refers to.
    DocxNumbering numbering;
    for (const ManuscriptSection &section : sections)
        body += docxSectionXml(section, numbering);
    const QString documentXml = kDocxDeclaration + u"<w:document xmlns:w=\"" + kWordNamespace + u"\"><w:body>" + body
        + u"</w:body></w:document>";
    return persistence::writeZip({
        { QStringLiteral("[Content_Types].xml"), docxContentTypesXml().toUtf8() },
        { QStringLiteral("_rels/.rels"), docxPackageRelationshipsXml().toUtf8() },
        { QStringLiteral("word/document.xml"), documentXml.toUtf8() },
        { QStringLiteral("word/_rels/document.xml.rels"), docxDocumentRelationshipsXml().toUtf8() },
        { QStringLiteral("word/numbering.xml"), docxNumberingXml(numbering.orderedLists).toUtf8() },
        { QStringLiteral("word/styles.xml"), docxStylesXml().toUtf8() },
    });
}

// Writes two definitions, 0 for bullets and 1 for decimal numbers, and then the instances that
// paragraphs refer to. The definitions have to stand before the instances in this part.
QString docxNumberingXml(int orderedLists)
{
    QString xml = kDocxDeclaration + u"<w:numbering xmlns:w=\"" + kWordNamespace + u"\">";
    for (int abstractId = 0; abstractId < 2; ++abstractId) {
        const bool bullets = abstractId == 0;
        xml += QStringLiteral("<w:abstractNum w:abstractNumId=\"%1\"><w:multiLevelType w:val=\"hybridMultilevel\"/>")
                   .arg(abstractId);
        int level = 0;
        // Steps of 720 from 720 to 6480 give nine levels, matching the clamp in docxListParagraph.
        for (int indent = 720; indent <= 6480; indent += 720, ++level) {
            // For numbers the text is a pattern such as "%1.", where Word puts in the count of
            // that level. It survives the arg call below because all four values are replaced in
            // one pass.
            const QString text = bullets ? QStringLiteral("\u2022") : u'%' + QString::number(level + 1) + u'.';
            xml += QStringLiteral("<w:lvl w:ilvl=\"%1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"%2\"/>"
                                  "<w:lvlText w:val=\"%3\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"%4\" "
                                  "w:hanging=\"360\"/></w:pPr>")
                       .arg(QString::number(level), bullets ? QStringLiteral("bullet") : QStringLiteral("decimal"),
                           text, QString::number(indent));
            if (bullets)
                xml += QLatin1String(
                    "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\" w:hint=\"default\"/></w:rPr>");
            xml += QLatin1String("</w:lvl>");
        }
        xml += QLatin1String("</w:abstractNum>");
    }
    // Instances 1 and 2 are declared even when the document has no lists. Instance 2 is the first
    // numbered list, which is why the loop below starts at 1: with three lists it adds instances 3
    // and 4.
    xml += QLatin1String("<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
                         "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>");
    // Instances that share a definition continue its count unless they say
    // where to start: each later list restarts every level at 1.
    for (int list = 1; list < orderedLists; ++list) {
        xml += QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"1\"/>").arg(2 + list);
        for (int level = 0; level < 9; ++level)
            xml += QStringLiteral("<w:lvlOverride w:ilvl=\"%1\"><w:startOverride w:val=\"1\"/></w:lvlOverride>")
                       .arg(level);
        xml += QLatin1String("</w:num>");
    }
    xml += QLatin1String("</w:numbering>");
    return xml;
}

QString docxStylesXml()
{
    // Word, LibreOffice and pandoc know a heading by the style's name
    // ("heading 1") and its outline level, not by the style id the
    // paragraphs refer to; without this part every heading reads as plain
    // text.
    QString xml = kDocxDeclaration + u"<w:styles xmlns:w=\"" + kWordNamespace + u"\">"
        + u"<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
          u"<w:qFormat/></w:style>";
    // Covers the nine levels docxHeading can refer to. Outline levels count from zero, so "heading
    // 1" has outline level 0.
    for (int level = 1; level <= 9; ++level) {
        xml += QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"Heading%1\"><w:name w:val=\"heading %1\"/>"
                              "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
                              "<w:pPr><w:keepNext/><w:outlineLvl w:val=\"%2\"/></w:pPr>"
                              "<w:rPr><w:b/></w:rPr></w:style>")
                   .arg(QString::number(level), QString::number(level - 1));
    }
    // docxListParagraph and writeDocxTable refer to these two styles by id, so an id changed here
    // must be changed there as well.
    xml += QLatin1String(
        "<w:style w:type=\"paragraph\" w:styleId=\"ListParagraph\"><w:name w:val=\"List Paragraph\"/>"
        "<w:basedOn w:val=\"Normal\"/><w:qFormat/><w:pPr><w:ind w:left=\"720\"/><w:contextualSpacing/></w:pPr>"
        "</w:style>"
        "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/>"
        "<w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
        "<w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
        "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
        "<w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
        "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
        "<w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/></w:tblBorders></w:tblPr>"
        "</w:style></w:styles>");
    return xml;
}

} // namespace iw::app::publishing
