/*
 * Changes the settings that objects of any kind share, one function per setting, all built the
 * same way. Each resolves the id through objectToChange, returns early when the wanted value is
 * already there, and otherwise wraps its command in a macro whose label names the object. Since
 * the checks come before beginMacro, neither a refusal nor a call without effect opens a macro.
 * Tags and visibility respect the lock, while AI exclusion, pinning and the lock itself can be
 * changed on a locked object.
 */
#include "app/content/objectoperations.h"

#include "app/content/displayname.h"
#include "core/content/contentobject.h"
#include "core/content/objectcommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <memory>
#include <vector>

namespace iw::app::content {

using core::content::ContentObject;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

// Finds the object or builds the error that the callers pass on unchanged. lockMatters says
// whether a locked object is refused; a missing one is refused either way. On success the pointer
// is not null, so callers use it without a check.
Result<ContentObject *> objectToChange(core::project::Project &project, ContentId id, bool lockMatters)
{
    ContentObject *object = id.isNull() ? nullptr : project.object(id);
    if (!object) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("ObjectOperations", "There is nothing with that id in this project."));
    }
    if (lockMatters && object->isLocked()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("ObjectOperations", "“%1” is locked. Unlock it first to change it.")
                .arg(labelName(*object)));
    }
    return object;
}

} // namespace

Result<void> setObjectTags(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const std::set<QString> &tags)
{
    const Result<ContentObject *> found = objectToChange(project, id, true);
    if (!found)
        return found.error();
    ContentObject *object = *found;
    // The given set replaces the old one whole, so an empty set clears the tags. Sets compare by
    // content, whatever order the tags were added in.
    if (object->tags() == tags)
        return {};
    stack.beginMacro(QCoreApplication::translate("ObjectOperations", "Set Tags of “%1”").arg(labelName(*object)));
    stack.push(std::make_unique<core::content::SetObjectTagsCommand>(object, tags));
    stack.endMacro();
    return {};
}

Result<QStringList> setObjectVisibility(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const std::set<QString> &audiences)
{
    const Result<ContentObject *> found = objectToChange(project, id, true);
    if (!found)
        return found.error();
    ContentObject *object = *found;
    // A working copy: the project's own list changes only through the command pushed below.
    std::vector<QString> registry = project.audiences();
    QStringList added;
    // The set is walked in sorted order, which gives the new names theirs. With a list of
    // "Players" and the audiences "Guests", "Editors" and "Players", the list becomes "Players",
    // "Editors", "Guests" and the answer is "Editors", "Guests". Names are compared exactly, so a
    // different case counts as a new name.
    for (const QString &audience : audiences) {
        if (std::find(registry.begin(), registry.end(), audience) == registry.end()) {
            registry.push_back(audience);
            added << audience;
        }
    }
    // Both conditions are needed: an object may already carry a name that the project's list
    // lacks, and then the step is still pushed to add it.
    if (added.isEmpty() && object->audiences() == audiences)
        return added;
    stack.beginMacro(QCoreApplication::translate("ObjectOperations", "Set Visibility of “%1”").arg(labelName(*object)));
    // The list grows first, so the object does not name an audience the project has yet to learn.
    // The registry is moved from here and must not be read afterwards.
    if (!added.isEmpty())
        stack.push(std::make_unique<core::content::SetAudiencesCommand>(&project, std::move(registry)));
    stack.push(std::make_unique<core::content::SetObjectVisibilityCommand>(object, audiences));
    stack.endMacro();
    return added;
}

Result<void> setAiExclusion(core::undo::UndoStack &stack, core::project::Project &project, ContentId id, bool excluded)
{
    // No lock check: a locked object can still be kept from AI or opened to it.
    const Result<ContentObject *> found = objectToChange(project, id, false);
    if (!found)
        return found.error();
    ContentObject *object = *found;
    if (object->isAiExcluded() == excluded)
        return {};
    const QString name = labelName(*object);
    stack.beginMacro(excluded ? QCoreApplication::translate("ObjectOperations", "Exclude “%1” from AI").arg(name)
                              : QCoreApplication::translate("ObjectOperations", "Include “%1” in AI").arg(name));
    stack.push(std::make_unique<core::content::SetAiExclusionCommand>(object, excluded));
    stack.endMacro();
    return {};
}

Result<void> setPinned(core::undo::UndoStack &stack, core::project::Project &project, ContentId id, bool pinned)
{
    const Result<ContentObject *> found = objectToChange(project, id, false);
    if (!found)
        return found.error();
    // The pinned state is asked of the project by id, not of the object, and the command below
    // likewise takes the project and the id.
    if (project.isPinned(id) == pinned)
        return {};
    const QString name = labelName(**found);
    stack.beginMacro(pinned ? QCoreApplication::translate("ObjectOperations", "Pin “%1”").arg(name)
                            : QCoreApplication::translate("ObjectOperations", "Unpin “%1”").arg(name));
    stack.push(std::make_unique<core::content::SetPinnedCommand>(&project, id, pinned));
    stack.endMacro();
    return {};
}

Result<void> setLocked(core::undo::UndoStack &stack, core::project::Project &project, ContentId id, bool locked)
{
    // The lock must not matter here, or a locked object could never be unlocked through this
    // function.
    const Result<ContentObject *> found = objectToChange(project, id, false);
    if (!found)
        return found.error();
    ContentObject *object = *found;
    // Locking a locked object, or unlocking an unlocked one, succeeds without adding an undo step.
    if (object->isLocked() == locked)
        return {};
    const QString name = labelName(*object);
    stack.beginMacro(locked ? QCoreApplication::translate("ObjectOperations", "Lock “%1”").arg(name)
                            : QCoreApplication::translate("ObjectOperations", "Unlock “%1”").arg(name));
    stack.push(std::make_unique<core::content::SetObjectLockCommand>(object, locked));
    stack.endMacro();
    return {};
}

} // namespace iw::app::content
