/*
 * Shows how the manuscript's words divide among points of view, as one segmented bar with a legend
 * below it. refresh takes the tallies from the project and sums them; painting, hit testing,
 * tooltips and copied text then read only those cached shares and their total. segmentEdges
 * supplies the bar's geometry both to paintEvent and to segmentAt, so the segment drawn and the
 * segment found under the mouse agree. Segment i belongs to share i, which is how a hit becomes a
 * text or a colour. Nothing here watches the project: the figures stand until refresh or
 * setWorkspace is called.
 */
#include "desktop/analytics/pointofviewbalancepanel.h"

#include "app/workspace/workspace.h"
#include "desktop/theme/widgetimage.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace iw::desktop::analytics {

namespace {

const QColor kUnassignedColour(128, 128, 128);
const std::array<QColor, 8> kShareColours = { QColor(74, 158, 218), QColor(57, 211, 83), QColor(227, 179, 65),
    QColor(208, 138, 64), QColor(176, 131, 240), QColor(224, 108, 159), QColor(90, 200, 200), QColor(201, 201, 74) };
constexpr int kBarLeft = 6;
constexpr int kBarTop = 6;
// A y position, not a margin: the bar is painted 28 - 6 = 22 px high.
constexpr int kBarBottom = 28;
constexpr int kLegendStep = 18;

// Each share is rounded by itself, so the percentages need not add up to 100: three equal shares
// show 33 each. A total of zero gives 0 instead of a division by zero.
int sharePercent(int words, int total)
{
    return total > 0 ? int(std::lround(double(words) / double(total) * 100.0)) : 0;
}

// An empty point of view marks the unassigned share; the legend, tooltips and copied text all take
// its translated name from here.
QString shareName(const app::document::PointOfViewTally &share)
{
    return share.pointOfView.isEmpty() ? QCoreApplication::translate("PointOfViewBalancePanel", "Unassigned")
                                       : share.pointOfView;
}

} // namespace

PointOfViewBalancePanel::PointOfViewBalancePanel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setToolTip(tr("How the manuscript's words are divided among point-of-view characters (from each document's POV "
                  "field), so you can see whose story is getting the most page time."));
}

void PointOfViewBalancePanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    refresh();
}

void PointOfViewBalancePanel::refresh()
{
    m_shares = m_workspace ? app::document::pointOfViewBalance(m_workspace->project())
                           : std::vector<app::document::PointOfViewTally>();
    // Summed in 64 bits because many int-sized tallies could overflow an int; the result is then
    // capped to fit m_totalWords.
    qint64 total = 0;
    for (const app::document::PointOfViewTally &share : m_shares)
        total += share.words;
    m_totalWords = int(std::min<qint64>(total, std::numeric_limits<int>::max()));
    // The size hint grows with the number of shares, so the layout has to ask for it again; update
    // alone would only repaint at the old size.
    updateGeometry();
    update();
}

QSize PointOfViewBalancePanel::sizeHint() const
{
    // Leaves room for one legend row per share: three shares give 18 * 3 + 44 = 98, and the last
    // colour square ends at 38 + 36 + 11 = 85.
    return { 220, kLegendStep * int(m_shares.size()) + 44 };
}

QList<int> PointOfViewBalancePanel::segmentEdges() const
{
    QList<int> edges { kBarLeft };
    // With no words only the left edge is returned, so loops over pairs of edges run zero times
    // and the division below is never reached.
    if (m_totalWords < 1)
        return edges;
    const int barWidth = width() - 2 * kBarLeft;
    qint64 cumulative = 0;
    for (const app::document::PointOfViewTally &share : m_shares) {
        cumulative += share.words;
        // Rounds the running sum rather than each width, so rounding errors do not pile up along
        // the bar. At a widget width of 312 the bar is 300 px wide, and shares of 50, 30 and 20
        // words give the edges 6, 156, 246 and 306.
        edges << kBarLeft + int(std::lround(double(cumulative) / double(m_totalWords) * barWidth));
    }
    return edges;
}

int PointOfViewBalancePanel::segmentAt(int x, int y) const
{
    if (y < kBarTop || y > kBarBottom)
        return -1;
    const QList<int> edges = segmentEdges();
    for (int i = 0; i + 1 < edges.size(); ++i) {
        // The right edge is excluded, so an x on a shared edge belongs to the segment to its
        // right, and a segment rounded to zero width can never be hit.
        if (edges[i] <= x && x < edges[i + 1])
            return i;
    }
    return -1;
}

