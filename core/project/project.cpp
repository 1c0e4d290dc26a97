#include "core/project/project.h"

namespace iw::core::project {

Project::Project() = default;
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
