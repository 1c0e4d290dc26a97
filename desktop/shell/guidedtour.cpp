/*
 * Covers the window with a dimmed layer that leaves the current step's dock clear, and sets a card
 * with the step's text and buttons near it. start() takes the steps and showStep() moves between
 * them, opening the dock first and then calling reposition(), which works out the clear rectangle
 * for paintEvent() and places the card. Resizing the window runs reposition() again. Skip, Next on
 * the last step and an empty list all lead to finish(), which ends the tour once and for good.
 */
#include "desktop/shell/guidedtour.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <DockAreaWidget.h>
#include <DockManager.h>
#include <DockWidget.h>

#include <algorithm>

namespace iw::desktop::shell {

namespace {

constexpr int kTourCardWidth = 320;
constexpr int kTourMargin = 14;

} // namespace

GuidedTour::GuidedTour(ads::CDockManager *dockManager, QWidget *parent)
    : QWidget(parent), m_dockManager(dockManager), m_window(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    // It follows the window's size while it covers it.
    if (m_window)
        m_window->installEventFilter(this);

    m_card = new QFrame(this);
    m_card->setAutoFillBackground(true);
    m_card->setFrameShape(QFrame::StyledPanel);
    m_card->setFixedWidth(kTourCardWidth);
    m_title = new QLabel(m_card);
    QFont heading = m_title->font();
    heading.setWeight(QFont::Bold);
    heading.setPointSizeF(heading.pointSizeF() + 1);
    m_title->setFont(heading);
    m_body = new QLabel(m_card);
    m_body->setWordWrap(true);
    m_counter = new QLabel(m_card);
    m_skip = new QPushButton(tr("Skip"), m_card);
    m_back = new QPushButton(tr("Back"), m_card);
    m_next = new QPushButton(tr("Next"), m_card);
    m_next->setDefault(true);

    auto *layout = new QVBoxLayout(m_card);
    layout->addWidget(m_title);
    layout->addWidget(m_body);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_counter);
    buttons->addStretch(1);
    buttons->addWidget(m_skip);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    layout->addLayout(buttons);

    connect(m_skip, &QPushButton::clicked, this, &GuidedTour::finish);
    connect(m_back, &QPushButton::clicked, this, [this] { showStep(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showStep(m_current + 1); });
}

void GuidedTour::start(std::vector<TourStep> steps)
{
    m_steps = std::move(steps);
    // With no steps finished() is emitted before start() returns, so a listener must be connected
    // beforehand.
    if (m_steps.empty()) {
        finish();
        return;
    }
    m_current = 0;
    coverWindow();
    show();
    raise();
    showStep(0);
}

void GuidedTour::coverWindow()
{
    if (m_window)
        setGeometry(m_window->rect());
}

bool GuidedTour::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize && isVisible())
        reposition();
    return QWidget::eventFilter(watched, event);
}

void GuidedTour::showStep(int index)
{
    // Steps whose dock does not exist are passed over in the direction of travel: with the dock of
    // step 1 absent, Next from 0 lands on 2 and Back from 2 lands on 0.
    const int direction = index >= m_current ? 1 : -1;
    for (int i = index; i >= 0; i += direction) {
        if (i >= int(m_steps.size())) {
            finish();
            return;
        }
        const TourStep &step = m_steps[std::size_t(i)];
        ads::CDockWidget *dock = m_dockManager->findDockWidget(step.dockTitle);
        if (!dock)
            continue;
        // A closed dock would get no clear rectangle in reposition(), and one behind another tab
        // would not be seen.
        dock->toggleView(true);
        if (ads::CDockAreaWidget *area = dock->dockAreaWidget())
            area->setCurrentDockWidget(dock);
        m_current = i;
        m_title->setText(step.title);
        m_body->setText(step.body);
        m_counter->setText(tr("%1 of %2").arg(QString::number(i + 1), QString::number(m_steps.size())));
        m_back->setEnabled(i != 0);
        m_next->setText(i + 1 == int(m_steps.size()) ? tr("Finish") : tr("Next"));
        reposition();
        return;
    }
    // Back before the first step that can be shown: nothing changes.
}

void GuidedTour::reposition()
{
    coverWindow();
    m_highlight = QRect();
    if (m_current >= 0 && m_current < int(m_steps.size())) {
        ads::CDockWidget *dock = m_dockManager->findDockWidget(m_steps[std::size_t(m_current)].dockTitle);
        if (dock && !dock->isClosed()) {
            // Taken through global coordinates because the dock is not a child of this widget.
            m_highlight = QRect(mapFromGlobal(dock->mapToGlobal(QPoint(0, 0))), dock->size());
        }
    }
    m_card->adjustSize();
    const int h = m_card->height();
    int x = (width() - kTourCardWidth) / 2;
    int y = (height() - h) / 2;
    if (!m_highlight.isNull()) {
        x = std::min(std::max(m_highlight.center().x() - kTourCardWidth / 2, kTourMargin),
            width() - kTourCardWidth - kTourMargin);
        // Below the dock if the card fits with a margin on both sides, otherwise above it: in a
        // height of 600, a card of 150 goes to 414 under a dock ending at 400, but to 136 over one
        // spanning 300 to 500.
        if (m_highlight.bottom() + 2 * kTourMargin + h <= height())
            y = m_highlight.bottom() + kTourMargin;
        else
            y = std::max(m_highlight.top() - kTourMargin - h, kTourMargin);
    }
    m_card->move(x, y);
    update();
}

void GuidedTour::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor dim(0, 0, 0, 180);
    if (m_highlight.isNull()) {
        painter.fillRect(rect(), dim);
        return;
    }
    const QRect &h = m_highlight;
    // Four bands that do not overlap, since the translucent colour would come out darker where
    // painted twice. QRect's bottom() and right() are the last pixel inside, hence the 1 added.
    painter.fillRect(QRect(0, 0, width(), h.top()), dim);
    painter.fillRect(QRect(0, h.bottom() + 1, width(), height() - h.bottom() - 1), dim);
    painter.fillRect(QRect(0, h.top(), h.left(), h.height()), dim);
    painter.fillRect(QRect(h.right() + 1, h.top(), width() - h.right() - 1, h.height()), dim);
    painter.setPen(QPen(QColor(74, 144, 217), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(h.adjusted(-1, -1, 1, 1), 6.0, 6.0, Qt::AbsoluteSize);
}

void GuidedTour::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    hide();
    Q_EMIT finished();
    // Deletion waits for the event loop because this may run inside a click signal of a button
    // this widget owns.
    deleteLater();
}

} // namespace iw::desktop::shell
