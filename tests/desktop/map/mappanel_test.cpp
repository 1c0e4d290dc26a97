/*
 * Tests the map panel as a whole: its tools, the dialogs they open, and the undo steps that
 * result. Most tests act on the view at map fractions from 0 to 1, which at() turns into widget
 * pixels, and then compare the map's data with the undo stack. Dialogs and menus hold up the call
 * that opens them, so each answer is armed beforehand and runs from a timer while they are open.
 * Data placed with setPins(), setTokens() or setRegions() stays outside the history, which lets
 * the undo counts start at zero. Some dialogs are also built directly to check their lists and
 * values.
 */
#include "mapfixture.h"

#include "desktop/map/mappindialog.h"
#include "desktop/map/mapregiondialog.h"
#include "desktop/map/maptraveldialog.h"

#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

namespace iw::test {
namespace {

// Returns the first push button at any depth whose text matches exactly, or null. One test relies
// on the null to show that a dialog has no Delete button; the others use the result at once and
// need the caption to exist.
QPushButton *mapButtonTexted(const QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The texts of the next popup menu's entries (separators skipped); the menu
// is closed without choosing.
void readNextMapMenu(QStringList *texts, QList<bool> *checked = nullptr)
{
    // Call this before opening the menu, since the poll has to tick while the menu is up. The two
    // output pointers are kept by the timer, so the caller's lists must live until the menu has
    // been read.
    auto *poll = new QTimer;
    modalPolls().emplace_back(poll);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, texts, checked] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Deletion is deferred to the event loop, so the timer is stopped first and cannot read
        // the menu a second time.
        poll->stop();
        poll->deleteLater();
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            texts->append(action->text());
            if (checked)
                checked->append(action->isChecked());
        }
        // Closing the popup lets the call that showed it return, and no entry is triggered.
        menu->close();
    });
    poll->start();
}

} // namespace

TEST_F(MapPanelTest, PlacingAPinIsOneUndoStepAndReleasesTheTool)
{
    QToolButton *pinButton = panel->toolButtons()[kPinButton];
    // One number serves for both the pins and the undo steps. The counts are cumulative: the
    // cancelled case leaves 0 and the accepted one brings both to 1.
    struct PinCase
    {
        const char *name;
        bool accept;
        int pins;
    };
    const std::vector<PinCase> cases { { "cancelled", false, 0 }, { "accepted", true, 1 } };
    for (const PinCase &c : cases) {
        QTest::mouseClick(pinButton, Qt::LeftButton);
        ASSERT_TRUE(view().isPlacingPin()) << c.name;
        answerPin(QStringLiteral("Lighthouse"), c.accept);
        QTest::mouseClick(&view(), Qt::LeftButton, {}, at(0.25, 0.75));
        // The tool is released in the cancelled case too, so a second click on the map would not
        // place another pin.
        EXPECT_FALSE(view().isPlacingPin()) << c.name;
        EXPECT_FALSE(pinButton->isChecked()) << c.name;
        ASSERT_EQ(int(map().pins().size()), c.pins) << c.name;
        EXPECT_EQ(stack().undoCount(), c.pins) << c.name;
    }
    const core::map::MapPin &placed = map().pins().front();
    EXPECT_EQ(placed.label, QStringLiteral("Lighthouse"));
    // at() rounds to whole pixels, so the stored position can be slightly off. Half a pixel stays
    // within 0.005 as long as the map spans at least 100 pixels.
    EXPECT_NEAR(placed.x, 0.25, 0.005);
    EXPECT_NEAR(placed.y, 0.75, 0.005);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Add Pin “Lighthouse”"));
    stack().undo();
    // The test changed the map through the stack, not through the panel, so it reloads the panel
    // itself.
    panel->refresh();
    EXPECT_TRUE(map().pins().empty());
}

