#pragma once

// What the window tests of the AI commands share: the path the scripted
// service answers on, and entities counted by name.

#include "core/entity/entity.h"
#include "core/project/project.h"

#include <QtCore/QString>

namespace iw::test {

inline constexpr const char *kAiChatPath = "/v1/chat/completions";

inline int countEntitiesNamed(const core::project::Project &project, const QString &name)
{
    int count = 0;
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        if (entity && entity->name() == name)
            ++count;
    }
    return count;
}

} // namespace iw::test
