#include "app/events/projectevents.h"

#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include <algorithm>
#include <utility>

namespace iw::app::events {

using core::content::ChangeAspect;
using core::content::ObjectChange;

ProjectEvents::ProjectEvents(core::project::Project &project, core::undo::UndoStack &stack, QObject *parent)
    : QObject(parent), m_project(&project), m_stack(stack)
{
    noteProject();
    readHistory();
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
    m_known.clear();
    m_known.reserve(m_project->objects().size());
    for (const auto &[id, object] : m_project->objects())
        m_known.insert(id);
    m_revisionSeen = core::content::ContentObject::latestRevision();
    m_journalPosition = m_project->changeJournalPosition();
    m_recordsRevision = m_project->recordsRevision();
    m_categoryChange = core::taxonomy::latestCategoryChange();
    takeCategoryChanges();
}

bool ProjectEvents::takeCategoryChanges()
{
    const core::taxonomy::Taxonomy &taxonomy = m_project->taxonomy();
    const std::vector<core::foundation::CategoryId> ids = taxonomy.categoryIds();
    bool same = ids.size() == m_categories.size();
    for (std::size_t i = 0; same && i < ids.size(); ++i)
        same = *taxonomy.category(ids[i]) == m_categories[i];
    if (same)
        return false;
    m_categories.clear();
    m_categories.reserve(ids.size());
    for (const core::foundation::CategoryId &id : ids)
        m_categories.push_back(*taxonomy.category(id));
    return true;
}

void ProjectEvents::takeObjectChanges(ObjectChanges &changes)
{
    changes.added.clear();
    changes.removed.clear();
    changes.changed.clear();
    changes.renamed.clear();
    m_journalIds.clear();
    m_journalChanges.clear();
    m_journalAspects.clear();
    if (!m_project->objectChangesSince(m_journalPosition, m_journalIds, m_journalChanges, m_journalAspects)) {
        walkObjects(changes);
    } else if (m_journalIds.size() == 1 && m_journalChanges[0] == ObjectChange::changed) {
        // One object changed, as by every keystroke: held at the last step
        // too (see below), and nothing to sort.
        changes.changed.push_back(m_journalIds[0]);
        if (m_journalAspects[0] == ChangeAspect::names)
            changes.renamed.push_back(m_journalIds[0]);
    } else {
        // Each id's last entry says whether the object is in the project now,
        // so no object needs looking up; one that was only changed was held
        // at the last step too, so the list of held ids need not be asked.
        m_entries.clear();
        for (std::size_t i = 0; i < m_journalIds.size(); ++i)
            m_entries.push_back({ m_journalIds[i], int(i), m_journalChanges[i], m_journalAspects[i] });
        std::sort(m_entries.begin(), m_entries.end(), [](const JournalEntry &a, const JournalEntry &b) {
            return a.id != b.id ? a.id < b.id : a.order < b.order;
        });
        bool onlyChanged = true;
        bool onlyNames = true;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            onlyChanged = onlyChanged && m_entries[i].change == ObjectChange::changed;
            onlyNames = onlyNames && m_entries[i].aspect == ChangeAspect::names;
            if (i + 1 < m_entries.size() && m_entries[i + 1].id == m_entries[i].id)
                continue;
            const ContentId &id = m_entries[i].id;
            const bool renamed = std::exchange(onlyNames, true);
            if (std::exchange(onlyChanged, true)) {
                changes.changed.push_back(id);
                if (renamed)
                    changes.renamed.push_back(id);
                continue;
            }
            const bool held = m_entries[i].change != ObjectChange::taken;
            const auto known = m_known.find(id);
            if (held && known == m_known.end()) {
                m_known.insert(id);
                changes.added.push_back(id);
            } else if (!held && known != m_known.end()) {
                m_known.erase(known);
                changes.removed.push_back(id);
            } else if (held) {
                changes.changed.push_back(id);
            }
        }
    }
    m_revisionSeen = core::content::ContentObject::latestRevision();
    m_journalPosition = m_project->changeJournalPosition();
}

void ProjectEvents::walkObjects(ObjectChanges &changes)
{
    std::unordered_set<ContentId> held;
    held.reserve(m_project->objects().size());
    for (const auto &[id, object] : m_project->objects()) {
        held.insert(id);
        if (!m_known.count(id))
            changes.added.push_back(id);
        else if (object->revision() > m_revisionSeen)
            changes.changed.push_back(id);
    }
    for (const ContentId &id : m_known) {
        if (!held.count(id))
            changes.removed.push_back(id);
    }
    std::sort(changes.removed.begin(), changes.removed.end());
    m_known = std::move(held);
}

void ProjectEvents::projectChanged()
{
    if (m_replacing)
        return;
    // Everything is taken in before anything is told, so a listener that
    // pushes a step is told that step alone, in lists of its own while the
    // kept ones are still being told.
    ObjectChanges nested;
    ObjectChanges &changes = m_telling > 0 ? nested : m_changes;
    takeObjectChanges(changes);
    const quint64 records = m_project->recordsRevision();
    const quint64 categories = core::taxonomy::latestCategoryChange();
    const bool recordsMoved = records != m_recordsRevision;
    // Copies of categories (a command's, another project's) move the count
    // too; only a difference in the project's own is told, so that the
    // panels that show categories are not rebuilt for nothing.
    const bool categoriesMoved = categories != m_categoryChange && takeCategoryChanges();
    m_recordsRevision = records;
    m_categoryChange = categories;
    struct Telling
    {
        int &depth;
        explicit Telling(int &count) : depth(count) { ++depth; }
        ~Telling() { --depth; }
    } telling(m_telling);
    if (!changes.isEmpty())
        Q_EMIT objectsChanged(changes);
    if (categoriesMoved)
        Q_EMIT categoriesChanged();
    if (recordsMoved)
        Q_EMIT projectRecordsChanged();
}

void ProjectEvents::readHistory()
{
    const int undoCount = m_stack.undoCount();
    const int redoCount = m_stack.redoCount();
    // A step's text is the same for as long as it is on top, and every change
    // of what is on top changes a count (a merge keeps the text), so the
    // texts, which are translated on each call, are read only then.
    if (undoCount != m_history.undoCount || redoCount != m_history.redoCount || undoCount + redoCount == 0) {
        m_history.undoText = m_stack.undoText();
        m_history.redoText = m_stack.redoText();
    }
    m_history.undoCount = undoCount;
    m_history.redoCount = redoCount;
    m_history.clean = !m_stack.isModified();
    m_history.canUndo = m_stack.canUndo();
    m_history.canRedo = m_stack.canRedo();
}

void ProjectEvents::historyChanged()
{
    if (m_replacing)
        return;
    readHistory();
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
