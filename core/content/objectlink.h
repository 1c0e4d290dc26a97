#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace iw::core::content {

// Document bodies and the editor point at objects with this prefix followed
// by the object's id.
inline constexpr QStringView kObjectLinkPrefix = u"inkwell://object/";

// Empty for the null id, so a link never points at nothing.
QString objectLink(foundation::ContentId id);

// The id a link names; the null id when the text is not exactly a link
// (nothing is trimmed, the prefix is case-sensitive, braces are accepted).
foundation::ContentId parseObjectLink(QStringView text);

} // namespace iw::core::content
