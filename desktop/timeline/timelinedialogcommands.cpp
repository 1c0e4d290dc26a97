/*
 * Runs the timeline dialogs modally and, where a dialog only gathers values, passes them on to an
 * operation that works on the project and the undo stack. The usual path is to fill the dialog
 * from the project, stop on cancel, then call the operation and show its message if it refuses.
 * Other dialogs are given the workspace itself, and here only their closing is reported. The
 * comparison window is the exception: it is not modal, lives on the heap and is tied to the
 * project's lifetime by signals.
 */
#include "desktop/timeline/timelinedialogcommands.h"

#include "app/events/projectevents.h"
#include "app/timeline/calendaroperations.h"
#include "app/timeline/eventfieldedits.h"
#include "app/timeline/timelineviewoperations.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/undostack.h"
#include "desktop/timeline/calendardialog.h"
#include "desktop/timeline/comparetimelinesdialog.h"
#include "desktop/timeline/continuityrulesdialog.h"
#include "desktop/timeline/gotodatedialog.h"
#include "desktop/timeline/reckoningsdialog.h"
#include "desktop/timeline/timelineeventdialog.h"
#include "desktop/timeline/timelinelistdialogs.h"
#include "desktop/timeline/timelinetabledialogs.h"
#include "desktop/timeline/timelineviewsettingsdialog.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMessageBox>

#include <memory>

namespace iw::desktop::timeline {

using core::timeline::TimelineEventFields;

namespace {

// Shows an operation's refusal; true when there was none.
template <typename T>
bool acceptedOrTold(const core::foundation::Result<T> &result, QWidget *parent, const QString &title)
{
    // The result counts as true when the operation succeeded; otherwise its message is shown to
    // the user under the given title, and the caller can return the false as its own answer.
    if (result)
        return true;
    QMessageBox::warning(parent, title, result.message());
    return false;
}

bool hasTimeline(const core::project::Project &project)
{
    // Stops at the first timeline found, since one is enough; a project without one is walked to
    // the end.
    for (const auto &[id, object] : project.objects()) {
        if (dynamic_cast<const core::timeline::Timeline *>(object.get()))
            return true;
    }
    return false;
}

// Shared by both ways of creating an event. The preset may be null, which leaves the form as the
// dialog's constructor set it up; it is read before exec and not kept here.
bool runNewEvent(app::workspace::Workspace &workspace, QWidget *parent, const TimelineEventFields *preset)
{
    core::project::Project &project = workspace.project();
    // Tested before the dialog is built, so the user does not fill in a form for an event that has
    // no timeline to go on.
    if (!hasTimeline(project)) {
        QMessageBox::information(parent, QCoreApplication::translate("TimelineDialogCommands", "New Event"),
            QCoreApplication::translate("TimelineDialogCommands", "Create a timeline first."));
        return false;
    }
    TimelineEventDialog dialog(&project, parent);
    if (preset)
        dialog.setFields(*preset);
    // Cancelling returns before the operation is called, so neither the project nor the undo stack
    // is touched from here.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return acceptedOrTold(app::timeline::addTimelineEventFromFields(project, workspace.undoStack(), dialog.fields()),
        parent, QCoreApplication::translate("TimelineDialogCommands", "New Event"));
}

} // namespace

bool runNewEventDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    return runNewEvent(workspace, parent, nullptr);
}

bool runNewEventDialogAt(app::workspace::Workspace &workspace, QWidget *parent, ContentId timelineId, qint64 instant)
{
    // Only the timeline and the start are chosen here; the other fields keep their default values
    // and are written into the form along with these two.
    TimelineEventFields fields;
    fields.timelineId = timelineId;
    fields.startMinute = instant;
    return runNewEvent(workspace, parent, &fields);
}

