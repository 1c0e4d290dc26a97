// The timeline dock's tool bar of drop-down menus and what their entries do.
// A change of the stored timeline view is one undo step; the panel's own
// filters (hidden lanes and layers, the active reckoning) are the panel's.

#include "desktop/timeline/timelinemodule.h"

#include "app/settings/settings.h"
#include "app/timeline/lanes.h"
#include "app/timeline/timelineviewoperations.h"
#include "app/timeline/viewpresets.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/undostack.h"
#include "desktop/frame/windowcommands.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtGui/QActionGroup>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace iw::desktop::timeline {

using core::timeline::TimelineColorBy;
using core::timeline::TimelineGroupBy;
using core::timeline::TimelineViewSettings;

namespace {

// A tool-bar button that opens its menu at once; the button is the menu's
// parent, so its text can follow the panel.
QMenu *addMenuButton(QToolBar *toolBar, const QString &text, const QString &toolTip)
{
    auto *button = new QToolButton(toolBar);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setPopupMode(QToolButton::InstantPopup);
    // QToolButton::setMenu() does not take ownership, so making the button the parent is what
    // deletes the menu together with the button.
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    // addWidget() returns the action that stands for the button in the tool bar. That action has
    // no text of its own until it is given one here.
    toolBar->addWidget(button)->setText(text);
    return menu;
}

// Works on menus made by addMenuButton(), whose parent is the button. For a menu with another kind
// of parent the cast gives null and nothing happens.
void setButtonText(QMenu *menu, const QString &text)
{
    if (auto *button = qobject_cast<QToolButton *>(menu->parent()))
        button->setText(text);
}

} // namespace

// Takes every change of the stored view that starts in these menus, except applying a preset. The
// callback edits a copy, and the whole copy goes to one operation together with the undo stack.
// Pass true for clearLaneFilter when the change gives the lanes other names, since the filter is a
// set of names and would keep entries that match no lane.
void TimelineModule::changeView(const std::function<void(TimelineViewSettings &)> &change, bool clearLaneFilter)
{
    core::project::Project &project = workspace()->project();
    TimelineViewSettings settings = project.timelineViewSettings();
    change(settings);
    // Choosing what is already chosen is no step to undo.
    const core::foundation::Result<bool> changed
        = app::timeline::setTimelineViewSettings(project, workspace()->undoStack(), settings);
    // Two outcomes end here: the operation failed, or it found nothing to change. In both the
    // panel still shows what is stored, so it is not rebuilt.
    if (!changed || !*changed)
        return;
    // Lanes change names when they are grouped anew.
    if (clearLaneFilter)
        m_panel->clearLaneFilter();
    // clearLaneFilter() rebuilds the panel only if a filter was set, so this call is needed
    // whenever the filter was empty or was left alone.
    m_panel->refresh();
}

void TimelineModule::addCommandButtons(QToolBar *toolBar)
{
    // The entry carries only a text and a tip. What it does comes from the command bound to it by
    // id, so a new button needs a command under exactly that id.
    const auto button = [this, toolBar](const QString &text, const QString &toolTip, const char *command) {
        QAction *action = toolBar->addAction(text);
        action->setToolTip(toolTip);
        context().commands().bind(action, QString::fromLatin1(command));
    };
    button(tr("+ Timeline"), tr("Add a new timeline"), "timeline.newTimeline");
    button(tr("+ Event"), tr("Add an event to a timeline"), "timeline.newEvent");
    button(tr("Generate from Scenes"), tr("Make a timeline of the scenes that have a date"),
        "timeline.generateFromScenes");
    // The zoom entries go straight to the panel instead of through a command. They move the
    // viewport only, so nothing is stored and no undo step arises. m_panel is not null here
    // because createToolBar() returns early without one.
    QObject::connect(toolBar->addAction(tr("−")), &QAction::triggered, m_panel, &TimelinePanel::zoomOut);
    QObject::connect(toolBar->addAction(tr("+")), &QAction::triggered, m_panel, &TimelinePanel::zoomIn);
    QObject::connect(toolBar->addAction(tr("Fit")), &QAction::triggered, m_panel, &TimelinePanel::zoomToFit);
    button(tr("Go to Date…"), tr("Centre the timeline on a date"), "timeline.goToDate");

    QMenu *bookmarks
        = addMenuButton(toolBar, tr("Bookmarks ▾"), tr("Save the span you are looking at, or jump to a saved one"));
    // The menu is filled each time it opens, so it shows the bookmarks stored at that moment and
    // needs no signal when one is added or renamed. clear() deletes the old entries, which the
    // menu owns, and their connections go with them. m_receiver is the context object, so the
    // connections also end when it is destroyed.
    QObject::connect(bookmarks, &QMenu::aboutToShow, &m_receiver, [this, bookmarks] {
        bookmarks->clear();
        QObject::connect(bookmarks->addAction(tr("Save current span…")), &QAction::triggered, &m_receiver,
            [this] { saveBookmark(); });
        bookmarks->addSeparator();
        const std::vector<core::timeline::TimelineBookmark> &saved = workspace()->project().timelineBookmarks();
        if (saved.empty()) {
            bookmarks->addAction(tr("(no bookmarks yet)"))->setEnabled(false);
            return;
        }
        for (const core::timeline::TimelineBookmark &bookmark : saved) {
            QAction *jump = bookmarks->addAction(bookmark.name.isEmpty() ? tr("(unnamed bookmark)") : bookmark.name);
            // The two minutes are copied into the lambda, so the entry does not depend on the
            // stored bookmark still being there when it is clicked.
            QObject::connect(jump, &QAction::triggered, &m_receiver,
                [this, start = bookmark.startMinute, end = bookmark.endMinute] { m_panel->fitToRange(start, end); });
        }
        bookmarks->addSeparator();
        QAction *manage = bookmarks->addAction(tr("Manage Bookmarks…"));
        QObject::connect(manage, &QAction::triggered, &m_receiver,
            [this] { context().commands().run(QStringLiteral("timeline.bookmarks")); });
    });
}

