// The relationship graph's items: node boxes, link lines, arrow heads and
// labels, how links are laid out between the boxes, hover and path
// highlighting, label visibility and the category legend.

#include "desktop/codex/relationshipgraphpanel.h"

#include "app/entity/relationshipgraph.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "desktop/codex/relationshipgraphview.h"

#include <QtGui/QPen>
#include <QtWidgets/QGraphicsLineItem>
#include <QtWidgets/QGraphicsPolygonItem>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSimpleTextItem>
#include <QtWidgets/QTextBrowser>

#include <algorithm>
#include <cmath>
#include <set>

namespace iw::desktop::codex {

using app::entity::RelationshipGraph;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

// The smallest zoom at which link labels show.
constexpr double kLabelScale = 0.55;
// How far a box that stands out is lifted above the others while a hover
// or a found path dims them.
constexpr double kRaise = 0.5;

// An id without an entry counts as fully opaque.
double opacityOf(const std::map<ContentId, double> &baseOpacity, ContentId id)
{
    const auto found = baseOpacity.find(id);
    return found == baseOpacity.end() ? 1.0 : found->second;
}

// Every change notifies the item and the scene, also one that changes
// nothing: a hover touches every link and box, most of which often keep
// what they have, so those are left alone.
void setOpacityOf(QGraphicsItem *item, double opacity)
{
    if (item->opacity() != opacity)
        item->setOpacity(opacity);
}

// A link has a line and an arrow, but its label may be null. The label's visibility is passed
// separately from the opacity, because a highlight shows or hides labels regardless of the zoom.
void setEdgeOpacity(const RelationshipGraphPanel::EdgeItems &edge, double opacity, bool labelShown)
{
    setOpacityOf(edge.line, opacity);
    setOpacityOf(edge.arrow, opacity);
    if (edge.label) {
        setOpacityOf(edge.label, opacity);
        if (edge.label->isVisible() != labelShown)
            edge.label->setVisible(labelShown);
    }
}

// A box fits its name with a margin, centred on the box's position.
QRectF boxRect(const QFont &font, const QString &label)
{
    // The origin lies in the middle of the box, so setPos places its centre and a new name widens
    // it evenly to both sides. A name 80 wide and 16 high gives a box from (-50, -14) with the
    // size 100 by 28.
    const QFontMetrics metrics(font);
    const double w = metrics.horizontalAdvance(label) + 20;
    const double h = metrics.height() + 12;
    return QRectF(-w / 2, -h / 2, w, h);
}

void centreName(QGraphicsSimpleTextItem *text)
{
    // The origin of a text item is its top left corner, so it is moved back by half its size: a
    // text of 60 by 16 goes to (-30, -8).
    const QRectF bounds = text->boundingRect();
    text->setPos(-bounds.width() / 2, -bounds.height() / 2);
}

} // namespace

