/*
 * Checks which commands the codex, documents and outline panes run from keys and from tool bar
 * menus. The real commands are replaced by recorders that append their id to a shared list; each
 * check clears that list, sends a key or triggers an entry, and compares the whole list, so an
 * extra command fails as surely as a missing one. Keys depend on keyboard focus, so the window
 * must be shown and active before they are sent. The menu test reads the enabled states first,
 * while the window's own commands are still defined, and puts in the recorders afterwards.
 */
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/panecommands.h"
#include "desktop/shell/shortcutregistry.h"
#include "desktop/shell/toolbarregistry.h"

#include "app/entity/codextree.h"

#include "support/windowfixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <vector>

namespace {

using iw::desktop::shell::MainWindow;

// Every command the pane keys and menus can run, each recording its id.
class PaneCommandsTest : public iw::test::WindowTest
{
protected:
    // Call it after the window is built, so that these definitions replace the window's own and no
    // key really deletes or renames anything. The lambdas hold a pointer to a string literal,
    // which outlives the local array, and a pointer to the fixture, which outlives a window local
    // to a test.
    void defineRecording(MainWindow &window)
    {
        const char *ids[] = { "codex.deleteEntity", "codex.deleteCategory", "codex.renameEntity",
            "codex.renameCategory", "codex.newEntity", "codex.newCategory", "doc.delete", "doc.rename", "doc.new",
            "doc.moveUp", "doc.demote" };
        for (const char *id : ids)
            window.commands().define(QString::fromLatin1(id), [this, id] { ran.push_back(QString::fromLatin1(id)); });
    }

    // The entries of the tool bar's menu button with that text.
    static QMenu *menuOf(QToolBar *toolBar, const QString &text)
    {
        // The search covers nested children and compares the full button text, arrow included. The
        // result is null when no button matches, so callers assert on it before use.
        for (QToolButton *button : toolBar->findChildren<QToolButton *>()) {
            if (button->text() == text)
                return button->menu();
        }
        return nullptr;
    }

