// The timeline dock's tool bar of drop-down menus and what their entries do.
// A change of the stored timeline view is one undo step; the panel's own
// filters (hidden lanes and layers, the active reckoning) are the panel's.

#include "desktop/shell/mainwindow.h"

#include "app/settings/settings.h"
#include "app/timeline/lanes.h"
#include "app/timeline/timelineviewoperations.h"
#include "app/timeline/viewpresets.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/timeline/timelinerecords.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtGui/QActionGroup>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <DockWidget.h>

#include <algorithm>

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
    // The tool bar owns the button and the button owns the menu, so both go away with the tool bar
    // and callers may keep the returned pointer in handlers that live as long.
    auto *button = new QToolButton(toolBar);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    // The action that addWidget returns has a text of its own, apart from the button's.
    // setButtonText later changes only the button, so the action keeps this first text.
    toolBar->addWidget(button)->setText(text);
    return menu;
}

// This works for menus made by addMenuButton, whose parent is the button. With another parent, or
// none, the cast gives null and nothing happens. The menu itself must not be null.
void setButtonText(QMenu *menu, const QString &text)
{
    if (auto *button = qobject_cast<QToolButton *>(menu->parent()))
        button->setText(text);
}

} // namespace

// Edits a copy of the stored view settings through the callback, then hands the copy over with the
// undo stack. The callback runs before this method returns, so it may capture the caller's locals
// by reference. Pass true for clearLaneFilter when the change can rename lanes, because the
// panel's filter goes by lane name.
void MainWindow::changeTimelineView(const std::function<void(TimelineViewSettings &)> &change, bool clearLaneFilter)
{
    core::project::Project &project = m_workspace->project();
    TimelineViewSettings settings = project.timelineViewSettings();
    change(settings);
    // Choosing what is already chosen is no step to undo.
    const core::foundation::Result<bool> changed
        = app::timeline::setTimelineViewSettings(project, m_workspace->undoStack(), settings);
    // The first test catches a failed call, the second a call that succeeded but changed nothing.
    // In both cases the panel keeps its lane filter and is not refreshed.
    if (!changed || !*changed)
        return;
    // Lanes change names when they are grouped anew.
    if (clearLaneFilter)
        m_timelinePanel->clearLaneFilter();
    m_timelinePanel->refresh();
}

