/*
 * Draws a task as a card, measures it and folds its details on a click. The view calls paint,
 * sizeHint and editorEvent separately, and each works out geometry and fold state afresh from the
 * index, the option and the shared set of folded ids; their measures must therefore agree. A click
 * on the arrow changes that set and announces a new size, after which the view can lay the card
 * out again.
 */
#include "desktop/planning/taskcarddelegate.h"

#include "app/planning/taskcolumnmodel.h"
#include "desktop/planning/kanbanboard.h"
#include "desktop/theme/cardpainter.h"

#include <QtCore/QDate>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>

namespace iw::desktop::planning {

namespace {

using Role = app::planning::TaskColumnModel::Role;

constexpr qreal cardInset = 3;
constexpr qreal dueLineHeight = 16;
// The strip is kept free of text and takes the click; the arrow drawn in it is smaller, 9 against
// 16, which makes it easier to hit.
constexpr qreal arrowStrip = 16;
constexpr qreal arrowSize = 9;

// A description of nothing but spaces counts as none: the card gets no arrow, reserves no room for
// one and cannot be folded.
bool hasDetails(const QModelIndex &index)
{
    return !index.data(Role::DescriptionRole).toString().trimmed().isEmpty();
}

// Keeps nothing about single cards. Without a set, each card with details is shown open and clicks
// go to the base class.
class TaskCardDelegate : public QStyledItemDelegate
{
public:
    TaskCardDelegate(QObject *parent, QSet<QString> *collapsed)
        : QStyledItemDelegate(parent), m_collapsed(collapsed) { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRectF card = QRectF(option.rect).adjusted(cardInset, cardInset, -cardInset, -cardInset);
        theme::paintCardFrame(*painter, card, option.palette, option.state.testFlag(QStyle::State_Selected));
        const QString title = index.data(Qt::DisplayRole).toString();
        const QString details = index.data(Role::DescriptionRole).toString();
        const QDate due = index.data(Role::DueDateRole).toDate();
        const bool withDetails = hasDetails(index);
        const bool shown = withDetails && !isCollapsed(index);
        const QRectF content = theme::cardContentRect(card);
        // Only this copy shrinks, by 16 at the bottom for a due line and 16 at the right for the
        // arrow. The due line and the arrow are placed against the full content rectangle. A
        // folded card gives up the strip too, as it still has its arrow.
        QRectF text = content;
        if (due.isValid())
            text.setBottom(text.bottom() - dueLineHeight);
        if (withDetails)
            text.setRight(text.right() - arrowStrip);
        theme::paintCardText(*painter, text, option.palette, title, shown ? details : QString());
        if (due.isValid())
            drawDueLine(*painter, content, option.palette, option.font, due);
        if (withDetails)
            drawFoldArrow(*painter, content, option.palette, shown);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The option may carry no width yet, and 220 then stands in.
        const int width = option.rect.width() > 0 ? option.rect.width() : 220;
        const bool withDetails = hasDetails(index);
        // For a card 220 wide with details, 220 - 26 - 16 leaves 178 for the text. The floor of 40
        // keeps a very narrow column from wrapping at a zero or negative width.
        const int textWidth = std::max(40, width - 26 - (withDetails ? 16 : 0));
        QFont bold = option.font;
        bold.setWeight(QFont::Bold);
        // Measured in bold, as the title is painted: the wider letters can need one more line than
        // the normal weight.
        qreal height = wrappedTextHeight(bold, index.data(Qt::DisplayRole).toString(), textWidth);
        if (withDetails && !isCollapsed(index)) {
            QFont normal = option.font;
            normal.setWeight(QFont::Normal);
            height += wrappedTextHeight(normal, index.data(Role::DescriptionRole).toString().trimmed(), textWidth) + 3;
        }
        // A due line adds 42 - 26 = 16, the same as dueLineHeight. A title 20 high makes a card of
        // 46, or 62 with a due date.
        height += index.data(Role::DueDateRole).toDate().isValid() ? 42 : 26;
        return { width, std::max(static_cast<int>(height), 40) };
    }

    bool editorEvent(
        QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index) override
    {
        // The test of m_collapsed here is what allows toggleCollapsed to use the pointer
        // unchecked.
        if (event->type() == QEvent::MouseButtonRelease && m_collapsed && hasDetails(index)) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QRectF card = QRectF(option.rect).adjusted(cardInset, cardInset, -cardInset, -cardInset);
                const QRectF content = theme::cardContentRect(card);
                // Has to cover the strip that paint keeps clear, so both start from the same inset
                // card. It runs the full height of the content, not just beside the arrow.
                const QRectF strip(content.right() - arrowStrip, content.top(), arrowStrip, content.height());
                if (strip.contains(mouse->position())) {
                    toggleCollapsed(index);
                    // Folding changes the set and not the model, so no data change tells the view;
                    // this signal makes it ask for the height again.
                    Q_EMIT sizeHintChanged(index);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    bool isCollapsed(const QModelIndex &index) const
    {
        // Folds are kept by id and not by row, so they stay with their task when rows move or the
        // model is filled again.
        return m_collapsed && m_collapsed->contains(index.data(Role::IdRole).toString());
    }

    void toggleCollapsed(const QModelIndex &index)
    {
        const QString id = index.data(Role::IdRole).toString();
        // An empty id would be shared by all cards without one, and folding one would fold them
        // all.
        if (id.isEmpty())
            return;
        // remove tells whether the id was there, so a single call both tests for a fold and opens
        // it.
        if (!m_collapsed->remove(id))
            m_collapsed->insert(id);
    }

    static void drawFoldArrow(QPainter &painter, const QRectF &content, const QPalette &palette, bool shown)
    {
        // The painter goes on to other cards, so its pen, brush and hints are put back afterwards.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.color(QPalette::PlaceholderText));
        const QRectF box(content.right() - arrowSize, content.top() + 1, arrowSize, arrowSize);
        QPainterPath path;
        // Points down while the details are shown and to the right while they are folded away.
        if (shown) {
            path.moveTo(box.topLeft());
            path.lineTo(box.topRight());
            path.lineTo(box.center().x(), box.bottom());
        } else {
            path.moveTo(box.topLeft());
            path.lineTo(box.bottomLeft());
            path.lineTo(box.right(), box.center().y());
        }
        path.closeSubpath();
        painter.drawPath(path);
        painter.restore();
    }

    static void drawDueLine(
        QPainter &painter, const QRectF &content, const QPalette &palette, const QFont &font, const QDate &due)
    {
        painter.save();
        QFont normal = font;
        normal.setWeight(QFont::Normal);
        painter.setFont(normal);
        // Red starts the day after the due date; a task due today still has the muted colour.
        painter.setPen(due < QDate::currentDate() ? QColor(192, 57, 43) : palette.color(QPalette::PlaceholderText));
        const QRectF line(content.left(), content.bottom() - dueLineHeight, content.width(), dueLineHeight);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, KanbanBoard::dueText(due));
        painter.restore();
    }

    static qreal wrappedTextHeight(const QFont &font, const QString &text, int width)
    {
        // Only the width limits the text. The height of 0 is just a start, as the rectangle
        // returned grows to hold all wrapped lines.
        return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 0), Qt::TextWordWrap, text).height();
    }

    QSet<QString> *m_collapsed = nullptr;
};

} // namespace

QStyledItemDelegate *createTaskCardDelegate(QAbstractItemView *view, QSet<QString> *collapsed)
{
    return new TaskCardDelegate(view, collapsed);
}

} // namespace iw::desktop::planning
