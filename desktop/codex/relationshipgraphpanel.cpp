// The relationship graph panel: its tool bar, the options stored per
// project, the rebuild that turns the project into a picture, and the focus
// with its history. The scene's items are made in
// relationshipgraphpanel_scene.cpp, the commands in
// relationshipgraphpanel_commands.cpp.

#include "desktop/codex/relationshipgraphpanel.h"

#include "app/entity/relationshipgraph.h"
#include "app/entity/relationshiplayout.h"
#include "app/entity/relationshipqueries.h"
#include "app/workspace/workspace.h"
#include "desktop/codex/relationshipgraphview.h"
#include "desktop/theme/elidinglabel.h"
#include "desktop/theme/flowlayout.h"

#include <QtCore/QHash>
#include <QtCore/QSettings>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QPalette>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSimpleTextItem>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace iw::desktop::codex {

using app::entity::RelationshipGraph;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

// The most links a picture may have and still show their labels, and the
// smallest zoom at which they show.
constexpr int kMaxLabelledLinks = 45;
// From this many boxes on, the layout runs on a worker: a force-directed
// layout of a few thousand entities takes longer than a frame can wait.
constexpr std::size_t kArrangeOnWorkerFrom = 400;
// How many boxes and links a picture laid out on a worker gets per turn of
// the event loop as they are made: making the items of fifteen thousand
// entities at once would hold the window for a quarter of a second.
constexpr std::size_t kItemsPerTurn = 400;

QStringList idTexts(const auto &ids)
{
    QStringList texts;
    for (const auto &id : ids)
        texts << id.toString();
    return texts;
}

} // namespace