// Makes the items of one link without giving them a place; updateEdges sets the line, the arrow
// head and the label's position once the boxes exist. The scene owns the items, and m_edgeItems
// only points to them.
void RelationshipGraphPanel::createEdge(const app::entity::RelationshipEdge &edge)
{
    const QColor mid = palette().color(QPalette::Mid);
    auto *line = new LinkLineItem;
    line->setPen(QPen(mid, 1.5));
    // The stacking runs from the lines at -1 over the arrows at -0.9 to the labels at -0.5.
    // createNode sets no such value, so the boxes have the default of 0 and lie above all three.
    line->setZValue(-1);
    m_scene->addItem(line);
    auto *arrow = new LinkArrowItem;
    arrow->setBrush(mid);
    arrow->setPen(QPen(mid, 1.0));
    arrow->setZValue(-0.9);
    m_scene->addItem(arrow);
    // The first link creates the layer and later ones share it. The pointer has to be null again
    // after the scene has been emptied, or links would be added to a deleted layer.
    if (!m_linkLayer) {
        m_linkLayer = new LinkLayerItem;
        m_linkLayer->setZValue(-1);
        m_linkLayer->setOcclusion(m_occlusion);
        m_linkLayer->setBackground(m_background);
        m_scene->addItem(m_linkLayer);
    }
    m_linkLayer->addLink(line, arrow);
    QGraphicsRectItem *labelBox = nullptr;
    if (!edge.label.isEmpty()) {
        auto *text = new GraphTextItem(edge.label);
        text->setBrush(palette().color(QPalette::Text));
        const QRectF bounds = text->boundingRect();
        // The box leaves 3 units at each side of the text and 1 above and below, which is why the
        // text sits at (3, 1). A text of 40 by 14 gets a box of 46 by 16.
        labelBox = new QGraphicsRectItem(0, 0, bounds.width() + 6, bounds.height() + 2);
        labelBox->setBrush(palette().color(QPalette::Base));
        labelBox->setPen(Qt::NoPen);
        labelBox->setZValue(-0.5);
        // As a child, the text moves, fades and hides together with its box, so the other methods
        // need to handle only the box.
        text->setParentItem(labelBox);
        text->setPos(3, 1);
        m_scene->addItem(labelBox);
    }
    // The position in this list matters: updateEdges keeps the boxes of link i at index i of
    // m_edgeBoxes.
    m_edgeItems.push_back({ line, arrow, labelBox, edge.from, edge.to });
}

void RelationshipGraphPanel::createNode(
    ContentId id, const QString &name, CategoryId category, const QPointF &position, int depthLevel)
{
    const QString label = name.isEmpty() ? tr("(unnamed)") : name;
    auto *box = new NodeItem(boxRect(font(), label), id);
    // Without ItemSendsGeometryChanges Qt does not tell an item that its position changed, and the
    // links could not follow a dragged box.
    box->setFlags(
        QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges);
    box->setAcceptHoverEvents(true);
    box->setCursor(Qt::OpenHandCursor);

    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor base = palette().color(QPalette::Base);
    // Level 0 marks the focused entity. Positive levels fade with distance, and a negative one is
    // drawn at full strength without the mark.
    const bool isFocus = depthLevel == 0;
    if (m_colourByCategory) {
        const QColor c = categoryColour(category);
        box->setPen(QPen(isFocus ? highlight : c, isFocus ? 3.0 : 1.5, Qt::SolidLine));
        // Mixes 28 percent of the category's colour into the base colour, so the name stays
        // readable on it. A channel of 200 over a base of 255 becomes 56 + 183.6, cut to 239.
        const auto blend = [](int a, int b) { return static_cast<int>(a * 0.28 + b * 0.72); };
        box->setBrush(
            QColor(blend(c.red(), base.red()), blend(c.green(), base.green()), blend(c.blue(), base.blue()), 255));
    } else {
        // Without category colours the borders all share one colour, and only the width of 3 sets
        // the focused box apart.
        box->setPen(QPen(highlight, isFocus ? 3.0 : 1.5, Qt::SolidLine));
        box->setBrush(base);
    }
    // Each level takes away 0.15: level 1 is drawn at 0.85, level 2 at 0.7, and from level 4 on it
    // stays at 0.4 so that distant boxes remain visible.
    const double opacity = depthLevel > 0 ? std::max(0.4, 1.0 - 0.15 * depthLevel) : 1.0;
    box->setOpacity(opacity);
    // Kept apart from the item's own opacity, which highlights change. They multiply this value,
    // and clearHighlight goes back to it.
    m_baseOpacity[id] = opacity;

    // Placed before onMoved is set, so that building the scene does not run updateEdges for each
    // new box.
    box->setPos(position);
    box->onMoved = [this] { updateEdges(); };
    // Re-centring rebuilds the scene, which deletes this box: it waits until
    // the box's own event has ended.
    box->onDoubleClicked = [this](ContentId clicked) {
        QMetaObject::invokeMethod(
            this, [this, clicked] { setFocusEntity(clicked, true); }, Qt::QueuedConnection);
    };
    // Leaving a box resets the whole picture, so a hover also ends the highlight of a found path.
    box->onHoverChanged = [this](ContentId hovered, bool entered) {
        if (entered)
            highlightNeighbours(hovered);
        else
            clearHighlight();
    };

    // The text is a child of the box, and relabel finds it again among the box's children.
    auto *text = new GraphTextItem(label, box);
    text->setBrush(palette().color(QPalette::Text));
    centreName(text);
    // Entered in the order the scene paints the boxes: the order added.
    box->setOcclusion(m_occlusion);
    box->setBackground(m_background);
    m_scene->addItem(box);
    m_nodeItems[id] = box;
}

