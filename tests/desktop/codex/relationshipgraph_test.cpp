#include "desktop/codex/relationshipgraphpanel.h"
#include "desktop/codex/relationshipgraphview.h"

#include "app/entity/relationshipgraph.h"
#include "app/entity/relationshiplayout.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "support/mcpworld.h"
#include "support/modalanswers.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSettings>
#include <QtCore/QStringListModel>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QGraphicsLineItem>
#include <QtWidgets/QGraphicsPolygonItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyleOptionGraphicsItem>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace {

using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::desktop::codex::GraphView;
using iw::desktop::codex::NodeItem;
using iw::desktop::codex::RelationshipGraphPanel;

// People (Mentor and Spouse references) and Places, and one entity without a
// category: Aria -Mentor-> Bram -Spouse-> Dara -Mentor-> Cole; Eve stands
// alone. Bram is also known as "The Smith".
struct GraphFixture
{
    explicit GraphFixture(const QString &folder = QString(), bool freshSettings = true)
    {
        // A fixture starts from no stored view options unless told otherwise.
        if (freshSettings)
            QSettings().clear();
        workspace
            = std::make_unique<iw::app::workspace::Workspace>(std::make_unique<iw::core::project::Project>(), folder);
        using iw::core::taxonomy::Field;
        using iw::core::taxonomy::FieldType;
        iw::core::project::Project &project = workspace->project();
        people = iw::test::addCategory(project, QStringLiteral("People"));
        places = iw::test::addCategory(project, QStringLiteral("Places"));
        iw::core::taxonomy::Category *peopleCategory = project.taxonomy().category(people);
        peopleCategory->setField(Field(QStringLiteral("mentor"), QStringLiteral("Mentor"), FieldType::reference));
        peopleCategory->setField(Field(QStringLiteral("spouse"), QStringLiteral("Spouse"), FieldType::reference));
        aria = iw::test::addEntity(project, people, QStringLiteral("Aria"));
        bram = iw::test::addEntity(project, people, QStringLiteral("Bram"));
        cole = iw::test::addEntity(project, places, QStringLiteral("Cole"));
        dara = iw::test::addEntity(project, people, QStringLiteral("Dara"));
        eve = iw::test::addEntity(project, CategoryId(), QStringLiteral("Eve"));
        aria->setValue(QStringLiteral("mentor"), bram->id().toString());
        bram->setValue(QStringLiteral("spouse"), dara->id().toString());
        dara->setValue(QStringLiteral("mentor"), cole->id().toString());
        bram->setAliases({ QStringLiteral("The Smith") });
        panel.resize(1200, 700);
        panel.setWorkspace(workspace.get());
    }
    ~GraphFixture()
    {
        iw::test::stopModalAnswers();
        panel.setWorkspace(nullptr);
    }

    QString nameOf(ContentId id) const
    {
        const auto *entity = dynamic_cast<const iw::core::entity::Entity *>(workspace->project().object(id));
        return entity ? entity->name() : QString();
    }
    // The names of the boxes on the scene, sorted.
    std::set<QString> shownNames() const
    {
        std::set<QString> names;
        for (const auto &[id, box] : panel.nodeItems())
            names.insert(nameOf(id));
        return names;
    }
    QAction *menuAction(QMenu *menu, const QString &text) const
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    std::unique_ptr<iw::app::workspace::Workspace> workspace;
    CategoryId people;
    CategoryId places;
    iw::core::entity::Entity *aria = nullptr;
    iw::core::entity::Entity *bram = nullptr;
    iw::core::entity::Entity *cole = nullptr;
    iw::core::entity::Entity *dara = nullptr;
    iw::core::entity::Entity *eve = nullptr;
    RelationshipGraphPanel panel;
};

// Runs the next popup menu's action with that text (a path "Sub/Action" goes
// through a submenu) once the menu is open.
void triggerInNextPopup(const QString &path)
{
    QTimer::singleShot(0, [path] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        const QStringList parts = path.split(QLatin1Char('/'));
        QMenu *current = menu;
        QAction *found = nullptr;
        for (const QString &part : parts) {
            found = nullptr;
            for (QAction *action : current->actions()) {
                if (action->text() == part)
                    found = action;
            }
            if (!found)
                break;
            if (found->menu())
                current = found->menu();
        }
        menu->close();
        if (found && found->isEnabled())
            found->trigger();
    });
}

// The texts of the next popup menu's actions (submenus by their title).
void readNextPopup(QStringList *texts)
{
    QTimer::singleShot(0, [texts] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                *texts << action->text();
        }
        menu->close();
    });
}

TEST(RelationshipGraphPanel, DrawsEveryEntityAndLinkWithLabelsLegendAndStatus)
{
    GraphFixture graph;
    EXPECT_EQ(graph.shownNames(), (std::set<QString> { "Aria", "Bram", "Cole", "Dara", "Eve" }));
    ASSERT_EQ(graph.panel.edgeItems().size(), 3u);
    EXPECT_EQ(graph.panel.statusLabel()->text(), QStringLiteral("Showing 5 of 5 entities · 3 links"));
    for (const auto &edge : graph.panel.edgeItems()) {
        ASSERT_NE(edge.label, nullptr);
        EXPECT_TRUE(edge.label->isVisible());
        // The line runs from the source box's border to the target box's.
        const QRectF from = graph.panel.nodeItems().at(edge.from)->sceneBoundingRect();
        const QRectF to = graph.panel.nodeItems().at(edge.to)->sceneBoundingRect();
        EXPECT_FALSE(from.adjusted(1, 1, -1, -1).contains(edge.line->line().p1()));
        EXPECT_TRUE(from.adjusted(-1, -1, 1, 1).contains(edge.line->line().p1()));
        EXPECT_TRUE(to.adjusted(-1, -1, 1, 1).contains(edge.line->line().p2()));
        EXPECT_EQ(edge.arrow->polygon().size(), 3);
        EXPECT_EQ(edge.arrow->polygon().first(), edge.line->line().p2());
    }
    // Legend: categories by name, the uncategorised last in grey.
    const auto &legend = graph.panel.view()->legend;
    ASSERT_EQ(legend.size(), 3u);
    EXPECT_EQ(legend[0].name, QStringLiteral("People"));
    EXPECT_EQ(legend[1].name, QStringLiteral("Places"));
    EXPECT_EQ(legend[2].name, QStringLiteral("Uncategorized"));
    EXPECT_EQ(legend[2].colour, QColor(158, 158, 158));
    EXPECT_EQ(legend[0].colour, iw::desktop::codex::categoryColour(graph.people));
    // Without colours: no legend, boxes in the base colour.
    graph.panel.colourByCategoryCheck()->click();
    EXPECT_TRUE(graph.panel.view()->legend.empty());
    EXPECT_EQ(graph.panel.nodeItems().begin()->second->brush().color(), graph.panel.palette().color(QPalette::Base));
    // Reading the graph changes nothing in the project.
    EXPECT_EQ(graph.workspace->undoStack().undoCount(), 0);
    EXPECT_FALSE(graph.workspace->undoStack().canUndo());
}

TEST(RelationshipGraphPanel, EmptyProjectAndNoWorkspaceShowNoGraph)
{
    RelationshipGraphPanel alone;
    EXPECT_TRUE(alone.scene()->items().isEmpty());
    EXPECT_TRUE(alone.statusLabel()->text().isEmpty());

    iw::app::workspace::Workspace empty;
    alone.setWorkspace(&empty);
    ASSERT_EQ(alone.scene()->items().size(), 1);
    auto *message = dynamic_cast<QGraphicsSimpleTextItem *>(alone.scene()->items().first());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("No entities yet. Add entities and link them with Reference fields."));
    EXPECT_TRUE(alone.statusLabel()->text().isEmpty());
    alone.setWorkspace(nullptr);
}

