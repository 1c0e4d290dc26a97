/*
 * Drives a main window over the sample project and checks that what it shows keeps pace with the
 * model. Some tests jump to an object by id and compare the panels, trees and current ids
 * afterwards. Others change the project directly through the undo stack, a tool or a script, call
 * catchUpPanels, and then read the views back. Undo goes through the window's own edit.undo
 * action, with focus first moved to the documents tree so that no text field takes it. A snapshot
 * of the open docks taken before an action serves as proof that a refused jump left the layout
 * alone.
 */
#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/content/objectkind.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/codex/codexcards.h"
#include "desktop/codex/codexmodule.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/media/mediaviewer.h"

#include "support/samplewindow.h"
#include "support/windoweditor.h"

#ifdef IW_TEST_HAVE_SCRIPTING
#include "app/scripting/scriptworld.h"
#endif

#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>

#include <DockAreaWidget.h>
#include <DockManager.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

#include <map>

namespace {

using iw::core::content::ObjectKind;
using iw::core::foundation::ContentId;
using iw::desktop::shell::MainWindow;

class NavigationTest : public iw::test::SampleWindowTest
{
protected:
    // Builds a value keyed by dock name, so that two snapshots can be compared whole and a failure
    // prints the difference. It records only whether a dock is closed: a dock hidden behind
    // another tab still counts as open, so a change of front tab does not show here.
    std::map<QString, bool> openDocks() const
    {
        std::map<QString, bool> open;
        for (const ads::CDockWidget *dock : window->dockManager()->dockWidgetsMap())
            open[dock->objectName()] = !dock->isClosed();
        return open;
    }
    // Reads the name through the codex model rather than from the entity, so a model that was not
    // refreshed after a rename gives the old name and fails the comparison.
    QString codexName(ContentId entity) const
    {
        return window->codexModel()->data(window->codexModel()->indexForEntity(entity)).toString();
    }
};

TEST_F(NavigationTest, EveryKindGoesToItsPanelOrNowhere)
{
    struct Row
    {
        ObjectKind kind;
        const char *dock; // null: nothing happens
    };
    const Row rows[] = {
        { ObjectKind::map, "Maps" },
        { ObjectKind::spreadsheet, "Spreadsheet" },
        { ObjectKind::canvas, "Canvas" },
        { ObjectKind::stat_block, "Stat Blocks" },
        { ObjectKind::random_table, "Random Tables" },
        { ObjectKind::chart, "Charts" },
        { ObjectKind::task, "Board" },
        { ObjectKind::media, "Media" },
        { ObjectKind::timeline, nullptr },
        { ObjectKind::timeline_event, nullptr },
        { ObjectKind::comment, nullptr },
        { ObjectKind::language, nullptr },
    };
    // All rows share one window, so docks opened by earlier rows stay open for later ones.
    for (const Row &row : rows) {
        SCOPED_TRACE(iw::core::content::objectKindName(row.kind).toStdString());
        const ContentId id = firstOf(row.kind);
        // A failed ASSERT leaves the whole test function, so the rows after it are not run; the
        // trace above names the kind that stopped it.
        ASSERT_FALSE(id.isNull()) << "the sample has one";
        if (row.dock) {
            const QString name = QString::fromLatin1(row.dock);
            // Closing the dock first means the jump has to reopen it; a panel already in front
            // would otherwise pass without any work being done.
            window->dock(name)->toggleView(false);
            EXPECT_TRUE(window->navigateToObject(id));
            EXPECT_TRUE(isRaised(name));
            // For media it is not enough that the panel is raised: the viewer must also hold the
            // very object asked for.
            if (row.kind == ObjectKind::media) {
                const auto *viewer = qobject_cast<iw::desktop::media::MediaViewer *>(window->panel(name));
                ASSERT_NE(viewer, nullptr);
                EXPECT_EQ(viewer->mediaId(), id);
            }
        } else {
            // Taken anew for each row, because the rows before this one have changed which docks
            // are open. The jump must return false and leave docks, entity and document exactly as
            // they were.
            const std::map<QString, bool> before = openDocks();
            const ContentId entity = window->currentEntity();
            const ContentId document = window->currentDocument();
            EXPECT_FALSE(window->navigateToObject(id));
            EXPECT_EQ(openDocks(), before);
            EXPECT_EQ(window->currentEntity(), entity);
            EXPECT_EQ(window->currentDocument(), document);
        }
    }
}

TEST_F(NavigationTest, AnEntityUnderCollapsedCategoriesIsExpandedSelectedAndShown)
{
    // The entity nested deepest in the codex tree.
    ContentId deepest;
    // Starting below zero lets an entity with no parent at all win the first comparison, and the
    // strict comparison below keeps the first of several equally deep entities.
    int deepestLevel = -1;
    for (const auto &[id, object] : project().objects()) {
        if (object->kind() != ObjectKind::entity)
            continue;
        // Counts the ancestors in the tree: an entity directly inside a top category has level 1,
        // one inside a subcategory of it has level 2.
        int level = 0;
        for (QModelIndex up = window->codexModel()->indexForEntity(id).parent(); up.isValid(); up = up.parent())
            ++level;
        if (level > deepestLevel) {
            deepestLevel = level;
            deepest = id;
        }
    }
    // At least one ancestor is needed, otherwise the check for expanded parents further down would
    // loop over nothing and pass. It also fails when the sample holds no entity, as the level is
    // then still -1.
    ASSERT_GE(deepestLevel, 1);
    // Collapsing the tree and closing its dock sets up the hardest start: the jump must open the
    // dock, expand the path and select the entry.
    window->codexTree()->collapseAll();
    window->dock(QStringLiteral("Codex"))->toggleView(false);

    EXPECT_TRUE(window->navigateToObject(deepest));
    // The index is asked for again after the jump, since a plain QModelIndex must not be kept
    // across changes to its model.
    const QModelIndex index = window->codexModel()->indexForEntity(deepest);
    EXPECT_EQ(window->codexTree()->currentIndex(), index);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        EXPECT_TRUE(window->codexTree()->isExpanded(up));
    EXPECT_EQ(window->currentEntity(), deepest);
    EXPECT_EQ(window->module<iw::desktop::codex::CodexModule>()->inspector()->entityId(), deepest);
    EXPECT_TRUE(isRaised(QStringLiteral("Codex")));
}

TEST_F(NavigationTest, ADocumentIsSelectedInTheTreeAndShownInTheEditor)
{
    ContentId last;
    // Walks the top-level rows from the end and stops at the first that has a document id, so rows
    // without one are passed over.
    for (int row = window->documentModel()->rowCount() - 1; row >= 0 && last.isNull(); --row)
        last = window->documentModel()->documentId(window->documentModel()->index(row, 0));
    ASSERT_FALSE(last.isNull());
    EXPECT_TRUE(window->navigateToObject(last));
    EXPECT_EQ(window->currentDocument(), last);
    EXPECT_EQ(window->documentsTree()->currentIndex(), window->documentModel()->indexOf(last));
    EXPECT_EQ(iw::test::documentEditor(*window)->currentId(), last);
}

TEST_F(NavigationTest, AnUnknownOrDeletedIdChangesNothingAndSaysSo)
{
    const ContentId map = firstOf(ObjectKind::map);
    // The id is fetched before the removal, so it belonged to a real object that the project no
    // longer has. This covers a stale reference, which differs from an id that was never used.
    window->workspace().undoStack().push(std::make_unique<iw::core::content::RemoveObjectCommand>(&project(), map));
    const std::pair<const char *, ContentId> rows[] = {
        { "never existed", ContentId::create() },
        { "deleted", map },
        { "null", ContentId() },
    };
    for (const auto &[name, id] : rows) {
        SCOPED_TRACE(name);
        // Cleared for each row, so the message left by the row before cannot satisfy the check at
        // the end of the loop.
        window->statusBar()->clearMessage();
        const std::map<QString, bool> before = openDocks();
        const ContentId document = window->currentDocument();
        EXPECT_FALSE(window->navigateToObject(id));
        EXPECT_FALSE(window->navigateToEntity(id));
        EXPECT_EQ(openDocks(), before);
        EXPECT_EQ(window->currentDocument(), document);
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("That item no longer exists in this project."));
    }
}