bool runEditEventDialog(app::workspace::Workspace &workspace, QWidget *parent, ContentId eventId)
{
    core::project::Project &project = workspace.project();
    const auto *event = project.objectAs<core::timeline::TimelineEvent>(eventId);
    // The id may name nothing or an object of another kind; both answer false without a message.
    if (!event)
        return false;
    TimelineEventDialog dialog(&project, parent);
    // Comes before setFields, so the parent choices already leave out the event itself and its
    // descendants when the parent is selected. Choosing one of those as parent would make a loop.
    dialog.setEditedEvent(eventId, app::timeline::timelineEventDescendants(project, eventId));
    dialog.setFields(TimelineEventFields::of(*event));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return acceptedOrTold(
        app::timeline::editTimelineEventFields(project, workspace.undoStack(), eventId, dialog.fields()), parent,
        QCoreApplication::translate("TimelineDialogCommands", "Edit Event"));
}

bool runCalendarDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    CalendarDialog dialog(&workspace, parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<qint64> runGoToDateDialog(const app::workspace::Workspace &workspace, QWidget *parent)
{
    // The workspace is const here: the dialog only answers an instant, which is read after it has
    // been accepted.
    GoToDateDialog dialog(workspace.project().calendar(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.instant();
}

CompareTimelinesDialog *openCompareTimelines(app::workspace::Workspace &workspace, QWidget *parent)
{
    auto *dialog = new CompareTimelinesDialog(&workspace.project(), parent);
    // Qt deletes the window when it closes, so the caller gets a pointer it does not own and must
    // not use after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The window reads the project whenever a choice changes: it must not
    // outlive the project it was opened for.
    app::events::ProjectEvents *events = &workspace.events();
    // The dialog is the receiver, so Qt drops both connections once it is deleted, and a later
    // signal cannot reach a dead window.
    QObject::connect(events, &app::events::ProjectEvents::projectAboutToBeReplaced, dialog, &QWidget::close);
    QObject::connect(events, &QObject::destroyed, dialog, &QWidget::close);
    dialog->show();
    return dialog;
}

bool runBookmarksDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    core::project::Project &project = workspace.project();
    // The dialog works on the bookmarks it is given; they reach the project only through the
    // operation below, after OK.
    ManageBookmarksDialog dialog(project.timelineBookmarks(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return acceptedOrTold(app::timeline::setTimelineBookmarks(project, workspace.undoStack(), dialog.bookmarks()),
        parent, QCoreApplication::translate("TimelineDialogCommands", "Bookmarks"));
}

bool runEntityTemplatesDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    ManageEntityTemplatesDialog dialog(&workspace, parent);
    // The result of exec is ignored: closing the dialog in whatever way answers true.
    dialog.exec();
    return true;
}

bool runViewPresetsDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    ManageTimelineViewPresetsDialog dialog(&workspace, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool runTimelinesDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    ManageTimelinesDialog dialog(&workspace, parent);
    dialog.exec();
    return true;
}

bool runErasDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    ManageTimelineErasDialog dialog(&workspace, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool runMarkersDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    ManageTimelineMarkersDialog dialog(&workspace, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool runContinuityRulesDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    ManageContinuityRulesDialog dialog(&workspace, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool runViewSettingsDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    core::project::Project &project = workspace.project();
    // The current settings fill the form; the edited ones are read back from the dialog after OK.
    const core::timeline::TimelineViewSettings current = project.timelineViewSettings();
    TimelineViewSettingsDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const core::foundation::Result<bool> changed
        = app::timeline::setTimelineViewSettings(project, workspace.undoStack(), dialog.settings());
    // Two conditions must hold: the operation was not refused, and the value it returned is true.
    // The order matters, since the value may be read only from a successful result. An accepted
    // result that holds false answers false without a warning.
    return acceptedOrTold(changed, parent, QCoreApplication::translate("TimelineDialogCommands", "Timeline View"))
        && *changed;
}

bool runReckoningsDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    core::project::Project &project = workspace.project();
    // The calendar is passed along with the reckonings, but only the reckonings are read back and
    // stored.
    ManageReckoningsDialog dialog(project.calendar(), project.reckonings(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return acceptedOrTold(app::timeline::setReckonings(project, workspace.undoStack(), dialog.reckonings()), parent,
        QCoreApplication::translate("TimelineDialogCommands", "Reckonings"));
}

} // namespace iw::desktop::timeline
