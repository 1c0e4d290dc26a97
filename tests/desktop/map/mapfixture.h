#pragma once

// A small world for the map tests: two entities (Harbour, Keep), a map
// "World" without an image, and the panel bound to the workspace, shown at a
// fixed size on the offscreen platform.

#include "app/workspace/workspace.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/map/mappanel.h"
#include "desktop/map/mappindialog.h"
#include "desktop/map/mapview.h"
#include "support/mcpworld.h"
#include "support/modalanswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace iw::test {

// Answers the next pin dialog with the label, accepting or cancelling it.
inline void answerPin(const QString &label, bool accept = true)
{
    whenModalOpens<desktop::map::MapPinDialog>([label, accept](desktop::map::MapPinDialog *dialog) {
        dialog->findChild<QLineEdit *>()->setText(label);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

using core::foundation::ContentId;
using core::map::MapPoint;

class MapPanelTest : public ::testing::Test
{
protected:
    // Positions of the panel's tool buttons.
    static constexpr int kNewMapButton = 0;
    static constexpr int kTravelButton = 4;
    static constexpr int kDrawButton = 7;
    static constexpr int kPinButton = 8;
    static constexpr int kTokenButton = 9;
    static constexpr int kDeleteRegionButton = 13;

    void SetUp() override
    {
        core::project::Project &project = workspace->project();
        places = addCategory(project, QStringLiteral("Places"));
        harbour = addEntity(project, places, QStringLiteral("Harbour"))->id();
        keep = addEntity(project, places, QStringLiteral("Keep"))->id();
        auto world = std::make_unique<core::map::Map>(ContentId::create(), QStringLiteral("World"));
        mapId = world->id();
        project.addObject(std::move(world));
        panel = std::make_unique<desktop::map::MapPanel>();
        panel->resize(840, 640);
        panel->show();
        panel->setWorkspace(workspace.get());
    }

    void TearDown() override
    {
        stopModalAnswers();
        panel.reset();
    }

    core::map::Map &map() const { return *workspace->project().objectAs<core::map::Map>(mapId); }
    core::undo::UndoStack &stack() const { return workspace->undoStack(); }
    desktop::map::MapView &view() const { return *panel->view(); }
    QPoint at(double x, double y) const { return view().toWidgetPoint(x, y).toPoint(); }

    // Sets the map's objects outside the history, as a loaded project has
    // them, and shows them.
    void setRegions(std::vector<core::map::MapRegion> regions)
    {
        map().setRegions(std::move(regions));
        panel->refresh();
    }

    static core::map::MapRegion square(double x, double y, double side, const QString &label = {})
    {
        core::map::MapRegion region;
        region.label = label;
        region.points = { { x, y }, { x + side, y }, { x + side, y + side }, { x, y + side } };
        return region;
    }

    std::unique_ptr<app::workspace::Workspace> workspace = std::make_unique<app::workspace::Workspace>();
    std::unique_ptr<desktop::map::MapPanel> panel;
    core::foundation::CategoryId places;
    ContentId harbour;
    ContentId keep;
    ContentId mapId;
};

} // namespace iw::test