QString PointOfViewBalancePanel::shareText(const app::document::PointOfViewTally &share, int total)
{
    // All three values go into one arg call, which replaces the markers in a single pass; chained
    // calls would also replace a "%2" inside a character's name.
    return tr("%1 — %2 words (%3%)")
        .arg(shareName(share), QString::number(share.words), QString::number(sharePercent(share.words, total)));
}

// An index outside the shares gives an invalid colour. The unassigned share is grey wherever it
// stands in the order, and the palette entry at its position is then skipped.
QColor PointOfViewBalancePanel::shareColour(int index) const
{
    if (index < 0 || index >= int(m_shares.size()))
        return {};
    if (m_shares[std::size_t(index)].pointOfView.isEmpty())
        return kUnassignedColour;
    // The palette repeats after eight entries, so share 8 has the same colour as share 0.
    return kShareColours[std::size_t(index) % kShareColours.size()];
}

QString PointOfViewBalancePanel::toPlainText() const
{
    QString text;
    for (const app::document::PointOfViewTally &share : m_shares)
        text += QStringLiteral("%1\t%2\t%3%\n")
                    .arg(shareName(share), QString::number(share.words),
                        QString::number(sharePercent(share.words, m_totalWords)));
    return text;
}

void PointOfViewBalancePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor text = palette().color(QPalette::WindowText);
    if (m_shares.empty()) {
        QColor faint = text;
        faint.setAlpha(140);
        painter.setPen(faint);
        painter.drawText(rect(), Qt::AlignCenter, tr("No prose yet"));
        return;
    }
    painter.setPen(Qt::NoPen);
    const QList<int> edges = segmentEdges();
    for (int i = 0; i + 1 < edges.size(); ++i) {
        const int segment = edges[i + 1] - edges[i];
        // A very small share can round to no width; it is left out of the bar but keeps its legend
        // row.
        if (segment > 0)
            painter.fillRect(QRect(edges[i], kBarTop, segment, kBarBottom - kBarTop), shareColour(i));
    }
    // Row i has its square at y = 38 + 18 * i and its text baseline 11 px lower, level with the
    // square's bottom. These offsets and the 44 in sizeHint must change together.
    for (int i = 0; i < int(m_shares.size()); ++i) {
        painter.setPen(Qt::NoPen);
        painter.fillRect(QRect(kBarLeft, 38 + kLegendStep * i, 11, 11), shareColour(i));
        painter.setPen(text);
        painter.drawText(QPoint(23, 49 + kLegendStep * i), shareText(m_shares[std::size_t(i)], m_totalWords));
    }
}

bool PointOfViewBalancePanel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int index = segmentAt(help->pos().x(), help->pos().y());
        if (index < 0) {
            // Only the bar answers: not even the panel's own tooltip shows.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(), shareText(m_shares[std::size_t(index)], m_totalWords), this);
        return true;
    }
    // Other events must reach the base class, which hands them on to handlers such as paintEvent
    // and contextMenuEvent.
    return QWidget::event(event);
}

void PointOfViewBalancePanel::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    const int index = segmentAt(event->pos().x(), event->pos().y());
    if (index >= 0) {
        // The text is made before the menu opens and captured by value, because exec runs an event
        // loop in which a refresh could replace m_shares. "Copy All as Text" reads the shares only
        // when it is chosen.
        const QString share = shareText(m_shares[std::size_t(index)], m_totalWords);
        menu.addAction(tr("Copy This Share"), this, [share] { QGuiApplication::clipboard()->setText(share); });
        menu.addSeparator();
    }
    QAction *copyAll = menu.addAction(
        tr("Copy All as Text"), this, [this] { QGuiApplication::clipboard()->setText(toPlainText()); });
    QAction *save = menu.addAction(
        tr("Save as Image…"), this, [this] { theme::saveWidgetAsImage(this, QStringLiteral("pov-balance.png")); });
    copyAll->setEnabled(!m_shares.empty());
    save->setEnabled(!m_shares.empty());
    menu.exec(event->globalPos());
}

} // namespace iw::desktop::analytics