// Adds the buttons from the left end of the bar up to the bookmarks menu. The order of the calls
// is the order on screen.
void MainWindow::addTimelineCommandButtons(QToolBar *toolBar)
{
    // The action gets no handler here; it is bound to a command id. The function behind an id such
    // as "timeline.newEvent" or "timeline.goToDate" is set in registerTimelineDialogCommands, so
    // the two spellings must agree.
    const auto button = [this, toolBar](const QString &text, const QString &toolTip, const char *command) {
        QAction *action = toolBar->addAction(text);
        action->setToolTip(toolTip);
        m_commands.bind(action, QString::fromLatin1(command));
    };
    button(tr("+ Timeline"), tr("Add a new timeline"), "timeline.newTimeline");
    button(tr("+ Event"), tr("Add an event to a timeline"), "timeline.newEvent");
    button(tr("Generate from Scenes"), tr("Make a timeline of the scenes that have a date"),
        "timeline.generateFromScenes");
    // Zooming goes straight to the panel's slots, without a command id and without touching the
    // stored view settings here.
    connect(toolBar->addAction(tr("−")), &QAction::triggered, m_timelinePanel, &TimelinePanel::zoomOut);
    connect(toolBar->addAction(tr("+")), &QAction::triggered, m_timelinePanel, &TimelinePanel::zoomIn);
    connect(toolBar->addAction(tr("Fit")), &QAction::triggered, m_timelinePanel, &TimelinePanel::zoomToFit);
    button(tr("Go to Date…"), tr("Centre the timeline on a date"), "timeline.goToDate");

    QMenu *bookmarks
        = addMenuButton(toolBar, tr("Bookmarks ▾"), tr("Save the span you are looking at, or jump to a saved one"));
    // The menu is filled anew at each opening, so bookmarks added, renamed or undone since the
    // last time show correctly. Clearing it first also deletes the old actions, and their
    // connections with them.
    connect(bookmarks, &QMenu::aboutToShow, this, [this, bookmarks] {
        bookmarks->clear();
        connect(bookmarks->addAction(tr("Save current span…")), &QAction::triggered, this,
            &MainWindow::saveTimelineBookmark);
        bookmarks->addSeparator();
        const std::vector<core::timeline::TimelineBookmark> &saved = m_workspace->project().timelineBookmarks();
        // With nothing saved, the menu ends after a disabled line. The entry for saving is already
        // in place by then, but the one for managing is left out.
        if (saved.empty()) {
            bookmarks->addAction(tr("(no bookmarks yet)"))->setEnabled(false);
            return;
        }
        for (const core::timeline::TimelineBookmark &bookmark : saved) {
            QAction *jump = bookmarks->addAction(bookmark.name.isEmpty() ? tr("(unnamed bookmark)") : bookmark.name);
            // The ends of the span are copied into the handler. It runs long after this loop, when
            // a reference into the project's bookmark list might no longer hold.
            connect(jump, &QAction::triggered, this, [this, start = bookmark.startMinute, end = bookmark.endMinute] {
                m_timelinePanel->fitToRange(start, end);
            });
        }
        bookmarks->addSeparator();
        QAction *manage = bookmarks->addAction(tr("Manage Bookmarks…"));
        connect(manage, &QAction::triggered, this, [this] { m_commands.run(QStringLiteral("timeline.bookmarks")); });
    });
}