TEST_F(MapPanelTest, PinDialogEditsOrDeletesThePin)
{
    // A known note is needed as well as the label, because the second edit below changes the label
    // alone and the note must survive.
    map().setPins({ { 0.5, 0.5, QStringLiteral("Inn"), QStringLiteral("Warm beds") } });
    panel->refresh();
    // Unchanged texts push nothing.
    whenModalOpens<desktop::map::MapPinDialog>([](desktop::map::MapPinDialog *dialog) { dialog->accept(); });
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, at(0.5, 0.5));
    EXPECT_EQ(stack().undoCount(), 0);

    answerPin(QStringLiteral("Old Inn"));
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, at(0.5, 0.5));
    ASSERT_EQ(map().pins().size(), 1u);
    EXPECT_EQ(map().pins().front().label, QStringLiteral("Old Inn"));
    EXPECT_EQ(map().pins().front().note, QStringLiteral("Warm beds"));

    // Delete in the dialog removes the pin with no further question.
    whenModalOpens<desktop::map::MapPinDialog>([](desktop::map::MapPinDialog *dialog) {
        // The typed label must be lost. If it were stored before the deletion, the undo count at
        // the end would be 3; the expected 2 are the earlier rename and this removal.
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("typed, then deleted"));
        mapButtonTexted(dialog, QStringLiteral("Delete"))->click();
    });
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, at(0.5, 0.5));
    EXPECT_TRUE(map().pins().empty());
    EXPECT_EQ(stack().undoCount(), 2);
}

TEST_F(MapPanelTest, PinDialogOffersDeleteOnlyForAnExistingPin)
{
    // The last argument tells the dialog whether the pin already exists, and it decides whether
    // Delete is offered.
    desktop::map::MapPinDialog fresh(QString(), QString(), false);
    EXPECT_EQ(mapButtonTexted(&fresh, QStringLiteral("Delete")), nullptr);
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Pin"));

    desktop::map::MapPinDialog existing(QStringLiteral("Inn"), QStringLiteral("Note"), true);
    existing.findChild<QLineEdit *>()->setText(QStringLiteral(" typed "));
    // exec() blocks, so the zero timer is set first and fires inside the dialog's own event loop.
    QTimer::singleShot(0, &existing, [&existing] { existing.reject(); });
    EXPECT_EQ(existing.exec(), QDialog::Rejected);
    EXPECT_FALSE(existing.deleteRequested());
    // The dialog hands back the label as typed, with its spaces, even after a rejection. Any
    // trimming is left to whoever uses it.
    EXPECT_EQ(existing.label(), QStringLiteral(" typed "));
    QTimer::singleShot(0, &existing, [&existing] { mapButtonTexted(&existing, QStringLiteral("Delete"))->click(); });
    // Delete ends the dialog as accepted, so a caller must check deleteRequested() before it
    // stores the texts.
    EXPECT_EQ(existing.exec(), QDialog::Accepted);
    EXPECT_TRUE(existing.deleteRequested());
}

TEST_F(MapPanelTest, DraggingATokenIsOneStepThatUndoes)
{
    map().setTokens({ { 0.5, 0.5, QStringLiteral("Bandit"), {}, {} } });
    panel->refresh();
    QTest::mousePress(&view(), Qt::LeftButton, {}, at(0.5, 0.5));
    QTest::mouseMove(&view(), at(0.8, 0.2));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(0.8, 0.2));
    // Press, move and release together give one step, so a single undo returns the token to its
    // start.
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Move Token “Bandit”"));
    EXPECT_NEAR(map().tokens().front().x, 0.8, 0.005);
    stack().undo();
    // Compared without a tolerance: the undo restores the stored 0.5 rather than a position worked
    // out from pixels.
    EXPECT_EQ(map().tokens().front().x, 0.5);
    EXPECT_EQ(map().tokens().front().y, 0.5);
}

TEST_F(MapPanelTest, TokenDialogStoresTheDefaultColourAndTheEntity)
{
    // The handler takes any QDialog, so it checks the title to be sure that this is the token
    // prompt.
    whenModalOpens<QDialog>([this](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Token"));
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("Guard"));
        auto *entity = dialog->findChild<QComboBox *>();
        // Entities are found by their id, stored as the entry's data in text form. This does not
        // depend on the order or the uniqueness of titles.
        entity->setCurrentIndex(entity->findData(keep.toString()));
        dialog->accept();
    });
    QTest::mouseClick(panel->toolButtons()[kTokenButton], Qt::LeftButton);
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(0.4, 0.4));
    ASSERT_EQ(map().tokens().size(), 1u);
    EXPECT_EQ(map().tokens().front().label, QStringLiteral("Guard"));
    // The colour was not touched in the dialog, so this is its default. It is written to the token
    // explicitly rather than left empty.
    EXPECT_EQ(map().tokens().front().color, QStringLiteral("#3a7ad0"));
    EXPECT_EQ(map().tokens().front().linkedEntityId, keep);
    EXPECT_FALSE(panel->toolButtons()[kTokenButton]->isChecked());
}

