#pragma once

#include "core/foundation/id.h"
#include "desktop/frame/poolrun.h"

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QCheckBox;
class QComboBox;
class QGraphicsLineItem;
class QGraphicsPolygonItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTextBrowser;
class QToolButton;
class QUrl;

namespace iw::app::entity {
struct RelationshipEdge;
struct RelationshipGraph;
} // namespace iw::app::entity
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::codex {

class GraphBackground;
class GraphOcclusion;
class GraphView;
class LinkLayerItem;
class NodeItem;

// The "Relationships" dock: the entities of the project and its mounted
// libraries as boxes, and the links their reference fields make as arrows.
// The writer narrows the picture (a focus with depth and direction, hidden
// categories, link types and entities, unconnected entities left out), picks
// one of three layouts and searches, finds paths and reads details. It only
// reads the project and pushes no undo command; its own view options are kept
// per project in the application's settings (group "relationshipGraph/" and
// the hash of the project folder). Every rebuild builds the graph afresh from
// the project through app::entity and lays it out from scratch. The
// workspace is not owned; the scene owns every item, so the item pointers
// below are only valid until the next rebuild. GUI thread only.
class RelationshipGraphPanel : public QWidget
{
    Q_OBJECT

public:
    // Drawn links: the line, the arrow head, the label's box (null without a
    // label) and the two ends.
    struct EdgeItems
    {
        QGraphicsLineItem *line = nullptr;
        QGraphicsPolygonItem *arrow = nullptr;
        QGraphicsRectItem *label = nullptr;
        core::foundation::ContentId from;
        core::foundation::ContentId to;
    };

    explicit RelationshipGraphPanel(QWidget *parent = nullptr);
    ~RelationshipGraphPanel() override;

    // Binds the panel to a project (null: none), forgets the focus history and
    // restores the options stored for that project, then draws.
    void setWorkspace(app::workspace::Workspace *workspace);
    app::workspace::Workspace *workspace() const { return m_workspace; }
    // The codex was reset: new names for the search, then a new picture.
    void reload();
    // Names changed: the search index and completer are read again when the
    // search is next used, without redrawing.
    void refresh();
    // The entities of the ids were renamed: their boxes take the new names
    // and the size the names need, their links follow the boxes' borders;
    // the layout, the selection and the zoom stay as they are. Ids without a
    // box are passed over.
    void relabel(const std::vector<core::foundation::ContentId> &ids);
    // Focuses the entity, remembering the previous focus for Back.
    void focusEntity(core::foundation::ContentId id);

    // Redraws the picture from the project and the current options.
    void rebuild();
    // From now on a rebuild asked for while `host` is shown but this panel is
    // not (a hidden tab) waits until the panel is shown.
    void deferRebuildsWhileHiddenIn(QWidget *host);
    void setFocusEntity(core::foundation::ContentId id, bool remember);
    void goBack();
    void setHideUnconnected(bool on);
    void fitToView();

    // The commands behind the tool bar and the context menu
    // (relationshipgraphpanel_commands.cpp).
    void focusSearchMatch();
    void chooseFocus();
    void findPath();
    void populateCategoryMenu();
    void populateTypeMenu();
    void showContextMenu(const QPoint &globalPos, const QPointF &scenePos);
    void updateDetails();
    void openLink(const QUrl &url);
    void saveImage();

    // Scene operations (relationshipgraphpanel_scene.cpp).
    void highlightNeighbours(core::foundation::ContentId id);
    void clearHighlight();
    void highlightPath(const std::vector<core::foundation::ContentId> &path);
    void updateLabelVisibility(double scale);

    // "relationshipGraph/" and the decimal hash of the project folder.
    QString settingsGroup() const;

    // What the panel shows, for the window and the tests.
    QGraphicsScene *scene() const { return m_scene; }
    GraphView *view() const { return m_view; }
    const std::map<core::foundation::ContentId, NodeItem *> &nodeItems() const { return m_nodeItems; }
    const std::vector<EdgeItems> &edgeItems() const { return m_edgeItems; }
    core::foundation::ContentId focus() const { return m_focus; }
    // Whether the picture asked for last is being laid out on a worker: a
    // large graph is, and the scene shows a note until its boxes are placed,
    // a few hundred items a turn of the event loop.
    bool isArranging() const { return m_waitingForLayout; }
    const std::vector<core::foundation::ContentId> &history() const { return m_history; }
    int layoutMode() const { return m_layoutMode; }
    bool hideUnconnected() const { return m_hideUnconnected; }
    bool colourByCategory() const { return m_colourByCategory; }
    bool labelsAllowed() const { return m_labelsAllowed; }
    const QSet<QString> &hiddenTypes() const { return m_hiddenTypes; }
    const std::set<core::foundation::CategoryId> &hiddenCategories() const { return m_hiddenCategories; }
    const std::set<core::foundation::ContentId> &hiddenEntities() const { return m_hiddenEntities; }
    const std::map<QString, core::foundation::ContentId> &searchIndex()
    {
        ensureSearchWords();
        return m_searchIndex;
    }
    QComboBox *layoutCombo() const { return m_layoutCombo; }
    QComboBox *directionCombo() const { return m_directionCombo; }
    QToolButton *categoriesButton() const { return m_categoriesButton; }
    QToolButton *typesButton() const { return m_typesButton; }
    QCheckBox *hideUnconnectedCheck() const { return m_hideUnconnectedCheck; }
    QCheckBox *colourByCategoryCheck() const { return m_colourByCategoryCheck; }
    QToolButton *focusButton() const { return m_focusButton; }
    QToolButton *clearFocusButton() const { return m_clearFocusButton; }
    QToolButton *backButton() const { return m_backButton; }
    QSpinBox *depthSpin() const { return m_depthSpin; }
    QLineEdit *searchEdit() const { return m_searchEdit; }
    QTextBrowser *details() const { return m_details; }
    QLabel *statusLabel() const { return m_statusLabel; }

Q_SIGNALS:
    void objectActivated(iw::core::foundation::ContentId id);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the entities' names and aliases for the search box and its
    // completer, if they changed since the last read.
    void ensureSearchWords();
    void loadSettings();
    void saveSettings() const;
    void updateFocusControls();
    void updateStatus(int shown, int total, int links);
    // The whole graph of the project and its libraries; empty without a
    // workspace.
    app::entity::RelationshipGraph wholeGraph() const;
    // The whole graph narrowed by the hidden sets, the focus and the
    // unconnected option; focusActive tells whether the focus is among it.
    app::entity::RelationshipGraph visibleGraph(
        const app::entity::RelationshipGraph &whole, int direction, bool &focusActive) const;
    void showSceneMessage(const QString &text);
    // Draws the visible graph's items at the positions and brings the
    // status, legend and labels up to date; remember: store the view options.
    void placeGraph(const app::entity::RelationshipGraph &visible, int total,
        const std::map<core::foundation::ContentId, int> &distances,
        const std::map<core::foundation::ContentId, QPointF> &positions, bool remember);
    // A picture laid out on a worker, as its items are made.
    struct Placing;
    // Makes the next few hundred items of the picture, and asks for the
    // next turn for the rest; the picture is done with the last. Stops when
    // another picture was asked for meanwhile.
    void placeSlice(const std::shared_ptr<Placing> &placing, std::uint64_t arrangement);
    bool outOfSight() const;
    // The links placed, the scene's extent, labels, legend and status.
    void finishPlacing(const app::entity::RelationshipGraph &visible, int total, bool remember);
    // A worker still laying out an older picture goes on alone; its
    // positions are dropped and it deletes itself when done.
    void abandonArrangement();
    // Deletes every item of the scene.
    void clearScene();
    // The entities of the whole graph for a list to pick from: sorted by name
    // and made distinct; ids in the same order.
    void entityChoices(QStringList &names, std::vector<core::foundation::ContentId> &ids) const;

    void createEdge(const app::entity::RelationshipEdge &edge);
    void createNode(core::foundation::ContentId id, const QString &name, core::foundation::CategoryId category,
        const QPointF &position, int depthLevel);
    void updateEdges();
    void repaintLinks();
    void raiseBoxes(const std::set<core::foundation::ContentId> &ids);
    void lowerBoxes();
    void updateLegend(const app::entity::RelationshipGraph &visible);
    // Every label shown when the picture and the zoom allow it.
    void applyLabelRule(double scale);

    app::workspace::Workspace *m_workspace = nullptr;
    QGraphicsScene *m_scene = nullptr;
    GraphView *m_view = nullptr;
    QComboBox *m_layoutCombo = nullptr;
    QComboBox *m_directionCombo = nullptr;
    QToolButton *m_categoriesButton = nullptr;
    QToolButton *m_typesButton = nullptr;
    QCheckBox *m_hideUnconnectedCheck = nullptr;
    QCheckBox *m_colourByCategoryCheck = nullptr;
    QToolButton *m_focusButton = nullptr;
    QToolButton *m_clearFocusButton = nullptr;
    QToolButton *m_backButton = nullptr;
    QSpinBox *m_depthSpin = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QTextBrowser *m_details = nullptr;
    QLabel *m_statusLabel = nullptr;
    std::map<core::foundation::ContentId, NodeItem *> m_nodeItems;
    std::vector<EdgeItems> m_edgeItems;
    // For laying the links out: every box at either end of a link, where it
    // stood at the last layout and whether it has moved since; and for each
    // link of m_edgeItems the places of its two boxes (kNoBox: none).
    struct BoxPlace
    {
        NodeItem *box;
        QRectF rect;
        bool moved;
    };
    static constexpr std::size_t kNoBox = std::size_t(-1);
    std::vector<BoxPlace> m_boxPlaces;
    std::vector<std::pair<std::size_t, std::size_t>> m_edgeBoxes;
    // Paints every link of m_edgeItems; made with the first link of a
    // rebuild, the scene's like the links.
    LinkLayerItem *m_linkLayer = nullptr;
    // What the boxes of the current picture cover, shared by them and the
    // link layer; made afresh with each rebuild.
    std::shared_ptr<GraphOcclusion> m_occlusion;
    // What dimmed boxes and links are blended with: the view's background.
    std::shared_ptr<GraphBackground> m_background;
    QSet<QString> m_hiddenTypes;
    std::set<core::foundation::CategoryId> m_hiddenCategories;
    std::set<core::foundation::ContentId> m_hiddenEntities;
    std::map<QString, core::foundation::ContentId> m_searchIndex;
    bool m_searchStale = true;
    bool m_hideUnconnected = false;
    int m_layoutMode = 0;
    bool m_colourByCategory = true;
    std::map<core::foundation::ContentId, double> m_baseOpacity;
    // The boxes a hover or a found path lifted above the dimmed ones, with
    // the stacking value each had before: dimmed boxes are painted opaque,
    // so a box that stands out must lie above them to show whole.
    std::vector<std::pair<NodeItem *, double>> m_raised;
    bool m_labelsAllowed = true;
    bool m_loading = false;
    // A rebuild asked for while the panel sat in a hidden tab of a shown
    // window: laying out every entity of a large project there would stall
    // the window for nothing, so it waits until the panel is shown.
    bool m_rebuildPending = false;
    // The boxes still to make of a picture whose making stopped out of sight.
    std::shared_ptr<Placing> m_pausedPlacing;
    QPointer<QWidget> m_host;
    // The worker laying out the picture asked for last, if any.
    // The layout running on the pool for the picture asked for last, and its
    // number: a layout of an earlier picture is dropped when it ends.
    frame::PoolRun m_arranging;
    std::uint64_t m_arrangement = 0;
    bool m_waitingForLayout = false;
    // Renamed while the picture was laid out on a worker from the names
    // read before: relabelled once its boxes are made.
    std::vector<core::foundation::ContentId> m_renamedWhileArranging;
    core::foundation::ContentId m_focus;
    std::vector<core::foundation::ContentId> m_history;
};

} // namespace iw::desktop::codex
