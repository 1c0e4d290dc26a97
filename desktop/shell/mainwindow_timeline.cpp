// The timeline panel in its dock: every edit the panel asks for becomes one
// undo step on the open workspace, after which the panel rebuilds itself
// from the project. The event commands of its context menu, new timelines,
// the timeline made from dated scenes and the picture export live here too.

#include "app/settings/settings.h"
#include "app/timeline/eventoperations.h"
#include "app/timeline/timelineedits.h"
#include "app/timeline/timelineoperations.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/undostack.h"
#include "desktop/codex/codexcards.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinedialogcommands.h"
#include "desktop/timeline/timelineeditlink.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace iw::desktop::shell {

using core::foundation::ContentId;
using core::timeline::TimelineEvent;
using timeline::TimelinePanel;

// The settings are applied before the workspace is set, so the first filling already knows whether
// lifespans are shown. The panel is made without a parent; the caller that receives it has to
// place it.
QWidget *MainWindow::createTimelinePanel()
{
    m_timelinePanel = new TimelinePanel;
    m_timelinePanel->setAccessibleName(tr("Timeline"));
    // The writer's choice from an earlier run; lifespans stay hidden until
    // asked for.
    m_timelinePanel->setShowLifespans(
        m_settings && m_settings->value(u"timeline/showLifespans") == QStringLiteral("true"));
    m_timelinePanel->setWorkspace(m_workspace);
    // The workspace is passed as a function and not as a pointer, so each edit reaches the one
    // open at that moment.
    timeline::connectTimelineEdits(m_timelinePanel, this, [this] { return m_workspace; });
    // In the window a click on an empty lane opens the event form on that
    // lane and instant rather than adding an untitled event at once.
    disconnect(m_timelinePanel, &TimelinePanel::createEventRequested, this, nullptr);
    // Must follow the disconnect, which drops every connection of this signal to the window; made
    // earlier, this one would go as well.
    connect(m_timelinePanel, &TimelinePanel::createEventRequested, this, [this](qint64 instant, ContentId lane) {
        if (m_workspace)
            timeline::runNewEventDialogAt(*m_workspace, this, lane, instant);
    });
    connect(m_timelinePanel, &TimelinePanel::eventActivated, this, &MainWindow::editEvent);
    connect(m_timelinePanel, &TimelinePanel::contextMenuRequested, this, &MainWindow::showTimelineContextMenu);
    connect(m_timelinePanel, &TimelinePanel::seriesPointRequested, this, &MainWindow::enterTimedValue);
    // A region chosen on a map shows only the events at its location (all
    // when cleared; a timeline not filled yet keeps the filter for when it
    // is); a span chosen here is offered to the features that show places.
    connect(m_navigation, &frame::NavigationService::regionChosen, m_timelinePanel,
        [panel = m_timelinePanel](ContentId id) {
            if (id.isNull())
                panel->clearLocationFilter();
            else
                panel->setLocationFilter({ id });
        });
    connect(m_timelinePanel, &TimelinePanel::spanSelected, m_navigation, &frame::NavigationService::publishSpan);
    registerTimelineEventCommands();
    return m_timelinePanel;
}

// Null covers two cases, no open workspace and an id that is not a timeline event. A non-null
// result therefore also tells the caller that m_workspace is set.
TimelineEvent *MainWindow::timelineEvent(ContentId id) const
{
    return m_workspace ? m_workspace->project().objectAs<TimelineEvent>(id) : nullptr;
}

void MainWindow::editEvent(ContentId id)
{
    // The id may be out of date by the time it arrives; the test also covers the dereference of
    // m_workspace below.
    if (!timelineEvent(id))
        return;
    timeline::runEditEventDialog(*m_workspace, this, id);
}

void MainWindow::showTimelineContextMenu(ContentId eventId, const QPoint &globalPos)
{
    if (!m_workspace)
        return;
    // Lives on the stack: exec returns when the menu closes, and the actions and submenus go with
    // it.
    QMenu menu(this);
    fillTimelineContextMenu(menu, eventId);
    menu.exec(globalPos);
}

