#pragma once

#include <QtCore/QString>

namespace iw::app::import {

// Replaces the five predefined XML entities (&amp; &lt; &gt; &quot; &apos;)
// and numeric character references (&#123; and &#x7b;, lower-case x only) by
// their characters, left to right in one pass, so a decoded ampersand is never
// decoded again. A reference that cannot be decoded stays as written. A text
// without an ampersand comes back unchanged. Any thread.
QString decodeXmlEntities(const QString &text);

// The characters one reference stands for, given the text between its
// ampersand and semicolon ("amp", "#65", "#x41"). Empty when it cannot be
// decoded: an unknown name, a number that does not parse as an unsigned
// 32-bit value, 0, a value above 0x10FFFF or a surrogate code point (which on
// its own is no character and would not survive being saved).
QString decodeXmlEntity(const QString &name);

} // namespace iw::app::import
