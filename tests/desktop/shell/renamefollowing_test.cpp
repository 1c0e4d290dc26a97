// A step that only renamed an entity reaches the panels in the window as a
// rename: the figures that read no names are not worked out again, a board
// of cards, the pins, the relationship graph and the plot threads relabel in
// place (selection, scrolling and zoom kept), and after the rename, its undo
// and its redo every such panel shows what a panel built afresh shows. A
// panel out of sight relabels when shown. A rename together with another
// change is an ordinary change.

#include "desktop/shell/mainwindow.h"

#include "app/planning/plotoperations.h"
#include "app/timeline/continuityoperations.h"
#include "app/workspace/workspace.h"
#include "core/canvas/canvas.h"
#include "core/canvas/canvascommands.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/undostack.h"
#include "desktop/analytics/pointofviewbalancepanel.h"
#include "desktop/analytics/statisticspanel.h"
#include "desktop/canvas/canvascarditem.h"
#include "desktop/canvas/canvaspanel.h"
#include "desktop/codex/codexcards.h"
#include "desktop/codex/codexmodule.h"
#include "desktop/codex/entityheader.h"
#include "desktop/codex/pinnedpanel.h"
#include "desktop/codex/relationshipgraphpanel.h"
#include "desktop/codex/relationshipgraphview.h"
#include "desktop/manuscript/plotthreadspanel.h"
#include "desktop/map/mappanel.h"
#include "desktop/spreadsheet/spreadsheetpanel.h"
#include "desktop/theme/elidinglabel.h"
#include "desktop/theme/propertycard.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/ttrpg/statblockspanel.h"

#include "support/windowfixture.h"

#include <DockWidget.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::shell::MainWindow;
namespace analytics = iw::desktop::analytics;
namespace canvas = iw::desktop::canvas;
namespace codex = iw::desktop::codex;
namespace core = iw::core;

// The sample project in a window, with a board whose second card, far to
// the right, is an entity's, and that entity pinned.
class RenameFollowingTest : public iw::test::WindowTest
{
protected:
    // Builds the state the tests start from and may be called again in one test, provided `entity`
    // and `other` were cleared: it only fills them when they are empty.
    void open()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(window->openProjectPath(sampleFolder()).ok());
        core::project::Project &project = window->workspace().project();
        for (const auto &[id, object] : project.objects()) {
            // The first entity met becomes `entity`; the first object not taken that way becomes
            // `other`, which may be a second entity. So the two are never the same object, and the
            // board gets two different cards.
            if (auto *found = dynamic_cast<core::entity::Entity *>(object.get()); found && !entity)
                entity = found;
            else if (other.isNull())
                other = id;
        }
        ASSERT_TRUE(entity && !other.isNull());
        auto board = std::make_unique<core::canvas::Canvas>(ContentId::create(), QStringLiteral("Board"));
        // The cards are put in directly, without commands, because the board is not in the project
        // yet. They arrive with it as one undo step.
        board->insertCard(0, other, 0, 0);
        // Far enough to the right that the canvas has to scroll to reach it, which gives the tests
        // a scroll position to lose.
        board->insertCard(1, entity->id(), 3000, 0);
        // Read before the next line hands the board over and leaves this pointer empty.
        boardId = board->id();
        stack().push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(board)));
        stack().push(std::make_unique<core::content::SetPinnedCommand>(&project, entity->id(), true));
        // The panels take in the board and the pin now, so a test does not find them mixed with
        // its first step.
        window->catchUpPanels();
    }

    // Fetched at each call rather than kept, so it belongs to the present window even after a test
    // has replaced it.
    core::undo::UndoStack &stack() const { return window->workspace().undoStack(); }

    // Opening a dock is not enough when it shares its place with others, as only the front tab is
    // in sight; so it is also made the current tab. The events are then processed, so the panel
    // has learnt that it is shown before the caller goes on.
    void showDock(const char *name) const
    {
        ads::CDockWidget *dock = window->dock(QString::fromLatin1(name));
        dock->toggleView(true);
        dock->setAsCurrentTab();
        QApplication::processEvents();
        EXPECT_TRUE(dock->isVisible()) << name;
    }

    // Null when the window has no panel of that name or it is of another type, so most callers
    // assert the result before using it.
    template <typename Panel> Panel *panel(const char *name) const
    {
        return qobject_cast<Panel *>(window->panel(QString::fromLatin1(name)));
    }

    // The steps every table below runs, in this order.
    struct Step
    {
        const char *name;
        std::function<void()> act;
    };
    // The order is fixed: undo and redo act on the latest step, so a command pushed between them
    // would be undone in place of the rename. After the redo the entity has its new name again.
    std::vector<Step> renameUndoRedo()
    {
        return { { "rename",
                     [this] {
                         // `entity` is read when the step runs, not when the list is built.
                         stack().push(std::make_unique<core::entity::SetEntityNameCommand>(
                             entity, QStringLiteral("Renamed One")));
                     } },
            { "undo", [this] { stack().undo(); } }, { "redo", [this] { stack().redo(); } } };
    }

    // Held by pointer so that open() can make it and a test can drop it midway.
    std::unique_ptr<MainWindow> window;
    // Borrowed from the window's project, so it must not be used once that project has been
    // replaced or the window is gone.
    core::entity::Entity *entity = nullptr;
    // The object of the board's first card.
    ContentId other;
    ContentId boardId;
};

