/*
 * Plots the tension of the rated scenes as a filled curve and lets the mouse pick a scene from it.
 * refresh stores the project's series, and curvePoints turns it into pixel positions, one per
 * scene in the same order. paintEvent draws those positions and pointAt searches them, so an index
 * found under the mouse also selects the stored scene. Tooltips, double-clicks and the context
 * menu all pick through pointAt, which looks at x alone. The series changes only through refresh
 * or setWorkspace.
 */
#include "desktop/analytics/tensioncurvepanel.h"

#include "app/workspace/workspace.h"
#include "desktop/analytics/analyticstext.h"
#include "desktop/theme/widgetimage.h"

#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

#include <cmath>

namespace iw::desktop::analytics {

namespace {

const QColor kCurveColour(224, 108, 74);
constexpr int kMargin = 8;
// Measured along x only and exclusive: a point exactly 12 px away is not hit.
constexpr double kHitDistance = 12.0;

} // namespace

TensionCurvePanel::TensionCurvePanel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setMinimumHeight(110);
    setToolTip(tr("Each scene's tension level (set in the document inspector) plotted in reading order, so you can "
                  "see the story's rising and falling tension."));
}

QSize TensionCurvePanel::sizeHint() const
{
    return { 260, 110 };
}

void TensionCurvePanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    refresh();
}

void TensionCurvePanel::refresh()
{
    m_points = m_workspace ? app::document::tensionSeries(m_workspace->project())
                           : std::vector<app::document::ManuscriptScene>();
    update();
}

// Depends only on the given size and the stored scenes. The scenes are spread evenly from margin
// to margin: at width 260, three scenes stand at x = 8, 130 and 252.
QList<QPointF> TensionCurvePanel::curvePoints(int width, int height) const
{
    const double plotWidth = width - 2 * kMargin;
    const double plotHeight = height - 2 * kMargin;
    const auto count = qsizetype(m_points.size());
    QList<QPointF> points;
    points.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // A single scene goes in the middle, which also avoids dividing by count - 1 = 0.
        const double t = count > 1 ? double(i) / double(count - 1) : 0.5;
        const double tension = m_points[std::size_t(i)].value;
        // y grows downwards, so the tension is subtracted from the bottom line. At height 110 the
        // plot is 94 px high: tension 0 lies at y = 102, 5 at 55 and 10 at 8.
        points << QPointF(plotWidth * t + kMargin, (plotHeight + kMargin) - tension / 10.0 * plotHeight);
    }
    return points;
}

int TensionCurvePanel::pointAt(int x) const
{
    const QList<QPointF> points = curvePoints(width(), height());
    int best = -1;
    // Starting from the limit lets one comparison both reject distant points and find the nearest.
    // With a point at x = 130 and no other near, 141 finds it and 142 gives -1.
    double bestDistance = kHitDistance;
    for (int i = 0; i < points.size(); ++i) {
        const double distance = std::abs(points[i].x() - x);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QString TensionCurvePanel::toPlainText() const
{
    QString text;
    for (const app::document::ManuscriptScene &point : m_points)
        text += QStringLiteral("%1\t%2\n").arg(sceneTitle(point.title), QString::number(point.value));
    return text;
}

void TensionCurvePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor text = palette().color(QPalette::WindowText);
    // Returning here also protects the calls to first and last below, which need a list that is
    // not empty.
    if (m_points.empty()) {
        text.setAlpha(140);
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter, tr("Rate scenes' tension to see the curve"));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const double plotHeight = height() - 2 * kMargin;
    QColor grid = text;
    grid.setAlpha(40);
    painter.setPen(grid);
    for (const int level : { 0, 5, 10 }) {
        // The same formula as in curvePoints, cut to whole pixels, so a scene of tension 5 sits on
        // the middle line. A change to one must be made in the other.
        const int y = int(std::trunc((plotHeight + kMargin) - level / 10.0 * plotHeight));
        painter.drawLine(kMargin, y, width() - kMargin, y);
    }

    const QList<QPointF> points = curvePoints(width(), height());
    QPolygonF area(points);
    // Closes the outline along the bottom, right corner first, because the curve ends at the
    // right; the other order would make the sides cross. A single scene encloses no area, and only
    // its dot is seen.
    area << QPointF(points.last().x(), plotHeight + kMargin) << QPointF(points.first().x(), plotHeight + kMargin);
    QColor fill = kCurveColour;
    fill.setAlpha(60);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(area);

    painter.setPen(QPen(kCurveColour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF(points));

    // Drawn last, so the dots lie on top of the fill and the line.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCurveColour);
    for (const QPointF &point : points)
        painter.drawEllipse(point, 3, 3);
}

bool TensionCurvePanel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int index = pointAt(help->pos().x());
        if (index < 0) {
            // Away from the points not even the panel's own tooltip shows.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const app::document::ManuscriptScene &point = m_points[std::size_t(index)];
        QToolTip::showText(help->globalPos(),
            tr("%1 — tension %2/10").arg(sceneTitle(point.title), QString::number(point.value)), this);
        return true;
    }
    return QWidget::event(event);
}

void TensionCurvePanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The event gives a fractional position, while pointAt takes whole pixels.
    const int index = pointAt(int(std::trunc(event->position().x())));
    if (index >= 0)
        Q_EMIT sceneActivated(m_points[std::size_t(index)].documentId);
}

void TensionCurvePanel::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    const int index = pointAt(event->pos().x());
    if (index >= 0) {
        // Copied rather than referenced, because exec runs an event loop in which a refresh could
        // replace m_points while the menu is open; the actions capture their own copies.
        const app::document::ManuscriptScene point = m_points[std::size_t(index)];
        menu.addAction(tr("Go to Scene"), this, [this, point] { Q_EMIT sceneActivated(point.documentId); });
        menu.addAction(tr("Copy Scene Info"), this, [point] {
            QGuiApplication::clipboard()->setText(
                QStringLiteral("%1\t%2").arg(sceneTitle(point.title), QString::number(point.value)));
        });
        menu.addSeparator();
    }
    QAction *copyAll = menu.addAction(
        tr("Copy All as Text"), this, [this] { QGuiApplication::clipboard()->setText(toPlainText()); });
    QAction *save = menu.addAction(
        tr("Save as Image…"), this, [this] { theme::saveWidgetAsImage(this, QStringLiteral("tension.png")); });
    // With no rated scenes there is nothing to export, so both entries stay visible but disabled.
    copyAll->setEnabled(!m_points.empty());
    save->setEnabled(!m_points.empty());
    menu.exec(event->globalPos());
}

} // namespace iw::desktop::analytics
