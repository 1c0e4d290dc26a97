// Paragraphs too long to lay out at once, shown in parts: split when the
// text is set, joined wherever the text is read.

#include "desktop/editor/documenteditor.h"
#include "desktop/editor/proofreadinghighlighter.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>

#include <algorithm>

namespace iw::desktop::editor {

namespace {

// Where a text longer than `bound` is cut into parts of at most `bound`
// characters: after the last space of each part, or at the bound itself
// where a part holds none, never between the halves of a surrogate pair.
// Offsets in the text, ascending.
std::vector<qsizetype> partCuts(QStringView text, qsizetype bound)
{
    std::vector<qsizetype> cuts;
    qsizetype start = 0;
    while (text.size() - start > bound) {
        qsizetype cut = start + bound;
        const qsizetype space = text.sliced(start + 1, bound - 1).lastIndexOf(u' ');
        if (space >= 0)
            cut = start + 1 + space + 1;
        else if (text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate())
            --cut;
        cuts.push_back(cut);
        start = cut;
    }
    return cuts;
}

} // namespace

void DocumentEditor::holdLayout()
{
    if (m_heldPageSize)
        return;
    // Qt's document layout skips all work while its page has no size.
    m_heldPageSize = document()->pageSize();
    document()->setPageSize(QSizeF(0, 0));
}

void DocumentEditor::releaseLayout()
{
    if (const std::optional<QSizeF> size = std::exchange(m_heldPageSize, std::nullopt))
        document()->setPageSize(*size);
}

void DocumentEditor::splitLongParagraphs()
{
    m_paragraphParts.clear();
    QTextDocument *text = document();
    if (text->characterCount() <= m_longParagraphBound)
        return;
    // The parts are made behind the listeners' backs: the highlighter would
    // colour the rest of the paragraph again at every cut, and none of it is
    // the writer's edit or belongs in the text's history.
    const bool signalsWereBlocked = text->blockSignals(true);
    m_paragraphParts = splitLongParagraphsIn(text, m_longParagraphBound);
    text->blockSignals(signalsWereBlocked);
    // Unheard by the listeners, but the plain text has new line breaks.
    ++m_charsRevision;
    std::vector<QTextBlock> split;
    for (const QTextCursor &part : m_paragraphParts) {
        // The block before each part, and the part itself: every block of a
        // split paragraph.
        const QTextBlock block = part.block();
        if (split.empty() || split.back() != block.previous())
            split.push_back(block.previous());
        split.push_back(block);
    }
    proofreadSplitParts(split);
}

void DocumentEditor::proofreadSplitParts(const std::vector<QTextBlock> &split)
{
    QTextDocument *text = document();
    if (split.empty() || m_proofreadingHighlighter->document() != text)
        return;
    if (text->characterCount() > kProofreadLaterFrom) {
        m_proofreadingHighlighter->markAllDue();
        m_proofreadTimer.start();
        return;
    }
    const bool signalsWereBlocked = text->blockSignals(true);
    for (const QTextBlock &block : split)
        m_proofreadingHighlighter->rehighlightBlock(block);
    text->blockSignals(signalsWereBlocked);
}

std::vector<QTextCursor> DocumentEditor::splitLongParagraphsIn(QTextDocument *text, qsizetype bound)
{
    std::vector<QTextCursor> parts;
    if (text->characterCount() <= bound)
        return parts;
    const bool undoWasOn = text->isUndoRedoEnabled();
    text->setUndoRedoEnabled(false);
    // One edit: a cursor inserting outside of one finds its place in the
    // lines of the whole paragraph after every cut.
    QTextCursor edit(text);
    edit.beginEditBlock();
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        if (block.length() - 1 <= bound)
            continue;
        const std::vector<qsizetype> cuts = partCuts(block.text(), bound);
        const QTextBlockFormat first = block.blockFormat();
        QTextBlockFormat part = first;
        // A part of a list item stands under the item, not as an item of its
        // own; no part but the first is indented or set off from the one
        // before it.
        if (QTextList *list = block.textList()) {
            part.setObjectIndex(-1);
            part.setIndent(list->format().indent());
        }
        part.setTextIndent(0);
        part.setTopMargin(0);
        part.setProperty(ParagraphGoesOnFromProperty, true);
        part.setProperty(ParagraphGoesOnProperty, true);
        QTextCursor cursor(block);
        QTextBlockFormat goesOn = first;
        goesOn.setBottomMargin(0);
        goesOn.setProperty(ParagraphGoesOnProperty, true);
        cursor.setBlockFormat(goesOn);
        const int position = block.position();
        const std::size_t lastPart = parts.size();
        // From the last cut back, so that the offsets before stay valid; the
        // last part keeps the paragraph's own bottom margin.
        for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
            QTextBlockFormat format = part;
            if (cut == cuts.rbegin()) {
                format.setBottomMargin(first.bottomMargin());
                format.clearProperty(ParagraphGoesOnProperty);
            }
            cursor.setPosition(position + int(*cut));
            cursor.insertBlock(format, cursor.charFormat());
            parts.push_back(cursor);
        }
        // The blocks made here: the next block to look at is after them.
        block = parts[lastPart].block();
    }
    edit.endEditBlock();
    text->setUndoRedoEnabled(undoWasOn);
    std::sort(parts.begin(), parts.end());
    return parts;
}

std::vector<int> DocumentEditor::paragraphPartStarts() const
{
    return partStartsOf(m_paragraphParts);
}

std::vector<int> DocumentEditor::partStartsOf(const std::vector<QTextCursor> &parts)
{
    // A part stands where its cursor's block goes on from a block that goes
    // on, in the same frame. Typing at a part's start moves the cursor into
    // the part; a paragraph break typed inside a part makes a block of the
    // same format but with no cursor; a deletion that brings a part next to
    // a paragraph of its own leaves no block that goes on before it.
    std::vector<int> starts;
    for (const QTextCursor &part : parts) {
        if (part.isNull())
            continue;
        const QTextBlock block = part.block();
        const QTextBlock before = block.previous();
        if (!before.isValid() || !block.blockFormat().boolProperty(ParagraphGoesOnFromProperty)
            || !before.blockFormat().boolProperty(ParagraphGoesOnProperty))
            continue;
        if (QTextCursor(block).currentFrame() != QTextCursor(before).currentFrame())
            continue;
        starts.push_back(block.position());
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

void DocumentEditor::joinParagraphParts(QTextDocument *document, const std::vector<int> &starts)
{
    // From the last part back: each join moves only the text after it.
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        QTextCursor cursor(document);
        cursor.setPosition(*start - 1);
        cursor.setPosition(*start, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

QString DocumentEditor::joinedPlainText() const
{
    return joinParts(plainTextSnapshot(), paragraphPartStarts());
}

QString DocumentEditor::joinParts(const QString &text, const std::vector<int> &starts)
{
    if (starts.empty())
        return text;
    // One character of the plain text for each position of the document:
    // the paragraph break before each part goes.
    QString joined;
    joined.reserve(text.size());
    qsizetype from = 0;
    for (const int start : starts) {
        joined += QStringView(text).sliced(from, start - 1 - from);
        from = start;
    }
    joined += QStringView(text).sliced(from);
    return joined;
}

} // namespace iw::desktop::editor