// Each filter narrows the picture through the tool bar's own controls.
TEST(RelationshipGraphPanel, FiltersNarrowThePicture)
{
    struct Case
    {
        const char *name;
        std::function<void(GraphFixture &)> act;
        std::set<QString> shown;
        std::size_t links;
    };
    const std::vector<Case> cases = {
        { "untick a category in the menu",
            [](GraphFixture &g) {
                g.panel.populateCategoryMenu();
                g.menuAction(g.panel.categoriesButton()->menu(), QStringLiteral("Places"))->toggle();
            },
            { "Aria", "Bram", "Dara", "Eve" }, 2 },
        { "untick the uncategorised",
            [](GraphFixture &g) {
                g.panel.populateCategoryMenu();
                g.menuAction(g.panel.categoriesButton()->menu(), QStringLiteral("Uncategorized"))->toggle();
            },
            { "Aria", "Bram", "Cole", "Dara" }, 3 },
        { "no category at all",
            [](GraphFixture &g) {
                g.panel.populateCategoryMenu();
                g.menuAction(g.panel.categoriesButton()->menu(), QStringLiteral("None"))->trigger();
            },
            {}, 0 },
        { "untick a link type",
            [](GraphFixture &g) {
                g.panel.populateTypeMenu();
                g.menuAction(g.panel.typesButton()->menu(), QStringLiteral("Spouse"))->toggle();
            },
            { "Aria", "Bram", "Cole", "Dara", "Eve" }, 2 },
        { "no link type, unconnected hidden",
            [](GraphFixture &g) {
                g.panel.populateTypeMenu();
                g.menuAction(g.panel.typesButton()->menu(), QStringLiteral("None"))->trigger();
                g.panel.hideUnconnectedCheck()->click();
            },
            {}, 0 },
        { "hide unconnected", [](GraphFixture &g) { g.panel.hideUnconnectedCheck()->click(); },
            { "Aria", "Bram", "Cole", "Dara" }, 3 },
        { "hide one entity from the context menu",
            [](GraphFixture &g) {
                const QPointF at = g.panel.nodeItems().at(g.bram->id())->scenePos();
                triggerInNextPopup(QStringLiteral("Hide This Entity"));
                g.panel.showContextMenu(QPoint(10, 10), at);
            },
            { "Aria", "Cole", "Dara", "Eve" }, 1 },
        { "hide a link type from the context menu",
            [](GraphFixture &g) {
                triggerInNextPopup(QStringLiteral("Relationship Types/Mentor"));
                g.panel.showContextMenu(QPoint(10, 10), QPointF(-5000, -5000));
            },
            { "Aria", "Bram", "Cole", "Dara", "Eve" }, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GraphFixture graph;
        c.act(graph);
        EXPECT_EQ(graph.shownNames(), c.shown);
        EXPECT_EQ(graph.panel.edgeItems().size(), c.links);
        EXPECT_EQ(graph.panel.statusLabel()->text(),
            QStringLiteral("Showing %1 of 5 entities · %2 links").arg(c.shown.size()).arg(c.links));
        EXPECT_EQ(graph.workspace->undoStack().undoCount(), 0);
    }
}

TEST(RelationshipGraphPanel, MenusOfferWhatTheWholeGraphHolds)
{
    GraphFixture graph;
    graph.panel.populateTypeMenu();
    QStringList types;
    for (QAction *action : graph.panel.typesButton()->menu()->actions()) {
        if (!action->isSeparator())
            types << action->text();
    }
    EXPECT_EQ(types, (QStringList { "All", "None", "Mentor", "Spouse" }));

    // The hidden entities are offered back; "Show Hidden Entities" restores them.
    graph.panel.populateCategoryMenu();
    QStringList entries;
    readNextPopup(&entries);
    graph.panel.showContextMenu(QPoint(10, 10), QPointF(-5000, -5000));
    EXPECT_EQ(entries,
        (QStringList { "Hierarchical Layout", "Reset Layout", "Fit in View", "Relationship Types",
            "Hide Unconnected Entities", "Save Image…" }));

    // Without labelled links: a disabled placeholder, and no type entries in
    // the context menu.
    graph.aria->setValue(QStringLiteral("mentor"), QString());
    graph.bram->setValue(QStringLiteral("spouse"), QString());
    graph.dara->setValue(QStringLiteral("mentor"), QString());
    graph.panel.reload();
    graph.panel.populateTypeMenu();
    const QList<QAction *> placeholder = graph.panel.typesButton()->menu()->actions();
    ASSERT_EQ(placeholder.size(), 1);
    EXPECT_EQ(placeholder.first()->text(), QStringLiteral("(no relationship types)"));
    EXPECT_FALSE(placeholder.first()->isEnabled());
    entries.clear();
    readNextPopup(&entries);
    graph.panel.showContextMenu(QPoint(10, 10), QPointF(-5000, -5000));
    EXPECT_FALSE(entries.contains(QStringLiteral("Relationship Types")));
    EXPECT_FALSE(entries.contains(QStringLiteral("Hide Unconnected Entities")));
}

// The focus keeps the neighbourhood within the depth, following the links the
// direction names.
TEST(RelationshipGraphPanel, FocusShowsTheNeighbourhoodByDepthAndDirection)
{
    struct Case
    {
        const char *name;
        int depth;
        int direction;
        std::set<QString> shown;
    };
    const std::vector<Case> cases = {
        { "one hop both ways", 1, 0, { "Aria", "Bram", "Dara" } },
        { "one hop outgoing", 1, 1, { "Bram", "Dara" } },
        { "one hop incoming", 1, 2, { "Aria", "Bram" } },
        { "all hops both ways", 0, 0, { "Aria", "Bram", "Cole", "Dara" } },
        { "all hops outgoing", 0, 1, { "Bram", "Cole", "Dara" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GraphFixture graph;
        graph.panel.focusEntity(graph.bram->id());
        graph.panel.depthSpin()->setValue(c.depth);
        graph.panel.directionCombo()->setCurrentIndex(c.direction);
        EXPECT_EQ(graph.shownNames(), c.shown);
        // The focus box is outlined thick; boxes one hop away are dimmed a little.
        const NodeItem *focus = graph.panel.nodeItems().at(graph.bram->id());
        EXPECT_DOUBLE_EQ(focus->pen().widthF(), 3.0);
        EXPECT_DOUBLE_EQ(focus->opacity(), 1.0);
        for (const auto &[id, box] : graph.panel.nodeItems()) {
            if (id != graph.bram->id() && (id == graph.aria->id() || id == graph.dara->id())) {
                EXPECT_DOUBLE_EQ(box->opacity(), 0.85);
            }
            if (id == graph.cole->id()) {
                EXPECT_DOUBLE_EQ(box->opacity(), 0.7);
            }
        }
    }
    EXPECT_EQ(GraphFixture().panel.depthSpin()->specialValueText(), QStringLiteral("All"));
}

TEST(RelationshipGraphPanel, FocusWithoutReachShowsTheMessage)
{
    GraphFixture graph;
    graph.panel.focusEntity(graph.eve->id());
    EXPECT_TRUE(graph.panel.nodeItems().empty());
    ASSERT_EQ(graph.panel.scene()->items().size(), 1);
    EXPECT_EQ(static_cast<QGraphicsSimpleTextItem *>(graph.panel.scene()->items().first())->text(),
        QStringLiteral("No relationships within reach — increase the depth or clear filters."));
    EXPECT_EQ(graph.panel.statusLabel()->text(), QStringLiteral("Showing 1 of 5 entities · 0 links"));
    graph.panel.hideUnconnectedCheck()->click();
    EXPECT_EQ(graph.panel.statusLabel()->text(), QStringLiteral("Showing 0 of 5 entities · 0 links"));
}

// Each layout puts the boxes where the layout service says.
TEST(RelationshipGraphPanel, LayoutsPlaceBoxesWhereTheServiceSays)
{
    using namespace iw::app::entity;
    GraphFixture graph;
    const RelationshipGraph whole = buildRelationshipGraph(graph.workspace->project(), graph.workspace->libraries());
    const auto positionsOnScene = [&graph] {
        RelationshipPositions shown;
        for (const auto &[id, box] : graph.panel.nodeItems())
            shown[id] = box->pos();
        return shown;
    };
    EXPECT_EQ(positionsOnScene(), forceDirectedLayout(whole, { 300, 1200.0, 900.0 }));
    graph.panel.layoutCombo()->setCurrentIndex(1);
    EXPECT_EQ(positionsOnScene(), layeredLayout(whole));
    // Radial without a focus is laid out force-directed, the combo still radial.
    graph.panel.layoutCombo()->setCurrentIndex(2);
    EXPECT_EQ(graph.panel.layoutMode(), 2);
    EXPECT_EQ(positionsOnScene(), forceDirectedLayout(whole, { 300, 1200.0, 900.0 }));
    graph.panel.focusEntity(graph.bram->id());
    const RelationshipGraph near = relationshipNeighbourhood(whole, graph.bram->id(), 1, RelationshipDirection::both);
    EXPECT_EQ(positionsOnScene(),
        radialLayout(near.nodes, graph.bram->id(), hopDistances(near, graph.bram->id(), RelationshipDirection::both),
            { 600.0, 450.0, 160.0 }));
}

// Focusing turns force-directed into radial and back; hierarchical stays.
TEST(RelationshipGraphPanel, FocusSwitchesLayoutsAndBackWalksTheHistory)
{
    GraphFixture graph;
    EXPECT_FALSE(graph.panel.backButton()->isEnabled());
    EXPECT_FALSE(graph.panel.depthSpin()->isEnabled());
    graph.panel.focusEntity(graph.aria->id());
    EXPECT_EQ(graph.panel.layoutCombo()->currentText(), QStringLiteral("Radial"));
    EXPECT_EQ(graph.panel.focusButton()->text(), QStringLiteral("Focus: Aria"));
    EXPECT_FALSE(graph.panel.clearFocusButton()->isHidden());
    EXPECT_TRUE(graph.panel.depthSpin()->isEnabled());
    graph.panel.focusEntity(graph.bram->id());
    QTest::mouseClick(graph.panel.backButton(), Qt::LeftButton);
    EXPECT_EQ(graph.panel.focus(), graph.aria->id());
    QTest::mouseClick(graph.panel.backButton(), Qt::LeftButton);
    EXPECT_TRUE(graph.panel.focus().isNull());
    EXPECT_FALSE(graph.panel.backButton()->isEnabled());
    EXPECT_EQ(graph.panel.focusButton()->text(), QStringLiteral("Focus…"));
    EXPECT_TRUE(graph.panel.clearFocusButton()->isHidden());

    // Clearing the focus while radial turns force-directed.
    graph.panel.focusEntity(graph.aria->id());
    QTest::mouseClick(graph.panel.clearFocusButton(), Qt::LeftButton);
    EXPECT_EQ(graph.panel.layoutCombo()->currentText(), QStringLiteral("Force-Directed"));
    // Hierarchical survives both.
    graph.panel.layoutCombo()->setCurrentIndex(1);
    graph.panel.focusEntity(graph.dara->id());
    EXPECT_EQ(graph.panel.layoutMode(), 1);
    graph.panel.setFocusEntity(ContentId(), true);
    EXPECT_EQ(graph.panel.layoutMode(), 1);

    // "Expand Neighbours" on the focus raises the depth, never past 9 or "All".
    graph.panel.focusEntity(graph.bram->id());
    graph.panel.depthSpin()->setValue(9);
    triggerInNextPopup(QStringLiteral("Expand Neighbours (+1 depth)"));
    graph.panel.showContextMenu(QPoint(10, 10), graph.panel.nodeItems().at(graph.bram->id())->scenePos());
    EXPECT_EQ(graph.panel.depthSpin()->value(), 9);
    graph.panel.depthSpin()->setValue(1);
    triggerInNextPopup(QStringLiteral("Expand Neighbours (+1 depth)"));
    graph.panel.showContextMenu(QPoint(10, 10), graph.panel.nodeItems().at(graph.bram->id())->scenePos());
    EXPECT_EQ(graph.panel.depthSpin()->value(), 2);
}

TEST(RelationshipGraphPanel, SearchFocusesExactThenPrefixThenContainedMatches)
{
    struct Case
    {
        const char *query;
        const char *expected; // empty: nothing focused
    };
    const Case cases[] = {
        { "  BRAM ", "Bram" },
        { "the smith", "Bram" },
        { "da", "Dara" },
        // "r" begins no key; "aria" is the first key (in key order) that holds it.
        { "r", "Aria" },
        { "smi", "Bram" },
        { "zzz", "" },
        { "   ", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        GraphFixture graph;
        graph.panel.searchEdit()->setText(QString::fromUtf8(c.query));
        QTest::keyClick(graph.panel.searchEdit(), Qt::Key_Return);
        EXPECT_EQ(graph.nameOf(graph.panel.focus()), QString::fromUtf8(c.expected));
        EXPECT_EQ(graph.panel.searchEdit()->text(), QString::fromUtf8(c.query));
    }
}

// The names are read for the search when the writer reaches for it, so a
// rename made before, or while the search box has the focus, is offered.
TEST(RelationshipGraphPanel, TheSearchOffersTheNamesAsTheyAreWhenItIsUsed)
{
    GraphFixture graph;
    graph.panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph.panel));
    const auto offered = [&graph] {
        auto *model = qobject_cast<QStringListModel *>(graph.panel.searchEdit()->completer()->model());
        return model ? model->stringList() : QStringList();
    };
    struct Step
    {
        const char *what;
        std::function<void()> act;
        QStringList words;
    };
    const Step steps[] = {
        { "the search focused", [&] { graph.panel.searchEdit()->setFocus(); },
            { "Aria", "Bram", "Cole", "Dara", "Eve", "The Smith" } },
        { "renamed while the search has the focus",
            [&] {
                graph.aria->setName(QStringLiteral("Zora"));
                graph.panel.refresh();
            },
            { "Bram", "Cole", "Dara", "Eve", "The Smith", "Zora" } },
        { "renamed while the focus is elsewhere, then the search focused",
            [&] {
                graph.panel.layoutCombo()->setFocus();
                graph.cole->setName(QStringLiteral("Anvil"));
                graph.panel.refresh();
                graph.panel.searchEdit()->setFocus();
            },
            { "Anvil", "Bram", "Dara", "Eve", "The Smith", "Zora" } },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        QApplication::processEvents();
        EXPECT_EQ(offered(), step.words);
    }
    // Enter finds a name renamed while the search was not in use.
    graph.panel.layoutCombo()->setFocus();
    graph.dara->setName(QStringLiteral("Wren"));
    graph.panel.refresh();
    graph.panel.searchEdit()->setText(QStringLiteral("wren"));
    QTest::keyClick(graph.panel.searchEdit(), Qt::Key_Return);
    EXPECT_EQ(graph.panel.focus(), graph.dara->id());
}

TEST(RelationshipGraphPanel, FindPathHighlightsTheChainOrSaysThereIsNone)
{
    GraphFixture graph;
    graph.panel.focusEntity(graph.aria->id());
    iw::test::whenModalOpens<QInputDialog>([](QInputDialog *from) {
        EXPECT_EQ(from->labelText(), QStringLiteral("From:"));
        // The focus is offered first.
        EXPECT_EQ(from->textValue(), QStringLiteral("Aria"));
        iw::test::whenModalOpens<QInputDialog>([](QInputDialog *to) {
            to->setTextValue(QStringLiteral("Cole"));
            to->accept();
        });
        from->accept();
    });
    QPushButton *findPath = nullptr;
    for (QPushButton *button : graph.panel.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Find Path…"))
            findPath = button;
    }
    ASSERT_NE(findPath, nullptr);
    QTest::mouseClick(findPath, Qt::LeftButton);
    // The focus is cleared (remembered for Back) and the path stands out.
    EXPECT_TRUE(graph.panel.focus().isNull());
    EXPECT_EQ(graph.panel.history().back(), graph.aria->id());
    for (const auto &[id, box] : graph.panel.nodeItems())
        EXPECT_DOUBLE_EQ(box->opacity(), id == graph.eve->id() ? 0.12 : 1.0) << graph.nameOf(id).toStdString();
    for (const auto &edge : graph.panel.edgeItems())
        EXPECT_DOUBLE_EQ(edge.line->opacity(), 1.0);

    // Eve is joined to nobody.
    iw::test::whenModalOpens<QInputDialog>([](QInputDialog *from) {
        from->setTextValue(QStringLiteral("Aria"));
        iw::test::whenModalOpens<QInputDialog>([](QInputDialog *to) {
            to->setTextValue(QStringLiteral("Eve"));
            to->accept();
        });
        from->accept();
    });
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    graph.panel.findPath();
    EXPECT_TRUE(told.shown);
    EXPECT_EQ(told.text, QStringLiteral("No chain of relationships connects those two entities."));
    EXPECT_EQ(graph.workspace->undoStack().undoCount(), 0);
}

TEST(RelationshipGraphPanel, ChooseFocusOffersTheWholeGraphFirst)
{
    GraphFixture graph;
    QStringList offered;
    iw::test::whenModalOpens<QInputDialog>([&offered](QInputDialog *dialog) {
        offered = dialog->comboBoxItems();
        dialog->setTextValue(QStringLiteral("Dara"));
        dialog->accept();
    });
    QTest::mouseClick(graph.panel.focusButton(), Qt::LeftButton);
    EXPECT_EQ(
        offered, (QStringList { QStringLiteral("(Whole graph — no focus)"), "Aria", "Bram", "Cole", "Dara", "Eve" }));
    EXPECT_EQ(graph.panel.focus(), graph.dara->id());
    iw::test::whenModalOpens<QInputDialog>([](QInputDialog *dialog) {
        EXPECT_EQ(dialog->textValue(), QStringLiteral("Dara"));
        dialog->setTextValue(QStringLiteral("(Whole graph — no focus)"));
        dialog->accept();
    });
    QTest::mouseClick(graph.panel.focusButton(), Qt::LeftButton);
    EXPECT_TRUE(graph.panel.focus().isNull());
}

TEST(RelationshipGraphPanel, DetailsListEveryLinkOfTheOneSelectedEntity)
{
    GraphFixture graph;
    // Hidden links are listed too.
    graph.panel.populateTypeMenu();
    graph.menuAction(graph.panel.typesButton()->menu(), QStringLiteral("Spouse"))->toggle();
    graph.panel.nodeItems().at(graph.bram->id())->setSelected(true);
    EXPECT_FALSE(graph.panel.details()->isHidden());
    const QString html = graph.panel.details()->toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("→ Spouse")));
    EXPECT_TRUE(html.contains(QStringLiteral("← Mentor")));
    EXPECT_TRUE(html.contains(QStringLiteral("focus:") + graph.dara->id().toString()));
    EXPECT_TRUE(html.contains(QStringLiteral("open:") + graph.bram->id().toString()));

    // Two selected: no details.
    graph.panel.nodeItems().at(graph.aria->id())->setSelected(true);
    EXPECT_TRUE(graph.panel.details()->isHidden());

    QSignalSpy opened(&graph.panel, &RelationshipGraphPanel::objectActivated);
    graph.panel.openLink(QUrl(QStringLiteral("open:") + graph.cole->id().toString()));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().value<ContentId>(), graph.cole->id());
    graph.panel.openLink(QUrl(QStringLiteral("focus:") + graph.dara->id().toString()));
    EXPECT_EQ(graph.panel.focus(), graph.dara->id());
    graph.panel.openLink(QUrl(QStringLiteral("focus:not-an-id")));
    graph.panel.openLink(QUrl(QStringLiteral("http:") + graph.aria->id().toString()));
    EXPECT_EQ(graph.panel.focus(), graph.dara->id());
    EXPECT_EQ(opened.size(), 1);
}

