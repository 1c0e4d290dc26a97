/*
 * Paints a grid of day squares shaded by word count and names the day under the mouse.
 * heatmapLayout() turns a width and a date into a column count and a first Monday; painting and
 * dateAt() both call it with the current width and today, so a hovered square answers for the day
 * drawn there. The counts are read through a borrowed pointer on each paint and tooltip.
 */
#include "desktop/analytics/writingheatmap.h"

#include "app/document/manuscriptqueries.h"
#include "core/writing/writinglog.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <array>

namespace iw::desktop::analytics {

namespace {

const std::array<QColor, 5> kHeatColours
    = { QColor(45, 51, 58), QColor(14, 68, 41), QColor(0, 109, 50), QColor(38, 166, 65), QColor(57, 211, 83) };

} // namespace

WritingHeatmap::WritingHeatmap(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WritingHeatmap::setLog(const std::map<QDate, int> *log)
{
    m_log = log;
    update();
}

WritingHeatmap::Layout WritingHeatmap::heatmapLayout(int width, QDate today)
{
    Layout layout;
    // 38 is kLeft plus 6 spare pixels: a width of 454 leaves 416 / 16 = 26 columns. The clamp
    // keeps one column in a very narrow widget.
    layout.weeks = std::clamp((width - 38) / kStep, 1, 53);
    // dayOfWeek() is 1 on Monday, so on a Wednesday with 26 weeks this goes back 2 days and then
    // 175 more.
    layout.start = today.addDays(-(today.dayOfWeek() - 1)).addDays(-7 * (layout.weeks - 1));
    return layout;
}

QDate WritingHeatmap::dateAt(QPoint point) const
{
    const int x = point.x() - kLeft;
    const int y = point.y() - kTop;
    // Tested before dividing, as integer division rounds toward zero: x = -5 would land in column
    // 0.
    if (x < 0 || y < 0)
        return {};
    const QDate today = QDate::currentDate();
    const Layout layout = heatmapLayout(width(), today);
    const int column = x / kStep;
    const int row = y / kStep;
    // The remainder finds the gaps: x = 18 is offset 2 of column 1, inside the square, while x =
    // 30 is offset 14, past its 13 pixels.
    if (column >= layout.weeks || row >= 7 || x % kStep >= kCell || y % kStep >= kCell)
        return {};
    const QDate date = layout.start.addDays(7 * column + row);
    return date > today ? QDate() : date;
}

QString WritingHeatmap::dayToolTip(int words, QDate date)
{
    const QString day = date.toString(QStringLiteral("ddd d MMM yyyy"));
    if (words == 1)
        return tr("1 word on %1").arg(day);
    return tr("%1 words on %2").arg(QString::number(words), day);
}

QSize WritingHeatmap::sizeHint() const
{
    // 130 is kTop plus seven rows of kStep. This width holds 26 weeks, the minimum of 166 holds 8.
    return { 454, 130 };
}

QSize WritingHeatmap::minimumSizeHint() const
{
    return { 166, 130 };
}

void WritingHeatmap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QDate today = QDate::currentDate();
    const Layout layout = heatmapLayout(width(), today);
    const int maximum = m_log ? app::document::maxDailyWords(*m_log, layout.start, today) : 0;

    painter.setPen(Qt::NoPen);
    for (int column = 0; column < layout.weeks; ++column) {
        for (int row = 0; row < 7; ++row) {
            const QDate date = layout.start.addDays(7 * column + row);
            if (date > today)
                continue;
            const int words = m_log ? core::writing::wordsWrittenOn(*m_log, date) : 0;
            // The clamp keeps the index inside the five colours whatever level comes back.
            const int level = std::clamp(app::document::writingHeatLevel(words, maximum), 0, 4);
            painter.setBrush(kHeatColours[static_cast<std::size_t>(level)]);
            painter.drawRoundedRect(QRectF(kLeft + kStep * column, kTop + kStep * row, kCell, kCell), 2, 2);
        }
    }

    QColor labelColour = palette().color(QPalette::WindowText);
    labelColour.setAlpha(150);
    painter.setPen(labelColour);
    QFont font = this->font();
    // pointSizeF() is -1 for a font sized in pixels; such a font keeps its size.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    painter.setFont(font);
    int previousMonth = 0;
    for (int column = 0; column < layout.weeks; ++column) {
        const QDate monday = layout.start.addDays(7 * column);
        if (column == 0 || monday.month() != previousMonth)
            painter.drawText(QPoint(kLeft + kStep * column, 15), monday.toString(QStringLiteral("MMM")));
        previousMonth = monday.month();
    }
    for (const int row : { 0, 2, 4 })
        painter.drawText(QPoint(3, 28 + kStep * row), layout.start.addDays(row).toString(QStringLiteral("ddd")));
}

bool WritingHeatmap::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QDate date = dateAt(help->pos());
        if (date.isValid()) {
            const int words = m_log ? core::writing::wordsWrittenOn(*m_log, date) : 0;
            QToolTip::showText(help->globalPos(), dayToolTip(words, date), this);
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace iw::desktop::analytics
