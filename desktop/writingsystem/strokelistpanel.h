#pragma once

#include "core/conlang/glyph.h"

#include <QtWidgets/QWidget>

#include <vector>

class QListWidget;

namespace iw::desktop::writingsystem {

// Lists the strokes of the glyph being drawn, in writing order. It keeps its
// own copy: reordering, duplicating, mirroring, deleting, hiding and locking
// change the copy and hand the whole new list back (strokesEdited); the
// geometry operations that need the canvas are only requested. GUI thread
// only.
class StrokeListPanel : public QWidget
{
    Q_OBJECT

public:
    explicit StrokeListPanel(QWidget *parent = nullptr);

    // Copies the strokes and rebuilds the rows with `row` selected; emits
    // nothing.
    void setStrokes(const std::vector<core::conlang::Stroke> &strokes, int row);
    const std::vector<core::conlang::Stroke> &strokes() const { return m_strokes; }
    QListWidget *list() const { return m_strokeList; }

Q_SIGNALS:
    void strokeSelected(int index);
    void strokesEdited(const std::vector<core::conlang::Stroke> &strokes);
    void simplifyRequested();
    void evenOutRequested();
    void reverseRequested();
    void toggleClosedRequested();
    void splitRequested();
    void joinRequested();

private:
    void rebuild(int row);
    int validRow() const;
    void moveBy(int delta);
    void duplicate();
    void mirror();
    void deleteStroke();
    void toggleHidden();
    void toggleLocked();
    void showContextMenu(const QPoint &position);

    std::vector<core::conlang::Stroke> m_strokes;
    QListWidget *m_strokeList = nullptr;
    bool m_rebuilding = false;
};

} // namespace iw::desktop::writingsystem
