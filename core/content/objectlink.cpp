/*
 * Turns a content id into link text, a fixed prefix followed by the id, and parses such text back.
 */
#include "core/content/objectlink.h"

namespace iw::core::content {

QString objectLink(foundation::ContentId id)
{
    // Avoids a link made of the bare prefix.
    if (id.isNull())
        return {};
    return kObjectLinkPrefix.toString() + id.toString();
}

foundation::ContentId parseObjectLink(QStringView text)
{
    if (!text.startsWith(kObjectLinkPrefix))
        return {};
    return foundation::ContentId::fromString(text.mid(kObjectLinkPrefix.size()));
}

} // namespace iw::core::content