TEST(RelationshipGraphPanel, HoverAndZoomDecideWhatStandsOut)
{
    GraphFixture graph;
    graph.panel.highlightNeighbours(graph.aria->id());
    EXPECT_DOUBLE_EQ(graph.panel.nodeItems().at(graph.bram->id())->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(graph.panel.nodeItems().at(graph.dara->id())->opacity(), 0.18);
    for (const auto &edge : graph.panel.edgeItems()) {
        const bool touches = edge.from == graph.aria->id();
        EXPECT_DOUBLE_EQ(edge.line->opacity(), touches ? 1.0 : 0.12);
        EXPECT_EQ(edge.label->isVisible(), touches);
    }
    graph.panel.clearHighlight();
    for (const auto &edge : graph.panel.edgeItems()) {
        EXPECT_DOUBLE_EQ(edge.line->opacity(), 1.0);
        EXPECT_TRUE(edge.label->isVisible());
    }

    // The wheel zooms by 1.15 a notch; below 0.55 the labels go.
    GraphView *view = graph.panel.view();
    const auto wheel = [view](int delta) {
        const QPointF at(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    const double before = view->transform().m11();
    wheel(120);
    EXPECT_NEAR(view->transform().m11(), before * 1.15, 1e-9);
    view->resetTransform();
    for (int i = 0; i < 5; ++i)
        wheel(-120);
    EXPECT_LT(view->transform().m11(), 0.55);
    EXPECT_FALSE(graph.panel.edgeItems().front().label->isVisible());
    wheel(120);
    EXPECT_GE(view->transform().m11(), 0.55);
    EXPECT_TRUE(graph.panel.edgeItems().front().label->isVisible());
}

// A point on the link's line, away from its ends, where nothing else (a
// box, a label, another link) comes within two pixels; null when the line has
// none.
// The layout starts from the entities' ids, new in every run, so a box can
// happen to lie on a link. Checks that look at a link's bare stretch first
// set the five boxes on a pentagon as wide as the scene, where no box lies on
// a link.
void spreadBoxes(GraphFixture &graph)
{
    const ContentId order[]
        = { graph.aria->id(), graph.bram->id(), graph.cole->id(), graph.dara->id(), graph.eve->id() };
    const QRectF area = graph.panel.scene()->sceneRect();
    for (int corner = 0; corner < 5; ++corner) {
        const double angle = 2 * M_PI * corner / 5;
        NodeItem *box = graph.panel.nodeItems().at(order[corner]);
        const QPointF centre
            = area.center() + QPointF(0.35 * area.width() * std::cos(angle), 0.35 * area.height() * std::sin(angle));
        box->setPos(box->pos() + centre - box->sceneBoundingRect().center());
    }
}

std::optional<QPointF> barePointOf(const RelationshipGraphPanel &panel, const RelationshipGraphPanel::EdgeItems &edge)
{
    const QLineF line = edge.line->line();
    for (double t = 0.15; t <= 0.85; t += 0.02) {
        const QPointF point = line.pointAt(t);
        const QList<QGraphicsItem *> near = panel.scene()->items(QRectF(point - QPointF(2, 2), QSizeF(4, 4)));
        const bool bare = std::all_of(near.begin(), near.end(), [&edge](QGraphicsItem *item) {
            return item == edge.line || dynamic_cast<iw::desktop::codex::LinkLayerItem *>(item) != nullptr;
        });
        if (bare)
            return point;
    }
    return std::nullopt;
}

// The darkness (255 - grey) of the scene's picture at a scene point, the
// darkest of its pixel and the eight around it, painted on white.
// The scene's picture of a scene area, antialiased on white.
QImage scenePicture(const RelationshipGraphPanel &panel, const QRectF &area, const QColor &ground = Qt::white)
{
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    panel.scene()->render(&painter, QRectF(QPointF(), area.size()), area);
    return image;
}

// The one item that paints every link of the scene.
iw::desktop::codex::LinkLayerItem *linkLayerOf(const RelationshipGraphPanel &panel)
{
    for (QGraphicsItem *item : panel.scene()->items()) {
        if (auto *layer = dynamic_cast<iw::desktop::codex::LinkLayerItem *>(item))
            return layer;
    }
    return nullptr;
}

int inkAt(const RelationshipGraphPanel &panel, const QPointF &point)
{
    const QRectF area = panel.scene()->sceneRect();
    const QImage image = scenePicture(panel, area);
    const QPoint pixel = (point - area.topLeft()).toPoint();
    int ink = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
            ink = std::max(ink, 255 - qGray(image.pixel(pixel + QPoint(dx, dy))));
    }
    return ink;
}

// Every link is painted by one item, but each still shows what its own items
// say: hovering dims the others, leaving brings them back, and a link a
// filter removed leaves no ink behind.
TEST(RelationshipGraphPanel, LinksPaintedTogetherFollowTheirOwnItems)
{
    GraphFixture graph;
    spreadBoxes(graph);
    const ContentId aria = graph.aria->id();
    const ContentId bram = graph.bram->id();
    const auto edgeOf = [&graph](ContentId from) -> const RelationshipGraphPanel::EdgeItems & {
        const auto &edges = graph.panel.edgeItems();
        return *std::find_if(edges.begin(), edges.end(), [from](const auto &edge) { return edge.from == from; });
    };
    struct Case
    {
        const char *name;
        std::function<void(GraphFixture &)> act;
        ContentId link; // the link's source
        enum { full, dimmed } ink;
    };
    const Case cases[] = {
        { "as drawn", [](GraphFixture &) {}, aria, Case::full },
        { "hovering its source", [aria](GraphFixture &g) { g.panel.highlightNeighbours(aria); }, aria, Case::full },
        { "hovering elsewhere", [aria](GraphFixture &g) { g.panel.highlightNeighbours(aria); }, bram, Case::dimmed },
        { "hover left",
            [aria](GraphFixture &g) {
                g.panel.highlightNeighbours(aria);
                g.panel.clearHighlight();
            },
            bram, Case::full },
        { "off the found path",
            [&graph](GraphFixture &g) {
                g.panel.highlightPath({ graph.bram->id(), graph.dara->id() });
            },
            aria, Case::dimmed },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        graph.panel.clearHighlight();
        const std::optional<QPointF> point = barePointOf(graph.panel, edgeOf(c.link));
        ASSERT_TRUE(point);
        const int before = inkAt(graph.panel, *point);
        EXPECT_GT(before, 40);
        c.act(graph);
        const int after = inkAt(graph.panel, *point);
        if (c.ink == Case::full)
            EXPECT_NEAR(after, before, 8);
        else
            EXPECT_LT(after, before / 3);
    }

    // The Spouse link (Bram to Dara) hidden by its type: where it ran, no ink.
    graph.panel.clearHighlight();
    graph.panel.populateTypeMenu();
    graph.menuAction(graph.panel.typesButton()->menu(), QStringLiteral("Spouse"))->toggle();
    ASSERT_EQ(graph.panel.edgeItems().size(), std::size_t(2));
    spreadBoxes(graph); // the filter laid the boxes out afresh
    const QRectF from = graph.panel.nodeItems().at(bram)->sceneBoundingRect();
    const QRectF to = graph.panel.nodeItems().at(graph.dara->id())->sceneBoundingRect();
    const QLineF gone(iw::desktop::codex::borderPoint(from, to.center(), from.center()),
        iw::desktop::codex::borderPoint(to, from.center(), to.center()));
    int inked = 0;
    int bare = 0;
    for (double t = 0.1; t <= 0.9; t += 0.02) {
        const QPointF point = gone.pointAt(t);
        if (!graph.panel.scene()->items(QRectF(point - QPointF(2, 2), QSizeF(4, 4))).isEmpty())
            continue;
        ++bare;
        inked += inkAt(graph.panel, point) > 20 ? 1 : 0;
    }
    EXPECT_GT(bare, 0);
    EXPECT_EQ(inked, 0);
}

// Boxes, names, lines and heads that boxes above them cover wholly are not
// painted: the picture is the same as with everything painted, whether
// boxes pile up, stand apart or are dimmed by a hover.
TEST(RelationshipGraphPanel, WhatBoxesCoverIsSkippedWithoutChangingThePicture)
{
    struct Case
    {
        const char *name;
        bool pile;
        bool hover;
        bool someHidden;
    };
    const Case cases[] = {
        { "as laid out", false, false, false },
        { "piled under a raised, enlarged box", true, false, true },
        // Dimmed boxes are painted opaque, blended with the background.
        { "piled, the top box dimmed by a hover", true, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GraphFixture graph;
        NodeItem *top = graph.panel.nodeItems().at(graph.bram->id());
        if (c.pile) {
            top->setZValue(1);
            top->setScale(3);
            for (const auto &[id, box] : graph.panel.nodeItems()) {
                if (box != top)
                    box->setPos(top->pos() + QPointF(id == graph.aria->id() ? 12 : -9, 3));
            }
        }
        if (c.hover)
            graph.panel.highlightNeighbours(graph.eve->id());
        const QRectF area = graph.panel.scene()->itemsBoundingRect().adjusted(-10, -10, 10, 10);
        const auto picture = [&graph, &area] { return scenePicture(graph.panel, area); };
        const QImage skipping = picture();
        int hidden = 0;
        for (const auto &[id, box] : graph.panel.nodeItems()) {
            ASSERT_NE(box->occlusion(), nullptr);
            hidden += box->occlusion()->boxHidden(box) ? 1 : 0;
        }
        EXPECT_EQ(hidden > 0, c.someHidden) << hidden;
        EXPECT_EQ(hidden, c.someHidden ? 4 : 0);
        for (const auto &[id, box] : graph.panel.nodeItems())
            box->setOcclusion(nullptr);
        linkLayerOf(graph.panel)->setOcclusion(nullptr);
        const QImage everything = picture();
        EXPECT_TRUE(skipping == everything);
    }
}

// What boxes cover is worked out again after each step of a drag only where
// the boxes changed it, and taken back when they stand as before: a large
// box dragged off a link and back shows, at every step, the picture of
// every link painted.
TEST(RelationshipGraphPanel, CoverFollowsABoxDraggedOffALinkAndBack)
{
    GraphFixture graph;
    const QRectF dara = graph.panel.nodeItems().at(graph.dara->id())->sceneBoundingRect();
    const QRectF cole = graph.panel.nodeItems().at(graph.cole->id())->sceneBoundingRect();
    NodeItem *eve = graph.panel.nodeItems().at(graph.eve->id());
    const QRectF both = dara | cole;
    eve->setZValue(1);
    eve->setScale(std::max(both.width() / eve->rect().width(), both.height() / eve->rect().height()) + 1);
    eve->setPos(both.center());
    iw::desktop::codex::LinkLayerItem *layer = linkLayerOf(graph.panel);
    ASSERT_NE(layer, nullptr);
    const QRectF area = graph.panel.scene()->itemsBoundingRect().adjusted(-20, -20, 400, 20);
    const auto picture = [&graph, &area] { return scenePicture(graph.panel, area); };
    picture();
    EXPECT_TRUE(eve->occlusion()->boxHidden(graph.panel.nodeItems().at(graph.dara->id())));
    for (int step = 0; step < 16; ++step) {
        eve->moveBy(step < 8 ? 40 : -40, 0);
        const QImage skipping = picture();
        const std::shared_ptr<iw::desktop::codex::GraphOcclusion> occlusion = layer->occlusion();
        layer->setOcclusion(nullptr);
        const QImage everyLink = picture();
        layer->setOcclusion(occlusion);
        EXPECT_TRUE(skipping == everyLink) << step;
    }
}

// While a hover dims the picture, the dimmed links and boxes are painted in
// their colours blended with the view's background: lighter than what
// stands out on a light one, nearly gone on a dark one, and a box dragged
// meanwhile leaves none of its old links behind.
TEST(RelationshipGraphPanel, DimmedLinksAndBoxesBlendWithTheBackground)
{
    GraphFixture graph;
    spreadBoxes(graph);
    const auto edgeOf = [&graph](ContentId from) -> const RelationshipGraphPanel::EdgeItems & {
        const auto &edges = graph.panel.edgeItems();
        return *std::find_if(edges.begin(), edges.end(), [from](const auto &edge) { return edge.from == from; });
    };
    // A point inside a box, away from its outline and its name.
    const auto inside = [&graph](ContentId id) {
        const QRectF box = graph.panel.nodeItems().at(id)->sceneBoundingRect();
        return QPointF(box.left() + 4, box.top() + 4);
    };
    const std::optional<QPointF> dimLink = barePointOf(graph.panel, edgeOf(graph.bram->id()));
    const std::optional<QPointF> litLink = barePointOf(graph.panel, edgeOf(graph.aria->id()));
    ASSERT_TRUE(dimLink && litLink);

    graph.panel.highlightNeighbours(graph.aria->id());
    const int dimInk = inkAt(graph.panel, *dimLink);
    EXPECT_GT(dimInk, 0);
    EXPECT_LT(dimInk * 3, inkAt(graph.panel, *litLink));
    // Bram (next to Aria) stands out, Dara of the same category is dimmed.
    EXPECT_LT(inkAt(graph.panel, inside(graph.dara->id())) * 3, inkAt(graph.panel, inside(graph.bram->id())));
    // Lying on Bram, the dimmed Dara is painted opaque but under him, in
    // either order of the scene; leaving lays the boxes back as they were.
    NodeItem *bramBox = graph.panel.nodeItems().at(graph.bram->id());
    NodeItem *daraBox = graph.panel.nodeItems().at(graph.dara->id());
    const QPointF daraWas = daraBox->pos();
    const int litBox = inkAt(graph.panel, inside(graph.bram->id()));
    for (const double daraZ : { -0.1, 0.1 }) {
        graph.panel.clearHighlight();
        daraBox->setZValue(daraZ);
        daraBox->setPos(bramBox->pos());
        graph.panel.highlightNeighbours(graph.aria->id());
        EXPECT_GT(bramBox->zValue(), daraBox->zValue()) << daraZ;
        EXPECT_NEAR(inkAt(graph.panel, inside(graph.bram->id())), litBox, 8) << daraZ;
    }
    graph.panel.clearHighlight();
    EXPECT_DOUBLE_EQ(bramBox->zValue(), 0.0);
    EXPECT_DOUBLE_EQ(daraBox->zValue(), 0.1);
    daraBox->setZValue(0);
    daraBox->setPos(daraWas);
    graph.panel.highlightNeighbours(graph.aria->id());

    // Dara dragged down in two steps: its links follow, and where the Spouse
    // link ran before no ink is left.
    const QLineF before = edgeOf(graph.bram->id()).line->line();
    NodeItem *dara = graph.panel.nodeItems().at(graph.dara->id());
    for (int step = 1; step <= 2; ++step) {
        dara->moveBy(0, 60);
        const QLineF now = edgeOf(graph.bram->id()).line->line();
        EXPECT_GT(inkAt(graph.panel, now.pointAt(0.5)), 0) << step;
    }
    int bare = 0;
    for (double t = 0.2; t <= 0.8; t += 0.05) {
        const QPointF point = before.pointAt(t);
        if (!graph.panel.scene()->items(QRectF(point - QPointF(3, 3), QSizeF(6, 6))).isEmpty())
            continue;
        ++bare;
        EXPECT_EQ(inkAt(graph.panel, point), 0) << t;
    }
    EXPECT_GT(bare, 0);

    // A dark theme: dimmed links blend into the new background at the next
    // paint, the one that stands out keeps its colour.
    const QColor mid = graph.panel.palette().color(QPalette::Mid);
    QPalette dark = graph.panel.palette();
    dark.setColor(QPalette::Base, Qt::black);
    graph.panel.setPalette(dark);
    const QRectF area = graph.panel.scene()->sceneRect();
    const QImage picture = scenePicture(graph.panel, area, Qt::black);
    const auto greyAt
        = [&picture, &area](const QPointF &point) { return qGray(picture.pixel((point - area.topLeft()).toPoint())); };
    const std::optional<QPointF> dimNow = barePointOf(graph.panel, edgeOf(graph.bram->id()));
    ASSERT_TRUE(dimNow);
    int dimGrey = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
            dimGrey = std::max(dimGrey, greyAt(*dimNow + QPointF(dx, dy)));
    }
    EXPECT_GT(dimGrey, 0);
    EXPECT_LE(dimGrey, qGray(mid.rgb()) * 0.12 + 3);
    // Looked for again: the dragged box may lie where the link was bare.
    const std::optional<QPointF> litNow = barePointOf(graph.panel, edgeOf(graph.aria->id()));
    ASSERT_TRUE(litNow);
    int litGrey = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
            litGrey = std::max(litGrey, greyAt(*litNow + QPointF(dx, dy)));
    }
    // A slanting line covers no pixel whole, so its brightest pixel comes
    // short of the colour by as much as a tenth.
    EXPECT_GE(litGrey, qGray(mid.rgb()) * 0.8);
    EXPECT_LE(litGrey, qGray(mid.rgb()) + 3);
}

// Clicks and hit tests find the boxes and the links' own items: the item
// that paints the links is never in the way.
TEST(RelationshipGraphPanel, ClicksFindBoxesAndLinksUnderThePointer)
{
    GraphFixture graph;
    graph.panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph.panel));
    graph.panel.fitToView();
    const auto &edges = graph.panel.edgeItems();
    const auto mentorOf = [&edges](ContentId from) {
        return *std::find_if(edges.begin(), edges.end(), [from](const auto &edge) { return edge.from == from; });
    };
    const RelationshipGraphPanel::EdgeItems ariaLink = mentorOf(graph.aria->id());
    const RelationshipGraphPanel::EdgeItems daraLink = mentorOf(graph.dara->id());
    struct Case
    {
        const char *name;
        QPointF point;
        QGraphicsItem *found; // the item expected first under the point (a box for its name)
        NodeItem *selected; // the box a click there selects, or none
    };
    const std::optional<QPointF> onAriaLine = barePointOf(graph.panel, ariaLink);
    const std::optional<QPointF> onDaraLine = barePointOf(graph.panel, daraLink);
    ASSERT_TRUE(onAriaLine && onDaraLine);
    const QPolygonF head = ariaLink.arrow->polygon();
    NodeItem *bramBox = graph.panel.nodeItems().at(graph.bram->id());
    NodeItem *coleBox = graph.panel.nodeItems().at(graph.cole->id());
    const Case cases[] = {
        { "a box", bramBox->sceneBoundingRect().center(), bramBox, bramBox },
        { "another box", coleBox->sceneBoundingRect().center(), coleBox, coleBox },
        { "one link's line", *onAriaLine, ariaLink.line, nullptr },
        { "another link's line", *onDaraLine, daraLink.line, nullptr },
        { "an arrow head", (head[0] + head[1] + head[2]) / 3, ariaLink.arrow, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        graph.panel.scene()->clearSelection();
        const QList<QGraphicsItem *> under = graph.panel.scene()->items(c.point);
        ASSERT_FALSE(under.isEmpty());
        EXPECT_EQ(under.front()->topLevelItem(), c.found);
        const QPoint at = graph.panel.view()->mapFromScene(c.point);
        QTest::mouseClick(graph.panel.view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        const QList<QGraphicsItem *> selected = graph.panel.scene()->selectedItems();
        if (c.selected) {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.front(), c.selected);
            EXPECT_FALSE(graph.panel.details()->isHidden());
        } else {
            EXPECT_TRUE(selected.isEmpty());
        }
    }
}