RelationshipGraphPanel::RelationshipGraphPanel(QWidget *parent) : QWidget(parent)
{
    m_scene = new QGraphicsScene(this);
    // Every rebuild replaces all items and every drag of a box moves every
    // link: a spatial index would be rebuilt far more often than it is asked,
    // and without one the scene paints its items in a stacking order it
    // sorts once instead of at every paint.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_details = new QTextBrowser;
    m_details->setOpenLinks(false);
    m_details->setFixedWidth(268);
    m_details->hide();

    m_view = new GraphView(m_scene);
    m_view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_view->contextMenuHandler
        = [this](const QPoint &globalPos, const QPointF &scenePos) { showContextMenu(globalPos, scenePos); };
    m_view->zoomHandler = [this](double scale) { updateLabelVisibility(scale); };
    m_view->setRenderHint(QPainter::Antialiasing);
    // A rebuild, a hover and every step of a drag change items all over the
    // picture: one rectangle around them is what gets repainted anyway, and
    // gathering a region of thousands of rectangles would cost more than the
    // painting.
    m_view->setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    // Every item of the picture sets the pen and brush it paints with, so
    // saving and restoring the painter around each of thousands is waste.
    m_view->setOptimizationFlag(QGraphicsView::DontSavePainterState);
    m_view->setDragMode(QGraphicsView::ScrollHandDrag);
    m_background = std::make_shared<GraphBackground>(m_view->viewport());
    m_view->setToolTip(tr("Entities and the Reference-field links between them. Drag a node to rearrange; "
                          "double-click a node to re-center on it; drag the background to pan; scroll to zoom; "
                          "right-click for more."));

    auto *toolBar = new QWidget;
    toolBar->setAutoFillBackground(true);
    toolBar->setBackgroundRole(QPalette::Window);
    // The controls wrap onto further rows rather than widen the panel past
    // its dock; the status line below shortens itself.
    auto *column = new QVBoxLayout(toolBar);
    column->setContentsMargins(2, 0, 2, 4);
    column->setSpacing(0);
    auto *bar = new theme::FlowLayout(nullptr, 4);
    column->addLayout(bar);

    const auto toolButton = [toolBar](const QString &text, const QString &toolTip) {
        auto *button = new QToolButton(toolBar);
        button->setText(text);
        button->setToolTip(toolTip);
        return button;
    };
    m_backButton = toolButton(tr("◂ Back"), tr("Return to the previously focused entity."));
    connect(m_backButton, &QToolButton::clicked, this, &RelationshipGraphPanel::goBack);
    bar->addWidget(m_backButton);

    m_focusButton = toolButton(QString(),
        tr("Focus on one entity: show only its neighborhood within the chosen depth and direction. Double-click any "
           "node to re-center on it."));
    connect(m_focusButton, &QToolButton::clicked, this, &RelationshipGraphPanel::chooseFocus);
    bar->addWidget(m_focusButton);

    m_clearFocusButton = toolButton(tr("✕"), tr("Clear the focus and show the whole graph."));
    connect(m_clearFocusButton, &QToolButton::clicked, this, [this] { setFocusEntity(ContentId(), true); });
    bar->addWidget(m_clearFocusButton);

    bar->addWidget(new QLabel(tr("Depth:")));
    m_depthSpin = new QSpinBox;
    m_depthSpin->setRange(0, 9);
    m_depthSpin->setValue(1);
    m_depthSpin->setSpecialValueText(tr("All"));
    m_depthSpin->setToolTip(tr("How many relationship hops from the focus to show (0 = all)."));
    connect(m_depthSpin, &QSpinBox::valueChanged, this, [this] { rebuild(); });
    bar->addWidget(m_depthSpin);

    bar->addWidget(new QLabel(tr("Direction:")));
    m_directionCombo = new QComboBox;
    m_directionCombo->addItem(tr("Both"), 0);
    m_directionCombo->addItem(tr("Outgoing"), 1);
    m_directionCombo->addItem(tr("Incoming"), 2);
    m_directionCombo->setToolTip(tr("Which links to follow from the focus: Both (undirected), Outgoing (who it "
                                    "references), or Incoming (who references it)."));
    connect(m_directionCombo, &QComboBox::currentIndexChanged, this, [this] { rebuild(); });
    bar->addWidget(m_directionCombo);

    m_categoriesButton = toolButton(tr("Categories ▾"),
        tr("Show only the checked entity categories (e.g. only characters, or characters + cities)."));
    m_categoriesButton->setPopupMode(QToolButton::InstantPopup);
    m_categoriesButton->setMenu(new QMenu(m_categoriesButton));
    connect(m_categoriesButton->menu(), &QMenu::aboutToShow, this, &RelationshipGraphPanel::populateCategoryMenu);
    bar->addWidget(m_categoriesButton);

    m_typesButton = toolButton(tr("Types ▾"),
        tr("Show only the checked relationship types (e.g. hide 'Spouse' or 'Mentor' links to isolate a "
           "hierarchy)."));
    m_typesButton->setPopupMode(QToolButton::InstantPopup);
    m_typesButton->setMenu(new QMenu(m_typesButton));
    connect(m_typesButton->menu(), &QMenu::aboutToShow, this, &RelationshipGraphPanel::populateTypeMenu);
    bar->addWidget(m_typesButton);

    bar->addWidget(new QLabel(tr("Layout:")));
    m_layoutCombo = new QComboBox;
    m_layoutCombo->addItem(tr("Force-Directed"), 0);
    m_layoutCombo->addItem(tr("Hierarchical"), 1);
    m_layoutCombo->addItem(tr("Radial"), 2);
    m_layoutCombo->setToolTip(tr("How the nodes are arranged. Force-Directed spreads an arbitrary graph; "
                                 "Hierarchical lays out a family tree or org chart top-down; Radial rings a focus "
                                 "by depth."));
    connect(m_layoutCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_layoutMode = m_layoutCombo->itemData(index).toInt();
        rebuild();
    });
    bar->addWidget(m_layoutCombo);

    m_hideUnconnectedCheck = new QCheckBox(tr("Hide unconnected"));
    m_hideUnconnectedCheck->setToolTip(tr("Leave out entities that have no visible relationship, so a filtered view "
                                          "shows only the connected ones."));
    connect(m_hideUnconnectedCheck, &QCheckBox::toggled, this, &RelationshipGraphPanel::setHideUnconnected);
    bar->addWidget(m_hideUnconnectedCheck);

    m_colourByCategoryCheck = new QCheckBox(tr("Colour by category"));
    m_colourByCategoryCheck->setChecked(m_colourByCategory);
    m_colourByCategoryCheck->setToolTip(tr("Fill each node with its entity category's colour and show a legend."));
    connect(m_colourByCategoryCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_colourByCategory = on;
        rebuild();
    });
    bar->addWidget(m_colourByCategoryCheck);

    m_searchEdit = new QLineEdit;
    m_searchEdit->setPlaceholderText(tr("Search entity…"));
    m_searchEdit->setClearButtonEnabled(true);
    m_searchEdit->setFixedWidth(160);
    m_searchEdit->setToolTip(tr("Type an entity name or alias and press Enter to focus it."));
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &RelationshipGraphPanel::focusSearchMatch);
    connect(m_searchEdit, &QLineEdit::textEdited, this, &RelationshipGraphPanel::ensureSearchWords);
    m_searchEdit->installEventFilter(this);
    bar->addWidget(m_searchEdit);

    const auto pushButton = [bar](const QString &text, const QString &toolTip) {
        auto *button = new QPushButton(text);
        button->setToolTip(toolTip);
        bar->addWidget(button);
        return button;
    };
    connect(pushButton(tr("Fit"), tr("Scale and centre the view so the whole graph is visible.")),
        &QPushButton::clicked, this, &RelationshipGraphPanel::fitToView);
    connect(pushButton(tr("Reset"), tr("Re-run the layout from scratch.")), &QPushButton::clicked, this,
        &RelationshipGraphPanel::rebuild);
    connect(pushButton(tr("Find Path…"), tr("Highlight the shortest chain of relationships between two entities.")),
        &QPushButton::clicked, this, &RelationshipGraphPanel::findPath);
    m_statusLabel = new theme::ElidingLabel;
    m_statusLabel->setContentsMargins(4, 0, 4, 0);
    column->addWidget(m_statusLabel);
    updateFocusControls();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    rowLayout->addWidget(m_view, 1);
    rowLayout->addWidget(m_details, 0);
    layout->addWidget(row, 1);

    connect(m_details, &QTextBrowser::anchorClicked, this, &RelationshipGraphPanel::openLink);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &RelationshipGraphPanel::updateDetails);
    rebuild();
}

