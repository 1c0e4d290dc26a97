#include "core/timeline/timeline.h"

namespace iw::core::timeline {

Timeline::Timeline(ContentId id, QString title)
    : ContentObject(id, content::ObjectKind::timeline), m_title(std::move(title))
{ }

} // namespace iw::core::timeline
