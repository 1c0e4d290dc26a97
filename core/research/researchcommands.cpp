/*
 * Undo commands for sources and comments. The source and comment edits write several properties as
 * one step, saving the old values on each redo, while the move to another target is a single value
 * and leaves that to PropertyCommand. The edits hold a plain pointer to their object, which must
 * outlive them.
 */
#include "core/research/researchcommands.h"

#include <QtCore/QCoreApplication>

namespace iw::core::research {

// The old values are placeholders until the first redo fills them in, so undo must not run before
// it.
SetSourceCommand::SetSourceCommand(
    Source *source, SourceType type, QString title, QString citationKey, std::map<QString, QString> fields)
    : m_source(source),
      m_new { type, std::move(title), std::move(citationKey), std::move(fields) },
      m_old { SourceType::other, {}, {}, {} }
{ }

void SetSourceCommand::redo()
{
    // Read before the first setter, or the old values would already be partly new.
    m_old = { m_source->sourceType(), m_source->title(), m_source->citationKey(), m_source->fields() };
    m_source->setSourceType(m_new.type);
    m_source->setTitle(m_new.title);
    m_source->setCitationKey(m_new.citationKey);
    // The new values are copied into the source, not moved, so that a redo after an undo still has
    // them.
    m_source->setFields(m_new.fields);
}

void SetSourceCommand::undo()
{
    m_source->setSourceType(m_old.type);
    m_source->setTitle(m_old.title);
    m_source->setCitationKey(m_old.citationKey);
    m_source->setFields(m_old.fields);
}

QString SetSourceCommand::text() const
{
    return QCoreApplication::translate("SetSourceCommand", "Edit source");
}

SetCommentCommand::SetCommentCommand(Comment *comment, QString body, QString anchor, bool resolved, QDateTime updatedAt)
    : m_comment(comment), m_new { std::move(body), std::move(anchor), resolved, std::move(updatedAt) }
{ }

void SetCommentCommand::redo()
{
    // The update time is saved with the content, so undo brings back the old stamp as well.
    m_old = { m_comment->body(), m_comment->anchor(), m_comment->isResolved(), m_comment->updatedAt() };
    m_comment->setBody(m_new.body);
    m_comment->setAnchor(m_new.anchor);
    m_comment->setResolved(m_new.resolved);
    // The time was fixed when the command was made; no clock is read here, so repeating the redo
    // gives the same stamp.
    m_comment->setUpdatedAt(m_new.updatedAt);
}

void SetCommentCommand::undo()
{
    m_comment->setBody(m_old.body);
    m_comment->setAnchor(m_old.anchor);
    m_comment->setResolved(m_old.resolved);
    m_comment->setUpdatedAt(m_old.updatedAt);
}

QString SetCommentCommand::text() const
{
    return QCoreApplication::translate("SetCommentCommand", "Edit comment");
}

// Changes the target only; the anchor, parent and update time stay as they are.
SetCommentTargetCommand::SetCommentTargetCommand(Comment *comment, ContentId target)
    : PropertyCommand(
        comment, target, [](const Comment &o) { return o.targetId(); },
        [](Comment &o, ContentId v) { o.setTargetId(v); },
        QCoreApplication::translate("SetCommentTargetCommand", "Move comment"))
{ }

} // namespace iw::core::research