TEST_F(MapPanelTest, DrawnRegionGoesThroughTheRegionDialog)
{
    // The regions count is cumulative over the cases, since they share one map: 0 after the
    // cancelled outline, then 1, then 2. The undo count must match it each time.
    struct DrawnCase
    {
        const char *name;
        std::vector<MapPoint> outline;
        bool accept;
        int regions;
    };
    const std::vector<DrawnCase> cases {
        { "cancelled dialog drops the outline", { { 0.1, 0.1 }, { 0.4, 0.1 }, { 0.3, 0.4 } }, false, 0 },
        { "triangle", { { 0.1, 0.1 }, { 0.4, 0.1 }, { 0.3, 0.4 } }, true, 1 },
        { "self-crossing outline kept as drawn", { { 0.5, 0.5 }, { 0.9, 0.9 }, { 0.9, 0.5 }, { 0.5, 0.9 } }, true, 2 },
    };
    for (const DrawnCase &c : cases) {
        whenModalOpens<desktop::map::MapRegionDialog>([this, c](desktop::map::MapRegionDialog *dialog) {
            dialog->findChild<QLineEdit *>()->setText(QString::fromLatin1(c.name));
            // The boxes are taken by position: 0 is the linked entity, 1 the linked map and 2 the
            // layer. Reordering them in the dialog breaks these indexes.
            const QList<QComboBox *> combos = dialog->findChildren<QComboBox *>();
            combos[0]->setCurrentIndex(combos[0]->findData(harbour.toString()));
            // The outer spaces are deliberate; the region must end up on the layer "Coast".
            combos[2]->setCurrentText(QStringLiteral("  Coast  "));
            if (c.accept)
                dialog->accept();
            else
                dialog->reject();
        });
        QTest::mouseClick(panel->toolButtons()[kDrawButton], Qt::LeftButton);
        for (const MapPoint &point : c.outline)
            QTest::mouseClick(&view(), Qt::LeftButton, {}, at(point.x, point.y));
        // Return closes the outline and opens the dialog that was armed above.
        QTest::keyClick(&view(), Qt::Key_Return);
        EXPECT_FALSE(panel->toolButtons()[kDrawButton]->isChecked()) << c.name;
        ASSERT_EQ(int(map().regions().size()), c.regions) << c.name;
        EXPECT_EQ(stack().undoCount(), c.regions) << c.name;
        // After a cancelled case there is no new region, and back() on the empty list would be
        // undefined.
        if (!c.accept)
            continue;
        const core::map::MapRegion &made = map().regions().back();
        EXPECT_EQ(made.points.size(), c.outline.size()) << c.name;
        EXPECT_TRUE(made.revealed) << c.name;
        EXPECT_EQ(made.layer, QStringLiteral("Coast")) << c.name;
        EXPECT_EQ(made.linkedEntityId, harbour) << c.name;
        EXPECT_EQ(stack().undoText(), QStringLiteral("Add Region “%1”").arg(QString::fromLatin1(c.name))) << c.name;
    }
    // The crossing outline hits by the even-odd rule: its lobes, not its
    // notches.
    EXPECT_EQ(view().regionAt(view().toWidgetPoint(0.55, 0.7)), 1);
    // A ray to the right from (0.7, 0.55) crosses the falling diagonal at x = 0.85 and the right
    // edge at x = 0.9. Two crossings are even, so the point is outside, although it lies within
    // the outline's bounding box.
    EXPECT_EQ(view().regionAt(view().toWidgetPoint(0.7, 0.55)), -1);
}

