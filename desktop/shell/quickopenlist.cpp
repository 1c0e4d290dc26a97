/*
 * Lists a flat model as rows of one shared height and paints each with its text shaped once. The
 * vertical scroll bar's value is the pixel offset, and a row's top is its number times rowHeight()
 * less that offset, so no row positions are stored. rowsWithin() turns a band of the viewport into
 * row numbers and visualRect() goes the other way; painting, hit tests and selection build on
 * them. updateGeometries() sets the range the offset may take, so it has to run before scrollTo()
 * moves it. paintEvent() hands the visible rows to the delegate, which keeps recent layouts in a
 * cache keyed by text.
 */
#include "desktop/shell/quickopenlist.h"

#include <QtGui/QAccessible>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGlyphRun>
#include <QtGui/QHoverEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <climits>
#include <memory>

namespace iw::desktop::shell {

QuickOpenList::QuickOpenList(QWidget *parent) : QListView(parent)
{
    // setItemDelegate() takes no ownership; the view frees the delegate as its parent.
    setItemDelegate(new QuickOpenRowDelegate(this));
}

int QuickOpenList::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int QuickOpenList::rowHeight() const
{
    // Zero means not measured yet; event() puts it back to zero when the font or the style
    // changes.
    if (m_rowHeight == 0) {
        // One line of the view's font, as the style sizes an item view's row.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // Without this feature flag the style would leave the text out of the size.
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("Mg");
        // At least 1, because rowsPerPage() and rowsWithin() divide by it.
        m_rowHeight = std::max(1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
    }
    return m_rowHeight;
}

int QuickOpenList::rowsPerPage() const
{
    // Rounded down, so a row cut by the lower edge does not count: 95 pixels of 20-pixel rows make
    // 4. The minimum of 1 lets the page keys move in a viewport lower than a row.
    return std::max(1, viewport()->height() / rowHeight());
}

std::pair<int, int> QuickOpenList::rowsWithin(int y, int height) const
{
    const int rows = rowCount();
    if (rows == 0 || height <= 0)
        return { 0, -1 };
    // 64 bits wide, since row numbers times the height can pass the range of int.
    const qint64 top = qint64(y) + verticalOffset();
    // The upper limits differ on purpose: first may reach rows while last stops at rows - 1, so a
    // band below the last row comes out empty. With 5 rows of 20 pixels, a band of 40 starting at
    // content position 30 gives rows 1 to 3; one starting at 120 gives first 5 and last 4, which
    // is none.
    const int first = int(std::clamp<qint64>(top / rowHeight(), 0, rows));
    const int last = int(std::clamp<qint64>((top + height - 1) / rowHeight(), -1, rows - 1));
    return { first, last };
}

QRect QuickOpenList::visualRect(const QModelIndex &index) const
{
    // An index of another model, parent or column has no place here and gets an empty rectangle.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()
        || index.column() != modelColumn())
        return {};
    const qint64 top = qint64(index.row()) * rowHeight() - verticalOffset();
    // QRect holds ints. Stopping at half their range leaves room to add a height to the top
    // without overflow.
    return QRect(0, int(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2)), viewport()->width(), rowHeight());
}

QModelIndex QuickOpenList::indexAt(const QPoint &point) const
{
    if (point.x() < 0 || point.x() >= viewport()->width() || point.y() < 0)
        return {};
    // A band one pixel high meets one row at most; below the last row it meets none and the index
    // is invalid.
    const auto [first, last] = rowsWithin(point.y(), 1);
    return first <= last ? model()->index(first, modelColumn(), rootIndex()) : QModelIndex();
}

void QuickOpenList::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.parent() != rootIndex())
        return;
    // The scroll range must cover the rows the model has now.
    executeDelayedItemsLayout();
    const int height = rowHeight();
    const qint64 top = qint64(index.row()) * height;
    const qint64 shown = verticalOffset();
    const qint64 page = viewport()->height();
    qint64 value = shown;
    // EnsureVisible moves as little as it can, and a row already in full view leaves the offset
    // alone. With 20-pixel rows, a page of 100 and offset 0, row 7 spans 140 to 160, so the offset
    // becomes 60.
    switch (hint) {
    case EnsureVisible:
        if (top < shown)
            value = top;
        else if (top + height > shown + page)
            value = top + height - page;
        break;
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = top + height - page;
        break;
    case PositionAtCenter:
        // Half of the space left over goes above the row: a top of 200 with height 20 and page 100
        // gives 160.
        value = top - (page - height) / 2;
        break;
    }
    // The clamp only keeps the conversion to int in range; the scroll bar itself limits the value
    // to its maximum.
    verticalScrollBar()->setValue(int(std::clamp<qint64>(value, 0, INT_MAX)));
}

