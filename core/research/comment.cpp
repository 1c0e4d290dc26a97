/*
 * Constructs a comment with its kind, target, text and times.
 */
#include "core/research/comment.h"

namespace iw::core::research {

// Members are initialised in declaration order: m_createdAt copies the time before m_updatedAt
// moves it away, so keep them declared in that order.
Comment::Comment(ContentId id, ContentId target, QString author, QString body, QDateTime createdAt)
    : ContentObject(id, content::ObjectKind::comment),
      m_targetId(target),
      m_author(std::move(author)),
      m_body(std::move(body)),
      m_createdAt(createdAt),
      m_updatedAt(std::move(createdAt))
{ }

} // namespace iw::core::research
