/*
 * Stores the change journal and serves readers that hold a position in it. Three parallel vectors
 * share one index, and an entry's position is m_start plus that index, so positions keep their
 * meaning when old entries are dropped.
 */
#include "core/content/objectchangelog.h"

#include <utility>

namespace iw::core::content {

std::set<ContentId> ObjectChangeLog::takeUnsaved()
{
    // Leaves the set empty, so the next note of an id counts as a first change again.
    return std::exchange(m_unsaved, {});
}

bool ObjectChangeLog::idsSince(quint64 position, std::vector<ContentId> &ids) const
{
    // With m_start 4096 and 5000 entries, positions 4096 to 9096 are served, and 9096 itself adds
    // nothing.
    if (position < m_start || position > end())
        return false;
    ids.insert(ids.end(), m_journal.begin() + std::ptrdiff_t(position - m_start), m_journal.end());
    return true;
}

bool ObjectChangeLog::changesSince(
    quint64 position, std::vector<ContentId> &ids, std::vector<ObjectChange> &changes) const
{
    if (!idsSince(position, ids))
        return false;
    changes.insert(changes.end(), m_changes.begin() + std::ptrdiff_t(position - m_start), m_changes.end());
    return true;
}

bool ObjectChangeLog::changesSince(quint64 position, std::vector<ContentId> &ids, std::vector<ObjectChange> &changes,
    std::vector<ChangeAspect> &aspects) const
{
    if (!changesSince(position, ids, changes))
        return false;
    aspects.insert(aspects.end(), m_aspects.begin() + std::ptrdiff_t(position - m_start), m_aspects.end());
    return true;
}

void ObjectChangeLog::append(ContentId id, ObjectChange change, ChangeAspect aspect)
{
    // At 8192 entries the oldest 4096 go and m_start rises by 4096, which leaves end() unchanged.
    if (m_journal.size() >= journalLimit) {
        const std::size_t dropped = journalLimit / 2;
        m_journal.erase(m_journal.begin(), m_journal.begin() + std::ptrdiff_t(dropped));
        m_changes.erase(m_changes.begin(), m_changes.begin() + std::ptrdiff_t(dropped));
        m_aspects.erase(m_aspects.begin(), m_aspects.begin() + std::ptrdiff_t(dropped));
        m_start += dropped;
    }
    m_journal.push_back(id);
    m_changes.push_back(change);
    m_aspects.push_back(aspect);
}

} // namespace iw::core::content
