#include "core/content/contentobject.h"

#include <atomic>

namespace iw::core::content {

ContentObject::~ContentObject() = default;

namespace {

std::atomic<quint64> lastRevision { 0 };

} // namespace

quint64 ContentObject::nextRevision()
{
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
