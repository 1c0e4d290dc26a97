#include "desktop/manuscript/beatsheetpanel.h"

#include "core/undo/undostack.h"
#include "support/manuscriptproject.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace iw::desktop::manuscript {
namespace {

using core::plot::BeatAssignment;
using core::plot::BeatSheet;

class BeatSheetTest : public ::testing::Test
{
protected:
    BeatSheetTest()
    {
        scene = manuscript.addDocument(QStringLiteral("Turn"));
        panel.setWorkspace(manuscript.workspace.get());
    }

    void settle() { QCoreApplication::processEvents(); }

    test::ManuscriptProject manuscript;
    core::document::Document *scene = nullptr;
    BeatSheetPanel panel;
};

TEST_F(BeatSheetTest, NoStructureShowsTheHintAndRefreshingPushesNothing)
{
    EXPECT_EQ(panel.structureBox()->currentIndex(), 0);
    EXPECT_EQ(panel.structureBox()->count(), 5);
    EXPECT_EQ(panel.beatTable()->topLevelItemCount(), 0);
    EXPECT_EQ(panel.summaryLabel()->text(), QStringLiteral("No structure template applied. Choose one above."));
    EXPECT_EQ(panel.sceneLabel()->text(), QStringLiteral("Select a scene, then assign it to a beat."));
    manuscript.project().setBeatSheet({ QStringLiteral("no-such-template"), {} });
    panel.refresh();
    panel.refresh();
    EXPECT_EQ(panel.structureBox()->currentIndex(), 0);
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
}

TEST_F(BeatSheetTest, ChoosingATemplateKeepsSharedBeatsAndUndoRestoresAll)
{
    const core::foundation::ContentId gone = core::foundation::ContentId::create();
    manuscript.project().setBeatSheet({ QStringLiteral("three-act"),
        { { QStringLiteral("Midpoint"), scene->id() }, { QStringLiteral("Setup"), scene->id() },
            { QStringLiteral("Climax"), gone } } });
    panel.refresh();
    EXPECT_EQ(panel.summaryLabel()->text(), QStringLiteral("2 of 7 beats filled"));
    QTreeWidget *table = panel.beatTable();
    ASSERT_EQ(table->topLevelItemCount(), 7);
    EXPECT_EQ(table->topLevelItem(3)->text(1), QStringLiteral("50%"));
    EXPECT_EQ(table->topLevelItem(3)->text(2), QStringLiteral("Turn"));
    EXPECT_EQ(table->topLevelItem(5)->text(2), QStringLiteral("— unassigned —"));

    const QString before = manuscript.files();
    QSignalSpy changed(&panel, &BeatSheetPanel::beatSheetChanged);
    panel.structureBox()->setCurrentIndex(panel.structureBox()->findData(QStringLiteral("save-the-cat")));
    settle();
    const BeatSheet &sheet = manuscript.project().beatSheet();
    EXPECT_EQ(sheet.templateId, QStringLiteral("save-the-cat"));
    EXPECT_EQ(sheet.assignments, (std::vector<BeatAssignment> { { QStringLiteral("Midpoint"), scene->id() } }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(manuscript.stack().undoText(), u"Apply Beat Sheet “Save the Cat!”"_qs);

    panel.structureBox()->setCurrentIndex(0);
    settle();
    EXPECT_TRUE(manuscript.project().beatSheet().assignments.empty());
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
    EXPECT_EQ(manuscript.stack().undoText(), u"Remove Beat Sheet"_qs);
    manuscript.stack().undo();
    manuscript.stack().undo();
    EXPECT_EQ(manuscript.files(), before);
}

TEST_F(BeatSheetTest, AssigningTheCurrentSceneOnceAndClearing)
{
    manuscript.project().setBeatSheet({ QStringLiteral("three-act"), {} });
    panel.setCurrentObject(scene->id());
    EXPECT_EQ(panel.sceneLabel()->text(), QStringLiteral("This scene: Turn"));
    panel.assignCurrentScene(QStringLiteral("Climax"));
    settle();
    EXPECT_EQ(manuscript.project().beatSheet().assignments,
        (std::vector<BeatAssignment> { { QStringLiteral("Climax"), scene->id() } }));
    panel.assignCurrentScene(QStringLiteral("Climax"));
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    panel.clearBeat(QStringLiteral("Climax"));
    settle();
    EXPECT_TRUE(manuscript.project().beatSheet().assignments.empty());
    EXPECT_EQ(manuscript.stack().undoCount(), 2);

    panel.setCurrentObject(core::foundation::ContentId::create()); // not a document
    panel.assignCurrentScene(QStringLiteral("Setup"));
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
}

} // namespace
} // namespace iw::desktop::manuscript