bool RelationshipGraphPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchEdit && event->type() == QEvent::FocusIn)
        ensureSearchWords();
    return QWidget::eventFilter(watched, event);
}

RelationshipGraphPanel::~RelationshipGraphPanel()
{
    // Clearing the scene emits selectionChanged; the pane it would update goes
    // with this widget.
    disconnect(m_scene, nullptr, this, nullptr);
    abandonArrangement();
}

void RelationshipGraphPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_history.clear();
    refresh();
    loadSettings();
}

void RelationshipGraphPanel::reload()
{
    refresh();
    rebuild();
}

void RelationshipGraphPanel::focusEntity(ContentId id)
{
    setFocusEntity(id, true);
}

QString RelationshipGraphPanel::settingsGroup() const
{
    const QString folder = m_workspace ? m_workspace->folderPath() : QString();
    const quint64 hash = qHash(QStringView(folder), 0);
    return QStringLiteral("relationshipGraph/") + QString::number(hash);
}

void RelationshipGraphPanel::loadSettings()
{
    m_loading = true;
    m_focus = ContentId();
    m_hiddenCategories.clear();
    m_hiddenTypes.clear();
    m_hiddenEntities.clear();
    m_layoutMode = 0;
    m_hideUnconnected = false;
    m_colourByCategory = true;
    int direction = 0;
    int depth = 1;
    if (m_workspace) {
        QSettings settings;
        settings.beginGroup(settingsGroup());
        m_layoutMode = settings.value(QStringLiteral("layout"), 0).toInt();
        direction = settings.value(QStringLiteral("direction"), 0).toInt();
        depth = settings.value(QStringLiteral("depth"), 1).toInt();
        m_hideUnconnected = settings.value(QStringLiteral("hideIsolated"), false).toBool();
        m_colourByCategory = settings.value(QStringLiteral("colorByCategory"), true).toBool();
        const QString focus = settings.value(QStringLiteral("focus"), QString()).toString();
        if (!focus.isEmpty())
            m_focus = ContentId::fromString(focus);
        for (const QString &text : settings.value(QStringLiteral("hiddenCategories")).toStringList())
            m_hiddenCategories.insert(CategoryId::fromString(text));
        for (const QString &text : settings.value(QStringLiteral("hiddenTypes")).toStringList())
            m_hiddenTypes.insert(text);
        for (const QString &text : settings.value(QStringLiteral("hiddenEntities")).toStringList())
            m_hiddenEntities.insert(ContentId::fromString(text));
        settings.endGroup();
    }
    {
        const QSignalBlocker layoutBlock(m_layoutCombo);
        const QSignalBlocker directionBlock(m_directionCombo);
        const QSignalBlocker depthBlock(m_depthSpin);
        const QSignalBlocker hideBlock(m_hideUnconnectedCheck);
        const QSignalBlocker colourBlock(m_colourByCategoryCheck);
        const int layoutIndex = m_layoutCombo->findData(m_layoutMode, Qt::UserRole);
        if (layoutIndex >= 0)
            m_layoutCombo->setCurrentIndex(layoutIndex);
        const int directionIndex = m_directionCombo->findData(direction, Qt::UserRole);
        if (directionIndex >= 0)
            m_directionCombo->setCurrentIndex(directionIndex);
        m_depthSpin->setValue(depth);
        m_hideUnconnectedCheck->setChecked(m_hideUnconnected);
        m_colourByCategoryCheck->setChecked(m_colourByCategory);
    }
    updateFocusControls();
    m_loading = false;
    rebuild();
}

