#include "core/project/project.h"

#include "core/entity/entity.h"

namespace iw::core::project {

Project::Project()
{
    // Lets the store see loops that pass through categories hung under
    // entities when a category is moved.
    m_taxonomy.setEntityCategoryResolver([this](ContentId id) -> std::optional<foundation::CategoryId> {
        if (const auto *found = objectAs<entity::Entity>(id))
            return found->categoryId();
        return std::nullopt;
    });
}
Project::~Project() = default;

content::ContentObject *Project::addObject(std::unique_ptr<content::ContentObject> object)
{
    if (!object)
        return nullptr;
    const ContentId id = object->id();
    auto [it, inserted] = m_objects.try_emplace(id, nullptr);
    if (!inserted)
        return nullptr; // the refused object is destroyed on return
    it->second = std::move(object);
    return it->second.get();
}

std::unique_ptr<content::ContentObject> Project::takeObject(ContentId id)
{
    auto it = m_objects.find(id);
    if (it == m_objects.end())
        return nullptr;
    std::unique_ptr<content::ContentObject> object = std::move(it->second);
    m_objects.erase(it);
    return object;
}

content::ContentObject *Project::object(ContentId id) const
{
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second.get();
}

bool Project::contains(ContentId id) const
{
    return m_objects.count(id) > 0;
}

std::vector<ContentId> Project::objectIds() const
{
    std::vector<ContentId> ids;
    ids.reserve(m_objects.size());
    for (const auto &entry : m_objects)
        ids.push_back(entry.first);
    return ids;
}

bool Project::isPinned(ContentId id) const
{
    return m_pinned.count(id) > 0;
}

void Project::setPinned(ContentId id, bool pinned)
{
    if (pinned)
        m_pinned.insert(id);
    else
        m_pinned.erase(id);
}

std::vector<ContentId> Project::pinnedObjectIds() const
{
    std::vector<ContentId> ids;
    for (const ContentId &id : m_pinned) {
        if (contains(id))
            ids.push_back(id);
    }
    return ids;
}

} // namespace iw::core::project
