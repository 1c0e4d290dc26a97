#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "desktop/frame/windowmodule.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QtGlobal>

#include <functional>
#include <vector>

class QMenu;
class QPoint;
class QToolBar;

namespace iw::app::events {
class ProjectEvents;
}
namespace iw::app::timeline {
struct LaneState;
}
namespace iw::core::timeline {
class TimelineEvent;
struct TimelineViewSettings;
} // namespace iw::core::timeline

namespace iw::desktop::timeline {

class TimelineConflictPanel;
class TimelinePanel;

// The docks' object names: they key the saved layout, the Windows menu and
// navigation.
inline constexpr char kTimelineDock[] = "Timeline";
inline constexpr char kConflictsDock[] = "Conflicts";
// The id the timeline's tool bar is declared and registered under: it keys
// the tool bar preferences and the bar's menu.
inline constexpr char kTimelineToolBar[] = "timeline";

// The timeline dock with its tool bar, and the "Conflicts" dock whose rows
// lead into the event and rules dialogs. Every edit the timeline asks for
// becomes one undo step on the open workspace, after which the panel
// rebuilds itself from the project; the event commands of its context menu,
// new timelines, the timeline made from dated scenes, the picture export and
// the timeline's list dialogs are the module's commands. A region chosen on
// a map filters the timeline; a span chosen on it is published for the
// features that show places. Both panels are built soon after the window
// is on screen (or when first shown or asked for): the tool bar is part of
// the tool bar preferences, and its menu builds the timeline when opened.
class TimelineModule final : public frame::WindowModule
{
    Q_DECLARE_TR_FUNCTIONS(TimelineModule)

public:
    explicit TimelineModule(frame::ModuleContext &context);

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

    // The panels, built now if they were not yet; null without a window.
    TimelinePanel *panel() const;
    TimelineConflictPanel *conflictPanel() const;

    // The timeline menu's entries; a null id: the click missed every event.
    void fillContextMenu(QMenu &menu, core::foundation::ContentId eventId);
    void editEvent(core::foundation::ContentId id);
    void deleteEvent(core::foundation::ContentId id);
    void duplicateEvent(core::foundation::ContentId id);
    void setEventColor(core::foundation::ContentId id);
    void applyEventStyle(core::foundation::ContentId id, const QString &colour, const QString &label);
    void enterTimedValue(core::foundation::ContentId entityId, const QString &fieldKey, qint64 instant);
    void newTimeline();
    void generateFromScenes();
    void exportImage();
    // Paints the span into a PNG (or another image format by suffix) or, for
    // a ".pdf" name in any case, a PDF page of the picture's size; the file
    // is replaced only once it is whole.
    core::foundation::Result<void> writeExport(const QString &path, qint64 from, qint64 to, double scale);
    // The new event form, started at the selected event's date or in the
    // middle of the timeline's visible span; true when an event was added.
    bool runNewEventNearView();

    // The tool bar's bookmark, preset and lane entries.
    void saveBookmark();
    void savePreset();
    void populateLaneArrangementMenu(QMenu &menu);
    // The two kinds of rows the lane menu arranges: the lanes of the current
    // grouping, and the series lanes, whatever the grouping.
    enum class ArrangedRows { lanes, series };
    void moveArrangedRow(ArrangedRows rows, int index, int delta);
    // Stores the rows' order and flags (the lanes' for the current grouping;
    // an empty list resets it): one step when that changes the stored view.
    void applyArrangement(ArrangedRows rows, const std::vector<app::timeline::LaneState> &entries);

private:
    TimelinePanel *createPanel();
    TimelineConflictPanel *createConflictPanel();
    void registerCommands(frame::ModuleContributions &into);
    // The timeline notes what the workspace's changes name, as they come,
    // and takes them in when it catches up.
    void followEvents(app::workspace::Workspace *workspace);
    core::timeline::TimelineEvent *timelineEvent(core::foundation::ContentId id) const;
    void showContextMenu(core::foundation::ContentId eventId, const QPoint &globalPos);
    void addEventCollapseAction(QMenu &menu, core::foundation::ContentId eventId);
    // Reveals the event in the timeline, filled first if it waits for its
    // dock to be shown.
    void revealInTimeline(const std::function<void(TimelinePanel &)> &reveal);

    // The tool bar (timelinemodule_toolbar.cpp): its command buttons and
    // bookmarks, its reckoning, colour, group, filter and layer menus, then
    // its lanes, lifespans, view, presets, manage and export entries.
    void createToolBar();
    void addCommandButtons(QToolBar *toolBar);
    void addViewButtons(QToolBar *toolBar);
    // One undo step when the change alters the stored timeline view, none
    // otherwise; then the panel shows it.
    void changeView(const std::function<void(core::timeline::TimelineViewSettings &)> &change, bool clearLaneFilter);
    void addArrangedRowMenu(
        QMenu &menu, ArrangedRows rows, const std::vector<app::timeline::LaneState> &entries, int index);
    std::vector<app::timeline::LaneState> currentArrangement(ArrangedRows rows) const;
    void setArrangementFlag(ArrangedRows rows, const QString &label, bool on,
        const std::function<bool *(app::timeline::LaneState &)> &flag);

    QWidget *dialogParent() const { return context().dialogParent(); }
    app::workspace::Workspace *workspace() const { return context().workspace(); }

    // The context of the module's connections: they end with the module.
    QObject m_receiver;
    QPointer<TimelinePanel> m_panel;
    QPointer<TimelineConflictPanel> m_conflicts;
    QPointer<app::events::ProjectEvents> m_followedEvents;
};

} // namespace iw::desktop::timeline
