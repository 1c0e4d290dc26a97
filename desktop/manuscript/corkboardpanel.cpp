/*
 * Lays out one painted index card for each child document of the current group and reports clicks
 * on the cards by document id. setWorkspace and setCurrentDocument lead to refresh, which discards
 * the old cards and has makeCard build new ones. makeCard also enters each card in m_cardIds, the
 * map by which eventFilter turns a card's mouse and menu events into signals. A card holds copies
 * of its texts, so an edited document shows only after another refresh.
 */
#include "desktop/manuscript/corkboardpanel.h"

#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/project/project.h"
#include "desktop/theme/cardpainter.h"
#include "desktop/theme/flowlayout.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>

namespace iw::desktop::manuscript {

using core::foundation::ContentId;

SceneCard::SceneCard(QString title, QString status, QString synopsis, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_status(std::move(status)), m_synopsis(std::move(synopsis))
{ }

void SceneCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = rect();
    theme::paintCardFrame(painter, card, palette(), false);
    const QRectF content = theme::cardContentRect(card);
    constexpr qreal statusHeight = 16;
    // The status line takes its 16 units from the bottom of the text area, and only when there is
    // a status: content 130 high leaves 114 for title and synopsis.
    QRectF textRect = content;
    if (!m_status.isEmpty())
        textRect.setBottom(textRect.bottom() - statusHeight);
    theme::paintCardText(painter, textRect, palette(), m_title, m_synopsis);
    if (m_status.isEmpty())
        return;
    painter.save();
    QFont italic = painter.font();
    italic.setItalic(true);
    painter.setFont(italic);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QRectF statusRect(content.left(), content.bottom() - statusHeight, content.width(), statusHeight);
    const QString shown
        = painter.fontMetrics().elidedText(m_status, Qt::ElideRight, static_cast<int>(statusRect.width()));
    painter.drawText(statusRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.restore();
}

CorkboardPanel::CorkboardPanel(QWidget *parent) : QWidget(parent)
{
    setToolTip(tr("Index cards for the selected document's child scenes, showing each one's title and synopsis; "
                  "click a card to open it."));
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    m_board = new QWidget;
    m_cardLayout = new theme::FlowLayout(m_board, 8);
    scroll->setWidget(m_board);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    refresh();
}

CorkboardPanel::~CorkboardPanel() = default;

void CorkboardPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    refresh();
}

// Ids that resolve to the group already shown return early, which spares a rebuild of all cards.
// Without a workspace the id is not remembered, so the workspace has to be set first.
void CorkboardPanel::setCurrentDocument(ContentId id)
{
    if (!m_workspace)
        return;
    const ContentId group = core::document::levelParent(m_workspace->project(), id);
    if (group == m_group)
        return;
    m_group = group;
    refresh();
}

void CorkboardPanel::refresh()
{
    // Emptied before the cards go: a card awaiting its deferred deletion is then no longer found
    // by eventFilter and can't report a click.
    m_cardIds.clear();
    while (QLayoutItem *item = m_cardLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deferred: the card whose click led here may still be in its
            // event handler.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller; deleting it leaves the widget alone, which
        // is why the card is dealt with separately above.
        delete item;
    }
    if (!m_workspace)
        return;
    // Hundreds of cards: laid out once, after the last is added.
    m_board->setUpdatesEnabled(false);
    for (const ContentId id : core::document::childDocuments(m_workspace->project(), m_group))
        makeCard(id);
    m_board->setUpdatesEnabled(true);
}

void CorkboardPanel::makeCard(ContentId id)
{
    QString title;
    QString status;
    QString synopsis;
    if (const auto *document = m_workspace->project().objectAs<core::document::Document>(id)) {
        title = document->title();
        status = document->status();
        synopsis = document->synopsis();
    }
    // An id that names no Document still gets a card, with empty texts.
    auto *card = new SceneCard(title, status, synopsis, m_board);
    card->setFixedSize(200, 150);
    // The card paints its title itself, so assistive tools would find no text without this name.
    card->setAccessibleName(title);
    card->installEventFilter(this);
    m_cardIds.insert(card, id);
    m_cardLayout->addWidget(card);
}

// Follows the layout, so the cards come in the order childDocuments gave; cards already taken out
// by refresh are not included, even if not yet deleted.
QList<SceneCard *> CorkboardPanel::cards() const
{
    QList<SceneCard *> result;
    for (int index = 0; index < m_cardLayout->count(); ++index) {
        if (auto *card = dynamic_cast<SceneCard *>(m_cardLayout->itemAt(index)->widget()))
            result.append(card);
    }
    return result;
}

ContentId CorkboardPanel::cardDocument(const SceneCard *card) const
{
    // A card not in the map gives a default-constructed id.
    return m_cardIds.value(card);
}

bool CorkboardPanel::eventFilter(QObject *watched, QEvent *event)
{
    const auto found = m_cardIds.constFind(watched);
    if (found != m_cardIds.constEnd()) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // A slot may call refresh, which empties m_cardIds and invalidates the iterator, so
            // found must not be used after either signal.
            Q_EMIT documentActivated(found.value());
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            Q_EMIT contextMenuRequested(found.value(), static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace iw::desktop::manuscript
