/*
 * Routes the edit signals of a timeline panel to the operations that change the project. Every
 * handler goes through one shared helper, which asks for the current workspace, runs the edit on
 * it if there is one, and then refreshes the panel. The panel thus shows what the project holds
 * after the edit, also when the operation refused it.
 */
#include "desktop/timeline/timelineeditlink.h"

#include "app/timeline/timelineedits.h"
#include "app/workspace/workspace.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtCore/QCoreApplication>

#include <memory>
#include <vector>

namespace iw::desktop::timeline {

using core::foundation::ContentId;

void connectTimelineEdits(
    TimelinePanel *panel, QObject *context, std::function<app::workspace::Workspace *()> workspace)
{
    // Each handler pushes at most one step and then re-reads the project, so
    // the boxes follow the model and the undo history alike. An edit refused
    // because its event is gone needs no word: the refresh shows it gone.
    const auto apply
        = [panel, workspace = std::move(workspace)](const std::function<void(app::workspace::Workspace &)> &edit) {
              // Asked anew at each signal, so switching to another workspace needs no new
              // connections.
              if (app::workspace::Workspace *open = workspace())
                  edit(*open);
              // Runs without a workspace as well, so a box the user dragged does not stay where no
              // edit put it.
              panel->refresh();
          };
    // Each connection keeps its own copy of the helper, which outlives this function. The inner
    // lambda may capture by reference because the helper calls it before returning.
    QObject::connect(panel, &TimelinePanel::eventMoved, context, [apply](ContentId id, qint64 start) {
        apply([&](app::workspace::Workspace &w) {
            (void)app::timeline::moveTimelineEvent(w.project(), w.undoStack(), id, start);
        });
    });
    // The whole selection goes to one call with a common shift, not to one call per event.
    QObject::connect(
        panel, &TimelinePanel::eventsMoved, context, [apply](const std::vector<ContentId> &ids, qint64 delta) {
            apply([&](app::workspace::Workspace &w) {
                (void)app::timeline::moveTimelineEvents(w.project(), w.undoStack(), ids, delta);
            });
        });
    // Start and duration travel together, so a resize that changes both is a single edit.
    QObject::connect(
        panel, &TimelinePanel::eventResized, context, [apply](ContentId id, qint64 start, qint64 duration) {
            apply([&](app::workspace::Workspace &w) {
                (void)app::timeline::resizeTimelineEvent(w.project(), w.undoStack(), id, start, duration);
            });
        });
    QObject::connect(panel, &TimelinePanel::eventReordered, context, [apply](ContentId id, int index) {
        apply([&](app::workspace::Workspace &w) {
            (void)app::timeline::reorderTimelineEvent(w.project(), w.undoStack(), id, index);
        });
    });
    QObject::connect(panel, &TimelinePanel::eventCollapseToggled, context, [apply](ContentId id) {
        apply([&](app::workspace::Workspace &w) {
            (void)app::timeline::toggleTimelineEventCollapsed(w.project(), w.undoStack(), id);
        });
    });
    // The signal gives the instant first, the operation takes the timeline first. The new event
    // gets a translated placeholder title.
    QObject::connect(
        panel, &TimelinePanel::createEventRequested, context, [apply](qint64 instant, ContentId timelineId) {
            apply([&](app::workspace::Workspace &w) {
                (void)app::timeline::addTimelineEventAt(w.project(), w.undoStack(), timelineId, instant,
                    QCoreApplication::translate("TimelinePanel", "New event"));
            });
        });
}

} // namespace iw::desktop::timeline