void RelationshipGraphPanel::saveSettings() const
{
    if (!m_workspace)
        return;
    QSettings settings;
    settings.beginGroup(settingsGroup());
    settings.setValue(QStringLiteral("layout"), m_layoutMode);
    settings.setValue(QStringLiteral("direction"), m_directionCombo->currentData().toInt());
    settings.setValue(QStringLiteral("depth"), m_depthSpin->value());
    settings.setValue(QStringLiteral("hideIsolated"), m_hideUnconnected);
    settings.setValue(QStringLiteral("colorByCategory"), m_colourByCategory);
    settings.setValue(QStringLiteral("focus"), m_focus.isNull() ? QString() : m_focus.toString());
    settings.setValue(QStringLiteral("hiddenCategories"), idTexts(m_hiddenCategories));
    settings.setValue(QStringLiteral("hiddenTypes"), QStringList(m_hiddenTypes.begin(), m_hiddenTypes.end()));
    settings.setValue(QStringLiteral("hiddenEntities"), idTexts(m_hiddenEntities));
    settings.endGroup();
}

RelationshipGraph RelationshipGraphPanel::wholeGraph() const
{
    if (!m_workspace)
        return {};
    return app::entity::buildRelationshipGraph(m_workspace->project(), m_workspace->libraries());
}

RelationshipGraph RelationshipGraphPanel::visibleGraph(
    const RelationshipGraph &whole, int direction, bool &focusActive) const
{
    RelationshipGraph graph = whole;
    if (!m_hiddenEntities.empty()) {
        std::erase_if(graph.nodes, [this](const auto &node) { return m_hiddenEntities.contains(node.id); });
        std::erase_if(graph.edges, [this](const auto &edge) {
            return m_hiddenEntities.contains(edge.from) || m_hiddenEntities.contains(edge.to);
        });
    }
    if (!m_hiddenCategories.empty()) {
        std::set<CategoryId> kept;
        for (const auto &node : graph.nodes) {
            if (!m_hiddenCategories.contains(node.categoryId))
                kept.insert(node.categoryId);
        }
        graph = app::entity::filterByCategories(graph, kept);
    }
    graph = app::entity::withoutRelationshipTypes(graph, std::set<QString>(m_hiddenTypes.begin(), m_hiddenTypes.end()));
    focusActive = !m_focus.isNull()
        && std::any_of(graph.nodes.begin(), graph.nodes.end(), [this](const auto &node) { return node.id == m_focus; });
    if (focusActive) {
        const int depth = m_depthSpin->value() == 0 ? -1 : m_depthSpin->value();
        graph = app::entity::relationshipNeighbourhood(
            graph, m_focus, depth, static_cast<app::entity::RelationshipDirection>(direction));
    }
    if (m_hideUnconnected)
        graph = app::entity::withoutUnconnected(graph);
    return graph;
}

