/*
 * Places items from left to right at their size hints and starts a new row when the next one does
 * not fit. doLayout() does the walk for two callers: heightForWidth() runs it without moving
 * anything, and setGeometry() runs it to place the items, so the height promised and the height
 * used agree. The layout owns its items from addItem() until takeAt() hands them back.
 */
#include "desktop/theme/flowlayout.h"

#include <algorithm>

namespace iw::desktop::theme {

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(spacing, spacing, spacing, spacing);
}

// takeAt() shortens the list each time and returns null once it is empty, which ends the loop.
// Deleting an item leaves its widget to the widget's parent.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.push_back(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_items[std::size_t(index)];
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *item = m_items[std::size_t(index)];
    m_items.erase(m_items.begin() + index);
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // A height of 0 will do, as the walk reads only the left, right and top edges.
    return doLayout(QRect(0, 0, width, 0), true);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

// Enough for the largest single item plus the margins, since rows can wrap down to one item each.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

// Returns the height used, margins included. At width 100 with margins and spacing of 5, three 40
// x 20 items go to x 5 and 50, and the third would end at 135, past the right edge at 94, so it
// wraps to y 30; the result is 30 + 20 + 5 = 55.
int FlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    const QMargins margins = contentsMargins();
    const QRect effective = rect.marginsRemoved(margins);
    int x = effective.left();
    int y = effective.top();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + m_spacing;
        // A row is never broken before its first item, so an item wider than
        // the row stays alone on it.
        if (nextX - m_spacing > effective.right() && lineHeight > 0) {
            x = effective.left();
            y = y + lineHeight + m_spacing;
            nextX = x + hint.width() + m_spacing;
            // Zero marks the new row as still empty for the test above.
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.top() + margins.bottom();
}

} // namespace iw::desktop::theme
