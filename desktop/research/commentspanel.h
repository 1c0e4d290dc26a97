#pragma once

#include "core/foundation/id.h"
#include "desktop/theme/deferredwidgets.h"

#include <vector>

class QCheckBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace iw::app::workspace {
class Workspace;
}
namespace iw::core::research {
class Comment;
}

namespace iw::desktop::research {

// The "Comments" dock: every comment thread of the project and its mounted
// libraries, grouped under the object each is attached to. Each action is one
// step on the workspace's undo stack made by an app::research operation,
// followed by commentsChanged and a rebuild. Only the project's own comments are edited, resolved or deleted;
// replies may answer library comments. The workspace is not owned; null
// shows the empty state. GUI thread only.
class CommentsPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit CommentsPanel(QWidget *parent = nullptr);
    ~CommentsPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    // The object a new comment goes on by default.
    void setTarget(core::foundation::ContentId id);
    void refresh();

    void addComment();
    void addCommentTo(core::foundation::ContentId objectId);
    void replyTo(core::foundation::ContentId parentId, core::foundation::ContentId objectId);
    void editComment(core::foundation::ContentId commentId);
    void setResolved(core::foundation::ContentId commentId, bool resolved);
    void deleteThread(core::foundation::ContentId commentId);

    // USERNAME, else USER, else "You".
    static QString authorName();

    QTreeWidget *commentTree() const
    {
        ensureBuilt();
        return m_tree;
    }
    QStackedWidget *pages() const
    {
        ensureBuilt();
        return m_stack;
    }
    QCheckBox *showResolvedCheck() const
    {
        ensureBuilt();
        return m_showResolved;
    }

Q_SIGNALS:
    void commentsChanged();
    void objectActivated(core::foundation::ContentId id);

private:
    void build() override;
    bool m_workspaceGiven = false;
    void addObjectGroup(const std::vector<const core::research::Comment *> &comments,
        core::foundation::ContentId objectId, bool showResolved);
    void addCommentTreeItem(
        QTreeWidgetItem *parent, const core::research::Comment &comment, core::foundation::ContentId objectId);
    core::foundation::ContentId pickCommentTarget();
    core::research::Comment *projectComment(core::foundation::ContentId id) const;
    void changed();
    void showContextMenu(const QPoint &position);

    app::workspace::Workspace *m_workspace = nullptr;
    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_stack = nullptr;
    QCheckBox *m_showResolved = nullptr;
    core::foundation::ContentId m_targetId;
};

} // namespace iw::desktop::research