void RelationshipGraphPanel::showSceneMessage(const QString &text)
{
    QGraphicsSimpleTextItem *item = m_scene->addSimpleText(text, QFont());
    item->setBrush(palette().color(QPalette::PlaceholderText));
}

void RelationshipGraphPanel::deferRebuildsWhileHiddenIn(QWidget *host)
{
    m_host = host;
}

void RelationshipGraphPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_rebuildPending) {
        rebuild();
    } else if (m_pausedPlacing) {
        auto placing = std::exchange(m_pausedPlacing, {});
        placeSlice(placing, m_arrangement);
    }
}

bool RelationshipGraphPanel::outOfSight() const
{
    return m_host && m_host->isVisible() && !isVisible();
}

void RelationshipGraphPanel::abandonArrangement()
{
    // The run reads only its own copies: it may end on its own, and its
    // positions are then dropped.
    ++m_arrangement;
    m_arranging = {};
    m_pausedPlacing = {};
    m_waitingForLayout = false;
    // What comes next reads the names afresh.
    m_renamedWhileArranging.clear();
    // A picture left half made is cleared by the caller.
    if (!m_view->viewport()->updatesEnabled())
        m_view->viewport()->setUpdatesEnabled(true);
}

struct RelationshipGraphPanel::Placing
{
    RelationshipGraph visible;
    int total = 0;
    app::entity::RelationshipHops distances;
    app::entity::RelationshipPositions positions;
    bool remember = false;
    // How many of its links and boxes are made.
    std::size_t edges = 0;
    std::size_t nodes = 0;
};

void RelationshipGraphPanel::rebuild()
{
    abandonArrangement();
    m_rebuildPending = outOfSight();
    if (m_rebuildPending) {
        // Nothing of the old project may stay drawn meanwhile.
        m_nodeItems.clear();
        m_edgeItems.clear();
        m_edgeBoxes.clear();
        m_boxPlaces.clear();
        m_linkLayer = nullptr;
        m_occlusion = std::make_shared<GraphOcclusion>();
        m_baseOpacity.clear();
        m_raised.clear();
        clearScene();
        m_view->legend.clear();
        return;
    }
    // The pointers go first: clearing the scene deselects and deletes the
    // boxes, and the selection signal it sends reads the panel's lists.
    m_nodeItems.clear();
    m_edgeItems.clear();
    m_edgeBoxes.clear();
    m_boxPlaces.clear();
    m_linkLayer = nullptr;
    m_occlusion = std::make_shared<GraphOcclusion>();
    m_occlusion->setBackground(m_background);
    m_baseOpacity.clear();
    m_raised.clear();
    clearScene();
    m_view->legend.clear();
    if (!m_workspace) {
        m_statusLabel->clear();
        return;
    }
    const RelationshipGraph whole = wholeGraph();
    if (whole.nodes.empty()) {
        showSceneMessage(tr("No entities yet. Add entities and link them with Reference fields."));
        m_statusLabel->clear();
        return;
    }
    const int direction = m_directionCombo->currentData().toInt();
    bool focusActive = false;
    const RelationshipGraph visible = visibleGraph(whole, direction, focusActive);
    app::entity::RelationshipHops distances;
    if (focusActive) {
        if (visible.nodes.size() > 1) {
            distances = app::entity::hopDistances(
                visible, m_focus, static_cast<app::entity::RelationshipDirection>(direction));
        } else {
            showSceneMessage(tr("No relationships within reach — increase the depth or clear filters."));
            updateStatus(static_cast<int>(visible.nodes.size()), static_cast<int>(whole.nodes.size()), 0);
            return;
        }
    }
    const int layout = (focusActive && m_layoutMode == 2) ? 2 : m_layoutMode == 1 ? 1 : 0;
    const auto arrange = [visible, distances, focus = m_focus, layout] {
        if (layout == 2)
            return app::entity::radialLayout(visible.nodes, focus, distances, { 600.0, 450.0, 160.0 });
        if (layout == 1)
            return app::entity::layeredLayout(visible);
        return app::entity::forceDirectedLayout(visible, { 300, 1200.0, 900.0 });
    };
    const int total = static_cast<int>(whole.nodes.size());
    if (visible.nodes.size() < kArrangeOnWorkerFrom) {
        placeGraph(visible, total, distances, arrange(), !m_loading);
        return;
    }
    // The layout reads only its own copies; the boxes are made here once it
    // is done, unless another picture was asked for meanwhile.
    showSceneMessage(tr("Arranging %1 entities…").arg(visible.nodes.size()));
    updateStatus(static_cast<int>(visible.nodes.size()), total, static_cast<int>(visible.edges.size()));
    const std::uint64_t arrangement = ++m_arrangement;
    m_waitingForLayout = true;
    m_arranging = frame::runOnPool<app::entity::RelationshipPositions>(this, arrange,
        [this, arrangement, visible, total, distances, remember = !m_loading](
            app::entity::RelationshipPositions positions) {
            if (arrangement != m_arrangement)
                return;
            m_arranging = {};
            clearScene();
            // The view shows the note until the picture is whole: painting
            // it as it grows would work out what the boxes cover afresh for
            // every slice, over every box made so far.
            m_view->viewport()->setUpdatesEnabled(false);
            auto placing = std::make_shared<Placing>();
            placing->visible = visible;
            placing->total = total;
            placing->distances = distances;
            placing->positions = std::move(positions);
            placing->remember = remember;
            placeSlice(placing, arrangement);
        });
}