// Gives renamed entities their new names without arranging the graph again, so the boxes keep the
// places the user gave them.
void RelationshipGraphPanel::relabel(const std::vector<ContentId> &ids)
{
    // The search words are read again when next used.
    refresh();
    if (!m_workspace)
        return;
    // While a layout is pending the picture is about to be replaced, so the ids are only noted.
    if (m_waitingForLayout) {
        m_renamedWhileArranging.insert(m_renamedWhileArranging.end(), ids.begin(), ids.end());
        return;
    }
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    bool resized = false;
    for (const ContentId id : ids) {
        const auto found = m_nodeItems.find(id);
        const auto *entity
            = dynamic_cast<const core::entity::Entity *>(libraries.findObject(m_workspace->project(), id));
        // Ids that have no box in the picture, or no longer lead to an entity, are passed over.
        if (found == m_nodeItems.end() || !entity)
            continue;
        NodeItem *box = found->second;
        const QString label = entity->name().isEmpty() ? tr("(unnamed)") : entity->name();
        for (QGraphicsItem *child : box->childItems()) {
            if (auto *text = dynamic_cast<GraphTextItem *>(child)) {
                text->setText(label);
                centreName(text);
            }
        }
        box->setRect(boxRect(font(), label));
        resized = true;
    }
    // If no box changed, there is nothing to work out again.
    if (!resized)
        return;
    // The boxes kept their places but not their sizes: what they cover and
    // where their links meet them are worked out again.
    if (m_occlusion)
        m_occlusion->boxesChanged();
    // A resized box has a new scene rectangle, which updateEdges takes for a move, so only the
    // links at these boxes are laid out again.
    updateEdges();
    // Uniting with the old rectangle lets the scene grow for a longer name but not shrink.
    m_scene->setSceneRect(m_scene->sceneRect().united(m_scene->itemsBoundingRect().adjusted(-40, -40, 40, 40)));
    // isHidden asks whether the pane itself was hidden. isVisible would also be false while the
    // panel is out of sight, and the pane would then keep the old name.
    if (!m_details->isHidden())
        updateDetails();
}

