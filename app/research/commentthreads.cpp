/*
 * Gathers comments and works out from their parent ids how they hang together. allComments and
 * projectComments supply the lists that the other functions filter, count or group, without any
 * state kept between calls. commentThreads relies on commentsOn for the order and on threadRootId,
 * which walks upwards from one comment, to pick the thread; commentSubtreeIds goes downwards
 * instead. Parents may be missing or form a loop, and both walks still end.
 */
#include "app/research/commentthreads.h"

#include "app/library/mountedlibraries.h"
#include "core/project/project.h"
#include "core/research/comment.h"

#include <algorithm>
#include <set>

namespace iw::app::research {

namespace {

// The id breaks ties between equal times, so different comments have one fixed order and a refresh
// does not shuffle them.
bool commentComesFirst(const Comment *a, const Comment *b)
{
    if (a->createdAt() != b->createdAt())
        return a->createdAt() < b->createdAt();
    return a->id() < b->id();
}

} // namespace

std::vector<const Comment *> allComments(
    const library::MountedLibraries &libraries, const core::project::Project &project)
{
    std::vector<const Comment *> result;
    for (ContentId id : libraries.allObjects(project)) {
        if (const auto *comment = dynamic_cast<const Comment *>(libraries.findObject(project, id)))
            result.push_back(comment);
    }
    return result;
}

std::vector<const Comment *> projectComments(const core::project::Project &project)
{
    std::vector<const Comment *> result;
    for (const auto &[id, object] : project.objects()) {
        if (const auto *comment = dynamic_cast<const Comment *>(object.get()))
            result.push_back(comment);
    }
    return result;
}

std::vector<const Comment *> commentsOn(const std::vector<const Comment *> &comments, ContentId target)
{
    std::vector<const Comment *> result;
    for (const Comment *comment : comments) {
        if (comment && comment->targetId() == target)
            result.push_back(comment);
    }
    std::stable_sort(result.begin(), result.end(), commentComesFirst);
    return result;
}

ContentId threadRootId(const CommentsById &comments, const Comment &comment)
{
    // The path walked so far, in order, so that a repeat tells where the loop
    // begins: the comments before that point only lead into it.
    std::vector<ContentId> path;
    std::set<ContentId> visited;
    const Comment *current = &comment;
    for (;;) {
        const ContentId id = current->id();
        if (visited.count(id)) {
            const auto loopStart = std::find(path.begin(), path.end(), id);
            // With A answering B, B answering C and C answering B, the path is A, B, C when B
            // comes round again. The smaller of B and C is the result, even if A is smaller still,
            // so all comments that run into this loop get the same root.
            return *std::min_element(loopStart, path.end());
        }
        visited.insert(id);
        path.push_back(id);
        if (current->parentId().isNull())
            return id;
        const auto parent = comments.find(current->parentId());
        if (parent == comments.end() || !parent->second)
            return id;
        current = parent->second;
    }
}

std::vector<CommentThread> commentThreads(const std::vector<const Comment *> &comments, ContentId target)
{
    const std::vector<const Comment *> ordered = commentsOn(comments, target);
    CommentsById byId;
    // Only comments on this target are in the map, so a parent on another object counts as missing
    // and its answer becomes a root here.
    for (const Comment *comment : ordered)
        byId.emplace(comment->id(), comment);

    std::vector<CommentThread> threads;
    std::map<ContentId, std::size_t> threadOfRoot;
    std::vector<ContentId> roots;
    roots.reserve(ordered.size());
    // Roots get their threads first and replies are attached in a second loop, because a reply can
    // sort before its root, for example when both have the same creation time. roots[i] belongs to
    // ordered[i].
    for (const Comment *comment : ordered) {
        roots.push_back(threadRootId(byId, *comment));
        if (roots.back() == comment->id()) {
            threadOfRoot.emplace(comment->id(), threads.size());
            threads.push_back({ comment, {} });
        }
    }
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        if (roots[i] == ordered[i]->id())
            continue;
        const auto thread = threadOfRoot.find(roots[i]);
        if (thread != threadOfRoot.end())
            threads[thread->second].replies.push_back(ordered[i]);
    }
    return threads;
}

std::set<ContentId> commentSubtreeIds(const std::vector<const Comment *> &comments, ContentId id)
{
    std::set<ContentId> ids { id };
    // Repeats until a pass finds nothing new, as parents need not come first in the list: starting
    // from A, with C below B below A listed as C, B, the first pass adds B, the second C and the
    // third nothing. Another pass needs a new id, so a loop of parents ends too.
    for (bool grew = true; grew;) {
        grew = false;
        for (const Comment *comment : comments) {
            // A top-level comment has a null parent id, so the starting id must not be null, or it
            // would match all of those.
            if (ids.count(comment->parentId()) && !ids.count(comment->id())) {
                ids.insert(comment->id());
                grew = true;
            }
        }
    }
    return ids;
}

std::vector<ContentId> commentedObjects(const std::vector<const Comment *> &comments)
{
    std::set<ContentId> targets;
    for (const Comment *comment : comments) {
        if (comment && !comment->targetId().isNull())
            targets.insert(comment->targetId());
    }
    return { targets.begin(), targets.end() };
}

int openCommentCount(const std::vector<const Comment *> &comments, ContentId target)
{
    return static_cast<int>(std::count_if(comments.begin(), comments.end(),
        [&](const Comment *comment) { return comment && comment->targetId() == target && !comment->isResolved(); }));
}

bool hasOpenComments(const CommentThread &thread)
{
    if (thread.root && !thread.root->isResolved())
        return true;
    return std::any_of(thread.replies.begin(), thread.replies.end(),
        [](const Comment *reply) { return reply && !reply->isResolved(); });
}

} // namespace iw::app::research