void RelationshipGraphPanel::placeSlice(const std::shared_ptr<Placing> &placing, std::uint64_t arrangement)
{
    if (arrangement != m_arrangement)
        return;
    if (outOfSight()) {
        // A panel closed or put behind another tab while its boxes were made
        // goes on when it is shown again: making them meanwhile would hold
        // the window in slices for a picture nobody sees.
        m_pausedPlacing = placing;
        return;
    }
    const RelationshipGraph &visible = placing->visible;
    std::size_t made = 0;
    for (; placing->edges < visible.edges.size() && made < kItemsPerTurn; ++placing->edges, ++made)
        createEdge(visible.edges[placing->edges]);
    for (; placing->nodes < visible.nodes.size() && made < kItemsPerTurn; ++placing->nodes, ++made) {
        const auto &node = visible.nodes[placing->nodes];
        const auto distance = placing->distances.find(node.id);
        const auto position = placing->positions.find(node.id);
        createNode(node.id, node.name, node.categoryId,
            position == placing->positions.end() ? QPointF() : position->second,
            distance == placing->distances.end() ? -1 : distance->second);
    }
    if (placing->edges < visible.edges.size() || placing->nodes < visible.nodes.size()) {
        QTimer::singleShot(0, this, [this, placing, arrangement] { placeSlice(placing, arrangement); });
        return;
    }
    m_waitingForLayout = false;
    m_edgeBoxes.clear();
    finishPlacing(visible, placing->total, placing->remember);
    m_view->viewport()->setUpdatesEnabled(true);
    if (!m_renamedWhileArranging.empty())
        relabel(std::exchange(m_renamedWhileArranging, {}));
}

void RelationshipGraphPanel::placeGraph(const app::entity::RelationshipGraph &visible, int total,
    const app::entity::RelationshipHops &distances, const app::entity::RelationshipPositions &positions, bool remember)
{
    for (const auto &edge : visible.edges)
        createEdge(edge);
    for (const auto &node : visible.nodes) {
        const auto distance = distances.find(node.id);
        const auto position = positions.find(node.id);
        createNode(node.id, node.name, node.categoryId, position == positions.end() ? QPointF() : position->second,
            distance == distances.end() ? -1 : distance->second);
    }
    finishPlacing(visible, total, remember);
}

