/*
 * Connects the timeline and conflicts docks to the window and turns what the user does in them
 * into edits on the open project. Both panels are built late, so their pointers can still be null
 * when a workspace arrives, and binding is requested from both sides: when the workspace changes
 * and when a panel is created. Edits go through the app::timeline operations or the dialogs, and
 * the panels catch up from change events instead of being updated by the edit code. Image and PDF
 * export paint the same panel that the dock shows.
 */
#include "desktop/timeline/timelinemodule.h"

#include "app/events/projectevents.h"
#include "app/settings/settings.h"
#include "app/timeline/eventoperations.h"
#include "app/timeline/timelineedits.h"
#include "app/timeline/timelineoperations.h"
#include "app/workspace/projectsession.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/undostack.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"
#include "desktop/timeline/comparetimelinesdialog.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinedialogcommands.h"
#include "desktop/timeline/timelineeditlink.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <optional>
#include <utility>

namespace iw::desktop::timeline {

using core::content::ObjectKind;
using core::foundation::ContentId;
using core::timeline::TimelineEvent;

namespace {

// The macro only marks the text for translation and leaves the literal as it is, so one constant
// serves as the untranslated group key and, through tr(), as the shown name. Its context string
// has to match the class name given to Q_DECLARE_TR_FUNCTIONS, or tr() finds no translation.
const char *const kWorldGroup = QT_TRANSLATE_NOOP("TimelineModule", "W&orld");

// What the timeline and its conflicts show: a change to any of these may
// move an event, a lane or a finding.
constexpr std::uint32_t kFollowedKinds = frame::kindBits(
    { ObjectKind::timeline, ObjectKind::timeline_event, ObjectKind::entity, ObjectKind::map, ObjectKind::document });

} // namespace

TimelineModule::TimelineModule(frame::ModuleContext &context) : WindowModule(context)
{ }

// Only declares things: the lambdas stored here run later and capture this, so the module has to
// outlive whatever holds the contributions.
void TimelineModule::contribute(frame::ModuleContributions &into)
{
    // Both docks open behind another tab in the first layout: their panels
    // (and the tool bar) are built once the window is on screen.
    frame::DockContribution timeline { kTimelineDock, kWorldGroup, tr("Timeline"), tr(kWorldGroup),
        frame::DockPlace::centre, true, false, false, [this] { return createPanel(); } };
    frame::DockContribution conflicts { kConflictsDock, kWorldGroup, tr("Conflicts"), tr(kWorldGroup),
        frame::DockPlace::bottom, true, false, false, [this] { return createConflictPanel(); } };
    // The loop variable is a copy because elements of an initializer list are const: the flag
    // could not be set on them, nor could they be moved from.
    for (frame::DockContribution dock : { timeline, conflicts }) {
        dock.buildsWhenIdle = true;
        into.docks.push_back(std::move(dock));
    }
    // These helpers refer to docks by name within the list, so they come after both docks have
    // been pushed.
    frame::showInPerspective(into.docks, frame::planningPerspective, { kTimelineDock });
    frame::showInPerspective(into.docks, frame::editingPerspective, { kConflictsDock });
    // After the codex's docks in the World group.
    frame::placeInGroup(into.docks, { { kTimelineDock, 3 }, { kConflictsDock, 4 } });
    into.toolBars.push_back({ kTimelineToolBar, tr("&Timeline"), 3, kTimelineDock });
    // The timeline takes in what its changes name (noted as they come).
    into.following.push_back({ kTimelineDock, kFollowedKinds, true, true, [this] {
                                  // Null until the dock is built, and again once the widget is
                                  // destroyed. A panel built later misses nothing, since
                                  // createPanel() binds it to the current workspace.
                                  if (m_panel)
                                      m_panel->catchUp();
                              } });
    // A rename puts the new name into the lines that show it, no new check.
    into.following.push_back({ kConflictsDock, kFollowedKinds, true, true,
        [this] {
            if (m_conflicts)
                m_conflicts->refresh();
        },
        true,
        [this](const std::vector<core::foundation::ContentId> &renamed) {
            if (m_conflicts)
                m_conflicts->relabel(renamed);
        } });
    registerCommands(into);
}

// A null workspace means none is open: the event connections are then dropped and none are made.
// The panels may not exist yet; createPanel() and createConflictPanel() repeat the same binding
// for that case.
void TimelineModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    followEvents(workspace);
    // Laying out every lane and running the continuity checks waits until
    // the dock is shown.
    frame::bindPanelWhenShown(context(), kTimelineDock, m_panel, workspace);
    frame::bindPanelWhenShown(context(), kConflictsDock, m_conflicts, workspace);
}

