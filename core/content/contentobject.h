#pragma once

#include "core/content/objectkind.h"
#include "core/foundation/id.h"

#include <QtCore/QString>

#include <set>
#include <vector>

namespace iw::core::content {

using foundation::ContentId;

// The base of every kind of content. Owned by the Project; not copyable (a
// duplicate is made through the stored form). The setters replace a value and
// do nothing else: user-visible changes go through undo commands.
class ContentObject
{
public:
    ContentObject(ContentId id, ObjectKind kind) : m_id(id), m_kind(kind) { }
    virtual ~ContentObject();

    ContentObject(const ContentObject &) = delete;
    ContentObject &operator=(const ContentObject &) = delete;

    ContentId id() const { return m_id; }
    ObjectKind kind() const { return m_kind; }

    // The audiences that may see the object; empty means everyone.
    const std::set<QString> &audiences() const { return m_visibleTo; }
    void setAudiences(std::set<QString> audiences) { m_visibleTo = std::move(audiences); }
    bool isVisibleTo(const QString &audience) const;

    const std::set<QString> &tags() const { return m_tags; }
    void setTags(std::set<QString> tags) { m_tags = std::move(tags); }

    bool isAiExcluded() const { return m_aiExcluded; }
    void setAiExcluded(bool excluded) { m_aiExcluded = excluded; }

    bool isLocked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }

    // Ids of the project's plot threads this object belongs to, in stored order.
    const std::vector<QString> &plotThreadIds() const { return m_plotThreadIds; }
    void setPlotThreadIds(std::vector<QString> ids) { m_plotThreadIds = std::move(ids); }

private:
    const ContentId m_id;
    const ObjectKind m_kind;
    std::set<QString> m_visibleTo;
    std::set<QString> m_tags;
    bool m_aiExcluded = false;
    bool m_locked = false;
    std::vector<QString> m_plotThreadIds;
};

} // namespace iw::core::content