void RelationshipGraphPanel::finishPlacing(const app::entity::RelationshipGraph &visible, int total, bool remember)
{
    updateEdges();
    m_scene->setSceneRect(m_scene->itemsBoundingRect().adjusted(-40, -40, 40, 40));
    m_labelsAllowed = static_cast<int>(visible.edges.size()) <= kMaxLabelledLinks;
    applyLabelRule(m_view->transform().m11());
    updateLegend(visible);
    updateStatus(static_cast<int>(visible.nodes.size()), total, static_cast<int>(visible.edges.size()));
    if (remember)
        saveSettings();
}

void RelationshipGraphPanel::clearScene()
{
    // The scene polishes the items added to it in a call it queues for
    // itself, and deleting an item still waiting for it searches the whole
    // waiting list: a rebuild that follows another before the event loop ran
    // (opening a project, a focus that switches the layout) would spend time
    // quadratic in the items of the picture. Polishing them now (the queued
    // call then finds nothing to do) makes the deletion cheap; should the
    // slot ever be missing, the call fails and clearing is only slower.
    QMetaObject::invokeMethod(m_scene, "_q_polishItems", Qt::DirectConnection);
    m_scene->clear();
}

void RelationshipGraphPanel::updateStatus(int shown, int total, int links)
{
    if (total > 0)
        m_statusLabel->setText(tr("Showing %1 of %2 entities · %3 links")
                                   .arg(QString::number(shown), QString::number(total), QString::number(links)));
    else
        m_statusLabel->clear();
}

void RelationshipGraphPanel::setFocusEntity(ContentId id, bool remember)
{
    if (id == m_focus)
        return;
    if (remember)
        m_history.push_back(m_focus);
    m_focus = id;
    bool rebuilt = false;
    const auto selectLayout = [this, &rebuilt](int mode) {
        const int index = m_layoutCombo->findData(mode, Qt::UserRole);
        if (index >= 0 && index != m_layoutCombo->currentIndex()) {
            m_layoutCombo->setCurrentIndex(index);
            rebuilt = true;
        }
    };
    if (!id.isNull() && m_layoutMode == 0)
        selectLayout(2);
    else if (id.isNull() && m_layoutMode == 2)
        selectLayout(0);
    updateFocusControls();
    if (!rebuilt)
        rebuild();
}

void RelationshipGraphPanel::goBack()
{
    if (m_history.empty())
        return;
    m_focus = m_history.back();
    m_history.pop_back();
    updateFocusControls();
    rebuild();
}

void RelationshipGraphPanel::updateFocusControls()
{
    if (!m_focusButton)
        return;
    QString label;
    if (!m_focus.isNull() && m_workspace) {
        const RelationshipGraph whole = wholeGraph();
        for (const auto &node : whole.nodes) {
            if (node.id == m_focus) {
                label = node.name.isEmpty() ? tr("(unnamed)") : node.name;
                break;
            }
        }
    }
    m_focusButton->setText(label.isEmpty() ? tr("Focus…") : tr("Focus: %1").arg(label));
    m_clearFocusButton->setVisible(!m_focus.isNull());
    m_backButton->setEnabled(!m_history.empty());
    m_depthSpin->setEnabled(!m_focus.isNull());
    m_directionCombo->setEnabled(!m_focus.isNull());
}

void RelationshipGraphPanel::setHideUnconnected(bool on)
{
    if (on == m_hideUnconnected)
        return;
    m_hideUnconnected = on;
    if (m_hideUnconnectedCheck->isChecked() != on) {
        const QSignalBlocker block(m_hideUnconnectedCheck);
        m_hideUnconnectedCheck->setChecked(on);
    }
    rebuild();
}

void RelationshipGraphPanel::fitToView()
{
    if (m_nodeItems.empty())
        return;
    m_view->fitInView(m_scene->itemsBoundingRect().adjusted(-20, -20, 20, 20), Qt::KeepAspectRatio);
}

} // namespace iw::desktop::codex