TEST(RelationshipGraphPanel, LinkGeometryHandlesSelfLinksAndOverlaps)
{
    // A link to itself has no length: no arrow head.
    EXPECT_TRUE(iw::desktop::codex::arrowHead(QPointF(5, 5), QPointF(5, 5)).isEmpty());
    const QPolygonF head = iw::desktop::codex::arrowHead(QPointF(0, 0), QPointF(100, 0));
    EXPECT_EQ(head, QPolygonF({ QPointF(100, 0), QPointF(89, 5), QPointF(89, -5) }));
    const QRectF box(-10, -5, 20, 10);
    EXPECT_EQ(iw::desktop::codex::borderPoint(box, QPointF(100, 0), QPointF(0, 0)), QPointF(10, 0));
    // Both ends inside the box: no side crossed, the inner end.
    EXPECT_EQ(iw::desktop::codex::borderPoint(box, QPointF(1, 1), QPointF(0, 0)), QPointF(0, 0));

    GraphFixture graph;
    graph.eve->setValue(QStringLiteral("mentor"), graph.eve->id().toString());
    graph.eve->setCategoryId(graph.people);
    graph.panel.reload();
    for (const auto &edge : graph.panel.edgeItems()) {
        if (edge.from != graph.eve->id())
            continue;
        EXPECT_EQ(edge.line->line().p1(), edge.line->line().p2());
        EXPECT_TRUE(edge.arrow->polygon().isEmpty());
        const QPointF centre = graph.panel.nodeItems().at(graph.eve->id())->sceneBoundingRect().center();
        EXPECT_EQ(edge.label->sceneBoundingRect().center(), centre);
    }
}

