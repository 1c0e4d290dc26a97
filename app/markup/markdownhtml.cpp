/*
 * Renders Markdown to an HTML fragment in one pass over parsed blocks. Footnote definitions are
 * first taken out of the lines and the referenced ones numbered, because inline rendering needs
 * the complete numbering. Paragraph lines, list items and quote lines gather in HtmlRenderState
 * until another kind of block or the end of the text makes a close function write them out.
 * Attributes wait in the same state for the heading or paragraph that follows. The footnotes
 * section is built apart and joined on after the last open run is closed.
 */
#include "app/markup/markdownhtml.h"

#include "app/markup/footnotes.h"
#include "app/markup/markdownblocks.h"

#include <QtCore/QRegularExpression>

namespace iw::app::markup {

namespace {

// Matches a trimmed line such as "[^n1]: See there" and captures "n1" and "See there".
const QRegularExpression &definitionLinePattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\[\^([^\]]+)\]:\s*(.*)$)"));
    return pattern;
}

void closeParagraph(HtmlRenderState &state)
{
    // Callers close runs without asking whether one is open, so an empty run must write nothing.
    if (state.paragraphLines.isEmpty())
        return;
    state.html
        += u"<p" + blockAttributesHtml(state.paragraphAttributes) + u'>' + state.paragraphLines.join(u' ') + u"</p>\n";
    state.paragraphLines.clear();
    state.paragraphAttributes = BlockAttributes();
}

void closeList(HtmlRenderState &state)
{
    if (state.listItems.empty())
        return;
    struct OpenList
    {
        int indent;
        bool ordered;
    };
    // The lists still open, outermost first, with indents that strictly grow. The last li of each
    // stays open, so that a deeper list lands inside it.
    std::vector<OpenList> stack;
    QString &html = state.html;
    const auto closeTag = [](bool ordered) { return ordered ? u"</ol>\n" : u"</ul>\n"; };
    const auto open = [&](const PendingListItem &item) {
        html += item.ordered ? u"<ol>\n" : u"<ul>\n";
        stack.push_back({ item.indent, item.ordered });
    };
    for (const PendingListItem &item : state.listItems) {
        // Leaves every list deeper than the item. For indents 0, 2, 0 the third item closes the
        // inner li and ul here, then the outer li in the last branch below, and goes on in the
        // outer list.
        while (!stack.empty() && stack.back().indent > item.indent) {
            html += u"</li>\n";
            html += closeTag(stack.back().ordered);
            stack.pop_back();
        }
        if (!stack.empty() && stack.back().indent == item.indent && stack.back().ordered != item.ordered) {
            // A numbered item right after bullet items (or the other way
            // round) starts a list of its own.
            html += u"</li>\n";
            html += closeTag(stack.back().ordered);
            stack.pop_back();
            open(item);
        } else if (stack.empty()) {
            // Also reached when an item stands further left than the first one: indents 4, 2 close
            // the first list and start a second.
            open(item);
        } else if (stack.back().indent < item.indent) {
            // No li is closed here, as the new list is a child of the item before it. Indents 0,
            // 4, 2 thus put two lists under the first item.
            html += u'\n';
            open(item);
        } else {
            html += u"</li>\n";
        }
        html += u"<li>" + item.html;
    }
    while (!stack.empty()) {
        html += u"</li>\n";
        html += closeTag(stack.back().ordered);
        stack.pop_back();
    }
    state.listItems.clear();
}

void closeQuote(HtmlRenderState &state)
{
    if (state.quoteLines.isEmpty())
        return;
    state.html += u"<blockquote>\n<p>" + state.quoteLines.join(u' ') + u"</p>\n</blockquote>\n";
    state.quoteLines.clear();
}