// Goes past QListView's version, which would place each row, to the base one, which still calls
// updateGeometries() and so renews the scroll range.
void QuickOpenList::doItemsLayout()
{
    // Nothing to place: every row's place follows from its number.
    QAbstractItemView::doItemsLayout();
}

bool QuickOpenList::event(QEvent *event)
{
    // Reset before the base class sees the event, so that a layout it starts measures the new
    // height.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_rowHeight = 0;
    return QListView::event(event);
}

bool QuickOpenList::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // Held as a persistent index, it follows its row when others are inserted or removed
        // before it. It is set ahead of the base call, so the repaint that follows finds the new
        // row.
        m_hovered = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hovered = QPersistentModelIndex();
        break;
    default:
        break;
    }
    // The view repaints the rows the mouse left and entered.
    return QListView::viewportEvent(event);
}

void QuickOpenList::paintEvent(QPaintEvent *event)
{
    QAbstractItemModel *const itemModel = model();
    if (!itemModel)
        return;
    // Only rows that meet the exposed strip are painted; a scroll by one row costs about one row.
    const auto [first, last] = rowsWithin(event->rect().top(), event->rect().height());
    if (first > last)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Each row starts again from this state; otherwise a selected or focused row would pass its
    // flags on to the next.
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel *const selection = selectionModel();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = itemModel->index(row, modelColumn(), rootIndex());
        option.rect = visualRect(index);
        option.state = state;
        if (selection && selection->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (state & QStyle::State_Enabled) {
            if (itemModel->flags(index) & Qt::ItemIsEnabled) {
                // The palette is shared by the whole loop, so the group has to be set back after a
                // disabled row.
                option.palette.setCurrentColorGroup(QPalette::Normal);
            } else {
                option.state &= ~QStyle::State_Enabled;
                option.palette.setCurrentColorGroup(QPalette::Disabled);
            }
        }
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        // Sets or clears the flag for each row. With no row hovered, m_hovered is invalid and
        // equals none of them.
        option.state.setFlag(QStyle::State_MouseOver, index == m_hovered);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void QuickOpenList::resizeEvent(QResizeEvent *event)
{
    // The base version calls updateGeometries(), so the scroll range follows the new height
    // without QListView's own layout.
    QAbstractItemView::resizeEvent(event);
}

void QuickOpenList::scrollContentsBy(int dx, int dy)
{
    // Moves the pixels already drawn and leaves only the uncovered strip to paintEvent(). There is
    // no sideways movement, as the horizontal range is 0 to 0.
    viewport()->scroll(0, dy);
    (void)dx;
}

void QuickOpenList::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void QuickOpenList::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
}

void QuickOpenList::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

int QuickOpenList::horizontalOffset() const
{
    return 0;
}

int QuickOpenList::verticalOffset() const
{
    // One scroll bar unit is one pixel; this value is the sole record of the scroll position.
    return verticalScrollBar()->value();
}

QModelIndex QuickOpenList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    (void)modifiers;
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current row the start is -1, so moving down lands on row 0, and the other relative
    // moves up, left or right reach row 0 through the clamp below.
    const int row = current.isValid() ? current.row() : -1;
    int target = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        target = row - 1;
        break;
    case MoveDown:
    case MoveNext:
        target = row + 1;
        break;
    case MovePageUp:
        target = row - rowsPerPage();
        break;
    case MovePageDown:
        target = row + rowsPerPage();
        break;
    case MoveHome:
        target = 0;
        break;
    case MoveEnd:
        target = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    // Moves past either end stop there and do not wrap: page down from row 17 of 20 with 5 rows
    // per page aims at 22 and gives 19.
    return model()->index(std::clamp(target, 0, rows - 1), modelColumn(), rootIndex());
}

void QuickOpenList::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect area = rect.normalized();
    // A rectangle without height still counts as one pixel, so a plain click finds the row under
    // it.
    const auto [first, last] = rowsWithin(area.top(), std::max(1, area.height()));
    QItemSelection chosen;
    if (first <= last && area.right() >= 0 && area.left() < viewport()->width()) {
        chosen.select(
            model()->index(first, modelColumn(), rootIndex()), model()->index(last, modelColumn(), rootIndex()));
    }
    // Applied even when nothing was chosen, so that a command that clears also works on empty
    // space.
    selectionModel()->select(chosen, command);
}

QRegion QuickOpenList::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        const QRect top = visualRect(model()->index(range.top(), modelColumn(), rootIndex()));
        const qint64 bottom = qint64(top.top()) + qint64(range.height()) * rowHeight();
        // Cut to one pixel beyond the viewport on either side, so a huge range stays a small
        // rectangle. At offset 100, rows 0 to 19999 of 20 pixels in a viewport 200 high run from
        // -100 to 399900, and the band becomes -1 with height 201.
        const QRect band(0, std::max(top.top(), shown.top() - 1), shown.width(),
            int(std::min<qint64>(bottom, shown.bottom() + 1) - std::max(top.top(), shown.top() - 1)));
        // A range scrolled wholly out of view ends up with no positive height and adds nothing.
        if (band.height() > 0)
            region += band;
    }
    return region;
}

