#pragma once

#include "core/foundation/id.h"

#include <QtWidgets/QGraphicsObject>

namespace iw::desktop::canvas {

// One card of a canvas board: the display name and a short summary of one
// object of the project, 172 x 92 scene units, movable and selectable. It
// tells its moves; the panel turns a finished move into an undo command.
class CanvasCardItem : public QGraphicsObject
{
    Q_OBJECT

public:
    CanvasCardItem(core::foundation::ContentId objectId, QString title, QString summary);
    ~CanvasCardItem() override;

    core::foundation::ContentId objectId() const { return m_objectId; }
    QPointF sceneCenter() const;
    const QString &title() const { return m_title; }
    // Shows another title in place, for a renamed object.
    void setTitle(const QString &title);
    const QString &summary() const { return m_summary; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

Q_SIGNALS:
    // Every position change, while dragging too.
    void positionChanged(core::foundation::ContentId objectId, QPointF scenePosition);
    // Once, when a drag that moved the card ends.
    void moved(core::foundation::ContentId objectId, QPointF scenePosition);
    void activated(core::foundation::ContentId objectId);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    core::foundation::ContentId m_objectId;
    QString m_title;
    QString m_summary;
    QPointF m_pressPosition;
};

} // namespace iw::desktop::canvas