    static QStringList textsOf(QMenu *menu)
    {
        QStringList texts;
        // A separator has no text worth comparing, so it becomes "-"; an expected list can then
        // fix its position among the entries too.
        for (const QAction *action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

    static QAction *entry(QMenu *menu, const QString &text)
    {
        // Returns the first entry with exactly this text. Texts are unique only within a menu:
        // "Toggle Pin" stands in both More menus, so the right menu has to be passed in.
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // Ids in the order the commands ran. It is never cleared by the recorders, so a test clears it
    // before each step it wants to look at alone.
    std::vector<QString> ran;
};

// What is current in the codex tree before a key is pressed. It is set for rows about the other
// views as well, to show that it has no influence there.
enum class Current {
    entity,
    category,
    nothing,
};

// One key press: the view that has focus, the codex state and the single command expected to run.
struct KeyRow
{
    const char *name;
    const char *view;
    Current current;
    Qt::Key key;
    // Empty: the key runs nothing.
    const char *command;
};

TEST_F(PaneCommandsTest, KeysActOnTheFocusedViewAndWhatIsCurrentInIt)
{
    const KeyRow rows[] = {
        { "delete an entity", "codex", Current::entity, Qt::Key_Delete, "codex.deleteEntity" },
        { "delete a category", "codex", Current::category, Qt::Key_Delete, "codex.deleteCategory" },
        { "delete with nothing current", "codex", Current::nothing, Qt::Key_Delete, "" },
        { "rename an entity", "codex", Current::entity, Qt::Key_F2, "codex.renameEntity" },
        { "rename a category", "codex", Current::category, Qt::Key_F2, "codex.renameCategory" },
        { "rename with nothing current", "codex", Current::nothing, Qt::Key_F2, "" },
        { "insert beside an entity", "codex", Current::entity, Qt::Key_Insert, "codex.newEntity" },
        { "insert into a category", "codex", Current::category, Qt::Key_Insert, "codex.newEntity" },
        { "insert with nothing current", "codex", Current::nothing, Qt::Key_Insert, "codex.newCategory" },
        // The same keys in the documents tree act on documents, whatever the
        // codex has current.
        { "delete a document", "documents", Current::entity, Qt::Key_Delete, "doc.delete" },
        { "rename a document", "documents", Current::category, Qt::Key_F2, "doc.rename" },
        { "insert a document", "documents", Current::entity, Qt::Key_Insert, "doc.new" },
        { "delete in the outline", "outline", Current::entity, Qt::Key_Delete, "doc.delete" },
        { "rename in the outline", "outline", Current::entity, Qt::Key_F2, "doc.rename" },
        { "the outline adds nothing", "outline", Current::nothing, Qt::Key_Insert, "" },
    };
    MainWindow window;
    // The sample project supplies the entity and the categories that the rows make current.
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    defineRecording(window);
    window.show();
    window.activateWindow();
    // Qt gives a widget keyboard focus only in the active window, so without this wait the key
    // presses could be sent before focus and shortcuts work.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QModelIndex category;
    // Takes the first top-level row that has a category id. The index can be reused for all rows
    // because the recorders leave the model as it is.
    for (int row = 0; row < window.codexModel()->rowCount() && !category.isValid(); ++row) {
        if (!window.codexModel()->categoryIdAt(window.codexModel()->index(row, 0)).isNull())
            category = window.codexModel()->index(row, 0);
    }
    ASSERT_TRUE(category.isValid());

    for (const KeyRow &row : rows) {
        SCOPED_TRACE(row.name);
        switch (row.current) {
        case Current::entity:
            // Selecting through the window makes the entity current in the codex; the assertion
            // after it guards against a match of another kind of object.
            ASSERT_TRUE(window.selectObjectForCapture(QStringLiteral("Wren")));
            ASSERT_FALSE(window.currentEntity().isNull());
            break;
        case Current::category:
            window.codexTree()->setCurrentIndex(category);
            // Making a category current must clear the current entity, otherwise Delete and F2
            // could not tell which of the two is meant.
            ASSERT_TRUE(window.currentEntity().isNull());
            break;
        case Current::nothing:
            // An invalid index removes the current item, which is the state where Delete and F2
            // run nothing and Insert offers a new category.
            window.codexTree()->setCurrentIndex(QModelIndex());
            ASSERT_TRUE(window.currentEntity().isNull());
            ASSERT_TRUE(window.currentCategory().isNull());
            break;
        }
        // Any name other than "codex" and "documents" selects the outline, so a misspelt name in a
        // row would quietly test the outline.
        QTreeView *view = QLatin1String(row.view) == QLatin1String("codex") ? window.codexTree()
            : QLatin1String(row.view) == QLatin1String("documents")         ? window.documentsTree()
                                                                            : window.outlineView();
        // Focus is set after the selection, since selecting may move it to another widget.
        view->setFocus();
        ran.clear();
        QTest::keyClick(view, row.key);
        // An empty string starts with its terminating zero, so the row expects an empty list;
        // otherwise the list holds exactly one id.
        const std::vector<QString> expected
            = *row.command ? std::vector<QString> { QString::fromLatin1(row.command) } : std::vector<QString> {};
        EXPECT_EQ(ran, expected);
    }

    // Without focus in a pane's view its keys do nothing.
    window.codexTree()->setCurrentIndex(category);
    // A category is current, so Delete and F2 would each have a command to run if the keys were
    // bound to the whole window instead of the focused view.
    window.audienceCombo()->setFocus();
    ran.clear();
    QTest::keyClick(window.audienceCombo(), Qt::Key_Delete);
    QTest::keyClick(window.audienceCombo(), Qt::Key_F2);
    EXPECT_TRUE(ran.empty());
}

TEST_F(PaneCommandsTest, ToolBarMenusWaitForTheirCommandsAndRunThem)
{
    // No project is opened here; the checks below assert that a document is current all the same,
    // which the document entries depend on.
    MainWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *codexBar = window.findChild<QToolBar *>(QStringLiteral("codexToolBar"));
    auto *manuscriptBar = window.findChild<QToolBar *>(QStringLiteral("manuscriptToolBar"));
    ASSERT_TRUE(codexBar && manuscriptBar);
    QMenu *codexNew = menuOf(codexBar, QStringLiteral("New ▾"));
    QMenu *codexMore = menuOf(codexBar, QStringLiteral("More ▾"));
    QMenu *documentsNew = menuOf(manuscriptBar, QStringLiteral("New ▾"));
    QMenu *documentsMore = menuOf(manuscriptBar, QStringLiteral("More ▾"));
    ASSERT_TRUE(codexNew && codexMore && documentsNew && documentsMore);

    // The lists are compared in order and in full, so adding, renaming or moving a menu entry
    // means changing these lines too.
    EXPECT_EQ(textsOf(codexNew),
        QStringList({ "Category…", "Subcategory…", "Entity…", "Entity from Template…", "Field…", "Task for Entity…" }));
    EXPECT_EQ(textsOf(codexMore),
        QStringList({ "Rename Entity…", "Duplicate Entity", "Rename Category…", "Delete Entity", "Delete Category",
            "Toggle Pin", "Edit Tags…", "Save Entity as Template…", "Manage Entity Templates…", "Merge Entity Into…",
            "Split Entity…", "State Over Time…", "Draft Details with AI…" }));
    EXPECT_EQ(textsOf(documentsNew), QStringList({ "Document…", "Note…", "Today's Note", "Task for Document…" }));
    EXPECT_EQ(textsOf(documentsMore),
        QStringList({ "Change Kind…", "Toggle Pin", "Show Unsupported Claims…", "Tidy Screenplay Formatting",
            "Mark Screenplay Revision", "Version History…", "Variants", "-", "Move Up", "Move Down", "Promote",
            "Demote", "Delete Document" }));
    // The codex bar keeps Expand All and Collapse All after its menus.
    EXPECT_EQ(
        window.toolbarRegistry()->find(QStringLiteral("codex"), QStringLiteral("a0"))->text, QStringLiteral("New ▾"));
    EXPECT_EQ(window.toolbarRegistry()->find(QStringLiteral("manuscript"), QStringLiteral("a1"))->text,
        QStringLiteral("More ▾"));

    // With nothing selected in the codex only its entries that need no
    // selection are enabled; the document commands (a document is current)
    // all are.
    ASSERT_TRUE(window.currentEntity().isNull() && window.currentCategory().isNull());
    ASSERT_FALSE(window.currentDocument().isNull());
    const QStringList codexEnabled = { "Category…", "Entity from Template…", "Manage Entity Templates…" };
    for (QMenu *menu : { codexNew, codexMore, documentsNew, documentsMore }) {
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator()) {
                const bool codex = menu == codexNew || menu == codexMore;
                // Document entries must all be on, codex entries only when listed. "Toggle Pin"
                // shows the difference: expected off in the codex menu and on in the documents
                // menu.
                EXPECT_EQ(action->isEnabled(), !codex || codexEnabled.contains(action->text()))
                    << action->text().toStdString();
            }
        }
    }
    // Drafting exists and, like the other entity entries, waits for an entity.
    EXPECT_TRUE(window.hasCommand(QStringLiteral("codex.draftEntityDetails")));

    defineRecording(window);
    QAction *newEntity = entry(codexNew, QStringLiteral("Entity…"));
    ASSERT_NE(newEntity, nullptr);
    // A new entity goes into the current category: enabled once there is one.
    EXPECT_FALSE(newEntity->isEnabled());
    // The first top-level row is taken to be a category, and the next line asserts it. The entry
    // must switch on from the selection change alone.
    window.codexTree()->setCurrentIndex(window.codexTree()->model()->index(0, 0));
    ASSERT_FALSE(window.currentCategory().isNull());
    EXPECT_TRUE(newEntity->isEnabled());
    EXPECT_TRUE(entry(codexNew, QStringLiteral("Field…"))->isEnabled());
    // A category is current but no entity, so entries that act on an entity stay off while those
    // that need only a category are on.
    EXPECT_FALSE(entry(codexMore, QStringLiteral("Rename Entity…"))->isEnabled());
    newEntity->trigger();
    EXPECT_EQ(ran, std::vector<QString> { QStringLiteral("codex.newEntity") });

    // The registered document keys work anywhere in the window, rebindable.
    window.codexTree()->setFocus();
    ran.clear();
    // Focus is in the codex tree on purpose: unlike Delete, F2 and Insert, these two shortcuts
    // must reach the document commands from another pane.
    QTest::keyClick(window.codexTree(), Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(window.codexTree(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ran, (std::vector<QString> { QStringLiteral("doc.moveUp"), QStringLiteral("doc.demote") }));
    const auto *moveUp = window.shortcutRegistry()->find(QStringLiteral("doc.moveUp"));
    ASSERT_NE(moveUp, nullptr);
    // The same action object must be in the registry and in the menu, so a key rebound through the
    // registry also applies to the menu entry.
    EXPECT_EQ(moveUp->action, entry(documentsMore, QStringLiteral("Move Up")));

    // "Variants" is filled each time it opens, once its filler exists.
    QMenu *variants = entry(documentsMore, QStringLiteral("Variants"))->menu();
    ASSERT_NE(variants, nullptr);
    // The window's own filler is there; without one the entry is off.
    EXPECT_TRUE(variants->menuAction()->isEnabled());
    // Defining the menu with an empty function takes the filler away, and the entry must go off at
    // once, without the menu being opened.
    window.commands().defineMenu(QStringLiteral("doc.variants"), {});
    EXPECT_FALSE(variants->menuAction()->isEnabled());
    int fills = 0;
    window.commands().defineMenu(QStringLiteral("doc.variants"), [&fills](QMenu &menu) {
        ++fills;
        menu.addAction(QStringLiteral("Draft %1").arg(fills));
    });
    EXPECT_TRUE(variants->menuAction()->isEnabled());
    // The signal is emitted directly, which runs the filling without a real popup. Two openings
    // call the filler twice, giving "Draft 1" and then "Draft 2"; only the second may remain, so
    // the menu has to be emptied before each filling.
    Q_EMIT variants->aboutToShow();
    Q_EMIT variants->aboutToShow();
    EXPECT_EQ(textsOf(variants), QStringList({ "Draft 2" }));
}

} // namespace
