/*
 * Checks the plot thread panel against a real project: the thread tree, the list that ticks
 * threads for the current scene, and the add, rename and delete actions. Tests put threads
 * straight into the project, which makes no undo step, so that a count on the stack comes from the
 * panel alone. The actions open modal dialogs, so the answer has to be arranged before the action
 * is called. Each change must be one step, and where a test undoes it, the project's files must
 * match the earlier ones.
 */
#include "desktop/manuscript/plotthreadspanel.h"

#include "core/entity/entity.h"
#include "core/plot/plotthread.h"
#include "core/undo/undostack.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace iw::desktop::manuscript {
namespace {

using core::plot::PlotThread;

class PlotThreads : public ::testing::Test
{
protected:
    PlotThreads()
    {
        scene = manuscript.addDocument(QStringLiteral("Scene"), QStringLiteral("Words here."));
        panel.setWorkspace(manuscript.workspace.get());
    }
    // Drops answers still waiting for a dialog, so that none is left over for the next test.
    void TearDown() override { test::stopModalAnswers(); }

    // Call this before the action that opens the dialog. The text is captured by value because the
    // answer is given after this method has returned.
    void answerText(const QString &text)
    {
        test::whenModalOpens<QInputDialog>([text](QInputDialog *input) {
            input->setTextValue(text);
            input->accept();
        });
    }

    // The panel is refreshed by hand because the threads are written to the project behind its
    // back.
    void setThreads(std::vector<PlotThread> threads)
    {
        manuscript.project().setPlotThreads(std::move(threads));
        panel.refresh();
    }

    test::ManuscriptProject manuscript;
    core::document::Document *scene = nullptr;
    PlotThreadsPanel panel;
};

TEST_F(PlotThreads, EmptyProjectShowsTheEmptyStateAndCounts)
{
    // Page 1 is the empty state and page 0 the threads; a missing workspace also leads to page 1.
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    // The scene counts as untagged even while there is no thread to put it on.
    EXPECT_EQ(panel.countLabel()->text(), QStringLiteral("1 untagged scene(s)"));
    EXPECT_EQ(panel.sceneLabel()->text(), QStringLiteral("Select a scene to set its threads."));
    EXPECT_FALSE(panel.membershipList()->isEnabled());
    panel.setWorkspace(nullptr);
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    EXPECT_TRUE(panel.countLabel()->text().isEmpty());
}

TEST_F(PlotThreads, AddingAThreadIsOneStepWithTheNextDefaultColour)
{
    std::vector<PlotThread> eight;
    // With eight threads in place the new one is the ninth, and the colour checked below is the
    // default expected there.
    for (int index = 0; index < 8; ++index)
        eight.push_back({ QStringLiteral("t%1").arg(index), QStringLiteral("T%1").arg(index), {}, {}, {} });
    setThreads(eight);
    const QString before = manuscript.files();
    QSignalSpy changed(&panel, &PlotThreadsPanel::plotThreadsChanged);
    answerText(QStringLiteral("  Revenge  "));
    panel.addThread();
    const std::vector<PlotThread> &threads = manuscript.project().plotThreads();
    ASSERT_EQ(threads.size(), 9U);
    // The blanks typed round the name are trimmed before it is stored and used in the undo text.
    EXPECT_EQ(threads.back().name, QStringLiteral("Revenge"));
    EXPECT_EQ(threads.back().color, QStringLiteral("#c0392b"));
    // QUuid writes braces round an id by default; a thread's id is kept without them.
    EXPECT_FALSE(threads.back().id.contains(u'{'));
    EXPECT_EQ(manuscript.stack().undoText(), u"New Plot Thread “Revenge”"_qs);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(panel.pages()->currentIndex(), 0);
    manuscript.stack().undo();
    EXPECT_EQ(manuscript.files(), before);
}

TEST_F(PlotThreads, LabelsNameArcsAndUnnamedThreads)
{
    auto entity = std::make_unique<core::entity::Entity>(
        core::foundation::ContentId::create(), core::foundation::CategoryId::create(), QStringLiteral("Kara"));
    // The id is read before the entity is moved into the project, as the pointer is empty
    // afterwards.
    const core::foundation::ContentId kara = entity->id();
    manuscript.project().addObject(std::move(entity));
    scene->setPlotThreadIds({ QStringLiteral("a") });
    // One thread for each label: no name and an unreadable colour, an arc whose entity exists, and
    // an arc whose id is in no object, which shows as "?".
    setThreads({ { QStringLiteral("a"), QString(), QStringLiteral("nonsense"), {}, {} },
        { QStringLiteral("b"), QStringLiteral("Arc"), {}, {}, kara },
        { QStringLiteral("c"), QStringLiteral("Lost"), {}, {}, core::foundation::ContentId::create() } });
    QTreeWidget *tree = panel.threadTree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("(unnamed thread)"));
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    // A scene's row under a thread carries the document's id in this role.
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->data(0, Qt::UserRole + 1).toString(), scene->id().toString());
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Arc  (arc: Kara)"));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("Lost  (arc: ?)"));
    EXPECT_EQ(panel.countLabel()->text(), QStringLiteral("All scenes are on a thread"));
    // A colour that cannot be read falls back to mid grey.
    EXPECT_EQ(colourSwatch(QStringLiteral("nonsense")).toImage().pixelColor(0, 0), QColor(0x88, 0x88, 0x88));
}

