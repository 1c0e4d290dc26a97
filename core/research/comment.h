#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace iw::core::research {

using foundation::ContentId;

// A review note about another object, optionally about one passage of its
// text. A reply names the comment it answers in parentId, which makes
// threads. Neither id is checked: the target or parent may be gone. The
// system stamps times in UTC.
class Comment : public content::ContentObject
{
public:
    // updatedAt starts equal to createdAt.
    Comment(ContentId id, ContentId target, QString author, QString body, QDateTime createdAt);

    ContentId targetId() const { return m_targetId; }
    void setTargetId(ContentId target) { replace(m_targetId, target); }

    // Null for the first comment of a thread.
    ContentId parentId() const { return m_parentId; }
    void setParentId(ContentId parent) { replace(m_parentId, parent); }

    // The passage the comment refers to; empty for the object as a whole.
    const QString &anchor() const { return m_anchor; }
    void setAnchor(QString anchor) { replace(m_anchor, std::move(anchor)); }

    const QString &author() const { return m_author; }

    // Markdown permitted.
    const QString &body() const { return m_body; }
    void setBody(QString body) { replace(m_body, std::move(body)); }

    const QDateTime &createdAt() const { return m_createdAt; }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(QDateTime time) { replace(m_updatedAt, std::move(time)); }

    bool isResolved() const { return m_resolved; }
    void setResolved(bool resolved) { replace(m_resolved, resolved); }

private:
    ContentId m_targetId;
    ContentId m_parentId;
    QString m_anchor;
    QString m_author;
    QString m_body;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    bool m_resolved = false;
};

} // namespace iw::core::research
