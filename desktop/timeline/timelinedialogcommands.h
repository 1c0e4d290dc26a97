#pragma once

#include "core/foundation/id.h"

#include <QtCore/QtGlobal>

#include <optional>

class QWidget;

namespace iw::app::workspace {
class Workspace;
}

// The window's commands around the timeline dialogs: each runs its dialog
// modally on the workspace's project with `parent` as the dialog's parent and
// turns an accepted result into the undo steps it asks for. They answer
// whether the dialog was accepted (or, for the timelines editor, closed), so
// the caller knows to refresh its timeline views; what changed is on the
// undo stack. The workspace must stay open while a dialog runs. GUI thread
// only.
namespace iw::desktop::timeline {

using core::foundation::ContentId;

class CompareTimelinesDialog;

// A new event from an empty form; with no timeline in the project, says
// "Create a timeline first." instead and answers false.
bool runNewEventDialog(app::workspace::Workspace &workspace, QWidget *parent);
// The same, with the form set to the lane's timeline and the instant.
bool runNewEventDialogAt(app::workspace::Workspace &workspace, QWidget *parent, ContentId timelineId, qint64 instant);
// Edits the event; an id that names no event of the project answers false.
bool runEditEventDialog(app::workspace::Workspace &workspace, QWidget *parent, ContentId eventId);
bool runCalendarDialog(app::workspace::Workspace &workspace, QWidget *parent);
// The instant to centre the timeline on, read on a copy of the project
// calendar; none when cancelled.
std::optional<qint64> runGoToDateDialog(const app::workspace::Workspace &workspace, QWidget *parent);
// Opens the comparison window, non-modal and deleted on close; it closes
// itself when the project is about to be replaced or the workspace goes. The
// caller connects its eventActivated.
CompareTimelinesDialog *openCompareTimelines(app::workspace::Workspace &workspace, QWidget *parent);
bool runBookmarksDialog(app::workspace::Workspace &workspace, QWidget *parent);
bool runEntityTemplatesDialog(app::workspace::Workspace &workspace, QWidget *parent);
bool runViewPresetsDialog(app::workspace::Workspace &workspace, QWidget *parent);
bool runTimelinesDialog(app::workspace::Workspace &workspace, QWidget *parent);
bool runErasDialog(app::workspace::Workspace &workspace, QWidget *parent);
bool runMarkersDialog(app::workspace::Workspace &workspace, QWidget *parent);
bool runContinuityRulesDialog(app::workspace::Workspace &workspace, QWidget *parent);
bool runViewSettingsDialog(app::workspace::Workspace &workspace, QWidget *parent);
// Pushes "Set reckonings" on every OK, changed or not.
bool runReckoningsDialog(app::workspace::Workspace &workspace, QWidget *parent);

} // namespace iw::desktop::timeline
