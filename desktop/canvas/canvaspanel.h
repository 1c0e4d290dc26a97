#pragma once

#include "core/foundation/id.h"
#include "desktop/theme/deferredwidgets.h"

#include <map>
#include <vector>

class QComboBox;
class QGraphicsLineItem;
class QGraphicsScene;
class QGraphicsView;

namespace iw::app::workspace {
class Workspace;
}
namespace iw::core::canvas {
class Canvas;
}
namespace iw::core::content {
class ContentObject;
}

namespace iw::desktop::canvas {

class CanvasCardItem;

// The "Canvas" dock: research boards of cards, each showing one object of
// the project, placed freely and joined by lines. The scene is rebuilt from
// the canvas at every change the panel makes and at every refresh; a card's
// move changes the model only (the scene is already where the writer left
// it). Every change is one app operation, one labelled step on the
// workspace's undo stack. The workspace is not owned; null shows nothing.
// GUI thread only.
class CanvasPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit CanvasPanel(QWidget *parent = nullptr);
    ~CanvasPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();
    // The cards of the renamed objects show their new names; the board, its
    // selection and scrolling stay as they are.
    void relabel(const std::vector<core::foundation::ContentId> &renamed);
    void selectCanvas(core::foundation::ContentId id);

    void newCanvas();
    void renameCanvas();
    void deleteCanvas();
    void addCard();
    void connectSelected();
    void removeSelection();
    void renameCard(core::foundation::ContentId id);
    void showContextMenu(const QPoint &position);

    // The summary a card shows for the object: a document's body as plain
    // text, whitespace collapsed, at most 160 characters; empty otherwise.
    static QString cardSummary(const core::content::ContentObject *object);

    core::foundation::ContentId currentCanvasId() const
    {
        ensureBuilt();
        return m_currentCanvasId;
    }
    QComboBox *canvasChooser() const
    {
        ensureBuilt();
        return m_chooser;
    }
    QGraphicsScene *scene() const
    {
        ensureBuilt();
        return m_scene;
    }
    QGraphicsView *view() const
    {
        ensureBuilt();
        return m_view;
    }
    const std::map<core::foundation::ContentId, CanvasCardItem *> &cardItems() const
    {
        ensureBuilt();
        return m_cardItems;
    }
    const std::vector<QGraphicsLineItem *> &connectionLines() const
    {
        ensureBuilt();
        return m_connectionLines;
    }

Q_SIGNALS:
    void objectActivated(core::foundation::ContentId id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build() override;
    // Scrolls a board just chosen to its cards once the view is on screen.
    void revealCards();
    bool m_revealCards = false;
    bool m_workspaceGiven = false;
    core::canvas::Canvas *currentCanvas() const;
    void reloadChooser();
    void onCanvasChosen();
    void rebuildScene();
    // A card's title: the object's display name, or a note that it is gone.
    QString cardTitle(const core::content::ContentObject *object) const;
    void updateConnectionLines();
    // Stores where the last drag left the cards, as one step.
    void storeDraggedCards();
    std::vector<core::foundation::ContentId> selectedCardIds() const;

    app::workspace::Workspace *m_workspace = nullptr;
    QComboBox *m_chooser = nullptr;
    QGraphicsScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    core::foundation::ContentId m_currentCanvasId;
    // The canvas the view was last scrolled to.
    core::foundation::ContentId m_shownCanvasId;
    std::map<core::foundation::ContentId, CanvasCardItem *> m_cardItems;
    std::vector<QGraphicsLineItem *> m_connectionLines;
};

} // namespace iw::desktop::canvas
