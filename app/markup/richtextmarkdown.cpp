#include "app/markup/richtextmarkdown.h"

#include "app/markup/footnotes.h"
#include "core/document/document.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>
#include <QtGui/QTextFrame>
#include <QtGui/QTextList>
#include <QtGui/QTextTable>

namespace iw::app::markup {

namespace {

using core::document::BodyFormat;

// The ranges of footnote references ("[^id]") and embeds ("![[...]]") in a
// text: the editor hands them over as their source text, so they must stay
// as written.
std::vector<std::pair<qsizetype, qsizetype>> referenceRanges(const QString &text)
{
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    if (!text.contains(u'['))
        return ranges;
    static const QRegularExpression references(QStringLiteral(R"(!\[\[[^\]]*\]\]|\[\^[^\]]+\])"));
    QRegularExpressionMatchIterator it = references.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        ranges.emplace_back(match.capturedStart(0), match.capturedEnd(0));
    }
    return ranges;
}

// Plain text of the rich-text document as Markdown that reads back as the
// same text: emphasis characters as the dialect escapes them, and besides
// them backslashes and the brackets that would start a link, an image or a
// styled span. Footnote references and embeds are kept.
QString escapeInlineText(const QString &text)
{
    const auto ranges = referenceRanges(text);
    auto range = ranges.begin();
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        while (range != ranges.end() && range->second <= i)
            ++range;
        const QChar c = text.at(i);
        const bool inReference = range != ranges.end() && range->first <= i;
        if (c == u'*' || c == u'`' || c == u'~' || c == u'_' || c == u'\\'
            || (!inReference && (c == u'[' || c == u']')))
            out += u'\\';
        out += c;
    }
    return out;
}

// A link target or image name written so that it reads back as itself: white
// space, which a URL of the dialect cannot hold, is percent-encoded; the
// characters that would end the URL or be read as inline syntax are written
// with a backslash escape, which the renderer turns back into the character.
QString escapeUrl(const QString &url)
{
    QString out;
    out.reserve(url.size() + 8);
    for (const QChar c : url) {
        if (c.isSpace()) {
            out += QString::fromLatin1(QUrl::toPercentEncoding(QString(c)));
            continue;
        }
        if (c == u'\\' || c == u'(' || c == u')' || c == u'[' || c == u']' || c == u'`')
            out += u'\\';
        out += c;
    }
    return out;
}

// Alt text: nothing inside it may end the brackets or be taken as syntax.
QString escapeAltText(const QString &alt)
{
    QString out;
    out.reserve(alt.size() + 8);
    for (const QChar c : alt) {
        if (c == u'\\' || c == u'[' || c == u']' || c == u'`' || c == u'*' || c == u'~' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QString wrapEmphasis(const QString &text, bool bold, bool italic, bool strike)
{
    if (text.isEmpty())
        return {};
    QString marker;
    if (bold)
        marker += u"**";
    if (italic)
        marker += u'*';
    if (marker.isEmpty() && !strike)
        return escapeInlineText(text);

    qsizetype leading = 0;
    while (leading < text.size() && text.at(leading).isSpace())
        ++leading;
    qsizetype trailing = 0;
    while (trailing < text.size() - leading && text.at(text.size() - 1 - trailing).isSpace())
        ++trailing;
    if (leading + trailing >= text.size())
        return text;

    const QString core = escapeInlineText(text.mid(leading, text.size() - leading - trailing));
    QString closing = marker;
    std::reverse(closing.begin(), closing.end());
    QString inner = marker + core + closing;
    if (strike)
        inner = u"~~" + inner + u"~~";
    return text.left(leading) + inner + text.right(trailing);
}

QString wrapStyledSpan(const QString &text, const SpanAttributes &attributes)
{
    // Every "]" not already escaped and not closing a footnote reference or
    // embed is written "\]", so the span's brackets read back as a pair.
    const auto ranges = referenceRanges(text);
    auto range = ranges.begin();
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        while (range != ranges.end() && range->second <= i)
            ++range;
        const QChar c = text.at(i);
        const bool inReference = range != ranges.end() && range->first <= i;
        if (c == u'\\' && i + 1 < text.size()) {
            escaped += c;
            escaped += text.at(++i); // an escape the inner text already carries
            continue;
        }
        if (c == u']' && !inReference)
            escaped += u'\\';
        escaped += c;
    }
    return u'[' + escaped + u']' + serializeSpanAttributes(attributes);
}

QString fragmentToMarkdown(const QTextFragment &fragment, bool keepStyling, bool emphasis)
{
    const QString text = fragment.text();
    if (text.isEmpty())
        return {};
    const QTextCharFormat format = fragment.charFormat();
    if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        return u"![" + escapeAltText(image.property(QTextFormat::ImageAltText).toString()) + u"]("
            + escapeUrl(image.name()) + u')';
    }
    bool bold = false;
    bool italic = false;
    bool strike = false;
    if (emphasis) {
        bold = format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= 700;
        italic = format.fontItalic();
        strike = format.fontStrikeOut();
    }
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        return u'[' + wrapEmphasis(text, bold, italic, strike) + u"](" + escapeUrl(format.anchorHref()) + u')';

    QString s = wrapEmphasis(text, bold, italic, strike);
    if (keepStyling) {
        const SpanAttributes attributes = spanAttributesFromFormat(format);
        if (!attributes.isEmpty())
            s = wrapStyledSpan(s, attributes);
    }
    return s;
}

QString blockText(const QTextBlock &block, bool keepStyling, bool emphasis)
{
    QString text;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid())
            text += fragmentToMarkdown(fragment, keepStyling, emphasis);
    }
    return text;
}

