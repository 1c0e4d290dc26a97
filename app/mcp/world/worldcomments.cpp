/*
 * Lets a client add, answer, resolve, reopen and list comments. Each handler checks its arguments,
 * resolves the object or comment they name, lets the research operations make the change with the
 * current UTC time, and words the outcome. Replies and state changes are limited to comments of
 * the open project, while listing draws on the mounted libraries as well. Comments excluded from
 * AI, or sitting on an object that is, are refused for change and left out of lists. Lists are
 * grouped into threads and capped, with a closing line that gives the full number.
 */
#include "app/mcp/world/worldhandlers.h"

#include "app/content/displayname.h"
#include "app/library/mountedlibraries.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/world/worldresolve.h"
#include "app/research/commentoperations.h"
#include "app/research/commentthreads.h"
#include "app/workspace/workspace.h"
#include "core/content/objectkind.h"
#include "core/project/project.h"
#include "core/research/comment.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

using core::foundation::ContentId;
using core::research::Comment;

// Limit handed to elideText for the comment text, so that a long comment still takes one short
// entry in a list.
constexpr int commentBodyLength = 160;
// Threads one list_comments answer shows; a long review is read in parts.
constexpr int commentMaxThreads = 100;

QString commentAuthorArg(const QJsonObject &arguments)
{
    const QString author = stringArg(arguments, QStringLiteral("author"));
    // A missing author gets a fixed name, which the answer repeats so the client sees whom the
    // comment is credited to.
    return author.isEmpty() ? QStringLiteral("Claude") : author;
}

bool commentObjectHidden(const workspace::Workspace &workspace, ContentId id)
{
    // A null id stands for a link the comment does not have, such as the parent of one that starts
    // a thread, and hides nothing. An id for which no object is found counts as not hidden either,
    // so comments on a deleted object can still be listed.
    if (id.isNull())
        return false;
    const core::content::ContentObject *object = workspace.libraries().findObject(workspace.project(), id);
    return object && object->isAiExcluded();
}

// The comment of the open project the text names.
Result<Comment *> findOwnComment(workspace::Workspace &workspace, const QString &text)
{
    const ContentId id = parseWorldId(text);
    if (id.isNull())
        return Error(QCoreApplication::translate("WorldComments", "'%1' is not a valid comment id.").arg(text));
    core::content::ContentObject *object = workspace.project().object(id);
    if (object) {
        // The id may belong to another kind of object; the cast then gives null, and the refusal
        // names the kind that was found.
        auto *comment = dynamic_cast<Comment *>(object);
        if (!comment) {
            return Error(ErrorCode::notFound,
                QCoreApplication::translate("WorldComments", "'%1' is a %2 in this project, not a comment.")
                    .arg(text, core::content::objectKindName(object->kind())));
        }
        return comment;
    }
    // The open project has already been searched without success, so a hit here comes from a
    // mounted library. That earns a different refusal from an id nobody knows.
    if (workspace.libraries().findObject(workspace.project(), id)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate(
                "WorldComments", "Comment '%1' lives in a mounted library; this server edits only the open project.")
                .arg(text));
    }
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("WorldComments", "No comment with id '%1' exists in this project.").arg(text));
}

// A comment the tools may change: its own, and neither it, the comment it
// answers nor the object it is on hidden from AI.
Result<Comment *> findChangeableComment(workspace::Workspace &workspace, const QString &text)
{
    Result<Comment *> comment = findOwnComment(workspace, text);
    if (!comment)
        return comment;
    if ((*comment)->isAiExcluded() || commentObjectHidden(workspace, (*comment)->parentId())
        || commentObjectHidden(workspace, (*comment)->targetId())) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("WorldComments", "Comment '%1' is excluded from AI and cannot be changed.")
                .arg(text));
    }
    return comment;
}

std::vector<const Comment *> visibleComments(const workspace::Workspace &workspace)
{
    std::vector<const Comment *> visible;
    for (const Comment *comment : research::allComments(workspace.libraries(), workspace.project())) {
        // Filtering happens before threads are built, so the headings, threads and totals made
        // from this list never reflect a comment dropped here.
        if (!comment->isAiExcluded() && !commentObjectHidden(workspace, comment->targetId()))
            visible.push_back(comment);
    }
    return visible;
}