TEST_F(PlotThreads, TickingAThreadTagsTheSceneInOneStep)
{
    setThreads({ { QStringLiteral("a"), QStringLiteral("Main"), {}, {}, {} } });
    panel.setCurrentScene(scene->id());
    EXPECT_EQ(manuscript.stack().undoCount(), 0); // rebuilding pushes nothing
    EXPECT_EQ(panel.sceneLabel()->text(), QStringLiteral("This scene: Scene"));
    QListWidgetItem *item = panel.membershipList()->item(0);
    ASSERT_TRUE(item);
    // Setting the check state from code stands in for the user's tick. The tree is read only after
    // the pending events have run.
    item->setCheckState(Qt::Checked);
    QCoreApplication::processEvents();
    EXPECT_EQ(scene->plotThreadIds(), std::vector<QString> { QStringLiteral("a") });
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    EXPECT_EQ(manuscript.stack().undoText(), u"Add “Scene” to Plot Thread “Main”"_qs);
    EXPECT_EQ(panel.threadTree()->topLevelItem(0)->childCount(), 1);
}

TEST_F(PlotThreads, DeletingAThreadUntagsEveryObjectInOneStep)
{
    // The scene is also tagged "b", which is no thread of the project. Deleting "a" must leave
    // that tag alone.
    scene->setPlotThreadIds({ QStringLiteral("a"), QStringLiteral("b") });
    setThreads({ { QStringLiteral("a"), QStringLiteral("Main"), {}, {}, {} } });
    const QString before = manuscript.files();
    test::answerMessageBox(QMessageBox::Yes);
    panel.deleteThread(QStringLiteral("a"));
    EXPECT_TRUE(manuscript.project().plotThreads().empty());
    EXPECT_EQ(scene->plotThreadIds(), std::vector<QString> { QStringLiteral("b") });
    // Removing the thread and untagging the scene share one step, so a single undo brings both
    // back.
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    EXPECT_EQ(manuscript.stack().undoText(), u"Delete Plot Thread “Main”"_qs);
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    manuscript.stack().undo();
    EXPECT_EQ(manuscript.files(), before);
}

TEST_F(PlotThreads, RenamingToTheSameNamePushesNothing)
{
    setThreads({ { QStringLiteral("a"), QStringLiteral("Main"), {}, {}, {} } });
    // "Main " is trimmed to the name the thread already has, so nothing is pushed. The rename to
    // "Quest" then shows that a real change does make a step.
    answerText(QStringLiteral("Main "));
    panel.renameThread(QStringLiteral("a"));
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
    answerText(QStringLiteral("Quest"));
    panel.renameThread(QStringLiteral("a"));
    EXPECT_EQ(manuscript.project().plotThreads()[0].name, QStringLiteral("Quest"));
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
}

} // namespace
} // namespace iw::desktop::manuscript