TEST_F(MapPanelTest, RegionButtonsFollowTheSelectionAndDeleteAsks)
{
    setRegions({ square(0.1, 0.1, 0.2, QStringLiteral("Marsh")), square(0.5, 0.5, 0.2) });
    EXPECT_FALSE(panel->toolButtons()[kDeleteRegionButton]->isEnabled());
    // The second square covers 0.5 to 0.7 on both axes, so this point selects index 1. It has no
    // label, which is why the question below says "(unnamed)".
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(0.6, 0.6));
    EXPECT_EQ(view().selectedRegion(), 1);
    EXPECT_TRUE(panel->toolButtons()[kDeleteRegionButton]->isEnabled());
    Told told;
    answerMessageBox(QMessageBox::No, &told);
    panel->deleteSelectedRegion();
    EXPECT_EQ(told.text, QStringLiteral("Delete the region \"(unnamed)\"?"));
    // Answering No keeps both regions and also the selection, so the next call can ask about the
    // same region again.
    EXPECT_EQ(map().regions().size(), 2u);
    answerMessageBox(QMessageBox::Yes);
    panel->deleteSelectedRegion();
    ASSERT_EQ(map().regions().size(), 1u);
    EXPECT_EQ(map().regions().front().label, QStringLiteral("Marsh"));
    // The selection must be cleared with the region. Index 1 no longer exists, and a stale one
    // would leave the delete button enabled.
    EXPECT_EQ(view().selectedRegion(), -1);
    EXPECT_FALSE(panel->toolButtons()[kDeleteRegionButton]->isEnabled());
}

TEST_F(MapPanelTest, RegionLinkLeadsToTheSubMapElseTheEntity)
{
    auto detail = std::make_unique<core::map::Map>(ContentId::create(), QStringLiteral("Harbour Town"));
    const ContentId detailId = detail->id();
    workspace->project().addObject(std::move(detail));
    core::map::MapRegion region = square(0.1, 0.1, 0.3);
    // The region has both links at once, so the test can tell which one is preferred.
    region.linkedMapId = detailId;
    region.linkedEntityId = harbour;
    setRegions({ region, square(0.6, 0.6, 0.2) });
    QSignalSpy opened(panel.get(), &desktop::map::MapPanel::objectActivated);
    // Region 1 has no link at all; opening it must do nothing.
    panel->openRegionLink(1);
    EXPECT_EQ(opened.count(), 0);
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, at(0.2, 0.2));
    EXPECT_EQ(panel->currentMap()->id(), detailId);

    // The region keeps the id of the map that is now gone, so the link has to fall back to the
    // entity. The panel was showing that map, and selectMap() moves it back to the first one
    // before the link is opened again.
    workspace->project().takeObject(detailId);
    panel->selectMap(mapId);
    panel->openRegionLink(0);
    // The count of one also shows that the earlier jump to the sub-map did not emit
    // objectActivated.
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<ContentId>(), harbour);
}

TEST_F(MapPanelTest, TravelDialogChangesAreOneStep)
{
    whenModalOpens<desktop::map::MapTravelDialog>([this](desktop::map::MapTravelDialog *dialog) {
        // The nested prompt is answered once it is the modal window.
        auto *poll = new QTimer;
        modalPolls().emplace_back(poll);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, this] {
            auto *prompt = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Until the nested prompt opens, the active modal window is the travel dialog itself.
            // Without the title check the handler would take that for the prompt.
            if (!prompt || prompt->windowTitle() != QStringLiteral("Add Route"))
                return;
            poll->stop();
            poll->deleteLater();
            const QList<QComboBox *> ends = prompt->findChildren<QComboBox *>();
            ends[0]->setCurrentIndex(ends[0]->findData(harbour.toString()));
            ends[1]->setCurrentIndex(ends[1]->findData(keep.toString()));
            prompt->findChild<QDoubleSpinBox *>()->setValue(12.5);
            prompt->accept();
        });
        poll->start();
        // This click does not return until the nested prompt has closed, so the poll had to be
        // started before it.
        mapButtonTexted(dialog, QStringLiteral("Add Route…"))->click();
        dialog->findChildren<QDoubleSpinBox *>()[0]->setValue(8.0);
        dialog->accept();
    });
    // Kept to check the undo against, because the speed and the new route belong to the same step
    // and must go back together.
    const double speed = map().travelSpeedPerHour();
    QTest::mouseClick(panel->toolButtons()[kTravelButton], Qt::LeftButton);
    ASSERT_EQ(stack().undoCount(), 1);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit Travel on Map “World”"));
    ASSERT_EQ(map().routes().size(), 1u);
    EXPECT_EQ(map().routes().front().distance, 12.5);
    EXPECT_EQ(map().travelSpeedPerHour(), 8.0);
    stack().undo();
    EXPECT_TRUE(map().routes().empty());
    EXPECT_EQ(map().travelSpeedPerHour(), speed);
}