// Ordered by id, so two panels compare equal whatever order their cards were made in.
std::map<ContentId, QString> cardTitles(const canvas::CanvasPanel &panel)
{
    std::map<ContentId, QString> titles;
    for (const auto &[id, card] : panel.cardItems())
        titles.emplace(id, card->title());
    return titles;
}

// The figures that read no names: all but the mention rows.
QString figuresReadingNoNames(const QString &text)
{
    // A rename can change how often a text names an entity, and with it the lines on mentions and
    // isolated entities. A line is dropped when it has "mention" anywhere, in any case, or begins
    // with "Isolated"; the rest must be the same before and after.
    QStringList lines = text.split(u'\n');
    lines.removeIf([](const QString &line) {
        return line.contains(QStringLiteral("mention"), Qt::CaseInsensitive)
            || line.startsWith(QStringLiteral("Isolated"));
    });
    return lines.join(u'\n');
}

// What the graph shows of each box: its name and its width, in id order.
QStringList boxTexts(const codex::RelationshipGraphPanel &graph)
{
    // The width is part of the text, so a box relabelled without being resized shows up as a
    // difference. Positions are left out, and so are not compared with a new panel's.
    QStringList texts;
    for (const auto &[id, box] : graph.nodeItems()) {
        QString name;
        for (const QGraphicsItem *child : box->childItems()) {
            if (const auto *text = qgraphicsitem_cast<const QGraphicsSimpleTextItem *>(child))
                name = text->text();
        }
        // Both values go in with one arg() call, so a name that happens to hold "%2" is not filled
        // in by mistake.
        texts << QStringLiteral("%1 %2").arg(name, QString::number(box->rect().width()));
    }
    return texts;
}

// Whether the point lies on the rectangle's outline.
bool onOutline(const QRectF &rect, const QPointF &point)
{
    // Leeway for rounding where a link's end is worked out from the box.
    constexpr double near = 0.01;
    const double away = std::min({ std::abs(point.x() - rect.left()), std::abs(point.x() - rect.right()),
        std::abs(point.y() - rect.top()), std::abs(point.y() - rect.bottom()) });
    // Both halves are needed. For a rectangle from (0, 0) to (100, 40), the point (50, 20) is
    // inside but 20 away from the nearest side, and (100, 500) is level with the right side but
    // far outside; (100, 20) passes.
    return rect.adjusted(-near, -near, near, near).contains(point) && away < near;
}

