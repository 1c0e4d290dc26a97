// The window follows the project's change events: an undo, a redo or another
// program's save edits the rows it touched, so the trees keep what the writer
// opened and chose, the editor keeps its place, and a panel out of sight
// catches up once it is shown.

#include "desktop/project/externalchanges.h"
#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/analytics/statisticspanel.h"
#include "desktop/codex/relationshipgraphpanel.h"
#include "desktop/editor/documenteditor.h"

#include "support/samplewindow.h"
#include "support/windoweditor.h"
#include "support/windowexternalchanges.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtGui/QAction>
#include <QtGui/QTextCursor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include <DockAreaWidget.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using iw::core::document::Document;
using iw::core::entity::Entity;
using iw::core::foundation::ContentId;
using iw::desktop::shell::MainWindow;

// What the writer sees of a tree: the ids of its open rows and of its
// current row.
struct TreePlace
{
    // Ids in a set, not row numbers in a list: a rename may move a row among its siblings, and the
    // place must still compare equal. If the open rows A and B swap, the set stays {A, B}.
    std::set<QString> expanded;
    QString current;

    friend bool operator==(const TreePlace &, const TreePlace &) = default;
};

// The id a tree's row stands for, as text.
using RowId = std::function<QString(const QModelIndex &)>;

// Walks depth first and goes below a row only if it is open, so a row left open under a closed
// parent is not collected.
void collectExpanded(const QTreeView *tree, const QModelIndex &parent, const RowId &idOf, std::set<QString> &into)
{
    const QAbstractItemModel *model = tree->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (!tree->isExpanded(index))
            continue;
        into.insert(idOf(index));
        collectExpanded(tree, index, idOf, into);
    }
}

TreePlace placeOf(const QTreeView *tree, const RowId &idOf)
{
    TreePlace place;
    collectExpanded(tree, QModelIndex(), idOf, place.expanded);
    place.current = idOf(tree->currentIndex());
    return place;
}

// Opens every row that has children.
void expandAllRows(QTreeView *tree, const QModelIndex &parent = QModelIndex())
{
    const QAbstractItemModel *model = tree->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->rowCount(index) == 0)
            continue;
        tree->expand(index);
        expandAllRows(tree, index);
    }
}

// A row with a parent, so that its place depends on the open rows.
QModelIndex firstNestedRow(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex())
{
    // The first call has no valid parent, so it descends into the top rows in turn; a call with a
    // parent returns that parent's first row at once. With A empty and B holding C and D, A gives
    // an invalid index and B gives C. The result is therefore at the second level, never deeper.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (parent.isValid())
            return index;
        if (const QModelIndex below = firstNestedRow(model, index); below.isValid())
            return below;
    }
    return {};
}

bool runUntilTrue(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // Asked once more after the loop, so a condition that came true in the last turn still counts.
    // It is called repeatedly and should have no side effects.
    return condition();
}

// The lookups return plain pointers to objects the open project owns, or null if nothing matches.
// The helpers that assert return early on a failure without ending the test that called them.
class ViewFollowingTest : public iw::test::SampleWindowTest
{
protected:
    // The first entity and document, by id, that are not the given ones.
    Entity *someEntity(ContentId other = {}) const
    {
        for (const auto &[id, object] : project().objects()) {
            if (auto *entity = dynamic_cast<Entity *>(object.get()); entity && id != other)
                return entity;
        }
        return nullptr;
    }
    Document *someDocument(ContentId other = {}) const
    {
        for (const auto &[id, object] : project().objects()) {
            if (auto *document = dynamic_cast<Document *>(object.get()); document && id != other)
                return document;
        }
        return nullptr;
    }
    // Edit › Undo or Redo with no text field in focus, as the menu runs it;
    // then the event loop turns once.
    void trigger(const char *command) const
    {
        // A focused text field could answer Undo with its own history instead of the project's.
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        window->commandAction(QString::fromLatin1(command))->trigger();
        QCoreApplication::processEvents();
    }
    void showDock(const QString &name) const
    {
        ads::CDockWidget *dock = window->dock(name);
        ASSERT_NE(dock, nullptr) << name.toStdString();
        // Both calls are needed: toggleView opens a closed dock, but an open one may still lie
        // behind another tab of its area.
        dock->toggleView(true);
        dock->setAsCurrentTab();
    }
    // Puts another dock of its area in front of the named one.
    void hideBehindATab(const QString &name) const
    {
        ads::CDockWidget *dock = window->dock(name);
        ASSERT_NE(dock, nullptr);
        ads::CDockAreaWidget *area = dock->dockAreaWidget();
        ASSERT_NE(area, nullptr);
        // The first other open dock of the area will do. If the named dock is alone there, the
        // loop finds none, the dock stays visible and the assertion at the end reports it.
        for (ads::CDockWidget *other : area->openedDockWidgets()) {
            if (other != dock) {
                other->setAsCurrentTab();
                break;
            }
        }
        ASSERT_FALSE(dock->widget()->isVisible()) << name.toStdString() << " has no tab to hide behind";
    }
};