void QuickOpenList::updateGeometries()
{
    const int height = rowHeight();
    const qint64 total = qint64(rowCount()) * height;
    QScrollBar *const bar = verticalScrollBar();
    bar->setSingleStep(height);
    bar->setPageStep(viewport()->height());
    // The greatest offset puts the last row at the lower edge: 1000 rows of 20 pixels in a
    // viewport of 400 give 19600. Rows that all fit give 0.
    bar->setRange(0, int(std::clamp<qint64>(total - viewport()->height(), 0, INT_MAX)));
    horizontalScrollBar()->setRange(0, 0);
    // QListView's version is left out because it would set the scroll ranges from a layout that is
    // not made here.
    QAbstractItemView::updateGeometries();
}

bool QuickOpenList::isIndexHidden(const QModelIndex &index) const
{
    (void)index;
    // A row's place follows from its number alone, so no row can be taken out of the sequence by
    // hiding it.
    return false;
}

void QuickOpenList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
#if QT_CONFIG(accessibility)
    // The base handler is called above in place of QListView's, so the accessibility events are
    // sent from here, with the row number as the child.
    if (QAccessible::isActive()) {
        const auto announce = [this](const QItemSelection &rows, QAccessible::Event kind) {
            for (const QModelIndex &index : rows.indexes()) {
                QAccessibleEvent event(this, kind);
                event.setChild(index.row());
                QAccessible::updateAccessibility(&event);
            }
        };
        announce(selected, QAccessible::SelectionAdd);
        announce(deselected, QAccessible::SelectionRemove);
    }
#endif
}

void QuickOpenList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
#if QT_CONFIG(accessibility)
    // Focus is reported only while the list itself holds it; a current row changed from elsewhere
    // stays silent.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
#endif
}

QSize QuickOpenList::viewportSizeHint() const
{
    return QAbstractItemView::viewportSizeHint();
}

namespace {

// What the style cuts a long line with.
QString ellipsisFor(const QFont &font)
{
    const QChar ellipsis(0x2026);
    // A font without the ellipsis character gets three dots, and the width is then measured with
    // those.
    return QFontMetrics(font).inFont(ellipsis) ? QString(ellipsis) : QStringLiteral("...");
}

// The longest run of whole characters from the start that stands left of
// limit: as the style's eliding cuts a line.
int cutBefore(const QTextLayout &layout, const QTextLine &line, qreal limit)
{
    const int length = int(layout.text().size());
    // The nearest boundary may lie on either side of the limit, so the loops below correct it both
    // ways. With characters 10 pixels wide and a limit of 45, a start at 5 (x 50) steps back to 4
    // (x 40).
    int shown = std::clamp(line.xToCursor(limit, QTextLine::CursorBetweenCharacters), 0, length);
    while (shown > 0 && line.cursorToX(shown) >= limit)
        shown = layout.previousCursorPosition(shown);
    for (;;) {
        // Cursor positions step over whole characters, so a surrogate pair or a combining mark is
        // not split. The end of the text is refused, as a cut is only asked for when the text does
        // not fit.
        const int next = layout.nextCursorPosition(shown);
        if (next <= shown || next >= length || line.cursorToX(next) >= limit)
            break;
        shown = next;
    }
    return shown;
}

} // namespace

int QuickOpenRowDelegate::shownLength(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid() || line.naturalTextWidth() <= width)
        return int(text.size());
    // Has to match the cut in shaped(), or the count would differ from what is painted. With width
    // 100, an ellipsis of 12 and characters of 10, the limit is 88 and 8 characters show. The
    // width meant is that of the text: paint() takes a margin off both sides of the row first.
    const qreal limit = width - QFontMetricsF(font).horizontalAdvance(ellipsisFor(font));
    return limit < 0 ? 0 : cutBefore(layout, line, limit);
}

// A row's text shaped in one font and width, and what of it is drawn.
struct QuickOpenRowDelegate::Shaped
{
    QFont font;
    int width = 0;
    QTextLayout layout;
    bool valid = false;
    bool fits = true;
    qreal height = 0;
    qreal ascent = 0;
    // When the text does not fit: the glyphs left of the ellipsis (shown < 0:
    // too narrow for even the ellipsis, nothing is drawn), and where the
    // ellipsis stands.
    int shown = 0;
    // Placed relative to the layout's origin, so they can be drawn at the same point as the whole
    // layout.
    QList<QGlyphRun> runs;
    QString ellipsis;
    qreal ellipsisX = 0;
};