// First column of the top rows only; anything nested below them is not read.
QStringList threadTexts(const QTreeWidget &tree)
{
    QStringList texts;
    for (int row = 0; row < tree.topLevelItemCount(); ++row)
        texts << tree.topLevelItem(row)->text(0);
    return texts;
}

// The inspector's header line and labels and its cards' titles and
// summaries, sorted.
QStringList inspectorTexts(const codex::CodexInspector &inspector)
{
    QStringList texts;
    for (const codex::EntityHeader *line : inspector.findChildren<codex::EntityHeader *>())
        texts << line->name() << line->category();
    for (const iw::desktop::theme::ElidingLabel *label : inspector.findChildren<iw::desktop::theme::ElidingLabel *>())
        texts << label->text();
    for (const iw::desktop::theme::PropertyCard *card : inspector.cards())
        texts << card->title() + u'|' + card->summary();
    // Widgets are found in the order they were made, which may differ between an inspector that
    // replaced a card and a new one. Sorting leaves only the texts to compare.
    texts.sort();
    return texts;
}

// Not sorted: the order of the rows is part of what the list shows.
QStringList rowTexts(const QListWidget &list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

// Only the mention figures read names: a rename, its undo and redo leave
// the rest as they are without working them out again; a rename with a
// value set, or a body that now names the entity, is worked out again. After
// every step the panel shows what a panel built now shows, mention counts
// included.
TEST_F(RenameFollowingTest, FiguresAreNotWorkedOutAgainForARename)
{
    open();
    auto *statistics = panel<analytics::StatisticsPanel>("Statistics");
    auto *balance = panel<analytics::PointOfViewBalancePanel>("POV Balance");
    ASSERT_TRUE(statistics && balance);
    showDock("POV Balance");
    std::vector<Step> steps = renameUndoRedo();
    steps.push_back(
        { "rename and a value set", [this] {
             // The macro makes one undo step of the two commands, so the rename reaches the panels
             // together with another change and has to be handled as an ordinary one.
             stack().beginMacro(QStringLiteral("Rename and describe"));
             stack().push(std::make_unique<core::entity::SetEntityNameCommand>(entity, QStringLiteral("Renamed Two")));
             stack().push(std::make_unique<core::taxonomy::SetFieldValueCommand>(
                 entity, QStringLiteral("notes"), QStringLiteral("described")));
             stack().endMacro();
         } });
    steps.push_back({ "a body naming the entity", [this] {
                         core::document::Document *scene = nullptr;
                         // The last document found is taken; any would do, as the text is only
                         // appended to.
                         for (const auto &[id, object] : window->workspace().project().objects()) {
                             if (auto *document = dynamic_cast<core::document::Document *>(object.get()))
                                 scene = document;
                         }
                         ASSERT_TRUE(scene);
                         // Uses the name the entity has when the step runs, so the body gains two
                         // mentions of the present name, "Renamed Two".
                         stack().push(std::make_unique<core::document::SetDocumentBodyCommand>(
                             scene, scene->body() + QStringLiteral("\n\n%1 and %1 again.").arg(entity->name())));
                     } });
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The names of the steps double as keys here: a step named anything but these two is
        // expected to cause no new computation, so a changed label must be changed in both places.
        const bool onlyRenamed = std::strcmp(step.name, "rename and a value set") != 0
            && std::strcmp(step.name, "a body naming the entity") != 0;
        // Showing the panel may make it catch up by itself, so this comes before the figures and
        // the count are read as the starting point.
        showDock("Statistics");
        const QString figures = statistics->statisticsText();
        const int runs = statistics->recomputeCount();
        step.act();
        window->catchUpPanels();
        QApplication::processEvents();
        // Compares two truths, so it checks both ways: a mere rename must leave the count alone,
        // and any other step must raise it.
        EXPECT_EQ(statistics->recomputeCount() == runs, onlyRenamed);
        // Made anew after each step, so it has no earlier figures to lean on and shows what the
        // project says now.
        analytics::StatisticsPanel freshStatistics;
        freshStatistics.setWorkspace(&window->workspace());
        EXPECT_EQ(statistics->statisticsText(), freshStatistics.statisticsText());
        if (onlyRenamed) {
            EXPECT_EQ(figuresReadingNoNames(statistics->statisticsText()), figuresReadingNoNames(figures));
        }
        // The balance panel was behind while the step ran, so it is brought into sight to catch up
        // before its shares are compared.
        showDock("POV Balance");
        analytics::PointOfViewBalancePanel freshBalance;
        freshBalance.setWorkspace(&window->workspace());
        EXPECT_EQ(balance->shares(), freshBalance.shares());
    }
}