QString blockAttributeLine(const QTextBlock &block, bool keepStyling)
{
    if (!keepStyling)
        return {};
    const BlockAttributes attributes = blockAttributesFromFormat(block.blockFormat());
    if (attributes.isEmpty())
        return {};
    return serializeBlockAttributes(attributes) + u'\n';
}

// A paragraph line that the block parser would take for an attribute line
// gets a backslash before its brace, so it stays text.
QString escapeParagraphLine(const QString &text)
{
    const QString escaped = escapeMarkdownLine(text);
    const QString trimmed = escaped.trimmed();
    if (trimmed.startsWith(u'{') && trimmed.endsWith(u'}') && isAttributeMarker(trimmed)) {
        QString out = escaped;
        out.insert(escaped.indexOf(u'{'), u'\\');
        return out;
    }
    return escaped;
}

QString blockToMarkdown(const QTextBlock &block, bool keepStyling)
{
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        return QStringLiteral("---");

    const int level = format.headingLevel();
    if (level >= 1) {
        const QString text = blockText(block, keepStyling, false).trimmed();
        if (text.isEmpty())
            return {};
        return blockAttributeLine(block, keepStyling) + QString(level, u'#') + u' ' + text;
    }

    const QString text = blockText(block, keepStyling, true);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};

    QTextList *list = block.textList();
    if (!list) {
        if (format.leftMargin() > 0)
            return u"> " + text;
        return blockAttributeLine(block, keepStyling) + escapeParagraphLine(text);
    }

    const QTextListFormat listFormat = list->format();
    const int indent = std::max(listFormat.indent(), 1);
    const QString prefix(4 * (indent - 1), u' ');
    if (listFormat.style() < -3)
        return prefix + QString::number(list->itemNumber(block) + 1) + u". " + trimmed;
    return prefix + u"- " + trimmed;
}

QString tableCellToMarkdown(const QTextTableCell &cell, bool keepStyling, bool emphasis)
{
    QStringList parts;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            continue; // frames nested in a cell are dropped
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        const QString text = blockText(block, keepStyling, emphasis).trimmed();
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(u' ').replace(u'|', QStringLiteral("\\|"));
}

QString tableAlignmentMarker(const QTextTable *table, int column)
{
    if (table->rows() < 2)
        return QStringLiteral("---");
    const QTextTableCell cell = table->cellAt(1, column);
    if (!cell.isValid())
        return QStringLiteral("---");
    const Qt::Alignment alignment = cell.firstCursorPosition().block().blockFormat().alignment();
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral(":---:");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("---:");
    return QStringLiteral("---");
}

QString tableToMarkdown(const QTextTable *table, bool keepStyling)
{
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c)
            cells.append(tableCellToMarkdown(table->cellAt(r, c), keepStyling, r != 0));
        rows.append(u"| " + cells.join(QStringLiteral(" | ")) + u" |");
        if (r == 0) {
            QStringList markers;
            for (int c = 0; c < table->columns(); ++c)
                markers.append(tableAlignmentMarker(table, c));
            rows.append(u"| " + markers.join(QStringLiteral(" | ")) + u" |");
        }
    }
    return rows.join(u'\n');
}

class MarkdownWriter
{
public:
    explicit MarkdownWriter(bool keepStyling) : m_keepStyling(keepStyling) { }

    QString convert(const QTextDocument *document)
    {
        QTextFrame *root = document->rootFrame();
        for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *frame = it.currentFrame()) {
                if (auto *table = qobject_cast<QTextTable *>(frame)) {
                    flushCodeBlock();
                    if (!m_out.isEmpty())
                        m_out += u"\n\n";
                    m_out += tableToMarkdown(table, m_keepStyling);
                    m_previousWasListItem = false;
                }
                continue; // other frames are dropped whole
            }
            const QTextBlock block = it.currentBlock();
            if (!block.isValid())
                continue;
            if (block.blockFormat().nonBreakableLines()) {
                m_codeLines.append(block.text().replace(QChar(0x2028), u'\n'));
                continue;
            }
            flushCodeBlock();
            const bool listItem = block.textList() && block.blockFormat().headingLevel() == 0;
            const QString markdown = blockToMarkdown(block, m_keepStyling);
            if (markdown.isEmpty())
                continue;
            // Items of one list (its nested levels included) sit on adjacent
            // lines; a list that follows another, such as a numbered list
            // right after a bullet list, is set off by a blank line so that
            // it reads back as a list of its own.
            const bool sameList = listItem && m_previousWasListItem && continuesListRun(block.textList());
            appendBlockSeparator(sameList);
            m_out += markdown;
            m_previousWasListItem = listItem;
            if (listItem) {
                if (!sameList)
                    m_runLists.clear();
                m_runLists.insert(block.textList());
                m_previousListIndent = block.textList()->format().indent();
            }
        }
        flushCodeBlock();
        return m_out;
    }

