// How the text is presented: the document font and zoom, page view with its
// drawn pages, centred-caret mode, and the extra selections of focus mode and
// mentions. None of this changes the stored text.

#include "core/document/document.h"
#include "desktop/editor/documenteditor.h"

#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <utility>

namespace iw::desktop::editor {

using core::document::Document;
using core::document::DocumentKind;

namespace {

constexpr int kMinZoom = -6;
constexpr int kMaxZoom = 48;

// The height of one page with its margins, in pixels.
int pageHeight(int dpiY)
{
    return int(9.0 * dpiY) + 2 * dpiY;
}

int pageGap(int dpiY)
{
    return std::min(dpiY / 2, 16);
}

} // namespace

void DocumentEditor::applyDocumentFont(const Document *shown)
{
    QFont font;
    const bool plain = m_sourceMode || (shown && shown->kind() == DocumentKind::screenplay);
    if (!plain) {
        if (!m_editorFontFamily.isEmpty())
            font.setFamilies({ m_editorFontFamily });
        if (m_editorFontSize >= 1)
            font.setPointSize(m_editorFontSize);
    } else {
        font = QFont(QStringLiteral("Courier New"), 12);
        font.setStyleHint(QFont::Courier);
    }
    if (m_zoomSteps != 0) {
        int base = font.pointSize();
        if (base < 1)
            base = this->font().pointSize();
        if (base < 1)
            base = 12;
        font.setPointSize(std::max(base + m_zoomSteps, 4));
    }
    // The text document lays its whole text out again at every font it is
    // given, the same one included.
    if (document()->defaultFont() != font)
        document()->setDefaultFont(font);
}

void DocumentEditor::setEditorFont(const QString &family, int pointSize)
{
    m_editorFontFamily = family;
    m_editorFontSize = pointSize;
    if (const Document *shown = currentDocument())
        applyDocumentFont(shown);
}

void DocumentEditor::zoomBy(int delta)
{
    const int zoom = std::clamp(m_zoomSteps + delta, kMinZoom, kMaxZoom);
    if (zoom == m_zoomSteps)
        return;
    m_zoomSteps = zoom;
    if (const Document *shown = shownDocument())
        applyDocumentFont(shown);
}

void DocumentEditor::zoomIn()
{
    zoomBy(2);
}

void DocumentEditor::zoomOut()
{
    zoomBy(-2);
}

void DocumentEditor::resetZoom()
{
    if (m_zoomSteps == 0)
        return;
    m_zoomSteps = 0;
    if (const Document *shown = shownDocument())
        applyDocumentFont(shown);
}

void DocumentEditor::wheelEvent(QWheelEvent *event)
{
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        QTextEdit::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) {
        QTextEdit::wheelEvent(event);
        return;
    }
    zoomBy(steps * 2);
    event->accept();
}

void DocumentEditor::setCenteredCaretMode(bool on)
{
    m_centeredCaretMode = on;
    if (on)
        centerCursorLine();
}

void DocumentEditor::centerCursorLine()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + cursorRect().top() - viewport()->height() / 2);
}

void DocumentEditor::setFocusMode(bool on)
{
    m_focusMode = on;
    updateExtraSelections();
}

void DocumentEditor::updateExtraSelections()
{
    QList<QTextEdit::ExtraSelection> selections;
    const QPalette colours = palette();
    if (m_focusMode) {
        const QColor base = colours.color(QPalette::Base);
        const QColor text = colours.color(QPalette::Text);
        const QColor dim((2 * base.red() + text.red()) / 3, (2 * base.green() + text.green()) / 3,
            (2 * base.blue() + text.blue()) / 3);
        // The text before and after the caret's paragraph is dimmed. Two
        // ranges that leave the paragraph out, rather than the whole text with
        // the paragraph restored on top: overlapping extra selections are not
        // painted in their list order, so the paragraph came out dimmed too.
        const QTextBlock current = textCursor().block();
        const int start = current.position();
        const int end = current.position() + current.length() - 1;
        const int last = document()->characterCount() - 1;
        for (const auto &[from, to] : { std::pair(0, start), std::pair(end, last) }) {
            if (from >= to)
                continue;
            QTextEdit::ExtraSelection dimmed;
            dimmed.cursor = QTextCursor(document());
            dimmed.cursor.setPosition(from);
            dimmed.cursor.setPosition(to, QTextCursor::KeepAnchor);
            dimmed.format.setForeground(dim);
            selections.append(dimmed);
        }
    }
    const QColor link = colours.color(QPalette::Link);
    const int last = document()->characterCount() - 1;
    for (const MentionRange &mention : m_mentions) {
        if (mention.start + mention.length > last)
            continue;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(int(mention.start));
        selection.cursor.setPosition(int(mention.start + mention.length), QTextCursor::KeepAnchor);
        selection.format.setForeground(link);
        selection.format.setUnderlineStyle(QTextCharFormat::DotLine);
        selection.format.setUnderlineColor(link);
        selections.append(selection);
    }
    setExtraSelections(selections);
}