TEST_F(NavigationTest, CaptureSelectionTakesTheFirstNameInOrder)
{
    ASSERT_TRUE(window->selectObjectForCapture(QStringLiteral("wren")));
    // The search text is lower case while the stored name may not be, hence the comparison that
    // ignores case.
    EXPECT_TRUE(codexName(window->currentEntity()).contains(QStringLiteral("wren"), Qt::CaseInsensitive));
    const std::map<QString, bool> before = openDocks();
    const ContentId entity = window->currentEntity();
    // A name without a match returns false and must leave the selection and the docks from the
    // successful call above in place.
    EXPECT_FALSE(window->selectObjectForCapture(QStringLiteral("no object is called this")));
    EXPECT_EQ(window->currentEntity(), entity);
    EXPECT_EQ(openDocks(), before);
}

TEST_F(NavigationTest, UndoAndRedoRefreshEveryViewAndKeepTheSelection)
{
    ASSERT_TRUE(window->selectObjectForCapture(QStringLiteral("wren")));
    const ContentId wren = window->currentEntity();
    auto *entity = project().objectAs<iw::core::entity::Entity>(wren);
    ASSERT_NE(entity, nullptr);
    const QString oldName = entity->name();
    // The rename is pushed straight onto the stack, bypassing the window's own rename command, and
    // catchUpPanels then has to bring the codex up to date.
    window->workspace().undoStack().push(
        std::make_unique<iw::core::entity::SetEntityNameCommand>(entity, QStringLiteral("Wrenna Vale")));
    window->catchUpPanels();
    EXPECT_EQ(codexName(wren), QStringLiteral("Wrenna Vale"));

    // The focus is in no text field: the project's stack takes the undo.
    window->documentsTree()->setFocus();
    window->commandAction(QStringLiteral("edit.undo"))->trigger();
    // No catchUpPanels call stands between the trigger and these checks, so the undo action itself
    // must have refreshed the views. The same holds for the redo below.
    EXPECT_EQ(entity->name(), oldName);
    EXPECT_EQ(codexName(wren), oldName);
    EXPECT_EQ(window->currentEntity(), wren);
    EXPECT_EQ(window->codexTree()->currentIndex(), window->codexModel()->indexForEntity(wren));
    window->commandAction(QStringLiteral("edit.redo"))->trigger();
    EXPECT_EQ(codexName(wren), QStringLiteral("Wrenna Vale"));
    EXPECT_EQ(window->currentEntity(), wren);
}

