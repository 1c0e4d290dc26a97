#pragma once

#include "app/document/textstatistics.h"

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <vector>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::analytics {

// How the manuscript's words divide among the points of view: one bar of
// coloured segments (most words first) and a legend with each share's words
// and percentage; documents without a point of view form the grey
// "Unassigned" share. Painted by the widget itself. The workspace is not
// owned and may be null. GUI thread only.
class PointOfViewBalancePanel : public QWidget
{
    Q_OBJECT

public:
    explicit PointOfViewBalancePanel(QWidget *parent = nullptr);

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();

    const std::vector<app::document::PointOfViewTally> &shares() const { return m_shares; }
    int totalWords() const { return m_totalWords; }
    // The left edge of the bar, then the right edge of each segment.
    QList<int> segmentEdges() const;
    // The segment under the point, or -1 (only the bar's band answers).
    int segmentAt(int x, int y) const;
    static QString shareText(const app::document::PointOfViewTally &share, int total);
    // The colour of share i.
    QColor shareColour(int index) const;
    // "name<TAB>words<TAB>percent%" per share, one per line.
    QString toPlainText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    app::workspace::Workspace *m_workspace = nullptr;
    std::vector<app::document::PointOfViewTally> m_shares;
    int m_totalWords = 0;
};

} // namespace iw::desktop::analytics