void renderTable(HtmlRenderState &state, const MarkdownBlock &block)
{
    const QStringList header = splitTableRow(block.header);
    const QStringList alignments = parseTableAlignments(block.alignment);
    // The header sets the width: surplus cells of a row are dropped, and missing cells or
    // alignments count as empty.
    const qsizetype columns = header.size();
    QStringList alignmentText;
    for (qsizetype i = 0; i < columns; ++i) {
        const QString alignment = i < alignments.size() ? alignments.at(i) : QString();
        alignmentText.append(alignment.isEmpty() ? QString() : u" style=\"text-align:" + alignment + u'"');
    }
    QString &html = state.html;
    html += u"<table>\n<thead>\n<tr>\n";
    for (qsizetype i = 0; i < columns; ++i) {
        html += u"<th" + alignmentText.at(i) + u'>'
            + renderInlineMarkdown(header.at(i), state.numbers, &state.referenceCounts) + u"</th>\n";
    }
    html += u"</tr>\n</thead>\n<tbody>\n";
    for (const QString &row : block.rows) {
        const QStringList cells = splitTableRow(row);
        html += u"<tr>\n";
        for (qsizetype i = 0; i < columns; ++i) {
            const QString cell = i < cells.size() ? cells.at(i) : QString();
            html += u"<td" + alignmentText.at(i) + u'>'
                + renderInlineMarkdown(cell, state.numbers, &state.referenceCounts) + u"</td>\n";
        }
        html += u"</tr>\n";
    }
    html += u"</tbody>\n</table>\n";
}

} // namespace

QString blockAttributesHtml(const BlockAttributes &attributes)
{
    QStringList declarations;
    if (isWellFormedAlignment(attributes.align))
        declarations.append(u"text-align:" + attributes.align);
    if (attributes.spacing > 0)
        declarations.append(u"line-height:" + QString::number(attributes.spacing, 'g', 6));
    // Two em per level, so an indent of 3 gives "margin-left:6em". The product is taken in 64 bits
    // so that a large indent cannot overflow.
    if (attributes.indent > 0)
        declarations.append(u"margin-left:" + QString::number(qint64(attributes.indent) * 2) + u"em");
    if (attributes.pagebreak)
        declarations.append(QStringLiteral("page-break-before:always"));
    QString out;
    if (!declarations.isEmpty())
        out += u" style=\"" + escapeHtmlText(declarations.join(u';')) + u'"';
    // The style name goes into an attribute of its own, not into the CSS, and is escaped because
    // it may hold any text.
    if (!attributes.style.isEmpty())
        out += u" data-iw-style=\"" + escapeHtmlText(attributes.style) + u'"';
    return out;
}

