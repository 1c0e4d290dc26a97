/*
 * Builds undo commands that each set one property of a content object. Each constructor hands
 * PropertyCommand the object, the new value, a getter, a setter and a translated label. The
 * setters are ContentObject's own, so running one also moves the revision and notes the change in
 * the project's log, if there is one.
 */
#include "core/content/objectcommands.h"

#include <QtCore/QCoreApplication>

namespace iw::core::content {

// With no return type written, the getter returns a copy of the set, so later changes to the
// object do not reach it.
SetObjectTagsCommand::SetObjectTagsCommand(ContentObject *object, std::set<QString> tags)
    : PropertyCommand(
        object, std::move(tags), [](const ContentObject &o) { return o.tags(); },
        [](ContentObject &o, std::set<QString> v) { o.setTags(std::move(v)); },
        QCoreApplication::translate("SetObjectTagsCommand", "Set tags"))
{ }

SetObjectLockCommand::SetObjectLockCommand(ContentObject *object, bool locked)
    : PropertyCommand(
        object, locked, [](const ContentObject &o) { return o.isLocked(); },
        [](ContentObject &o, bool v) { o.setLocked(v); },
        locked ? QCoreApplication::translate("SetObjectLockCommand", "Lock")
               : QCoreApplication::translate("SetObjectLockCommand", "Unlock"))
{ }

// Replaces the whole set: to add one audience, pass the present ones as well.
SetObjectVisibilityCommand::SetObjectVisibilityCommand(ContentObject *object, std::set<QString> audiences)
    : PropertyCommand(
        object, std::move(audiences), [](const ContentObject &o) { return o.audiences(); },
        [](ContentObject &o, std::set<QString> v) { o.setAudiences(std::move(v)); },
        QCoreApplication::translate("SetObjectVisibilityCommand", "Set visibility"))
{ }

SetAiExclusionCommand::SetAiExclusionCommand(ContentObject *object, bool excluded)
    : PropertyCommand(
        object, excluded, [](const ContentObject &o) { return o.isAiExcluded(); },
        [](ContentObject &o, bool v) { o.setAiExcluded(v); },
        QCoreApplication::translate("SetAiExclusionCommand", "Set AI exclusion"))
{ }

} // namespace iw::core::content