TEST_F(MapPanelTest, TravelDialogListsRoutesAndRefusesARouteToItself)
{
    const ContentId gone = ContentId::create();
    // The arguments after the project are the speed per hour, the unit, the width of the map as a
    // distance, and the routes. The second route ends at an id that no entity has.
    desktop::map::MapTravelDialog dialog(
        workspace->project(), 5.0, QStringLiteral("km"), 0.0, { { harbour, keep, 12.5 }, { keep, gone, 1000000.0 } });
    QStringList rows;
    for (int i = 0; i < dialog.routeList()->count(); ++i)
        rows << dialog.routeList()->item(i)->text();
    // An unknown end is still listed, under a placeholder name. Distances are shown with few
    // significant digits, so 1000000 appears as 1e+06.
    EXPECT_EQ(rows, QStringList({ "Harbour → Keep  (12.5 km)", "Keep → (unknown)  (1e+06 km)" }));

    QList<QDoubleSpinBox *> spins = dialog.findChildren<QDoubleSpinBox *>();
    spins[0]->setValue(0.0);
    spins[1]->setValue(0.0);
    // A speed of zero is raised to 0.1, the lowest value the field takes, while a width of zero is
    // accepted as it is.
    EXPECT_EQ(dialog.travelSpeed(), 0.1);
    EXPECT_EQ(dialog.widthDistance(), 0.0);

    // The travel dialog is not running modally here, so the first modal dialog to appear is the
    // route prompt and no title check is needed.
    whenModalOpens<QDialog>([this](QDialog *prompt) {
        const QList<QComboBox *> ends = prompt->findChildren<QComboBox *>();
        ends[0]->setCurrentIndex(ends[0]->findData(keep.toString()));
        ends[1]->setCurrentIndex(ends[1]->findData(keep.toString()));
        prompt->accept();
    });
    mapButtonTexted(&dialog, QStringLiteral("Add Route…"))->click();
    // The prompt was accepted with Keep at both ends, and the list still has its original two
    // routes.
    EXPECT_EQ(dialog.routes().size(), 2u);
    dialog.routeList()->setCurrentRow(0);
    mapButtonTexted(&dialog, QStringLiteral("Remove Route"))->click();
    ASSERT_EQ(dialog.routes().size(), 1u);
    // Row 0 was Harbour to Keep. The remaining route is told apart by its end, which shows that
    // the row maps to the right entry.
    EXPECT_EQ(dialog.routes().front().toEntityId, gone);
}

// Typing another unit converts what the dialog shows and what it hands
// back: a route of 2 leagues is 6 miles afterwards, not 2.
TEST_F(MapPanelTest, TravelDialogConvertsToAnotherKnownUnit)
{
    // One league is three miles, so each distance is multiplied by 3: the speed goes from 3 to 9,
    // the width from 100 to 300 and the route from 2 to 6.
    desktop::map::MapTravelDialog dialog(
        workspace->project(), 3.0, QStringLiteral("leagues"), 100.0, { { harbour, keep, 2.0 } });
    dialog.unitEdit()->setText(QStringLiteral("miles"));
    dialog.accept();
    EXPECT_EQ(dialog.distanceUnit(), QStringLiteral("miles"));
    ASSERT_EQ(dialog.routes().size(), 1u);
    EXPECT_DOUBLE_EQ(dialog.routes().front().distance, 6.0);
    EXPECT_DOUBLE_EQ(dialog.travelSpeed(), 9.0);
    EXPECT_DOUBLE_EQ(dialog.widthDistance(), 300.0);
    EXPECT_EQ(dialog.routeList()->item(0)->text(), QStringLiteral("Harbour → Keep  (6 miles)"));
}

