// The timeline dock's tool bar of drop-down menus and what their entries do.
// A change of the stored timeline view is one undo step; the panel's own
// filters (hidden lanes and layers, the active reckoning) are the panel's.

#include "desktop/shell/mainwindow.h"

#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/project/timelinerecordcommands.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/undostack.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtGui/QActionGroup>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <DockWidget.h>

namespace iw::desktop::shell {

using core::timeline::TimelineColorBy;
using core::timeline::TimelineGroupBy;
using core::timeline::TimelineViewSettings;
using timeline::TimelinePanel;

namespace {

// A tool-bar button that opens its menu at once; the button is the menu's
// parent, so its text can follow the panel.
QMenu *addMenuButton(QToolBar *toolBar, const QString &text, const QString &toolTip)
{
    auto *button = new QToolButton(toolBar);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    toolBar->addWidget(button)->setText(text);
    return menu;
}

void setButtonText(QMenu *menu, const QString &text)
{
    if (auto *button = qobject_cast<QToolButton *>(menu->parent()))
        button->setText(text);
}

} // namespace

void MainWindow::changeTimelineView(const std::function<void(TimelineViewSettings &)> &change, bool clearLaneFilter)
{
    core::project::Project &project = m_workspace->project();
    TimelineViewSettings settings = project.timelineViewSettings();
    change(settings);
    // Choosing what is already chosen is no step to undo.
    if (settings == project.timelineViewSettings())
        return;
    m_workspace->undoStack().push(
        std::make_unique<core::timeline::SetTimelineViewSettingsCommand>(&project, std::move(settings)));
    // Lanes change names when they are grouped anew.
    if (clearLaneFilter)
        m_timelinePanel->clearLaneFilter();
    m_timelinePanel->refresh();
}

void MainWindow::createTimelineToolBar(ads::CDockWidget *timelineDock)
{
    if (!timelineDock || !m_timelinePanel)
        return;
    QToolBar *toolBar = timelineDock->createDefaultToolBar();
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    QMenu *group = addMenuButton(toolBar, tr("Group ▾"), tr("How events are grouped into lanes"));
    auto *groups = new QActionGroup(group);
    const std::pair<QString, TimelineGroupBy> groupings[] = {
        { tr("By timeline"), TimelineGroupBy::timeline },
        { tr("By character"), TimelineGroupBy::character },
        { tr("By location"), TimelineGroupBy::location },
        { tr("By tag"), TimelineGroupBy::tag },
        { tr("Single lane"), TimelineGroupBy::none },
    };
    for (const auto &[text, mode] : groupings) {
        QAction *choice = group->addAction(text);
        choice->setCheckable(true);
        choice->setData(int(mode));
        groups->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, mode = mode] {
            changeTimelineView([mode](TimelineViewSettings &settings) { settings.groupBy = mode; }, true);
        });
    }
    connect(group, &QMenu::aboutToShow, this, [this, group] {
        const int stored = int(m_workspace->project().timelineViewSettings().groupBy);
        for (QAction *choice : group->actions())
            choice->setChecked(choice->data().toInt() == stored);
    });

    QMenu *colour = addMenuButton(toolBar, tr("Colour ▾"), tr("What the colours of the events show"));
    auto *colours = new QActionGroup(colour);
    const std::pair<QString, TimelineColorBy> colourings[] = {
        { tr("No colour coding"), TimelineColorBy::none },
        { tr("Colour by character"), TimelineColorBy::character },
        { tr("Colour by location"), TimelineColorBy::location },
        { tr("Colour by tag"), TimelineColorBy::tag },
        { tr("Colour by status"), TimelineColorBy::status },
    };
    for (const auto &[text, mode] : colourings) {
        QAction *choice = colour->addAction(text);
        choice->setCheckable(true);
        choice->setData(int(mode));
        colours->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, mode = mode] {
            changeTimelineView([mode](TimelineViewSettings &settings) { settings.colorBy = mode; }, false);
        });
    }
    connect(colour, &QMenu::aboutToShow, this, [this, colour] {
        const int stored = int(m_workspace->project().timelineViewSettings().colorBy);
        for (QAction *choice : colour->actions())
            choice->setChecked(choice->data().toInt() == stored);
    });

    QMenu *filter = addMenuButton(toolBar, tr("Filter ▾"), tr("Show or hide lanes"));
    connect(filter, &QMenu::aboutToShow, this, [this, filter] {
        filter->clear();
        const QStringList hidden = m_timelinePanel->hiddenLanes();
        for (const QString &lane : m_timelinePanel->laneNames()) {
            QAction *shown = filter->addAction(lane);
            shown->setCheckable(true);
            shown->setChecked(!hidden.contains(lane));
            connect(
                shown, &QAction::toggled, this, [this, lane](bool on) { m_timelinePanel->setLaneHidden(lane, !on); });
        }
    });
    connect(m_timelinePanel, &TimelinePanel::laneFilterChanged, this, [this, filter] {
        const qsizetype hidden = m_timelinePanel->hiddenLanes().size();
        setButtonText(filter, hidden == 0 ? tr("Filter ▾") : tr("Filter (%1) ▾").arg(hidden));
    });

    QMenu *layers = addMenuButton(toolBar, tr("Layers ▾"), tr("Show or hide layers of events"));
    connect(layers, &QMenu::aboutToShow, this, [this, layers] {
        layers->clear();
        const QStringList hidden = m_timelinePanel->hiddenLayers();
        for (const QString &layer : m_timelinePanel->layerNames()) {
            QAction *shown = layers->addAction(layer);
            shown->setCheckable(true);
            shown->setChecked(!hidden.contains(layer));
            connect(shown, &QAction::toggled, this,
                [this, layer](bool on) { m_timelinePanel->setLayerHidden(layer, !on); });
        }
    });
    connect(m_timelinePanel, &TimelinePanel::layerFilterChanged, this, [this, layers] {
        const qsizetype hidden = m_timelinePanel->hiddenLayers().size();
        setButtonText(layers, hidden == 0 ? tr("Layers ▾") : tr("Layers (%1) ▾").arg(hidden));
    });

    QMenu *reckoning = addMenuButton(toolBar, tr("Reckoning"), tr("The reckoning dates are shown in"));
    connect(reckoning, &QMenu::aboutToShow, this, [this, reckoning] {
        reckoning->clear();
        auto *choices = new QActionGroup(reckoning);
        const QStringList names = m_timelinePanel->reckoningNames();
        for (int index = 0; index < names.size(); ++index) {
            QAction *choice = reckoning->addAction(names[index]);
            choice->setCheckable(true);
            choice->setChecked(index == m_timelinePanel->activeReckoning());
            choices->addAction(choice);
            connect(choice, &QAction::triggered, this, [this, index] { m_timelinePanel->setActiveReckoning(index); });
        }
    });
    registerPaneToolBar(toolBar, QStringLiteral("timeline"), tr("Timeline"));
}

} // namespace iw::desktop::shell