TEST(RelationshipGraphPanel, OptionsAreStoredPerProjectFolder)
{
    QTemporaryDir first;
    QTemporaryDir second;
    {
        GraphFixture graph(first.path());
        graph.panel.layoutCombo()->setCurrentIndex(1);
        graph.panel.hideUnconnectedCheck()->click();
        graph.panel.focusEntity(graph.bram->id());
        graph.panel.depthSpin()->setValue(3);
        graph.panel.populateTypeMenu();
        graph.menuAction(graph.panel.typesButton()->menu(), QStringLiteral("Spouse"))->toggle();
        QSettings settings;
        settings.beginGroup(graph.panel.settingsGroup());
        EXPECT_EQ(settings.value(QStringLiteral("focus")).toString(), graph.bram->id().toString());
        EXPECT_EQ(settings.value(QStringLiteral("layout")).toInt(), 1);
        EXPECT_EQ(settings.value(QStringLiteral("depth")).toInt(), 3);
        EXPECT_TRUE(settings.value(QStringLiteral("hideIsolated")).toBool());
        EXPECT_EQ(settings.value(QStringLiteral("hiddenTypes")).toStringList(), QStringList { "Spouse" });

        // The same folder reopened restores them.
        RelationshipGraphPanel again;
        again.setWorkspace(graph.workspace.get());
        EXPECT_EQ(again.focus(), graph.bram->id());
        EXPECT_EQ(again.layoutMode(), 1);
        EXPECT_EQ(again.depthSpin()->value(), 3);
        EXPECT_TRUE(again.hideUnconnectedCheck()->isChecked());
        EXPECT_TRUE(again.hiddenTypes().contains(QStringLiteral("Spouse")));
        EXPECT_TRUE(again.history().empty());
        again.setWorkspace(nullptr);
    }
    GraphFixture other(second.path(), false);
    EXPECT_TRUE(other.panel.focus().isNull());
    EXPECT_EQ(other.panel.layoutMode(), 0);
    EXPECT_FALSE(other.panel.hideUnconnected());
}

