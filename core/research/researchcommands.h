#pragma once

#include "core/research/comment.h"
#include "core/research/source.h"
#include "core/undo/command.h"
#include "core/undo/propertycommand.h"

#include <map>

namespace iw::core::research {

// Each command keeps a plain pointer to its target, which must outlive it,
// remembers the old values on every redo and never fails. Adding and removing
// sources and comments are the generic object commands.

// Replaces type, title, citation key and the whole fields map at once.
class SetSourceCommand : public undo::Command
{
public:
    SetSourceCommand(
        Source *source, SourceType type, QString title, QString citationKey, std::map<QString, QString> fields);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    struct State
    {
        SourceType type;
        QString title;
        QString citationKey;
        std::map<QString, QString> fields;
    };

    Source *m_source;
    State m_new;
    State m_old;
};

// Edits, resolves or reopens a comment: resolving repeats body and anchor
// and passes the new flag with the current time.
class SetCommentCommand : public undo::Command
{
public:
    SetCommentCommand(Comment *comment, QString body, QString anchor, bool resolved, QDateTime updatedAt);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    struct State
    {
        QString body;
        QString anchor;
        bool resolved = false;
        QDateTime updatedAt;
    };

    Comment *m_comment;
    State m_new;
    State m_old;
};

class SetCommentTargetCommand : public undo::PropertyCommand<Comment, ContentId>
{
public:
    SetCommentTargetCommand(Comment *comment, ContentId target);
};

} // namespace iw::core::research