void MainWindow::saveTimelineBookmark()
{
    bool ok = false;
    // Trimming comes before the check below, so a name of blanks only counts as empty and ends the
    // method just as Cancel does.
    const QString name = QInputDialog::getText(this, tr("Save Bookmark"),
        tr("Name this span (for example, Act Two, or the war)"), QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    // The span is read from the panel after the name is accepted. The new entry needs no update of
    // the menu, which reads the project's list when it next opens.
    const core::foundation::Result<void> added = app::timeline::addTimelineBookmark(m_workspace->project(),
        m_workspace->undoStack(), name, m_timelinePanel->visibleStart(), m_timelinePanel->visibleEnd());
    if (!added)
        QMessageBox::warning(this, tr("Save Bookmark"), added.message());
}

// Adds the right-hand part of the bar: lane arrangement, lifespans, view settings, presets,
// management and export. It uses m_timelinePanel without a check, which createTimelineToolBar
// makes before calling it.
void MainWindow::addTimelineViewButtons(QToolBar *toolBar)
{
    QMenu *lanes = addMenuButton(toolBar, tr("Lanes ▾"), tr("Order, collapse or hide the lanes"));
    connect(lanes, &QMenu::aboutToShow, this, [this, lanes] { populateLaneArrangementMenu(*lanes); });
    // The button counts hidden lanes and hidden series together: one hidden lane and two hidden
    // series give "Lanes (3) ▾". These are the rows hidden by the stored arrangement; lanes hidden
    // through the Filter menu are counted on that menu's own button.
    connect(m_timelinePanel, &TimelinePanel::laneArrangementChanged, this, [this, lanes] {
        qsizetype hidden = 0;
        for (const QString &lane : m_timelinePanel->laneNames())
            hidden += m_timelinePanel->isLaneArrangedHidden(lane) ? 1 : 0;
        for (const QString &series : m_timelinePanel->seriesNames())
            hidden += m_timelinePanel->isSeriesHidden(series) ? 1 : 0;
        setButtonText(lanes, hidden == 0 ? tr("Lanes ▾") : tr("Lanes (%1) ▾").arg(hidden));
    });

    QAction *lifespans = toolBar->addAction(tr("Lifespans"));
    lifespans->setToolTip(tr("Show entity lifespans (born–died) as bars on their own lanes"));
    lifespans->setCheckable(true);
    // Only the stored text "true" switches lifespans on. A missing value, any other text or absent
    // settings leave them off.
    lifespans->setChecked(m_settings && m_settings->value(u"timeline/showLifespans") == QStringLiteral("true"));
    // The panel gets the starting state by a direct call because the toggled handler is not
    // connected yet. Connected earlier, setChecked would already run it and write the setting back
    // while the bar is being built.
    m_timelinePanel->setShowLifespans(lifespans->isChecked());
    connect(lifespans, &QAction::toggled, this, [this](bool on) {
        m_timelinePanel->setShowLifespans(on);
        if (m_settings)
            m_settings->setValue(u"timeline/showLifespans", on ? QStringLiteral("true") : QStringLiteral("false"));
    });

    QAction *view = toolBar->addAction(tr("View…"));
    m_commands.bind(view, QStringLiteral("timeline.viewSettings"));

    QMenu *presets = addMenuButton(toolBar, tr("Presets ▾"), tr("Saved ways of looking at the timeline"));
    connect(presets, &QMenu::aboutToShow, this, [this, presets] {
        presets->clear();
        core::project::Project &project = m_workspace->project();
        // This list is a local that combines the project's presets with the built-in ones. It is
        // gone once the menu is filled, so the handlers below keep a copy of the preset's name and
        // look the preset up by it.
        const std::vector<core::timeline::TimelineViewPreset> all
            = app::timeline::timelineViewPresetsWithBuiltIns(project.timelineViewPresets());
        for (const core::timeline::TimelineViewPreset &preset : all) {
            QAction *choice = presets->addAction(preset.name);
            choice->setCheckable(true);
            // The tick means that the whole settings are equal, not that this preset was the last
            // one chosen. After any other change of the view no entry may be ticked, and two
            // presets with equal settings are both ticked, as no action group binds them.
            choice->setChecked(preset.settings == project.timelineViewSettings());
            // This takes the same steps as changeTimelineView with its flag set: stop on failure
            // or no change, else drop the lane filter and refresh. The filter goes for every
            // applied preset, since a preset carries a grouping too.
            connect(choice, &QAction::triggered, this, [this, name = preset.name] {
                const core::foundation::Result<bool> applied
                    = app::timeline::applyTimelineViewPreset(m_workspace->project(), m_workspace->undoStack(), name);
                if (!applied || !*applied)
                    return;
                // Lanes change names when they are grouped anew.
                m_timelinePanel->clearLaneFilter();
                m_timelinePanel->refresh();
            });
        }
        presets->addSeparator();
        connect(presets->addAction(tr("Save Current View as Preset…")), &QAction::triggered, this,
            &MainWindow::saveTimelinePreset);
        QAction *manage = presets->addAction(tr("Manage Presets…"));
        // Here only the project's own presets count. With nothing but built-in ones the menu above
        // has entries, yet there is nothing to manage.
        manage->setEnabled(!project.timelineViewPresets().empty());
        connect(manage, &QAction::triggered, this, [this] { m_commands.run(QStringLiteral("timeline.presets")); });
    });

    QMenu *manage
        = addMenuButton(toolBar, tr("Manage ▾"), tr("Timelines, calendar, eras, markers and continuity rules"));
    const std::pair<QString, const char *> manageEntries[] = {
        { tr("Manage Timelines…"), "timeline.timelines" },
        { tr("Compare…"), "timeline.compare" },
        { tr("Edit Calendar…"), "timeline.calendar" },
        { tr("Manage Eras…"), "timeline.eras" },
        { tr("Manage Markers…"), "timeline.markers" },
        { tr("Continuity Rules…"), "timeline.continuityRules" },
    };
    for (const auto &[text, command] : manageEntries)
        m_commands.bind(manage->addAction(text), QString::fromLatin1(command));

    QAction *exportAction = toolBar->addAction(tr("Export…"));
    exportAction->setToolTip(tr("Export the timeline to an image or PDF at a chosen span, for print or a wall"));
    m_commands.bind(exportAction, QStringLiteral("timeline.exportImage"));
}

// Asks for a name and stores the project's current view settings under it. No settings are passed,
// so the call works from the project alone; the panel's own filters are not handed over.
void MainWindow::saveTimelinePreset()
{
    bool ok = false;
    const QString name
        = QInputDialog::getText(this, tr("Save Timeline Preset"), tr("Preset name:"), QLineEdit::Normal, QString(), &ok)
              .trimmed();
    if (!ok || name.isEmpty())
        return;
    const core::foundation::Result<bool> saved
        = app::timeline::saveTimelineViewPreset(m_workspace->project(), m_workspace->undoStack(), name);
    // Only a failure is reported. A call that succeeds with false passes without a message.
    if (!saved)
        QMessageBox::warning(this, tr("Save Timeline Preset"), saved.message());
}

// Fills the menu with up to two blocks, lanes and then series. Three lanes and no series give only
// the lane block; one lane and two series give only the series block; one lane and no series give
// a single disabled line.
void MainWindow::populateLaneArrangementMenu(QMenu &menu)
{
    menu.clear();
    const std::vector<app::timeline::LaneState> lanes = currentArrangement(ArrangedRows::lanes);
    const std::vector<app::timeline::LaneState> series = currentArrangement(ArrangedRows::series);
    const TimelineViewSettings &settings = m_workspace->project().timelineViewSettings();
    // An order needs at least two lanes, so a lone lane gets no submenu, and with it no entry to
    // collapse or hide it.
    if (lanes.size() >= 2) {
        // Lane arrangements are stored per grouping, so only one made for the current grouping can
        // be reset. If lanes were arranged by character and the view is now grouped by tag, the
        // entry is disabled.
        const bool arranged = std::any_of(settings.laneArrangements.begin(), settings.laneArrangements.end(),
            [&settings](const core::timeline::LaneArrangement &entry) { return entry.groupBy == settings.groupBy; });
        QAction *reset = menu.addAction(tr("Reset lane arrangement"));
        reset->setEnabled(arranged);
        // Resetting is applying an empty list of rows. It takes the same path as a move or a hide,
        // so it can be undone in the same way.
        connect(reset, &QAction::triggered, this, [this] { applyArrangement(ArrangedRows::lanes, {}); });
        menu.addSeparator();
        for (int index = 0; index < int(lanes.size()); ++index)
            addArrangedRowMenu(menu, ArrangedRows::lanes, lanes, index);
    } else if (series.empty()) {
        menu.addAction(tr("No lanes to arrange"))->setEnabled(false);
        return;
    }
    if (series.empty())
        return;
    menu.addSeparator();
    menu.addSection(tr("Series"));
    QAction *reset = menu.addAction(tr("Reset series arrangement"));
    // Series have one arrangement for all groupings, unlike lanes, so it is enough to ask whether
    // the list is empty.
    reset->setEnabled(!settings.seriesArrangements.empty());
    connect(reset, &QAction::triggered, this, [this] { applyArrangement(ArrangedRows::series, {}); });
    for (int index = 0; index < int(series.size()); ++index)
        addArrangedRowMenu(menu, ArrangedRows::series, series, index);
}

// Builds the submenu of one row. The list belongs to the caller and is gone when the entries are
// chosen, so the handlers capture only copies of the row kind, index and label. Moves find the row
// by index, flags find it by label.
void MainWindow::addArrangedRowMenu(
    QMenu &menu, ArrangedRows rows, const std::vector<app::timeline::LaneState> &entries, int index)
{
    const bool lanes = rows == ArrangedRows::lanes;
    const app::timeline::LaneState &state = entries[std::size_t(index)];
    const QString label = state.label;
    // The substitute text is for display only. The handlers below keep the real label, even when
    // empty, because setArrangementFlag compares it with the panel's names.
    QMenu *entry = menu.addMenu(!label.isEmpty() ? label : lanes ? tr("(unnamed lane)") : tr("(unnamed series)"));
    QAction *up = entry->addAction(tr("Move Up"));
    // Of three rows, index 0 cannot move up, index 1 can move both ways, and index 2 cannot move
    // down, as 2 is not below 3 - 1.
    up->setEnabled(index >= 1);
    connect(up, &QAction::triggered, this, [this, rows, index] { moveArrangedRow(rows, index, -1); });
    QAction *down = entry->addAction(tr("Move Down"));
    down->setEnabled(index < int(entries.size()) - 1);
    connect(down, &QAction::triggered, this, [this, rows, index] { moveArrangedRow(rows, index, 1); });
    entry->addSeparator();
    QAction *collapse = entry->addAction(tr("Collapse"));
    collapse->setCheckable(true);
    collapse->setChecked(state.collapsed);
    // The signal carries the state after the click, so it is the new value of the flag. The small
    // function picks the field, which lets one method serve both collapsing and hiding.
    connect(collapse, &QAction::triggered, this, [this, rows, label](bool on) {
        setArrangementFlag(rows, label, on, [](app::timeline::LaneState &row) { return &row.collapsed; });
    });
    // This hiding is written to the project's view settings and can be undone. The Filter menu
    // hides lanes through the panel's setLaneHidden instead.
    QAction *hide = entry->addAction(lanes ? tr("Hide lane") : tr("Hide series"));
    hide->setCheckable(true);
    hide->setChecked(state.hidden);
    connect(hide, &QAction::triggered, this, [this, rows, label](bool on) {
        setArrangementFlag(rows, label, on, [](app::timeline::LaneState &row) { return &row.hidden; });
    });
}

// Reads the rows and their flags from the panel, in the panel's order, rather than from the stored
// settings. The callers thus get a complete list even when nothing has been arranged yet. In the
// braces the hidden flag stands before the collapsed one; both are bool, so the compiler would not
// notice a swap.
std::vector<app::timeline::LaneState> MainWindow::currentArrangement(ArrangedRows rows) const
{
    std::vector<app::timeline::LaneState> entries;
    if (rows == ArrangedRows::lanes) {
        for (const QString &label : m_timelinePanel->laneNames())
            entries.push_back(
                { label, m_timelinePanel->isLaneArrangedHidden(label), m_timelinePanel->isLaneCollapsed(label) });
    } else {
        for (const QString &label : m_timelinePanel->seriesNames())
            entries.push_back(
                { label, m_timelinePanel->isSeriesHidden(label), m_timelinePanel->isSeriesCollapsed(label) });
    }
    return entries;
}

// Takes the complete list of rows, changes one flag and applies the whole list again. The flag
// function must return a pointer into the entry it is given, since the value is written through
// it.
void MainWindow::setArrangementFlag(
    ArrangedRows rows, const QString &label, bool on, const std::function<bool *(app::timeline::LaneState &)> &flag)
{
    std::vector<app::timeline::LaneState> entries = currentArrangement(rows);
    bool changed = false;
    for (app::timeline::LaneState &entry : entries) {
        bool *value = flag(entry);
        // The loop does not stop at a match, so rows sharing a label change together. A label that
        // is no longer there, or a flag that already has the wanted value, leaves changed false
        // and nothing is applied.
        if (entry.label == label && *value != on) {
            *value = on;
            changed = true;
        }
    }
    if (changed)
        applyArrangement(rows, entries);
}

// Swaps a row with the one delta places away; the menu passes -1 or 1. The list is read anew, so
// the index is checked against the rows of this moment, not those the menu was built from.
void MainWindow::moveArrangedRow(ArrangedRows rows, int index, int delta)
{
    std::vector<app::timeline::LaneState> entries = currentArrangement(rows);
    const int target = index + delta;
    // The test is made on signed numbers, before the casts below. Index 0 with delta -1 gives
    // target -1, which as std::size_t would be a huge index.
    if (index < 0 || target < 0 || index >= int(entries.size()) || target >= int(entries.size()))
        return;
    std::swap(entries[std::size_t(index)], entries[std::size_t(target)]);
    applyArrangement(rows, entries);
}

// Every reset, move and flag change of lanes or series ends here and goes on to changeTimelineView
// as a single change.
void MainWindow::applyArrangement(ArrangedRows rows, const std::vector<app::timeline::LaneState> &entries)
{
    changeTimelineView(
        [rows, &entries](TimelineViewSettings &settings) {
            // The stored list of lane arrangements is passed with the current grouping, since the
            // rows belong to that grouping alone. The grouping is read from the copy being edited.
            if (rows == ArrangedRows::lanes)
                settings.laneArrangements
                    = app::timeline::replaceLaneArrangement(settings.laneArrangements, settings.groupBy, entries);
            else
                settings.seriesArrangements = app::timeline::seriesArrangementFrom(entries);
        },
        false);
}

// Builds the whole bar, left to right, in the order of the calls below. Menus whose entries depend
// on the project or panel are filled when they open; Colour, Group and Manage have fixed entries,
// made once.
void MainWindow::createTimelineToolBar(ads::CDockWidget *timelineDock)
{
    // Everything below, including the two helpers and the handlers, uses the panel without
    // checking it again. The panel must therefore exist before this is called, or the dock gets no
    // tool bar from here.
    if (!timelineDock || !m_timelinePanel)
        return;
    QToolBar *toolBar = timelineDock->createDefaultToolBar();
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addTimelineCommandButtons(toolBar);

    QMenu *reckoning = addMenuButton(toolBar, tr("Reckoning"), tr("Show timeline dates in a chosen reckoning"));
    connect(reckoning, &QMenu::aboutToShow, this, [this, reckoning] {
        reckoning->clear();
        auto *choices = new QActionGroup(reckoning);
        const QStringList names = m_timelinePanel->reckoningNames();
        // The position in the list of names is also the number that the panel uses for the active
        // reckoning. If the active number matches no position, no entry is ticked.
        for (int index = 0; index < names.size(); ++index) {
            QAction *choice = reckoning->addAction(names[index]);
            choice->setCheckable(true);
            choice->setChecked(index == m_timelinePanel->activeReckoning());
            choices->addAction(choice);
            connect(choice, &QAction::triggered, this, [this, index] { m_timelinePanel->setActiveReckoning(index); });
        }
        reckoning->addSeparator();
        connect(reckoning->addAction(tr("Manage Reckonings…")), &QAction::triggered, this,
            [this] { m_commands.run(QStringLiteral("timeline.reckonings")); });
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
        // The mode is copied under its own name because a lambda cannot capture a structured
        // binding directly before C++20. The lane filter stays, as colouring does not rename
        // lanes.
        connect(choice, &QAction::triggered, this, [this, mode = mode] {
            changeTimelineView([mode](TimelineViewSettings &settings) { settings.colorBy = mode; }, false);
        });
    }
    // The entries are fixed but their ticks are set at each opening, since undo, a preset or the
    // settings dialog can change the stored value as well. Setting a tick emits toggled but not
    // triggered, so this does not start the handlers above and makes no undo step.
    connect(colour, &QMenu::aboutToShow, this, [this, colour] {
        const int stored = int(m_workspace->project().timelineViewSettings().colorBy);
        for (QAction *choice : colour->actions())
            choice->setChecked(choice->data().toInt() == stored);
    });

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
        // The lane filter is dropped here. A lane hidden while grouping by character has no
        // counterpart among the lanes made by location or tag.
        connect(choice, &QAction::triggered, this, [this, mode = mode] {
            changeTimelineView([mode](TimelineViewSettings &settings) { settings.groupBy = mode; }, true);
        });
    }
    connect(group, &QMenu::aboutToShow, this, [this, group] {
        const int stored = int(m_workspace->project().timelineViewSettings().groupBy);
        for (QAction *choice : group->actions())
            choice->setChecked(choice->data().toInt() == stored);
    });

    QMenu *filter = addMenuButton(toolBar, tr("Filter ▾"), tr("Show or hide lanes"));
    connect(filter, &QMenu::aboutToShow, this, [this, filter] {
        filter->clear();
        const QStringList hidden = m_timelinePanel->hiddenLanes();
        if (m_timelinePanel->laneNames().isEmpty()) {
            filter->addAction(tr("No lanes to filter"))->setEnabled(false);
            return;
        }
        QAction *all = filter->addAction(tr("Show all lanes"));
        // Enabled as soon as the panel holds any hidden name.
        all->setEnabled(!hidden.isEmpty());
        connect(all, &QAction::triggered, m_timelinePanel, &TimelinePanel::clearLaneFilter);
        filter->addSeparator();
        for (const QString &lane : m_timelinePanel->laneNames()) {
            QAction *shown = filter->addAction(lane);
            shown->setCheckable(true);
            shown->setChecked(!hidden.contains(lane));
            // The tick means shown while the panel stores hidden, hence the negation. The
            // connection follows setChecked, which emits toggled too; the other way round, filling
            // the menu would already call the panel for each shown lane.
            connect(
                shown, &QAction::toggled, this, [this, lane](bool on) { m_timelinePanel->setLaneHidden(lane, !on); });
        }
    });
    // The count follows the panel's signal rather than the clicks in this menu, so filter changes
    // the panel announces from elsewhere reach the button as well.
    connect(m_timelinePanel, &TimelinePanel::laneFilterChanged, this, [this, filter] {
        const qsizetype hidden = m_timelinePanel->hiddenLanes().size();
        setButtonText(filter, hidden == 0 ? tr("Filter ▾") : tr("Filter (%1) ▾").arg(hidden));
    });

    QMenu *layers = addMenuButton(toolBar, tr("Layers ▾"), tr("Show or hide layers of events"));
    connect(layers, &QMenu::aboutToShow, this, [this, layers] {
        layers->clear();
        const QStringList hidden = m_timelinePanel->hiddenLayers();
        // Events without a layer count as something to filter. A project with no named layer but
        // some such events gets the single row "(No layer)" instead of this line.
        if (m_timelinePanel->layerNames().isEmpty() && !m_timelinePanel->hasUnlayeredEvents()) {
            layers->addAction(tr("No layers yet"))->setEnabled(false);
            return;
        }
        QAction *all = layers->addAction(tr("Show all layers"));
        all->setEnabled(!hidden.isEmpty());
        connect(all, &QAction::triggered, m_timelinePanel, &TimelinePanel::clearLayerFilter);
        layers->addSeparator();
        QStringList names = m_timelinePanel->layerNames();
        // The events without a layer go under the empty name.
        if (m_timelinePanel->hasUnlayeredEvents())
            names << QString();
        for (const QString &layer : names) {
            // Only the caption is replaced. The handler passes the empty name on, and the same
            // empty name is looked up in the hidden list.
            QAction *shown = layers->addAction(layer.isEmpty() ? tr("(No layer)") : layer);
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

    // The remaining buttons come after Layers, because the bar shows its entries in the order they
    // are added.
    addTimelineViewButtons(toolBar);
    registerPaneToolBar(toolBar, QStringLiteral("timeline"), tr("Timeline"));
}

} // namespace iw::desktop::shell