TEST(RelationshipGraphPanel, SaveImageWritesThePictureOrSaysWhyNot)
{
    GraphFixture graph;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("graph.png"));
    iw::test::chooseInFileDialog(path);
    graph.panel.saveImage();
    QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    const QRectF bounds = graph.panel.scene()->itemsBoundingRect().adjusted(-20, -20, 20, 20);
    EXPECT_EQ(saved.size(), bounds.size().toSize());

    // A folder that does not exist: the writer is told.
    iw::test::Told told;
    iw::test::chooseInFileDialog(folder.filePath(QStringLiteral("missing/graph.png")));
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    graph.panel.saveImage();
    EXPECT_TRUE(told.shown);
    EXPECT_TRUE(told.text.startsWith(QStringLiteral("The image could not be saved")));
}

// 2,000 entities and 10,000 relationships: every entity and link is one item
// the scene indexes, the labels stay hidden at every zoom, and moving a box
// re-lays only geometry (no new items).
TEST(RelationshipGraphPanel, LargeGraphStaysLightOnTheScene)
{
    constexpr int kEntities = 2000;
    constexpr int kFields = 5;
    auto workspace = std::make_unique<iw::app::workspace::Workspace>();
    iw::core::project::Project &project = workspace->project();
    const CategoryId people = iw::test::addCategory(project, QStringLiteral("People"));
    for (int f = 0; f < kFields; ++f) {
        project.taxonomy().category(people)->setField(iw::core::taxonomy::Field(
            QStringLiteral("r%1").arg(f), QStringLiteral("Link %1").arg(f), iw::core::taxonomy::FieldType::reference));
    }
    std::vector<iw::core::entity::Entity *> entities;
    for (int i = 0; i < kEntities; ++i)
        entities.push_back(iw::test::addEntity(project, people, QStringLiteral("Person %1").arg(i)));
    for (int i = 0; i < kEntities; ++i) {
        for (int f = 0; f < kFields; ++f) {
            const int target = (i * 7 + f * 131 + 1) % kEntities;
            entities[std::size_t(i)]->setValue(
                QStringLiteral("r%1").arg(f), entities[std::size_t(target)]->id().toString());
        }
    }
    RelationshipGraphPanel panel;
    panel.resize(1600, 1000);
    panel.setWorkspace(workspace.get());
    // So many boxes are laid out on a worker: the scene holds only a note
    // meanwhile, and the window's loop turns.
    EXPECT_TRUE(panel.isArranging());
    EXPECT_TRUE(panel.nodeItems().empty());
    bool turned = false;
    QTimer::singleShot(0, &panel, [&turned] { turned = true; });
    QElapsedTimer waited;
    waited.start();
    while (panel.isArranging() && waited.elapsed() < 120000)
        QTest::qWait(5);
    EXPECT_TRUE(turned);
    ASSERT_FALSE(panel.isArranging());
    EXPECT_EQ(panel.nodeItems().size(), std::size_t(kEntities));
    EXPECT_EQ(panel.edgeItems().size(), std::size_t(kEntities * kFields));
    EXPECT_EQ(panel.statusLabel()->text(), QStringLiteral("Showing 2000 of 2000 entities · 10000 links"));
    EXPECT_FALSE(panel.labelsAllowed());
    const auto labelShown = [&panel] {
        return std::any_of(panel.edgeItems().begin(), panel.edgeItems().end(),
            [](const auto &edge) { return edge.label && edge.label->isVisible(); });
    };
    EXPECT_FALSE(labelShown());
    panel.updateLabelVisibility(4.0);
    EXPECT_FALSE(labelShown());
    const int items = static_cast<int>(panel.scene()->items().size());
    NodeItem *box = panel.nodeItems().begin()->second;
    box->setPos(box->pos() + QPointF(30, 30));
    EXPECT_EQ(panel.scene()->items().size(), items);
    // The moved box's links follow it.
    for (const auto &edge : panel.edgeItems()) {
        if (edge.from == box->id() && edge.to != box->id()) {
            EXPECT_TRUE(box->sceneBoundingRect().adjusted(-1, -1, 1, 1).contains(edge.line->line().p1()));
        }
    }
    panel.setWorkspace(nullptr);
}

