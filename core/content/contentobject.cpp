#include "core/content/contentobject.h"

namespace iw::core::content {

ContentObject::~ContentObject() = default;

bool ContentObject::isVisibleTo(const QString &audience) const
{
    return m_visibleTo.empty() || m_visibleTo.count(audience) > 0;
}

} // namespace iw::core::content