void TimelineModule::followEvents(app::workspace::Workspace *workspace)
{
    app::events::ProjectEvents *events = workspace ? &workspace->events() : nullptr;
    // The QPointer reads null once the former events object is destroyed, so a new object that
    // happens to get the same address is not taken for the old one. Qt has already removed the
    // connections of a destroyed sender.
    if (events == m_followedEvents)
        return;
    // A null signal and a null slot match every connection from this sender to m_receiver. Other
    // listeners of the events keep theirs, and so do the panel connections that share m_receiver.
    if (m_followedEvents)
        QObject::disconnect(m_followedEvents, nullptr, &m_receiver, nullptr);
    m_followedEvents = events;
    if (!events)
        return;
    // The panel is looked up when the signal arrives, not captured, so these connections also
    // serve a panel built or replaced later. Changes are only noted here; the work is done in
    // catchUp().
    QObject::connect(events, &app::events::ProjectEvents::objectsChanged, &m_receiver,
        [this](const app::events::ObjectChanges &changes) {
            if (m_panel)
                m_panel->noteChanges(changes);
        });
    // Categories, the calendar and the other project records may move any
    // lane: the timeline is laid out again in full.
    const auto everything = [this] {
        if (m_panel)
            m_panel->noteEverythingChanged();
    };
    QObject::connect(events, &app::events::ProjectEvents::categoriesChanged, &m_receiver, everything);
    QObject::connect(events, &app::events::ProjectEvents::projectRecordsChanged, &m_receiver, everything);
}

// Asking the context for the dock makes it run createPanel(), which sets m_panel as a side effect.
// That is why the member is read again afterwards, and it can still be null, so callers check.
TimelinePanel *TimelineModule::panel() const
{
    if (!m_panel)
        context().panel(QString::fromLatin1(kTimelineDock));
    return m_panel;
}

TimelineConflictPanel *TimelineModule::conflictPanel() const
{
    if (!m_conflicts)
        context().panel(QString::fromLatin1(kConflictsDock));
    return m_conflicts;
}