TEST_F(MapPanelTest, RegionDialogOffersOtherMapsAndKnownEntities)
{
    core::project::Project &project = workspace->project();
    // A second entity with the title "Keep" must get its own entry, because the choice is tied to
    // the id and not to the name.
    addEntity(project, places, QStringLiteral("Keep"));
    auto other = std::make_unique<core::map::Map>(ContentId::create(), QStringLiteral("Caves"));
    const ContentId caves = other->id();
    project.addObject(std::move(other));
    core::map::MapRegion layered = square(0.1, 0.1, 0.1);
    layered.layer = QStringLiteral("Roads");
    core::map::MapRegion forest = square(0.5, 0.5, 0.1);
    forest.layer = QStringLiteral("Forest");
    // "Roads" is used by two regions and "Forest" stands between them, so the list must both drop
    // the duplicate and sort.
    map().setRegions({ layered, forest, layered });

    // The id passed last is the map being edited. It is left out of the map choices, so a region
    // is not offered a link to its own map.
    desktop::map::MapRegionDialog dialog(project, workspace->libraries(), mapId);
    const QList<QComboBox *> combos = dialog.findChildren<QComboBox *>();
    QStringList locations, maps, layers;
    for (int i = 0; i < combos[0]->count(); ++i)
        locations << combos[0]->itemText(i);
    for (int i = 0; i < combos[1]->count(); ++i)
        maps << combos[1]->itemText(i);
    for (int i = 0; i < combos[2]->count(); ++i)
        layers << combos[2]->itemText(i);
    EXPECT_EQ(locations, QStringList({ "(none)", "Harbour", "Keep", "Keep" }));
    EXPECT_EQ(maps, QStringList({ "(none)", "Caves" }));
    EXPECT_EQ(layers, QStringList({ "", "Forest", "Roads" }));

    // The entity id is a new one that the project does not know. It has no entry to select, so the
    // dialog reports a null link instead of keeping the id, while the known map is kept.
    dialog.setValues(QStringLiteral("Bay"), ContentId::create(), caves, QStringLiteral(" Reef "));
    EXPECT_TRUE(dialog.linkedEntityId().isNull());
    EXPECT_EQ(dialog.linkedMapId(), caves);
    EXPECT_EQ(dialog.layer(), QStringLiteral("Reef"));
}

TEST_F(MapPanelTest, MapCommandsPushOnlyRealChanges)
{
    // Renaming to the same title or to nothing pushes nothing.
    for (const QString &title : { QStringLiteral("World"), QString() }) {
        whenModalOpens<QInputDialog>([title](QInputDialog *dialog) {
            dialog->setTextValue(title);
            dialog->accept();
        });
        panel->renameMap();
    }
    EXPECT_EQ(stack().undoCount(), 0);

    // The grid accepted unchanged pushes nothing but still reloads.
    setRegions({ square(0.1, 0.1, 0.2) });
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(0.2, 0.2));
    // The selection is set up as a marker: reloading the map clears it, so finding -1 after the
    // unchanged grid proves that a reload took place.
    ASSERT_EQ(view().selectedRegion(), 0);
    whenModalOpens<QDialog>([](QDialog *dialog) { dialog->accept(); });
    panel->editGrid();
    EXPECT_EQ(stack().undoCount(), 0);
    EXPECT_EQ(view().selectedRegion(), -1);
    whenModalOpens<QDialog>([](QDialog *dialog) {
        // The index of the entry is stored directly as the grid kind, so the order of the entries
        // in the box matters to saved maps.
        dialog->findChild<QComboBox *>()->setCurrentIndex(2);
        dialog->findChild<QSpinBox *>()->setValue(24);
        dialog->accept();
    });
    panel->editGrid();
    EXPECT_EQ(stack().undoText(), QStringLiteral("Change Grid of Map “World”"));
    EXPECT_EQ(map().gridKind(), 2);
    EXPECT_EQ(map().gridColumns(), 24);

    // Setting an image before the project is saved asks for a save first.
    Told told;
    answerMessageBox(QMessageBox::Ok, &told);
    // This fixture's workspace was created without a folder, so there is no assets directory to
    // copy an image into. The message is the whole effect, and the map's path stays empty.
    panel->setMapImage();
    EXPECT_EQ(
        told.text, QStringLiteral("Save the project first so the base image can be stored in its assets folder."));
    EXPECT_TRUE(map().imageAssetPath().isEmpty());
}

