/*
 * Fills context menus with entries for a content object and carries out the changes behind them.
 * The adding methods only read the object, to choose text, check mark and enabled state; the
 * action keeps just the id, and the toggle looks the object up again when triggered. Exclusion,
 * lock and pin changes go through app::content with the workspace's undo stack, and a failed
 * result ends in showRefusal(). Exclusion and visibility also reach objects of mounted libraries,
 * while lock and pin work on the open project alone.
 */
#include "desktop/shell/objectmenuentries.h"

#include "app/content/objectoperations.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/codex/codexmodule.h"
#include "desktop/codex/objectsetdialogs.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"
#include "desktop/frame/windowmodule.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

namespace iw::desktop::shell {

using core::foundation::ContentId;

// commitEdits must hold a callable: toggleDocumentLock() calls it without testing it, and an empty
// std::function throws.
ObjectMenuEntries::ObjectMenuEntries(frame::ModuleContext &context, std::function<void()> commitEdits, QObject *parent)
    : QObject(parent), m_context(context), m_commitEdits(std::move(commitEdits))
{
    // The codex module's menu for the current entity has the "Exclude from
    // AI" entry.
    m_context.commands().defineMenu(QString::fromLatin1(codex::aiExclusionMenuId), [this](QMenu &menu) {
        // Read when the menu is filled, not when it is defined, so the entry belongs to the entity
        // current at that moment.
        const ContentId entity = m_context.navigation().codexEntity();
        if (m_context.workspace() && !entity.isNull())
            addAiExclusion(&menu, entity);
    });
}

void ObjectMenuEntries::addAiExclusion(QMenu *menu, ContentId id)
{
    app::workspace::Workspace *workspace = m_context.workspace();
    if (!workspace)
        return;
    const core::content::ContentObject *object = workspace->libraries().findObject(workspace->project(), id);
    if (!object)
        return;
    QAction *action = menu->addAction(tr("Exclude from AI"));
    action->setCheckable(true);
    action->setChecked(object->isAiExcluded());
    // An item of a read-only library keeps its entry, greyed out, so its present setting can still
    // be seen.
    action->setEnabled(workspace->libraries().isEditable(workspace->project(), id));
    action->setToolTip(tr("Withhold this item's content from all AI features (the agent, the semantic index, and "
                          "consistency checks)"));
    // QAction emits triggered on activation and not from setChecked(), so preparing the check mark
    // above cannot toggle the object. The signal's checked value is ignored; toggleAiExclusion()
    // inverts what the object says by then. Capturing the id instead of the pointer means an
    // object gone in the meantime is simply not found.
    connect(action, &QAction::triggered, this, [this, id] { toggleAiExclusion(id); });
}

void ObjectMenuEntries::addLock(QMenu *menu, ContentId id)
{
    app::workspace::Workspace *workspace = m_context.workspace();
    if (!workspace)
        return;
    // The cast gives null both for an id the project does not have and for an object that is not a
    // document, so one test covers the two cases.
    const auto *document = dynamic_cast<const core::document::Document *>(workspace->project().object(id));
    if (!document)
        return;
    const bool locked = document->isLocked();
    QAction *action = menu->addAction(locked ? tr("Unlock") : tr("Lock"));
    action->setToolTip(locked ? tr("Let this document be edited and deleted again.")
                              : tr("Mark this document finished: it can still be read and reordered, but nothing "
                                   "-- including the assistant -- can change or delete it until you unlock it."));
    connect(action, &QAction::triggered, this, [this, id] { toggleDocumentLock(id); });
}

void ObjectMenuEntries::toggleAiExclusion(ContentId id)
{
    app::workspace::Workspace *workspace = m_context.workspace();
    if (!workspace)
        return;
    core::content::ContentObject *object = workspace->libraries().findObject(workspace->project(), id);
    if (!object)
        return;
    // Tested again although the menu entry is disabled in this case, because this method is public
    // and can be called without the menu.
    if (!workspace->libraries().isEditable(workspace->project(), id)) {
        QMessageBox::information(m_context.dialogParent(), tr("Exclude from AI"),
            tr("This item is in a read-only library; its AI setting can't be changed here."));
        return;
    }
    // The object's own project, which is a library's for a library item.
    core::project::Project *project = &workspace->project();
    // The search starts at the open project and moves on only while the current choice lacks the
    // id. If the second of three libraries holds it, project switches there, and the third is
    // passed over because project now contains the id. The pointer is borrowed; the library keeps
    // its project.
    for (app::library::MountedLibrary &library : workspace->libraries().libraries()) {
        if (!project->contains(id) && library.project->contains(id))
            project = library.project.get();
    }
    // The step goes on the workspace's undo stack even when the object belongs to a library's
    // project.
    if (const core::foundation::Result<void> set
        = app::content::setAiExclusion(workspace->undoStack(), *project, id, !object->isAiExcluded());
        !set)
        showRefusal(tr("Exclude from AI"), set.error());
}

void ObjectMenuEntries::toggleDocumentLock(ContentId id)
{
    app::workspace::Workspace *workspace = m_context.workspace();
    if (!workspace)
        return;
    auto *document = dynamic_cast<core::document::Document *>(workspace->project().object(id));
    if (!document)
        return;
    // Typing in the editor is kept: a locked document takes no more of it.
    if (!document->isLocked())
        m_commitEdits();
    if (const core::foundation::Result<void> set
        = app::content::setLocked(workspace->undoStack(), workspace->project(), id, !document->isLocked());
        !set) {
        showRefusal(tr("Lock"), set.error());
        // Leaving here keeps the reload below for a lock state that was really changed.
        return;
    }
    // The editor turns read-only or editable with the new state.
    if (id == m_context.currentDocument())
        m_context.navigation().reloadShownDocument();
}

// The box is modal and returns once it is closed; the toggles do nothing further with the object
// after it.
void ObjectMenuEntries::showRefusal(const QString &title, const core::foundation::Error &error) const
{
    QMessageBox::information(m_context.dialogParent(), title, error.message());
}

// Null comes back silently for a null id, no workspace or an unknown object, and after a message
// for a read-only one. Callers therefore just return on null and must not add a message of their
// own. The returned pointer is not owned by the caller.
core::content::ContentObject *ObjectMenuEntries::editableObject(
    ContentId id, const QString &title, const QString &readOnlyText) const
{
    app::workspace::Workspace *workspace = m_context.workspace();
    if (id.isNull() || !workspace)
        return nullptr;
    const app::library::MountedLibraries &libraries = workspace->libraries();
    core::content::ContentObject *object = libraries.findObject(workspace->project(), id);
    if (!object)
        return nullptr;
    if (!libraries.isEditable(workspace->project(), id)) {
        QMessageBox::information(m_context.dialogParent(), title, readOnlyText);
        return nullptr;
    }
    return object;
}

void ObjectMenuEntries::showVisibility(ContentId id)
{
    core::content::ContentObject *object = editableObject(
        id, tr("Visibility"), tr("This item is in a read-only library; its visibility can't be changed here."));
    if (!object)
        return;
    // The workspace needs no second null test, since editableObject() returns an object only when
    // there is one. exec() blocks, so the dialog can live on the stack.
    codex::ObjectVisibilityDialog dialog(object, m_context.workspace(), m_context.dialogParent());
    dialog.exec();
}

void ObjectMenuEntries::togglePin(ContentId id)
{
    app::workspace::Workspace *workspace = m_context.workspace();
    if (id.isNull() || !workspace)
        return;
    // Pinning is asked of the open project by id, so no object lookup or library check comes
    // first; an id that setPinned() turns down is reported through its error.
    core::project::Project &project = workspace->project();
    if (const core::foundation::Result<void> pinned
        = app::content::setPinned(workspace->undoStack(), project, id, !project.isPinned(id));
        !pinned)
        showRefusal(tr("Pin"), pinned.error());
}

} // namespace iw::desktop::shell
