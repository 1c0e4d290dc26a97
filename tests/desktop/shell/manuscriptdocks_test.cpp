/*
 * Checks that the manuscript panels sit in their docks and that project-wide find, replace and the
 * outline work through the real widgets. The tests open the sample, drive the dialog with
 * simulated clicks and keys, and compare the project's document bodies with what the editor and
 * the result tree show. Text can be pending in the editor or committed to the project, and a
 * search is expected to commit it first. The last test counts expanded rows to show that a hidden
 * outline puts that work off.
 */
#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/editor/documentdetails.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/manuscript/beatsheetpanel.h"
#include "desktop/manuscript/corkboardpanel.h"
#include "desktop/manuscript/manuscriptmodule.h"
#include "desktop/manuscript/plotthreadspanel.h"
#include "desktop/manuscript/projectfindreplacedialog.h"

#include <DockWidget.h>

#include "support/windoweditor.h"
#include "support/windowfixture.h"

#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::desktop::manuscript::ManuscriptModule;
using iw::desktop::manuscript::ProjectFindReplaceDialog;
using iw::desktop::shell::MainWindow;

// Declared in the unnamed namespace, yet usable by the test after its end, since both are in one
// translation unit.
class ManuscriptDocksTest : public iw::test::WindowTest
{ };

// The bodies of every document, by id.
std::map<QString, QString> documentBodies(const iw::core::project::Project &project)
{
    // Holds copies of the texts, so a snapshot taken before a change stays as it was and two
    // snapshots compare with ==.
    std::map<QString, QString> bodies;
    // The project holds objects of other types too; the cast passes over them.
    for (const auto &[id, object] : project.objects()) {
        if (const auto *document = dynamic_cast<const Document *>(object.get()))
            bodies[id.toString()] = document->body();
    }
    return bodies;
}

TEST_F(ManuscriptDocksTest, DocksHoldThePanelsAndFollowTheCurrentDocument)
{
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    auto *info = qobject_cast<iw::desktop::editor::DocumentInspector *>(window.panel(QStringLiteral("Document Info")));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(
        qobject_cast<iw::desktop::manuscript::CorkboardPanel *>(window.panel(QStringLiteral("Corkboard"))), nullptr);
    ASSERT_NE(qobject_cast<iw::desktop::manuscript::PlotThreadsPanel *>(window.panel(QStringLiteral("Plot Threads"))),
        nullptr);
    ASSERT_NE(
        qobject_cast<iw::desktop::manuscript::BeatSheetPanel *>(window.panel(QStringLiteral("Beat Sheet"))), nullptr);
    const QModelIndex first = window.documentModel()->index(0, 0);
    ASSERT_TRUE(first.isValid());
    window.documentsTree()->setCurrentIndex(first);
    EXPECT_EQ(info->documentId(), window.documentModel()->documentId(first));
    EXPECT_TRUE(window.hasCommand(QStringLiteral("edit.findInProject")));
    window.commandAction(QStringLiteral("edit.find"))->trigger();
    // isHidden() is used because this window is never shown: isVisible() would be false whatever
    // the command did.
    EXPECT_FALSE(window.findReplaceBar()->isHidden());
}

TEST_F(ManuscriptDocksTest, ReplaceAllInProjectIsOneUndoStep)
{
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    iw::core::project::Project &project = window.workspace().project();
    const std::map<QString, QString> before = documentBodies(project);
    window.module<ManuscriptModule>()->showProjectFindReplace();
    ProjectFindReplaceDialog *dialog = window.module<ManuscriptModule>()->projectFindDialog();
    ASSERT_NE(dialog, nullptr);

    dialog->regexBox()->setChecked(true);
    // Case has to matter for the last search of this test: "tHE" would otherwise match the pattern
    // again.
    dialog->matchCaseBox()->setChecked(true);
    // The group is never closed, so this is not a valid regular expression.
    dialog->findField()->setText(QStringLiteral("(the"));
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->status(), QStringLiteral("Invalid pattern"));
    // Replacing has to refuse the pattern as well, and must not leave an empty step on the undo
    // stack.
    QTest::mouseClick(dialog->replaceAllButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->status(), QStringLiteral("Invalid pattern"));
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);

    // The group keeps the first letter and \1 puts it back: "the" becomes "tHE" and "The" becomes
    // "THE". Neither matches the pattern again, which is why the repeated search can end with no
    // results.
    dialog->findField()->setText(QStringLiteral("\\b([Tt])he\\b"));
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    // Each top-level item is a document with matches. More than one is needed, or a single undo
    // step would say nothing about a change across documents.
    ASSERT_GT(dialog->resultsTree()->topLevelItemCount(), 1);
    dialog->replaceField()->setText(QStringLiteral("\\1HE"));
    QTest::mouseClick(dialog->replaceAllButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->status().startsWith(QStringLiteral("Replaced ")));
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 1);
    EXPECT_EQ(window.workspace().undoStack().undoText(), QStringLiteral("Replace in Project"));
    EXPECT_NE(documentBodies(project), before);
    // The search ran again on the new text: nothing is left to find.
    EXPECT_EQ(dialog->resultsTree()->topLevelItemCount(), 0);
    // This one undo must restore every changed document.
    window.undo();
    EXPECT_EQ(documentBodies(project), before);
}