QString markdownToHtml(const QString &markdown)
{
    HtmlRenderState state;

    // Footnote definitions are taken out wherever they stand, fences included.
    QHash<QString, QString> definitions;
    QStringList lines = markdown.split(u'\n');
    if (markdown.contains(u"[^")) {
        QStringList kept;
        kept.reserve(lines.size());
        for (QString &line : lines) {
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(u"[^")) {
                const QRegularExpressionMatch match = definitionLinePattern().match(trimmed);
                if (match.hasMatch()) {
                    // When an id is defined twice, the later text replaces the earlier one.
                    definitions.insert(match.captured(1), match.captured(2));
                    continue;
                }
            }
            kept.append(std::move(line));
        }
        // The lines were moved from one by one, so the old list must not be read after the loop.
        lines = std::move(kept);
    }

    // Ids in the order of their first reference. References to b, a, b give b the number 1 and a
    // the number 2; a definition that is not referenced gets no number and is not written.
    QStringList order;
    if (!definitions.isEmpty()) {
        const QString joined = lines.join(u'\n');
        QRegularExpressionMatchIterator it = footnoteReferencePattern().globalMatch(joined);
        while (it.hasNext()) {
            const QString id = it.next().captured(1);
            if (definitions.contains(id) && !state.numbers.contains(id)) {
                order.append(id);
                state.numbers.insert(id, int(order.size()));
            }
        }
    }

    // Must run in reading order, since it advances the reference counts behind the anchors: the
    // first reference to note 1 becomes "fnref-1", the second "fnref-1-2".
    const auto inlineHtml
        = [&state](const QString &text) { return renderInlineMarkdown(text, state.numbers, &state.referenceCounts); };

    state.html.reserve(markdown.size() + markdown.size() / 4 + 64);
    for (const MarkdownBlock &block : parseMarkdownLines(lines)) {
        switch (block.kind) {
        case MarkdownBlockKind::Blank:
            // A blank line cuts attributes off from whatever comes after it.
            state.pendingAttributes = BlockAttributes();
            closeParagraph(state);
            closeList(state);
            closeQuote(state);
            break;
        case MarkdownBlockKind::Heading: {
            // Taken and emptied in one step, so that the next block does not get them again.
            const BlockAttributes attributes = std::exchange(state.pendingAttributes, BlockAttributes());
            closeParagraph(state);
            closeList(state);
            closeQuote(state);
            const QString level = QString::number(block.level);
            state.html += u"<h" + level + blockAttributesHtml(attributes) + u'>' + inlineHtml(block.text) + u"</h"
                + level + u">\n";
            break;
        }
        case MarkdownBlockKind::Rule:
            state.pendingAttributes = BlockAttributes();
            closeParagraph(state);
            closeList(state);
            closeQuote(state);
            state.html += u"<hr>\n";
            break;
        case MarkdownBlockKind::ListItem:
            state.pendingAttributes = BlockAttributes();
            closeParagraph(state);
            closeQuote(state);
            // The list is left open, so items in a row form one list. The text is rendered now
            // rather than in closeList, which keeps the reference counts in reading order.
            state.listItems.push_back({ block.indent, block.ordered, inlineHtml(block.text) });
            break;
        case MarkdownBlockKind::Quote:
            state.pendingAttributes = BlockAttributes();
            closeParagraph(state);
            closeList(state);
            state.quoteLines.append(inlineHtml(block.text));
            break;
        case MarkdownBlockKind::Paragraph:
            // Only the first line of a paragraph takes the waiting attributes, so this test has to
            // come before the line is appended.
            if (state.paragraphLines.isEmpty())
                state.paragraphAttributes = std::exchange(state.pendingAttributes, BlockAttributes());
            closeList(state);
            closeQuote(state);
            state.paragraphLines.append(inlineHtml(block.text));
            break;
        case MarkdownBlockKind::Code: {
            closeParagraph(state);
            closeList(state);
            closeQuote(state);
            const QString classText
                = block.info.isEmpty() ? QString() : u" class=\"language-" + escapeHtmlText(block.info) + u'"';
            // Code is escaped but gets no inline rendering, so asterisks and brackets in it stay
            // as typed.
            state.html += u"<pre><code" + classText + u'>' + escapeHtmlText(block.text) + u"</code></pre>\n";
            break;
        }
        case MarkdownBlockKind::Table:
            state.pendingAttributes = BlockAttributes();
            closeParagraph(state);
            closeList(state);
            closeQuote(state);
            renderTable(state, block);
            break;
        case MarkdownBlockKind::Attributes:
            // Replaces attributes already waiting instead of merging with them. No run is closed,
            // so such a line does not split a paragraph.
            state.pendingAttributes = block.attributes;
            break;
        }
    }

    QString footnotes;
    if (!order.isEmpty()) {
        footnotes = QStringLiteral("<section class=\"footnotes\">\n<hr>\n<ol>\n");
        for (const QString &id : order) {
            // Ids come in number order, so the numbers shown by the ol agree with those of the
            // references. The li id is the target of their "#fn-" links, and the back link leads
            // to the first reference, whose anchor has no count suffix.
            const QString number = QString::number(state.numbers.value(id));
            footnotes += u"<li id=\"fn-" + number + u"\"><p>"
                + renderInlineMarkdown(definitions.value(id), state.numbers, nullptr) + u" <a href=\"#fnref-" + number
                + u"\" class=\"footnote-backref\">\u21A9</a></p></li>\n";
        }
        footnotes += u"</ol>\n</section>\n";
    }
    // Writes the run still open when the text does not end in a blank line.
    closeParagraph(state);
    closeList(state);
    closeQuote(state);
    return state.html + footnotes;
}

} // namespace iw::app::markup