// People each naming one other as their ally: a picture large enough to be
// laid out on a worker and made over several turns.
std::vector<iw::core::entity::Entity *> addAllies(iw::core::project::Project &project, int count)
{
    const CategoryId people = iw::test::addCategory(project, QStringLiteral("People"));
    project.taxonomy().category(people)->setField(iw::core::taxonomy::Field(
        QStringLiteral("ally"), QStringLiteral("Ally"), iw::core::taxonomy::FieldType::reference));
    std::vector<iw::core::entity::Entity *> entities;
    for (int i = 0; i < count; ++i)
        entities.push_back(iw::test::addEntity(project, people, QStringLiteral("Person %1").arg(i)));
    for (int i = 0; i < count; ++i)
        entities[std::size_t(i)]->setValue(
            QStringLiteral("ally"), entities[std::size_t((i * 7 + 1) % count)]->id().toString());
    return entities;
}

// A link's line and arrow head paint themselves without Qt's stroker: they
// must cover the pixels Qt's own items cover with the same pens, at any angle
// and zoom, up to the antialiasing of the edges.
// A picture laid out on a worker is made a few hundred items a turn of the
// event loop, and once made shows and answers a click as a picture made at
// once: every entity a box with its name, every link a line between its two
// boxes, the status, and a click on a box selects it and shows its details.
TEST(RelationshipGraphPanel, ALargePictureIsMadeOverSeveralTurnsAndClicksSelectAsBefore)
{
    constexpr int kEntities = 1200;
    auto workspace = std::make_unique<iw::app::workspace::Workspace>();
    const std::vector<iw::core::entity::Entity *> entities = addAllies(workspace->project(), kEntities);
    RelationshipGraphPanel panel;
    panel.resize(1200, 900);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.setWorkspace(workspace.get());
    ASSERT_TRUE(panel.isArranging());
    // The turns of the event loop taken while the boxes were being made.
    int turnsWhileMaking = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (panel.isArranging() && !panel.nodeItems().empty())
            ++turnsWhileMaking;
    });
    turns.start();
    QElapsedTimer waited;
    waited.start();
    while (panel.isArranging() && waited.elapsed() < 120000)
        QTest::qWait(1);
    turns.stop();
    ASSERT_FALSE(panel.isArranging());
    EXPECT_GE(turnsWhileMaking, 2);

    ASSERT_EQ(panel.nodeItems().size(), std::size_t(kEntities));
    ASSERT_EQ(panel.edgeItems().size(), std::size_t(kEntities));
    EXPECT_EQ(panel.statusLabel()->text(), QStringLiteral("Showing 1200 of 1200 entities · 1200 links"));
    for (int i = 0; i < kEntities; ++i) {
        const auto found = panel.nodeItems().find(entities[std::size_t(i)]->id());
        ASSERT_NE(found, panel.nodeItems().end()) << i;
        const auto texts = found->second->childItems();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(static_cast<QGraphicsSimpleTextItem *>(texts.front())->text(), QStringLiteral("Person %1").arg(i));
    }
    for (const RelationshipGraphPanel::EdgeItems &edge : panel.edgeItems()) {
        const QRectF from = panel.nodeItems().at(edge.from)->sceneBoundingRect().adjusted(-1, -1, 1, 1);
        const QRectF to = panel.nodeItems().at(edge.to)->sceneBoundingRect().adjusted(-1, -1, 1, 1);
        EXPECT_TRUE(from.contains(edge.line->line().p1()));
        EXPECT_TRUE(to.contains(edge.line->line().p2()));
    }

    // A click at a box's centre selects the box on top under the click. The
    // click lands on a whole pixel, which on a zoomed-out picture may stand
    // over another of the overlapping boxes than the exact centre does: the
    // box on top is looked for where the click lands.
    NodeItem *box = panel.nodeItems().at(entities[kEntities / 2]->id());
    panel.view()->centerOn(box);
    const QPoint at = panel.view()->mapFromScene(box->sceneBoundingRect().center());
    const QList<QGraphicsItem *> under = panel.view()->items(at);
    ASSERT_FALSE(under.isEmpty());
    auto *onTop = dynamic_cast<NodeItem *>(under.front()->topLevelItem());
    ASSERT_NE(onTop, nullptr);
    QTest::mouseClick(panel.view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    const QList<QGraphicsItem *> selected = panel.scene()->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front(), onTop);
    EXPECT_FALSE(panel.details()->isHidden());
    EXPECT_TRUE(panel.details()->toHtml().contains(QStringLiteral("open:") + onTop->id().toString()));
    panel.setWorkspace(nullptr);
}

