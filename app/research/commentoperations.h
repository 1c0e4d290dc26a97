#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace iw::app::workspace {
class Workspace;
}

// The changes of review comments that the desktop's comments view and the
// comment tools make the same way. Each operation checks its inputs first
// and then pushes exactly one undo step onto the workspace's stack,
// labelled with the action and the name of the object the comment is on
// ("Resolve Comment on “Mara”"); a refusal (an Error with a sentence for the
// writer) pushes nothing. New comments and replies are the open project's
// own, and may be on, or answer, objects of mounted libraries; only the
// project's own comments are edited, resolved or deleted. Times are given
// by the caller, in UTC. Locks and AI exclusion are the caller's rules.
// Main thread only.
namespace iw::app::research {

// "Add Comment on “Name”": a thread's first comment on the target (an
// object of the project or of a mounted library), about the anchor's
// passage (empty: the whole object). The body is kept as given. Refuses a
// blank body and a target that exists nowhere. Returns the new id.
core::foundation::Result<core::foundation::ContentId> addComment(workspace::Workspace &workspace,
    core::foundation::ContentId target, const QString &author, const QString &body, const QDateTime &when,
    const QString &anchor = {});

// "Reply to Comment on “Name”": a comment answering the comment (of the
// project or of a mounted library) on the same object, which joins the
// thread under its first comment (threadRootId), as threads are shown.
// Refuses a blank body and a comment that exists nowhere. Returns the new id.
core::foundation::Result<core::foundation::ContentId> replyToComment(workspace::Workspace &workspace,
    core::foundation::ContentId comment, const QString &author, const QString &body, const QDateTime &when);

// "Edit Comment on “Name”": the comment's new body, stamped as updated at
// `when`. Pushes nothing, and succeeds, when the body is already this one.
// Refuses a blank body and a comment the project does not hold.
core::foundation::Result<void> editComment(
    workspace::Workspace &workspace, core::foundation::ContentId comment, const QString &body, const QDateTime &when);

// "Resolve Comment on “Name”" or "Reopen Comment on “Name”", stamped as
// updated at `when`. Pushes nothing, and succeeds, when the comment already
// is so. Refuses a comment the project does not hold.
core::foundation::Result<void> setCommentResolved(
    workspace::Workspace &workspace, core::foundation::ContentId comment, bool resolved, const QDateTime &when);

// "Delete Comment on “Name”": the comment and every one of the project's
// comments below it through parent links, at any depth. Refuses a comment
// the project does not hold.
core::foundation::Result<void> deleteComment(workspace::Workspace &workspace, core::foundation::ContentId comment);

} // namespace iw::app::research