// Fills the menu without showing it. A null id stands for a click beside the events and gives only
// the entry for a new one. The actions capture the id and not the event, so each command looks the
// event up again when it runs.
void MainWindow::fillTimelineContextMenu(QMenu &menu, ContentId eventId)
{
    connect(menu.addAction(tr("New Event…")), &QAction::triggered, this, [this] { runNewEventNearView(); });
    if (eventId.isNull())
        return;
    menu.addSeparator();
    connect(menu.addAction(tr("Edit Event…")), &QAction::triggered, this, [this, eventId] { editEvent(eventId); });
    addEventCollapseAction(menu, eventId);
    const TimelineEvent *event = timelineEvent(eventId);
    // An id without an event gives an empty list. No scene adds no entry, one scene a direct
    // entry, and three scenes a submenu with three entries.
    const std::vector<ContentId> scenes = event ? event->sceneIds() : std::vector<ContentId>();
    if (scenes.size() == 1) {
        connect(menu.addAction(tr("Open Scene")), &QAction::triggered, this,
            [this, scene = scenes.front()] { navigateToObject(scene); });
    } else if (scenes.size() > 1) {
        QMenu *open = menu.addMenu(tr("Open Scene"));
        for (const ContentId scene : scenes) {
            // An event can name a scene that is no longer a document of the project; it keeps its
            // entry under a substitute title.
            const auto *document = m_workspace->project().objectAs<core::document::Document>(scene);
            connect(open->addAction(document ? document->title() : tr("(missing scene)")), &QAction::triggered, this,
                [this, scene] { navigateToObject(scene); });
        }
    }
    connect(
        menu.addAction(tr("Duplicate Event")), &QAction::triggered, this, [this, eventId] { duplicateEvent(eventId); });
    connect(menu.addAction(tr("Set Colour…")), &QAction::triggered, this, [this, eventId] { setEventColor(eventId); });
    // Offered only where there is a colour to clear.
    if (event && !event->styleColor().isEmpty()) {
        connect(menu.addAction(tr("Clear Colour")), &QAction::triggered, this,
            [this, eventId] { applyEventStyle(eventId, QString(), QString()); });
    }
    connect(menu.addAction(tr("Delete Event")), &QAction::triggered, this, [this, eventId] { deleteEvent(eventId); });
}

void MainWindow::addEventCollapseAction(QMenu &menu, ContentId eventId)
{
    const TimelineEvent *event = timelineEvent(eventId);
    if (!event)
        return;
    // Children name their parent, not the other way round, so the whole project is searched; the
    // first child found settles the question.
    bool hasChildren = false;
    for (const auto &[id, object] : m_workspace->project().objects()) {
        const auto *child = dynamic_cast<const TimelineEvent *>(object.get());
        if (child && child->parentId() == eventId) {
            hasChildren = true;
            break;
        }
    }
    if (!hasChildren)
        return;
    // The wording comes from the state when the menu was filled: a collapsed event offers Expand.
    // The command itself toggles whatever state it then finds.
    connect(menu.addAction(event->isCollapsed() ? tr("Expand") : tr("Collapse")), &QAction::triggered, this,
        [this, eventId] {
            // The event may have gone while the menu was open: nothing to do then.
            (void)app::timeline::toggleTimelineEventCollapsed(
                m_workspace->project(), m_workspace->undoStack(), eventId);
        });
}