// A panel closed, or put behind another tab, while the boxes of a large
// picture are being made makes no more of them out of sight; shown again, it
// finishes the same picture.
TEST(RelationshipGraphPanel, BoxesAreNotMadeOutOfSightAndTheMakingGoesOnWhenShown)
{
    constexpr int kEntities = 1200;
    auto workspace = std::make_unique<iw::app::workspace::Workspace>();
    addAllies(workspace->project(), kEntities);
    QWidget host;
    host.resize(1200, 900);
    auto *panel = new RelationshipGraphPanel(&host);
    panel->resize(1200, 900);
    panel->deferRebuildsWhileHiddenIn(&host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    panel->setWorkspace(workspace.get());
    ASSERT_TRUE(panel->isArranging());
    const auto made = [panel] { return panel->nodeItems().size() + panel->edgeItems().size(); };
    QElapsedTimer waited;
    waited.start();
    while (made() == 0 && waited.elapsed() < 120000)
        QTest::qWait(1);
    ASSERT_GT(made(), 0u);
    ASSERT_TRUE(panel->isArranging());

    panel->hide();
    const std::size_t madeWhenHidden = made();
    QTest::qWait(300);
    EXPECT_EQ(made(), madeWhenHidden);
    EXPECT_TRUE(panel->isArranging());

    panel->show();
    waited.restart();
    while (panel->isArranging() && waited.elapsed() < 120000)
        QTest::qWait(1);
    ASSERT_FALSE(panel->isArranging());
    EXPECT_EQ(panel->nodeItems().size(), std::size_t(kEntities));
    EXPECT_EQ(panel->edgeItems().size(), std::size_t(kEntities));
    EXPECT_EQ(panel->statusLabel()->text(), QStringLiteral("Showing 1200 of 1200 entities · 1200 links"));
    panel->setWorkspace(nullptr);
}

TEST(RelationshipGraphItems, LinkLineAndArrowPaintWhatTheirPensStroke)
{
    struct Case
    {
        const char *name;
        QLineF line;
        double scale;
    };
    const Case cases[] = {
        { "diagonal", QLineF(10, 12, 90, 70), 1.0 },
        { "steep and zoomed in", QLineF(40, 5, 48, 95), 1.78 },
        { "level and zoomed out", QLineF(5, 50, 95, 50), 0.6 },
        { "up and to the left, far zoomed in", QLineF(90, 90, 15, 20), 2.5 },
    };
    const QColor mid(120, 120, 120);
    const auto paint = [&mid](QGraphicsLineItem &line, QGraphicsPolygonItem &arrow, const Case &c) {
        line.setPen(QPen(mid, 1.5));
        line.setLine(c.line);
        arrow.setBrush(mid);
        arrow.setPen(QPen(mid, 1.0));
        arrow.setPolygon(iw::desktop::codex::arrowHead(c.line.p1(), c.line.p2()));
        QImage image(260, 260, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(c.scale, c.scale);
        const QStyleOptionGraphicsItem option;
        line.paint(&painter, &option, nullptr);
        arrow.paint(&painter, &option, nullptr);
        return image;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QGraphicsLineItem qtLine;
        QGraphicsPolygonItem qtArrow;
        iw::desktop::codex::LinkLineItem line;
        iw::desktop::codex::LinkArrowItem arrow;
        const QImage expected = paint(qtLine, qtArrow, c);
        const QImage painted = paint(line, arrow, c);
        int inked = 0;
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const int a = qAlpha(expected.pixel(x, y));
                const int b = qAlpha(painted.pixel(x, y));
                inked += a > 0 ? 1 : 0;
                differing += std::abs(a - b) > 48 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 50);
        EXPECT_LE(differing, 4) << inked << " pixels inked";
        // The bounding rectangle holds every pixel painted.
        const QRect bounds = QTransform::fromScale(c.scale, c.scale)
                                 .mapRect(line.boundingRect() | arrow.boundingRect())
                                 .toAlignedRect()
                                 .adjusted(-1, -1, 1, 1);
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                if (qAlpha(painted.pixel(x, y)) > 0 && !bounds.contains(x, y))
                    ADD_FAILURE() << "painted outside the bounding rectangle at " << x << ", " << y;
            }
        }
    }
}

// A dimmed item's colour is what painting it translucent over the background
// gives.
TEST(RelationshipGraphItems, DimmedColourIsTheTranslucentPaintOverTheBackground)
{
    struct Case
    {
        const char *name;
        QColor colour;
        double opacity;
        QColor background;
        QColor expected;
    };
    const Case cases[] = {
        { "whole", QColor(10, 20, 30), 1.0, Qt::white, QColor(10, 20, 30) },
        { "gone", QColor(10, 20, 30), 0.0, QColor(200, 100, 50), QColor(200, 100, 50) },
        { "half black on white", Qt::black, 0.5, Qt::white, QColor(128, 128, 128) },
        { "link dimmed on white", QColor(160, 160, 160), 0.12, Qt::white, QColor(244, 244, 244) },
        { "translucent colour", QColor(0, 0, 0, 128), 1.0, Qt::white, QColor(127, 127, 127) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor got = iw::desktop::codex::dimmedColour(c.colour, c.opacity, c.background);
        EXPECT_NEAR(got.red(), c.expected.red(), 1);
        EXPECT_NEAR(got.green(), c.expected.green(), 1);
        EXPECT_NEAR(got.blue(), c.expected.blue(), 1);
        EXPECT_EQ(got.alpha(), 255);
    }
}

// Link labels and box names keep their laid-out glyphs between paints: what
// they paint is still what Qt's simple text item paints for the same text,
// font and colour, also after any of those changed.
TEST(RelationshipGraphItems, TextKeepsItsGlyphsUntilItChanges)
{
    struct Case
    {
        const char *name;
        std::function<void(QGraphicsSimpleTextItem &)> change;
        double scale;
    };
    const Case cases[] = {
        { "unchanged", [](QGraphicsSimpleTextItem &) {}, 1.0 },
        { "renamed", [](QGraphicsSimpleTextItem &t) { t.setText(QStringLiteral("Wide renamed box")); }, 1.0 },
        { "renamed, zoomed out", [](QGraphicsSimpleTextItem &t) { t.setText(QStringLiteral("Wide renamed box")); },
            0.45 },
        { "bigger font",
            [](QGraphicsSimpleTextItem &t) {
                QFont font = t.font();
                font.setPointSizeF(font.pointSizeF() * 2);
                t.setFont(font);
            },
            1.0 },
        { "other colour", [](QGraphicsSimpleTextItem &t) { t.setBrush(QColor(200, 30, 30)); }, 1.3 },
    };
    const auto paint = [](QGraphicsSimpleTextItem &text, double scale) {
        QImage image(320, 90, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(4, 4);
        painter.scale(scale, scale);
        const QStyleOptionGraphicsItem option;
        text.paint(&painter, &option, nullptr);
        return image;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        iw::desktop::codex::GraphTextItem cached(QStringLiteral("Aria"));
        QGraphicsSimpleTextItem plain(QStringLiteral("Aria"));
        cached.setBrush(QColor(20, 20, 20));
        plain.setBrush(QColor(20, 20, 20));
        paint(cached, c.scale); // lays the old text out
        c.change(cached);
        c.change(plain);
        const QImage expected = paint(plain, c.scale);
        const QImage painted = paint(cached, c.scale);
        int inked = 0;
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb a = expected.pixel(x, y);
                const QRgb b = painted.pixel(x, y);
                inked += qGray(a) < 200 ? 1 : 0;
                differing += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) > 96 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 10);
        EXPECT_LE(differing, inked / 20) << inked << " pixels inked";
    }
}

} // namespace