// m_panel is assigned before anything else because the binding, the connections and the tool bar
// all work on it.
TimelinePanel *TimelineModule::createPanel()
{
    m_panel = new TimelinePanel;
    // The writer's choice from an earlier run; lifespans stay hidden until
    // asked for.
    app::settings::Settings *settings = context().settings();
    // Without settings, or with any stored text other than exactly "true", lifespans are hidden.
    m_panel->setShowLifespans(settings && settings->value(u"timeline/showLifespans") == QStringLiteral("true"));
    // Built out of sight (on the window's idle turns), it lays out the
    // project's lanes when first shown.
    frame::bindPanelWhenShown(context(), kTimelineDock, m_panel, context().workspace());
    // The workspace is passed as a function, so an edit can ask for the one open at that moment
    // instead of the one open when the panel was built.
    connectTimelineEdits(m_panel, &m_receiver, [this] { return context().workspace(); });
    // In the window a click on an empty lane opens the event form on that
    // lane and instant rather than adding an untitled event at once.
    QObject::disconnect(m_panel, &TimelinePanel::createEventRequested, &m_receiver, nullptr);
    // Has to follow the disconnect above, which removes every createEventRequested connection to
    // m_receiver and would take this one with it.
    QObject::connect(
        m_panel, &TimelinePanel::createEventRequested, &m_receiver, [this](qint64 instant, ContentId lane) {
            if (app::workspace::Workspace *workspace = context().workspace())
                runNewEventDialogAt(*workspace, dialogParent(), lane, instant);
        });
    QObject::connect(m_panel, &TimelinePanel::eventActivated, &m_receiver, [this](ContentId id) { editEvent(id); });
    QObject::connect(m_panel, &TimelinePanel::contextMenuRequested, &m_receiver,
        [this](ContentId id, const QPoint &globalPos) { showContextMenu(id, globalPos); });
    QObject::connect(m_panel, &TimelinePanel::seriesPointRequested, &m_receiver,
        [this](ContentId entityId, const QString &fieldKey, qint64 instant) {
            enterTimedValue(entityId, fieldKey, instant);
        });
    // A region chosen on a map shows only the events at its location (all
    // when cleared; a timeline not filled yet keeps the filter for when it
    // is); a span chosen here is offered to the features that show places.
    frame::NavigationService *navigation = &context().navigation();
    // The panel, not m_receiver, is the context of this connection: navigation may outlive the
    // panel, and the connection has to end with it because the lambda holds a plain pointer.
    QObject::connect(navigation, &frame::NavigationService::regionChosen, m_panel, [panel = m_panel](ContentId id) {
        if (id.isNull())
            panel->clearLocationFilter();
        else
            panel->setLocationFilter({ id });
    });
    QObject::connect(m_panel, &TimelinePanel::spanSelected, navigation, &frame::NavigationService::publishSpan);
    createToolBar();
    return m_panel;
}

TimelineConflictPanel *TimelineModule::createConflictPanel()
{
    m_conflicts = new TimelineConflictPanel;
    frame::bindPanelWhenShown(context(), kConflictsDock, m_conflicts, context().workspace());
    QObject::connect(m_conflicts, &TimelineConflictPanel::fixRequested, &m_receiver, [this](ContentId id) {
        app::workspace::Workspace *workspace = context().workspace();
        if (!workspace)
            return;
        // Only a timeline event has an edit form here. Any other id a conflict names, such as that
        // of an entity, is shown through navigation instead.
        if (workspace->project().objectAs<TimelineEvent>(id))
            runEditEventDialog(*workspace, dialogParent(), id);
        else
            context().navigation().showObject(id);
    });
    // The AI module answers what the writer asks of a conflict.
    QObject::connect(m_conflicts, &TimelineConflictPanel::suggestFixRequested, &m_receiver,
        [this](const app::timeline::TimelineConflict &conflict) {
            context().navigation().requestTimelineFix(conflict.description, conflict.objectIds);
        });
    QObject::connect(m_conflicts, &TimelineConflictPanel::manageRulesRequested, &m_receiver, [this] {
        if (app::workspace::Workspace *workspace = context().workspace())
            runContinuityRulesDialog(*workspace, dialogParent());
    });
    return m_conflicts;
}