TEST_F(NavigationTest, UndoingAChangeToTheShownDocumentIsNotWrittenOver)
{
    const ContentId shown = window->documentModel()->documentId(window->documentModel()->index(0, 0));
    ASSERT_TRUE(window->navigateToObject(shown));
    auto *document = project().objectAs<iw::core::document::Document>(shown);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(iw::test::documentEditor(*window)->currentId(), shown);
    // Kept as the stored body, so the result of the undo can be compared exactly, formatting
    // included.
    const QString before = document->body();
    // A change that did not come from the editor, such as a tool's.
    window->workspace().undoStack().push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
        document, QStringLiteral("Rewritten by the assistant.")));
    window->catchUpPanels();
    EXPECT_EQ(iw::test::documentEditor(*window)->toPlainText(), QStringLiteral("Rewritten by the assistant."));

    window->documentsTree()->setFocus();
    window->commandAction(QStringLiteral("edit.undo"))->trigger();
    EXPECT_EQ(document->body(), before);
    EXPECT_NE(iw::test::documentEditor(*window)->toPlainText(), QStringLiteral("Rewritten by the assistant."));
    // The editor's text is compared in its serialized form, because the plain text would not
    // reveal lost formatting.
    EXPECT_EQ(iw::test::documentEditor(*window)->serializeBody(), before);
    EXPECT_EQ(window->currentDocument(), shown);
    // Showing the document again keeps the model's text.
    iw::test::documentEditor(*window)->commit();
    // The danger is an editor still holding the old text: its commit would write that text over
    // the body the undo has just restored.
    EXPECT_EQ(document->body(), before);
}

