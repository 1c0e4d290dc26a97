/*
 * Draws one bar per scene, as high as its word count, with a dashed line at the average. refresh()
 * copies the scenes into m_bars, and painting, hit testing and the copied text all read that copy,
 * so they agree with each other until the next refresh. The geometry is worked out from the
 * widget's current size at each call, so a resize needs no recalculation. Tooltips, double clicks
 * and the context menu find their scene through barAt().
 */
#include "desktop/analytics/pacingpanel.h"

#include "app/workspace/workspace.h"
#include "desktop/analytics/analyticstext.h"
#include "desktop/theme/widgetimage.h"

#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>

namespace iw::desktop::analytics {

namespace {

const QColor kBarColour(74, 158, 218);
const QColor kAverageColour(208, 138, 64);

} // namespace

PacingPanel::PacingPanel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setMinimumHeight(90);
    setToolTip(tr("Word count of each scene in reading order (one bar per scene); the dashed line is the average. "
                  "Hover a bar for its title and length."));
}

// A null workspace is allowed and empties the chart.
void PacingPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    refresh();
}

void PacingPanel::refresh()
{
    m_bars = m_workspace ? app::document::scenesInManuscriptOrder(m_workspace->project())
                         : std::vector<app::document::ManuscriptScene>();
    update();
}

PacingPanel::ChartArea PacingPanel::chartArea() const
{
    ChartArea area;
    area.width = std::max(width() - 12, 0);
    area.height = std::max(height() - 16, 0);
    // Kept as a fraction so the bars fill the whole width: a widget 412 wide leaves 400, and 64
    // scenes get 6.25 each.
    area.slot = m_bars.empty() ? 0.0 : double(area.width) / double(m_bars.size());
    return area;
}

// Takes the whole column of a scene, gaps and the space above the bar included, so a scene without
// words can still be hit. With slots 8 wide, 20 pixels from the left edge is 2.5, which gives bar
// 2.
int PacingPanel::barAt(int x) const
{
    const ChartArea area = chartArea();
    // Truncation goes towards zero, so a point just left of the chart would otherwise count as bar
    // 0.
    if (m_bars.empty() || area.slot <= 0.0 || x < area.left)
        return -1;
    const auto index = static_cast<qint64>(std::trunc((x - area.left) / area.slot));
    return index >= 0 && index < qint64(m_bars.size()) ? int(index) : -1;
}

double PacingPanel::scale() const
{
    int maximum = 0;
    for (const app::document::ManuscriptScene &bar : m_bars)
        maximum = std::max(maximum, bar.value);
    // At least 1, so dividing by it is possible when no scene has words.
    return maximum >= 2 ? double(maximum) : 1.0;
}

QRect PacingPanel::barRect(int index) const
{
    if (index < 0 || index >= int(m_bars.size()) || m_bars[std::size_t(index)].value <= 0)
        return {};
    const ChartArea area = chartArea();
    // Seven tenths of the slot, from 1 to 64 pixels: a slot of 8 gives 5, a slot of 100 would give
    // 70 and is held at 64.
    const int barWidth = std::clamp(int(std::trunc(area.slot * 0.7)), 1, 64);
    // With 500 words, a longest scene of 2000 and a chart 100 high, the bar is 25 high. A scene
    // with few words still gets 1 pixel, so it stays visible.
    const int height = std::max(1, int(std::lround(double(m_bars[std::size_t(index)].value) / scale() * area.height)));
    // Half of what the bar leaves free in its slot goes on each side.
    const int x = int(std::trunc(area.left + index * area.slot + (area.slot - barWidth) * 0.5));
    return { x, area.top + area.height - height, barWidth, height };
}

int PacingPanel::averageLineY() const
{
    const ChartArea area = chartArea();
    if (m_bars.empty())
        return area.top + area.height;
    double total = 0;
    for (const app::document::ManuscriptScene &bar : m_bars)
        total += bar.value;
    // Scenes without words count too: 0, 1000 and 2000 average 1000, which over a scale of 2000
    // puts the line at half the height.
    const double average = total / double(m_bars.size()) / scale();
    return area.top + area.height - int(std::lround(average * area.height));
}

// One line per scene in chart order, with a tab between title and word count.
QString PacingPanel::toPlainText() const
{
    QString text;
    for (const app::document::ManuscriptScene &bar : m_bars)
        text += QStringLiteral("%1\t%2\n").arg(sceneTitle(bar.title), QString::number(bar.value));
    return text;
}

void PacingPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor faint = palette().color(QPalette::WindowText);
    faint.setAlpha(140);
    if (m_bars.empty()) {
        painter.setPen(faint);
        painter.drawText(rect(), Qt::AlignCenter, tr("No documents yet"));
        return;
    }
    const ChartArea area = chartArea();
    painter.setPen(faint);
    painter.drawLine(area.left, area.top + area.height, area.left + area.width, area.top + area.height);

    // Without a pen, drawRect() fills exactly the rectangle; an outline would make each bar a
    // pixel wider and higher.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBarColour);
    for (int i = 0; i < int(m_bars.size()); ++i) {
        const QRect bar = barRect(i);
        // A scene without words has an empty rectangle and leaves its slot blank.
        if (!bar.isEmpty())
            painter.drawRect(bar);
    }

    QPen dashed(kAverageColour);
    dashed.setStyle(Qt::DashLine);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    const int y = averageLineY();
    painter.drawLine(area.left, y, area.left + area.width, y);
}

bool PacingPanel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int index = barAt(help->pos().x());
        if (index >= 0) {
            const app::document::ManuscriptScene &bar = m_bars[std::size_t(index)];
            QToolTip::showText(
                help->globalPos(), tr("%1 — %2 words").arg(sceneTitle(bar.title), QString::number(bar.value)), this);
            return true;
        }
    }
    // Away from the bars the base class shows the general tooltip set in the constructor.
    return QWidget::event(event);
}

void PacingPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int index = barAt(int(std::trunc(event->position().x())));
    if (index >= 0)
        Q_EMIT sceneActivated(m_bars[std::size_t(index)].documentId);
}

void PacingPanel::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    const int index = barAt(event->pos().x());
    if (index >= 0) {
        // Copied, because the menu runs its own event loop and a refresh during it may replace
        // m_bars.
        const app::document::ManuscriptScene bar = m_bars[std::size_t(index)];
        menu.addAction(tr("Go to Scene"), this, [this, bar] { Q_EMIT sceneActivated(bar.documentId); });
        menu.addAction(tr("Copy Scene Info"), this, [bar] {
            QGuiApplication::clipboard()->setText(
                QStringLiteral("%1\t%2").arg(sceneTitle(bar.title), QString::number(bar.value)));
        });
        menu.addSeparator();
    }
    QAction *copyAll = menu.addAction(
        tr("Copy All as Text"), this, [this] { QGuiApplication::clipboard()->setText(toPlainText()); });
    QAction *save = menu.addAction(
        tr("Save as Image…"), this, [this] { theme::saveWidgetAsImage(this, QStringLiteral("pacing.png")); });
    // These two act on the whole chart and are offered wherever the click was, but disabled while
    // there are no scenes.
    copyAll->setEnabled(!m_bars.empty());
    save->setEnabled(!m_bars.empty());
    menu.exec(event->globalPos());
}

} // namespace iw::desktop::analytics