// Wraps each command body in one check for an open workspace, then registers it under its id.
void TimelineModule::registerCommands(frame::ModuleContributions &into)
{
    const auto add = [this, &into](const char *id, std::function<void()> run) {
        into.commands.push_back({ QString::fromLatin1(id),
            [this, run = std::move(run)] {
                // Tested when the command runs, not when it is registered. Most bodies below,
                // newTimeline() and generateFromScenes() among them, use the workspace pointer
                // without a check of their own, so a new command should also go through add().
                if (context().workspace())
                    run();
            },
            {} });
    };
    add("timeline.exportImage", [this] { exportImage(); });
    add("timeline.generateFromScenes", [this] { generateFromScenes(); });
    add("timeline.newTimeline", [this] { newTimeline(); });
    // Dialogs whose accepted result changes what the timeline shows: each
    // pushes its undo step, whose change events the timeline views follow.
    const std::pair<const char *, bool (*)(app::workspace::Workspace &, QWidget *)> dialogs[] = {
        { "timeline.bookmarks", runBookmarksDialog },
        { "timeline.calendar", runCalendarDialog },
        { "timeline.continuityRules", runContinuityRulesDialog },
        { "timeline.eras", runErasDialog },
        { "timeline.markers", runMarkersDialog },
        { "timeline.presets", runViewPresetsDialog },
        { "timeline.reckonings", runReckoningsDialog },
        { "timeline.timelines", runTimelinesDialog },
        { "timeline.viewSettings", runViewSettingsDialog },
        // Templates feed the codex as well as the timeline.
        { "timeline.entityTemplates", runEntityTemplatesDialog },
    };
    // The init-capture is needed because a structured binding cannot portably be captured by its
    // plain name. It copies the function pointer, so the local table may go away once registration
    // is done. The dialog's bool result is dropped.
    for (const auto &[id, run] : dialogs)
        add(id, [this, run = run] { run(*context().workspace(), dialogParent()); });
    add("timeline.newEvent", [this] { runNewEventNearView(); });
    add("timeline.goToDate", [this] {
        // An empty optional means no date was chosen, and the view then stays where it is.
        const std::optional<qint64> instant = runGoToDateDialog(*context().workspace(), dialogParent());
        if (instant)
            revealInTimeline([at = *instant](TimelinePanel &panel) { panel.centerOn(at); });
    });
    add("timeline.compare", [this] {
        CompareTimelinesDialog *dialog = openCompareTimelines(*context().workspace(), dialogParent());
        // It reads the project at every change of its choices.
        if (app::workspace::ProjectSession *session = context().session())
            QObject::connect(session, &app::workspace::ProjectSession::aboutToClose, dialog, &QWidget::close);
        // Clicks in the dialog arrive after this command has returned, so the timeline is looked
        // up, and built if need be, at each click.
        QObject::connect(dialog, &CompareTimelinesDialog::eventActivated, &m_receiver,
            [this](ContentId id) { revealInTimeline([id](TimelinePanel &panel) { panel.revealEvent(id); }); });
    });
}

// Builds the panel if needed and forces the binding that otherwise waits for the dock to be shown.
// Without bindNow() the callback could run on a panel that has no events laid out yet.
void TimelineModule::revealInTimeline(const std::function<void(TimelinePanel &)> &reveal)
{
    if (!panel())
        return;
    context().bindNow(QString::fromLatin1(kTimelineDock));
    reveal(*m_panel);
}

// Gives null without a workspace, for an id that is not in the project and for an object of
// another kind. A non-null result therefore also proves that a workspace is open, which is what
// lets callers such as editEvent() dereference it straight afterwards.
TimelineEvent *TimelineModule::timelineEvent(ContentId id) const
{
    app::workspace::Workspace *workspace = context().workspace();
    return workspace ? workspace->project().objectAs<TimelineEvent>(id) : nullptr;
}

void TimelineModule::editEvent(ContentId id)
{
    if (!timelineEvent(id))
        return;
    runEditEventDialog(*context().workspace(), dialogParent(), id);
}

// Needs an open workspace; the command wrapper and the menu action both check before calling. It
// reads m_panel directly instead of calling panel(), so adding an event does not build a timeline
// nobody has opened.
bool TimelineModule::runNewEventNearView()
{
    app::workspace::Workspace &workspace = *context().workspace();
    // The form starts where the writer is looking: at the selected event, on
    // its timeline, else in the middle of the span the timeline shows.
    if (!m_panel)
        return runNewEventDialog(workspace, dialogParent());
    ContentId lane;
    // Half the difference is added to the start, which avoids summing two large instants. A view
    // from 1000 to 1600 gives 1000 + 300 = 1300.
    qint64 instant = m_panel->visibleStart() + (m_panel->visibleEnd() - m_panel->visibleStart()) / 2;
    // The first selected id that still resolves to an event wins and replaces both values. If none
    // does, the lane stays default-constructed and the middle of the view is kept.
    for (const ContentId &id : m_panel->selectedEvents()) {
        if (const auto *event = workspace.project().objectAs<TimelineEvent>(id)) {
            lane = event->timelineId();
            instant = event->startMinute();
            break;
        }
    }
    return runNewEventDialogAt(workspace, dialogParent(), lane, instant);
}

