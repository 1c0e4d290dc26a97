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
#include "desktop/manuscript/plotthreadspanel.h"
#include "desktop/manuscript/projectfindreplacedialog.h"

#include <DockWidget.h>

#include "support/windowfixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

using iw::core::document::Document;
using iw::desktop::shell::MainWindow;

class ManuscriptDocksTest : public iw::test::WindowTest
{ };

// The bodies of every document, by id.
std::map<QString, QString> documentBodies(const iw::core::project::Project &project)
{
    std::map<QString, QString> bodies;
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
    EXPECT_FALSE(window.findReplaceBar()->isHidden());
}

TEST_F(ManuscriptDocksTest, ReplaceAllInProjectIsOneUndoStep)
{
    MainWindow window;
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    iw::core::project::Project &project = window.workspace().project();
    const std::map<QString, QString> before = documentBodies(project);
    window.showProjectFindReplace();
    iw::desktop::manuscript::ProjectFindReplaceDialog *dialog = window.projectFindDialog();
    ASSERT_NE(dialog, nullptr);

    dialog->regexBox()->setChecked(true);
    dialog->matchCaseBox()->setChecked(true);
    dialog->findField()->setText(QStringLiteral("(the"));
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->status(), QStringLiteral("Invalid pattern"));
    QTest::mouseClick(dialog->replaceAllButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->status(), QStringLiteral("Invalid pattern"));
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 0);

    dialog->findField()->setText(QStringLiteral("\\b([Tt])he\\b"));
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    ASSERT_GT(dialog->resultsTree()->topLevelItemCount(), 1);
    dialog->replaceField()->setText(QStringLiteral("\\1HE"));
    QTest::mouseClick(dialog->replaceAllButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->status().startsWith(QStringLiteral("Replaced ")));
    EXPECT_EQ(window.workspace().undoStack().undoCount(), 1);
    EXPECT_EQ(window.workspace().undoStack().undoText(), QStringLiteral("Replace in Project"));
    EXPECT_NE(documentBodies(project), before);
    // The search ran again on the new text: nothing is left to find.
    EXPECT_EQ(dialog->resultsTree()->topLevelItemCount(), 0);
    window.undo();
    EXPECT_EQ(documentBodies(project), before);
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
    const auto openParents = [&] {
        int open = 0;
        int parents = 0;
        std::vector<QModelIndex> pending { QModelIndex() };
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex child = model->index(row, 0, parent);
                if (model->rowCount(child) == 0)
                    continue;
                ++parents;
                open += outline->isExpanded(child) ? 1 : 0;
                pending.push_back(child);
            }
        }
        EXPECT_GT(parents, 0) << "the sample nests documents";
        return QStringLiteral("%1 of %2").arg(open).arg(parents);
    };
    model->reload();
    EXPECT_TRUE(openParents().startsWith(u"0 of"));
    window.dock(QStringLiteral("Outline"))->toggleView(true);
    window.dock(QStringLiteral("Outline"))->setAsCurrentTab();
    ASSERT_TRUE(QTest::qWaitFor([outline] { return outline->isVisible(); }));
    const QString shown = openParents();
    EXPECT_EQ(shown.section(u' ', 0, 0), shown.section(u' ', 2, 2)) << shown.toStdString();
}