void RelationshipGraphPanel::updateEdges()
{
    // Each step of a drag comes here: the boxes are looked up once per
    // picture, and a link whose two boxes stand where they stood the last
    // time keeps the geometry it was given then.
    if (m_edgeBoxes.size() != m_edgeItems.size()) {
        m_edgeBoxes.clear();
        m_boxPlaces.clear();
        std::map<const NodeItem *, std::size_t> index;
        // Gives the box's index in m_boxPlaces and enters it the first time it is seen. The links
        // A-B and B-C give the places A 0, B 1, C 2 and the pairs (0, 1) and (1, 2).
        const auto place = [&](ContentId id) {
            const auto found = m_nodeItems.find(id);
            if (found == m_nodeItems.end())
                return kNoBox;
            const auto [at, added] = index.emplace(found->second, m_boxPlaces.size());
            // The empty rectangle differs from that of a real box, so each box counts as moved on
            // the first pass and its links get their first geometry.
            if (added)
                m_boxPlaces.push_back({ found->second, QRectF(), false });
            return at->second;
        };
        for (const EdgeItems &edge : m_edgeItems)
            m_edgeBoxes.emplace_back(place(edge.from), place(edge.to));
    }
    // Each box is compared once per call, however many links meet at it.
    for (BoxPlace &place : m_boxPlaces) {
        const QRectF now = place.box->sceneBoundingRect();
        place.moved = now != place.rect;
        place.rect = now;
    }
    for (std::size_t i = 0; i < m_edgeItems.size(); ++i) {
        const EdgeItems &edge = m_edgeItems[i];
        const auto [from, to] = m_edgeBoxes[i];
        // One moved end is enough to lay the link out again. A link with an end that has no box is
        // skipped.
        if (from == kNoBox || to == kNoBox || !(m_boxPlaces[from].moved || m_boxPlaces[to].moved))
            continue;
        const QRectF fromRect = m_boxPlaces[from].rect;
        const QRectF toRect = m_boxPlaces[to].rect;
        const QPointF cFrom = fromRect.center();
        const QPointF cTo = toRect.center();
        const QPointF start = borderPoint(fromRect, cTo, cFrom);
        const QPointF end = borderPoint(toRect, cFrom, cTo);
        edge.line->setLine(QLineF(start, end));
        edge.arrow->setPolygon(arrowHead(start, end));
        if (edge.label) {
            const QPointF d = end - start;
            const double length = std::hypot(d.x(), d.y());
            // The unit vector at right angles to the link, used to set the label 7 units beside
            // its middle. For a link going right it is (0, 1), below the line; for one going left
            // it is (0, -1), above it, so labels of opposite links do not cover each other. A link
            // of length 0 gets no offset, which avoids a division by zero.
            const QPointF n = length > 0 ? QPointF(-d.y() / length, d.x() / length) : QPointF();
            const QRectF box = edge.label->rect();
            // setPos places the top left corner, so half the label's size is taken off to centre
            // it.
            edge.label->setPos((start + end) / 2 + 7 * n - QPointF(box.width() / 2, box.height() / 2));
        }
    }
    // The layer is told once, after all links have their new geometry.
    if (m_linkLayer)
        m_linkLayer->linksMoved();
}

void RelationshipGraphPanel::highlightNeighbours(ContentId id)
{
    // The hovered box belongs to the set too. Links count in both directions, whichever end they
    // start from.
    std::set<ContentId> near { id };
    for (const EdgeItems &edge : m_edgeItems) {
        if (edge.from == id)
            near.insert(edge.to);
        if (edge.to == id)
            near.insert(edge.from);
    }
    // The factor is applied to the opacity the box got from its depth: a box at 0.7 keeps 0.7 as a
    // neighbour and drops to 0.126 otherwise.
    for (const auto &[node, box] : m_nodeItems)
        setOpacityOf(box, opacityOf(m_baseOpacity, node) * (near.contains(node) ? 1.0 : 0.18));
    raiseBoxes(near);
    for (const EdgeItems &edge : m_edgeItems) {
        const bool touches = edge.from == id || edge.to == id;
        // Links that touch the box show their labels even at a zoom that would hide them, and the
        // others lose theirs until clearHighlight applies the zoom rule again.
        setEdgeOpacity(edge, touches ? 1.0 : 0.12, touches);
    }
    repaintLinks();
}

void RelationshipGraphPanel::clearHighlight()
{
    lowerBoxes();
    for (const auto &[node, box] : m_nodeItems)
        setOpacityOf(box, opacityOf(m_baseOpacity, node));
    // Passing the label's present visibility changes only the opacity here; applyLabelRule then
    // decides which labels show.
    for (const EdgeItems &edge : m_edgeItems)
        setEdgeOpacity(edge, 1.0, edge.label && edge.label->isVisible());
    // m11 is the horizontal scale of the view's transform, which is its zoom.
    applyLabelRule(m_view->transform().m11());
    repaintLinks();
}

