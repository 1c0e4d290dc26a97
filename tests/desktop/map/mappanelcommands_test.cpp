// Every command of the map panel that changes the project is one undo step
// whose label names the action and its object, and undo gives back the very
// files a save would have written before.

#include "mapfixture.h"

#include "app/persistence/projectfolder.h"
#include "desktop/map/mapregiondialog.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QSpinBox>

#include <functional>

namespace iw::test {
namespace {

// The answer is arranged before the command is called, since the command runs its dialog inside
// the call. The text is captured by value because the lambda runs after this function has
// returned.
void answerText(const QString &text)
{
    whenModalOpens<QInputDialog>([text](QInputDialog *dialog) {
        dialog->setTextValue(text);
        dialog->accept();
    });
}

// Answers the next plain dialog (the token and grid forms) by setting its
// first line edit, when it has one, and accepting it.
void answerForm(const QString &text)
{
    whenModalOpens<QDialog>([text](QDialog *dialog) {
        // findChild gives null for a form without a line edit, and such a form is accepted with
        // its values untouched.
        if (auto *edit = dialog->findChild<QLineEdit *>())
            edit->setText(text);
        dialog->accept();
    });
}

// Puts one pin, one token and one region on the map, so index 0 in the rows means “Gate”, “Aria”
// or “Forest” according to the command.
class MapPanelCommandsTest : public MapPanelTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the lines after it already use the map it provides.
        MapPanelTest::SetUp();
        map().setPins({ { 0.8, 0.8, QStringLiteral("Gate"), QStringLiteral("north") } });
        map().setTokens({ { 0.6, 0.2, QStringLiteral("Aria"), QStringLiteral("#ff0000"), {} } });
        setRegions({ square(0.1, 0.1, 0.2, QStringLiteral("Forest")) });
    }

    // The click lands inside the Forest square and well away from the pin and the token, so it
    // selects the region rather than either of them.
    void selectForest() { QTest::mouseClick(&view(), Qt::LeftButton, {}, at(0.2, 0.2)); }
};

// The rows share one project and one undo stack. Each row is undone before the next starts, so the
// rows do not build on each other, and the labels can count on the starting names.
TEST_F(MapPanelCommandsTest, EveryCommandIsOneLabelledStepThatUndoRestoresToTheByte)
{
    struct Row
    {
        const char *name;
        std::function<void()> run;
        QString label;
    };
    // Labels of additions carry the name typed into the dialog, while labels of edits carry the
    // name from before the change: renaming “World” to “Realm” is still labelled with “World”.
    const Row rows[] = {
        { "new map",
            [this] {
                answerText(QStringLiteral("Coast"));
                panel->newMap();
            },
            QStringLiteral("Add Map “Coast”") },
        { "rename the map",
            [this] {
                answerText(QStringLiteral("Realm"));
                panel->renameMap();
            },
            QStringLiteral("Rename Map “World”") },
        { "change the grid",
            [this] {
                whenModalOpens<QDialog>([](QDialog *dialog) {
                    // The chosen values have to differ from the present grid, or the files would
                    // stay equal and the check for a change would fail.
                    dialog->findChild<QComboBox *>()->setCurrentIndex(1);
                    dialog->findChild<QSpinBox *>()->setValue(10);
                    dialog->accept();
                });
                panel->editGrid();
            },
            QStringLiteral("Change Grid of Map “World”") },
        { "add a pin",
            [this] {
                answerPin(QStringLiteral("Well"));
                panel->addPinAt({ 0.3, 0.7 });
            },
            QStringLiteral("Add Pin “Well”") },
        { "edit a pin",
            [this] {
                answerPin(QStringLiteral("Old Gate"));
                panel->editPin(0);
            },
            QStringLiteral("Edit Pin “Gate”") },
        { "delete a pin",
            [this] {
                answerMessageBox(QMessageBox::Yes);
                panel->deletePin(0);
            },
            QStringLiteral("Delete Pin “Gate”") },
        { "add a region",
            [this] {
                whenModalOpens<desktop::map::MapRegionDialog>([](desktop::map::MapRegionDialog *dialog) {
                    dialog->findChild<QLineEdit *>()->setText(QStringLiteral("Lake"));
                    dialog->accept();
                });
                panel->addRegion({ { 0.5, 0.5 }, { 0.7, 0.5 }, { 0.6, 0.7 } });
            },
            QStringLiteral("Add Region “Lake”") },
        { "edit a region",
            [this] {
                // The command takes no index and works on the view's selection, so the region has
                // to be clicked first.
                selectForest();
                whenModalOpens<desktop::map::MapRegionDialog>([](desktop::map::MapRegionDialog *dialog) {
                    dialog->findChild<QLineEdit *>()->setText(QStringLiteral("Old Forest"));
                    dialog->accept();
                });
                panel->editSelectedRegion();
            },
            QStringLiteral("Edit Region “Forest”") },
        { "hide a region", [this] { panel->setRegionRevealed(0, false); }, QStringLiteral("Hide Region “Forest”") },
        { "delete a region",
            [this] {
                selectForest();
                answerMessageBox(QMessageBox::Yes);
                panel->deleteSelectedRegion();
            },
            QStringLiteral("Delete Region “Forest”") },
        { "add a token",
            [this] {
                answerForm(QStringLiteral("Scout"));
                panel->addTokenAt({ 0.4, 0.6 });
            },
            QStringLiteral("Add Token “Scout”") },
        { "edit a token",
            [this] {
                answerForm(QStringLiteral("Captain"));
                panel->editTokenAt(0);
            },
            QStringLiteral("Edit Token “Aria”") },
        { "move a token",
            [this] {
                // Moving a token asks nothing, so this row arranges no answer.
                panel->moveToken(0, { 0.9, 0.1 });
            },
            QStringLiteral("Move Token “Aria”") },
        { "delete a token",
            [this] {
                answerMessageBox(QMessageBox::Yes);
                panel->deleteToken(0);
            },
            QStringLiteral("Delete Token “Aria”") },
        { "delete the map",
            [this] {
                answerMessageBox(QMessageBox::Yes);
                panel->deleteMap();
            },
            QStringLiteral("Delete Map “World”") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Adding or deleting a map can leave the panel on another map, so each row selects its own
        // again.
        panel->selectMap(mapId);
        const auto before = app::persistence::projectFiles(workspace->project());
        // The count is taken afresh for each row and compared as a difference, so steps already on
        // the stack do not matter.
        const int steps = stack().undoCount();
        row.run();
        // This stands before the assertion, which leaves the test when it fails, so the row's
        // answer is ended in that case too.
        stopModalAnswers();
        // With no new step, or with two, the single undo below would take back the wrong thing, so
        // the test stops here.
        ASSERT_EQ(stack().undoCount(), steps + 1);
        EXPECT_EQ(stack().undoText(), row.label);
        // Without this check a command that changed nothing would pass the comparison after undo
        // as well.
        EXPECT_NE(app::persistence::projectFiles(workspace->project()), before);
        stack().undo();
        EXPECT_EQ(app::persistence::projectFiles(workspace->project()), before) << "undo did not give back the files";
        // The undo went straight to the stack, so the panel is brought up to date before the next
        // row uses it.
        panel->refresh();
    }
}

} // namespace
} // namespace iw::test