TEST_F(NavigationTest, TypingNotYetWrittenBackOutlivesTheUndoOfAnotherChange)
{
    const ContentId shown = window->documentModel()->documentId(window->documentModel()->index(0, 0));
    ASSERT_TRUE(window->navigateToObject(shown));
    window->show();
    iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(*window);
    editor->setFocus();
    // With the cursor at the end the typed text closes the document, which is what the endsWith
    // checks rely on.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" Still here."));
    ASSERT_TRUE(editor->toPlainText().endsWith(QStringLiteral("Still here.")));

    ASSERT_TRUE(window->selectObjectForCapture(QStringLiteral("wren")));
    auto *entity = project().objectAs<iw::core::entity::Entity>(window->currentEntity());
    ASSERT_NE(entity, nullptr);
    // The undone change concerns an entity, not the document being typed in, so refreshing after
    // the undo must not reload the editor and drop the typing.
    window->workspace().undoStack().push(
        std::make_unique<iw::core::entity::SetEntityNameCommand>(entity, QStringLiteral("Wrenna")));
    window->documentsTree()->setFocus();
    window->commandAction(QStringLiteral("edit.undo"))->trigger();
    EXPECT_NE(entity->name(), QStringLiteral("Wrenna"));
    EXPECT_TRUE(editor->toPlainText().endsWith(QStringLiteral("Still here.")));
    // Only now is the typing required to be in the model; the check after it reads the document's
    // body instead of the editor.
    window->commitPendingEdits();
    EXPECT_TRUE(
        project().objectAs<iw::core::document::Document>(shown)->body().contains(QStringLiteral("Still here.")));
}

TEST_F(NavigationTest, AnImportShowsInTheDocumentTreeAfterTheRefresh)
{
    // Tools read only inside the project folder.
    const QString file = QDir(window->workspace().folderPath()).filePath(QStringLiteral("Harbour notes.md"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The return value is the number of bytes written: 15 for the heading, 2 line breaks, 24 for
    // the sentence and a last line break make 42.
    ASSERT_EQ(out.write("# Harbour notes\n\nThe tide comes in twice.\n"), 42);
    // Closing flushes the buffered bytes to disk, so the tool finds the full text when it opens
    // the file by path.
    out.close();
    const int before = window->documentModel()->rowCount();
    const ContentId shown = window->currentDocument();
    const auto result = window->toolRegistry()->callTool(
        QStringLiteral("import_file"), QJsonObject { { QStringLiteral("path"), file } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    window->catchUpPanels();
    // rowCount without a parent counts top-level rows only, so the imported document has to appear
    // at the top level of the tree.
    EXPECT_GT(window->documentModel()->rowCount(), before);
    bool found = false;
    for (int row = 0; row < window->documentModel()->rowCount(); ++row) {
        const QModelIndex index = window->documentModel()->index(row, 0);
        found = found || index.data().toString().contains(QStringLiteral("Harbour"));
    }
    EXPECT_TRUE(found);
    // An import adds to the tree but must not move the user away from the document being read.
    EXPECT_EQ(window->currentDocument(), shown);
}

#ifdef IW_TEST_HAVE_SCRIPTING
TEST_F(NavigationTest, AScriptChangeShowsInEveryViewAfterTheRefresh)
{
    ASSERT_TRUE(window->selectObjectForCapture(QStringLiteral("wren")));
    const ContentId wren = window->currentEntity();
    // The script world gets the window's own project and undo stack, which is why its changes can
    // be refreshed into the views and undone with the window's action.
    iw::app::scripting::ScriptWorld world(&project(), &window->workspace().undoStack());
    ASSERT_TRUE(world.renameEntity(wren.toString(), QStringLiteral("Wren the Elder")));
    const QString created = world.createDocument(QStringLiteral("Appendix of Tides"));
    ASSERT_FALSE(created.isEmpty());
    window->catchUpPanels();
    EXPECT_EQ(codexName(wren), QStringLiteral("Wren the Elder"));
    EXPECT_EQ(window->module<iw::desktop::codex::CodexModule>()->inspector()->entityId(), wren);
    const ContentId appendix = ContentId::fromString(created);
    EXPECT_TRUE(window->documentModel()->indexOf(appendix).isValid());

    // Undoing the script's document takes it out of the tree again.
    window->documentsTree()->setFocus();
    // One undo takes back the latest step, the new document; the earlier rename is not part of
    // what is checked here.
    window->commandAction(QStringLiteral("edit.undo"))->trigger();
    EXPECT_FALSE(window->documentModel()->indexOf(appendix).isValid());
}
#endif

} // namespace