private:
    // An item continues the run of lists above it when it stands in one of
    // them (back to an outer level) or opens a deeper level; an item of
    // another list at the same or an outer level starts a list of its own.
    bool continuesListRun(const QTextList *list) const
    {
        return m_runLists.contains(list) || list->format().indent() > m_previousListIndent;
    }

    void appendBlockSeparator(bool tight)
    {
        if (m_out.isEmpty())
            return;
        m_out += tight ? u"\n" : u"\n\n";
    }

    void flushCodeBlock()
    {
        if (m_codeLines.isEmpty())
            return;
        // Trailing blank lines go; the spaces at the end of a code line are
        // part of the code and stay.
        while (!m_codeLines.isEmpty() && m_codeLines.last().trimmed().isEmpty())
            m_codeLines.removeLast();
        const QString code = m_codeLines.join(u'\n');
        appendBlockSeparator(false);
        m_out += u"```\n" + code + u"\n```";
        m_codeLines.clear();
        m_previousWasListItem = false;
    }

    bool m_keepStyling;
    QString m_out;
    QStringList m_codeLines;
    bool m_previousWasListItem = false;
    QSet<const QTextList *> m_runLists; // the lists of the current run of items
    int m_previousListIndent = 0;
};

QString textDocumentToMarkdown(const QTextDocument *document, bool keepStyling)
{
    return MarkdownWriter(keepStyling).convert(document);
}

} // namespace

BlockAttributes blockAttributesFromFormat(const QTextBlockFormat &format)
{
    BlockAttributes attributes;
    const Qt::Alignment alignment = format.alignment();
    if (alignment & Qt::AlignHCenter)
        attributes.align = QStringLiteral("center");
    else if (alignment & Qt::AlignRight)
        attributes.align = QStringLiteral("right");
    else if (alignment & Qt::AlignJustify)
        attributes.align = QStringLiteral("justify");
    if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight && format.lineHeight() > 0
        && qRound(format.lineHeight()) != 100)
        attributes.spacing = format.lineHeight() / 100.0;
    if (format.indent() > 0)
        attributes.indent = format.indent();
    attributes.pagebreak = format.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore);
    return attributes;
}

SpanAttributes spanAttributesFromFormat(const QTextCharFormat &format)
{
    SpanAttributes attributes;
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        attributes.color = format.foreground().color().name();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        attributes.bg = format.background().color().name();
    if (format.hasProperty(QTextFormat::FontFamilies))
        attributes.font = format.fontFamilies().toStringList().value(0);
    if (format.fontPointSize() > 0)
        attributes.size = qRound(format.fontPointSize());
    attributes.underline = format.fontUnderline();
    attributes.sup = format.verticalAlignment() == QTextCharFormat::AlignSuperScript;
    attributes.sub = format.verticalAlignment() == QTextCharFormat::AlignSubScript;
    return attributes;
}

QString cleanBodyFontStyle(const QString &html)
{
    static const QRegularExpression bodyStyle(
        QStringLiteral(R"((<body\b[^>]*style=")([^"]*)("))"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fontDeclaration(
        QStringLiteral(R"(\s*font-(family|size)\s*:[^;"]*;?)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = bodyStyle.match(html);
    if (!match.hasMatch())
        return html;
    QString declarations = match.captured(2);
    declarations.remove(fontDeclaration);
    QString out = html;
    out.replace(match.capturedStart(0), match.capturedLength(0), match.captured(1) + declarations + match.captured(3));
    return out;
}

QString richTextToMarkdown(const QString &text, bool keepStyling)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Qt's importer knows strike-through as <s> and <strike> only; the
    // Markdown renderer and other programs write <del>.
    static const QRegularExpression deleted(QStringLiteral(R"(<(/?)del\b)"), QRegularExpression::CaseInsensitiveOption);
    QString html = cleanBodyFontStyle(text);
    if (html.contains(QStringLiteral("del"), Qt::CaseInsensitive))
        html.replace(deleted, QStringLiteral("<\\1s"));
    QTextDocument document;
    document.setHtml(html);
    return textDocumentToMarkdown(&document, keepStyling);
}

QString htmlToMarkdown(const QString &html)
{
    return richTextToMarkdown(html, false);
}

QString htmlToStyledMarkdown(const QString &html)
{
    return richTextToMarkdown(html, true);
}

QString documentToMarkdown(const QTextDocument *document)
{
    return textDocumentToMarkdown(document, true);
}

QString documentMarkdownBody(const core::document::Document &document)
{
    if (document.bodyFormat() == BodyFormat::html)
        return richTextToMarkdown(document.body(), false);
    return document.body();
}

} // namespace iw::app::markup
