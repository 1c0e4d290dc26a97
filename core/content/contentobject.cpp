#include "core/content/contentobject.h"

#include <atomic>

namespace iw::core::content {

ContentObject::~ContentObject() = default;

quint64 ContentObject::nextRevision()
{
    static std::atomic<quint64> last { 0 };
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool ContentObject::isVisibleTo(const QString &audience) const
{
    return m_visibleTo.empty() || m_visibleTo.count(audience) > 0;
}

} // namespace iw::core::content
