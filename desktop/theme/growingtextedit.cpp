/*
 * Ties the editor's height to its document: both size hints return contentHeight, and each change
 * of text or of the editor's size calls updateGeometry, which makes the surrounding layout ask for
 * the hints again.
 */
#include "desktop/theme/growingtextedit.h"

#include <QtGui/QTextDocument>

#include <algorithm>
#include <cmath>

namespace iw::desktop::theme {

GrowingTextEdit::GrowingTextEdit(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(3);
    connect(this, &QTextEdit::textChanged, this, &QWidget::updateGeometry);
}

int GrowingTextEdit::contentHeight() const
{
    const int frame = frameWidth();
    const int fromDocument = int(std::ceil(document()->size().height())) + 2 * frame;
    // The floor of one line: with a frame of 1, a margin of 3 and a line spacing of 16 it is 2 *
    // (1 + 3) + 16 = 24 pixels.
    const int oneLine = 2 * (frame + int(document()->documentMargin())) + fontMetrics().lineSpacing();
    return std::max(fromDocument, oneLine);
}

QSize GrowingTextEdit::sizeHint() const
{
    return QSize(QTextEdit::sizeHint().width(), contentHeight());
}

QSize GrowingTextEdit::minimumSizeHint() const
{
    return QSize(QTextEdit::minimumSizeHint().width(), contentHeight());
}

void GrowingTextEdit::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // A new width can wrap the text differently and so change the height it needs.
    updateGeometry();
}

void GrowingTextEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    Q_EMIT editingFinished();
}

} // namespace iw::desktop::theme