void MainWindow::deleteEvent(ContentId id)
{
    const TimelineEvent *event = timelineEvent(id);
    if (!event)
        return;
    // An untitled event still gives a readable question.
    const QString name = event->title().isEmpty() ? tr("this event") : event->title();
    const auto answer = QMessageBox::question(this, tr("Delete Event"),
        tr("Delete “%1”? Edit › Undo will restore it.").arg(name), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // Takes the id, since the event pointer was fetched before the question was shown and is not
    // used after it.
    const core::foundation::Result<void> deleted
        = app::timeline::deleteTimelineEvent(m_workspace->project(), m_workspace->undoStack(), id);
    if (!deleted)
        QMessageBox::warning(this, tr("Delete Event"), deleted.message());
}

void MainWindow::duplicateEvent(ContentId id)
{
    if (!timelineEvent(id))
        return;
    const core::foundation::Result<ContentId> copied
        = app::timeline::duplicateTimelineEvent(m_workspace->project(), m_workspace->undoStack(), id);
    // The copy's id is not needed here; only a failure is reported.
    if (!copied)
        QMessageBox::warning(this, tr("Duplicate Event"), copied.message());
}

void MainWindow::setEventColor(ContentId id)
{
    const TimelineEvent *event = timelineEvent(id);
    if (!event)
        return;
    // The picker opens on the event's own colour, or on red if it has none.
    const QColor initial = event->styleColor().isEmpty() ? QColor(Qt::red) : QColor(event->styleColor());
    const QColor chosen = QColorDialog::getColor(initial, this, tr("Event Colour"));
    // A cancelled colour dialog returns an invalid colour.
    if (!chosen.isValid())
        return;
    bool ok = false;
    const QString meaning = QInputDialog::getText(this, tr("Event Colour"),
        tr("What does this colour mean? (optional)"), QLineEdit::Normal, event->styleLabel(), &ok);
    // Cancelling the meaning drops the chosen colour too, so nothing is half applied. An empty
    // meaning confirmed with OK goes through.
    if (!ok)
        return;
    // The colour is stored in the form #rrggbb, pure red as #ff0000, which the QColor constructor
    // above reads back.
    applyEventStyle(id, chosen.name(), meaning.trimmed());
}

void MainWindow::applyEventStyle(ContentId id, const QString &colour, const QString &label)
{
    // Looked up afresh, because a dialog or the context menu was open since the caller last saw
    // the event.
    if (!timelineEvent(id))
        return;
    const core::foundation::Result<bool> styled
        = app::timeline::setTimelineEventStyle(m_workspace->project(), m_workspace->undoStack(), id, colour, label);
    if (!styled)
        QMessageBox::warning(this, tr("Event Colour"), styled.message());
}

void MainWindow::enterTimedValue(ContentId entityId, const QString &fieldKey, qint64 instant)
{
    // Values are recorded on entities under a field key, so an id of another kind or an empty key
    // ends here, before the writer is asked for anything.
    if (!m_workspace || !m_workspace->project().objectAs<core::entity::Entity>(entityId) || fieldKey.isEmpty())
        return;
    bool ok = false;
    const QString text = QInputDialog::getText(this, tr("Record Value"),
        tr("Value for \"%1\" at %2:").arg(fieldKey, m_workspace->project().calendar().formatInstant(instant)),
        QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    // The text goes on as typed, even when empty; only Cancel stops the recording.
    const core::foundation::Result<bool> recorded = app::timeline::recordTimedValue(
        m_workspace->project(), m_workspace->undoStack(), entityId, fieldKey, instant, text);
    if (!recorded) {
        QMessageBox::warning(this, tr("Record Value"), recorded.message());
        return;
    }
    // Reached only after a success, so the inspector shows the value just recorded.
    m_inspector->rebuild();
}

// Needs an open workspace, which it does not test itself; the command set in
// registerTimelineEventCommands does so before the call.
void MainWindow::newTimeline()
{
    bool ok = false;
    const QString title
        = QInputDialog::getText(this, tr("New Timeline"), tr("Title:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || title.isEmpty())
        return;
    const core::foundation::Result<ContentId> added
        = app::timeline::addTimeline(m_workspace->project(), m_workspace->undoStack(), title);
    if (!added) {
        QMessageBox::warning(this, tr("New Timeline"), added.message());
        return;
    }
}

// Works on the whole project without asking first, and like newTimeline relies on its command to
// have tested for a workspace.
void MainWindow::generateTimelineFromScenes()
{
    const core::foundation::Result<ContentId> generated
        = app::timeline::generateTimelineFromScenes(m_workspace->project(), m_workspace->undoStack());
    if (!generated) {
        QMessageBox::information(this, tr("Generate Timeline"), generated.message());
        return;
    }
}

void MainWindow::exportTimelineImage()
{
    if (!m_timelinePanel || !m_workspace)
        return;
    // The export draws the timeline's own lanes, shown or not.
    fillIfPending(QStringLiteral("Timeline"));
    // One calendar turns the instants into years for the form and the chosen years back into
    // instants.
    const core::calendar::Calendar calendar = m_workspace->project().calendar();
    qint64 start = m_timelinePanel->visibleStart();
    qint64 end = m_timelinePanel->visibleEnd();
    // A view without any width offers the span of the timeline's content instead.
    if (end <= start) {
        start = m_timelinePanel->contentStart();
        end = m_timelinePanel->contentEnd();
    }

    QDialog dialog(this);
    dialog.setWindowTitle(tr("Export Timeline"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *fromYear = new QSpinBox(&dialog);
    auto *toYear = new QSpinBox(&dialog);
    // The range must come before the values: a spin box starts with 0 to 99 and would cut the year
    // 1450 down to 99.
    for (QSpinBox *year : { fromYear, toYear })
        year->setRange(-1000000, 1000000);
    // Only the year is kept, so a view from the middle of 1450 to the middle of 1452 offers 1450
    // and 1452.
    fromYear->setValue(int(calendar.fromInstant(start).year));
    toYear->setValue(int(calendar.fromInstant(end).year));
    auto *detail = new QComboBox(&dialog);
    // The number beside each text is the scale factor, read back from the current item after the
    // dialog closes.
    detail->addItem(tr("Screen (1x)"), 1.0);
    detail->addItem(tr("Large (2x)"), 2.0);
    detail->addItem(tr("Wall (4x)"), 4.0);
    detail->addItem(tr("Poster (8x)"), 8.0);
    form->addRow(tr("From year"), fromYear);
    form->addRow(tr("To year"), toYear);
    form->addRow(tr("Detail"), detail);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;

    // Both ends are the start of their year: from 1450 to 1452 covers the years 1450 and 1451 and
    // stops where 1452 begins.
    qint64 from = calendar.toInstant({ fromYear->value(), 1, 1, 0, 0 });
    qint64 to = calendar.toInstant({ toYear->value(), 1, 1, 0, 0 });
    // Years entered the wrong way round are put in order, so 1452 to 1450 exports the same span.
    if (to < from)
        std::swap(from, to);
    // The same year twice gives the same instant twice, a picture with no width.
    if (from == to) {
        QMessageBox::warning(this, tr("Export Timeline"), tr("Choose a span of at least one year."));
        return;
    }
    const double scale = detail->currentData().toDouble();
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export Timeline"), QString(), tr("PNG Image (*.png);;PDF Document (*.pdf)"));
    if (path.isEmpty())
        return;
    const core::foundation::Result<void> written = writeTimelineExport(path, from, to, scale);
    if (!written)
        QMessageBox::warning(this, tr("Export Timeline"), written.message());
}

core::foundation::Result<void> MainWindow::writeTimelineExport(
    const QString &target, qint64 from, qint64 to, double scale)
{
    const QString path = QFileInfo(target).absoluteFilePath();
    // The detail multiplies the width of a day: a panel at 3 per day exported at 4x is measured
    // with 12.
    const QSize size = m_timelinePanel->exportImageSize(from, to, scale * m_timelinePanel->dayWidth());
    // Every failure gives this one message, whichever step it came from.
    const auto failed = [&path] {
        return core::foundation::Error(core::foundation::ErrorCode::io,
            tr("Could not write the timeline export to %1.").arg(QDir::toNativeSeparators(path)));
    };
    // Written whole beside the target and put in its place only at the end,
    // so a full disk or a refused folder leaves no half-written file.
    QSaveFile file(path);
    // Each early return from here on leaves the file uncommitted, and QSaveFile then discards what
    // was written.
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    // The ending of the path picks the format, not the filter chosen in the file dialog.
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        QPdfWriter pdf(&file);
        // At 72 dots per inch one drawing unit is one PDF point, so a size of 2000 by 800 fills a
        // page of 2000 by 800 points.
        pdf.setResolution(72);
        pdf.setTitle(tr("Timeline"));
        // An exact match keeps Qt from replacing the size with a standard paper size close to it.
        pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf))
            return failed();
        m_timelinePanel->renderForExport(painter, size, from, to);
        // Ending the painter finishes the PDF, so it has to happen, and succeed, before the file
        // is flushed and committed.
        if (!painter.end())
            return failed();
    } else {
        // A size too large to allocate gives a null image, which the save below reports as a
        // failure.
        QImage image(size, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is filled before anything is drawn.
        image.fill(palette().color(QPalette::Base));
        QPainter painter(&image);
        m_timelinePanel->renderForExport(painter, size, from, to);
        painter.end();
        const QByteArray format = QFileInfo(path).suffix().toLatin1();
        // The suffix names the image format: none gives PNG, and one Qt cannot write makes the
        // save fail.
        if (!image.save(&file, format.isEmpty() ? "PNG" : format.constData()))
            return failed();
    }
    // Flushed and checked first, so that a late write error shows before commit puts the file in
    // the target's place.
    if (!file.flush() || file.error() != QFileDevice::NoError || !file.commit())
        return failed();
    return {};
}

void MainWindow::registerTimelineEventCommands()
{
    const std::pair<const char *, void (MainWindow::*)()> commands[] = {
        { "timeline.exportImage", &MainWindow::exportTimelineImage },
        { "timeline.generateFromScenes", &MainWindow::generateTimelineFromScenes },
        { "timeline.newTimeline", &MainWindow::newTimeline },
    };
    for (const auto &[id, run] : commands) {
        // The member pointer is copied into the command, because the table is gone once this
        // method returns.
        setCommand(QString::fromLatin1(id), [this, run = run] {
            // Tested at each run and not at registration, since the workspace can change in
            // between.
            if (m_workspace)
                (this->*run)();
        });
    }
}

} // namespace iw::desktop::shell
