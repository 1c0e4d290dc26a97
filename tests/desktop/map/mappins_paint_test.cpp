// What the map panel shows after one pin changes: the view keeps the layers
// it drew and redraws only the places the change touched, so its frame must
// be the very frame a view drawing everything afresh shows, the pin at its
// new place and its old place cleared.

#include "app/map/mapobjectoperations.h"

#include "mapfixture.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using iw::core::map::MapPin;
using iw::core::map::MapPoint;
using iw::desktop::map::MapView;
using iw::test::MapPanelTest;

// The fill of a pin's circle, as the view paints it.
const QColor kPinCentre(208, 48, 48);

struct PinChangeCase
{
    const char *name;
    // Changes pin 1 through the app's operations.
    std::function<void(iw::core::project::Project &, iw::core::undo::UndoStack &, iw::core::foundation::ContentId)>
        change;
    MapPoint after;
};

class MapPinsPaintTest : public MapPanelTest
{
protected:
    // A row of labelled pins close enough for their labels to crowd each
    // other, so that a change moves which labels are shown.
    void SetUp() override
    {
        MapPanelTest::SetUp();
        std::vector<MapPin> pins;
        for (int i = 0; i < 12; ++i)
            pins.push_back({ 0.1 + 0.05 * i, 0.3 + 0.01 * (i % 3), QStringLiteral("Pin %1").arg(i), QString() });
        pins[1] = { 0.2, 0.6, QStringLiteral("Mill"), QString() };
        map().setPins(std::move(pins));
        panel->refresh();
    }

    QImage frame(QWidget &widget) const { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The same map shown by a view that has drawn nothing before.
    QImage freshFrame() const
    {
        MapView fresh;
        fresh.setFont(view().font());
        fresh.setPalette(view().palette());
        fresh.resize(view().size());
        fresh.setMap(&map(), view().image());
        return frame(fresh);
    }

    QColor pixelAt(const QImage &image, const MapPoint &point) const
    {
        return image.pixelColor(view().toWidgetPoint(point.x, point.y).toPoint());
    }
};

TEST_F(MapPinsPaintTest, AChangedPinIsShownWhereItIsNowAndGoneWhereItWas)
{
    const std::vector<PinChangeCase> cases {
        { "MoveIntoTheOpen",
            [](iw::core::project::Project &project, iw::core::undo::UndoStack &stack,
                iw::core::foundation::ContentId id) {
                ASSERT_TRUE(iw::app::map::moveMapPin(project, stack, id, 1, { 0.7, 0.8 }).ok());
            },
            { 0.7, 0.8 } },
        { "MoveIntoTheCrowdedRow",
            [](iw::core::project::Project &project, iw::core::undo::UndoStack &stack,
                iw::core::foundation::ContentId id) {
                ASSERT_TRUE(iw::app::map::moveMapPin(project, stack, id, 1, { 0.27, 0.33 }).ok());
            },
            { 0.27, 0.33 } },
        { "RelabelWithALongerName",
            [](iw::core::project::Project &project, iw::core::undo::UndoStack &stack,
                iw::core::foundation::ContentId id) {
                ASSERT_TRUE(iw::app::map::editMapPin(
                    project, stack, id, 1, QStringLiteral("The Old Mill by the Weir"), QString())
                                .ok());
            },
            { 0.2, 0.6 } },
        { "UndoTheMove",
            [](iw::core::project::Project &project, iw::core::undo::UndoStack &stack,
                iw::core::foundation::ContentId id) {
                ASSERT_TRUE(iw::app::map::moveMapPin(project, stack, id, 1, { 0.5, 0.1 }).ok());
                stack.undo();
            },
            { 0.2, 0.6 } },
    };
    const MapPoint before { 0.2, 0.6 };
    for (const PinChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        while (stack().canUndo())
            stack().undo();
        panel->refresh();
        const QImage shownBefore = frame(view());
        ASSERT_EQ(pixelAt(shownBefore, before), kPinCentre);

        c.change(workspace->project(), stack(), mapId);
        panel->refresh();
        const QImage shown = frame(view());
        EXPECT_EQ(pixelAt(shown, c.after), kPinCentre);
        if (!(c.after == before)) {
            EXPECT_NE(pixelAt(shown, before), kPinCentre);
        }
        // Nothing of the former frame is left anywhere: the kept layers give
        // what a view drawing everything anew gives.
        EXPECT_TRUE(shown == freshFrame());
    }
}

} // namespace
