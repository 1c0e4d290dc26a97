/*
 * Builds a new entity from chosen parts of an existing one and hands it over inside an add
 * command, only reading the source along the way.
 */
#include "app/entity/entitysplit.h"

#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"

namespace iw::app::entity {

std::unique_ptr<core::undo::Command> buildSplitEntityCommand(core::project::Project &project,
    core::foundation::ContentId source, core::foundation::ContentId newId, const QString &newName,
    const QStringList &fieldKeys, bool copyLifespan)
{
    const auto *original = project.objectAs<core::entity::Entity>(source);
    // A newId equal to source is refused here too, since the project already contains it.
    if (!original || newId.isNull() || project.contains(newId) || newName.isEmpty())
        return nullptr;
    auto carved = std::make_unique<core::entity::Entity>(newId, original->categoryId(), newName);
    for (const QString &key : fieldKeys) {
        // Only an absent value is skipped; a stored empty string is passed on like other values.
        if (const std::optional<QString> value = original->value(key))
            carved->setValue(key, *value);
    }
    if (copyLifespan) {
        carved->setBirthInstant(original->birthInstant());
        carved->setDeathInstant(original->deathInstant());
    }
    carved->setAudiences(original->audiences());
    carved->setAiExcluded(original->isAiExcluded());
    return std::make_unique<core::content::AddObjectCommand>(&project, std::move(carved));
}

} // namespace iw::app::entity