// exec() blocks until the menu closes, so the menu can live on the stack and its actions, with
// their connections, go away with it.
void TimelineModule::showContextMenu(ContentId eventId, const QPoint &globalPos)
{
    if (!context().workspace())
        return;
    QMenu menu(dialogParent());
    fillContextMenu(menu, eventId);
    menu.exec(globalPos);
}

// The actions capture ids, never the event pointer, because the project may change while the menu
// is open. Each handler looks the event up again and does nothing if it is gone.
void TimelineModule::fillContextMenu(QMenu &menu, ContentId eventId)
{
    QObject::connect(menu.addAction(tr("New Event…")), &QAction::triggered, &m_receiver, [this] {
        if (context().workspace())
            runNewEventNearView();
    });
    if (eventId.isNull())
        return;
    menu.addSeparator();
    QObject::connect(
        menu.addAction(tr("Edit Event…")), &QAction::triggered, &m_receiver, [this, eventId] { editEvent(eventId); });
    addEventCollapseAction(menu, eventId);
    const TimelineEvent *event = timelineEvent(eventId);
    // An id that no longer names an event gives an empty list, so no scene entry is added. A
    // non-empty list implies that the event, and so the workspace, was found, which the submenu
    // code relies on.
    const std::vector<ContentId> scenes = event ? event->sceneIds() : std::vector<ContentId>();
    frame::NavigationService *navigation = &context().navigation();
    // One linked scene opens directly, while several get a submenu with one line per scene: three
    // scenes make three lines, and none makes no entry at all.
    if (scenes.size() == 1) {
        QObject::connect(menu.addAction(tr("Open Scene")), &QAction::triggered, navigation,
            [navigation, scene = scenes.front()] { navigation->showObject(scene); });
    } else if (scenes.size() > 1) {
        QMenu *open = menu.addMenu(tr("Open Scene"));
        for (const ContentId scene : scenes) {
            const auto *document = context().workspace()->project().objectAs<core::document::Document>(scene);
            QObject::connect(open->addAction(document ? document->title() : tr("(missing scene)")), &QAction::triggered,
                navigation, [navigation, scene] { navigation->showObject(scene); });
        }
    }
    QObject::connect(menu.addAction(tr("Duplicate Event")), &QAction::triggered, &m_receiver,
        [this, eventId] { duplicateEvent(eventId); });
    QObject::connect(menu.addAction(tr("Set Colour…")), &QAction::triggered, &m_receiver,
        [this, eventId] { setEventColor(eventId); });
    // Offered only when there is a colour to remove. Passing both strings empty drops the colour's
    // meaning along with the colour.
    if (event && !event->styleColor().isEmpty()) {
        QObject::connect(menu.addAction(tr("Clear Colour")), &QAction::triggered, &m_receiver,
            [this, eventId] { applyEventStyle(eventId, QString(), QString()); });
    }
    QObject::connect(menu.addAction(tr("Delete Event")), &QAction::triggered, &m_receiver,
        [this, eventId] { deleteEvent(eventId); });
}