QString commentLine(const Comment &comment, bool reply)
{
    // The six values are filled in by one call, so a comment text that itself contains "%6" is
    // shown as typed and not replaced by the id. The first value is the indent that sets a reply
    // beneath its thread's first comment.
    return QStringLiteral("%1- [%2] %3 (%4): %5 [id: %6]")
        .arg(reply ? QStringLiteral("  ") : QString(),
            comment.isResolved() ? QStringLiteral("resolved") : QStringLiteral("open"), comment.author(),
            comment.createdAt().date().toString(Qt::ISODate), elideText(comment.body(), commentBodyLength),
            comment.id().toString());
}

// The threads of one target that are to be listed.
std::vector<research::CommentThread> commentListedThreads(
    const std::vector<const Comment *> &comments, ContentId target, bool includeResolved)
{
    std::vector<research::CommentThread> listed;
    for (research::CommentThread &thread : research::commentThreads(comments, target)) {
        // Threads without a first comment are dropped here because commentThreadLines dereferences
        // it untested. A thread that still has something open is kept whole, its resolved comments
        // included.
        if (thread.root && (includeResolved || research::hasOpenComments(thread)))
            listed.push_back(std::move(thread));
    }
    return listed;
}

void commentThreadLines(const research::CommentThread &thread, QStringList &lines)
{
    lines << commentLine(*thread.root, false);
    for (const Comment *reply : thread.replies)
        lines << commentLine(*reply, true);
}

} // namespace

McpToolResult addComment(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    WorldObjectQuery query;
    query.name = stringArg(arguments, QStringLiteral("target"));
    query.id = stringArg(arguments, QStringLiteral("target_id"));
    // Either argument is enough; the resolver gets both and does the lookup.
    if (query.name.isEmpty() && query.id.isEmpty())
        return toolError(QStringLiteral("add_comment needs \"target\" (or \"target_id\")."));
    const QString body = stringArg(arguments, QStringLiteral("body"));
    if (body.isEmpty())
        return toolError(QStringLiteral("add_comment needs a non-empty \"body\"."));
    const Result<WorldObjectRef> targetFound = resolveWorldObject(workspace, query);
    if (!targetFound)
        return toolError(targetFound.message());
    const WorldObjectRef target = *targetFound;
    const QString author = commentAuthorArg(arguments);
    // The anchor is optional: its text is passed on as read, without a check here.
    const Result<ContentId> added = research::addComment(workspace, target.object->id(), author, body,
        QDateTime::currentDateTimeUtc(), stringArg(arguments, QStringLiteral("anchor")));
    if (!added)
        return toolError(added.message());
    return toolOk(QStringLiteral("Added a comment by %1 on '%2'.").arg(author, content::displayName(target.object)));
}

McpToolResult replyComment(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString text = stringArg(arguments, QStringLiteral("comment"));
    if (text.isEmpty())
        return toolError(QStringLiteral("reply_comment needs \"comment\" (the id shown by list_comments)."));
    const QString body = stringArg(arguments, QStringLiteral("body"));
    if (body.isEmpty())
        return toolError(QStringLiteral("reply_comment needs a non-empty \"body\"."));
    // A reply changes the thread it joins, so the comment it answers has to pass the same test as
    // one being resolved.
    const Result<Comment *> found = findChangeableComment(workspace, text);
    if (!found)
        return toolError(found.message());
    const QString author = commentAuthorArg(arguments);
    const Result<ContentId> replied
        = research::replyToComment(workspace, (*found)->id(), author, body, QDateTime::currentDateTimeUtc());
    if (!replied)
        return toolError(replied.message());
    return toolOk(QStringLiteral("Added a reply by %1.").arg(author));
}

