/*
 * Carries out changes to review comments as labelled undo steps. The public functions look up what
 * they need, refuse bad input and only then hand over to addCommentStep or pushCommentChange,
 * which wrap one command in a macro; deleteComment fills its own macro with removals. Targets and
 * answered comments are also searched for in the mounted libraries, while a comment to be changed
 * must come from the project itself.
 */
#include "app/research/commentoperations.h"

#include "app/content/displayname.h"
#include "app/library/mountedlibraries.h"
#include "app/research/commentthreads.h"
#include "app/workspace/workspace.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/research/comment.h"
#include "core/research/researchcommands.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <memory>
#include <set>
#include <utility>

namespace iw::app::research {

using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

Error commentMissing()
{
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("CommentOperations", "The comment no longer exists."));
}

Error blankComment()
{
    return Error(ErrorCode::refused, QCoreApplication::translate("CommentOperations", "A comment needs some text."));
}

// How a label names the object a comment is on.
QString commentedName(const workspace::Workspace &workspace, ContentId target)
{
    // Comments may be on library objects, so searching the project alone is not enough. A target
    // that is found nowhere still gets a label, which lets its comments be edited, resolved and
    // deleted.
    const core::content::ContentObject *object = workspace.libraries().findObject(workspace.project(), target);
    if (!object)
        return QCoreApplication::translate("CommentOperations", "(deleted object)");
    const QString name = content::displayName(object);
    return name.isEmpty() ? QCoreApplication::translate("CommentOperations", "(untitled)") : name;
}

Result<ContentId> addCommentStep(
    workspace::Workspace &workspace, std::unique_ptr<Comment> comment, const QString &label)
{
    // Read before the comment is moved into the command, after which the pointer is empty.
    const ContentId id = comment->id();
    core::undo::UndoStack &stack = workspace.undoStack();
    stack.beginMacro(label);
    stack.push(std::make_unique<core::content::AddObjectCommand>(&workspace.project(), std::move(comment)));
    stack.endMacro();
    return id;
}

// SetCommentCommand takes body, anchor, resolved state and time together, so a caller passes the
// part it does not change as it stands; the anchor is always kept.
void pushCommentChange(workspace::Workspace &workspace, Comment &comment, const QString &body, bool resolved,
    const QDateTime &when, const QString &label)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    stack.beginMacro(label);
    stack.push(std::make_unique<core::research::SetCommentCommand>(&comment, body, comment.anchor(), resolved, when));
    stack.endMacro();
}

} // namespace

Result<ContentId> addComment(workspace::Workspace &workspace, ContentId target, const QString &author,
    const QString &body, const QDateTime &when, const QString &anchor)
{
    if (body.trimmed().isEmpty())
        return blankComment();
    if (target.isNull() || !workspace.libraries().findObject(workspace.project(), target)) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("CommentOperations", "The object to comment on no longer exists."));
    }
    auto comment = std::make_unique<Comment>(ContentId::create(), target, author, body, when);
    if (!anchor.isEmpty())
        comment->setAnchor(anchor);
    // The label is made from the target id, not from the comment, which may already be moved away
    // when this argument is evaluated.
    return addCommentStep(workspace, std::move(comment),
        QCoreApplication::translate("CommentOperations", "Add Comment on “%1”").arg(commentedName(workspace, target)));
}

Result<ContentId> replyToComment(workspace::Workspace &workspace, ContentId commentId, const QString &author,
    const QString &body, const QDateTime &when)
{
    if (body.trimmed().isEmpty())
        return blankComment();
    // The cast gives null both for an unknown id and for an object that is no comment, so one
    // check covers both.
    const auto *answered
        = dynamic_cast<const Comment *>(workspace.libraries().findObject(workspace.project(), commentId));
    if (!answered)
        return commentMissing();
    // Comments of the project and of its libraries go in together, since a chain of parents may
    // cross from one to the other.
    CommentsById comments;
    for (const Comment *comment : allComments(workspace.libraries(), workspace.project()))
        comments.emplace(comment->id(), comment);
    auto reply = std::make_unique<Comment>(ContentId::create(), answered->targetId(), author, body, when);
    // The parent is the thread's first comment, not the one answered: if B answers A and the
    // writer replies to B, the new comment gets A as its parent.
    reply->setParentId(threadRootId(comments, *answered));
    return addCommentStep(workspace, std::move(reply),
        QCoreApplication::translate("CommentOperations", "Reply to Comment on “%1”")
            .arg(commentedName(workspace, answered->targetId())));
}

Result<void> editComment(
    workspace::Workspace &workspace, ContentId commentId, const QString &body, const QDateTime &when)
{
    Comment *comment = workspace.project().objectAs<Comment>(commentId);
    if (!comment)
        return commentMissing();
    if (body.trimmed().isEmpty())
        return blankComment();
    // The comparison is exact and untrimmed: one added space at the end is a change and gets its
    // own undo step.
    if (body == comment->body())
        return {};
    pushCommentChange(workspace, *comment, body, comment->isResolved(), when,
        QCoreApplication::translate("CommentOperations", "Edit Comment on “%1”")
            .arg(commentedName(workspace, comment->targetId())));
    return {};
}

Result<void> setCommentResolved(
    workspace::Workspace &workspace, ContentId commentId, bool resolved, const QDateTime &when)
{
    Comment *comment = workspace.project().objectAs<Comment>(commentId);
    if (!comment)
        return commentMissing();
    if (comment->isResolved() == resolved)
        return {};
    const QString name = commentedName(workspace, comment->targetId());
    pushCommentChange(workspace, *comment, comment->body(), resolved, when,
        resolved ? QCoreApplication::translate("CommentOperations", "Resolve Comment on “%1”").arg(name)
                 : QCoreApplication::translate("CommentOperations", "Reopen Comment on “%1”").arg(name));
    return {};
}

Result<void> deleteComment(workspace::Workspace &workspace, ContentId commentId)
{
    core::project::Project &project = workspace.project();
    const Comment *comment = project.objectAs<Comment>(commentId);
    if (!comment)
        return commentMissing();
    // All ids are gathered before the first removal, because projectComments returns pointers into
    // the project that removals may leave dangling. Replies held by mounted libraries are not
    // among them.
    const std::set<ContentId> ids = commentSubtreeIds(projectComments(project), commentId);
    core::undo::UndoStack &stack = workspace.undoStack();
    stack.beginMacro(QCoreApplication::translate("CommentOperations", "Delete Comment on “%1”")
                         .arg(commentedName(workspace, comment->targetId())));
    // One macro holds all removals: deleting A, answered by B, which is answered by C, pushes
    // three commands, and a single undo brings all three back.
    for (const ContentId &id : ids)
        stack.push(std::make_unique<core::content::RemoveObjectCommand>(&project, id));
    stack.endMacro();
    return {};
}

} // namespace iw::app::research
