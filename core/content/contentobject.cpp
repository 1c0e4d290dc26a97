/*
 * Hands out revisions from one process-wide counter, drawn on by new objects, by touch() and by
 * advanceRevision(), so a single number shows whether anything moved.
 */
#include "core/content/contentobject.h"

#include <atomic>

namespace iw::core::content {

ContentObject::~ContentObject() = default;

// m_changeLog is not copied and stays null, which keeps the copy out of the project's log.
ContentObject::ContentObject(const ContentObject &other)
    : m_id(other.m_id),
      m_kind(other.m_kind),
      m_visibleTo(other.m_visibleTo),
      m_tags(other.m_tags),
      m_aiExcluded(other.m_aiExcluded),
      m_locked(other.m_locked),
      m_plotThreadIds(other.m_plotThreadIds),
      m_revision(other.m_revision)
{ }

namespace {

std::atomic<quint64> lastRevision { 0 };

} // namespace

quint64 ContentObject::nextRevision()
{
    // fetch_add returns the old value, so the first revision is 1.
    return lastRevision.fetch_add(1, std::memory_order_relaxed) + 1;
}

quint64 ContentObject::latestRevision()
{
    return lastRevision.load(std::memory_order_relaxed);
}

void ContentObject::advanceRevision()
{
    nextRevision();
}

bool ContentObject::isVisibleTo(const QString &audience) const
{
    return m_visibleTo.empty() || m_visibleTo.count(audience) > 0;
}

} // namespace iw::core::content
