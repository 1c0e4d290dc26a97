#pragma once

#include "core/content/objectchangelog.h"
#include "core/foundation/id.h"
#include "core/undo/undostack.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <unordered_set>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::taxonomy {
class Category;
}

namespace iw::app::events {

using core::foundation::ContentId;

// The objects one step added, took out and changed: each list in id order,
// no id in two of them. An object added and taken out again within the step
// is in none; one replaced by another object with its id is changed, and so
// may be one taken out and put back. renamed holds the changed objects
// whose every change in the step was to the names they are known by (an
// entity's name and aliases): each is in changed as well, so a listener
// that does not care to tell a rename apart reads changed alone. A step
// too large for the change journal tells no renames, only changes.
struct ObjectChanges
{
    std::vector<ContentId> added;
    std::vector<ContentId> removed;
    std::vector<ContentId> changed;
    std::vector<ContentId> renamed = {};

    bool isEmpty() const { return added.empty() && removed.empty() && changed.empty(); }
};

// What changed in the open project, told once per step so that item models
// and panels follow the project without reloading after each command, undo,
// tool call or adoption of another program's save. Installs itself as the
// undo stack's observer and learns from it when a step is done: a push
// outside a macro, an undo, a redo, the end of an outermost macro (one
// telling for the whole macro, none for the commands inside it). The objects
// a step touched come from the project's change journal; when a step
// touched more than the journal keeps, every object is looked at instead
// (its revision tells whether it changed since the last step). Records that
// are not objects are told coarsely: categoriesChanged when the project's
// categories differ from those of the last step (a category changed and
// changed back within a step is not told, nor a change to categories
// outside the project), projectRecordsChanged when any of the rest may
// have changed (calendar, plot threads, pins, ...).
// Changes made behind the stack's back (by storage code, by tests) are told
// with the next step, or by catchUp. Objects of mounted libraries are not
// watched.
//
// The owner replaces the project (a reload) between beginProjectReplacement
// and endProjectReplacement; listeners then drop every pointer into the old
// project at projectAboutToBeReplaced and read the new one at
// projectReplaced. The project and the stack must outlive this object, or
// the project be replaced first. A listener may push, undo or redo: the
// telling of that step runs inside the one under way. GUI thread only (the
// thread of the project).
class ProjectEvents : public QObject, private core::undo::UndoStackObserver
{
    Q_OBJECT

public:
    ProjectEvents(core::project::Project &project, core::undo::UndoStack &stack, QObject *parent = nullptr);
    ~ProjectEvents() override;

    ProjectEvents(const ProjectEvents &) = delete;
    ProjectEvents &operator=(const ProjectEvents &) = delete;

    // The open project: after a replacement, the new one.
    core::project::Project &project() const { return *m_project; }
    core::undo::UndoStack &undoStack() const { return m_stack; }

    // Tells what changed since the last step, as a step of its own: for a
    // listener about to build its state from the project, so that the next
    // step tells it only what came after.
    void catchUp() { projectChanged(); }

    // For the owner: call begin before the old project is changed or
    // destroyed and end once the new one is in place; in between nothing is
    // told, and the undo stack's state is told afresh at the end.
    void beginProjectReplacement();
    void endProjectReplacement(core::project::Project &project);

Q_SIGNALS:
    // Only for a step that changed objects.
    void objectsChanged(const iw::app::events::ObjectChanges &changes);
    // A category or field definition of the project changed.
    void categoriesChanged();
    // A project-level record other than the categories may have changed.
    void projectRecordsChanged();
    void projectAboutToBeReplaced();
    void projectReplaced();

    // The undo stack, as the Edit menu shows it; each only when its value
    // changed. The index is the number of steps that can be undone.
    void indexChanged(int index);
    void cleanChanged(bool clean);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    void undoTextChanged(const QString &text);
    void redoTextChanged(const QString &text);

private:
    void projectChanged() override;
    void historyChanged() override;
    // Notes the objects the project holds and where the journal stands.
    void noteProject();
    // Fills changes (emptied first) with what changed since the last step.
    void takeObjectChanges(ObjectChanges &changes);
    // What the journal cannot tell any more: every object looked at.
    void walkObjects(ObjectChanges &changes);
    // Whether the project's categories differ from those kept, which then
    // become the ones kept.
    bool takeCategoryChanges();

    struct History
    {
        int undoCount = 0;
        int redoCount = 0;
        bool clean = true;
        bool canUndo = false;
        bool canRedo = false;
        QString undoText;
        QString redoText;
    };
    void readHistory();

    core::project::Project *m_project;
    core::undo::UndoStack &m_stack;
    bool m_replacing = false;
    // The objects the project held at the last step, and the newest object
    // revision of the process then: an object changed since has a newer one.
    std::unordered_set<ContentId> m_known;
    quint64 m_revisionSeen = 0;
    quint64 m_journalPosition = 0;
    quint64 m_recordsRevision = 0;
    // The process-wide category count, which moves for categories of any
    // store, gates the comparison with the project's categories as they
    // were at the last step (in id order).
    quint64 m_categoryChange = 0;
    std::vector<core::taxonomy::Category> m_categories;
    // The stack as last read, and as last told.
    History m_history;
    History m_told;
    // Kept between steps so that a step allocates nothing.
    struct JournalEntry
    {
        ContentId id;
        int order = 0;
        core::content::ObjectChange change = core::content::ObjectChange::changed;
        core::content::ChangeAspect aspect = core::content::ChangeAspect::any;
    };
    std::vector<ContentId> m_journalIds;
    std::vector<core::content::ObjectChange> m_journalChanges;
    std::vector<core::content::ChangeAspect> m_journalAspects;
    std::vector<JournalEntry> m_entries;
    ObjectChanges m_changes;
    // How many tellings are under way: one started by a listener gets
    // lists of its own.
    int m_telling = 0;
};

} // namespace iw::app::events
