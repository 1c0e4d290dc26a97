#include "app/events/projectevents.h"

#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"

#include <algorithm>

namespace iw::app::events {

ProjectEvents::ProjectEvents(core::project::Project &project, core::undo::UndoStack &stack, QObject *parent)
    : QObject(parent), m_project(&project), m_stack(stack)
{
    noteProject();
    m_history = readHistory({});
    m_told = m_history;
    m_stack.setObserver(this);
}

ProjectEvents::~ProjectEvents()
{
    m_stack.setObserver(nullptr);
}

void ProjectEvents::beginProjectReplacement()
{
    m_replacing = true;
    Q_EMIT projectAboutToBeReplaced();
}

void ProjectEvents::endProjectReplacement(core::project::Project &project)
{
    m_project = &project;
    noteProject();
    m_replacing = false;
    Q_EMIT projectReplaced();
    historyChanged();
}

void ProjectEvents::noteProject()
{
    m_revisions.clear();
    m_revisions.reserve(m_project->objects().size());
    for (const auto &[id, object] : m_project->objects())
        m_revisions.emplace(id, object->revision());
    m_journalPosition = m_project->changeJournalPosition();
    m_recordsRevision = m_project->recordsRevision();
    m_categoryChange = core::taxonomy::latestCategoryChange();
}

ObjectChanges ProjectEvents::takeObjectChanges()
{
    ObjectChanges changes;
    m_journalIds.clear();
    if (m_project->objectsChangedSince(m_journalPosition, m_journalIds)) {
        std::sort(m_journalIds.begin(), m_journalIds.end());
        m_journalIds.erase(std::unique(m_journalIds.begin(), m_journalIds.end()), m_journalIds.end());
        for (const ContentId &id : m_journalIds) {
            const core::content::ContentObject *object = m_project->object(id);
            const auto known = m_revisions.find(id);
            if (object && known == m_revisions.end()) {
                m_revisions.emplace(id, object->revision());
                changes.added.push_back(id);
            } else if (object && known->second != object->revision()) {
                known->second = object->revision();
                changes.changed.push_back(id);
            } else if (!object && known != m_revisions.end()) {
                m_revisions.erase(known);
                changes.removed.push_back(id);
            }
        }
    } else {
        // The step touched more objects than the journal keeps: each object's
        // revision against the one noted tells instead, at the cost of a walk.
        std::unordered_map<ContentId, quint64> now;
        now.reserve(m_project->objects().size());
        for (const auto &[id, object] : m_project->objects()) {
            now.emplace(id, object->revision());
            const auto known = m_revisions.find(id);
            if (known == m_revisions.end())
                changes.added.push_back(id);
            else if (known->second != object->revision())
                changes.changed.push_back(id);
        }
        for (const auto &[id, revision] : m_revisions) {
            if (!now.count(id))
                changes.removed.push_back(id);
        }
        std::sort(changes.removed.begin(), changes.removed.end());
        m_revisions = std::move(now);
    }
    m_journalPosition = m_project->changeJournalPosition();
    return changes;
}

void ProjectEvents::projectChanged()
{
    if (m_replacing)
        return;
    // Everything is taken in before anything is told, so a listener that
    // pushes a step is told that step alone.
    const ObjectChanges changes = takeObjectChanges();
    const quint64 records = m_project->recordsRevision();
    const quint64 categories = core::taxonomy::latestCategoryChange();
    const bool recordsMoved = records != m_recordsRevision;
    const bool categoriesMoved = categories != m_categoryChange;
    m_recordsRevision = records;
    m_categoryChange = categories;
    if (!changes.isEmpty())
        Q_EMIT objectsChanged(changes);
    if (categoriesMoved)
        Q_EMIT categoriesChanged();
    if (recordsMoved)
        Q_EMIT projectRecordsChanged();
}

ProjectEvents::History ProjectEvents::readHistory(const History &previous) const
{
    History now;
    now.undoCount = m_stack.undoCount();
    now.redoCount = m_stack.redoCount();
    now.clean = !m_stack.isModified();
    now.canUndo = m_stack.canUndo();
    now.canRedo = m_stack.canRedo();
    // A step's text is the same for as long as it is on top, and every change
    // of what is on top changes a count (a merge keeps the text), so the
    // texts, which are translated on each call, are read only then.
    if (now.undoCount == previous.undoCount && now.redoCount == previous.redoCount) {
        now.undoText = previous.undoText;
        now.redoText = previous.redoText;
    } else {
        now.undoText = m_stack.undoText();
        now.redoText = m_stack.redoText();
    }
    return now;
}

void ProjectEvents::historyChanged()
{
    if (m_replacing)
        return;
    m_history = readHistory(m_history);
    // Each value is compared with the one last told when its turn comes: a
    // listener that changes the stack is told the newer state inside this
    // call, and what is left here is then told only when it still differs.
    if (m_history.undoCount != m_told.undoCount)
        Q_EMIT indexChanged(m_told.undoCount = m_history.undoCount);
    if (m_history.clean != m_told.clean)
        Q_EMIT cleanChanged(m_told.clean = m_history.clean);
    if (m_history.canUndo != m_told.canUndo)
        Q_EMIT canUndoChanged(m_told.canUndo = m_history.canUndo);
    if (m_history.canRedo != m_told.canRedo)
        Q_EMIT canRedoChanged(m_told.canRedo = m_history.canRedo);
    if (m_history.undoText != m_told.undoText) {
        const QString text = m_told.undoText = m_history.undoText;
        Q_EMIT undoTextChanged(text);
    }
    if (m_history.redoText != m_told.redoText) {
        const QString text = m_told.redoText = m_history.redoText;
        Q_EMIT redoTextChanged(text);
    }
}

} // namespace iw::app::events
