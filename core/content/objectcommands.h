#pragma once

#include "core/content/contentobject.h"
#include "core/undo/propertycommand.h"

#include <set>

namespace iw::core::content {

class SetObjectTagsCommand : public undo::PropertyCommand<ContentObject, std::set<QString>>
{
public:
    SetObjectTagsCommand(ContentObject *object, std::set<QString> tags);
};

// Labelled by the value it sets ("Lock" / "Unlock"), whatever the object's
// present state.
class SetObjectLockCommand : public undo::PropertyCommand<ContentObject, bool>
{
public:
    SetObjectLockCommand(ContentObject *object, bool locked);
};

// An empty set makes the object visible to all audiences.
class SetObjectVisibilityCommand : public undo::PropertyCommand<ContentObject, std::set<QString>>
{
public:
    SetObjectVisibilityCommand(ContentObject *object, std::set<QString> audiences);
};

class SetAiExclusionCommand : public undo::PropertyCommand<ContentObject, bool>
{
public:
    SetAiExclusionCommand(ContentObject *object, bool excluded);
};

} // namespace iw::core::content