// Panels that follow entities but show none of their names (the stat
// blocks, the maps, the sheets whose cells hold copies) pass a rename, its
// undo and redo by: their lists are not filled again.
TEST_F(RenameFollowingTest, PanelsShowingNoEntityNamesPassARenameBy)
{
    open();
    struct Row
    {
        const char *dock;
        // Called only once the dock is shown and filled, so the model is the one in use while the
        // steps run.
        std::function<QAbstractItemModel *()> rows;
    };
    const Row rows[] = {
        { "Stat Blocks",
            [this] { return panel<iw::desktop::ttrpg::StatBlocksPanel>("Stat Blocks")->blockList()->model(); } },
        { "Maps", [this] { return panel<iw::desktop::map::MapPanel>("Maps")->mapChooser()->model(); } },
        { "Spreadsheet",
            [this] {
                return panel<iw::desktop::spreadsheet::SpreadsheetPanel>("Spreadsheet")->sheetChooser()->model();
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dock);
        showDock(row.dock);
        window->catchUpPanels();
        QAbstractItemModel *model = row.rows();
        // With an empty list no row could be removed, and the counts below would be 0 whatever
        // happened.
        ASSERT_GT(model->rowCount(), 0);
        // Filling a list again first empties it, which shows either as removed rows or as a reset,
        // so both are watched. The spies start after the dock has been filled and run through all
        // three steps.
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        for (const Step &step : renameUndoRedo()) {
            SCOPED_TRACE(step.name);
            step.act();
            window->catchUpPanels();
            QApplication::processEvents();
        }
        EXPECT_EQ(removed.count(), 0);
        EXPECT_EQ(reset.count(), 0);
    }
}

// A panel in sight that shows names relabels in place: after a rename, its
// undo and redo it shows what a panel built now shows, with the same items,
// the selection and the scrolling kept (and the conflicts not checked again,
// the inspector's cards not told again where their properties come from).
TEST_F(RenameFollowingTest, LabelledPanelsRelabelInPlace)
{
    open();
    auto *cards = panel<canvas::CanvasPanel>("Canvas");
    auto *pinned = panel<iw::desktop::codex::PinnedPanel>("Pinned");
    auto *graph = panel<codex::RelationshipGraphPanel>("Relationships");
    auto *threads = panel<iw::desktop::manuscript::PlotThreadsPanel>("Plot Threads");
    auto *conflicts = panel<iw::desktop::timeline::TimelineConflictPanel>("Conflicts");
    codex::CodexInspector *inspector = window->module<codex::CodexModule>()->inspector();
    ASSERT_TRUE(cards && pinned && graph && threads && conflicts && inspector);
    // The check ends at some later time, so this runs the event loop until the panel reports it
    // done, for at most ten seconds.
    const auto checked = [](const iw::desktop::timeline::TimelineConflictPanel &shown) {
        EXPECT_TRUE(QTest::qWaitFor([&shown] { return !shown.isChecking(); }, 10000));
    };
    struct Row
    {
        const char *dock;
        // Selects and scrolls; answers what must stay as it is.
        std::function<std::function<void()>()> prepare;
        // What the panel shows, and what a panel built now shows.
        std::function<QStringList()> shown;
        std::function<QStringList()> fresh;
    };
    const Row rows[] = {
        { "Canvas",
            [&]() -> std::function<void()> {
                cards->selectCanvas(boardId);
                canvas::CanvasCardItem *card = cards->cardItems().at(entity->id());
                card->setSelected(true);
                QScrollBar *scroll = cards->view()->horizontalScrollBar();
                // The entity's card stands at x = 3000, so the far right is where it is. A view
                // filled again could fall back to another position, which the saved value would
                // show.
                scroll->setValue(scroll->maximum());
                const int scrolled = scroll->value();
                EXPECT_GT(scrolled, 0);
                // Holds copies of the pointers and the scroll value, since the locals are gone
                // when this runs. The name is read through the fixture each time, so the same
                // check fits the rename, its undo and its redo.
                return [=, this] {
                    EXPECT_EQ(cards->cardItems().at(entity->id()), card);
                    EXPECT_TRUE(card->isSelected());
                    EXPECT_EQ(scroll->value(), scrolled);
                    EXPECT_EQ(card->title(), entity->name());
                };
            },
            [&] {
                QStringList titles;
                for (const auto &[id, title] : cardTitles(*cards))
                    titles << title;
                return titles;
            },
            [&] {
                canvas::CanvasPanel fresh;
                fresh.setWorkspace(&window->workspace());
                // The same board has to be chosen, or the titles of two different boards could be
                // compared.
                fresh.selectCanvas(boardId);
                QStringList titles;
                for (const auto &[id, title] : cardTitles(fresh))
                    titles << title;
                return titles;
            } },
        { "Pinned",
            [&]() -> std::function<void()> {
                const auto at = std::find(pinned->ids().begin(), pinned->ids().end(), entity->id());
                EXPECT_NE(at, pinned->ids().end());
                // The list has its rows in the order of ids(), so the place of the id is the
                // number of the row.
                const int row = int(at - pinned->ids().begin());
                QListWidgetItem *item = pinned->list()->item(row);
                pinned->list()->setCurrentItem(item);
                return [=, this] {
                    EXPECT_EQ(pinned->list()->item(row), item);
                    EXPECT_EQ(pinned->list()->currentItem(), item);
                    EXPECT_EQ(item->text(), entity->name());
                };
            },
            [&] { return rowTexts(*pinned->list()); },
            [&] {
                iw::desktop::codex::PinnedPanel fresh;
                fresh.setWorkspace(&window->workspace());
                fresh.refresh();
                return rowTexts(*fresh.list());
            } },
        { "Relationships",
            [&]() -> std::function<void()> {
                // While boxes are still being arranged they move by themselves, and the position
                // saved below would not hold.
                EXPECT_FALSE(graph->isArranging());
                codex::NodeItem *box = graph->nodeItems().at(entity->id());
                box->setSelected(true);
                // Any zoom but the starting one would do: a view set up again would lose it.
                graph->view()->scale(1.7, 1.7);
                const QTransform zoom = graph->view()->transform();
                const QPointF place = box->pos();
                return [=, this] {
                    EXPECT_EQ(graph->nodeItems().at(entity->id()), box);
                    EXPECT_TRUE(box->isSelected());
                    // A new name can change the box's width but must not shift its place.
                    EXPECT_EQ(box->pos(), place);
                    EXPECT_EQ(graph->view()->transform(), zoom);
                    // Every link still meets both its boxes at their
                    // outlines, the renamed box's new width included.
                    for (const auto &edge : graph->edgeItems()) {
                        const QLineF line = edge.line->line();
                        EXPECT_TRUE(onOutline(graph->nodeItems().at(edge.from)->sceneBoundingRect(), line.p1()));
                        EXPECT_TRUE(onOutline(graph->nodeItems().at(edge.to)->sceneBoundingRect(), line.p2()));
                    }
                };
            },
            [&] { return boxTexts(*graph); },
            [&] {
                codex::RelationshipGraphPanel fresh;
                fresh.setWorkspace(&window->workspace());
                return boxTexts(fresh);
            } },
        { "Plot Threads",
            [&]() -> std::function<void()> {
                iw::app::planning::PlotThreadChanges arc;
                // With the entity as its character, the thread's line shows the entity's name,
                // which is what a rename has to change.
                arc.character = entity->id();
                const auto made = iw::app::planning::createPlotThread(
                    stack(), window->workspace().project(), QStringLiteral("Arc"), arc);
                EXPECT_TRUE(made.ok());
                window->catchUpPanels();
                QTreeWidget *tree = threads->threadTree();
                QTreeWidgetItem *item = nullptr;
                for (int row = 0; row < tree->topLevelItemCount(); ++row) {
                    // Found by the id stored with the row, as the text contains the very name that
                    // changes.
                    if (tree->topLevelItem(row)->data(0, Qt::UserRole).toString() == made.value())
                        item = tree->topLevelItem(row);
                }
                EXPECT_TRUE(item);
                tree->setCurrentItem(item);
                return [=, this] {
                    EXPECT_EQ(tree->currentItem(), item);
                    EXPECT_TRUE(item->text(0).contains(entity->name())) << item->text(0).toStdString();
                };
            },
            [&] { return threadTexts(*threads->threadTree()); },
            [&] {
                iw::desktop::manuscript::PlotThreadsPanel fresh;
                fresh.setWorkspace(&window->workspace());
                return threadTexts(*fresh.threadTree());
            } },
        { "Conflicts",
            [&]() -> std::function<void()> {
                // A rule the entity breaks: a line that shows its name.
                core::timeline::ContinuityRule rule;
                rule.name = QStringLiteral("Ranked");
                rule.entityId = entity->id();
                // The entity has no value under this key, so the demand that it be non-empty fails
                // and gives a conflict line.
                rule.fieldKey = QStringLiteral("rank of the test");
                rule.comparison = core::timeline::ContinuityComparison::isNonEmpty;
                EXPECT_TRUE(iw::app::timeline::addContinuityRule(window->workspace().project(), stack(), rule).ok());
                window->catchUpPanels();
                // The lines exist only when the check has ended, so the items are collected after
                // it.
                checked(*conflicts);
                QListWidget *list = conflicts->list();
                EXPECT_GT(list->count(), 0);
                QListWidgetItem *item = list->item(list->count() - 1);
                list->setCurrentItem(item);
                // All the items are remembered, not just the selected one, so replacing any line
                // is noticed even if its text comes out the same.
                std::vector<QListWidgetItem *> items;
                for (int row = 0; row < list->count(); ++row)
                    items.push_back(list->item(row));
                return [=, this] {
                    // Asked right after the panels caught up: a rename that started a new check
                    // would still find it running here.
                    EXPECT_FALSE(conflicts->isChecking());
                    std::vector<QListWidgetItem *> now;
                    for (int row = 0; row < list->count(); ++row)
                        now.push_back(list->item(row));
                    EXPECT_EQ(now, items);
                    EXPECT_EQ(list->currentItem(), item);
                    EXPECT_TRUE(item->text().contains(entity->name())) << item->text().toStdString();
                };
            },
            [&] { return rowTexts(*conflicts->list()); },
            [&] {
                iw::desktop::timeline::TimelineConflictPanel fresh;
                fresh.setWorkspace(&window->workspace());
                checked(fresh);
                return rowTexts(*fresh.list());
            } },
        { "Inspector",
            [&]() -> std::function<void()> {
                EXPECT_TRUE(window->navigateToEntity(entity->id()));
                window->catchUpPanels();
                EXPECT_EQ(inspector->entityId(), entity->id());
                // Every card but the documents naming the entity, the
                // last, which follows the name.
                std::vector<iw::desktop::theme::PropertyCard *> kept = inspector->cards();
                // One card is taken off next, so this leaves at least two to compare.
                EXPECT_GT(kept.size(), 2U);
                kept.pop_back();
                // A running count of how often the cards were told where their properties come
                // from; a rename must not add to it.
                const int decorations = inspector->cardDecorations();
                return [=, this] {
                    const std::vector<iw::desktop::theme::PropertyCard *> &now = inspector->cards();
                    // The same card objects have to stand first, in the same order. The size is
                    // compared before them, since std::equal reads as many of the new cards as
                    // were kept and would otherwise run past the end.
                    EXPECT_TRUE(now.size() > kept.size() && std::equal(kept.begin(), kept.end(), now.begin()));
                    EXPECT_EQ(inspector->cardDecorations(), decorations);
                    const auto *header = inspector->findChild<codex::EntityHeader *>();
                    ASSERT_TRUE(header);
                    EXPECT_EQ(header->name(), entity->name());
                };
            },
            [&] { return inspectorTexts(*inspector); },
            [&] {
                codex::CodexInspector fresh;
                fresh.setWorkspace(&window->workspace());
                // A new inspector shows no entity of its own accord, so it is given the same one.
                fresh.setEntity(entity->id());
                return inspectorTexts(fresh);
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dock);
        showDock(row.dock);
        // Whatever the panel still owed is settled before prepare() saves the state to be kept.
        window->catchUpPanels();
        const std::function<void()> kept = row.prepare();
        for (const Step &step : renameUndoRedo()) {
            SCOPED_TRACE(step.name);
            step.act();
            window->catchUpPanels();
            QApplication::processEvents();
            // This asks whether the same items are still there, and the next line whether they say
            // the right thing. A panel filled again would fail the first, and one that ignored the
            // rename the second.
            kept();
            EXPECT_EQ(row.shown(), row.fresh());
        }
    }
}

// A panel out of sight owes what came meanwhile and pays it when shown:
// renames alone relabel it (the same card items, new titles); once anything
// else came, it is filled afresh, whatever renames followed. Either way it
// then shows what a panel built now shows.
TEST_F(RenameFollowingTest, APanelOutOfSightCatchesUpWhenShown)
{
    struct Row
    {
        const char *name;
        bool onlyRenames;
    };
    const Row rows[] = { { "renames only", true }, { "a card taken off, then a rename", false } };
    open();
    auto *cards = panel<canvas::CanvasPanel>("Canvas");
    ASSERT_TRUE(cards);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        showDock("Canvas");
        cards->selectCanvas(boardId);
        window->catchUpPanels();
        // Kept only to compare addresses later. In the second case the item may be gone by then,
        // so it is not followed.
        const canvas::CanvasCardItem *card = cards->cardItems().at(entity->id());
        ads::CDockWidget *dock = window->dock(QStringLiteral("Canvas"));
        dock->toggleView(false);
        QApplication::processEvents();
        // A dock still in sight would follow each step at once, and nothing would be left to catch
        // up on.
        ASSERT_FALSE(dock->isVisible());
        std::vector<Step> steps = renameUndoRedo();
        if (!row.onlyRenames) {
            steps.push_back({ "a card taken off", [this] {
                                 // Looked up by id when the step runs. Taking off `other` leaves
                                 // the entity's card, whose title is checked at the end.
                                 auto *board = window->workspace().project().objectAs<core::canvas::Canvas>(boardId);
                                 stack().push(std::make_unique<core::canvas::RemoveCanvasCardCommand>(board, other));
                             } });
        }
        // A name no earlier step uses, so a title that stopped at "Renamed One" is told from one
        // that is up to date.
        steps.push_back({ "renamed again", [this] {
                             stack().push(std::make_unique<core::entity::SetEntityNameCommand>(
                                 entity, QStringLiteral("Renamed Twice")));
                         } });
        for (const Step &step : steps) {
            step.act();
            // Run after each step, so the hidden panel hears of the changes one by one and has to
            // add them up, instead of getting them in a single batch.
            window->catchUpPanels();
            QApplication::processEvents();
        }
        showDock("Canvas");
        canvas::CanvasPanel fresh;
        fresh.setWorkspace(&window->workspace());
        fresh.selectCanvas(boardId);
        EXPECT_EQ(cardTitles(*cards), cardTitles(fresh));
        EXPECT_EQ(cardTitles(*cards).at(entity->id()), QStringLiteral("Renamed Twice"));
        // After any other change the panel may make its items anew, so the address is compared
        // only when nothing but renames came.
        if (row.onlyRenames) {
            EXPECT_EQ(cards->cardItems().at(entity->id()), card);
        }
    }
}

} // namespace

