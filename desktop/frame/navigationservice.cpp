#include "desktop/frame/navigationservice.h"

namespace iw::desktop::frame {

NavigationService::NavigationService(QObject *parent) : QObject(parent)
{ }

bool NavigationService::showObject(core::foundation::ContentId id) const
{
    return m_handler && m_handler(id);
}

core::foundation::ContentId NavigationService::shownDocument() const
{
    return m_editor.document ? m_editor.document() : core::foundation::ContentId();
}

} // namespace iw::desktop::frame
