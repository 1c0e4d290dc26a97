#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::core::content {
class ContentObject;
}

namespace iw::app::content {

// The one-line name under which an object is shown in lists, pickers, tool
// readouts and messages: the title, or the name for entities and languages.
// Media and comments have none (callers show their caption or body), and
// neither has a null object, an unknown kind or an object whose class does
// not match its kind: all of those give an empty string.
QString displayName(const core::content::ContentObject *object);

// The name an undo label or a message names the object by: its display
// name, for media their caption and for comments the start of their text,
// and "untitled" (translated) when that is empty.
QString labelName(const core::content::ContentObject &object);

// Makes equal names in a picker distinguishable: a name already given
// (compared exactly, case-sensitively) becomes "name (2)", "name (3)" and so
// on, the first such form not given yet, always built from the input name.
// One entry per input, in input order.
QStringList disambiguateNames(const QStringList &names);

} // namespace iw::app::content