void DocumentEditor::setPageView(bool on)
{
    if (on == m_pageView)
        return;
    m_pageView = on;
    applyPageLayout();
    viewport()->update();
}

int DocumentEditor::pageMargin() const
{
    if (!m_pageView)
        return 0;
    const int w = viewport()->width();
    const int dpiX = logicalDpiX();
    return std::min(std::max((w - 200) / 2, 0), std::max(dpiX + 24, (w - int(6.5 * dpiX)) / 2));
}

void DocumentEditor::applyPageLayout()
{
    // A frame-format change is no edit of the writer's: it is kept out of
    // the change tracking and made only when the margins really change. Qt
    // records it in the text's undo history all the same; while that history
    // is empty it is taken out again at once.
    const bool historyWasEmpty = !document()->isUndoAvailable() && !document()->isRedoAvailable();
    const bool wasLoading = m_loading;
    m_loading = true;
    document()->setDocumentMargin(m_pageView ? 0.0 : 4.0);
    const QTextFrameFormat current = document()->rootFrame()->frameFormat();
    QTextFrameFormat root = current;
    if (m_pageView) {
        root.setLeftMargin(pageMargin());
        root.setRightMargin(pageMargin());
        root.setTopMargin(logicalDpiY());
        root.setBottomMargin(logicalDpiY());
    } else {
        // Without sides of their own the document margin holds all round. A
        // side already as wide as the margin (a freshly loaded text has them
        // all so) stays: clearing it would lay the whole text out again for
        // the same picture.
        for (const int side : { QTextFormat::FrameLeftMargin, QTextFormat::FrameRightMargin,
                 QTextFormat::FrameTopMargin, QTextFormat::FrameBottomMargin }) {
            if (root.hasProperty(side) && !qFuzzyCompare(root.doubleProperty(side) + 1.0, root.margin() + 1.0))
                root.clearProperty(side);
        }
    }
    if (root != current)
        document()->rootFrame()->setFrameFormat(root);
    if (historyWasEmpty)
        document()->clearUndoRedoStacks();
    m_loading = wasLoading;
    updatePageSize();
}

void DocumentEditor::updatePageSize()
{
    // A held layout gets its page back when it is released.
    if (m_heldPageSize)
        return;
    QSizeF size;
    if (!m_pageView)
        size = QSizeF(document()->pageSize().width(), -1);
    else
        size = QSizeF(std::max(viewport()->width(), 1), pageHeight(logicalDpiY()));
    const QSizeF current = document()->pageSize();
    if (!qFuzzyCompare(size.width(), current.width()) || !qFuzzyCompare(size.height(), current.height()))
        document()->setPageSize(size);
}

void DocumentEditor::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    if (m_pageView)
        applyPageLayout();
}

void DocumentEditor::paintEvent(QPaintEvent *event)
{
    if (!m_pageView) {
        QTextEdit::paintEvent(event);
        return;
    }
    {
        QPainter painter(viewport());
        const QColor base = palette().color(QPalette::Base);
        const bool dark = base.lightness() < 128;
        const QColor desk = dark ? base.lighter(135) : base.darker(112);
        const QColor border = dark ? base.lighter(178) : base.darker(140);
        const int dpiX = logicalDpiX();
        const int dpiY = logicalDpiY();
        const int height = pageHeight(dpiY);
        const int left = pageMargin() - dpiX;
        const int width = 2 * dpiX + int(6.5 * dpiX);
        const int documentHeight = int(document()->size().height());
        const int pages = std::max(1, (documentHeight + height - 1) / height);
        QFont labelFont = font();
        labelFont.setPointSizeF(std::max(labelFont.pointSizeF() - 1.0, 7.0));
        const QRect area = event->rect();
        painter.fillRect(area, desk);
        const QRect reach = area.adjusted(0, -8, 0, 8);
        painter.setFont(labelFont);
        for (int i = 0; i < pages; ++i) {
            const QRect page(left, i * height - verticalScrollBar()->value(), width, height - pageGap(dpiY));
            if (!page.intersects(reach))
                continue;
            painter.fillRect(page.translated(4, 4), QColor(0, 0, 0, 50));
            painter.fillRect(page, base);
            painter.setPen(border);
            painter.drawRect(page.adjusted(0, 0, -1, -1));
            painter.drawText(QRect(page.left(), page.bottom() - 16, page.width() - dpiX, 14),
                Qt::AlignRight | Qt::AlignBottom, tr("Page %1").arg(i + 1));
        }
    }
    QTextEdit::paintEvent(event);
}

} // namespace iw::desktop::editor
