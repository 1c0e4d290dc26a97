#pragma once

#include "core/foundation/id.h"

#include <map>
#include <set>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::research {
class Comment;
}
namespace iw::app::library {
class MountedLibraries;
}

namespace iw::app::research {

using core::foundation::ContentId;
using core::research::Comment;

// Comments grouped into threads. A comment answers another through its parent
// id; every comment below a thread's first one, at any depth, belongs to that
// thread. The functions only read: results point into the projects' objects
// and are valid until those change, so callers compute them afresh on every
// refresh. GUI thread only, like the project.
//
// Comment order, used wherever comments are listed: by creation time, then
// by id.

struct CommentThread
{
    const Comment *root = nullptr;
    // Every comment below the root, whatever its depth, in comment order.
    std::vector<const Comment *> replies;
};

using CommentsById = std::map<ContentId, const Comment *>;

// The comments of the project and of its mounted libraries (the project's own
// when an id exists in both), in id order.
std::vector<const Comment *> allComments(
    const library::MountedLibraries &libraries, const core::project::Project &project);

// The project's own comments, in id order.
std::vector<const Comment *> projectComments(const core::project::Project &project);

// The comments on one target, in comment order.
std::vector<const Comment *> commentsOn(const std::vector<const Comment *> &comments, ContentId target);

// The threads on one target, in the comment order of their roots. A reply
// whose parent is missing from `comments` starts a thread of its own; a loop
// of parents forms one thread rooted at the smallest id of the loop.
std::vector<CommentThread> commentThreads(const std::vector<const Comment *> &comments, ContentId target);

// The id of the comment at the top of the comment's thread: the last one
// reached through parent ids among `comments`; for a chain that runs into a
// loop, the smallest id on the loop itself (not on the way into it).
ContentId threadRootId(const CommentsById &comments, const Comment &comment);

// The ids of the comment and of every comment below it through parent links,
// among `comments`, in id order.
std::set<ContentId> commentSubtreeIds(const std::vector<const Comment *> &comments, ContentId id);

// The distinct non-null targets, in id order.
std::vector<ContentId> commentedObjects(const std::vector<const Comment *> &comments);

// The unresolved comments on the target, replies included.
int openCommentCount(const std::vector<const Comment *> &comments, ContentId target);

// True when the root exists and is unresolved, or any reply is.
bool hasOpenComments(const CommentThread &thread);

} // namespace iw::app::research
