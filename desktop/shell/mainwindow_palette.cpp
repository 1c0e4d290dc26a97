/*
 * Runs the guided tour over the window's docks, and adds context menu entries whose clicks flip an
 * object's AI exclusion or lock. An entry carries only the object's id; the toggle looks the
 * object up again when clicked and works from the state it finds then. Changes to exclusion, lock
 * and pin go through app::content with the workspace's undo stack, and a failed result ends in
 * showRefusal. Exclusion and visibility also reach objects of mounted libraries, where isEditable
 * decides, while lock and pin act on the open project alone.
 */
#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/guidedtour.h"
#include "desktop/shell/mainwindow.h"

#include "desktop/editor/documenteditor.h"

#include "app/content/objectoperations.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/ai/aimodule.h"
#include "desktop/analytics/analyticsmodule.h"
#include "desktop/codex/codexmodule.h"
#include "desktop/codex/objectsetdialogs.h"
#include "desktop/map/mapmodule.h"
#include "desktop/planning/planningmodule.h"
#include "desktop/timeline/timelinemodule.h"

#include <DockManager.h>

#include <QtCore/QSettings>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

// The guided tour, and the entries that object context menus share (AI
// exclusion, document lock, visibility, pin).
namespace iw::desktop::shell {

using core::foundation::ContentId;

GuidedTour *MainWindow::guidedTour() const
{
    return m_tour.data();
}

// A call while a tour exists does nothing: a second one would save the layout the first has
// already disturbed and put that back at its end.
void MainWindow::startGuidedTour()
{
    if (m_tour)
        return;
    // The tour opens and raises docks as it goes: the writer's layout comes
    // back when it ends.
    const QByteArray before = m_dockManager->saveState();
    m_tour = new GuidedTour(m_dockManager, this);
    // The saved layout is copied into the handler, as it must outlast this function, and the
    // connection is made before start so that no finished signal is missed. The completed flag is
    // written here, so a tour that never finishes leaves it as it was.
    connect(m_tour, &GuidedTour::finished, this, [this, before] {
        m_dockManager->restoreState(before);
        QSettings().setValue(QStringLiteral("onboarding/tourCompleted"), true);
    });
    m_tour->start({
        { QString::fromLatin1(codexDockName), tr("Codex"),
            tr("Your world bible: characters, places, items and factions. Type a name in your prose and it links "
               "here automatically.") },
        { QString::fromLatin1(editorDockName), tr("Editor"),
            tr("Write here. Rich text and distraction-free, saved as plain text, and every change is undoable.") },
        { QString::fromLatin1(codex::inspectorDockName), tr("Inspector"),
            tr("Details for whatever you select -- an entity's fields, or a document's synopsis and word goal.") },
        { QString::fromLatin1(timeline::kTimelineDock), tr("Timeline"),
            tr("A validating chronology on custom calendars; clashes such as two-places-at-once or impossible "
               "lifespans are flagged for you.") },
        { QString::fromLatin1(map::mapsDockName), tr("Maps"),
            tr("Draw regions, routes and pins, and link them to your codex and timeline.") },
        { QString::fromLatin1(planning::boardDockName), tr("Board & Submissions"),
            tr("Plan with a kanban board; the Submissions tab tracks your queries to agents and publishers.") },
        { QString::fromLatin1(ai::aiChatDockName), tr("AI"),
            tr("Bring-your-own-provider AI: ask about your world, brainstorm, and keep your prose and canon in "
               "sync. Set it up in Edit ▸ Preferences.") },
        { QString::fromLatin1(analytics::statisticsDockName), tr("Statistics"),
            tr("Track word counts, streaks, goals and pacing as you write.") },
    });
}

// An unknown id adds nothing. An item of a read-only library still gets the entry, greyed out, so
// its current setting can be seen.
void MainWindow::addAiExclusionAction(QMenu *menu, ContentId id)
{
    const core::content::ContentObject *object = m_workspace->libraries().findObject(m_workspace->project(), id);
    if (!object)
        return;
    QAction *action = menu->addAction(tr("Exclude from AI"));
    action->setCheckable(true);
    action->setChecked(object->isAiExcluded());
    action->setEnabled(m_workspace->libraries().isEditable(m_workspace->project(), id));
    action->setToolTip(tr("Withhold this item's content from all AI features (the agent, the semantic index, and "
                          "consistency checks)"));
    // triggered comes from the user's click and not from setChecked. Its checked value is ignored:
    // the toggle negates the object's own flag.
    connect(action, &QAction::triggered, this, [this, id] { toggleAiExclusion(id); });
}

void MainWindow::addLockAction(QMenu *menu, ContentId id)
{
    // The lookup covers the open project only, so a library's document gets no lock entry. The
    // cast gives null for a missing object as well as for another kind, and one test handles both.
    const auto *document = dynamic_cast<const core::document::Document *>(m_workspace->project().object(id));
    if (!document)
        return;
    // The label names what a click will do, not the present state: a locked document offers
    // Unlock.
    const bool locked = document->isLocked();
    QAction *action = menu->addAction(locked ? tr("Unlock") : tr("Lock"));
    action->setToolTip(locked ? tr("Let this document be edited and deleted again.")
                              : tr("Mark this document finished: it can still be read and reordered, but nothing "
                                   "-- including the assistant -- can change or delete it until you unlock it."));
    connect(action, &QAction::triggered, this, [this, id] { toggleDocumentLock(id); });
}

void MainWindow::toggleAiExclusion(ContentId id)
{
    core::content::ContentObject *object = m_workspace->libraries().findObject(m_workspace->project(), id);
    if (!object)
        return;
    // Asked again here because the menu's answer dates from when it was built.
    if (!m_workspace->libraries().isEditable(m_workspace->project(), id)) {
        QMessageBox::information(this, tr("Exclude from AI"),
            tr("This item is in a read-only library; its AI setting can't be changed here."));
        return;
    }
    // The object's own project, which is a library's for a library item.
    core::project::Project *project = &m_workspace->project();
    for (app::library::MountedLibrary &library : m_workspace->libraries().libraries()) {
        // The open project wins if it holds the id, otherwise the first library that does. Once
        // project points at that library, contains(id) is true and later ones are passed over:
        // with the id in the second and third library, the second is used.
        if (!project->contains(id) && library.project->contains(id))
            project = library.project.get();
    }
    if (const core::foundation::Result<void> set
        = app::content::setAiExclusion(m_workspace->undoStack(), *project, id, !object->isAiExcluded());
        !set)
        showRefusal(tr("Exclude from AI"), set.error());
}

void MainWindow::toggleDocumentLock(ContentId id)
{
    auto *document = dynamic_cast<core::document::Document *>(m_workspace->project().object(id));
    if (!document)
        return;
    // Typing in the editor is kept: a locked document takes no more of it.
    if (!document->isLocked())
        commitPendingEdits();
    if (const core::foundation::Result<void> set
        = app::content::setLocked(m_workspace->undoStack(), m_workspace->project(), id, !document->isLocked());
        !set) {
        // The lock has not changed, so the editor is not reloaded.
        showRefusal(tr("Lock"), set.error());
        return;
    }
    // The editor turns read-only or editable with the new state.
    if (id == m_currentDocument)
        m_documentEditor->reloadDocument();
}

// The box runs its own event loop until it is closed, so the toggles show it last and touch no
// object afterwards.
void MainWindow::showRefusal(const QString &title, const core::foundation::Error &error)
{
    QMessageBox::information(this, title, error.message());
}

// Gives null for a null id, an unknown id and a read-only item; only the last tells the user, with
// the caller's text. The pointer is borrowed from the project or library that holds the object and
// should not be kept.
core::content::ContentObject *MainWindow::editableObject(
    ContentId id, const QString &title, const QString &readOnlyText)
{
    if (id.isNull())
        return nullptr;
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    core::content::ContentObject *object = libraries.findObject(m_workspace->project(), id);
    if (!object)
        return nullptr;
    if (!libraries.isEditable(m_workspace->project(), id)) {
        QMessageBox::information(this, title, readOnlyText);
        return nullptr;
    }
    return object;
}

void MainWindow::showObjectVisibility(ContentId id)
{
    core::content::ContentObject *object = editableObject(
        id, tr("Visibility"), tr("This item is in a read-only library; its visibility can't be changed here."));
    if (!object)
        return;
    // The result of exec is not read, so any change is made by the dialog itself through the
    // object and workspace it is given.
    codex::ObjectVisibilityDialog dialog(object, m_workspace, this);
    dialog.exec();
}

void MainWindow::toggleObjectPin(ContentId id)
{
    if (id.isNull())
        return;
    core::project::Project &project = m_workspace->project();
    // The project answers for pins by id, so the object itself is not looked up.
    if (const core::foundation::Result<void> pinned
        = app::content::setPinned(m_workspace->undoStack(), project, id, !project.isPinned(id));
        !pinned) {
        showRefusal(tr("Pin"), pinned.error());
        return;
    }
}

} // namespace iw::desktop::shell