// Stores the span on screen under a name the user types. The span is read after the dialog closes
// and is in real minutes, because visibleStart() and visibleEnd() undo the panel's compression.
// fitToRange() takes the same kind of minutes when the bookmark is opened.
void TimelineModule::saveBookmark()
{
    bool ok = false;
    const QString name = QInputDialog::getText(dialogParent(), tr("Save Bookmark"),
        tr("Name this span (for example, Act Two, or the war)"), QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    // A name of nothing but spaces is empty after trimming and counts as a cancelled dialog.
    if (!ok || name.isEmpty())
        return;
    const core::foundation::Result<void> added = app::timeline::addTimelineBookmark(
        workspace()->project(), workspace()->undoStack(), name, m_panel->visibleStart(), m_panel->visibleEnd());
    if (!added)
        QMessageBox::warning(dialogParent(), tr("Save Bookmark"), added.message());
}

void TimelineModule::addViewButtons(QToolBar *toolBar)
{
    QMenu *lanes = addMenuButton(toolBar, tr("Lanes ▾"), tr("Order, collapse or hide the lanes"));
    QObject::connect(lanes, &QMenu::aboutToShow, &m_receiver, [this, lanes] { populateLaneArrangementMenu(*lanes); });
    // The caption counts lanes hidden by the arrangement plus hidden series: two lanes and one
    // series give "Lanes (3) ▾". Lanes hidden through the Filter menu are counted on that button
    // instead. The panel sends this signal at the end of every rebuild, so undoing an arrangement
    // corrects the caption as soon as the panel is refreshed.
    QObject::connect(m_panel, &TimelinePanel::laneArrangementChanged, &m_receiver, [this, lanes] {
        qsizetype hidden = 0;
        for (const QString &lane : m_panel->laneNames())
            hidden += m_panel->isLaneArrangedHidden(lane) ? 1 : 0;
        for (const QString &series : m_panel->seriesNames())
            hidden += m_panel->isSeriesHidden(series) ? 1 : 0;
        setButtonText(lanes, hidden == 0 ? tr("Lanes ▾") : tr("Lanes (%1) ▾").arg(hidden));
    });

    QAction *lifespans = toolBar->addAction(tr("Lifespans"));
    lifespans->setToolTip(tr("Show entity lifespans (born–died) as bars on their own lanes"));
    lifespans->setCheckable(true);
    // Only the text "true" switches the lane on; a missing value, other text or absent settings
    // leave it off.
    lifespans->setChecked(
        context().settings() && context().settings()->value(u"timeline/showLifespans") == QStringLiteral("true"));
    // The toggled handler is connected further down, so setting the check mark does not reach the
    // panel by itself. Connecting later also keeps the start-up value from being written straight
    // back to the settings.
    m_panel->setShowLifespans(lifespans->isChecked());
    // The choice lives in the application settings and not in the project, so it holds for
    // whichever project is open and makes no undo step.
    QObject::connect(lifespans, &QAction::toggled, &m_receiver, [this](bool on) {
        m_panel->setShowLifespans(on);
        if (context().settings())
            context().settings()->setValue(
                u"timeline/showLifespans", on ? QStringLiteral("true") : QStringLiteral("false"));
    });

    QAction *view = toolBar->addAction(tr("View…"));
    context().commands().bind(view, QStringLiteral("timeline.viewSettings"));

    QMenu *presets = addMenuButton(toolBar, tr("Presets ▾"), tr("Saved ways of looking at the timeline"));
    QObject::connect(presets, &QMenu::aboutToShow, &m_receiver, [this, presets] {
        presets->clear();
        core::project::Project &project = workspace()->project();
        const std::vector<core::timeline::TimelineViewPreset> all
            = app::timeline::timelineViewPresetsWithBuiltIns(project.timelineViewPresets());
        for (const core::timeline::TimelineViewPreset &preset : all) {
            QAction *choice = presets->addAction(preset.name);
            choice->setCheckable(true);
            // The tick is found by comparing settings, not by remembering the last preset chosen.
            // Changing one setting afterwards removes it, and two presets with equal settings are
            // both ticked.
            choice->setChecked(preset.settings == project.timelineViewSettings());
            // Only the name is kept, because the list the presets come from is local to the menu's
            // handler. The operation looks at the project again when the entry is clicked.
            QObject::connect(choice, &QAction::triggered, &m_receiver, [this, name = preset.name] {
                const core::foundation::Result<bool> applied
                    = app::timeline::applyTimelineViewPreset(workspace()->project(), workspace()->undoStack(), name);
                // As in changeView(), a preset that fails or changes nothing leaves the lane
                // filter and the panel alone.
                if (!applied || !*applied)
                    return;
                // Lanes change names when they are grouped anew.
                m_panel->clearLaneFilter();
                m_panel->refresh();
            });
        }
        presets->addSeparator();
        QObject::connect(presets->addAction(tr("Save Current View as Preset…")), &QAction::triggered, &m_receiver,
            [this] { savePreset(); });
        QAction *manage = presets->addAction(tr("Manage Presets…"));
        // The check is on the project's own list, so the entry stays grey while the menu offers
        // nothing but built-in presets.
        manage->setEnabled(!project.timelineViewPresets().empty());
        QObject::connect(manage, &QAction::triggered, &m_receiver,
            [this] { context().commands().run(QStringLiteral("timeline.presets")); });
    });

    QMenu *manage
        = addMenuButton(toolBar, tr("Manage ▾"), tr("Timelines, calendar, eras, markers and continuity rules"));
    // Each text is paired with a command id. A further dialog needs one more row here and a
    // command registered under the same id.
    const std::pair<QString, const char *> manageEntries[] = {
        { tr("Manage Timelines…"), "timeline.timelines" },
        { tr("Compare…"), "timeline.compare" },
        { tr("Edit Calendar…"), "timeline.calendar" },
        { tr("Manage Eras…"), "timeline.eras" },
        { tr("Manage Markers…"), "timeline.markers" },
        { tr("Continuity Rules…"), "timeline.continuityRules" },
    };
    for (const auto &[text, command] : manageEntries)
        context().commands().bind(manage->addAction(text), QString::fromLatin1(command));

    QAction *exportAction = toolBar->addAction(tr("Export…"));
    exportAction->setToolTip(tr("Export the timeline to an image or PDF at a chosen span, for print or a wall"));
    context().commands().bind(exportAction, QStringLiteral("timeline.exportImage"));
}

// Only the project and the name are handed over, so what is saved comes from the stored view. The
// panel's own state, such as hidden lanes, the zoom or the active reckoning, does not become part
// of a preset.
void TimelineModule::savePreset()
{
    bool ok = false;
    const QString name = QInputDialog::getText(
        dialogParent(), tr("Save Timeline Preset"), tr("Preset name:"), QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    const core::foundation::Result<bool> saved
        = app::timeline::saveTimelineViewPreset(workspace()->project(), workspace()->undoStack(), name);
    if (!saved)
        QMessageBox::warning(dialogParent(), tr("Save Timeline Preset"), saved.message());
}

// Fills the menu with one submenu per lane and per series. Lanes are offered from two upwards.
// With one lane and two series the menu holds the series part alone; with one lane and no series
// it says that there is nothing to arrange.
void TimelineModule::populateLaneArrangementMenu(QMenu &menu)
{
    menu.clear();
    const std::vector<app::timeline::LaneState> lanes = currentArrangement(ArrangedRows::lanes);
    const std::vector<app::timeline::LaneState> series = currentArrangement(ArrangedRows::series);
    const TimelineViewSettings &settings = workspace()->project().timelineViewSettings();
    if (lanes.size() >= 2) {
        // Lane arrangements are stored per grouping, so the reset entry looks for one that belongs
        // to the grouping in use. An arrangement made under another grouping leaves it grey.
        const bool arranged = std::any_of(settings.laneArrangements.begin(), settings.laneArrangements.end(),
            [&settings](const core::timeline::LaneArrangement &entry) { return entry.groupBy == settings.groupBy; });
        QAction *reset = menu.addAction(tr("Reset lane arrangement"));
        reset->setEnabled(arranged);
        // An empty list stands for no arrangement, which is why a reset is just another call of
        // applyArrangement() and can be undone like a move.
        QObject::connect(
            reset, &QAction::triggered, &m_receiver, [this] { applyArrangement(ArrangedRows::lanes, {}); });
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
    // Series have a single arrangement whatever the grouping, so it is enough to ask whether
    // anything is stored.
    reset->setEnabled(!settings.seriesArrangements.empty());
    QObject::connect(reset, &QAction::triggered, &m_receiver, [this] { applyArrangement(ArrangedRows::series, {}); });
    for (int index = 0; index < int(series.size()); ++index)
        addArrangedRowMenu(menu, ArrangedRows::series, series, index);
}

// Adds the submenu of one row. The move entries remember the row's index, while the check marks
// remember its label. Both are looked up in a fresh currentArrangement() on click; the index still
// fits because the menu is rebuilt each time it opens.
void TimelineModule::addArrangedRowMenu(
    QMenu &menu, ArrangedRows rows, const std::vector<app::timeline::LaneState> &entries, int index)
{
    const bool lanes = rows == ArrangedRows::lanes;
    const app::timeline::LaneState &state = entries[std::size_t(index)];
    // The label is copied because the handlers below outlive the list of entries, which belongs to
    // the caller. The raw label is kept even when it is empty; the placeholder is for display
    // only.
    const QString label = state.label;
    QMenu *entry = menu.addMenu(!label.isEmpty() ? label : lanes ? tr("(unnamed lane)") : tr("(unnamed series)"));
    QAction *up = entry->addAction(tr("Move Up"));
    up->setEnabled(index >= 1);
    QObject::connect(up, &QAction::triggered, &m_receiver, [this, rows, index] { moveArrangedRow(rows, index, -1); });
    QAction *down = entry->addAction(tr("Move Down"));
    down->setEnabled(index < int(entries.size()) - 1);
    QObject::connect(down, &QAction::triggered, &m_receiver, [this, rows, index] { moveArrangedRow(rows, index, 1); });
    entry->addSeparator();
    QAction *collapse = entry->addAction(tr("Collapse"));
    collapse->setCheckable(true);
    collapse->setChecked(state.collapsed);
    // triggered passes the new check state, so the value in "on" is the wanted one and needs no
    // inverting.
    QObject::connect(collapse, &QAction::triggered, &m_receiver, [this, rows, label](bool on) {
        setArrangementFlag(rows, label, on, [](app::timeline::LaneState &row) { return &row.collapsed; });
    });
    QAction *hide = entry->addAction(lanes ? tr("Hide lane") : tr("Hide series"));
    hide->setCheckable(true);
    hide->setChecked(state.hidden);
    QObject::connect(hide, &QAction::triggered, &m_receiver, [this, rows, label](bool on) {
        setArrangementFlag(rows, label, on, [](app::timeline::LaneState &row) { return &row.hidden; });
    });
}

// Reads the rows from the panel rather than from the settings, so rows that no stored arrangement
// mentions are in the list too, at the place where they are shown. Callers change this full list
// and store it whole.
std::vector<app::timeline::LaneState> TimelineModule::currentArrangement(ArrangedRows rows) const
{
    std::vector<app::timeline::LaneState> entries;
    if (rows == ArrangedRows::lanes) {
        // The values are given as label, hidden, collapsed. The last two are both bool, so
        // swapping them would still compile and would exchange hiding with collapsing.
        for (const QString &label : m_panel->laneNames())
            entries.push_back({ label, m_panel->isLaneArrangedHidden(label), m_panel->isLaneCollapsed(label) });
    } else {
        for (const QString &label : m_panel->seriesNames())
            entries.push_back({ label, m_panel->isSeriesHidden(label), m_panel->isSeriesCollapsed(label) });
    }
    return entries;
}

// Sets one flag of the row with this label. The callback returns a pointer to the field, so
// collapsing and hiding share this one loop.
void TimelineModule::setArrangementFlag(
    ArrangedRows rows, const QString &label, bool on, const std::function<bool *(app::timeline::LaneState &)> &flag)
{
    std::vector<app::timeline::LaneState> entries = currentArrangement(rows);
    bool changed = false;
    for (app::timeline::LaneState &entry : entries) {
        bool *value = flag(entry);
        if (entry.label == label && *value != on) {
            *value = on;
            changed = true;
        }
    }
    // Without a difference nothing is stored, which also covers a label that has gone since the
    // menu was opened.
    if (changed)
        applyArrangement(rows, entries);
}

// Swaps a row with its neighbour; delta is -1 for up and 1 for down. With four rows, index 2 and
// delta -1 give target 1, so rows 1 and 2 change places.
void TimelineModule::moveArrangedRow(ArrangedRows rows, int index, int delta)
{
    std::vector<app::timeline::LaneState> entries = currentArrangement(rows);
    const int target = index + delta;
    // The list is read anew on click and may be shorter than when the menu was filled, so both
    // positions are checked again.
    if (index < 0 || target < 0 || index >= int(entries.size()) || target >= int(entries.size()))
        return;
    std::swap(entries[std::size_t(index)], entries[std::size_t(target)]);
    applyArrangement(rows, entries);
}

// Stores the rows as the new arrangement through changeView(), which gives one undo step and one
// refresh. Capturing entries by reference is sound because changeView() runs the callback before
// it returns. The lane filter stays, since arranging does not rename a lane.
void TimelineModule::applyArrangement(ArrangedRows rows, const std::vector<app::timeline::LaneState> &entries)
{
    changeView(
        [rows, &entries](TimelineViewSettings &settings) {
            if (rows == ArrangedRows::lanes)
                settings.laneArrangements
                    = app::timeline::replaceLaneArrangement(settings.laneArrangements, settings.groupBy, entries);
            else
                settings.seriesArrangements = app::timeline::seriesArrangementFrom(entries);
        },
        false);
}

// Builds the bar once, in the order the buttons stand. The panel must exist before this is called:
// the handlers below use m_panel without asking again.
void TimelineModule::createToolBar()
{
    QToolBar *toolBar = context().dockToolBar(QString::fromLatin1(kTimelineDock));
    if (!toolBar || !m_panel)
        return;
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addCommandButtons(toolBar);

    QMenu *reckoning = addMenuButton(toolBar, tr("Reckoning"), tr("Show timeline dates in a chosen reckoning"));
    QObject::connect(reckoning, &QMenu::aboutToShow, &m_receiver, [this, reckoning] {
        reckoning->clear();
        auto *choices = new QActionGroup(reckoning);
        const QStringList names = m_panel->reckoningNames();
        // The index is the panel's own numbering, with 0 for the primary calendar and n for the
        // n-th further reckoning, so it can be compared with activeReckoning() and handed back as
        // it is.
        for (int index = 0; index < names.size(); ++index) {
            QAction *choice = reckoning->addAction(names[index]);
            choice->setCheckable(true);
            choice->setChecked(index == m_panel->activeReckoning());
            choices->addAction(choice);
            QObject::connect(
                choice, &QAction::triggered, &m_receiver, [this, index] { m_panel->setActiveReckoning(index); });
        }
        reckoning->addSeparator();
        QObject::connect(reckoning->addAction(tr("Manage Reckonings…")), &QAction::triggered, &m_receiver,
            [this] { context().commands().run(QStringLiteral("timeline.reckonings")); });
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
    // These entries never change, so they are made once, and only the ticks are renewed when the
    // menu opens. Each action carries its enum value as an int for that comparison.
    for (const auto &[text, mode] : colourings) {
        QAction *choice = colour->addAction(text);
        choice->setCheckable(true);
        choice->setData(int(mode));
        colours->addAction(choice);
        // mode is a structured binding, which a C++17 lambda cannot capture by its plain name,
        // hence the copy under the same name.
        QObject::connect(choice, &QAction::triggered, &m_receiver, [this, mode = mode] {
            changeView([mode](TimelineViewSettings &settings) { settings.colorBy = mode; }, false);
        });
    }
    // The ticks follow the stored value and not the last click, because a preset or an undo can
    // change the colouring without this menu.
    QObject::connect(colour, &QMenu::aboutToShow, &m_receiver, [this, colour] {
        const int stored = int(workspace()->project().timelineViewSettings().colorBy);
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
        QObject::connect(choice, &QAction::triggered, &m_receiver, [this, mode = mode] {
            // The lane names come from the grouping, so the filter on them is cleared along with
            // this change.
            changeView([mode](TimelineViewSettings &settings) { settings.groupBy = mode; }, true);
        });
    }
    QObject::connect(group, &QMenu::aboutToShow, &m_receiver, [this, group] {
        const int stored = int(workspace()->project().timelineViewSettings().groupBy);
        for (QAction *choice : group->actions())
            choice->setChecked(choice->data().toInt() == stored);
    });

    // This filter belongs to the panel alone: nothing is stored in the project. It is separate
    // from hiding a lane in the Lanes menu.
    QMenu *filter = addMenuButton(toolBar, tr("Filter ▾"), tr("Show or hide lanes"));
    QObject::connect(filter, &QMenu::aboutToShow, &m_receiver, [this, filter] {
        filter->clear();
        const QStringList hidden = m_panel->hiddenLanes();
        if (m_panel->laneNames().isEmpty()) {
            filter->addAction(tr("No lanes to filter"))->setEnabled(false);
            return;
        }
        QAction *all = filter->addAction(tr("Show all lanes"));
        all->setEnabled(!hidden.isEmpty());
        QObject::connect(all, &QAction::triggered, m_panel, &TimelinePanel::clearLaneFilter);
        filter->addSeparator();
        for (const QString &lane : m_panel->laneNames()) {
            QAction *shown = filter->addAction(lane);
            shown->setCheckable(true);
            // The check mark is set before toggled is connected; the other way round, merely
            // opening the menu would call the panel for each visible lane.
            shown->setChecked(!hidden.contains(lane));
            QObject::connect(
                shown, &QAction::toggled, &m_receiver, [this, lane](bool on) { m_panel->setLaneHidden(lane, !on); });
        }
    });
    // The panel rebuilds its lanes before it sends this signal, so the count is taken from the new
    // lane names.
    QObject::connect(m_panel, &TimelinePanel::laneFilterChanged, &m_receiver, [this, filter] {
        const qsizetype hidden = m_panel->hiddenLanes().size();
        setButtonText(filter, hidden == 0 ? tr("Filter ▾") : tr("Filter (%1) ▾").arg(hidden));
    });

    QMenu *layers = addMenuButton(toolBar, tr("Layers ▾"), tr("Show or hide layers of events"));
    QObject::connect(layers, &QMenu::aboutToShow, &m_receiver, [this, layers] {
        layers->clear();
        const QStringList hidden = m_panel->hiddenLayers();
        // A project whose events all lack a layer still gets a menu, with "(No layer)" as its one
        // row. The notice appears only when there are neither layers nor such events.
        if (m_panel->layerNames().isEmpty() && !m_panel->hasUnlayeredEvents()) {
            layers->addAction(tr("No layers yet"))->setEnabled(false);
            return;
        }
        QAction *all = layers->addAction(tr("Show all layers"));
        all->setEnabled(!hidden.isEmpty());
        QObject::connect(all, &QAction::triggered, m_panel, &TimelinePanel::clearLayerFilter);
        layers->addSeparator();
        QStringList names = m_panel->layerNames();
        // The events without a layer go under the empty name.
        if (m_panel->hasUnlayeredEvents())
            names << QString();
        for (const QString &layer : names) {
            // Only the visible text is replaced. The handler keeps the empty name, which is the
            // key the panel's filter uses for events without a layer.
            QAction *shown = layers->addAction(layer.isEmpty() ? tr("(No layer)") : layer);
            shown->setCheckable(true);
            shown->setChecked(!hidden.contains(layer));
            QObject::connect(
                shown, &QAction::toggled, &m_receiver, [this, layer](bool on) { m_panel->setLayerHidden(layer, !on); });
        }
    });
    QObject::connect(m_panel, &TimelinePanel::layerFilterChanged, &m_receiver, [this, layers] {
        const qsizetype hidden = m_panel->hiddenLayers().size();
        setButtonText(layers, hidden == 0 ? tr("Layers ▾") : tr("Layers (%1) ▾").arg(hidden));
    });

    addViewButtons(toolBar);
    context().registerToolBar(toolBar, QString::fromLatin1(kTimelineToolBar), tr("Timeline"));
}

} // namespace iw::desktop::timeline