void RelationshipGraphPanel::highlightPath(const std::vector<ContentId> &path)
{
    const std::set<ContentId> onPath(path.begin(), path.end());
    // Each step is entered both ways round, because a path may follow a link against its
    // direction. The path A, B, C gives (A, B), (B, A), (B, C) and (C, B), and all links between
    // two such neighbours light up.
    std::set<std::pair<ContentId, ContentId>> links;
    // Starts at 1 to pair each entity with the one before it, so a path of fewer than two entities
    // yields no links.
    for (std::size_t i = 1; i < path.size(); ++i) {
        links.insert({ path[i - 1], path[i] });
        links.insert({ path[i], path[i - 1] });
    }
    for (const auto &[node, box] : m_nodeItems)
        setOpacityOf(box, opacityOf(m_baseOpacity, node) * (onPath.contains(node) ? 1.0 : 0.12));
    raiseBoxes(onPath);
    for (const EdgeItems &edge : m_edgeItems) {
        const bool along = links.contains({ edge.from, edge.to });
        setEdgeOpacity(edge, along ? 1.0 : 0.08, along);
    }
    repaintLinks();
    // The view is fitted to the whole picture and not just to the path, so the dimmed surroundings
    // stay in sight.
    if (!m_nodeItems.empty())
        m_view->fitInView(m_scene->itemsBoundingRect().adjusted(-20, -20, 20, 20), Qt::KeepAspectRatio);
}

void RelationshipGraphPanel::raiseBoxes(const std::set<ContentId> &ids)
{
    // The last set is lowered first. Otherwise a box raised twice would have its raised value of
    // 0.5 stored as its own, go up to 1.0 and never return to 0.
    lowerBoxes();
    for (const ContentId id : ids) {
        const auto found = m_nodeItems.find(id);
        if (found == m_nodeItems.end())
            continue;
        m_raised.emplace_back(found->second, found->second->zValue());
        found->second->setZValue(found->second->zValue() + kRaise);
    }
}

void RelationshipGraphPanel::lowerBoxes()
{
    // These are plain pointers to boxes in the scene, so the list has to be emptied before the
    // boxes are deleted.
    for (const auto &[box, z] : m_raised)
        box->setZValue(z);
    m_raised.clear();
}

void RelationshipGraphPanel::repaintLinks()
{
    // The links' own items paint nothing, so changing them asks for no
    // repaint of what the layer drew.
    if (m_linkLayer)
        m_linkLayer->update();
}

void RelationshipGraphPanel::updateLabelVisibility(double scale)
{
    applyLabelRule(scale);
}

void RelationshipGraphPanel::applyLabelRule(double scale)
{
    // Labels show only if they are switched on and the zoom is large enough: at 0.5 they are
    // hidden, at 0.55 they show.
    const bool shown = m_labelsAllowed && scale >= kLabelScale;
    for (const EdgeItems &edge : m_edgeItems) {
        if (edge.label && edge.label->isVisible() != shown)
            edge.label->setVisible(shown);
    }
}

// Lists the categories of the graph it is given, not of wholeGraph, so the legend can keep to what
// is drawn. The order and the text for unnamed categories are the same as in the category menu.
void RelationshipGraphPanel::updateLegend(const RelationshipGraph &visible)
{
    m_view->legend.clear();
    if (!m_colourByCategory) {
        // The repaint is needed here too, to take a legend drawn earlier off the view.
        m_view->viewport()->update();
        return;
    }
    std::map<CategoryId, QString> categories;
    bool uncategorised = false;
    for (const auto &node : visible.nodes) {
        if (node.categoryId.isNull())
            uncategorised = true;
        else
            categories.emplace(node.categoryId, node.categoryName);
    }
    std::vector<std::pair<CategoryId, QString>> sorted(categories.begin(), categories.end());
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.second, b.second) < 0; });
    for (const auto &[id, name] : sorted)
        m_view->legend.push_back({ name.isEmpty() ? tr("(unnamed category)") : name, categoryColour(id) });
    // Boxes without a category get their colour from categoryColour with a null id, so this grey
    // has to agree with that result.
    if (uncategorised)
        m_view->legend.push_back({ tr("Uncategorized"), QColor(158, 158, 158) });
    // The legend is a plain field of the view and not a scene item, so changing it does not ask
    // for a repaint by itself.
    m_view->viewport()->update();
}

} // namespace iw::desktop::codex
