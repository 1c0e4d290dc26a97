#include "app/ttrpg/initiativetracker.h"

#include <algorithm>

namespace iw::app::ttrpg {

void InitiativeTracker::add(const QString &name, int initiative)
{
    const auto at = std::find_if(m_entries.begin(), m_entries.end(),
        [initiative](const InitiativeEntry &entry) { return entry.initiative < initiative; });
    const int position = static_cast<int>(at - m_entries.begin());
    m_entries.insert(at, { name, initiative });
    if (m_running && m_current >= 0 && position <= m_current)
        ++m_current;
    if (m_current < 0)
        m_current = 0;
}

void InitiativeTracker::clear()
{
    m_entries.clear();
    m_current = -1;
    m_running = false;
}

void InitiativeTracker::next()
{
    if (m_entries.empty())
        return;
    m_running = true;
    const int size = static_cast<int>(m_entries.size());
    m_current = (m_current + 1) % size;
}

void InitiativeTracker::previous()
{
    if (m_entries.empty())
        return;
    m_running = true;
    const int size = static_cast<int>(m_entries.size());
    m_current = (m_current - 1 + size) % size;
}

void InitiativeTracker::removeAt(int position)
{
    const int size = static_cast<int>(m_entries.size());
    if (position < 0 || position >= size)
        return;
    m_entries.erase(m_entries.begin() + position);
    if (m_entries.empty()) {
        m_current = -1;
        return;
    }
    if (position < m_current)
        --m_current;
    if (m_current >= static_cast<int>(m_entries.size()))
        m_current = 0;
}

} // namespace iw::app::ttrpg
