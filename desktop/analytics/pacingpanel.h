#pragma once

#include "app/document/manuscriptqueries.h"
#include "core/foundation/id.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::analytics {

// The length of every scene as a bar in reading order, with a dashed line at
// the average, painted by the widget itself. Double-clicking a bar (or "Go to
// Scene") emits sceneActivated; the panel never opens a document. The
// workspace is not owned and may be null (an empty chart). GUI thread only.
class PacingPanel : public QWidget
{
    Q_OBJECT

public:
    struct ChartArea
    {
        int left = 6;
        int top = 10;
        int width = 0;
        int height = 0;
        double slot = 0.0; // the width of one bar's slot
    };

    explicit PacingPanel(QWidget *parent = nullptr);

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();

    const std::vector<app::document::ManuscriptScene> &bars() const { return m_bars; }
    ChartArea chartArea() const;
    // The bar whose slot holds x, or -1; the height plays no part.
    int barAt(int x) const;
    // The rectangle the bar is painted in; empty for a bar of no words.
    QRect barRect(int index) const;
    // The y of the dashed average line.
    int averageLineY() const;
    // "title<TAB>words" per bar, one per line.
    QString toPlainText() const;

Q_SIGNALS:
    void sceneActivated(iw::core::foundation::ContentId id);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    double scale() const;

    app::workspace::Workspace *m_workspace = nullptr;
    std::vector<app::document::ManuscriptScene> m_bars;
};

} // namespace iw::desktop::analytics