namespace {

// Enough for the rows of a tall list and those of the keystroke before.
constexpr int kShapedRowsKept = 256;

} // namespace

QuickOpenRowDelegate::QuickOpenRowDelegate(QObject *parent) : QStyledItemDelegate(parent), m_shaped(kShapedRowsKept)
{ }

// Defined here, where Shaped is complete, because the cache deletes its entries.
QuickOpenRowDelegate::~QuickOpenRowDelegate() = default;

const QuickOpenRowDelegate::Shaped &QuickOpenRowDelegate::shaped(
    const QString &text, const QFont &font, int width) const
{
    // Text alone is the key, so one text has one entry; asked for in another font or width, it is
    // shaped anew and the insert below replaces the old entry.
    if (const Shaped *kept = m_shaped.object(text); kept && kept->width == width && kept->font == font)
        return *kept;
    auto made = std::make_unique<Shaped>();
    made->font = font;
    made->width = width;
    QTextLayout &layout = made->layout;
    layout.setText(text);
    layout.setFont(font);
    // Kept shaped after the layout: drawing would shape the text again.
    layout.setCacheEnabled(true);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    made->valid = line.isValid();
    if (made->valid) {
        line.setPosition(QPointF(0, 0));
        made->height = line.height();
        made->ascent = line.ascent();
        made->fits = line.naturalTextWidth() <= width;
        if (!made->fits) {
            // Cut from the one layout: the glyphs left of the ellipsis, then
            // the ellipsis.
            made->ellipsis = ellipsisFor(font);
            const qreal limit = width - QFontMetricsF(font).horizontalAdvance(made->ellipsis);
            // Too narrow for even the ellipsis: the style shows nothing.
            made->shown = limit < 0 ? -1 : cutBefore(layout, line, limit);
            if (made->shown > 0)
                made->runs = layout.glyphRuns(0, made->shown);
            if (made->shown >= 0)
                made->ellipsisX = line.cursorToX(made->shown);
        }
    }
    const Shaped &result = *made;
    // The cache takes ownership and may delete older entries to make room. The returned reference
    // therefore holds only until a later call inserts, and paint() finishes with it before shaping
    // another row.
    m_shaped.insert(text, made.release());
    return result;
}

void QuickOpenRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QWidget *const widget = row.widget;
    QStyle *const style = widget ? widget->style() : QApplication::style();
    const QString text = row.text;
    // What the fast path does not do: icons, check boxes, wrapping, lines
    // of their own, right-to-left rows, and the focus frame (which the
    // style places by the text): one row at most, so the style paints it.
    const bool plain = (row.features & ~QStyleOptionViewItem::Alternate) == QStyleOptionViewItem::HasDisplay
        && row.direction == Qt::LeftToRight && !(row.state & QStyle::State_HasFocus)
        && row.textElideMode == Qt::ElideRight && !text.isRightToLeft() && !text.contains(QLatin1Char('\n'))
        && !text.contains(QChar::LineSeparator) && !text.contains(QChar::ParagraphSeparator);
    if (!plain) {
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
        return;
    }

    // The panel and the selection, as the style draws them.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, widget);

    // The same side margin the style gives item text; a focus margin of 2 makes 3, so a row 300
    // wide leaves 294 for text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = row.rect.adjusted(margin, 0, -margin, 0);
    const Shaped &laid = shaped(text, row.font, textRect.width());
    if (!laid.valid)
        return;
    const QRect layoutRect
        = QStyle::alignedRect(row.direction, QStyle::visualAlignment(row.direction, row.displayAlignment),
            QSize(textRect.width(), qCeil(laid.height)), textRect);
    const QPointF at(textRect.x(), layoutRect.top());

    QPalette::ColorGroup group = (row.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    // Rows in a window that is not active take the inactive colours.
    if (group == QPalette::Normal && !(row.state & QStyle::State_Active))
        group = QPalette::Inactive;
    // The view paints all its rows with one painter, so the clip, pen and font set here must not
    // reach the next row.
    painter->save();
    // Marks that rise above a tight row stay inside it, as the style keeps them.
    painter->setClipRect(row.rect);
    painter->setPen(
        row.palette.color(group, (row.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    if (laid.fits) {
        laid.layout.draw(painter, at);
    } else {
        for (const QGlyphRun &run : laid.runs)
            painter->drawGlyphRun(at, run);
        // Zero still draws the ellipsis alone; only -1 draws nothing.
        if (laid.shown >= 0) {
            painter->setFont(row.font);
            // drawText() takes the baseline, hence the added ascent, while the glyph runs above
            // start from the layout's top left corner.
            painter->drawText(QPointF(at.x() + laid.ellipsisX, at.y() + laid.ascent), laid.ellipsis);
        }
    }
    painter->restore();
}

} // namespace iw::desktop::shell