TEST_F(ViewFollowingTest, TheTreesKeepTheirOpenRowsAndCurrentRowThroughUndoRedoAndAnOutsideChange)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTreeView *documents = window->documentsTree();
    QTreeView *codex = window->codexTree();
    expandAllRows(documents);
    expandAllRows(codex);
    const QModelIndex nestedDocument = firstNestedRow(window->documentModel());
    const QModelIndex nestedEntity = firstNestedRow(window->codexModel());
    ASSERT_TRUE(nestedDocument.isValid()) << "the sample has a document inside another";
    ASSERT_TRUE(nestedEntity.isValid()) << "the sample has an entity in a category";
    documents->setCurrentIndex(nestedDocument);
    codex->setCurrentIndex(nestedEntity);
    const RowId documentId
        = [this](const QModelIndex &index) { return window->documentModel()->documentId(index).toString(); };
    // A codex row stands for an entity or a category. A category row has no entity id, so its
    // category id is taken; otherwise all open category rows would fall together into one null id
    // in the set.
    const RowId codexId = [this](const QModelIndex &index) {
        const ContentId entity = window->codexModel()->entityIdAt(index);
        return entity.isNull() ? window->codexModel()->categoryIdAt(index).toString() : entity.toString();
    };
    // Taken before the renames, so the comparisons below also cover the push of the macro, not
    // just the three steps after it.
    const TreePlace documentPlace = placeOf(documents, documentId);
    const TreePlace codexPlace = placeOf(codex, codexId);
    ASSERT_FALSE(documentPlace.expanded.empty());
    ASSERT_FALSE(codexPlace.expanded.empty());

    // One step renames a document and an entity the writer has not chosen,
    // which moves their rows among their siblings.
    const ContentId chosenDocument = window->documentModel()->documentId(nestedDocument);
    const ContentId chosenEntity = window->codexModel()->entityIdAt(nestedEntity);
    Document *document = someDocument(chosenDocument);
    Entity *entity = someEntity(chosenEntity);
    ASSERT_TRUE(document && entity);
    iw::core::undo::UndoStack &stack = window->workspace().undoStack();
    // The macro makes both renames one step, so a single undo or redo changes both trees at once.
    stack.beginMacro(QStringLiteral("Rename two"));
    stack.push(std::make_unique<iw::core::document::SetDocumentTitleCommand>(document, QStringLiteral("Aaa first")));
    stack.push(std::make_unique<iw::core::entity::SetEntityNameCommand>(entity, QStringLiteral("Aaa first")));
    stack.endMacro();

    // Created after the push, so they count resets from the three steps alone. A reset makes a
    // tree view drop its open rows and its current index, which is why none may occur.
    QSignalSpy documentResets(window->documentModel(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy codexResets(window->codexModel(), &QAbstractItemModel::modelAboutToBeReset);
    struct Step
    {
        const char *name;
        std::function<void()> run;
    };
    const QString folder = window->workspace().folderPath();
    // The order matters, as each step starts from what the last one left: undo takes the renames
    // back, redo puts them in again, and the save then writes the entity as "Aaa first" for the
    // other program to rename.
    const Step steps[] = {
        { "undo", [this] { trigger("edit.undo"); } },
        { "redo", [this] { trigger("edit.redo"); } },
        { "another program's save",
            [&] {
                // Saved first, so the second workspace loads the redone state from disk and this
                // one has no unsaved edits when the outside change comes in.
                ASSERT_TRUE(window->workspace().save().ok());
                {
                    // The block closes the second workspace before this window looks for changes.
                    auto other = iw::app::workspace::Workspace::open(folder);
                    ASSERT_TRUE(other.ok());
                    auto *theirs = dynamic_cast<Entity *>((*other)->project().object(entity->id()));
                    ASSERT_NE(theirs, nullptr);
                    // Set on the object directly, past the undo stack, hence the explicit mark
                    // before the save.
                    theirs->setName(QStringLiteral("Zzz last"));
                    (*other)->markModified();
                    ASSERT_TRUE((*other)->save().ok());
                }
                iw::test::externalChanges(*window).runPass();
                // The change may arrive in a later turn of the event loop, so its effect is waited
                // for. The object is looked up by id on each try, since taking in the change may
                // replace it; the pointer is renewed below for the same reason.
                ASSERT_TRUE(runUntilTrue([&] {
                    const auto *now = window->workspace().project().object(entity->id());
                    return now && static_cast<const Entity *>(now)->name() == QStringLiteral("Zzz last");
                }));
                entity = static_cast<Entity *>(window->workspace().project().object(entity->id()));
            } },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(placeOf(documents, documentId), documentPlace);
        EXPECT_EQ(placeOf(codex, codexId), codexPlace);
        EXPECT_EQ(window->currentDocument(), chosenDocument);
        EXPECT_EQ(window->currentEntity(), chosenEntity);
    }
    EXPECT_EQ(documentResets.count(), 0);
    EXPECT_EQ(codexResets.count(), 0);
}

TEST_F(ViewFollowingTest, AnUndoOfOneObjectEditsItsRowAndResetsNoModel)
{
    struct Row
    {
        const char *name;
        // Pushes a change of one object; gives the model that shows it, the
        // object's row there and the text the row shows before.
        std::function<std::pair<const QAbstractItemModel *, QString>(ContentId &)> change;
        std::function<QModelIndex(ContentId)> rowOf;
    };
    const Row rows[] = {
        { "a document's title",
            [this](ContentId &id) {
                Document *document = someDocument();
                id = document->id();
                // Read before the push, which applies the new title at once; the undo has to bring
                // this text back.
                const QString before = document->title();
                window->workspace().undoStack().push(
                    std::make_unique<iw::core::document::SetDocumentTitleCommand>(document, QStringLiteral("Zzz")));
                return std::pair<const QAbstractItemModel *, QString>(window->documentModel(), before);
            },
            [this](ContentId id) { return window->documentModel()->indexOf(id); } },
        { "an entity's name",
            [this](ContentId &id) {
                Entity *entity = someEntity();
                id = entity->id();
                const QString before = entity->name();
                window->workspace().undoStack().push(
                    std::make_unique<iw::core::entity::SetEntityNameCommand>(entity, QStringLiteral("Zzz")));
                return std::pair<const QAbstractItemModel *, QString>(window->codexModel(), before);
            },
            [this](ContentId id) { return window->codexModel()->indexForEntity(id); } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ContentId id;
        const auto [model, before] = row.change(id);
        // The row is shown: a view may hold its index.
        ASSERT_TRUE(row.rowOf(id).isValid());
        // The spies start after the change, so they record the undo alone.
        QSignalSpy resets(model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy data(model, &QAbstractItemModel::dataChanged);
        QSignalSpy moves(model, &QAbstractItemModel::rowsMoved);
        trigger("edit.undo");
        EXPECT_EQ(resets.count(), 0);
        // A new text may be reported as changed data, as a moved row when the order follows the
        // name, or as both, so the sum is tested.
        EXPECT_GT(data.count() + moves.count(), 0);
        // The index is asked for again, because the undo may have moved the row since the check
        // above.
        EXPECT_EQ(row.rowOf(id).data().toString(), before);
    }
}

TEST_F(ViewFollowingTest, AnUndoKeepsTheEditorsCursorAndScroll)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Document *document = someDocument();
    ASSERT_TRUE(window->navigateToObject(document->id()));
    QString body;
    // Each pass adds a text line and an empty one, 8,592 characters in all, so that the text is
    // far taller than the editor and the scroll bar gets a range.
    for (int line = 1; line <= 300; ++line)
        body += QStringLiteral("Line %1 of a long chapter.\n\n").arg(line);
    window->workspace().undoStack().push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(document, body));
    QCoreApplication::processEvents();
    iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(*window);
    ASSERT_EQ(editor->currentId(), document->id());
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(editor->document()->characterCount() / 2);
    editor->setTextCursor(cursor);
    QScrollBar *scroll = editor->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    // Comes after the cursor is set, because setting a cursor scrolls it into view and could
    // override this value. Both places are then read back from the editor instead of assumed.
    scroll->setValue(scroll->maximum() / 2);
    const int position = editor->textCursor().position();
    const int offset = scroll->value();

    // A step on the shown document that leaves its text alone, and one on
    // another object, taken back and done again.
    window->workspace().undoStack().push(
        std::make_unique<iw::core::document::SetDocumentStatusCommand>(document, QStringLiteral("Revised")));
    window->workspace().undoStack().push(
        std::make_unique<iw::core::entity::SetEntityNameCommand>(someEntity(), QStringLiteral("Renamed")));
    // The steps come off in reverse: the first undo takes back the entity's name, the second the
    // status, and the redo sets the status again. The body lies beneath both on the stack and is
    // not touched; a third undo would remove the text the cursor stands in.
    for (const char *command : { "edit.undo", "edit.undo", "edit.redo" }) {
        SCOPED_TRACE(command);
        trigger(command);
        EXPECT_EQ(editor->currentId(), document->id());
        EXPECT_EQ(editor->textCursor().position(), position);
        EXPECT_EQ(scroll->value(), offset);
    }
}

TEST_F(ViewFollowingTest, APanelOutOfSightDuringAChangeShowsItOnceShown)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    using namespace iw::desktop;
    // The shown function reads a panel's content directly, even while the panel is hidden; that is
    // how the test sees whether it has waited.
    struct Row
    {
        const char *dock;
        // What the panel shows that the change alters.
        std::function<QString(QWidget *)> shown;
        std::function<void()> change;
    };
    const Row rows[] = {
        { "Relationships",
            [](QWidget *panel) {
                return QString::number(qobject_cast<codex::RelationshipGraphPanel *>(panel)->nodeItems().size());
            },
            [this] {
                // The newcomer takes the category of an existing entity, so it joins one the
                // project already uses.
                Entity *some = someEntity();
                window->workspace().undoStack().push(std::make_unique<iw::core::content::AddObjectCommand>(&project(),
                    std::make_unique<Entity>(ContentId::create(), some->categoryId(), QStringLiteral("Newcomer"))));
            } },
        { "Statistics",
            [](QWidget *panel) { return qobject_cast<analytics::StatisticsPanel *>(panel)->statisticsText(); },
            [this] {
                window->workspace().undoStack().push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
                    someDocument(), QStringLiteral("Four words, no more.")));
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dock);
        const QString name = QString::fromLatin1(row.dock);
        showDock(name);
        QWidget *panel = window->panel(name);
        ASSERT_NE(panel, nullptr);
        // Read while the panel is in front; the panel is then hidden before the change, since the
        // other order would let it follow at once.
        const QString before = row.shown(panel);
        hideBehindATab(name);
        row.change();
        QCoreApplication::processEvents();
        EXPECT_EQ(row.shown(panel), before) << "a panel out of sight waits";
        showDock(name);
        QCoreApplication::processEvents();
        const QString after = row.shown(panel);
        EXPECT_NE(after, before);
        // Taken back while out of sight: shown as it was.
        hideBehindATab(name);
        // The undo also takes this row's change out of the project, so the next row starts from
        // the original content.
        trigger("edit.undo");
        showDock(name);
        QCoreApplication::processEvents();
        EXPECT_EQ(row.shown(panel), before);
    }
}

} // namespace
