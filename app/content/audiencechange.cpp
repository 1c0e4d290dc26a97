#include "app/content/audiencechange.h"

#include "core/content/contentobject.h"
#include "core/content/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/compositecommand.h"

#include <QtCore/QCoreApplication>

namespace iw::app::content {

bool needsAudienceChange(
    const core::content::ContentObject &object, const std::set<QString> &target, AudienceChangeScope scope)
{
    const std::set<QString> &current = object.audiences();
    if (current == target)
        return false;
    return scope == AudienceChangeScope::All || current.empty();
}

int countAudienceChanges(
    const core::project::Project &project, const std::set<QString> &target, AudienceChangeScope scope)
{
    int count = 0;
    for (const auto &entry : project.objects()) {
        if (needsAudienceChange(*entry.second, target, scope))
            ++count;
    }
    return count;
}

std::unique_ptr<core::undo::Command> buildAudienceChangeCommand(
    core::project::Project &project, const std::set<QString> &target, AudienceChangeScope scope)
{
    auto command = std::make_unique<core::undo::CompositeCommand>(
        QCoreApplication::translate("AudienceChange", "Set who can see this"));
    // objects() is ordered by id, the same order as objectIds().
    for (const auto &[id, object] : project.objects()) {
        if (needsAudienceChange(*object, target, scope))
            command->addChild(std::make_unique<core::content::SetObjectVisibilityCommand>(object.get(), target));
    }
    if (command->isEmpty())
        return nullptr;
    return command;
}

} // namespace iw::app::content