// The search reads the text as the writer sees it: words typed in the editor
// and not committed yet are found, and choosing a match brings its document
// back to the editor with that match selected.
TEST_F(ManuscriptDocksTest, FindInProjectFindsTheTypingAndSelectsTheChosenMatch)
{
    MainWindow window;
    window.show();
    // The window must be on screen before keys are sent to its editor and focus is moved.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    const iw::core::project::Project &project = window.workspace().project();
    std::vector<ContentId> prose;
    // Picks documents that can be typed in and reached: prose, not locked, and present in the
    // tree's model.
    for (const ContentId &id : project.objectIds()) {
        const auto *document = project.objectAs<Document>(id);
        if (document && document->kind() == iw::core::document::DocumentKind::prose && !document->isLocked()
            && window.documentModel()->indexOf(id).isValid())
            prose.push_back(id);
    }
    // One document takes the typing; the other takes its place in the editor later.
    ASSERT_GE(prose.size(), 2U);
    const ContentId typedIn = prose[0];
    const ContentId other = prose[1];
    const QString word = QStringLiteral("Zyxquorbel");

    // Opened first: the command itself commits the typing before it runs.
    ASSERT_TRUE(window.commands().run(QStringLiteral("edit.findInProject")));
    ProjectFindReplaceDialog *dialog = window.module<ManuscriptModule>()->projectFindDialog();
    ASSERT_NE(dialog, nullptr);
    window.documentsTree()->setCurrentIndex(window.documentModel()->indexOf(typedIn));
    iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(window);
    ASSERT_EQ(editor->currentId(), typedIn);
    // Typing at the end leaves the words already there whole.
    editor->moveCursor(QTextCursor::End);
    // arg() fills both places, so the word is typed twice and the second match can be told from
    // the first.
    QTest::keyClicks(editor, QStringLiteral(" %1 and %1").arg(word));
    // These two checks fix the starting point: the word is in the editor and not yet in the
    // project.
    ASSERT_TRUE(editor->hasPendingEdits());
    ASSERT_FALSE(project.objectAs<Document>(typedIn)->body().contains(word));

    dialog->findField()->setText(word);
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    // Searching has committed the typing, so both words are now in the stored body.
    EXPECT_FALSE(editor->hasPendingEdits());
    EXPECT_EQ(project.objectAs<Document>(typedIn)->body().count(word), 2);
    QTreeWidget *results = dialog->resultsTree();
    ASSERT_EQ(results->topLevelItemCount(), 1);
    QTreeWidgetItem *found = results->topLevelItem(0);
    ASSERT_EQ(found->childCount(), 2);
    // Each match row carries its document's id as text under Qt::UserRole.
    EXPECT_EQ(ContentId::fromString(found->child(1)->data(0, Qt::UserRole).toString()), typedIn);

    // Another document in the editor meanwhile; the second match is chosen.
    window.documentsTree()->setCurrentIndex(window.documentModel()->indexOf(other));
    ASSERT_EQ(editor->currentId(), other);
    results->setCurrentItem(found->child(1));
    results->setFocus();
    // Return on the current row chooses it, which must bring the first document back.
    QTest::keyClick(results, Qt::Key_Return);
    EXPECT_EQ(editor->currentId(), typedIn);
    // textCursor() returns a copy, so it has to be taken after the match is chosen.
    const QTextCursor selected = editor->textCursor();
    EXPECT_EQ(selected.selectedText(), word);
    // lastIndexOf() gives the start of the second word; selecting the first match would pass the
    // text check but fail here.
    EXPECT_EQ(selected.selectionStart(), editor->toPlainText().lastIndexOf(word));
}

} // namespace

// Opening every row of the outline walks the whole manuscript, so a hidden
// outline does it when it is shown, not at every reload.
TEST_F(ManuscriptDocksTest, AHiddenOutlineOpensItsRowsWhenShown)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    QTreeView *outline = window.outlineView();
    window.dock(QStringLiteral("Outline"))->toggleView(false);
    ASSERT_FALSE(outline->isVisible());
    const auto model = window.documentModel();
    // Counts the rows that have children and how many of them are expanded. It walks the tree with
    // its own stack, starting from the invalid index, which stands for the root.
    const auto openParents = [&] {
        int open = 0;
        int parents = 0;
        std::vector<QModelIndex> pending { QModelIndex() };
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex child = model->index(row, 0, parent);
                // Rows without children are left out, since there is nothing in them to open.
                if (model->rowCount(child) == 0)
                    continue;
                ++parents;
                open += outline->isExpanded(child) ? 1 : 0;
                pending.push_back(child);
            }
        }
        // Without nested documents the result would be "0 of 0", which would pass both checks
        // below without testing anything.
        EXPECT_GT(parents, 0) << "the sample nests documents";
        return QStringLiteral("%1 of %2").arg(open).arg(parents);
    };
    model->reload();
    EXPECT_TRUE(openParents().startsWith(u"0 of"));
    window.dock(QStringLiteral("Outline"))->toggleView(true);
    // Opening the dock may leave it behind another tab of its area, so it is also brought to the
    // front.
    window.dock(QStringLiteral("Outline"))->setAsCurrentTab();
    ASSERT_TRUE(QTest::qWaitFor([outline] { return outline->isVisible(); }));
    const QString shown = openParents();
    // Compares the first and third words of the text: "4 of 4" passes, "3 of 4" does not.
    EXPECT_EQ(shown.section(u' ', 0, 0), shown.section(u' ', 2, 2)) << shown.toStdString();
}
