#pragma once

#include "app/document/manuscriptqueries.h"
#include "core/foundation/id.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

#include <vector>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::analytics {

// The tension level (1 to 10) of every rated scene in reading order as a
// filled curve, painted by the widget itself; unrated scenes are left out.
// Double-clicking near a point (or "Go to Scene") emits sceneActivated; the
// panel never opens a document. The workspace is not owned and may be null.
// GUI thread only.
class TensionCurvePanel : public QWidget
{
    Q_OBJECT

public:
    explicit TensionCurvePanel(QWidget *parent = nullptr);

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();

    const std::vector<app::document::ManuscriptScene> &points() const { return m_points; }
    QList<QPointF> curvePoints(int width, int height) const;
    // The point whose x is nearest, closer than 12 px; the earlier one on a
    // tie; -1 when none.
    int pointAt(int x) const;
    // "title<TAB>tension" per point, one per line.
    QString toPlainText() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void sceneActivated(iw::core::foundation::ContentId id);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    app::workspace::Workspace *m_workspace = nullptr;
    std::vector<app::document::ManuscriptScene> m_points;
};

} // namespace iw::desktop::analytics