TEST_F(MapPanelTest, NewAndDeletedMapsFollowTheChooser)
{
    answerMessageBox(QMessageBox::Yes);
    panel->deleteMap();
    EXPECT_EQ(panel->mapChooser()->count(), 0);
    // With the last map gone the panel has nothing to show, and the view holds a null map rather
    // than a pointer to the deleted one.
    EXPECT_EQ(view().map(), nullptr);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Delete Map “World”"));
    stack().undo();
    // The undo brings the map back into the project; the refresh brings it back into the chooser.
    panel->refresh();
    EXPECT_EQ(panel->mapChooser()->currentText(), QStringLiteral("World"));

    // The prompt is accepted untouched, so the new map takes the suggested title, which is "World"
    // again.
    whenModalOpens<QInputDialog>([](QInputDialog *dialog) { dialog->accept(); });
    QTest::mouseClick(panel->toolButtons()[kNewMapButton], Qt::LeftButton);
    ASSERT_EQ(panel->mapChooser()->count(), 2);
    ASSERT_NE(panel->currentMap(), nullptr);
    // Both maps now have the same title, so the id is what shows that the new one became current.
    EXPECT_NE(panel->currentMap()->id(), mapId);
    EXPECT_EQ(panel->currentMap()->title(), QStringLiteral("World"));
}

TEST_F(MapPanelTest, LayersMenuListsLayersSortedThenTheUnlayered)
{
    QStringList texts;
    readNextMapMenu(&texts);
    panel->showLayersMenu();
    // With no regions at all the menu has a single entry that explains why it is empty.
    EXPECT_EQ(texts, QStringList({ "No layers yet" }));

    core::map::MapRegion roads = square(0.1, 0.1, 0.2);
    roads.layer = QStringLiteral("Roads");
    core::map::MapRegion forest = square(0.5, 0.5, 0.2);
    forest.layer = QStringLiteral("Forest");
    // The regions are given out of order, and one has no layer. The menu must sort the names and
    // put the entry for unlayered regions last.
    setRegions({ roads, forest, square(0.1, 0.6, 0.2) });
    panel->toggleLayer(QStringLiteral("Roads"), false);
    // readNextMapMenu() appends to the list, so the first menu's entry has to be removed.
    texts.clear();
    QList<bool> checked;
    readNextMapMenu(&texts, &checked);
    panel->showLayersMenu();
    EXPECT_EQ(texts, QStringList({ "Forest", "Roads", "(No layer)" }));
    EXPECT_EQ(checked, QList<bool>({ true, false, true }));
    // Hiding a layer also takes its regions out of hit testing: the point lies in the "Roads"
    // square, which covers 0.1 to 0.3.
    EXPECT_EQ(view().regionAt(view().toWidgetPoint(0.2, 0.2)), -1);

    // Any edit reloads the map, which shows every layer again.
    answerPin(QStringLiteral("Camp"));
    panel->addPinAt({ 0.9, 0.9 });
    // Which layers are hidden is state of the view, not of the map, so it is lost when the map is
    // loaded again.
    EXPECT_TRUE(view().hiddenLayers().isEmpty());
    EXPECT_EQ(view().regionAt(view().toWidgetPoint(0.2, 0.2)), 0);
}

TEST_F(MapPanelTest, SelectedRegionNamesItsLocationAndSpansHighlightRegions)
{
    core::map::MapRegion harbourRegion = square(0.1, 0.1, 0.2);
    harbourRegion.linkedEntityId = harbour;
    core::map::MapRegion keepRegion = square(0.5, 0.5, 0.2);
    keepRegion.linkedEntityId = keep;
    setRegions({ harbourRegion, keepRegion, square(0.1, 0.6, 0.2) });
    QSignalSpy selected(panel.get(), &desktop::map::MapPanel::regionSelected);
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(0.6, 0.6));
    // This point lies outside the three squares. Clearing the selection is reported as well, with
    // a null id, so a receiver must expect one.
    QTest::mouseClick(&view(), Qt::LeftButton, {}, at(0.9, 0.1));
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(0).at(0).value<ContentId>(), keep);
    EXPECT_TRUE(selected.at(1).at(0).value<ContentId>().isNull());

    // The null id must not match region 2, which has no linked entity and therefore a null link
    // too. Just region 1 is highlighted.
    panel->highlightLocations({ keep, ContentId() });
    EXPECT_EQ(view().highlightedRegions(), QSet<int>({ 1 }));
}

} // namespace iw::test
