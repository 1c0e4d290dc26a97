// Every change the Charts panel makes: one undo step named for the action
// and its chart, undo giving back the very files a save would have written
// before, redo the files of the change, and where a tool does the same
// thing, the same stored charts as the tool's.

#include "core/chart/chart.h"
#include "desktop/chart/charteditordialog.h"
#include "desktop/chart/chartspanel.h"

#include "support/inputanswers.h"
#include "support/panelcommandtable.h"
#include "support/storedkind.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

namespace chartcommandtable {
namespace {

using iw::app::workspace::Workspace;
using iw::core::chart::Chart;
using iw::desktop::chart::ChartEditorDialog;
using iw::desktop::chart::ChartsPanel;

// The chart "Harvest" beside a sheet, a map and a picture.
void addHarvest(iw::core::project::Project &project)
{
    iw::test::addToolSheetsAndMaps(project);
}

// The panel on the workspace with "Harvest" selected.
auto onHarvest(const std::function<void(ChartsPanel &)> &act)
{
    return [act](Workspace &w) {
        ChartsPanel panel;
        panel.setWorkspace(&w);
        panel.refresh();
        ASSERT_EQ(panel.chartList()->count(), 1);
        panel.chartList()->setCurrentRow(0);
        act(panel);
    };
}

void answerEditor(const std::function<void(ChartEditorDialog *)> &fill)
{
    iw::test::whenModalOpens<ChartEditorDialog>([fill](ChartEditorDialog *dialog) {
        fill(dialog);
        dialog->accept();
    });
}

TEST(ChartCommandTable, EveryChangeIsOneNamedStepThatUndoGivesBackToTheByte)
{
    iw::test::runPanelCommandTable(
        {
            { "new chart, its editor cancelled",
                [](Workspace &w) {
                    ChartsPanel panel;
                    panel.setWorkspace(&w);
                    iw::test::answerTextInput(u"Visitors"_qs);
                    iw::test::whenModalOpens<ChartEditorDialog>([](ChartEditorDialog *dialog) { dialog->reject(); });
                    panel.newChart();
                },
                u"New Chart “Visitors”"_qs, u"create_chart"_qs, QJsonObject { { u"title"_qs, u"Visitors"_qs } } },
            { "new chart filled in its editor",
                [](Workspace &w) {
                    ChartsPanel panel;
                    panel.setWorkspace(&w);
                    iw::test::answerTextInput(u"Visitors"_qs);
                    answerEditor([](ChartEditorDialog *dialog) {
                        dialog->kindCombo()->setCurrentIndex(3);
                        dialog->addSeries();
                    });
                    panel.newChart();
                },
                u"New Chart “Visitors”"_qs },
            { "edit the title and the kind", onHarvest([](ChartsPanel &panel) {
                 answerEditor([](ChartEditorDialog *dialog) {
                     dialog->titleEdit()->setText(u"Yield"_qs);
                     dialog->kindCombo()->setCurrentIndex(1);
                 });
                 panel.editChart();
             }),
                u"Edit Chart “Harvest”"_qs, u"update_chart"_qs,
                QJsonObject {
                    { u"chart"_qs, u"Harvest"_qs }, { u"new_title"_qs, u"Yield"_qs }, { u"kind"_qs, u"line"_qs } } },
            { "delete", onHarvest([](ChartsPanel &panel) {
                 iw::test::answerMessageBox(QMessageBox::Yes);
                 panel.deleteChart();
             }),
                u"Delete Chart “Harvest”"_qs, u"delete_object"_qs, QJsonObject { { u"name"_qs, u"Harvest"_qs } } },
        },
        addHarvest, &iw::test::storedWithoutIds<Chart>);
}

} // namespace
} // namespace chartcommandtable