McpToolResult resolveComment(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString text = stringArg(arguments, QStringLiteral("comment"));
    if (text.isEmpty())
        return toolError(QStringLiteral("resolve_comment needs \"comment\" (the id shown by list_comments)."));
    const Result<Comment *> found = findChangeableComment(workspace, text);
    if (!found)
        return toolError(found.message());
    Comment *comment = *found;
    // Leaving out "resolved" means resolve the comment; passing false reopens it.
    const bool wanted = arguments.contains(QStringLiteral("resolved"))
        ? boolArg(arguments, QStringLiteral("resolved")).value_or(false)
        : true;
    // Answered without calling the operation, so a repeated request writes nothing and sets no new
    // time.
    if (comment->isResolved() == wanted) {
        return toolOk(wanted ? QStringLiteral("That comment is already resolved.")
                             : QStringLiteral("That comment is already open."));
    }
    const Result<void> changed
        = research::setCommentResolved(workspace, comment->id(), wanted, QDateTime::currentDateTimeUtc());
    if (!changed)
        return toolError(changed.message());
    return toolOk(wanted ? QStringLiteral("Marked the comment resolved.") : QStringLiteral("Reopened the comment."));
}

McpToolResult listComments(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const bool includeResolved = boolArg(arguments, QStringLiteral("include_resolved")).value_or(false);
    // Collected once and used by both branches, so the overall listing and the one for a single
    // target show the same set.
    const std::vector<const Comment *> comments = visibleComments(workspace);
    WorldObjectQuery query;
    query.name = stringArg(arguments, QStringLiteral("target"));
    query.id = stringArg(arguments, QStringLiteral("target_id"));
    QStringList lines;
    // "shown" is checked against the limit, and "total" counts the threads that would be listed
    // without one.
    int shown = 0;
    int total = 0;

    if (query.name.isEmpty() && query.id.isEmpty()) {
        for (const ContentId &target : research::commentedObjects(comments)) {
            const std::vector<research::CommentThread> threads
                = commentListedThreads(comments, target, includeResolved);
            total += int(threads.size());
            // Skips the printing but not the counting: a break here would leave the later objects
            // out of the total. Once the limit is reached, further objects get no heading either.
            if (threads.empty() || shown >= commentMaxThreads)
                continue;
            const QString name = content::displayName(workspace.libraries().findObject(workspace.project(), target));
            // An empty display name is replaced, so the threads of an object that is gone still
            // have a heading.
            lines << QStringLiteral("## %1").arg(name.isEmpty() ? QStringLiteral("(deleted object)") : name);
            for (const research::CommentThread &thread : threads) {
                // The counter is tested before it grows, and it keeps growing past the limit. With
                // 60 threads on one object and 70 on the next, the second prints 40 and passes
                // over 30. The total is 130, so the notice reads "Showing 100 of 130 threads".
                if (shown++ < commentMaxThreads)
                    commentThreadLines(thread, lines);
            }
        }
        // The limit is above zero, so no lines means that no thread qualified. Without
        // include_resolved there may still be resolved ones, hence the hint.
        if (lines.isEmpty()) {
            return toolOk(includeResolved
                    ? QStringLiteral("No comments yet.")
                    : QStringLiteral("No open comments; pass include_resolved to see resolved threads."));
        }
        if (total > commentMaxThreads) {
            lines << QStringLiteral("Showing %1 of %2 threads; pass \"target\" to list one object's threads.")
                         .arg(QString::number(commentMaxThreads), QString::number(total));
        }
        return toolOk(lines.join(u'\n'));
    }

    // With a target given, a name or id that cannot be resolved is an error and not an empty list.
    const Result<WorldObjectRef> targetFound = resolveWorldObject(workspace, query);
    if (!targetFound)
        return toolError(targetFound.message());
    const WorldObjectRef target = *targetFound;
    const std::vector<research::CommentThread> threads
        = commentListedThreads(comments, target.object->id(), includeResolved);
    for (const research::CommentThread &thread : threads) {
        if (shown++ < commentMaxThreads)
            commentThreadLines(thread, lines);
    }
    if (lines.isEmpty()) {
        return toolOk(
            QStringLiteral("No %1comments on '%2' yet.")
                .arg(includeResolved ? QString() : QStringLiteral("open "), content::displayName(target.object)));
    }
    // The size of the list is the total here, as only one object is involved. The advice differs
    // from the one above because the listing is already narrowed to a target.
    if (threads.size() > size_t(commentMaxThreads)) {
        lines << QStringLiteral(
            "Showing %1 of %2 threads; resolve finished threads, or leave out \"include_resolved\", "
            "to shorten the list.")
                     .arg(QString::number(commentMaxThreads), QString::number(threads.size()));
    }
    return toolOk(lines.join(u'\n'));
}

} // namespace iw::app::mcp