// An event is not asked for its children: they are found by scanning the project's objects for one
// whose parent is this event. The scan is linear in the size of the project, runs each time the
// menu is filled and stops at the first child.
void TimelineModule::addEventCollapseAction(QMenu &menu, ContentId eventId)
{
    const TimelineEvent *event = timelineEvent(eventId);
    if (!event)
        return;
    bool hasChildren = false;
    for (const auto &[id, object] : context().workspace()->project().objects()) {
        const auto *child = dynamic_cast<const TimelineEvent *>(object.get());
        if (child && child->parentId() == eventId) {
            hasChildren = true;
            break;
        }
    }
    if (!hasChildren)
        return;
    // The label shows the state at the time the menu is filled, while the action toggles whatever
    // state the event has when it is clicked.
    QObject::connect(menu.addAction(event->isCollapsed() ? tr("Expand") : tr("Collapse")), &QAction::triggered,
        &m_receiver, [this, eventId] {
            app::workspace::Workspace *workspace = context().workspace();
            // The event may have gone while the menu was open: nothing to do
            // then.
            if (workspace)
                (void)app::timeline::toggleTimelineEventCollapsed(
                    workspace->project(), workspace->undoStack(), eventId);
        });
}

void TimelineModule::deleteEvent(ContentId id)
{
    const TimelineEvent *event = timelineEvent(id);
    if (!event)
        return;
    // The name is copied out before the question is asked, because the message box runs its own
    // event loop. After it, only the id is used.
    const QString name = event->title().isEmpty() ? tr("this event") : event->title();
    const auto answer = QMessageBox::question(dialogParent(), tr("Delete Event"),
        tr("Delete “%1”? Edit › Undo will restore it.").arg(name), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    app::workspace::Workspace *workspace = context().workspace();
    const core::foundation::Result<void> deleted
        = app::timeline::deleteTimelineEvent(workspace->project(), workspace->undoStack(), id);
    if (!deleted)
        QMessageBox::warning(dialogParent(), tr("Delete Event"), deleted.message());
}

void TimelineModule::duplicateEvent(ContentId id)
{
    if (!timelineEvent(id))
        return;
    app::workspace::Workspace *workspace = context().workspace();
    const core::foundation::Result<ContentId> copied
        = app::timeline::duplicateTimelineEvent(workspace->project(), workspace->undoStack(), id);
    if (!copied)
        QMessageBox::warning(dialogParent(), tr("Duplicate Event"), copied.message());
}

// Asks for a colour and then for its meaning, and stores nothing until both dialogs are accepted,
// so the two reach the project in a single call.
void TimelineModule::setEventColor(ContentId id)
{
    const TimelineEvent *event = timelineEvent(id);
    if (!event)
        return;
    const QColor initial = event->styleColor().isEmpty() ? QColor(Qt::red) : QColor(event->styleColor());
    const QColor chosen = QColorDialog::getColor(initial, dialogParent(), tr("Event Colour"));
    // QColorDialog reports a cancel as an invalid colour.
    if (!chosen.isValid())
        return;
    bool ok = false;
    const QString meaning = QInputDialog::getText(dialogParent(), tr("Event Colour"),
        tr("What does this colour mean? (optional)"), QLineEdit::Normal, event->styleLabel(), &ok);
    // The flag tells a cancel from an empty answer: a cancel here also discards the colour just
    // picked, while an empty meaning is accepted.
    if (!ok)
        return;
    // name() gives the "#rrggbb" form without alpha, so pure red is stored as "#ff0000", which
    // QColor reads back the next time the dialog opens. A meaning made only of spaces becomes
    // empty.
    applyEventStyle(id, chosen.name(), meaning.trimmed());
}

void TimelineModule::applyEventStyle(ContentId id, const QString &colour, const QString &label)
{
    if (!timelineEvent(id))
        return;
    app::workspace::Workspace *workspace = context().workspace();
    // The check below asks whether the operation failed; the bool it carries on success is not
    // used.
    const core::foundation::Result<bool> styled
        = app::timeline::setTimelineEventStyle(workspace->project(), workspace->undoStack(), id, colour, label);
    if (!styled)
        QMessageBox::warning(dialogParent(), tr("Event Colour"), styled.message());
}

void TimelineModule::enterTimedValue(ContentId entityId, const QString &fieldKey, qint64 instant)
{
    app::workspace::Workspace *workspace = context().workspace();
    if (!workspace || !workspace->project().objectAs<core::entity::Entity>(entityId) || fieldKey.isEmpty())
        return;
    bool ok = false;
    // Both values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a field key containing "%2" would have the date put inside it.
    const QString text = QInputDialog::getText(dialogParent(), tr("Record Value"),
        tr("Value for \"%1\" at %2:").arg(fieldKey, workspace->project().calendar().formatInstant(instant)),
        QLineEdit::Normal, QString(), &ok);
    // Only a cancel stops here; an empty text that was accepted is passed on to be recorded.
    if (!ok)
        return;
    // The inspector follows the entity's change event by itself.
    const core::foundation::Result<bool> recorded = app::timeline::recordTimedValue(
        workspace->project(), workspace->undoStack(), entityId, fieldKey, instant, text);
    if (!recorded)
        QMessageBox::warning(dialogParent(), tr("Record Value"), recorded.message());
}

// Expects an open workspace, which the command wrapper has checked. A cancel or an empty title
// adds nothing.
void TimelineModule::newTimeline()
{
    bool ok = false;
    const QString title
        = QInputDialog::getText(dialogParent(), tr("New Timeline"), tr("Title:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || title.isEmpty())
        return;
    app::workspace::Workspace *workspace = context().workspace();
    const core::foundation::Result<ContentId> added
        = app::timeline::addTimeline(workspace->project(), workspace->undoStack(), title);
    if (!added)
        QMessageBox::warning(dialogParent(), tr("New Timeline"), added.message());
}

void TimelineModule::generateFromScenes()
{
    app::workspace::Workspace *workspace = context().workspace();
    const core::foundation::Result<ContentId> generated
        = app::timeline::generateTimelineFromScenes(workspace->project(), workspace->undoStack());
    if (!generated)
        QMessageBox::information(dialogParent(), tr("Generate Timeline"), generated.message());
}

// Asks for years and detail, then for a file name, and passes the resulting span to writeExport().
// Leaving either dialog ends the export with nothing written.
void TimelineModule::exportImage()
{
    app::workspace::Workspace *workspace = context().workspace();
    if (!workspace || !panel())
        return;
    // The export draws the timeline's own lanes, shown or not.
    context().bindNow(QString::fromLatin1(kTimelineDock));
    // Held by value, so the years offered in the form and the instants computed after it closes
    // come from the same calendar.
    const core::calendar::Calendar calendar = workspace->project().calendar();
    qint64 start = m_panel->visibleStart();
    qint64 end = m_panel->visibleEnd();
    // A visible span that is empty or reversed gives no usable years, so the extent of the content
    // is offered instead.
    if (end <= start) {
        start = m_panel->contentStart();
        end = m_panel->contentEnd();
    }

    QDialog dialog(dialogParent());
    dialog.setWindowTitle(tr("Export Timeline"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *fromYear = new QSpinBox(&dialog);
    auto *toYear = new QSpinBox(&dialog);
    // The range has to be set before the values: a QSpinBox starts with 0 to 99 and would clamp
    // the year 1450 to 99 and any negative year to 0.
    for (QSpinBox *year : { fromYear, toYear })
        year->setRange(-1000000, 1000000);
    fromYear->setValue(int(calendar.fromInstant(start).year));
    toYear->setValue(int(calendar.fromInstant(end).year));
    auto *detail = new QComboBox(&dialog);
    // The factor travels as item data and is read back with currentData(), so translating the
    // labels does not affect it.
    detail->addItem(tr("Screen (1x)"), 1.0);
    detail->addItem(tr("Large (2x)"), 2.0);
    detail->addItem(tr("Wall (4x)"), 4.0);
    detail->addItem(tr("Poster (8x)"), 8.0);
    form->addRow(tr("From year"), fromYear);
    form->addRow(tr("To year"), toYear);
    form->addRow(tr("Detail"), detail);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;

    // Both ends are the first moment of their year, so the last year is not itself covered: from
    // 1200 to 1203 draws 1200, 1201 and 1202.
    qint64 from = calendar.toInstant({ fromYear->value(), 1, 1, 0, 0 });
    qint64 to = calendar.toInstant({ toYear->value(), 1, 1, 0, 0 });
    // Years entered the wrong way round are swapped rather than refused. The same year in both
    // boxes gives two equal instants, an empty span, which is refused below.
    if (to < from)
        std::swap(from, to);
    if (from == to) {
        QMessageBox::warning(dialogParent(), tr("Export Timeline"), tr("Choose a span of at least one year."));
        return;
    }
    const double scale = detail->currentData().toDouble();
    const QString path = QFileDialog::getSaveFileName(
        dialogParent(), tr("Export Timeline"), QString(), tr("PNG Image (*.png);;PDF Document (*.pdf)"));
    if (path.isEmpty())
        return;
    const core::foundation::Result<void> written = writeExport(path, from, to, scale);
    if (!written)
        QMessageBox::warning(dialogParent(), tr("Export Timeline"), written.message());
}

// Draws the lanes the panel holds at the moment; exportImage() forces the binding beforehand. Each
// failure returns the same io error naming the absolute path, and showing it is left to the
// caller.
core::foundation::Result<void> TimelineModule::writeExport(const QString &target, qint64 from, qint64 to, double scale)
{
    const QString path = QFileInfo(target).absoluteFilePath();
    const auto failed = [&path] {
        return core::foundation::Error(core::foundation::ErrorCode::io,
            tr("Could not write the timeline export to %1.").arg(QDir::toNativeSeparators(path)));
    };
    if (!panel())
        return failed();
    // The detail factor multiplies the panel's current day width, so the picture also depends on
    // the zoom: a day width of 3 at factor 4 asks for 12. A long span at high detail can become
    // very large.
    const QSize size = m_panel->exportImageSize(from, to, scale * m_panel->dayWidth());
    // Written whole beside the target and put in its place only at the end,
    // so a full disk or a refused folder leaves no half-written file.
    QSaveFile file(path);
    // Each early return from here on skips commit(), and QSaveFile then discards its temporary
    // file, so an earlier export under this name stays as it was.
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        QPdfWriter pdf(&file);
        // At 72 dots per inch one device unit equals one point, so the pixel size serves as the
        // page size: a 1200 by 400 picture becomes a page of 1200 by 400 points, and the painting
        // code needs no scaling.
        pdf.setResolution(72);
        pdf.setTitle(tr("Timeline"));
        // ExactMatch keeps Qt from replacing the size with a standard paper size that is close to
        // it. Size and margins are set before painting begins, since later changes would not
        // affect the page already started.
        pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf))
            return failed();
        m_panel->renderForExport(painter, size, from, to);
        // Ending the painter makes the writer finish the document, so it has to happen before the
        // file is flushed and committed.
        if (!painter.end())
            return failed();
    } else {
        QImage image(size, QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels, so it is filled before painting. The colour
        // comes from the window's palette, or from the panel's when there is no window.
        image.fill(dialogParent() ? dialogParent()->palette().color(QPalette::Base)
                                  : m_panel->palette().color(QPalette::Base));
        QPainter painter(&image);
        m_panel->renderForExport(painter, size, from, to);
        painter.end();
        // The suffix names the format: "plan.jpg" is saved as JPEG, and a name without a suffix as
        // PNG. The bytes stay in a local because save() receives a pointer into them.
        const QByteArray format = QFileInfo(path).suffix().toLatin1();
        // Also fails for a suffix Qt cannot write, and for a picture too large to allocate,
        // because the image is then null.
        if (!image.save(&file, format.isEmpty() ? "PNG" : format.constData()))
            return failed();
    }
    // The order matters: buffered data is written out first, then a recorded write error is looked
    // for, and only then does commit() put the new file in place of the old one.
    if (!file.flush() || file.error() != QFileDevice::NoError || !file.commit())
        return failed();
    return {};
}

} // namespace iw::desktop::timeline
