/*
 * Lays out and paints two kinds of inline object in a rich-text document, embeds and footnote
 * references. Qt's text layout asks intrinsicSize for the room an object takes and hands the
 * rectangle to drawObject when painting. Both derive the content afresh from the object's format,
 * so they agree only while the workspace or the footnote numbers behind it stay the same between
 * the two calls.
 */
#include "desktop/editor/textobjects.h"

#include "app/document/embeds.h"
#include "app/workspace/workspace.h"
#include "desktop/editor/documenteditor.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>

#include <algorithm>

namespace iw::desktop::editor {

namespace {

constexpr qreal kEmbedWidth = 520.0;
constexpr qreal kFootnoteScale = 0.72;

} // namespace

EmbedTextObject::EmbedTextObject(QObject *parent) : QObject(parent)
{ }

EmbedTextObject::~EmbedTextObject() = default;

QString EmbedTextObject::contentHtml(const QTextFormat &format) const
{
    if (!m_workspace)
        return QStringLiteral("<i>Embed</i>");
    app::document::EmbedMatch embed;
    embed.target = format.stringProperty(DocumentEditor::EmbedTargetProperty);
    embed.section = format.stringProperty(DocumentEditor::EmbedSectionProperty);
    return app::document::renderEmbedHtml(m_workspace->project(), &m_workspace->libraries(), embed);
}

QSizeF EmbedTextObject::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    QTextDocument content;
    // The same width as in drawObject: with another one the lines would break elsewhere and the
    // painted text would not fit the measured height.
    content.setTextWidth(kEmbedWidth);
    content.setHtml(contentHtml(format));
    // The ideal width is what the laid-out text really uses, so a short embed takes less than the
    // 520 it was laid out in.
    return { content.idealWidth(), content.size().height() };
}

void EmbedTextObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format)
{
    QTextDocument content;
    content.setTextWidth(kEmbedWidth);
    content.setHtml(contentHtml(format));
    painter->save();
    painter->translate(rect.topLeft());
    content.drawContents(painter, QRectF(0, 0, rect.width(), rect.height()));
    painter->restore();
}

FootnoteRefTextObject::FootnoteRefTextObject(QObject *parent) : QObject(parent)
{ }

FootnoteRefTextObject::~FootnoteRefTextObject() = default;

QString FootnoteRefTextObject::label(const QTextFormat &format) const
{
    const QString id = format.stringProperty(DocumentEditor::FootnoteIdProperty);
    // No table and an id missing from it both give 0, which is shown as the star.
    const int number = m_numbers ? m_numbers->value(id, 0) : 0;
    return number > 0 ? QString::number(number) : QStringLiteral("*");
}

QFont FootnoteRefTextObject::smallFont(QTextDocument *document, const QTextFormat &format) const
{
    QFont font = format.toCharFormat().font();
    if (document && font.families().isEmpty() && font.family().isEmpty())
        font = document->defaultFont();
    // A font is sized in points or in pixels, and Qt reports -1 for the unit not in use. 12 points
    // become 8.64; 20 pixels become 14, cut down from 14.4, and never less than 1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * kFootnoteScale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * kFootnoteScale)));
    return font;
}

QSizeF FootnoteRefTextObject::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    const QFontMetricsF small(smallFont(document, format));
    // The height comes from the unscaled font, which leaves the smaller number room to sit raised.
    const QFontMetricsF own(format.toCharFormat().font());
    return { small.horizontalAdvance(label(format)) + 2.0, own.height() };
}

void FootnoteRefTextObject::drawObject(
    QPainter *painter, const QRectF &rect, QTextDocument *document, int, const QTextFormat &format)
{
    const QFont font = smallFont(document, format);
    painter->save();
    painter->setFont(font);
    // drawText takes the baseline, so adding the ascent puts the top of the small text at the top
    // of the rectangle. The 1.0 on the left is half of the 2.0 that intrinsicSize adds.
    painter->drawText(QPointF(rect.left() + 1.0, rect.top() + QFontMetricsF(font).ascent()), label(format));
    painter->restore();
}

} // namespace iw::desktop::editor
