/*
 * Drives the beat sheet panel against a real manuscript project and checks three things together:
 * what the panel shows, what the project stores and what lands on the undo stack. A test usually
 * sets the sheet directly on the project, which makes no undo step, and refreshes the panel. It
 * then acts through the panel, by the structure box or the assign and clear calls, and each real
 * change must be exactly one step. Displayed texts may be translated, but stored beats keep the
 * template's own titles. After an edit, pending events are processed before the table is read
 * again.
 */
#include "desktop/manuscript/beatsheetpanel.h"

#include "app/document/healthreport.h"
#include "core/undo/undostack.h"
#include "desktop/shell/launchrequest.h"
#include "support/manuscriptproject.h"

#include <QtCore/QTranslator>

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
    // The scene is added before the panel gets the workspace, but it is not made current: a test
    // that assigns it has to call setCurrentObject() first.
    BeatSheetTest()
    {
        scene = manuscript.addDocument(QStringLiteral("Turn"));
        panel.setWorkspace(manuscript.workspace.get());
    }

    void settle() { QCoreApplication::processEvents(); }

    // Declared before the panel, so the workspace the panel was given is still there when the
    // panel is destroyed.
    test::ManuscriptProject manuscript;
    core::document::Document *scene = nullptr;
    BeatSheetPanel panel;
};

TEST_F(BeatSheetTest, NoStructureShowsTheHintAndRefreshingPushesNothing)
{
    EXPECT_EQ(panel.structureBox()->currentIndex(), 0);
    // Entry 0 stands for no structure, which leaves four templates.
    EXPECT_EQ(panel.structureBox()->count(), 5);
    EXPECT_EQ(panel.beatTable()->topLevelItemCount(), 0);
    EXPECT_EQ(panel.summaryLabel()->text(), QStringLiteral("No structure template applied. Choose one above."));
    EXPECT_EQ(panel.sceneLabel()->text(), QStringLiteral("Select a scene, then assign it to a beat."));
    // A template id that is not known must show as no structure. Refreshing twice must not be
    // taken for a choice in the box, which would push a step.
    manuscript.project().setBeatSheet({ QStringLiteral("no-such-template"), {} });
    panel.refresh();
    panel.refresh();
    EXPECT_EQ(panel.structureBox()->currentIndex(), 0);
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
}

// In Spanish the templates' names, beats and descriptions are shown
// translated, while the beat a scene is assigned to is stored under the
// template's own title; the exported health report's headings and labels
// come out in Spanish too, its tables whole.
TEST_F(BeatSheetTest, TemplateTextsAreShownTranslatedAndStoredUnderTheirKeys)
{
    // Takes the translator out again however the test ends, also when an ASSERT returns early;
    // otherwise the tests after it would run in Spanish. The destructor's body runs before the
    // translator itself is destroyed.
    struct Installed
    {
        QTranslator spanish;
        ~Installed() { QCoreApplication::removeTranslator(&spanish); }
    } installed;
    ASSERT_TRUE(shell::loadInterfaceCatalogue(installed.spanish, QLocale(QStringLiteral("es"))));
    QCoreApplication::installTranslator(&installed.spanish);
    manuscript.project().setBeatSheet({ QStringLiteral("three-act"), {} });
    panel.setCurrentObject(scene->id());
    // The panel was set up before the translator was installed, so its texts are checked only
    // after this refresh.
    panel.refresh();
    EXPECT_EQ(panel.structureBox()->itemText(1), QStringLiteral("Estructura en tres actos"));
    EXPECT_EQ(panel.structureBox()->itemText(3), QStringLiteral("¡Salva al gato!"));
    QTreeWidgetItem *setup = panel.beatTable()->topLevelItem(0);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->text(0), QStringLiteral("Planteamiento"));
    EXPECT_EQ(
        setup->toolTip(0), QStringLiteral("Presenta el mundo ordinario, al protagonista y lo que está en juego."));
    // The item's user data holds the key, "Setup", while its first column shows "Planteamiento".
    // The key is what has to be passed on and stored.
    panel.assignCurrentScene(setup->data(0, Qt::UserRole).toString());
    EXPECT_EQ(manuscript.project().beatSheet().assignments,
        (std::vector<BeatAssignment> { { QStringLiteral("Setup"), scene->id() } }));
    EXPECT_TRUE(manuscript.stack().undoText().contains(QStringLiteral("«Planteamiento»")))
        << manuscript.stack().undoText().toStdString();
    settle();
    EXPECT_EQ(panel.beatTable()->topLevelItem(0)->text(2), QStringLiteral("Turn"));

    const QStringList report = app::document::manuscriptHealthReport(manuscript.project()).split(u'\n');
    // Stops the test here if the report is too short for the lines indexed below.
    ASSERT_GT(report.size(), 8);
    EXPECT_EQ(report[0], QStringLiteral("# Informe de salud del manuscrito"));
    EXPECT_EQ(report[2], QStringLiteral("## Resumen"));
    EXPECT_EQ(report[4], QStringLiteral("| Métrica | Valor |"));
    EXPECT_EQ(report[5], QStringLiteral("| --- | --- |"));
    EXPECT_TRUE(report[6].startsWith(QStringLiteral("| Documentos | "))) << report[6].toStdString();
}

TEST_F(BeatSheetTest, ChoosingATemplateKeepsSharedBeatsAndUndoRestoresAll)
{
    // An id that belongs to no object in the project. The beat assigned to it counts as unfilled,
    // so three assignments give "2 of 7", and row 5 shows as unassigned.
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
    // Looked up by template id, not by shown text or position. Changing the box is what applies
    // the template, as a user's choice would.
    panel.structureBox()->setCurrentIndex(panel.structureBox()->findData(QStringLiteral("save-the-cat")));
    settle();
    const BeatSheet &sheet = manuscript.project().beatSheet();
    EXPECT_EQ(sheet.templateId, QStringLiteral("save-the-cat"));
    // Of the three assignments only "Midpoint" carries over to the new template.
    EXPECT_EQ(sheet.assignments, (std::vector<BeatAssignment> { { QStringLiteral("Midpoint"), scene->id() } }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(manuscript.stack().undoText(), u"Apply Beat Sheet “Save the Cat!”"_qs);

    panel.structureBox()->setCurrentIndex(0);
    settle();
    EXPECT_TRUE(manuscript.project().beatSheet().assignments.empty());
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
    EXPECT_EQ(manuscript.stack().undoText(), u"Remove Beat Sheet"_qs);
    // Two steps were made, so two undos must bring back the files as they were, the assignment to
    // the unknown id included.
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
    // Assigning the scene to the beat it already has changes nothing and must not add a second
    // step.
    panel.assignCurrentScene(QStringLiteral("Climax"));
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    panel.clearBeat(QStringLiteral("Climax"));
    settle();
    EXPECT_TRUE(manuscript.project().beatSheet().assignments.empty());
    EXPECT_EQ(manuscript.stack().undoCount(), 2);

    panel.setCurrentObject(core::foundation::ContentId::create()); // not a document
    // The current object is no scene, so there is nothing to assign and the count stays at two.
    panel.assignCurrentScene(QStringLiteral("Setup"));
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
}

} // namespace
} // namespace iw::desktop::manuscript