// What a panel out of sight owed the project is forgotten when another
// project is opened: the panel is filled from the new project when bound, and
// showing it then does not do the old project's refresh or renames again
// (the same rows stay).
TEST_F(RenameFollowingTest, APanelOutOfSightForgetsWhatItOwedAReplacedProject)
{
    struct Row
    {
        const char *name;
        std::function<void()> owe;
    };
    // The first case leaves the hidden panel owing new labels only. The second adds a change to
    // the pins, so it owes a full refresh.
    const Row rows[] = {
        { "renames",
            [this] {
                stack().push(
                    std::make_unique<core::entity::SetEntityNameCommand>(entity, QStringLiteral("Renamed Away")));
            } },
        { "a pin and a rename",
            [this] {
                stack().push(
                    std::make_unique<core::content::SetPinnedCommand>(&window->workspace().project(), other, true));
                stack().push(
                    std::make_unique<core::entity::SetEntityNameCommand>(entity, QStringLiteral("Renamed Away")));
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each case gets a window and a project of its own, so nothing owed in the first is left
        // for the second.
        open();
        auto *pinned = panel<codex::PinnedPanel>("Pinned");
        ASSERT_TRUE(pinned);
        showDock("Pinned");
        window->catchUpPanels();
        ads::CDockWidget *dock = window->dock(QStringLiteral("Pinned"));
        dock->toggleView(false);
        QApplication::processEvents();
        // The panel has to be out of sight here, or it would take in the changes at once and owe
        // nothing.
        ASSERT_FALSE(dock->isVisible());
        row.owe();
        window->catchUpPanels();
        QApplication::processEvents();

        // The same folder is read again into a new project, so `entity` belongs to the one
        // replaced and is not followed from here on.
        ASSERT_TRUE(window->openProjectPath(sampleFolder()).ok());
        QApplication::processEvents();
        // The rows as they stand after the new project was bound and before the dock is shown.
        // Only their addresses are compared below.
        std::vector<QListWidgetItem *> items;
        for (int at = 0; at < pinned->list()->count(); ++at)
            items.push_back(pinned->list()->item(at));
        showDock("Pinned");
        window->catchUpPanels();
        std::vector<QListWidgetItem *> shown;
        for (int at = 0; at < pinned->list()->count(); ++at)
            shown.push_back(pinned->list()->item(at));
        // The same items in the same order mean that showing the dock did not fill the list again.
        EXPECT_EQ(shown, items);
        codex::PinnedPanel fresh;
        fresh.setWorkspace(&window->workspace());
        fresh.refresh();
        // Same items alone would also fit a list left over from the old project, so the texts are
        // compared with a new panel's.
        EXPECT_EQ(rowTexts(*pinned->list()), rowTexts(*fresh.list()));
        // Dropped before the next open(), which would otherwise build the second window while the
        // first still lived.
        window.reset();
        // open() looks for objects only while these are empty, so values left here would point the
        // next case at a project that is gone.
        entity = nullptr;
        other = ContentId();
    }
}
